// Call sequences from several fake peers into one running server: nothing may stop it.
#include "call_sequence.hpp"
#include "server_fixture.hpp"

namespace {

quelmar::fuzz::ServerFixture& server() {
    static quelmar::fuzz::ServerFixture fixture;
    return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = server().start();
    quelmar::fuzz::require(started, "the fuzz server starts");
    quelmar::Net& net = *server().net;
    for (const auto& [sender, call] : quelmar::fuzz::split_calls(data, size, 2, 4)) {
        if (call) {
            net.dispatch(sender, *call);
        }
    }
    net.settle_logins();
    for (int peer = 2; peer < 6; ++peer) {
        net._on_peer_left(peer);
    }
    quelmar::fuzz::require(net.players.empty() && net.known.empty(), "departures leave no trace");
    net.accounts.clear();
    net.guilds.clear();
    net.name_owner.clear();
    server().sink.sent.clear();
    return 0;
}
