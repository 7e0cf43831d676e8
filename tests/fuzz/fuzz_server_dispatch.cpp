// Call sequences from several fake peers into one running server: nothing may stop it, and the
// social books hold after every call.
#include <algorithm>

#include "call_sequence.hpp"
#include "net/social/social_server.hpp"
#include "server_fixture.hpp"

namespace {

quelmar::fuzz::ServerFixture& server() {
    static quelmar::fuzz::ServerFixture fixture;
    return fixture;
}

// Each duel is written for both sides, and nobody duels itself.
bool duels_symmetric(const std::map<int, int>& duels) {
    return std::all_of(duels.begin(), duels.end(), [&](const auto& entry) {
        const auto back = duels.find(entry.second);
        return entry.first != entry.second && back != duels.end() && back->second == entry.first;
    });
}

void check_social(const quelmar::SocialServer& social) {
    quelmar::fuzz::require(duels_symmetric(social.duels), "duels is symmetric");
    quelmar::fuzz::require(social.hit_books_balance(), "no consumed hit is counted twice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = server().start();
    quelmar::fuzz::require(started, "the fuzz server starts");
    quelmar::Net& net = *server().net;
    const quelmar::SocialServer& social = net.social_server();
    for (const auto& [sender, call] : quelmar::fuzz::split_calls(data, size, 2, 4)) {
        if (call) {
            net.dispatch(sender, *call);
        }
        net.settle_logins();
        check_social(social);
    }
    for (int peer = 2; peer < 6; ++peer) {
        net._on_peer_left(peer);
        check_social(social);
    }
    quelmar::fuzz::require(net.players.empty() && net.known.empty(), "departures leave no trace");
    quelmar::fuzz::require(social.duels.empty() && social.duel_invites.empty() && social.hits.empty(),
                           "departures leave no duel, challenge or hit");
    net.accounts.clear();
    net.guilds.clear();
    net.name_owner.clear();
    server().sink.sent.clear();
    return 0;
}
