/*
 * Carries remote calls over ENet between a server and its clients; listen or connect decides which
 * side an object is. Incoming traffic is handled when poll is called: it takes ENet's events,
 * keeps the table of peers and passes packets to handle_receive, which feeds the handlers. The
 * server numbers each new peer and sends it a hello with that number, and a client counts as
 * connected once it has read it. Outgoing calls find their peer through peer_of and wait in ENet's
 * queues until poll or flush. Peers are let go gently, with a deadline after which they are cut
 * off.
 */
#include "engine/rpc_host.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <mutex>

namespace quelmar {

namespace {

// Separate channels, so that an unreliable packet does not wait behind a reliable one being sent
// again.
constexpr std::uint8_t CHANNEL_RELIABLE = 0;
constexpr std::uint8_t CHANNEL_SEQUENCED = 1;
constexpr std::size_t CHANNELS = 2;
// The transport's own message, never handed to game code.
constexpr const char* HELLO_SERVICE = "";
constexpr const char* HELLO_NAME = "hello";

// ENet is started once for the whole process and shut down at exit, so that destroying one host
// does not take it from another. A failed start is logged and not tried again.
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

// The fallback once a peer let go has not answered in time.
void drop_now(ENetPeer* peer) { enet_peer_disconnect_now(peer, 0); }

}  // namespace

RpcHost::RpcHost() { init_enet_once(); }

RpcHost::~RpcHost() { close(); }

// Returns an empty string on success, else the reason. An earlier host is closed first, so a
// failed listen leaves the object closed.
std::string RpcHost::listen(std::uint16_t port, std::size_t max_clients, const std::string& bind_address) {
    close();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!bind_address.empty() && enet_address_set_host(&address, bind_address.c_str()) != 0) {
        return "cannot resolve " + bind_address;
    }
    _host = enet_host_create(&address, max_clients, CHANNELS, 0, 0);
    if (_host == nullptr) {
        return "cannot open UDP port " + std::to_string(port);
    }
    _server = true;
    _my_id = SERVER_ID;
    return "";
}

std::string RpcHost::connect(const std::string& host, std::uint16_t port) {
    close();
    _host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
    if (_host == nullptr) {
        return "cannot create the client transport";
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        close();
        return "cannot resolve " + host;
    }
    address.port = port;
    // This only starts the attempt. Success shows later in poll, when the hello arrives; until
    // then _my_id stays 0.
    _server_peer = enet_host_connect(_host, &address, CHANNELS, 0);
    if (_server_peer == nullptr) {
        close();
        return "cannot connect to " + host + ":" + std::to_string(port);
    }
    _server = false;
    _my_id = 0;
    return "";
}

namespace {

std::int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Blocks for up to about CLOSE_WAIT_MS while peers answer, and emits no signals. A second call
// returns at once, since _host is null by then.
void RpcHost::close() {
    if (_host == nullptr) {
        return;
    }
    // Gently first: a reliable packet queued just before (a last save) still goes out.
    if (_server) {
        for (const auto& [id, peer] : _peers) {
            enet_peer_disconnect_later(peer, 0);
        }
    } else if (_server_peer != nullptr) {
        enet_peer_disconnect_later(_server_peer, 0);
    }
    const std::int64_t deadline = steady_ms() + CLOSE_WAIT_MS;
    // The loop below throws its events away and leaves _peers as it was, so progress is read from
    // ENet's own peer states.
    const auto connected = [this] {
        if (_server) {
            return std::any_of(_peers.begin(), _peers.end(),
                               [](const auto& entry) { return entry.second->state != ENET_PEER_STATE_DISCONNECTED; });
        }
        return _server_peer != nullptr && _server_peer->state != ENET_PEER_STATE_DISCONNECTED;
    };
    ENetEvent event;
    while (connected() && steady_ms() < deadline) {
        if (enet_host_service(_host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);  // nothing is taken while closing
        }
    }
    for (const auto& [id, peer] : _peers) {
        if (peer->state != ENET_PEER_STATE_DISCONNECTED) {
            drop_now(peer);
        }
    }
    if (_server_peer != nullptr && _server_peer->state != ENET_PEER_STATE_DISCONNECTED) {
        drop_now(_server_peer);
    }
    enet_host_flush(_host);
    // This frees the peers along with the host, so the pointers to them are cleared straight
    // after.
    enet_host_destroy(_host);
    _host = nullptr;
    _server_peer = nullptr;
    _peers.clear();
    _leaving.clear();
    _server = false;
    _my_id = 0;
}

// Only stored here: the server applies the values as a peer connects, a client as the hello
// arrives, so peers past that point keep their old ones.
void RpcHost::set_timeouts(std::uint32_t limit, std::uint32_t minimum_ms, std::uint32_t maximum_ms) {
    _timeout_limit = limit;
    _timeout_min = minimum_ms;
    _timeout_max = maximum_ms;
}

void RpcHost::apply_timeouts(ENetPeer* peer) const {
    enet_peer_timeout(peer, _timeout_limit, _timeout_min, _timeout_max);
}

int RpcHost::id_of(const ENetPeer* peer) const { return static_cast<int>(peer_tag(peer)); }

// Only the first event is waited for; later ones must already be there. The budget is looked at
// between events and includes the wait: with a timeout of 10 ms and a budget of 4, an event after
// 5 ms is still handled, and the rest stay for the next call. A budget of zero or less means no
// limit.
void RpcHost::poll(std::uint32_t timeout_ms, double budget_ms) {
    if (_host == nullptr) {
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
    while (_host != nullptr && !over_budget() && enet_host_service(_host, &event, wait) > 0) {
        wait = 0;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (_server) {
                    // ENet uses its peer slots again, so the number comes from a counter and is
                    // kept in the peer's data pointer, where id_of reads it.
                    const int id = _next_id++;
                    event.peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
                    // send finds the peer through _peers, so the entry has to exist before the
                    // hello goes out.
                    _peers[id] = event.peer;
                    apply_timeouts(event.peer);
                    RpcCall hello{HELLO_SERVICE, HELLO_NAME, Json::array({id})};
                    // Queued before the signal, so that what a peer_connected handler sends is
                    // queued behind it; a client counts calls ahead of the hello as malformed.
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
                if (_server) {
                    const int id = id_of(event.peer);
                    event.peer->data = nullptr;
                    _leaving.erase(id);
                    // The entry goes before the signal, so a handler that sends to this id gets
                    // false. An id already removed is not reported again.
                    if (_peers.erase(id) > 0) {
                        peer_disconnected.emit(id);
                    }
                } else {
                    // A loss before the hello, even with ENet's own connection made, is told as
                    // connection_failed.
                    const bool was_connected = _my_id != 0;
                    _server_peer = nullptr;
                    _my_id = 0;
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
    drop_stragglers();
}

// A peer let go that never answered is dropped after the wait, and its departure told.
void RpcHost::drop_stragglers() {
    if (_host == nullptr || _leaving.empty()) {
        return;
    }
    const std::int64_t now = steady_ms();
    for (auto it = _leaving.begin(); it != _leaving.end();) {
        if (now < it->second) {
            ++it;
            continue;
        }
        const int id = it->first;
        it = _leaving.erase(it);
        if (ENetPeer* peer = peer_of(id)) {
            // enet_peer_disconnect_now raises no disconnect event, so the table and the signal are
            // seen to here instead of in poll.
            drop_now(peer);
            peer->data = nullptr;
            _peers.erase(id);
            peer_disconnected.emit(id);
        }
    }
}

void RpcHost::flush() {
    if (_host != nullptr) {
        enet_host_flush(_host);
    }
}

// A server with on_receive set passes on the raw bytes, undecoded; otherwise the packet goes
// through decode_call and on to on_call. The bytes belong to the packet, which poll destroys
// afterwards, so an on_receive handler must copy what it keeps.
void RpcHost::handle_receive(ENetPeer* peer, const std::uint8_t* data, std::size_t size) {
    if (_server && on_receive) {
        const int sender = id_of(peer);
        if (sender > SERVER_ID && !_leaving.contains(sender)) {
            on_receive(sender, data, size);
        }
        return;
    }
    auto call = decode_call(data, size);
    if (!call) {
        ++_malformed;
        return;
    }
    if (_server) {
        const int sender = id_of(peer);
        if (sender <= SERVER_ID || call->service.empty()) {
            ++_malformed;  // clients never send transport messages
            return;
        }
        if (on_call) {
            on_call(sender, *call);
        }
        return;
    }
    if (call->service == HELLO_SERVICE) {
        if (call->name == HELLO_NAME && _my_id == 0 && call->args.size() == 1 && call->args[0].is_number_integer()) {
            // Set before connected is emitted, because peer_of gives a client no peer while _my_id
            // is 0. It also makes a second hello fail the test above.
            _my_id = call->args[0].get<int>();
            apply_timeouts(peer);
            connected.emit();
        } else {
            ++_malformed;
        }
        return;
    }
    if (_my_id == 0) {
        ++_malformed;  // nothing counts before the hello
        return;
    }
    if (on_call) {
        on_call(SERVER_ID, *call);
    }
}

ENetPeer* RpcHost::peer_of(int peer_id) const {
    if (_host == nullptr) {
        return nullptr;
    }
    if (_server) {
        const auto it = _peers.find(peer_id);
        return it == _peers.end() ? nullptr : it->second;
    }
    return peer_id == SERVER_ID && _my_id != 0 ? _server_peer : nullptr;
}

bool RpcHost::queue_packet(ENetPeer* target, const std::vector<std::uint8_t>& bytes, bool reliable) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) {
        return false;
    }
    // ENet owns the packet once this succeeds; after a failure it is still ours to free.
    if (enet_peer_send(target, reliable ? CHANNEL_RELIABLE : CHANNEL_SEQUENCED, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

bool RpcHost::send(int peer_id, const RpcCall& call, bool reliable) {
    ENetPeer* target = peer_of(peer_id);
    return target != nullptr && queue_packet(target, encode_call(call), reliable);
}

// Encoded once; ENet counts the references to the one packet and frees it after the last send.
void RpcHost::send_many(const std::vector<int>& peer_ids, const RpcCall& call, bool reliable) {
    if (_host == nullptr || peer_ids.empty()) {
        return;
    }
    const std::vector<std::uint8_t> bytes = encode_call(call);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) {
        return;
    }
    for (const int peer_id : peer_ids) {
        if (ENetPeer* target = peer_of(peer_id)) {
            enet_peer_send(target, reliable ? CHANNEL_RELIABLE : CHANNEL_SEQUENCED, packet);
        }
    }
    // Sending only queues, so a count of zero means that no peer took the packet: the ids were
    // unknown or the sends refused.
    if (packet->referenceCount == 0) {
        enet_packet_destroy(packet);
    }
}

// The peer stays in _peers until it answers or drop_stragglers cuts it off, and sends to it fail
// meanwhile. Asking again does not move the deadline.
void RpcHost::disconnect_peer(int peer_id) {
    if (!_server) {
        return;
    }
    const auto it = _peers.find(peer_id);
    if (it != _peers.end() && !_leaving.contains(peer_id)) {
        enet_peer_disconnect_later(it->second, 0);
        _leaving[peer_id] = steady_ms() + CLOSE_WAIT_MS;
    }
}

std::uint16_t RpcHost::bound_port() const { return _host != nullptr ? _host->address.port : 0; }

// Gives the numeric address without the port, or an empty text when there is none. Unlike peer_of,
// it answers a client before the hello.
std::string RpcHost::peer_address(int peer_id) const {
    const ENetPeer* peer = nullptr;
    if (_server) {
        const auto it = _peers.find(peer_id);
        peer = it == _peers.end() ? nullptr : it->second;
    } else if (peer_id == SERVER_ID) {
        peer = _server_peer;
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
