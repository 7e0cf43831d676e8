/*
 * Tests the arenas of the realm: the queues of each city, the matches made from them, the prizes
 * and the rule for who may hit whom. Players join a simulated world, ask by realm calls, and the
 * answers are read from the notices, the s_arena_go and s_arena_back calls and the realm's own
 * state. The record of sent calls is not emptied within a test, so counts of match starts add up
 * over its matches.
 */
#include <gtest/gtest.h>

#include "net/realm/realm_world.hpp"

namespace quelmar::test {
namespace {

const char* const BUSY = "Você já está numa fila, luta ou duelo.";

class RealmArenas : public ::testing::Test {
protected:
    // Players named P<level> in Aurora, in the order given.
    std::vector<int> players(const std::vector<int>& levels) {
        std::vector<int> peers;
        for (const int level : levels) {
            // The counter runs on across calls within one test, so two players of the same level
            // still get different names, such as P30_1 and P30_2.
            peers.push_back(w.join("P" + std::to_string(level) + "_" + std::to_string(++_n), {20, 20, 7}, level));
        }
        return peers;
    }
    // Maps each player to the arguments of the latest start call sent to them. The size of the map
    // is the number of players who have been in a match so far, not the number of matches.
    std::map<int, Json> goes() {
        std::map<int, Json> out;
        for (const Sent& s : w.sink.sent) {
            if (s.call.name == "s_arena_go") {
                out[s.peer] = s.call.args;
            }
        }
        return out;
    }
    // Lists of foes are compared as sets, because their order carries no meaning for these tests.
    std::set<int> as_set(const Json& list) {
        std::set<int> out;
        for (const Json& p : list) {
            out.insert(p.get<int>());
        }
        return out;
    }
    RealmWorld w;

private:
    int _n = 0;
};

// Six players fill a match. By falling level the teams go 0, 1, 1, 0, 0, 1, so 90, 60 and 50 meet
// 80, 70 and 40, sums of 200 and 190. Strict turns would give 210 against 180.
TEST_F(RealmArenas, TeamsAlternateByLevelAndTheSeventhWaits) {
    const std::vector<int> p = players({90, 80, 70, 60, 50, 40, 30});
    for (const int peer : p) {
        w.realm_call(peer, "arena_3x3", "Aurora");
    }
    EXPECT_EQ(w.notices(p[0]).front(), "Fila 3 contra 3 em Aurora: 1/6.");
    const std::map<int, Json> go = goes();
    ASSERT_EQ(go.size(), 6u);
    const std::set<int> first{p[0], p[3], p[4]};
    const std::set<int> second{p[1], p[2], p[5]};
    for (const int peer : first) {
        EXPECT_EQ(as_set(go.at(peer)[1]), second);
        EXPECT_EQ(go.at(peer)[0], "3x3");
        EXPECT_EQ(go.at(peer)[3].get<int>(), 5 - 4) << "team 0 stands west of the temple";
    }
    for (const int peer : second) {
        EXPECT_EQ(as_set(go.at(peer)[1]), first);
        EXPECT_EQ(go.at(peer)[3].get<int>(), 5 + 4);
    }
    // The match takes exactly six, and the seventh stays at the head of the queue for the next
    // one.
    EXPECT_EQ(w.realm().queue_3x3("Aurora"), std::vector<int>{p[6]});
}

TEST_F(RealmArenas, LastManStandingCountsDownAndStartsAtEight) {
    const std::vector<int> p = players({30, 31, 32, 33, 34, 35});
    for (int i = 0; i < 4; ++i) {
        w.realm_call(p[static_cast<std::size_t>(i)], "arena_ffa", "Khazmor");
    }
    EXPECT_EQ(w.last_notice(p[0]), "Último de Pé em Khazmor começa em 15 s.");
    ASSERT_TRUE(w.realm().ffa_countdown("Khazmor").has_value());
    // Two more join while the countdown runs. They are in the match when it starts, but six
    // players do not start it early.
    w.realm_call(p[4], "arena_ffa", "Khazmor");
    w.realm_call(p[5], "arena_ffa", "Khazmor");
    EXPECT_TRUE(goes().empty());
    // Half a second past the 15 announced, so the start is certain to have come.
    w.run(15.5);
    EXPECT_EQ(goes().size(), 6u);
    EXPECT_EQ(goes().at(p[0])[1].size(), 5u) << "everyone else is a foe";

    // Eight players fill this match, so no time is run before the check. The 14 starts are the 6
    // of Khazmor and these 8, and the countdown begun by the fourth player must be gone.
    const std::vector<int> eight = players({1, 2, 3, 4, 5, 6, 7, 8});
    for (const int peer : eight) {
        w.realm_call(peer, "arena_ffa", "Aurora");
    }
    EXPECT_EQ(goes().size(), 14u) << "the eighth starts it at once";
    EXPECT_FALSE(w.realm().ffa_countdown("Aurora").has_value());
}

// Four players begin the countdown, but the number is looked at again when it ends. With two gone
// no match is made, and the two who stayed keep their places in order.
TEST_F(RealmArenas, LeavingDuringTheCountdownStopsTheStart) {
    const std::vector<int> p = players({30, 31, 32, 33});
    for (const int peer : p) {
        w.realm_call(peer, "arena_ffa", "Aurora");
    }
    w.net().detach_peer(p[0]);
    w.net().detach_peer(p[1]);
    w.run(16.0);
    EXPECT_TRUE(goes().empty());
    EXPECT_EQ(w.realm().queue_ffa("Aurora"), (std::vector<int>{p[2], p[3]}));
}

TEST_F(RealmArenas, TheLastOfATeamFallingPaysTheConnectedWinners) {
    const std::vector<int> p = players({90, 80, 70, 60, 50, 40});
    for (const int peer : p) {
        w.realm_call(peer, "arena_3x3", "Aurora");
    }
    // Team 0: 90, 60, 50. One of them leaves and is taken out with no text.
    w.net().detach_peer(p[4]);
    // The match ends only when the third of team 1 is out. Team 0 has two players connected by
    // then, and they win although the third has gone.
    for (const int loser : {p[1], p[2], p[5]}) {
        w.realm_call(loser, "arena_out");
    }
    EXPECT_EQ(w.args_to(p[5], "s_arena_back").back()[3], "Você foi derrotado na arena.");
    for (const int winner : {p[0], p[3]}) {
        EXPECT_EQ(w.mailed_gold(winner), 800);
        EXPECT_EQ(w.mail(winner).back()["from"], "Arena");
        EXPECT_EQ(w.args_to(winner, "s_arena_back").back()[3], "Vitória! Prêmio de 800 de ouro no correio.");
        const Json back = w.args_to(winner, "s_arena_back").back();
        // The first three arguments are the tile to return to, here the one where the players
        // stood before the match.
        EXPECT_EQ((TilePos{back[0].get<int>(), back[1].get<int>(), back[2].get<int>()}), (TilePos{20, 20, 7}));
    }
    // Two winners at 800 each. The teammate who left is not paid, and the books show it.
    EXPECT_EQ(w.realm().books().prizes, 1600);
    EXPECT_TRUE(w.realm().matches().empty());
    // With the match over, the rule that forbids hitting a teammate is gone as well.
    EXPECT_EQ(w.net().realm().arena_rule(p[0], p[3]), "");
}

TEST_F(RealmArenas, TheRuleOfAHit) {
    const std::vector<int> p = players({90, 80, 70, 60, 50, 40, 20});
    for (int i = 0; i < 6; ++i) {
        w.realm_call(p[static_cast<std::size_t>(i)], "arena_3x3", "Aurora");
    }
    const int outside = p[6];
    const int other = w.join("Fora");
    struct Case {
        int a;
        int b;
        const char* rule;
    };
    // The empty rule means the arena has nothing to say about the pair, as when neither is in a
    // match. One inside and one outside is refused, "foe" allows the hit, and a shared team is
    // refused with its own text.
    for (const Case& c : {Case{outside, other, ""}, Case{p[0], outside, "Só dá para lutar com quem está na mesma arena."},
                          Case{p[0], p[1], "foe"}, Case{p[0], p[3], "Vocês estão no mesmo time."},
                          Case{p[1], p[2], "Vocês estão no mesmo time."}}) {
        EXPECT_EQ(w.net().realm().arena_rule(c.a, c.b), c.rule) << c.a << " on " << c.b;
    }
    // Player 1 is out while two teammates still stand, so the match goes on and player 1 now
    // counts as someone outside it.
    w.realm_call(p[1], "arena_out");
    EXPECT_EQ(w.net().realm().arena_rule(p[0], p[1]), "Só dá para lutar com quem está na mesma arena.");
}

TEST_F(RealmArenas, DuelsAndTheRankedQueueKeepPlayersOut) {
    const std::vector<int> p = players({30, 31, 32});
    // A duel is kept under both players, each pointing to the other.
    w.net().social_server().duels[p[0]] = p[1];
    w.net().social_server().duels[p[1]] = p[0];
    // Puts the third player in the ranked queue, which belongs to another service. The realm has
    // to look there too before it accepts anyone.
    w.call(p[2], "Economy", "c_arena", Json::array({"queue"}));
    struct Case {
        int peer;
        const char* city;
    };
    for (const Case& c : {Case{p[0], "Aurora"}, Case{p[2], "Aurora"}, Case{p[0], "Lunaria"}}) {
        w.realm_call(c.peer, "arena_3x3", c.city);
        EXPECT_EQ(w.last_notice(c.peer), BUSY) << c.peer;
    }
    // Only the duel held player 0 back, so with it cleared the queue at Porto Brisa takes them,
    // and the next request, for another mode in another city, is refused because of that place.
    w.net().social_server().duels.clear();
    w.realm_call(p[0], "arena_3x3", "Porto Brisa");
    w.realm_call(p[0], "arena_ffa", "Aurora");
    EXPECT_EQ(w.last_notice(p[0]), BUSY) << "one queue at a time";
    w.realm_call(p[0], "arena_leave");
    EXPECT_EQ(w.last_notice(p[0]), "Você saiu da fila da arena.");
    EXPECT_TRUE(w.realm().queue_3x3("Porto Brisa").empty());
}

TEST(RealmRequests, NothingAnswersBeforeTheWorldAndInfoCountsWhoCanPlay) {
    RealmWorld w({"--testserver", "--team-size=2"});
    ASSERT_TRUE(w.started) << w.started.reason;
    // Logged in but without a character in the world, so the request below gets no s_info at all.
    const int outsider = w.log_in("fora");
    w.call(outsider, "Realm", "c_realm", Json::array({"info", "", 0, Json::array()}));
    EXPECT_TRUE(w.args_to(outsider, "s_info").empty());

    std::vector<int> p;
    for (int i = 0; i < 6; ++i) {
        p.push_back(w.join("J" + std::to_string(i)));
    }
    // Teams of 2 make the fourth player complete the match. The queue is still called "3x3"
    // whatever the team size, and the fifth player is the 1 counted in it.
    for (int i = 0; i < 4; ++i) {
        w.realm_call(p[static_cast<std::size_t>(i)], "arena_3x3", "Aurora");  // a match of 2 against 2
    }
    w.realm_call(p[4], "arena_3x3", "Aurora");
    w.realm_call(p[5], "arena_ffa", "Khazmor");
    // Leaves while waiting in the other queue, to show that its count drops with the connection.
    w.net().detach_peer(p[5]);
    w.realm_call(p[0], "info");
    const Json info = w.args_to(p[0], "s_info").back()[0];
    EXPECT_EQ(info["queues"]["Aurora"], Json::parse(R"({"3x3": 1, "ffa": 0})"));
    EXPECT_EQ(info["queues"]["Khazmor"]["ffa"], 0) << "a departed player is not counted";
    EXPECT_EQ(info["in_match"], true);
    // Entering the match takes a player off the queue, so the two flags are not true together
    // here.
    EXPECT_EQ(info["queued"], false);
    EXPECT_EQ(info["team_size"], 2);
    EXPECT_EQ(info["siege"]["forts"].size(), 3u);
    EXPECT_EQ(info["siege"]["forts"][0]["key"], "bastiao");
    EXPECT_EQ(info["bounties"], Json::array());
}

}  // namespace
}  // namespace quelmar::test
