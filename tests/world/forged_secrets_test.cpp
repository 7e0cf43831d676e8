// The forged world's secrets, each used as a hero would: every seal opens with its key and leads
// down, every false wall crumbles, every puzzle vault opens and every secret chest pays.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/files.hpp"
#include "game/game.hpp"
#include "support/temp_dir.hpp"
#include "world/dev/world_dev_seam.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "world/world_secrets.hpp"
#include "world_rig.hpp"

namespace quelmar::test {
namespace {

// Needs the generated sprite pack and map on disk; without either of them the test is skipped, not
// failed.
class ForgedSecrets : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string e = rig.things.load(data_dir()); !e.empty()) {
            GTEST_SKIP() << "no forged sprite pack: " << e;
        }
        auto bundle = WorldLoader::load_now(WorldLoader::default_map_path(), &rig.things);
        if (!bundle->map) {
            GTEST_SKIP() << "no forged map";
        }
        rig.game.new_game("Teste", "guerreiro");
        rig.game.seen_intro = true;
        rig.game.main_stage = 1000;  // past every dungeon's story gate
        // The bundle is handed over here, so the hero's stage has to be set before the world is
        // entered.
        world = rig.enter(std::move(bundle));
        ASSERT_TRUE(world->started());
    }
    // The world leaves before the services it stands on.
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp too, and then no world was ever entered.
        if (world != nullptr) {
            rig.leave(world);
        }
    }
    void run(double seconds) {
        // Time passes in steps of 0.05 seconds, 20 to the second, so that walking runs through its
        // normal updates.
        for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
            rig.advance(0.05);
        }
    }

    TempDir dir;
    WorldRig rig{dir.path()};
    World* world = nullptr;
};

TEST_F(ForgedSecrets, EverySecretWorks) {
    World& w = *world;
    WorldSecrets& secrets = *w.secrets;
    Game& hero = rig.game;
    const WorldInfo& info = w.world_info();
    ASSERT_FALSE(info.dungeons().empty());

    for (const DungeonRecord& d : info.dungeons()) {
        SCOPED_TRACE(d.key);
        ASSERT_TRUE(d.lock.has_value());
        const TilePos lock = *d.lock;
        // A dungeon without a key chest gets no interaction, yet its lock must count as opened and
        // be walkable all the same.
        if (d.key_chest) {
            EXPECT_EQ(secrets.kind_at(lock), "lock");
            secrets.interact(*d.key_chest);
            secrets.interact(lock);
        }
        EXPECT_TRUE(hero.opened.contains(WorldSecrets::tile_key(lock)));
        EXPECT_TRUE(w.map->is_walkable(lock)) << "the way down is open";
        // Down the hole from beside it.
        w.change_floor(w.walkable_near(lock, {lock}, 3));
        w.path = WorldDevSeam::find_path(w, w.player->tile, lock);
        ASSERT_FALSE(w.path.empty());
        // Allows 0.4 seconds a step and one to spare: a path of 5 steps runs for 3 seconds, or 60
        // updates.
        run(0.4 * static_cast<double>(w.path.size()) + 1.0);
        EXPECT_EQ(w.player->tile.z, lock.z + 1) << "the floor below is reached";
    }
    for (const TilePos& wall : info.false_walls()) {
        EXPECT_EQ(secrets.kind_at(wall), "false_wall");
        secrets.interact(wall);
        EXPECT_TRUE(w.map->is_walkable(wall)) << wall.x << "," << wall.y;
    }
    for (const PuzzleRecord& p : info.puzzles()) {
        for (const TilePos& part : p.parts) {
            // Torches are used by hand; the parts of other puzzles are stepped on, in the order
            // the record lists them.
            if (p.type == "torches") {
                secrets.interact(part);
            } else {
                secrets.on_step(part);
            }
        }
        EXPECT_TRUE(w.map->is_walkable(p.door)) << "the vault at " << p.door.x << "," << p.door.y << " opens";
    }
    for (const SecretChest& chest : info.secrets()) {
        // An empty bag leaves room for whatever the chest holds, so a full one cannot hold back
        // the reward.
        hero.bag.fill(std::nullopt);
        const std::int64_t gold = hero.gold;
        secrets.interact(chest.pos);
        // The least gold grows with the square of the tier: 40 for tier 1, 160 for tier 2, 360 for
        // tier 3.
        EXPECT_GE(hero.gold - gold, 40 * chest.tier * chest.tier) << chest.pos.x << "," << chest.pos.y;
    }
    // Holds just because the loops above have already used the secrets, so it has to stay last.
    EXPECT_EQ(secrets.secrets_found(), secrets.secrets_total());
}

}  // namespace
}  // namespace quelmar::test
