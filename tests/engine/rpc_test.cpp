/*
 * Tests RPC calls first as bytes in memory, then between hosts on the loopback interface. The
 * codec tests encode a call and compare what decodes, and feed in broken bytes that must yield no
 * call but an error text. The host tests drive both ends by calling poll, in turn on one thread or
 * with the server on a second one. Handlers store what arrives in local vectors, and waiting loops
 * stop after 400 rounds, so a lost message shows up as a failed expectation rather than a hang.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/rpc_codec.hpp"
#include "engine/rpc_host.hpp"

namespace quelmar {
namespace {

// Decodes with the default limits; the result is empty when the decoder refuses the bytes.
std::optional<RpcCall> round_trip(const RpcCall& call) {
    const auto bytes = encode_call(call);
    return decode_call(bytes.data(), bytes.size());
}

TEST(RpcCodec, EveryArgumentKindRoundTrips) {
    // The order matters, because the tile checks below pick arguments by position: 6 is the mixed
    // list and 8 the tile. The last value is 2^53 + 1, which a double would round to
    // 9007199254740992, so it exercises the integer path.
    RpcCall call{"Net", "c_login",
                 Json::array({42, -7, 3.25, true, false, "Olá, ção", Json::array({1, "dois", Json::array()}),
                              Json{{"cls", "mago"}, {"nested", Json{{"gold", 10}}}}, tile_arg({120, -5, 7}),
                              nullptr, 9007199254740993LL})};
    const auto back = round_trip(call);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->service, "Net");
    EXPECT_EQ(back->name, "c_login");
    EXPECT_EQ(back->args, call.args);
    EXPECT_EQ(read_tile(back->args[8]), (TilePos{120, -5, 7}));
    EXPECT_FALSE(read_tile(back->args[6]).has_value());  // a list is not a tile
}

// Builds the bytes by hand so that the nesting depth is exact. Each 0x91 opens a list holding one
// element and the closing 0x90 is the empty innermost list, so depth 3 gives [[[[]]]] as the
// arguments.
std::vector<std::uint8_t> nested_arrays(int depth) {
    // ["Net", "c_x", [[[...]]]]
    std::vector<std::uint8_t> bytes = {0x93, 0xa3, 'N', 'e', 't', 0xa3, 'c', '_', 'x'};
    for (int i = 0; i < depth; ++i) {
        bytes.push_back(0x91);
    }
    bytes.push_back(0x90);
    return bytes;
}

TEST(RpcCodec, MalformedInputIsRefusedNotTrusted) {
    // The 22-character text is the last thing encoded, so cutting three bytes off the end leaves
    // 19 of its characters and the announced length no longer fits.
    const auto good = encode_call(RpcCall{"Net", "c_move", Json::array({1, 2, "texto longo o bastante"})});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The length and count cases announce up to 0xffffffff items with at most one byte behind
    // them. The number has to be checked against the bytes left before memory is reserved for it.
    std::vector<Case> cases = {
        {"empty", {}},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 3)},
        {"string longer than the message", {0x93, 0xdb, 0x7f, 0xff, 0xff, 0xff, 'a'}},
        {"array count past the end", {0x93, 0xa1, 'a', 0xa1, 'b', 0xdd, 0xff, 0xff, 0xff, 0xff}},
        {"map count past the end", {0xdf, 0x7f, 0xff, 0xff, 0xff}},
        {"too deep", nested_arrays(200)},
        {"not a call", {0x92, 0xa1, 'a', 0xa1, 'b'}},
        {"args not a list", {0x93, 0xa1, 'a', 0xa1, 'b', 0x05}},
        {"unknown type byte", {0x93, 0xa1, 'a', 0xa1, 'b', 0xc1}},
        {"trailing bytes", [&] {
             auto b = good;
             b.push_back(0x00);
             return b;
         }()},
        {"map with a number key", {0x93, 0xa1, 'a', 0xa1, 'b', 0x91, 0x81, 0x01, 0x02}},
    };
    for (const Case& c : cases) {
        std::string error;
        // A refusal needs both an empty result and a reason in error. The "empty" case passes size
        // 0 with the data pointer of an empty vector, which may be null.
        EXPECT_FALSE(decode_call(c.bytes.data(), c.bytes.size(), {}, &error).has_value()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Together with the 200-level case this places the default depth limit between the two. Both
    // temporaries live until the full expression ends, so the pointer stays valid during decoding.
    EXPECT_TRUE(decode_call(nested_arrays(20).data(), nested_arrays(20).size()).has_value());
    RpcLimits small;
    small.max_bytes = 8;
    EXPECT_FALSE(decode_call(good.data(), good.size(), small).has_value());
}

// Loopback: a server and two clients; ids are never reused and every call reaches its side.
TEST(RpcHost, LoopbackHelloIdsAndCalls) {
    RpcHost server;
    // Port 0 lets the system choose a free port, so parallel runs do not collide; the clients then
    // need bound_port() to find it.
    ASSERT_EQ(server.listen(0, 4, "127.0.0.1"), "");
    const std::uint16_t port = server.bound_port();
    ASSERT_NE(port, 0);

    std::vector<std::pair<int, std::string>> server_got;
    server.on_call = [&](int sender, const RpcCall& call) { server_got.emplace_back(sender, call.name); };
    std::vector<int> joined;
    std::vector<int> left;
    const Connection c1 = server.peer_connected.connect([&](int id) { joined.push_back(id); });
    const Connection c2 = server.peer_disconnected.connect([&](int id) { left.push_back(id); });

    // Polls both hosts in turn until done() holds. It reports nothing when the rounds run out, so
    // an expectation has to follow it.
    auto pump = [&](RpcHost& a, RpcHost& b, auto done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            a.poll(5);
            b.poll(5);
        }
    };

    RpcHost first;
    ASSERT_EQ(first.connect("127.0.0.1", port), "");
    bool first_connected = false;
    const Connection c3 = first.connected.connect([&] { first_connected = true; });
    pump(server, first, [&] { return first_connected; });
    ASSERT_TRUE(first_connected);
    EXPECT_EQ(first.my_id(), 2);

    std::vector<std::string> client_got;
    first.on_call = [&](int sender, const RpcCall& call) {
        EXPECT_EQ(sender, RpcHost::SERVER_ID);
        client_got.push_back(call.name);
    };
    EXPECT_TRUE(first.send(RpcHost::SERVER_ID, RpcCall{"Net", "c_hello", Json::array({1})}));
    EXPECT_TRUE(first.send(RpcHost::SERVER_ID, RpcCall{"Net", "c_move", Json::array({tile_arg({1, 2, 7})})}, false));
    pump(server, first, [&] { return server_got.size() == 2; });
    EXPECT_EQ(server_got, (std::vector<std::pair<int, std::string>>{{2, "c_hello"}, {2, "c_move"}}));

    EXPECT_TRUE(server.send(2, RpcCall{"Net", "s_move", Json::array({2, 1, 1, 7, 2})}, false));
    pump(server, first, [&] { return !client_got.empty(); });
    EXPECT_EQ(client_got, (std::vector<std::string>{"s_move"}));
    // Without this clear the next pump would see the old "s_move" and return before polling at
    // all.
    client_got.clear();
    EXPECT_TRUE(server.send(2, RpcCall{"Net", "s_notice", Json::array({"oi"})}));
    EXPECT_FALSE(server.send(99, RpcCall{"Net", "s_notice", Json::array()}));
    pump(server, first, [&] { return !client_got.empty(); });
    EXPECT_EQ(client_got, (std::vector<std::string>{"s_notice"}));

    first.close();
    pump(server, first, [&] { return !left.empty(); });
    EXPECT_EQ(left, (std::vector<int>{2}));

    RpcHost second;
    ASSERT_EQ(second.connect("127.0.0.1", port), "");
    // An id of 0 means that the server has not assigned one yet, so a nonzero id serves as the
    // sign that the client has joined.
    pump(server, second, [&] { return second.my_id() != 0; });
    EXPECT_EQ(second.my_id(), 3);  // ENet reuses the slot, we never reuse the id
    EXPECT_EQ(joined, (std::vector<int>{2, 3}));
    EXPECT_EQ(server.malformed_count(), 0u);
}

// A client that sends and closes at once still delivers what it queued, a last save above all.
TEST(RpcHost, CloseDeliversTheReliableCallsQueuedBeforeIt) {
    RpcHost server;
    ASSERT_EQ(server.listen(0, 4, "127.0.0.1"), "");
    std::vector<std::int64_t> got;
    server.on_call = [&](int, const RpcCall& call) { got.push_back(call.args[0].get<std::int64_t>()); };
    std::atomic<bool> stop{false};
    // close() runs on the main thread, so the server must be polled elsewhere to receive
    // meanwhile. The deadline ends the loop even if stop is never set.
    std::thread serving([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stop && std::chrono::steady_clock::now() < deadline) {
            server.poll(2);
        }
    });
    RpcHost client;
    ASSERT_EQ(client.connect("127.0.0.1", server.bound_port()), "");
    for (int i = 0; i < 400 && client.my_id() == 0; ++i) {
        client.poll(5);
    }
    ASSERT_NE(client.my_id(), 0);
    // 200 calls with 300 characters each make over 60,000 bytes, so a good part is likely still
    // queued when close() is called. The index i goes first in the arguments to let the end of the
    // test check order as well as number.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(client.send(RpcHost::SERVER_ID, RpcCall{"Net", "c_save", Json::array({i, std::string(300, 'x')})}));
    }
    client.close();
    // Set as soon as close() returns, after which the server finishes at most the poll it is in.
    // The test therefore relies on close() itself waiting for delivery.
    stop = true;
    serving.join();
    // The serving thread writes got without a lock; reading it here is sound only because join()
    // has finished.
    ASSERT_EQ(got.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(got[static_cast<std::size_t>(i)], i);
    }
}

}  // namespace
}  // namespace quelmar
