/*
 * Tests the world boss and the town invasion that Endgame runs, both from its own timers and from
 * server records handed to on_server_event. The fixture swaps in a map and a region description,
 * which start() turns into a world, so a test that wants another description sets it before
 * start(). Tests then set timers, lifetimes and dead flags by hand and pass process() a chosen
 * number of seconds, so no real waiting is needed. Results are read from Endgame's fields, the
 * monster list, the hero's bag and the texts kept by the recording HUD.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/monster_db.hpp"
#include "data/world_events.hpp"
#include "game/game.hpp"
#include "net/economy/economy.hpp"
#include "net/pve/pve.hpp"
#include "net/realm/realm.hpp"
#include "world/endgame.hpp"
#include "sfx_recorder.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

inline constexpr TilePos FAR_TOWN{600, 600, 7};  // no ground round it: every invader attempt fails

// The fixture map in bands of ten rows, west and east: regions 4 and 5, 6 and 7, 8 and 9, then
// 0 and 1; a third town stands in the void.
class EventsTest : public WorldTest {
protected:
    // The base goes first, as it loads the things and makes the hero. The map and description are
    // not read until start() builds the bundle, so filling them here is early enough.
    void SetUp() override {
        WorldTest::SetUp();
        map_layout = fixture_map({{1, "Porto Alvorada", ALVORADA}, {2, "Aurora", AURORA}, {3, "Lunaria", FAR_TOWN}});
        Json regions = Json::array();
        for (int i = 0; i < 10; ++i) {
            // Regions 0 to 3 share the last band and the others go two to a band: 4 gives (4 - 4)
            // / 2 = 0 and 9 gives 5 / 2 = 2. The low ones are split off first because the division
            // would give them band 0 or below.
            const int band = i < 4 ? 3 : (i - 4) / 2;
            // Even regions are centred in the west half and odd ones in the east, on the middle
            // row of their band, so region 9 sits at (75, 25). Regions 0 and 2 share a centre, as
            // do 1 and 3, but the grid below gives ground only to 0 and 1 of those four.
            regions.push_back({{"center", Json::array({i % 2 == 0 ? 25 : 75, band * 10 + 5})}});
        }
        // A character covers a square of grid_step tiles, at row y / 10 and column x / 10 from the
        // origin. Aurora at (70, 20) falls on row 2, column 7, which is region 9. Five rows of ten
        // cover the whole 100 by 50 ground, so the last row repeats 0 and 1 for y 40 to 49.
        description = {{"regions", regions},
                       {"region_grid", Json::array({"4444455555", "6666677777", "8888899999", "0000011111",
                                                    "0000011111"})},
                       {"grid_step", 10},
                       {"origin", Json::array({0, 0})}};
    }
    Endgame& endgame() { return *world->endgame; }
    // Searches the whole log for an exact text, for cases where the wanted line need not be the
    // last one.
    bool has_message(const std::string& text) const {
        return std::find(hud->messages.begin(), hud->messages.end(), text) != hud->messages.end();
    }
    // Asks whether the world still lists the creature, not whether its dead flag is set. Only
    // pointers are compared, so it may be called for a creature that has already been removed.
    bool alive(const Creature* c) const {
        return std::find(world->monsters.begin(), world->monsters.end(), c) != world->monsters.end();
    }
    // Starts an invasion of Aurora and hands back its invaders.
    std::vector<Creature*> invade() {
        // Seeded right before the start so that the invaders' placement repeats from run to run.
        endgame().rng.seed(7);
        endgame().start_invasion("Aurora");
        std::vector<Creature*> mobs;
        // Raw pointers are copied out so a test can still name the invaders after process() has
        // ended the invasion. The list can be empty if no attempt found a tile, so callers assert
        // on it before using an element.
        for (const NodeRef<Creature>& m : endgame().invasion_mobs) {
            mobs.push_back(m.get());
        }
        return mobs;
    }
};

TEST_F(EventsTest, TheBossTimerWaitsForLevelNinetyAndResetsBeforeTheSearch) {
    start();
    Endgame& e = endgame();
    e.rng.seed(3);
    game.level = 89;
    e.boss_timer = 10.0;
    // Thirty seconds is more than the ten left, so a timer that ran below level 90 would show here
    // at once.
    e.process(30.0);
    EXPECT_DOUBLE_EQ(e.boss_timer, 10.0) << "below level 90 the timer stands still";
    game.level = 90;
    e.process(4.0);
    EXPECT_DOUBLE_EQ(e.boss_timer, 6.0) << "and counts down from where it stood";
    // This uses up the six seconds left exactly, so reaching zero is enough to fire. The same call
    // places the boss and draws a new period of 40 to 70 minutes, that is 2400 to 4200 seconds.
    e.process(6.0);
    EXPECT_GE(e.boss_timer, 40 * 60.0);
    EXPECT_LE(e.boss_timer, 70 * 60.0);
    ASSERT_NE(e.boss_mob.get(), nullptr);
    Creature& boss = *e.boss_mob.get();
    EXPECT_EQ(e.boss_pos, boss.tile);
    EXPECT_FALSE(world->meta_of(boss)->aggro) << "the world boss's aggro flag is cleared";
    EXPECT_EQ(hud->banners.back(), e.boss_name + " surgiu!");
    // Finds the boss's table row by name. It stays null when no row matches, and the assert has to
    // stop the test before row is dereferenced.
    const WorldBossDef* row = nullptr;
    for (const WorldBossDef& r : WorldEvents::WORLD_BOSSES) {
        row = r.name == e.boss_name ? &r : row;
    }
    ASSERT_NE(row, nullptr) << e.boss_name;
    EXPECT_NE(std::find(row->regions.begin(), row->regions.end(), world->region_at(boss.tile)), row->regions.end());
    EXPECT_FALSE(world->map->is_protection_zone(boss.tile));

    // A kill clears the marker at once; the next boss waits a whole period of no boss.
    boss.dead = true;
    // The timer already holds the period drawn at the spawn. Noting it shows that the death takes
    // off just the second that passed and draws no new period.
    const double waiting = e.boss_timer;
    e.process(1.0);
    EXPECT_EQ(e.boss_pos, Endgame::NO_TILE);
    EXPECT_EQ(e.boss_mob.get(), nullptr);
    EXPECT_DOUBLE_EQ(e.boss_timer, waiting - 1.0);
}

TEST_F(EventsTest, AFailedSpotSearchWaitsAWholeNewPeriod) {
    description = Json::object();  // no regions: no spot
    start();
    Endgame& e = endgame();
    game.level = 100;
    // Half a second left against a step of one makes the timer run out within this one call.
    e.boss_timer = 0.5;
    const std::size_t before = world->monsters.size();
    e.process(1.0);
    // The new period must be drawn even though nothing spawned; a timer left at zero would start
    // the search again on the next step.
    EXPECT_GE(e.boss_timer, 40 * 60.0);
    EXPECT_LE(e.boss_timer, 70 * 60.0);
    EXPECT_EQ(e.boss_pos, Endgame::NO_TILE);
    EXPECT_EQ(world->monsters.size(), before);
    EXPECT_TRUE(hud->banners.empty());
}

TEST_F(EventsTest, TheBossLeavesWhenItsTimeEnds) {
    start();
    Endgame& e = endgame();
    game.level = 95;
    e.rng.seed(9);
    e.spawn_world_boss("Hidra de Morvath");
    ASSERT_NE(e.boss_mob.get(), nullptr);
    EXPECT_EQ(e.boss_name, "Hidra de Morvath");
    // Kept only to look it up in the monster list. It must not be dereferenced after process(),
    // which takes the boss out of the world.
    const Creature* boss = e.boss_mob.get();
    // Shorter than the step below, so the boss's time ends in that one call.
    e.boss_life = 0.5;
    e.process(1.0);
    EXPECT_EQ(hud->messages.back(), "Hidra de Morvath voltou para as sombras.");
    EXPECT_FALSE(alive(boss));
    EXPECT_EQ(e.boss_pos, Endgame::NO_TILE);
}

TEST_F(EventsTest, AnInvasionOfAnUnfitTownStartsNothing) {
    start();
    Endgame& e = endgame();
    game.level = 20;
    // Nearly used up on purpose: the range check of 45 to 90 minutes can then pass only if
    // start_invasion drew a new period.
    e.invasion_timer = 0.5;
    const std::size_t before = world->monsters.size();
    e.start_invasion("Lunaria");
    EXPECT_GE(e.invasion_timer, 45 * 60.0) << "the timer is reset before any check";
    EXPECT_LE(e.invasion_timer, 90 * 60.0);
    EXPECT_TRUE(e.invasion_city.empty());
    EXPECT_EQ(world->monsters.size(), before);
    EXPECT_TRUE(hud->banners.empty());
}

TEST_F(EventsTest, TheInvasionTimerStandsBelowLevelFifteenAndOnline) {
    start();
    Endgame& e = endgame();
    // The last column is the invasion timer after ten seconds from 100. Level 15 is just high
    // enough, 100 - 10 = 90; level 14 is too low, and 120 is high enough but online.
    const struct {
        int level;
        bool online;
        double left;
    } cases[] = {{14, false, 100.0}, {15, false, 90.0}, {120, true, 100.0}};
    for (const auto& c : cases) {
        game.level = c.level;
        net.set_online(c.online);
        e.invasion_timer = 100.0;
        e.boss_timer = 100.0;
        e.process(10.0);
        EXPECT_DOUBLE_EQ(e.invasion_timer, c.left) << c.level << " " << c.online;
        // The boss timer needs level 90 and being offline together. Levels 14 and 15 miss the
        // first and the row at 120 misses the second, so 100 is expected in all three.
        EXPECT_DOUBLE_EQ(e.boss_timer, c.level >= 90 && !c.online ? 90.0 : 100.0) << c.level << " " << c.online;
    }
    net.set_online(false);
}

TEST_F(EventsTest, AnInvasionIsWonWhenEveryInvaderFallsEvenAsTimeRunsOut) {
    start();
    Endgame& e = endgame();
    game.level = 40;  // 3 + 40 / 20 tokens
    const std::vector<Creature*> mobs = invade();
    ASSERT_FALSE(mobs.empty());
    // The number of attempts is fixed, not the number of invaders: an attempt that fails places
    // nobody, so invasion_left has to follow the invaders really placed.
    EXPECT_LE(mobs.size(), static_cast<std::size_t>(WorldEvents::INVASION_ATTEMPTS));
    EXPECT_EQ(e.invasion_city, "Aurora");
    EXPECT_EQ(e.invasion_left, static_cast<int>(mobs.size()));
    EXPECT_EQ(hud->banners.back(), "Invasão em Aurora!");
    for (Creature* m : mobs) {
        const MonsterMeta* meta = world->meta_of(*m);
        EXPECT_TRUE(meta->invader);
        EXPECT_TRUE(meta->aggro);
        EXPECT_EQ(m->display_name, "Invasor do Véu");
        EXPECT_FALSE(world->map->is_protection_zone(m->tile));
        m->dead = true;
    }
    const std::int64_t xp = game.xp;
    // Less life than the step means time runs out in the very call that finds every invader dead.
    // The win has to be decided before the timeout, or the invaders would be reported as
    // retreating and no prize paid.
    e.invasion_life = 0.05;
    e.process(0.1);
    EXPECT_TRUE(e.invasion_city.empty());
    EXPECT_EQ(game.count_item("insignia_veu"), 5);
    // The prize is 0.04 of xp_for at the level after the hero's, 41 for level 40, cut to a whole
    // number by the cast.
    EXPECT_EQ(game.xp - xp, static_cast<std::int64_t>(Game::xp_for(41) * 0.04));
    EXPECT_TRUE(has_message("A invasão em Aurora foi repelida! Você ganhou 5 Insígnias do Véu."));
    EXPECT_EQ(hud->banners.back(), "Invasão repelida!");
}

TEST_F(EventsTest, AnInvasionIsLostWithOneSurvivorAndItsInvadersLeave) {
    start();
    Endgame& e = endgame();
    game.level = 20;
    const std::vector<Creature*> mobs = invade();
    ASSERT_FALSE(mobs.empty());
    // Starts at 1 so that mobs[0] is the lone survivor; one living invader is enough to lose when
    // time is up.
    for (std::size_t i = 1; i < mobs.size(); ++i) {
        mobs[i]->dead = true;
    }
    e.invasion_life = 0.05;
    e.process(0.1);
    EXPECT_TRUE(e.invasion_city.empty());
    EXPECT_EQ(hud->messages.back(), "Os invasores do Véu recuaram de Aurora.");
    EXPECT_FALSE(alive(mobs[0]));
    EXPECT_EQ(game.count_item("insignia_veu"), 0);
}

TEST_F(EventsTest, TokensIntoAFullBagAreCountedAndTheRestReportedLost) {
    start();
    Endgame& e = endgame();
    game.level = 20;
    const std::vector<Creature*> mobs = invade();
    ASSERT_FALSE(mobs.empty());
    // Fills the bag to the last slot. The assert ends the test on a refused add, which would
    // otherwise leave the slot count unchanged and the loop endless.
    while (game.free_slots() > 0) {
        ASSERT_TRUE(game.add_item("espada_curta", 1, false));
    }
    for (Creature* m : mobs) {
        m->dead = true;
    }
    // Level 20 would earn 3 + 20 / 20 = 4 tokens, but the victory line counts those that reached
    // the bag, hence 0, while a separate line tells of the loss. The lifetime is untouched here,
    // so the win comes from the dead flags alone.
    e.process(0.1);
    EXPECT_TRUE(has_message("Mochila cheia! Insígnia do Véu foi perdido."));
    EXPECT_TRUE(has_message("A invasão em Aurora foi repelida! Você ganhou 0 Insígnias do Véu."));
    EXPECT_EQ(game.count_item("insignia_veu"), 0);
}

TEST_F(EventsTest, AnInvasionWithoutATownGoesToTheStoryCityNearestTheHero) {
    start();
    game.level = 20;  // Aurora's band 8..25 is nearer than the island's 1..8
    endgame().rng.seed(7);
    // With no town named, the choice goes by the hero's level and not by distance on the map: 20
    // lies inside 8..25 and is 12 above the top of 1..8.
    endgame().start_invasion();
    EXPECT_EQ(endgame().invasion_city, "Aurora");
}

TEST_F(EventsTest, AnInvaderDeathCountsDown) {
    start();
    Endgame& e = endgame();
    game.level = 20;
    const std::vector<Creature*> mobs = invade();
    ASSERT_FALSE(mobs.empty());
    const int left = e.invasion_left;
    // Called directly and without setting the dead flag, so the count goes down through this
    // notice alone, with no process() step.
    e.on_monster_died(*mobs[0]);
    EXPECT_EQ(e.invasion_left, left - 1);
}

TEST_F(EventsTest, MakeScalesACopyOfTheDefinition) {
    start();
    const MonsterDef& def = MonsterDB::get_def("Goblin");
    Creature* plain = endgame()._make("Goblin", TilePos{50, 40, 7});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(world->meta_of(*plain)->db.hp, def.hp);
    EXPECT_TRUE(world->meta_of(*plain)->aggro);
    // The factors apply to hit points, damage, experience and gold in that order. Products are cut
    // to whole numbers, so a value of 3 times 1.5 would give 4.
    Creature* strong = endgame()._make("Goblin", TilePos{55, 40, 7}, 2.0, 1.5, 3.0, 1.5);
    ASSERT_NE(strong, nullptr);
    const MonsterDef& copy = world->meta_of(*strong)->db;
    EXPECT_EQ(copy.hp, static_cast<int>(def.hp * 2.0));
    EXPECT_EQ(copy.dmg, static_cast<int>(def.dmg * 1.5));
    EXPECT_EQ(copy.xp, static_cast<int>(def.xp * 3.0));
    EXPECT_EQ(copy.gold[0], static_cast<int>(def.gold[0] * 1.5));
    EXPECT_EQ(copy.gold[1], static_cast<int>(def.gold[1] * 1.5));
    // Both current and maximum hit points must come from the scaled copy, or the creature would
    // enter as weak as a plain Goblin.
    EXPECT_EQ(strong->hp, copy.hp);
    EXPECT_EQ(strong->max_hp, copy.hp);
    EXPECT_EQ(MonsterDB::get_def("Goblin").hp, def.hp) << "the catalogue stays as it was";
    EXPECT_EQ(endgame()._make("Ninguém", TilePos{50, 40, 7}), nullptr);
}

TEST_F(EventsTest, InvasionProgressSpeaksAtFiveOrLessAndAtMultiplesOfFive) {
    start();
    // 12 is above five and no multiple of it, so it is silent; 10 speaks as a multiple, and from 5
    // down each count speaks. The last row also needs the singular wording.
    const struct {
        int left;
        const char* said;
    } cases[] = {{12, nullptr},
                 {10, "Invasão em Aurora: faltam 10 invasores."},
                 {5, "Invasão em Aurora: faltam 5 invasores."},
                 {4, "Invasão em Aurora: faltam 4 invasores."},
                 {3, "Invasão em Aurora: faltam 3 invasores."},
                 {2, "Invasão em Aurora: faltam 2 invasores."},
                 {1, "Invasão em Aurora: falta 1 invasor."}};
    for (const auto& c : cases) {
        const std::size_t before = hud->messages.size();
        endgame().on_server_event({{"type", "inv_progress"}, {"city", "Aurora"}, {"left", c.left}});
        // The count is stored for silent rows too, so it stays right between the spoken ones.
        EXPECT_EQ(endgame().invasion_left, c.left);
        if (c.said == nullptr) {
            EXPECT_EQ(hud->messages.size(), before) << c.left;
        } else {
            ASSERT_EQ(hud->messages.size(), before + 1) << c.left;
            EXPECT_EQ(hud->messages.back(), c.said);
        }
    }
}

TEST_F(EventsTest, ServerEventsFollowTheirRecords) {
    start();
    Endgame& e = endgame();
    // The rows run in order on one Endgame, so what one record sets is still there for the next. A
    // null text means that no message, or no banner, may be added. The quiet start records still
    // give a message, in a shorter wording, but no banner.
    const struct {
        Json event;
        const char* said;
        const char* banner;
    } cases[] = {
        {{{"type", "wb_start"}, {"name", "Titã de Pedra"}, {"region", "Terras de Nivalis"}, {"pos", {10, 11, 7}}},
         "Chefe mundial! Titã de Pedra surgiu em Terras de Nivalis (marcado no minimapa). Junte gente: ele é muito forte.",
         "Titã de Pedra surgiu!"},
        {{{"type", "wb_start"}, {"name", "Titã de Pedra"}, {"region", "Terras de Nivalis"}, {"pos", {10, 11, 7}},
          {"quiet", true}},
         "Titã de Pedra está solto em Terras de Nivalis (marcado no minimapa).", nullptr},
        {{{"type", "wb_end"}, {"name", "Titã de Pedra"}, {"killed", true}, {"by", {"Ana", "Bia"}}},
         "Titã de Pedra foi derrotado por Ana, Bia!", "Titã de Pedra caiu!"},
        {{{"type", "wb_end"}, {"name", "Titã de Pedra"}, {"killed", true}}, "Titã de Pedra foi derrotado!",
         "Titã de Pedra caiu!"},
        {{{"type", "wb_end"}, {"name", "Titã de Pedra"}, {"killed", false}}, "Titã de Pedra voltou para as sombras.",
         nullptr},
        {{{"type", "inv_start"}, {"city", "Aurora"}, {"left", 12}},
         "EVENTO: a Ordem do Véu invade Aurora! Derrote os 12 invasores em volta da cidade (prêmio para quem ajudar: "
         "Insígnias do Véu para a loja de cosméticos).",
         "Invasão em Aurora!"},
        {{{"type", "inv_start"}, {"city", "Aurora"}, {"left", 7}, {"quiet", true}},
         "A Ordem do Véu está invadindo Aurora: faltam 7 invasores.", nullptr},
        {{{"type", "inv_end"}, {"city", "Aurora"}, {"won", true}},
         "A invasão em Aurora foi repelida por outros aventureiros.", "Invasão repelida!"},
        {{{"type", "inv_end"}, {"city", "Aurora"}, {"won", false}}, "Os invasores do Véu recuaram de Aurora.", nullptr},
        // Malformed records: wrong types read as their defaults, never thrown.
        {{{"type", "wb_end"}, {"name", 5}, {"killed", "sim"}}, nullptr, nullptr},
        {{{"type", "wb_end"}, {"name", "Titã de Pedra"}, {"killed", true}, {"by", {"Ana", 7}}}, nullptr, nullptr},
        {{{"type", "inv_start"}, {"city", "Aurora"}, {"left", 4}, {"quiet", 1}}, nullptr, nullptr},
        {{{"type", "inv_progress"}, {"city", Json::array()}, {"left", "muitos"}}, nullptr, nullptr},
        {{{"type", 3}}, nullptr, nullptr},
        {Json::array({1, 2}), nullptr, nullptr},
        {{{"type", "outro"}}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // Sizes are noted before each record because the last text alone would hide an extra
        // message, and in a silent row would just be the one from an earlier record.
        const std::size_t said = hud->messages.size();
        const std::size_t banners = hud->banners.size();
        EXPECT_NO_THROW(e.on_server_event(c.event)) << c.event.dump();
        if (c.said == nullptr) {
            EXPECT_EQ(hud->messages.size(), said) << c.event.dump();
        } else {
            ASSERT_EQ(hud->messages.size(), said + 1) << c.event.dump();
            EXPECT_EQ(hud->messages.back(), c.said);
        }
        EXPECT_EQ(hud->banners.size(), banners + (c.banner != nullptr ? 1 : 0)) << c.event.dump();
        if (c.banner != nullptr) {
            EXPECT_EQ(hud->banners.back(), c.banner);
        }
    }
}

TEST_F(EventsTest, AQuietReplayPlaysNoSound) {
    start();
    test::SfxRecorder sounds(rig.sfx, rig.mixer);
    const Json boss{{"type", "wb_start"}, {"name", "Titã de Pedra"}, {"region", "Terras de Nivalis"}, {"pos", {10, 11, 7}}};
    // Copying the loud record and adding one key makes the quiet flag the only difference between
    // the first two rows, one sound against none.
    Json quiet_boss = boss;
    quiet_boss["quiet"] = true;
    const struct {
        Json event;
        int sounds;
    } cases[] = {
        {boss, 1},
        {quiet_boss, 0},
        {{{"type", "inv_start"}, {"city", "Aurora"}, {"left", 7}, {"quiet", true}}, 0},
        {{{"type", "wb_end"}, {"name", "Titã de Pedra"}, {"killed", true}, {"quiet", true}}, 0},
        {{{"type", "inv_end"}, {"city", "Aurora"}, {"won", true}, {"quiet", true}}, 0},
    };
    for (const auto& c : cases) {
        clock.advance_ms(1000);  // past the sounds' repeat guard
        endgame().on_server_event(c.event);
        // Taking the sounds also has to empty the recorder, or the sound of the first row would be
        // counted again in the second.
        EXPECT_EQ(static_cast<int>(sounds.take().size()), c.sounds) << c.event.dump();
    }
}

TEST_F(EventsTest, ServerEventsSetTheMarkersAndPayTheHelper) {
    start();
    Endgame& e = endgame();
    game.level = 60;
    e.on_server_event({{"type", "wb_start"}, {"name", "Dragão Ancião"}, {"region", "Ilha de Ignar"}, {"pos", {1, 2, 7}}});
    EXPECT_EQ(e.boss_pos, (TilePos{1, 2, 7}));
    EXPECT_EQ(e.boss_name, "Dragão Ancião");
    // No killed key here: the marker goes away whether or not the record says the boss was slain.
    e.on_server_event({{"type", "wb_end"}, {"name", "Dragão Ancião"}});
    EXPECT_EQ(e.boss_pos, Endgame::NO_TILE);
    e.on_server_event({{"type", "wb_start"}, {"name", "Dragão Ancião"}, {"pos", "aqui"}});
    EXPECT_EQ(e.boss_pos, Endgame::NO_TILE) << "a malformed tile is no marker";

    e.on_server_event({{"type", "inv_start"}, {"city", "Aurora"}, {"left", 9}});
    EXPECT_EQ(e.invasion_city, "Aurora");
    EXPECT_EQ(e.invasion_left, 9);
    // The helped key is what pays; without it the same win is credited to other adventurers. Level
    // 60 earns 3 + 60 / 20 = 6 tokens.
    e.on_server_event({{"type", "inv_end"}, {"city", "Aurora"}, {"won", true}, {"helped", true}});
    EXPECT_TRUE(e.invasion_city.empty());
    EXPECT_EQ(game.count_item("insignia_veu"), 6);
    EXPECT_EQ(hud->messages.back(), "A invasão em Aurora foi repelida! Pela sua ajuda: 6 Insígnias do Véu.");

    // This record is handed on whole to the pve service, so the stored value must equal the one
    // sent, key for key.
    const Json room = {{"type", "final_room"}, {"peers", {4}}, {"names", {"Ana"}}};
    e.on_server_event(room);
    EXPECT_EQ(net.pve().final_room, room);
}

TEST_F(EventsTest, OutsideTextLosesItsControlCharactersAndIsBounded) {
    start();
    // One letter repeated makes the cut easy to test: at most 64 of the 200 may survive, so a run
    // of 65 must not be found.
    const std::string long_name(200, 'a');
    endgame().on_server_event(
        {{"type", "wb_end"}, {"name", "Ti\ntã\x1b[31m"}, {"killed", true}, {"by", {long_name, "B\rob"}}});
    // A reference into the log, good only until another message is added.
    const std::string& said = hud->messages.back();
    EXPECT_EQ(said.find('\n'), std::string::npos);
    EXPECT_EQ(said.find('\x1b'), std::string::npos);
    EXPECT_EQ(said.find('\r'), std::string::npos);
    // Control characters are dropped and not replaced by a space, so the two halves join as Titã.
    // Only the escape character itself goes; the printable [31m behind it stays.
    EXPECT_NE(said.find("Titã[31m foi derrotado por "), std::string::npos) << said;
    EXPECT_NE(said.find(", Bob!"), std::string::npos) << said;
    EXPECT_EQ(said.find(std::string(65, 'a')), std::string::npos) << "a name is bounded";
}

}  // namespace
}  // namespace quelmar::test::world
