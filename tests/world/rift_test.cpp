/*
 * Checks the endless rift from its plain rules up to whole runs. The first tests need no world:
 * the weekly modifier, the monster count and strength per floor, and the generated cave layout,
 * which a separate search walks again with torches as obstacles. The fixture tests then start a
 * world, enter the rift and follow the hero by ladder, hole, dialog and death, checking that the
 * written floor is taken down and that records are sent once. Those tests load the forged sprite
 * pack first and are skipped without it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

#include "data/monster_db.hpp"
#include "engine/files.hpp"
#include "game/game.hpp"
#include "world/endgame.hpp"
#include "world/rift_layout.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

using Cell = RiftLayout::Cell;

// The modifier changes at whole multiples of 604800 seconds. 1735776000 is exactly 2870 weeks, so
// one second earlier still belongs to week 2869 and has another key.
TEST(RiftModifier, FollowsTheUnixWeek) {
    const struct {
        std::int64_t unix_seconds;
        const char* key;
    } cases[] = {{0, "furia"}, {1735776000, "riqueza"}, {1735775999, "couraca"}, {1735776000 + 7 * 86400, "horda"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Endgame::modifier(c.unix_seconds).key, c.key) << c.unix_seconds;
    }
}

TEST(RiftModifier, WantedMonstersByFloor) {
    const Endgame::Modifier& plain = Endgame::MODIFIERS[0];
    const Endgame::Modifier& horde = Endgame::MODIFIERS[3];
    ASSERT_EQ(horde.key, "horda");
    // The plain rows fit 10 + 2 * floor, so floor 5 wants 20, and the horde doubles that: floor 3
    // gives 16 * 2 = 32. The scale grows by 0.18 per floor after the first: floor 5 gives 1 + 4 *
    // 0.18 = 1.72.
    const struct {
        int floor;
        const Endgame::Modifier& mod;
        int wanted;
        double scale;
    } cases[] = {{1, plain, 12, 1.0}, {5, plain, 20, 1.72}, {10, plain, 30, 2.62}, {1, horde, 24, 1.0}, {3, horde, 32, 1.36}};
    for (const auto& c : cases) {
        EXPECT_EQ(Endgame::wanted(c.floor, c.mod), c.wanted) << c.floor << " " << c.mod.key;
        EXPECT_NEAR(Endgame::scale(c.floor), c.scale, 1e-9) << c.floor;
    }
}

// Steps from the start over the written floor, torches blocking.
std::vector<int> walk(const RiftLayout& layout) {
    std::vector<char> open(static_cast<std::size_t>(RiftLayout::SIZE * RiftLayout::SIZE), 0);
    for (const RiftLayout::Written& w : layout.tiles) {
        // The whole id list is compared, so a torch or rock on top of the floor makes the cell
        // closed. Cells that the layout never wrote stay closed too.
        const bool floor_only = w.ids == std::vector<int>{RiftLayout::FLOOR};
        const bool passable = floor_only || w.ids == std::vector<int>{RiftLayout::FLOOR, RiftLayout::HOLE} ||
                              w.ids == std::vector<int>{RiftLayout::FLOOR, RiftLayout::LADDER};
        open[static_cast<std::size_t>(w.cell.y * RiftLayout::SIZE + w.cell.x)] = passable ? 1 : 0;
    }
    // -1 means not reached. It also serves as the unvisited mark, so the start must get its 0
    // before the loop.
    std::vector<int> dist(open.size(), -1);
    std::deque<Cell> queue{layout.start};
    dist[static_cast<std::size_t>(layout.start.y * RiftLayout::SIZE + layout.start.x)] = 0;
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        for (const Cell s : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            const Cell n{c.x + s.x, c.y + s.y};
            const auto i = static_cast<std::size_t>(n.y * RiftLayout::SIZE + n.x);
            // The bounds come before the lookups: a cell at x = -1 would otherwise index the end
            // of the row above, or wrap to a huge number in row 0.
            if (n.x >= 0 && n.y >= 0 && n.x < RiftLayout::SIZE && n.y < RiftLayout::SIZE && open[i] != 0 && dist[i] < 0) {
                // Set when the cell is queued, so no cell enters twice, and first-in first-out
                // order makes this the shortest step count.
                dist[i] = dist[static_cast<std::size_t>(c.y * RiftLayout::SIZE + c.x)] + 1;
                queue.push_back(n);
            }
        }
    }
    return dist;
}

TEST(RiftLayout, InvariantsHoldOverManySeeds) {
    const std::set<int> rocks(RiftLayout::ROCKS.begin(), RiftLayout::ROCKS.end());
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        // Adds the seed to a failure's message, so the same layout can be made again.
        SCOPED_TRACE(seed);
        Rng rng(seed);
        const RiftLayout layout = RiftLayout::make(rng);
        int deepest = 0;
        for (const int d : layout.distance) {
            deepest = std::max(deepest, d);
        }
        EXPECT_EQ(layout.distance_at(layout.far), deepest) << "the far cell is the deepest";
        // The 5 by 5 square round the start must be open; the hero and the ladder are placed
        // inside it.
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                EXPECT_TRUE(layout.reached({layout.start.x + dx, layout.start.y + dy}));
            }
        }
        EXPECT_TRUE(layout.reached(layout.ladder));
        for (const RiftLayout::Written& w : layout.tiles) {
            const Cell c = w.cell;
            // The frame is two cells thick: 0 and 1 on the low sides, 42 and up on the high ones.
            const bool frame = c.x < 2 || c.y < 2 || c.x >= 42 || c.y >= 42;
            if (frame) {
                // Has to stop the test on failure, because the next check reads the second id.
                ASSERT_EQ(w.ids.size(), 2u) << c.x << "," << c.y;
                EXPECT_TRUE(rocks.contains(w.ids[1])) << "the frame is rock or void";
            }
            if (c == layout.far) {
                EXPECT_EQ(w.ids, (std::vector<int>{RiftLayout::FLOOR, RiftLayout::HOLE})) << "floor under the hole";
            }
        }
        EXPECT_LE(layout.torches.size(), static_cast<std::size_t>(RiftLayout::MAX_TORCHES));
        for (const Cell t : layout.torches) {
            // The cell north of a torch is not part of the cave, so a torch stands against its
            // northern edge.
            EXPECT_FALSE(layout.reached({t.x, t.y - 1}));
            EXPECT_GT(std::hypot(t.x - layout.start.x, t.y - layout.start.y), 4.0);
            EXPECT_GT(std::hypot(t.x - layout.far.x, t.y - layout.far.y), 3.0);
        }
        // The torch stands block: the hole and the ladder are still reached past them.
        const std::vector<int> dist = walk(layout);
        // Zero or more means reached, since walk() leaves -1 elsewhere.
        EXPECT_GE(dist[static_cast<std::size_t>(layout.far.y * RiftLayout::SIZE + layout.far.x)], 0);
        EXPECT_GE(dist[static_cast<std::size_t>(layout.ladder.y * RiftLayout::SIZE + layout.ladder.x)], 0);
    }
}

// The rift's floor, rocks and torches need the forged catalogue's flags.
class RiftTest : public WorldTest {
protected:
    // The base SetUp is not called, so the sink, the new game and the seen intro are set here. A
    // skip in SetUp also keeps the test body from running.
    void SetUp() override {
        if (const std::string e = things.load(data_dir()); !e.empty()) {
            GTEST_SKIP() << "no forged sprite pack: " << e;
        }
        net.set_sink(&sink);
        game.new_game("Teste", "aprendiz");
        game.seen_intro = true;
    }
    Endgame& endgame() { return *world->endgame; }
    TilePos start_tile() const { return Endgame::rift_tile(RiftLayout::START, RiftLayout::START); }
};

TEST_F(RiftTest, AFloorPlacesTheHeroAndItsMonsters) {
    clock.set_unix_time(1735776000);  // "riqueza"
    World& w = start();
    w.endgame->rng.seed(5);
    // Counted before the floor is written, to compare with the count after clearing.
    const std::size_t tiles = w.map->tile_count();
    endgame().enter_rift();
    EXPECT_EQ(endgame().rift_floor, 1);
    // The hero arrives one tile south-east of the start cell; the ladder lies one tile north-west
    // of it.
    EXPECT_EQ(w.player->tile, (TilePos{RiftLayout::START + 1 + Endgame::RIFT_ORIGIN_X, RiftLayout::START + 1 + Endgame::RIFT_ORIGIN_Y, 10}));
    EXPECT_EQ(hud->banners.back(), "Fenda — andar 1");
    EXPECT_NE(hud->messages.back().find("semana: Riqueza"), std::string::npos);
    // Twelve is an upper bound, so a floor that places fewer monsters still passes.
    EXPECT_LE(endgame().rift_mobs.size(), 12u);
    EXPECT_FALSE(endgame().rift_mobs.empty());
    for (Creature* mob : endgame().rift_mobs) {
        // Measured from the start cell, not from the hero's tile one step away.
        EXPECT_GE(std::hypot(mob->tile.x - start_tile().x, mob->tile.y - start_tile().y), 10.0);
        const auto ids = w.map->get_tile(mob->tile);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), World::HOLE), 0);
        const MonsterMeta* meta = w.meta_of(*mob);
        ASSERT_NE(meta, nullptr);
        const MonsterDef& def = MonsterDB::get_def(mob->display_name);
        // This week's modifier raises the top gold by 1.6, cut to a whole number: 12 becomes 19.
        // Loot chances double but stop at 1, so 0.2 becomes 0.4 and 0.7 becomes 1.
        EXPECT_EQ(meta->db.gold[1], static_cast<int>(def.gold[1] * 1.6)) << mob->display_name;
        for (std::size_t i = 0; i < def.loot.size(); ++i) {
            EXPECT_DOUBLE_EQ(meta->db.loot[i].chance, std::min(1.0, def.loot[i].chance * 2.0));
        }
    }
    EXPECT_EQ(game.rift_best, 1);
    EXPECT_EQ(sent_named("c_rift"), 0u) << "offline the record stays in the save";

    endgame()._clear_rift();
    EXPECT_EQ(w.map->tile_count(), tiles) << "clearing restores the tile count";
    EXPECT_TRUE(endgame().rift_mobs.empty());
}

TEST_F(RiftTest, TheLadderReturnsBesideTheEntry) {
    World& w = start();
    const TilePos entered = w.player->tile;
    endgame().enter_rift();
    const TilePos ladder = Endgame::rift_tile(RiftLayout::START - 1, RiftLayout::START - 1);
    // A step onto the ladder, walked like any other.
    w.path = {TilePos{ladder.x + 1, ladder.y + 1, 10}, ladder};
    // Gives the hero time for the two diagonal steps, over the start cell and onto the ladder.
    run(2.0);
    EXPECT_EQ(endgame().rift_floor, 0);
    EXPECT_EQ(w.player->tile.z, entered.z);
    // The return has to be near the entry tile, not exactly on it.
    EXPECT_LE(World::tile_distance(w.player->tile, entered), 6);
    EXPECT_NE(hud->messages.back().find("Você saiu da Fenda. Recorde: andar 1."), std::string::npos);
}

TEST_F(RiftTest, TheKeeperLetsInFromLevel120AndDeathEndsTheRun) {
    clock.set_unix_time(1735776000);  // "riqueza"
    World& w = start();
    game.level = 120;
    const DialogView greet = w.build_dialog("selene", "greet");
    const auto entry = std::find_if(greet.options.begin(), greet.options.end(),
                                    [](const auto& option) { return option.second == "rift"; });
    ASSERT_NE(entry, greet.options.end());
    EXPECT_NE(entry->first.find("semana: Riqueza"), std::string::npos) << entry->first;
    EXPECT_TRUE(w.dialog_action("selene", "rift").empty()) << "the box closes as the hero goes down";
    ASSERT_EQ(endgame().rift_floor, 1);
    EXPECT_EQ(w.player->tile.z, Endgame::RIFT_Z);
    const std::size_t tiles_in_rift = w.map->tile_count();
    WorldDevSeam::die(w);
    // The run ends at the death itself, before any time passes; the respawn is checked after two
    // more seconds.
    EXPECT_EQ(endgame().rift_floor, 0);
    EXPECT_TRUE(endgame().rift_mobs.empty());
    EXPECT_LT(w.map->tile_count(), tiles_in_rift) << "the floor is taken down";
    run(2.0);
    EXPECT_EQ(w.player->tile.z, w.temple.z) << "the respawn is at the temple";
}

TEST_F(RiftTest, TheRecordGoesOutOncePerNewFloorOnline) {
    net.set_online(true);
    start();
    endgame().enter_rift();
    endgame().next_rift_floor();
    // Floors 1 and 2 were both new records, so two messages went out. The second run sends nothing
    // until floor 3 beats the stored best.
    EXPECT_EQ(sent_named("c_rift"), 2u);
    endgame().leave_rift();
    endgame().enter_rift();
    EXPECT_EQ(endgame().rift_floor, 1) << "a new run starts at floor 1";
    endgame().next_rift_floor();
    EXPECT_EQ(sent_named("c_rift"), 2u) << "floors 1 and 2 are no record any more";
    endgame().next_rift_floor();
    EXPECT_EQ(sent_named("c_rift"), 3u);
    EXPECT_EQ(game.rift_best, 3);
}

TEST_F(RiftTest, TheHoleLeadsDownAndTheMinimapIsDropped) {
    World& w = start();
    endgame().enter_rift();
    // Walk onto the hole along the cave's own search.
    TilePos hole{};
    for (const TilePos& t : endgame().rift_cells) {
        const auto ids = w.map->get_tile(t);
        // The hole's place comes from the random layout, so it is looked up among the cave's cells
        // by its item id.
        if (std::count(ids.begin(), ids.end(), World::HOLE) == 1) {
            hole = t;
        }
    }
    w.change_floor(w.walkable_near(hole, {hole}, 2));
    w.path = {hole};
    run(2.0);
    EXPECT_EQ(endgame().rift_floor, 2);
    EXPECT_EQ(hud->banners.back(), "Fenda — andar 2");
    // Both floors are written on map level 10, so the minimap must forget that level at each
    // entry, twice by now.
    EXPECT_EQ(std::count(hud->forgotten.begin(), hud->forgotten.end(), 10), 2);
}

}  // namespace
}  // namespace quelmar::test::world
