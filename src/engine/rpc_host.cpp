#include "engine/rpc_host.hpp"

#include <enet/enet.h>

#include <chrono>
#include <iostream>
#include <mutex>

namespace quelmar {

namespace {

constexpr std::uint8_t CHANNEL_RELIABLE = 0;
constexpr std::uint8_t CHANNEL_SEQUENCED = 1;
constexpr std::size_t CHANNELS = 2;
// The transport's own message, never handed to game code.
constexpr const char* HELLO_SERVICE = "";
constexpr const char* HELLO_NAME = "hello";

void init_enet_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() != 0) {
            std::cerr << "RpcHost: ENet failed to initialise\n";
            return;
        }
        std::atexit(enet_deinitialize);
    });
}

std::intptr_t peer_tag(const ENetPeer* peer) { return reinterpret_cast<std::intptr_t>(peer->data); }

}  // namespace

RpcHost::RpcHost() { init_enet_once(); }

RpcHost::~RpcHost() { close(); }

std::string RpcHost::listen(std::uint16_t port, std::size_t max_clients, const std::string& bind_address) {
    close();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!bind_address.empty() && enet_address_set_host(&address, bind_address.c_str()) != 0) {
        return "cannot resolve " + bind_address;
    }
    host_ = enet_host_create(&address, max_clients, CHANNELS, 0, 0);
    if (host_ == nullptr) {
        return "cannot open UDP port " + std::to_string(port);
    }
    server_ = true;
    my_id_ = SERVER_ID;
    return "";
}

std::string RpcHost::connect(const std::string& host, std::uint16_t port) {
    close();
    host_ = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
    if (host_ == nullptr) {
        return "cannot create the client transport";
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        close();
        return "cannot resolve " + host;
    }
    address.port = port;
    server_peer_ = enet_host_connect(host_, &address, CHANNELS, 0);
    if (server_peer_ == nullptr) {
        close();
        return "cannot connect to " + host + ":" + std::to_string(port);
    }
    server_ = false;
    my_id_ = 0;
    return "";
}

void RpcHost::close() {
    if (host_ == nullptr) {
        return;
    }
    if (server_) {
        for (const auto& [id, peer] : peers_) {
            enet_peer_disconnect_now(peer, 0);
        }
    } else if (server_peer_ != nullptr) {
        enet_peer_disconnect_now(server_peer_, 0);
    }
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
    server_peer_ = nullptr;
    peers_.clear();
    server_ = false;
    my_id_ = 0;
}

void RpcHost::set_timeouts(std::uint32_t limit, std::uint32_t minimum_ms, std::uint32_t maximum_ms) {
    timeout_limit_ = limit;
    timeout_min_ = minimum_ms;
    timeout_max_ = maximum_ms;
}

void RpcHost::apply_timeouts(ENetPeer* peer) const {
    enet_peer_timeout(peer, timeout_limit_, timeout_min_, timeout_max_);
}

int RpcHost::id_of(const ENetPeer* peer) const { return static_cast<int>(peer_tag(peer)); }

void RpcHost::poll(std::uint32_t timeout_ms, double budget_ms) {
    if (host_ == nullptr) {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto over_budget = [&] {
        return budget_ms > 0.0 &&
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budget_ms;
    };
    ENetEvent event;
    std::uint32_t wait = timeout_ms;
    // A handler may close the host; stop as soon as it does.
    while (host_ != nullptr && !over_budget() && enet_host_service(host_, &event, wait) > 0) {
        wait = 0;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (server_) {
                    const int id = next_id_++;
                    event.peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
                    peers_[id] = event.peer;
                    apply_timeouts(event.peer);
                    RpcCall hello{HELLO_SERVICE, HELLO_NAME, Json::array({id})};
                    send(id, hello);
                    peer_connected.emit(id);
                }
                // A client waits for the hello before it calls itself connected.
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                handle_receive(event.peer, event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (server_) {
                    const int id = id_of(event.peer);
                    event.peer->data = nullptr;
                    if (peers_.erase(id) > 0) {
                        peer_disconnected.emit(id);
                    }
                } else {
                    const bool was_connected = my_id_ != 0;
                    server_peer_ = nullptr;
                    my_id_ = 0;
                    if (was_connected) {
                        disconnected.emit();
                    } else {
                        connection_failed.emit();
                    }
                }
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
}

void RpcHost::flush() {
    if (host_ != nullptr) {
        enet_host_flush(host_);
    }
}

void RpcHost::handle_receive(ENetPeer* peer, const std::uint8_t* data, std::size_t size) {
    auto call = decode_call(data, size);
    if (!call) {
        ++malformed_;
        return;
    }
    if (server_) {
        const int sender = id_of(peer);
        if (sender <= SERVER_ID || call->service.empty()) {
            ++malformed_;  // clients never send transport messages
            return;
        }
        if (on_call) {
            on_call(sender, *call);
        }
        return;
    }
    if (call->service == HELLO_SERVICE) {
        if (call->name == HELLO_NAME && my_id_ == 0 && call->args.size() == 1 && call->args[0].is_number_integer()) {
            my_id_ = call->args[0].get<int>();
            apply_timeouts(peer);
            connected.emit();
        } else {
            ++malformed_;
        }
        return;
    }
    if (my_id_ == 0) {
        ++malformed_;  // nothing counts before the hello
        return;
    }
    if (on_call) {
        on_call(SERVER_ID, *call);
    }
}

bool RpcHost::send(int peer_id, const RpcCall& call, bool reliable) {
    if (host_ == nullptr) {
        return false;
    }
    ENetPeer* target = nullptr;
    if (server_) {
        const auto it = peers_.find(peer_id);
        target = it == peers_.end() ? nullptr : it->second;
    } else if (peer_id == SERVER_ID && my_id_ != 0) {
        target = server_peer_;
    }
    if (target == nullptr) {
        return false;
    }
    const std::vector<std::uint8_t> bytes = encode_call(call);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) {
        return false;
    }
    if (enet_peer_send(target, reliable ? CHANNEL_RELIABLE : CHANNEL_SEQUENCED, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void RpcHost::disconnect_peer(int peer_id) {
    if (!server_) {
        return;
    }
    const auto it = peers_.find(peer_id);
    if (it != peers_.end()) {
        enet_peer_disconnect_later(it->second, 0);
    }
}

std::uint16_t RpcHost::bound_port() const { return host_ != nullptr ? host_->address.port : 0; }

std::string RpcHost::peer_address(int peer_id) const {
    const ENetPeer* peer = nullptr;
    if (server_) {
        const auto it = peers_.find(peer_id);
        peer = it == peers_.end() ? nullptr : it->second;
    } else if (peer_id == SERVER_ID) {
        peer = server_peer_;
    }
    if (peer == nullptr) {
        return "";
    }
    char text[64] = {0};
    if (enet_address_get_host_ip(&peer->address, text, sizeof text) != 0) {
        return "";
    }
    return text;
}

}  // namespace quelmar
