#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/rpc_codec.hpp"
#include "engine/signal.hpp"

struct _ENetHost;
struct _ENetPeer;

namespace quelmar {

// Where a service hands its outgoing calls; the transport, or a recording fake in tests.
class RpcSink {
public:
    virtual ~RpcSink() = default;
    virtual bool send(int peer_id, const RpcCall& call, bool reliable = true) = 0;
    // One call to many peers; a transport encodes it once.
    virtual void send_many(const std::vector<int>& peer_ids, const RpcCall& call, bool reliable = true) {
        for (const int peer : peer_ids) {
            send(peer, call, reliable);
        }
    }
};

// Remote calls over ENet: a server of up to `max_clients` peers or a client of one server, with
// channel 0 reliable and ordered and channel 1 unreliable but sequenced. The server is peer 1;
// clients get ids from a counter that is never reused (ENet reuses its slots), told to each client
// in a hello before its `connected` signal fires. Nothing runs outside poll().
class RpcHost final : public RpcSink {
public:
    static constexpr int SERVER_ID = 1;
    static constexpr std::size_t MAX_CLIENTS = 128;

    RpcHost();
    ~RpcHost();
    RpcHost(const RpcHost&) = delete;
    RpcHost& operator=(const RpcHost&) = delete;

    // "" on success, else what failed. `bind_address` empty means every interface.
    [[nodiscard]] std::string listen(std::uint16_t port, std::size_t max_clients = MAX_CLIENTS, const std::string& bind_address = "");
    // Starts connecting; `connected` or `connection_failed` follows from poll(). "" or what failed.
    [[nodiscard]] std::string connect(const std::string& host, std::uint16_t port);
    // Lets every peer go after what was queued for it has been delivered, servicing the host
    // for at most CLOSE_WAIT_MS; only then are the stragglers dropped.
    void close();
    static constexpr std::uint32_t CLOSE_WAIT_MS = 2000;

    // Services the transport, fires signals and hands every decoded call to `on_call`.
    // `timeout_ms` > 0 waits that long for the first event. With `budget_ms` > 0 it stops taking
    // events once that much time has gone by; the rest wait, in order, for the next poll, so a
    // burst of calls spreads over frames instead of stalling one.
    void poll(std::uint32_t timeout_ms = 0, double budget_ms = 0.0);
    // Sends the pending packets now (poll does too).
    void flush();

    // To a client (server side) or to the server (client side, peer id 1). False when unknown.
    bool send(int peer_id, const RpcCall& call, bool reliable = true) override;
    void send_many(const std::vector<int>& peer_ids, const RpcCall& call, bool reliable = true) override;
    // Lets the peer go once what was queued for it is delivered; one that does not answer within
    // CLOSE_WAIT_MS is dropped.
    void disconnect_peer(int peer_id);
    // An id from the same counter the transport's peers take, for a peer without a socket.
    int reserve_peer_id() { return _next_id++; }

    // The UDP port the server listens on (useful after listening on port 0).
    std::uint16_t bound_port() const;
    bool is_server() const { return _server; }
    bool is_open() const { return _host != nullptr; }
    // Client: our id once the server said hello (0 before); server: 1.
    int my_id() const { return _my_id; }
    bool is_connected() const { return _server || _my_id != 0; }
    std::size_t peer_count() const { return _peers.size(); }
    std::string peer_address(int peer_id) const;
    std::uint64_t malformed_count() const { return _malformed; }

    // Limit factor, minimum and maximum in ms of the connection time-outs.
    void set_timeouts(std::uint32_t limit, std::uint32_t minimum_ms, std::uint32_t maximum_ms);

    std::function<void(int sender, const RpcCall& call)> on_call;
    // Server: when set, a client's bytes go here undecoded (the service holds each peer to its
    // budget before it decodes), in place of `on_call`.
    std::function<void(int sender, const std::uint8_t* data, std::size_t size)> on_receive;
    Signal<int> peer_connected;     // server: a client connected (time-outs already set)
    Signal<int> peer_disconnected;  // server: a client left or timed out
    Signal<> connected;             // client: the server said hello
    Signal<> connection_failed;     // client: the server never answered
    Signal<> disconnected;          // client: an established connection broke

private:
    void handle_receive(_ENetPeer* peer, const std::uint8_t* data, std::size_t size);
    void apply_timeouts(_ENetPeer* peer) const;
    int id_of(const _ENetPeer* peer) const;
    _ENetPeer* peer_of(int peer_id) const;
    bool queue_packet(_ENetPeer* target, const std::vector<std::uint8_t>& bytes, bool reliable);
    void drop_stragglers();

    _ENetHost* _host = nullptr;
    bool _server = false;
    _ENetPeer* _server_peer = nullptr;  // client side
    int _my_id = 0;
    int _next_id = SERVER_ID + 1;
    std::unordered_map<int, _ENetPeer*> _peers;  // server side
    std::unordered_map<int, std::int64_t> _leaving;  // peer -> when it must be gone (steady ms)
    std::uint64_t _malformed = 0;
    std::uint32_t _timeout_limit = 64;
    std::uint32_t _timeout_min = 20000;
    std::uint32_t _timeout_max = 45000;
};

}  // namespace quelmar
