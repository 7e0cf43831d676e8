// Call sequences from several fake peers into one running server: nothing may stop it, and the
// social books hold after every call.
#include <algorithm>
#include <map>

#include "call_sequence.hpp"
#include "net/social/social_server.hpp"
#include "server_fixture.hpp"

namespace {

using quelmar::fuzz::require;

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

// Duels are symmetric and no hit counts twice; a peer is in at most one trade and one party;
// trades are between two peers with records, and parties hold one to five members, each with a
// record.
void check_social(const quelmar::Net& net) {
    const quelmar::SocialServer& social = net.social_server();
    require(duels_symmetric(social.duels), "duels is symmetric");
    require(social.hit_books_balance(), "no consumed hit is counted twice");
    std::map<int, int> trades_of;
    for (const auto& [id, trade] : social.trades) {
        for (const int peer : trade.peers) {
            require(net._p(peer) != nullptr, "a trader has a record");
            require(++trades_of[peer] == 1, "a peer is in at most one trade");
        }
    }
    std::map<int, int> parties_of;
    for (const auto& [id, party] : social.parties) {
        require(!party.members.empty() && party.members.size() <= quelmar::Net::PARTY_MAX, "a party holds 1 to 5 members");
        for (const int peer : party.members) {
            require(net._p(peer) != nullptr, "a party member has a record");
            require(++parties_of[peer] == 1, "a peer is in at most one party");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = server().start();
    require(started, "the fuzz server starts");
    quelmar::Net& net = *server().net;
    const quelmar::SocialServer& social = net.social_server();
    for (const auto& [sender, call] : quelmar::fuzz::split_calls(data, size, 2, 4)) {
        if (call) {
            net.dispatch(sender, *call);
        }
        // A login is answered before the next call, so the calls after it find their peer.
        net.settle_logins();
        check_social(net);
    }
    for (int peer = 2; peer < 6; ++peer) {
        net._on_peer_left(peer);
        check_social(net);
    }
    require(net.players.empty() && net.known.empty(), "departures leave no trace");
    require(social.duels.empty() && social.duel_invites.empty() && social.hits.empty(),
            "departures leave no duel, challenge or hit");
    require(social.trades.empty() && social.parties.empty() && social.party_invites.empty(),
            "departures leave no trade, party or party invitation");
    net.accounts.clear();
    net.guilds.clear();
    net.name_owner.clear();
    server().sink.sent.clear();
    return 0;
}
