// Call sequences from several fake peers into one running server: nothing may stop it, and the
// social books hold after every call.
#include <algorithm>

#include "call_sequence.hpp"
#include <set>

#include "net/guilds/guild_server.hpp"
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

// Each player's guild is the index's, each guild has one leader who is its "leader", no name is
// in two guilds, and every war has its twin.
void check_guilds(quelmar::Net& net) {
    using quelmar::Json;
    const quelmar::GuildServer& guilds = net.guild_server();
    std::set<std::string> seen;
    for (const auto& [name, record] : net.guilds) {
        int leaders = 0;
        for (const Json& member : quelmar::json_list(record, "members")) {
            const std::string who = quelmar::json_text(member, "name");
            quelmar::fuzz::require(seen.insert(who).second, "no name in two guilds");
            quelmar::fuzz::require(guilds._guild_of(who) == name, "the index names the member's guild");
            if (quelmar::json_text(member, "rank") == quelmar::GuildStore::LEADER) {
                ++leaders;
                quelmar::fuzz::require(who == quelmar::json_text(record, "leader"), "the leader is the record's");
            }
        }
        quelmar::fuzz::require(leaders == 1, "one leader a guild");
        for (const auto& [other, war] : quelmar::json_object(record, "wars").items()) {
            quelmar::fuzz::require(quelmar::json_object(net.guilds.get(other), "wars").value(name, Json()) == war,
                                   "every war has its twin");
        }
    }
    for (const auto& [peer, record] : net.players) {
        quelmar::fuzz::require(!record.in_world || record.guild == guilds._guild_of(record.name),
                               "a player's guild is the index's");
    }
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
            // A login's hash runs off the frame: settled here, the calls after it find it done.
            net.settle_logins();
        }
        net.settle_logins();
        check_social(social);
        check_guilds(net);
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
    net.guild_server().reindex();
    net.name_owner.clear();
    server().sink.sent.clear();
    return 0;
}
