// Monster abilities, telegraphed blows and the final boss's room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pve_rig.hpp"

namespace quelmar::test::pve {
namespace {

// Players and monsters are placed by offsets from this tile, so the distances in a test can be
// read off its offsets.
constexpr TilePos SPOT{50, 50, 7};

// Reads what the rig has recorded so far, so counts grow from step to step unless the sink is
// cleared. An effect without a kind reads as "" and matches none of the kinds asked for here.
std::vector<Json> effects_of(const PveRig& rig, int peer, const std::string& kind) {
    std::vector<Json> out;
    for (const auto& call : rig.calls_to<protocol::MobEffect>(peer)) {
        if (call.fx.value.value("kind", "") == kind) {
            out.push_back(call.fx.value);
        }
    }
    return out;
}

// The cast drops the fraction, so the real ratio can lie slightly below the one asked for: a tenth
// of 33 is 3 points, not 3.3.
void set_ratio(ServerMob& m, double ratio) { m.hp = static_cast<std::int64_t>(static_cast<double>(m.max_hp) * ratio); }

TEST(PveAbilities, OnlyARangedNonBossFleesBelowAFifthOfItsHealth) {
    struct Case {
        const char* monster;
        double ratio;
        bool flees;
    };
    const std::vector<Case> cases{
        {"Ocultista Novato", 0.1, true},
        {"Ocultista Novato", 0.25, false},
        {"Mestre do Véu", 0.1, false},  // a boss stands
        {"Lobo", 0.1, false},           // melee: comes on
    };
    for (const Case& c : cases) {
        PveRig rig;
        const int id = PveTestAccess::new_mob_at(rig.pve(), c.monster, SPOT, 0);
        ServerMob& m = rig.mob(id);
        set_ratio(m, c.ratio);
        m.summoned = true;
        // Makes the decision due on the very next tick, so a single tick is enough to see it.
        m.think = 0.0;
        const int peer = rig.add_player("Ana", TilePos{SPOT.x + 3, SPOT.y, 7});
        rig.tick();
        const int d = PveServer::_dist(m.pos, rig.player(peer).pos);
        // The player stands 3 tiles away. One step of flight makes it 4; standing still or coming
        // closer leaves it at 3 or less.
        EXPECT_EQ(d > 3, c.flees) << c.monster << " at " << c.ratio;
    }
}

TEST(PveAbilities, AHealerMendsTheWeakestNeighbourThenWaitsTwentyEightDecisions) {
    PveRig rig;
    PveServer& s = rig.pve();
    const int healer = PveTestAccess::new_mob_at(s, "Goblin Xamã", SPOT, 0);
    const int fine = PveTestAccess::new_mob_at(s, "Lobo", TilePos{SPOT.x + 2, SPOT.y, 7}, 0);
    const int hurt = PveTestAccess::new_mob_at(s, "Lobo", TilePos{SPOT.x, SPOT.y + 4, 7}, 0);
    for (const int id : {healer, fine, hurt}) {
        // Pins all three in place, so the positions named in the expected effect still hold when
        // the heal comes.
        rig.mob(id).move_cd = 1e9;
    }
    // Both wolves are hurt but stay above the 0.75 below which a neighbour gets healed, 0.76 only
    // just.
    set_ratio(rig.mob(fine), 0.8);
    set_ratio(rig.mob(hurt), 0.76);
    const int peer = rig.add_player("Ana", TilePos{SPOT.x - 4, SPOT.y, 7});
    rig.mob(healer).think = 0.0;
    rig.step(2.0);
    EXPECT_TRUE(effects_of(rig, peer, "heal").empty()) << "nobody under 0.75, itself over 0.6";
    EXPECT_FALSE(rig.calls_to<protocol::MobAttack>(peer).empty()) << "so it attacked";

    set_ratio(rig.mob(hurt), 0.1);
    const std::int64_t before = rig.mob(hurt).hp;
    // Decisions come every second tick: count them until the second heal.
    std::vector<int> heal_decisions;
    int decisions = 0;
    // 28 decisions at one every second tick take 56 ticks, so 80 leave room for the first heal and
    // the wait after it.
    for (int tick = 0; tick < 80 && heal_decisions.size() < 2; ++tick) {
        const std::size_t heals = effects_of(rig, peer, "heal").size();
        // Read before the tick, because the decision sets think anew. A tick takes 0.2 off, so a
        // value of 0.2 or less means that a decision falls in this one.
        const double think = rig.mob(healer).think;
        rig.tick();
        decisions += think - 0.2 <= 0.0 ? 1 : 0;
        if (effects_of(rig, peer, "heal").size() > heals) {
            heal_decisions.push_back(decisions);
        }
    }
    ASSERT_EQ(heal_decisions.size(), 2u);
    EXPECT_EQ(heal_decisions[1] - heal_decisions[0], 28);
    const Json first = effects_of(rig, peer, "heal").front();
    // The heal is 15% of the target's maximum, fraction dropped: a maximum of 90 would give 13,
    // not 13.5.
    const std::int64_t amount = static_cast<std::int64_t>(std::trunc(static_cast<double>(rig.mob(hurt).max_hp) * 0.15));
    EXPECT_EQ(first, MobFx::heal(hurt, amount, TilePos{SPOT.x, SPOT.y + 4, 7}));
    // Both heals went to the same wolf: from 0.1 it rises to about 0.25 and then 0.4, still under
    // 0.75 and still the weakest.
    EXPECT_EQ(rig.mob(hurt).hp, before + 2 * amount);
    EXPECT_EQ(rig.mob(fine).hp, static_cast<std::int64_t>(static_cast<double>(rig.mob(fine).max_hp) * 0.8));
}

TEST(PveAbilities, AHealerAloneMendsItselfOnlyBelowSixTenths) {
    // One ratio on each side of 0.6, with no neighbour to heal instead.
    for (const double ratio : {0.65, 0.55}) {
        PveRig rig;
        const int healer = PveTestAccess::new_mob_at(rig.pve(), "Goblin Xamã", SPOT, 0);
        rig.mob(healer).move_cd = 1e9;
        set_ratio(rig.mob(healer), ratio);
        const int peer = rig.add_player("Ana", TilePos{SPOT.x - 4, SPOT.y, 7});
        rig.step(1.0);
        EXPECT_EQ(effects_of(rig, peer, "heal").size(), ratio < 0.6 ? 1u : 0u) << ratio;
    }
}

TEST(PveAbilities, ASummonerCallsTwoOnceAndTheyGoAfterThreeMinutes) {
    PveRig rig;
    PveServer& s = rig.pve();
    const int boss = PveTestAccess::new_mob_at(s, "Capitão Ratazana", SPOT, 0);
    rig.mob(boss).move_cd = 1e9;
    // Just under half health, where the call for help becomes due.
    set_ratio(rig.mob(boss), 0.45);
    const int peer = rig.add_player("Ana", TilePos{SPOT.x + 6, SPOT.y, 7});
    rig.step(2.0);
    const auto summons = effects_of(rig, peer, "summon");
    ASSERT_EQ(summons.size(), 1u);
    EXPECT_EQ(summons[0]["name"], "Capitão Ratazana");
    ASSERT_EQ(summons[0]["spots"].size(), 2u);
    std::vector<int> minions;
    for (const auto& [id, m] : s.mobs) {
        if (m.kind == "summon") {
            minions.push_back(id);
            EXPECT_EQ(m.name, "Rato Gigante");
            // The minions start out hunting the summoner's opponent instead of having to notice
            // her first.
            EXPECT_EQ(m.aggro, peer);
            EXPECT_LE(PveServer::_dist(m.home, SPOT), 2);
        }
    }
    ASSERT_EQ(minions.size(), 2u);
    // Below half again later: no second call.
    set_ratio(rig.mob(boss), 0.2);
    rig.step(2.0);
    // Effects add up over the whole test, so a count of 1 still means the first call and no other.
    EXPECT_EQ(effects_of(rig, peer, "summon").size(), 1u);
    rig.player(peer).pos = TilePos{SPOT.x + 30, SPOT.y, 7};  // out of their reach, still in view
    // The call came within the first 2 seconds. With the second step of 2 and these 175, the
    // minions are 177 to 179 seconds old; the 4 seconds below take them past 180.
    rig.step(175.0);
    EXPECT_TRUE(s.mobs.contains(minions[0]));
    rig.step(4.0);
    EXPECT_FALSE(s.mobs.contains(minions[0]));
    EXPECT_FALSE(s.mobs.contains(minions[1]));
}

TEST(PveAbilities, ABossAtThreeTenthsJumpsToTheThirdPhaseOnce) {
    PveRig rig;
    const int titan = PveTestAccess::new_mob_at(rig.pve(), "Titã de Pedra", SPOT, 0);
    ServerMob& m = rig.mob(titan);
    m.move_cd = 1e9;
    // Low enough for the third phase straight away: one effect naming phase 3 is expected and none
    // for phase 2, though 3 seconds hold several decisions.
    set_ratio(m, 0.3);
    const int rev = m.rev;
    const int peer = rig.add_player("Ana", TilePos{SPOT.x + 5, SPOT.y, 7});
    rig.step(3.0);
    const auto phases = effects_of(rig, peer, "phase");
    ASSERT_EQ(phases.size(), 1u);
    EXPECT_EQ(phases[0], MobFx::phase(titan, "Titã de Pedra", 3, SPOT));
    EXPECT_EQ(m.phase, 3);
    EXPECT_DOUBLE_EQ(m.spd, 1.15);
    EXPECT_EQ(m.rev, rev) << "a phase alone changes nothing a client sees";
}

TEST(PveAbilities, ATelegraphedBlowSparesWhoeverStepsOutOfItsSquare) {
    for (const bool steps_out : {false, true}) {
        PveRig rig;
        const int titan = PveTestAccess::new_mob_at(rig.pve(), "Titã de Pedra", SPOT, 0);
        ServerMob& m = rig.mob(titan);
        m.move_cd = 1e9;
        m.atk = 1e9;
        set_ratio(m, 0.2);
        // Set by hand to match the low health, so the phase change is already behind it and the
        // tick is left for the blow.
        m.phase = 3;
        // Less than the 0.2 seconds of one tick, so the blow is announced in the first.
        m.tele_cd = 0.1;
        m.think = 0.0;
        const TilePos stand{SPOT.x + 5, SPOT.y, 7};
        const int peer = rig.add_player("Ana", stand);
        // Two tiles off on both axes puts her on the corner of a square of radius 2. She is also
        // farther from the boss than Ana, whose tile is the one aimed at.
        const int beside = rig.add_player("Bia", TilePos{stand.x + 2, stand.y - 2, 7});
        rig.tick();
        const auto teles = effects_of(rig, peer, "tele");
        ASSERT_EQ(teles.size(), 1u);
        EXPECT_EQ(teles[0], MobFx::tele(stand, 2, 1.4, "Titã de Pedra"));
        if (steps_out) {
            // Three tiles from the centre, one past the radius. The square stays where it was
            // announced and does not follow her.
            rig.player(peer).pos = TilePos{stand.x + 3, stand.y, 7};
        }
        // Just past the 1.4 seconds of warning, so the blow has landed.
        rig.step(1.6);
        const auto struck = rig.calls_to<protocol::MobArea>(peer);
        EXPECT_EQ(struck.size(), steps_out ? 0u : 1u);
        if (!struck.empty()) {
            // The fraction is dropped after the multiplication: a damage of 33 would strike for
            // 52, not 52.8.
            EXPECT_EQ(struck[0].dmg.value, static_cast<int>(MonsterDB::get_def("Titã de Pedra").dmg * 1.6));
            EXPECT_EQ(struck[0].boss.value, "Titã de Pedra");
        }
        EXPECT_EQ(rig.calls_to<protocol::MobArea>(beside).size(), 1u) << "the square's corner";
    }
}

// --- the final room

class PveFinalRoom : public testing::Test {
protected:
    PveRig rig;
    PveServer& s = rig.pve();
    // final_si must not be negative here, since the cast would turn -1 into a huge index. The
    // first test below asserts that before it asks for the boss.
    int boss_id() const { return rig.pve().spawns[static_cast<std::size_t>(rig.pve().final_si)].mob; }
    ServerMob& boss() { return rig.mob(boss_id()); }
    std::int64_t base() const { return MonsterDB::get_def("Vorthak, o Devorador").hp; }
    // Challengers well inside the room, out of the boss's sight.
    int enter(int i) {
        // The index shifts y, so each challenger gets a tile of their own: 0 stands six rows above
        // the boss, 5 one row above.
        return rig.add_player("C" + std::to_string(i), TilePos{FINAL_BOSS.x + 15, FINAL_BOSS.y - 6 + i, FINAL_BOSS.z});
    }
};

TEST_F(PveFinalRoom, TheBossGrowsWithTheChallengersAndKeepsItsHealthRatio) {
    ASSERT_GE(s.final_si, 0);
    boss().move_cd = 1e9;
    boss().hp = base() / 2;
    struct Step {
        int add;       // challengers to add (negative: leave)
        int counted;   // n
    };
    std::vector<int> inside;
    // Three enter, one leaves, four more enter. That makes six inside, but the scaling stops at
    // five.
    const std::vector<Step> steps{{3, 3}, {-1, 2}, {4, 5}};
    for (const Step& st : steps) {
        if (st.add > 0) {
            for (int i = 0; i < st.add; ++i) {
                inside.push_back(enter(static_cast<int>(inside.size())));
            }
        } else {
            rig.leave(inside.back());
            inside.pop_back();
        }
        // Taken before the tick that rescales the boss, to compare with the ratio after it.
        const double ratio = boss().ratio();
        rig.sink.sent.clear();
        rig.tick();
        const int n = st.counted;
        // Each challenger beyond the first adds 60% of the base health: 2.2 times the base for
        // three, 1.6 for two, 3.4 for five.
        const auto wanted = static_cast<std::int64_t>(std::trunc(static_cast<double>(base()) * (1.0 + 0.6 * (n - 1))));
        EXPECT_EQ(boss().max_hp, wanted) << n;
        // Health is a whole number, so rescaling can shift the ratio by a rounding error.
        EXPECT_NEAR(boss().ratio(), ratio, 1e-4) << n;
        EXPECT_DOUBLE_EQ(boss().mult[1], 1.0 + 0.15 * (n - 1)) << n;
        const auto scales = effects_of(rig, inside.front(), "scale");
        ASSERT_EQ(scales.size(), 1u) << n;
        EXPECT_EQ(scales[0], MobFx::scale("Vorthak, o Devorador", n));
        // Everyone in the world hears who is inside.
        const auto events = rig.events_to(inside.front());
        ASSERT_FALSE(events.empty());
        // The event lists all who are inside, six in the last step, while the scale effect of that
        // step says five.
        EXPECT_EQ(events.back()["peers"].size(), inside.size());
    }
    EXPECT_EQ(inside.size(), 6u) << "six counted as five";
}

TEST_F(PveFinalRoom, AnEmptiedRoomMakesTheBossWholeAndForgetsItsWounds) {
    boss().move_cd = 1e9;
    const int a = enter(0);
    const int b = enter(1);
    rig.tick();
    rig.player(a).pos = TilePos{FINAL_BOSS.x + 1, FINAL_BOSS.y, FINAL_BOSS.z};
    rig.player(a).level = 300;
    rig.hit(a, boss_id(), 5000);
    // Phase and speed are set by hand so that their return to 1 and 1.0 can be seen.
    boss().phase = 2;
    boss().spd = 1.15;
    ASSERT_FALSE(boss().dmg_by.empty());
    rig.leave(b);
    // The room empties in two ways at once: one player disconnects, the other stays online and
    // stands 23 tiles from the boss, outside it.
    rig.player(a).pos = TilePos{FINAL_BOSS.x + 23, FINAL_BOSS.y, FINAL_BOSS.z};
    rig.tick();
    EXPECT_EQ(boss().max_hp, base());
    EXPECT_EQ(boss().hp, base());
    EXPECT_TRUE(boss().dmg_by.empty());
    EXPECT_EQ(boss().phase, 1);
    EXPECT_DOUBLE_EQ(boss().spd, 1.0);
    EXPECT_DOUBLE_EQ(boss().mult[1], 1.0);
    // The event with empty lists reaches a player who is no longer in the room.
    EXPECT_EQ(rig.events_to(a).back(), ServerEvent::final_room({}, {}));
}

// The client's answer on the way into the room.
TEST(PveFinalBusy, OwnPartyPassesAStrangerBlocks) {
    ManualClock clock;
    Net client(UserArgs(), clock);
    client.my_id = 3;
    client.party_info = Json{{"members", Json::array({Json{{"peer", 3}, {"name", "Ana"}}, Json{{"peer", 5}, {"name", "Bia"}}})}};
    struct Case {
        bool online;
        Json room;
        std::string answer;
    };
    // The own party is peers 3 and 5. Anyone else inside blocks, and the answer is the first
    // stranger's name, found at the same position in the name list: peer 7 gives "Caio". In the
    // third row that list is too short, so a general text stands in. Offline, the room counts as
    // free whoever is listed.
    const std::vector<Case> cases{
        {true, ServerEvent::final_room({3, 5}, {"Ana", "Bia"}), ""},
        {true, ServerEvent::final_room({3, 7, 9}, {"Ana", "Caio", "Duda"}), "Caio"},
        {true, ServerEvent::final_room({3, 7}, {"Ana"}), "outro grupo"},
        {true, ServerEvent::final_room({}, {}), ""},
        {true, Json::object(), ""},
        {false, ServerEvent::final_room({7}, {"Caio"}), ""},
    };
    for (const Case& c : cases) {
        client.set_online(c.online);
        client.pve().final_room = c.room;
        EXPECT_EQ(client.pve().final_busy_for_me(), c.answer) << c.room.dump();
    }
}

}  // namespace
}  // namespace quelmar::test::pve
