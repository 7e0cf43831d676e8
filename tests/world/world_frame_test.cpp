/*
 * Drives a whole world scene through the shared fixture and checks what the hero, the interface
 * double and the network double see of it. A test sets the game state, the map layout or the
 * online flag first, since start() builds the scene from them, and then advances time with frame()
 * or run(). Timed rules are bracketed by a run ending just short of the limit and one that passes
 * it. Tests needing several scenes remove the old one from the tree before they start the next.
 * The guard tests also call single world steps directly through WorldDevSeam.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/viewport.hpp"
#include "map/map_view.hpp"
#include "world/floating_text.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

class FrameTest : public WorldTest {};

TEST_F(FrameTest, RegenerationComesOnTheFirstFrameThenEveryTwoSeconds) {
    struct Case {
        TilePos at;
        std::int64_t hp_gain;
        std::int64_t mana_gain;
    };
    // At level 10 the first tile gives 4 health and 7 mana a tick, while the temple tile gives 10
    // and 13, so the two cases tell the slow rate from the fast one.
    for (const Case c : {Case{TilePos{60, 40, 7}, 4, 7}, Case{ALVORADA, 10, 13}}) {
        game.level = 10;
        game.pos = c.at;
        World& w = start();
        // Set after start() and near the bottom, so that two ticks of gain fit below the maximum
        // and nothing is hidden by a cap.
        game.hp = 1;
        game.mana = 0;
        frame();
        EXPECT_EQ(game.hp, 1 + c.hp_gain) << to_text(c.at);
        EXPECT_EQ(game.mana, c.mana_gain);
        EXPECT_EQ(w.player->hp, game.hp);
        // The first tick came with frame(). 1.9 s later the second is not yet due, and 0.2 s more
        // passes the 2 s mark: health goes 1, 5, 5, 9 in the first case.
        run(1.9);
        EXPECT_EQ(game.hp, 1 + c.hp_gain);
        run(0.2);
        EXPECT_EQ(game.hp, 1 + 2 * c.hp_gain);
        // The tree owns the scene and the fixture holds a plain pointer to it, so the pointer is
        // cleared once the node is removed.
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(FrameTest, AutosaveAfterThirtySeconds) {
    start();
    const std::filesystem::path save = game.SAVE_PATH;
    // Steps of 0.2 s add up with rounding, so the limit is approached from both sides: no file at
    // 29.8 s, a file at 30.2 s.
    run(29.8, 0.2);
    EXPECT_FALSE(std::filesystem::exists(save));
    run(0.4, 0.2);
    ASSERT_TRUE(std::filesystem::exists(save));
    EXPECT_TRUE(game.load_game());
    EXPECT_EQ(game.pos, world->player->tile);
}

TEST_F(FrameTest, TheWindowsCloseRequestSaves) {
    game.pos = TilePos{60, 40, 7};
    start();
    Viewport viewport(tree);
    InputEvent quit;
    quit.type = InputEvent::Type::quit;
    viewport.push_input(quit);
    ASSERT_TRUE(std::filesystem::exists(game.SAVE_PATH));
    // Overwrites the position in memory, so that the comparison below can succeed only with the
    // value read back from the file.
    game.pos = TilePos{};
    ASSERT_TRUE(game.load_game());
    EXPECT_EQ(game.pos, (TilePos{60, 40, 7}));
}

TEST_F(FrameTest, AFailedAutosaveIsPostedOnceUntilASaveWorks) {
    start();
    const std::filesystem::path blocker = game.SAVE_PATH;
    // The inner folder keeps the outer one from being empty, so a plain remove cannot clear the
    // way for the save either.
    std::filesystem::create_directories(blocker / "in_the_way");  // a folder where the file goes
    run(30.0, 0.25);
    // Counts every message except empty ones and the greeting, so an unexpected post of another
    // kind would also break the expected count of 1.
    const auto count_posts = [&] {
        return std::count_if(hud->messages.begin(), hud->messages.end(),
                             [](const std::string& m) { return !m.empty() && m.find("Bem-vindo") == std::string::npos; });
    };
    EXPECT_EQ(count_posts(), 1);
    // Another 30 s brings the next autosave, which fails the same way. The count must stay at 1
    // although the attempt was repeated.
    run(30.0, 0.25);
    EXPECT_EQ(count_posts(), 1) << "the same failure is not posted again";
    // The silence covers the posted message, not the result: a direct save() still returns the
    // error text, and an empty string means success.
    EXPECT_FALSE(world->save().empty()) << "the failure is told to the caller";
    std::filesystem::remove_all(blocker);
    EXPECT_EQ(world->save(), "");
}

TEST_F(FrameTest, OnlineHealthGoesOutWithTheLookOnlyWhenItChanged) {
    net.set_online(true);
    game.pos = TilePos{60, 40, 7};  // outside the zone: regeneration is slow
    start();
    EXPECT_EQ(sent_named("c_enter"), 1u);
    // Taken as a baseline because entering the world may already have sent looks; the checks below
    // count from here.
    const std::size_t at_start = sent_named("c_look");
    run(1.9);
    EXPECT_EQ(sent_named("c_look"), at_start);
    // Passes the 2 s check. There is no earlier key to compare with, so this one counts as changed
    // and one look goes out.
    run(0.2);
    EXPECT_EQ(sent_named("c_look"), at_start + 1) << "the first key is new";
    run(4.0);
    EXPECT_EQ(sent_named("c_look"), at_start + 1) << "unchanged: nothing sent";
    // Changes the health behind the world's back, with no signal or call. The periodic comparison
    // alone has to notice it.
    game.hp -= 30;
    run(2.0);
    EXPECT_EQ(sent_named("c_look"), at_start + 2) << "a change reaches the server within 2 s";
}

TEST_F(FrameTest, TheTempleIsTheHomeTownsThenPortoAlvoradasThenTheFirstTowns) {
    struct Case {
        std::vector<OtbmTown> towns;
        std::string home;
        TilePos temple;
    };
    // The order of choice, row by row: the home town wins though it is listed second; an unknown
    // home gives Porto Alvorada, also listed second; with Porto Alvorada absent the first town is
    // taken; with no towns at all the hero starts at the middle of the map on floor 7.
    const std::vector<Case> cases{
        {{{1, "Porto Alvorada", ALVORADA}, {2, "Aurora", AURORA}}, "Aurora", AURORA},
        {{{1, "Aurora", AURORA}, {2, "Porto Alvorada", ALVORADA}}, "Lugar Nenhum", ALVORADA},
        {{{1, "Aurora", AURORA}, {2, "Lunaria", TilePos{50, 10, 7}}}, "Porto Alvorada", AURORA},
        {{}, "Porto Alvorada", TilePos{WIDTH / 2, HEIGHT / 2, 7}},
    };
    for (const Case& c : cases) {
        map_layout = fixture_map(c.towns);
        game.home_city = c.home;
        World& w = start();
        EXPECT_EQ(w.temple, c.temple) << c.home;
        EXPECT_EQ(w.player->tile, c.temple);
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(FrameTest, ASavedTileThatCannotBeEnteredFallsBackToTheTemple) {
    game.pos = WALL_TILE;
    EXPECT_EQ(start().player->tile, ALVORADA);
}

TEST_F(FrameTest, ThePrologueShowsOncePerHeroAndOnlyWithAnInterface) {
    game.seen_intro = false;
    with_hud = false;
    start();
    // The prologue appears at the end of a frame, so a frame must pass before its absence means
    // anything.
    frame();
    EXPECT_FALSE(game.seen_intro) << "nothing showed it, so the hero has not seen it";
    tree.root().remove_child(scene);

    with_hud = true;
    start();
    // The flag is set during start(), while the story itself reaches the interface a frame later.
    // Both halves are checked, as the flag is what stops the next start from showing it again.
    EXPECT_TRUE(game.seen_intro);
    EXPECT_TRUE(hud->stories.empty()) << "at the end of the frame";
    frame();
    ASSERT_EQ(hud->stories.size(), 1u);
    EXPECT_EQ(hud->stories[0], "Prólogo");
    tree.root().remove_child(scene);

    start();
    frame();
    EXPECT_TRUE(hud->stories.empty());
}

TEST_F(FrameTest, StartUpTellsTheInterfaceAndGreets) {
    World& w = start();
    ASSERT_EQ(hud->setups.size(), 1u);
    EXPECT_EQ(hud->setups[0], &w);
    EXPECT_EQ(hud->reveals.front(), ALVORADA);
    EXPECT_EQ(net.world, &w);
    // The greeting is printed by the first frame and not by start(), so capturing from here is
    // early enough.
    testing::internal::CaptureStdout();
    frame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Bem-vindo a Quelmar, Teste! WASD/setas andam"), std::string::npos);
    EXPECT_EQ(hud->messages.size(), 1u);

    tree.root().remove_child(scene);
    scene = nullptr;
    // The network object outlives the scene and holds a plain pointer to the world, so the world
    // has to clear that pointer when it goes.
    EXPECT_EQ(net.world, nullptr) << "a world that is gone is never called";
}

TEST_F(FrameTest, AMissingMapEndsTheRunWithStatusOne) {
    // Builds the scene by hand with a bundle that carries an error and no map, which is the form a
    // failed load is handed over in.
    auto holder = std::make_unique<Node>("WorldScene");
    auto empty = std::make_unique<WorldBundle>();
    empty->error = "map /nowhere/quelmar.otbm: no such file";
    holder->add<World>(rig.services(), std::move(empty));
    // Capturing starts before add_child because the error is written while the node enters the
    // tree.
    testing::internal::CaptureStderr();
    scene = tree.root().add_child(std::move(holder));
    const std::string err = testing::internal::GetCapturedStderr();
    frame();
    EXPECT_TRUE(tree.quit_requested());
    EXPECT_EQ(tree.exit_status(), 1);
    EXPECT_NE(err.find("/nowhere/quelmar.otbm"), std::string::npos);
}

class MessageTest : public WorldTest {};

TEST_F(MessageTest, OneMessageIsOneLineAndTheInterfaceGetsItPlain) {
    World& w = start();
    testing::internal::CaptureStdout();
    w.msg("[b]Zeca[/b] diz:\nlinha dois");
    const std::string out = testing::internal::GetCapturedStdout();
    // The console copy turns the line break into a space and ends with one newline, so a message
    // cannot spread over two lines. Tags stay in both copies, and the interface keeps the break.
    EXPECT_EQ(out, "[b]Zeca[/b] diz: linha dois\n");
    EXPECT_EQ(hud->messages.back(), "[b]Zeca[/b] diz:\nlinha dois");
}

TEST_F(MessageTest, DamageNumbers) {
    World& w = start();
    const auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& child : w.view->children()) {
            // A text whose time is up may still be a child until it is freed, so nodes queued for
            // deletion are left out.
            if (const auto* t = dynamic_cast<const FloatingText*>(child.get()); t != nullptr && !t->is_queued_for_deletion()) {
                out.push_back(t->text());
            }
        }
        return out;
    };
    // Zero and negative damage both read as a miss; a positive amount is shown as its number.
    w.show_damage(*w.player, 0);
    w.show_damage(*w.player, -3);
    w.show_damage(*w.player, 17);
    EXPECT_EQ(texts(), (std::vector<std::string>{"errou", "errou", "17"}));
    run(1.4);
    EXPECT_TRUE(texts().empty()) << "gone after 1.35 s";

    // The setting is read at the time of the call, so switching it off works on a running world.
    settings.show_damage = false;
    w.show_damage(*w.player, 0);
    w.show_damage(*w.player, 5);
    EXPECT_TRUE(texts().empty()) << "off: not even a miss";
}

TEST_F(MessageTest, AFloatingTextStaysWhereItStarted) {
    World& w = start();
    w.show_text(*w.player, "oi", Color{1, 1, 1, 1});
    const FloatingText* text = nullptr;
    for (const auto& child : w.view->children()) {
        if (const auto* t = dynamic_cast<const FloatingText*>(child.get())) {
            text = t;
        }
    }
    ASSERT_NE(text, nullptr);
    const Vec2 start_at = text->position();
    // The horizontal start may vary from 4 left of the hero to 10 right, so x is checked as a
    // range, while the height is exactly 46 above.
    EXPECT_GE(start_at.x, w.player->position().x - 4);
    EXPECT_LE(start_at.x, w.player->position().x + 10);
    EXPECT_FLOAT_EQ(start_at.y, w.player->position().y - 46);
    // Moves the hero far away while the text is alive. A text attached to the creature would jump
    // along; this one keeps its x and just rises 20 in 0.9 s.
    w.place_creature(*w.player, TilePos{60, 40, 7});
    run(0.9);
    EXPECT_FLOAT_EQ(text->position().x, start_at.x);
    EXPECT_NEAR(text->position().y, start_at.y - 20, 0.01);
}

class PlaceTest : public WorldTest {};

TEST_F(PlaceTest, ChangingFloorMovesShowsAndTells) {
    World& w = start();
    // The pig stays on floor 7 as the hero leaves, so it must lose both its place as target and
    // its visibility.
    Creature* pig = creature_at(TilePos{25, 25, 7});
    w.monsters.push_back(pig);
    w.set_target(pig);
    w.path = {TilePos{21, 20, 7}};
    std::vector<int> floors;
    const Connection link = w.floor_changed.connect([&](int z) { floors.push_back(z); });
    w.change_floor(TilePos{10, 10, 8});
    EXPECT_EQ(w.player->tile, (TilePos{10, 10, 8}));
    EXPECT_EQ(w.view->floor_z(), 8);
    EXPECT_FALSE(w.target);
    EXPECT_TRUE(w.path.empty());
    EXPECT_FALSE(pig->is_visible()) << "floor 7 is not shown";
    EXPECT_EQ(floors, std::vector<int>{8});
    EXPECT_EQ(hud->zones.back(), "");
    EXPECT_EQ(hud->reveals.back(), (TilePos{10, 10, 8}));

    // Returning to floor 7 shows the pig again, which proves it was hidden and not removed.
    w.change_floor(TilePos{AURORA.x + 1, AURORA.y, 7});
    EXPECT_EQ(hud->zones.back(), "Aurora") << "a protection zone names its town";
    EXPECT_TRUE(pig->is_visible());
}

TEST_F(PlaceTest, TownsAndRegions) {
    World& w = start();
    // The border between the two towns lies at x 45: 44 belongs to the first, 46 to the second.
    // The floor plays no part, as the tie on floor 9 shows.
    EXPECT_EQ(w.town_name_at(TilePos{44, 0, 7}), "Porto Alvorada");
    EXPECT_EQ(w.town_name_at(TilePos{45, 20, 9}), "Porto Alvorada") << "a tie goes to the first town";
    EXPECT_EQ(w.town_name_at(TilePos{46, 20, 7}), "Aurora");
    EXPECT_EQ(w.region_at(ALVORADA), -1) << "no description: outside every region";
    EXPECT_EQ(w.region_name_at(ALVORADA), "Mar de Quelmar");
    EXPECT_TRUE(w.dungeon_at(ALVORADA).empty());
}

TEST_F(PlaceTest, TargetingTheNearestLivingMonsterOnTheFloor) {
    World& w = start();
    std::vector<Creature*> heard;
    const Connection link = w.target_changed.connect([&](Creature* c) { heard.push_back(c); });
    const TilePos at = w.player->tile;
    Creature* far = creature_at(TilePos{at.x + 9, at.y, 7});
    Creature* below = creature_at(TilePos{at.x + 1, at.y, 8});
    // Six tiles on both axes still counts as a distance of 6, the larger of the two, so this one
    // ties with the creature 6 tiles straight east.
    Creature* near = creature_at(TilePos{at.x - 6, at.y + 6, 7});
    Creature* tie = creature_at(TilePos{at.x + 6, at.y, 7});
    Creature* dead = creature_at(TilePos{at.x + 2, at.y, 7});
    dead->dead = true;
    // The order matters: near stands before tie, and the first of equals wins. The one below at
    // distance 1 and the dead one at distance 2 would both be closer if floor and death were
    // ignored.
    w.monsters = {far, below, near, tie, dead};
    w.target_nearest();
    EXPECT_EQ(w.target.get(), near);
    EXPECT_TRUE(near->targeted);
    w.monsters = {far, below};
    w.target_nearest();
    EXPECT_EQ(w.target.get(), near) << "no candidate: the target stays";
    w.set_target(nullptr);
    EXPECT_FALSE(near->targeted);
    // Two entries for three targeting calls: the search without a candidate kept the target and
    // sent no signal.
    EXPECT_EQ(heard, (std::vector<Creature*>{near, nullptr}));
}

// Sets the conditions under which guards shoot, online with a red skull, before any test starts
// its world. A test that needs another state changes it ahead of start().
class GuardTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        net.set_online(true);
        net.my_skull = 2;
    }
    std::size_t warnings() const {
        return std::count_if(hud->messages.begin(), hud->messages.end(),
                             [](const std::string& m) { return m.find("Assassino!") != std::string::npos; });
    }
};

TEST_F(GuardTest, TwoGuardsPerTownStandStillAndNeverShootOffline) {
    net.set_online(false);
    World& w = start();
    ASSERT_EQ(w.guards.size(), 4u);
    EXPECT_EQ(w.guards[0]->display_name, "Guarda de Porto Alvorada");
    // Guards stand 7 tiles either side of their temple and 3 below it, listed town by town, so
    // indexes 0 and 1 belong to the first town.
    EXPECT_EQ(w.guards[0]->tile, (TilePos{ALVORADA.x - 7, ALVORADA.y + 3, 7}));
    EXPECT_EQ(w.guards[1]->tile, (TilePos{ALVORADA.x + 7, ALVORADA.y + 3, 7}));
    EXPECT_EQ(w.guards[3]->display_name, "Guarda de Aurora");
    const std::int64_t hp = game.hp;
    // Ten seconds would hold four shots at one every 2.5 s, so unchanged health is no accident of
    // timing.
    run(10.0, 0.25);
    EXPECT_EQ(game.hp, hp);
    EXPECT_EQ(w.guards[0]->tile, (TilePos{ALVORADA.x - 7, ALVORADA.y + 3, 7}));
}

TEST_F(GuardTest, ARedSkullInTheZoneIsShotEveryTwoAndAHalfSecondsWarnedOnce) {
    World& w = start();
    const std::int64_t max_hp = game.max_hp();
    // A tenth of the maximum health, rounded down, but at least 5: a maximum of 185 costs 18, one
    // of 40 costs 5 instead of 4.
    const std::int64_t shot = std::max<std::int64_t>(max_hp / 10, 5);
    game.hp = max_hp;
    // Calls the guards' step alone, so regeneration cannot blur the exact health. 2.4 s is too
    // early, and 0.2 s more passes 2.5 s. Two guards are in reach, yet one shot's damage is taken.
    WorldDevSeam::guards_think(w, 2.4);
    EXPECT_EQ(game.hp, max_hp);
    WorldDevSeam::guards_think(w, 0.2);
    EXPECT_EQ(game.hp, max_hp - shot);
    EXPECT_EQ(w.player->hp, game.hp);
    EXPECT_EQ(warnings(), 1u);
    EXPECT_EQ(sent_named("c_hurt"), 1u);
    WorldDevSeam::guards_think(w, 2.5);
    EXPECT_EQ(game.hp, max_hp - 2 * shot);
    EXPECT_EQ(warnings(), 1u) << "one warning a stay";

    w.place_creature(*w.player, TilePos{ALVORADA.x, ALVORADA.y + 10, 7});
    // This step outside the zone is needed: it is where the world notices that the stay has ended
    // and lets the warning come again.
    WorldDevSeam::guards_think(w, 2.5);
    w.place_creature(*w.player, ALVORADA);
    WorldDevSeam::guards_think(w, 2.5);
    EXPECT_EQ(warnings(), 2u) << "leaving the zone and coming back warns again";
}

TEST_F(GuardTest, OnlyAGuardNearerThanThirteenTilesShoots) {
    World& w = start();
    // Puts every guard on another floor first, so that the one brought back below is the sole
    // possible shooter.
    for (Creature* guard : w.guards) {
        w.place_creature(*guard, TilePos{guard->tile.x, guard->tile.y, 8});
    }
    Creature* guard = w.guards[0];
    const std::int64_t hp = game.hp;
    w.place_creature(*guard, TilePos{ALVORADA.x + 13, ALVORADA.y, 7});
    WorldDevSeam::guards_think(w, 2.5);
    EXPECT_EQ(game.hp, hp) << "13 tiles: out of reach";
    w.place_creature(*guard, TilePos{ALVORADA.x + 12, ALVORADA.y, 7});
    WorldDevSeam::guards_think(w, 2.5);
    EXPECT_LT(game.hp, hp);
}

TEST_F(GuardTest, GuildExperienceIsReportedInWholePointsEveryMinute) {
    net.my_guild = "Lobos";
    World& w = start();
    // After a full minute 0.6 rounds down to 0, so nothing is sent, yet the sum is cleared and
    // does not carry over into the next minute.
    w.guild_xp = 0.6;
    WorldDevSeam::guild_xp_tick(w, 60.0);
    EXPECT_EQ(sent_named("c_guild"), 0u);
    EXPECT_DOUBLE_EQ(w.guild_xp, 0.0) << "sums below 1 are dropped";
    // 3.7 is reported as 3 and the remaining 0.7 is dropped too. The 59 s step sends nothing
    // because the minute began anew with the tick above.
    w.guild_xp = 3.7;
    WorldDevSeam::guild_xp_tick(w, 59.0);
    EXPECT_EQ(sent_named("c_guild"), 0u);
    WorldDevSeam::guild_xp_tick(w, 1.0);
    ASSERT_EQ(sent_named("c_guild"), 1u);
    EXPECT_EQ(sink.sent.back().call.args, Json::array({"xp", "", 3}));
    EXPECT_DOUBLE_EQ(w.guild_xp, 0.0);
}

}  // namespace
}  // namespace quelmar::test::world
