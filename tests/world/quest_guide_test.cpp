/*
 * Checks how the quest guide turns the current story stage into a label, a target and a path over
 * a per-floor grid, and how far clicks find their way on such a grid. A guide test prepares the
 * save, and where needed the map or the description, before start() builds the world; then it
 * finishes the grid builds and asks for the objective or runs an update. The last test needs no
 * world: it builds a grid on a pool thread while the test thread writes tiles.
 */
#include <gtest/gtest.h>

#include "data/main_story.hpp"
#include "data/npcs.hpp"
#include "world/quest_guide.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

// Gives the lowest stage index of this type, or -1 when none of stages 0 to 59 has it.
int first_stage(std::string_view type) {
    for (int i = 0; i < 60; ++i) {
        if (MainStory::stage(i).type == type) {
            return i;
        }
    }
    return -1;
}

std::string npc_name(int stage) { return std::string(Npcs::NPCS.get(MainStory::stage(stage).npc).name); }

class GuideTest : public WorldTest {
protected:
    static constexpr TilePos HERO{60, 45, 7};

    void SetUp() override {
        WorldTest::SetUp();
        // Set before start(), so that the hero begins on HERO and the distances in the tests can
        // be counted from there.
        game.pos = HERO;
    }
    // The guide with its surface grid ready.
    QuestGuide& ready_guide() {
        // Reads the guide out of the world, so start() must have run first.
        QuestGuide& g = *world->guide;
        g.finish_builds();
        EXPECT_NE(g.grid_for(7), nullptr);
        return g;
    }
    void post_npc(const std::string& id, TilePos at) {
        // An NPC already in the world is moved; otherwise a creature is made and entered under the
        // id. Either way the id leads to one creature on the wanted tile.
        if (const auto it = world->npcs.find(id); it != world->npcs.end()) {
            world->place_creature(*it->second, at);
            return;
        }
        Creature* c = creature_at(at, true);
        c->npc_id = id;
        world->npcs[id] = c;
    }
};

TEST_F(GuideTest, ATalkStageLeadsToItsNpcWithACompass) {
    game.main_stage = first_stage("talk");
    World& w = start();
    QuestGuide& g = ready_guide();
    const std::string npc(MainStory::stage(game.main_stage).npc);
    post_npc(npc, TilePos{HERO.x, HERO.y - 40, 7});
    g.update(0.0, true);
    EXPECT_EQ(g.target, (TilePos{HERO.x, HERO.y - 40, 7}));
    // The NPC stands 40 tiles straight north. The path holds both end tiles, hence 41 points, and
    // the text gives that size.
    ASSERT_EQ(g.path.size(), 41u);
    EXPECT_EQ(g.direction_text(), "41 passos a norte");
    // The hero is now two tiles off on both axes. No update runs in between, so the text must
    // follow his present tile.
    w.place_creature(*w.player, TilePos{HERO.x + 2, HERO.y - 38, 7});
    EXPECT_EQ(g.direction_text(), "aqui perto");

    w.npcs.erase(npc);
    g.update(0.0, true);
    EXPECT_EQ(g.label, "") << "a missing NPC gives no objective";
    EXPECT_EQ(g.target, QuestGuide::NONE);
    EXPECT_TRUE(g.path.empty());
    EXPECT_EQ(g.direction_text(), "");
}

TEST_F(GuideTest, AKillObjectiveOnAnotherFloorGoesByTheDungeon) {
    const int kill = first_stage("kill");
    const std::string boss(MainStory::stage(kill).boss);
    // The boss name ties the stage to this dungeon. The boss is on floor 8, while the entrance has
    // just x and y and is expected on floor 7.
    description = Json{{"dungeons", Json::array({Json{{"key", "toca"}, {"name", "Toca"}, {"boss_name", boss},
                                                      {"boss", Json::array({40, 10, 8})},
                                                      {"entrance", Json::array({45, 40})}}})}};
    game.main_stage = kill;
    World& w = start();
    QuestGuide& g = ready_guide();
    g.update(0.0, true);
    EXPECT_EQ(g.label, boss + " (Toca)");
    EXPECT_EQ(g.waypoint, (TilePos{45, 40, 7}));
    ASSERT_FALSE(g.path.empty());
    EXPECT_EQ(g.path.back(), (GridPoint{45, 40}));

    w.change_floor(TilePos{30, 20, 9});
    // From inside a dungeon the waypoint keeps the entrance's x and y but takes the hero's own
    // floor, 9.
    g.update(0.0, true);
    EXPECT_EQ(g.label, "Saia da masmorra pela escada");
    EXPECT_EQ(g.waypoint, (TilePos{45, 40, 9}));
}

TEST_F(GuideTest, AnObjectiveElsewhereWithoutDungeonsKeepsItsLabel) {
    game.main_stage = first_stage("talk");
    start();
    QuestGuide& g = ready_guide();
    post_npc(std::string(MainStory::stage(game.main_stage).npc), TilePos{20, 20, 8});
    g.update(0.0, true);
    EXPECT_EQ(g.label, npc_name(game.main_stage));
    EXPECT_TRUE(g.path.empty()) << "no route, and no boat either";
}

TEST_F(GuideTest, FourFragmentsLeadBackToTheNpc) {
    const int stage = first_stage("fragments");
    ASSERT_GE(stage, 0);
    game.main_stage = stage;
    World& w = start();
    const std::string npc(MainStory::stage(stage).npc);
    post_npc(npc, TilePos{HERO.x - 10, HERO.y, 7});
    for (const std::string_view f : MainStory::FRAGMENTS) {
        ASSERT_TRUE(game.add_item(f, 1, false));
    }
    ASSERT_GE(game.fragments_count(), QuestGuide::FRAGMENTS_NEEDED);
    const auto objective = w.guide->current_objective();
    ASSERT_TRUE(objective.has_value());
    EXPECT_EQ(objective->tile, w.npcs.at(npc)->tile);
}

TEST_F(GuideTest, AnIslandWithoutAWayTakesTheBoat) {
    // A walled yard round the hero with the boatman inside and the objective outside.
    for (int x = 50; x <= 70; ++x) {
        for (int y = 36; y <= 49; ++y) {
            // Walls go up on the west, east and north sides; the south side is left to the
            // fixture's own map.
            if (x == 50 || x == 70 || y == 36) {
                map_layout.tiles[static_cast<std::size_t>(y * WIDTH + x)].items.push_back(WALL);
            }
        }
    }
    game.main_stage = first_stage("talk");
    World& w = start();
    QuestGuide& g = ready_guide();
    post_npc(std::string(MainStory::stage(game.main_stage).npc), TilePos{80, 45, 7});
    post_npc("barqueiro_alvorada", TilePos{65, 40, 7});
    g.update(0.0, true);
    EXPECT_EQ(g.label, "Pegue o barco com Barqueiro Tobias");
    ASSERT_FALSE(g.path.empty());
    EXPECT_EQ(g.path.back(), (GridPoint{65, 40}));
    EXPECT_EQ(w.player->tile, HERO);
}

TEST_F(GuideTest, TheSwitchAndFarClicksUseTheGrid) {
    World& w = start();
    const bool was_on = game.guide_on;
    w.toggle_guide();
    EXPECT_NE(game.guide_on, was_on);
    EXPECT_EQ(w.guide->enabled, game.guide_on);
    ASSERT_FALSE(hud->messages.empty());
    EXPECT_EQ(hud->messages.back(), std::string("Guia de missão ") + (game.guide_on ? "ligado" : "desligado") + " (tecla G).");

    w.guide->finish_builds();
    w.place_creature(*w.player, TilePos{10, 10, 7});
    w.walk_to(TilePos{29, 10, 7});
    // The hero's own tile is not counted here: 29 - 10 = 19, and 90 - 10 = 80 below. No time runs
    // between the clicks, so each starts from (10, 10).
    EXPECT_EQ(w.path.size(), 19u);
    w.walk_to(TilePos{90, 10, 7});
    EXPECT_EQ(w.path.size(), 80u) << "beyond any breadth-first bound";
    w.walk_to(TilePos{WALL_TILE.x, WALL_TILE.y - 20, 7});
    EXPECT_TRUE(w.path.size() > 0);
    // The click before left a path, so this one must also clear it.
    w.walk_to(TilePos{200, 10, 7});
    EXPECT_TRUE(w.path.empty()) << "outside the grid";
}

TEST(GuideGrid, BuildsBesideTileWrites) {
    MapData map;
    OtbmMap layout = fixture_map();
    const auto bytes = OtbmWriter::encode(layout);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_TRUE(map.read_otbm(*bytes, {}));
    ThreadPool pool(2);
    auto build = pool.submit([&map] { return QuestGuide::build_grid(map, 7); });
    for (int i = 0; i < 2000; ++i) {
        // Sweeps floor 7, the one being built, row by row: i = WIDTH gives (0, 1).
        const TilePos t{i % WIDTH, (i / WIDTH) % HEIGHT, 7};
        map.set_tile(t, std::vector<MapData::Id>{static_cast<MapData::Id>(GRASS)});
    }
    // Waits for the job, which holds the map by reference. Just the size is checked, as it does
    // not depend on how reads and writes interleave.
    const AStarGrid grid = build.get();
    EXPECT_EQ(grid.width(), WIDTH);
    EXPECT_EQ(grid.height(), HEIGHT);
}

}  // namespace
}  // namespace quelmar::test::world
