/*
 * Starts the fixture's world with developer options on its command line and checks what they do to
 * the hero, the interface, the network calls and the process output. The tests set up their state
 * first, because the options are read during start(). Some act at once, some at the end of the
 * first frame and some after a delay, so many tests look just before and just after the expected
 * moment. A test that starts several worlds removes the scene between them.
 */
#include <gtest/gtest.h>

#include "engine/camera.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/map_view.hpp"
#include "world/endgame.hpp"
#include "world/world_fixture.hpp"

namespace quelmar::test::world {
namespace {

class DebugTest : public WorldTest {
protected:
    World& start_with(std::vector<std::string> options) {
        // The arguments must be in place before start(), which builds the world that reads them.
        rig.args = UserArgs(std::move(options));
        return start();
    }
};

TEST_F(DebugTest, AtPlacesTheHeroNearTheTileOnItsFloor) {
    struct Case {
        std::string option;
        TilePos expected;
    };
    // Without a third number the floor is 7. A blocked tile gives way to a neighbour: the wall at
    // (40, 30) sends the hero to (39, 29).
    const std::vector<Case> cases{
        {"--at=60,40", TilePos{60, 40, 7}},
        {"--at=60,40,8", TilePos{60, 40, 8}},
        {"--at=40,30", TilePos{39, 29, 7}},  // the wall's tile: its top-left neighbour
        {"--at=10,20", TilePos{10, 20, 7}},
        {"--at=10,20,9", TilePos{10, 20, 9}},
    };
    // Floor 9 is covered with grass before the first start, so the last case has ground to stand
    // on. The case before it shows that this floor does not draw in a hero placed without a floor
    // number.
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            OtbmTile tile;
            tile.pos = TilePos{x, y, 9};
            tile.ground = GRASS;
            map_layout.tiles.push_back(tile);
        }
    }
    for (const Case& c : cases) {
        World& w = start_with({c.option});
        EXPECT_EQ(w.player->tile, c.expected) << c.option;
        EXPECT_EQ(w.view->floor_z(), c.expected.z);
        tree.root().remove_child(scene);
        // The fixture's pointer is cleared along with the removal, so the next start begins
        // without the old scene.
        scene = nullptr;
    }
}

TEST_F(DebugTest, AMalformedValueIsReportedAndChangesNothing) {
    // For the position: too few numbers, too many, letters and nothing at all. For the zoom: a
    // word and a negative number.
    for (const std::string option : {"--at=60", "--at=60,40,8,1", "--at=a,b", "--at=", "--zoom=abc", "--zoom=-1"}) {
        testing::internal::CaptureStderr();
        World& w = start_with({option});
        const std::string err = testing::internal::GetCapturedStderr();
        // The report must name the option up to and including its equals sign, so "--at=60,40,8,1"
        // is looked for as "--at=".
        EXPECT_NE(err.find(option.substr(0, option.find('=') + 1)), std::string::npos) << option;
        EXPECT_EQ(w.player->tile, ALVORADA) << option;
        EXPECT_DOUBLE_EQ(w.debug_zoom, 0.0);
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(DebugTest, AnOptionGivenTwiceActsTwiceAndAMisspeltOneDoesNothing) {
    testing::internal::CaptureStdout();
    World& w = start_with({"--validate", "--validat", "--at=60,40", "--validate", "--at=60,40,8"});
    const std::string out = testing::internal::GetCapturedStdout();
    std::size_t reports = 0;
    // The search resumes one character after the last find, so it counts the reports instead of
    // finding the first one again.
    for (std::size_t at = out.find("VALIDACAO missoes="); at != std::string::npos;
         at = out.find("VALIDACAO missoes=", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 2u) << out;
    // The first placement alone would have left the hero on floor 7.
    EXPECT_EQ(w.player->tile, (TilePos{60, 40, 8})) << "both placements act, in order";
}

TEST_F(DebugTest, ZoomSetsTheCameraAndIsKept) {
    // The two misspelt options begin like real ones, so a match on the beginning alone would move
    // the hero or start the walk.
    World& w = start_with({"--zoom=1.5", "--atx=1,2", "--autowalkx"});
    EXPECT_DOUBLE_EQ(w.debug_zoom, 1.5);
    EXPECT_FLOAT_EQ(w.camera()->zoom().x, 1.5f);
    EXPECT_FLOAT_EQ(w.camera()->zoom().y, 1.5f);
    EXPECT_FALSE(WorldDevSeam::autowalk(w)) << "an option with something appended is no option";
    EXPECT_EQ(w.player->tile, ALVORADA);
}

TEST_F(DebugTest, TheAutomaticWalkTurnsAtObstaclesAndReportsEveryThreeHundredFrames) {
    // The hero starts three tiles west of the wall: near enough to reach it during the test, with
    // two free steps first.
    game.pos = TilePos{WALL_TILE.x - 3, WALL_TILE.y, 7};
    World& w = start_with({"--autowalk"});
    ASSERT_TRUE(WorldDevSeam::autowalk(w));
    testing::internal::CaptureStdout();
    std::vector<TilePos> visited{w.player->tile};
    // 600 frames at 60 a second are ten seconds, enough for exactly the two reports checked below.
    for (int i = 0; i < 600; ++i) {
        rig.advance(1.0 / 60.0);
        // A tile is noted when it differs from the last one, so visited is the path and not a list
        // of frames.
        if (!(visited.back() == w.player->tile)) {
            visited.push_back(w.player->tile);
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("PERF frames=300 "), std::string::npos) << out;
    EXPECT_NE(out.find("PERF frames=600 "), std::string::npos);
    EXPECT_NE(out.find(" monstros=0 paradas="), std::string::npos);
    // Stops the test before the indexes below could run past the end.
    ASSERT_GE(visited.size(), 4u);
    EXPECT_EQ(visited[1], (TilePos{WALL_TILE.x - 2, WALL_TILE.y, 7})) << "east first";
    EXPECT_EQ(visited[2], (TilePos{WALL_TILE.x - 1, WALL_TILE.y, 7}));
    EXPECT_EQ(visited[3], (TilePos{WALL_TILE.x - 1, WALL_TILE.y + 1, 7})) << "the wall turns it south";
}

TEST_F(DebugTest, InterfaceRowsOpenTheirWindowsAtTheEndOfTheStartUpFrameInArgumentOrder) {
    start_with({"--panel=inv", "--panel=quests", "--panel=map", "--panel=craft", "--panel=best",
                           "--panel=book", "--panel=cfg", "--shop=mara", "--panel=inv", "--panel=bag", "--touch"});
    // start_with returns before the first frame has ended, so the deferred rows must not have
    // called anything yet.
    EXPECT_TRUE(hud->hud_calls.empty() && hud->window_calls.empty()) << "deferred rows wait for the end of the frame";
    EXPECT_EQ(settings.touch_mode, "on") << "the touch row acts at once";
    frame();
    // The calls are recorded in two lists, so argument order can be checked within each list but
    // not between them. "--panel=inv" is given twice and toggles twice, while "--panel=bag" leaves
    // no call in either.
    EXPECT_EQ(hud->hud_calls, (std::vector<std::string>{"toggle_inventory", "toggle_quests", "toggle_map",
                                                        "open_shop mara", "toggle_inventory"}));
    EXPECT_EQ(hud->window_calls,
              (std::vector<std::string>{"toggle_crafting", "toggle_bestiary", "toggle_book", "toggle_settings"}));
    for (const std::string key : {"minerio", "erva", "carne", "couro", "pena_negra", "osso"}) {
        EXPECT_EQ(game.count_item(key), 12) << key;
    }
}

TEST_F(DebugTest, DeferredRowsActOnceThePrologueIsShowing) {
    game.seen_intro = false;
    start_with({"--panel=inv"});
    frame();
    // The story comes first, and the deferred row still acts in the same frame although the
    // prologue is open.
    EXPECT_EQ(hud->hud_calls, (std::vector<std::string>{"show_story Prólogo", "toggle_inventory"}));
}

TEST_F(DebugTest, TheBestiaryRowLeavesExactlyItsFourCounts) {
    game.kills = {{"Rato", 7}, {"Porco", 3}};
    start_with({"--panel=best"});
    frame();
    // The old counts are replaced, not added to: "Rato" is gone and "Porco" goes from 3 to 260.
    EXPECT_EQ(game.kills, (Game::Table<std::int64_t>{{"Corvo", 1200}, {"Gato Selvagem", 30}, {"Goblin", 4},
                                                      {"Porco", 260}}));
}

TEST_F(DebugTest, TheTalkRowOpensTheGreetingOfAPlacedNpc) {
    start_with({"--talk=brann"});
    EXPECT_TRUE(hud->dialogs.empty());
    frame();
    ASSERT_EQ(hud->dialogs.size(), 1u);
    EXPECT_EQ(hud->dialogs[0].name, "Capitão Brann");
    EXPECT_FALSE(hud->dialogs[0].options.empty());
}

TEST_F(DebugTest, InterfaceRowsDoNothingWithoutAHud) {
    // Has to be set before the start, which creates the interface or leaves it out.
    with_hud = false;
    start_with({"--panel=craft", "--panel=best", "--touch", "--talk=brann", "--shop=mara"});
    frame();
    // Even the touch row, which otherwise acts at once, leaves the setting alone. The supplies and
    // kill counts that go with the panels stay away too.
    EXPECT_EQ(settings.touch_mode, "auto");
    EXPECT_EQ(game.count_item("minerio"), 0);
    EXPECT_TRUE(game.kills.empty());
}

TEST_F(DebugTest, RareCopiesComeInTheFourTiersWithoutNoticeAndAreListed) {
    int notices = 0;
    // Connected before the start, so a notice sent while the option acts would be counted.
    const Connection link = game.inventory_changed.connect([&notices] { ++notices; });
    testing::internal::CaptureStdout();
    start_with({"--giverare=espada_longa"});
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<int> tiers;
    for (const auto& cell : game.bag) {
        // Bag cells can be empty, so the cell is tested before its key is read.
        if (cell && cell->key == "espada_longa") {
            tiers.push_back(cell->extra.tier);
        }
    }
    // The order is checked as well: the copies lie in the bag from tier 1 up to tier 4.
    EXPECT_EQ(tiers, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(notices, 0);
    const std::size_t at = out.find("RARIDADE [[espada_longa, 1, {");
    ASSERT_NE(at, std::string::npos) << out;
    // Cuts the report down to its own line, so a match further on in the output cannot satisfy the
    // checks.
    const std::string report = out.substr(at, out.find('\n', at) - at);
    for (const std::string tier : {"[espada_longa, 2, {", "[espada_longa, 3, {", "[espada_longa, 4, {"}) {
        EXPECT_NE(report.find(tier), std::string::npos) << report;
    }
    // The closing signs end the last copy's bonuses, its entry and the whole list, so all of them
    // stand on one line.
    EXPECT_TRUE(report.ends_with("}]]")) << report;
}

TEST_F(DebugTest, TheSpawnRowMakesTheMonsterThreeTilesEastAfterASecond) {
    World& w = start_with({"--spawn=Porco"});
    const TilePos hero = w.player->tile;
    const std::size_t before = w.monsters.size();
    // The second is bracketed: nothing new at 0.9 s, one more monster at 1.1 s.
    run(0.9);
    EXPECT_EQ(w.monsters.size(), before);
    run(0.2);
    ASSERT_EQ(w.monsters.size(), before + 1);
    const Creature* pig = w.monsters.back();
    EXPECT_EQ(pig->display_name, "Porco");
    // Up to six tiles from the intended place are accepted, so the check does not depend on the
    // exact tile.
    EXPECT_LE(World::tile_distance(pig->tile, TilePos{hero.x + 3, hero.y, hero.z}), 6);
}

TEST_F(DebugTest, TheRiftRowWaitsForTheEndOfTheStartUpFrame) {
    World& w = start_with({"--rift"});
    // Still outside the rift: the row must not act while the world is starting.
    EXPECT_EQ(w.endgame->rift_floor, 0);
    frame();
    EXPECT_EQ(w.endgame->rift_floor, 1);
    EXPECT_EQ(w.player->tile.z, Endgame::RIFT_Z);
}

TEST_F(DebugTest, ThePartyRowInvitesTheFirstKnownRemotePlayerAfterFourSeconds) {
    for (const bool online : {false, true}) {
        net.set_online(online);
        World& w = start_with({"--partytest"});
        Creature* later = creature_at(TilePos{60, 40, 7});
        Creature* first = creature_at(TilePos{62, 40, 7});
        // The entries are written as 9 and then 4, but the invitation below goes to 4, so the
        // lower peer number decides and not the order here.
        w.remotes = {{9, NodeRef<Creature>(later)}, {4, NodeRef<Creature>(first)}};
        // Drops what the start itself may have sent, so that the wait is judged on new calls
        // alone.
        sink.sent.clear();
        // The four seconds are bracketed: no call at 3.9 s, and at 4.1 s one invitation if online
        // and none if offline.
        run(3.9);
        EXPECT_EQ(sent_named("c_party"), 0u);
        run(0.2);
        std::vector<Json> invites;
        for (const Sent& sent : sink.sent) {
            if (sent.call.name == "c_party") {
                invites.push_back(sent.call.args);
            }
        }
        EXPECT_EQ(invites, online ? std::vector<Json>{Json::array({"invite", 4})} : std::vector<Json>{}) << online;
        // The entries refer to creatures of this world, so they go before its scene does.
        w.remotes.clear();
        tree.root().remove_child(scene);
        scene = nullptr;
    }
    net.set_online(false);
}

// The online scenario: the first remote player by peer is the partner, and a duel that never ran
// is still waited for until the third second.
TEST_F(DebugTest, TheNetTestTradesWithTheFirstPlayerAndWaitsOutAShortDuel) {
    net.set_online(true);
    World& w = start_with({"--nettest=a"});
    Creature* later = creature_at(TilePos{60, 40, 7});
    Creature* first = creature_at(TilePos{62, 40, 7});
    w.remotes = {{9, NodeRef<Creature>(later)}, {4, NodeRef<Creature>(first)}};
    sink.sent.clear();
    testing::internal::CaptureStdout();
    // By 3.1 s the scenario has counted both players and asked peer 4, not 9, for a trade.
    run(3.1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("NETTEST a: vejo 2 jogador(es)\n"), std::string::npos);
    std::vector<Json> trades;
    // Collects from the whole record on every call, so the results are totals since the clear
    // above: one call at first, three later.
    const auto trade_calls = [this] {
        std::vector<Json> out;
        for (const Sent& sent : sink.sent) {
            if (sent.call.name == "c_trade") {
                out.push_back(sent.call.args);
            }
        }
        return out;
    };
    EXPECT_EQ(trade_calls(), (std::vector<Json>{Json::array({"request", 4, Json::array(), 0})}));
    run(4.2);
    EXPECT_EQ(trade_calls().size(), 3u);
    // The second trade call offers three "pocao_vida".
    EXPECT_EQ(trade_calls()[1], Json::array({"offer", 0, Json::array({Json::array({"pocao_vida", 3})}), 0}));
    testing::internal::CaptureStdout();
    run(7.2);  // 14.5 s: the duel's third second is still ahead
    const std::string before = testing::internal::GetCapturedStdout();
    EXPECT_NE(before.find("NETTEST a após troca: pocoes="), std::string::npos);
    EXPECT_EQ(before.find("após duelo"), std::string::npos);
    // The duel partner is already the hero's target, and it is the same player as in the trade.
    EXPECT_EQ(w.target.get(), first);
    testing::internal::CaptureStdout();
    // This reaches 15.5 s, past the duel's third second, and the closing line reports a duel value
    // of 0.
    run(1.0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("NETTEST a após duelo: duelo=0\n"), std::string::npos);
    w.remotes.clear();
    // The target is a creature of this world, so it is released before the test ends.
    w.set_target(nullptr);
    net.set_online(false);
}

// A stray role letter is told once, naming the option, and its scenario never runs; a good one
// runs, and offline finds nothing to fight and ends.
TEST_F(DebugTest, MonsterScenariosCheckTheirRoleAndEndOfflineWithNothingToFight) {
    struct Case {
        std::string option;
        bool runs;
        std::string last;  // the report's last line when it runs
    };
    // A role is one lower case letter known to the scenario: an unknown letter, nothing, two
    // letters and a capital are all refused. The loop does not clear the quit request between
    // cases, so the refusing rows stand before those that end by quitting.
    const std::vector<Case> cases{
        {"--pvetest=e", false, ""},
        {"--evtest=", false, ""},
        {"--finaltest=ab", false, ""},
        {"--pvetest=A", false, ""},
        {"--pvetest=b", true, "PVE b sem alvo\n"},
        {"--evtest=a", true, "EV a fim: insignias +0 xp +0 | chefe= invasao=''\n"},
        {"--finaltest=b", true, "FIN b fim\n"},
    };
    for (const Case& c : cases) {
        const std::string name = c.option.substr(0, c.option.find('=') + 1);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        start_with({c.option});
        // Quarter second steps keep the long runs short: 24 s take 96 steps and 30 s take 120.
        run(c.option.starts_with("--evtest") ? 24.0 : 30.0, 0.25);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        // The tag is how the scenario's own report lines begin. Its absence shows that a refused
        // scenario printed nothing.
        const std::string tag = c.option.starts_with("--pvetest") ? "PVE " : c.option.starts_with("--evtest") ? "EV " : "FIN ";
        EXPECT_EQ(tree.quit_requested(), c.runs) << c.option;
        if (c.runs) {
            EXPECT_EQ(err.find(name), std::string::npos) << c.option << ": " << err;
            // Guards the subtraction below, which would wrap round if the output were shorter than
            // the expected line.
            ASSERT_GE(out.size(), c.last.size()) << c.option;
            EXPECT_EQ(out.substr(out.size() - c.last.size()), c.last) << c.option << ":\n" << out;
        } else {
            // Counting line breaks proves a single report, even though twice the scenario's time
            // has no meaning for a refused role.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.option << ": " << err;
            EXPECT_NE(err.find(name), std::string::npos) << c.option << ": " << err;
            EXPECT_EQ(out.find(tag), std::string::npos) << c.option << ": " << out;
        }
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

// The trade, guild, realm, game-master and smoke-test scenarios refuse a role they have not: one
// line naming the option, and nothing of theirs runs, not even after their lead times.
TEST_F(DebugTest, RealmScenariosRefuseAStrayRoleOnce) {
    // Each option is paired with the text its reports would begin with, role included. An empty
    // role leaves just the blank, as in "B13 ".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"--m5test=e", "M5 e"},   {"--b9test=x", "B9 x"},   {"--decoonline=ab", "DO ab"}, {"--b13test=", "B13 "},
        {"--b14test=c", "B14 c"}, {"--gmtest=c", "GMT c"}, {"--nettest=z", "NETTEST z"}};
    for (const auto& [option, tag] : cases) {
        const std::string name = option.substr(0, option.find('=') + 1);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        start_with({option});
        run(12.0, 0.25);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        // An accepted scenario may end by asking to quit. A refused one must leave the program
        // running.
        EXPECT_FALSE(tree.quit_requested()) << option;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << option << ": " << err;
        EXPECT_NE(err.find(name), std::string::npos) << option << ": " << err;
        EXPECT_EQ(out.find(tag), std::string::npos) << option << ": " << out;
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(DebugTest, AMalformedValueOfAQuickOrInterfaceRowIsReportedOnceAndSkipped) {
    // Ilda stands in Aurora but sells nothing: no empty market opens.
    const std::vector<std::string> cases{"--talk=ninguem", "--talk=cocheiro_lunaria", "--shop=ninguem", "--shop=ilda",
                                         "--giverare=espada_de_vento", "--spawn=Dragão de Papel"};
    for (const std::string& option : cases) {
        const std::string name = option.substr(0, option.find('=') + 1);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        World& w = start_with({option});
        const std::size_t monsters = w.monsters.size();
        // Runs past the one second lead of the spawn row, so a monster made late would still be
        // noticed.
        run(1.2);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        std::size_t reports = 0;
        // Counts each mention of the option on standard error: a second report after a delay would
        // make two.
        for (std::size_t at = err.find(name); at != std::string::npos; at = err.find(name, at + 1)) {
            ++reports;
        }
        EXPECT_EQ(reports, 1u) << option << ": " << err;
        if (option == "--shop=ilda") {
            // This npc exists, so the report must give the real reason and not call the name
            // unknown.
            EXPECT_NE(err.find("\"ilda\" keeps no shop"), std::string::npos) << err;
        }
        EXPECT_TRUE(hud->dialogs.empty() && hud->hud_calls.empty()) << option;
        EXPECT_EQ(w.monsters.size(), monsters) << option;
        EXPECT_EQ(out.find("RARIDADE"), std::string::npos) << option;
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(DebugTest, AShotWithNothingDrawnEndsWithStatusOne) {
    start_with({"--shot=x.png", "--delay=0.5"});
    testing::internal::CaptureStderr();
    // The shot is due at 0.5 s, so it has been tried by now. With nothing drawn the program must
    // still quit, with status 1 and the file's name in the message.
    run(0.6);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(tree.quit_requested());
    EXPECT_EQ(tree.exit_status(), 1);
    EXPECT_NE(err.find("x.png"), std::string::npos);
}

TEST_F(DebugTest, InterfaceFeaturesReachTheWindowsAfterTheirDelayAndOnlyWithAHud) {
    struct Case {
        std::string option;
        bool hud;
        std::vector<std::string> window_calls;
        bool colorblind;
    };
    const std::vector<Case> cases{
        {"--b8test", true, {"add_friend Corvo", "block Troll"}, false},
        {"--b8test=cb", true, {"add_friend Corvo", "block Troll"}, true},
        {"--b8test=fr", true, {"add_friend Corvo", "block Troll", "toggle_friends"}, false},
        {"--b8test=keys", true, {"add_friend Corvo", "block Troll", "toggle_keys"}, false},
        {"--b8test=fr", false, {}, false},
    };
    for (const Case& c : cases) {
        with_hud = c.hud;
        // The setting starts as the opposite of what is expected, so a row that never wrote it
        // would fail. For "cb" it starts false and must become true; for the others it starts true
        // and must become false.
        settings.colorblind = !c.colorblind;
        testing::internal::CaptureStdout();
        start_with({c.option});
        // The two runs lie on either side of the delay of 1.2 s, at 1.0 s and at 1.4 s.
        run(1.0);
        // Read before the second run, while the calls made so far are still the early ones. The
        // interface is null in the last case.
        const bool early = hud != nullptr && !hud->window_calls.empty();
        run(0.4);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(early) << c.option << ": acted before 1.2 s";
        EXPECT_NE(out.find("MOVER "), std::string::npos) << c.option << out;
        EXPECT_NE(out.find("TECLA montar=P acao(P)=mount"), std::string::npos) << c.option << out;
        // The printed line shows the mount key as P, so the scenario changes the binding for its
        // check and must put V back.
        EXPECT_EQ(settings.key_of("mount"), 'V') << "the bindings are restored";
        EXPECT_EQ(settings.colorblind, c.colorblind) << c.option;
        // The drag line needs an interface, while the two lines checked above are printed without
        // one too.
        EXPECT_EQ(out.find("ARRASTAR") != std::string::npos, c.hud) << c.option << out;
        if (hud != nullptr) {
            EXPECT_EQ(hud->window_calls, c.window_calls) << c.option;
        }
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(DebugTest, PoseGalleryStandsTwelveStillFiguresRoundTheHiddenHero) {
    SpawnPoint pig;
    pig.pos = TilePos{ALVORADA.x + 10, ALVORADA.y, 7};
    pig.name = "Porco";
    // Puts a monster into the world before the start, so there is one for the gallery to hide.
    spawn_points = {pig};
    World& w = start_with({"--posetest"});
    run(1.0);
    EXPECT_FALSE(w.player->is_visible());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(w.monsters.empty());
    for (const Creature* monster : w.monsters) {
        EXPECT_FALSE(monster->is_visible()) << monster->display_name;
    }
    ASSERT_FALSE(w.npcs.empty());
    for (const auto& [id, npc] : w.npcs) {
        EXPECT_FALSE(npc->is_visible()) << id;
    }
    std::vector<Creature*> figures;
    for (const auto& child : w.view->children()) {
        auto* c = dynamic_cast<Creature*>(child.get());
        // A pose frame of 0 or more marks a figure held in a pose. This picks the gallery out of
        // the view's other children.
        if (c != nullptr && c != w.player && c->pose_frame >= 0) {
            figures.push_back(c);
        }
    }
    ASSERT_EQ(figures.size(), 12u);
    constexpr Dir FACINGS[] = {Dir::SOUTH, Dir::EAST, Dir::NORTH, Dir::WEST};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Figures are expected row by row, with three pose frames to a facing: index 7 is row
            // 2, column 1, so it faces north in frame 1.
            const Creature& f = *figures[static_cast<std::size_t>(row * 3 + column)];
            // Columns stand at -2, 0 and 2 from the hero and rows at -3, -1, 1 and 3. The row
            // offsets are odd, so no figure lands on the hero's own tile.
            const TilePos at{w.player->tile.x + 2 * column - 2, w.player->tile.y + 2 * row - 3, w.player->tile.z};
            EXPECT_EQ(f.tile, at);
            EXPECT_EQ(f.dir, FACINGS[row]);
            EXPECT_EQ(f.pose_frame, column);
            EXPECT_TRUE(f.is_npc);
            EXPECT_TRUE(f.display_name.empty());
            EXPECT_FALSE(f.moving);
            // Another creature may hold the tile in the occupancy. What must not be there is the
            // figure itself.
            EXPECT_FALSE(w.occupied.contains(at) && w.occupied.at(at) == &f) << "figures stay out of the occupancy";
        }
    }
}

}  // namespace
}  // namespace quelmar::test::world
