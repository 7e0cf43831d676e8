// Pictures of the forged world's hidden places for people to look at in "artifacts/": the first
// floor of the rift, and a torch vault before and after it opens. A few pixels are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "data/monster_db.hpp"
#include "map/forged_world.hpp"
#include "map/render_scene.hpp"
#include "world/endgame.hpp"
#include "world/rift_layout.hpp"
#include "world/world.hpp"
#include "world/world_secrets.hpp"

namespace quelmar {
namespace {

using namespace test::view;

constexpr int HERO_LOOK = 20;

// Tiles written for a picture and put back afterwards, as the shared map was.
class MapEdits {
public:
    explicit MapEdits(MapData& map) : _map(map) {}
    ~MapEdits() {
        for (const auto& [pos, ids] : _saved) {
            if (ids.empty()) {
                _map.erase_tile(pos);
            } else {
                _map.set_tile(pos, ids);
            }
        }
    }
    MapEdits(const MapEdits&) = delete;
    MapEdits& operator=(const MapEdits&) = delete;
    void set(TilePos pos, const std::vector<MapData::Id>& ids) {
        _saved.try_emplace(pos, _map.get_tile(pos));
        _map.set_tile(pos, ids);
    }

private:
    MapData& _map;
    std::unordered_map<TilePos, std::vector<MapData::Id>, TileHash> _saved;
};

class SecretsRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!forged_world().error.empty()) {
            GTEST_SKIP() << forged_world().error;
        }
        if (!scene.open(forged_world().things, *forged_world().map, HERO_LOOK)) {
            GTEST_SKIP() << "no offscreen video driver";
        }
        scene.hero->display_name = "Aline";
        scene.set_minutes(22 * 60);
    }
    RenderScene scene;
};

TEST_F(SecretsRender, TheRiftsFirstFloor) {
    MapData& map = *forged_world().map;
    MapEdits edits(map);
    Rng rng(7);
    const RiftLayout layout = RiftLayout::make(rng);
    for (const RiftLayout::Written& w : layout.tiles) {
        edits.set(Endgame::rift_tile(w.cell.x, w.cell.y), std::vector<MapData::Id>(w.ids.begin(), w.ids.end()));
    }
    const TilePos start = Endgame::rift_tile(layout.start.x, layout.start.y);
    // Monsters of the pool where the floor would put them: far enough from the start.
    int placed = 0;
    for (const RiftLayout::Cell c : layout.order) {
        const TilePos t = Endgame::rift_tile(c.x, c.y);
        if (placed < 12 && std::hypot(t.x - start.x, t.y - start.y) >= 10 && std::abs(t.x - start.x) <= 19 &&
            std::abs(t.y - start.y) <= 10 && map.is_walkable(t) && !(c == layout.far)) {
            const std::string_view kind = Endgame::RIFT_POOL[static_cast<std::size_t>(placed) % Endgame::RIFT_POOL.size()];
            scene.add_creature(MonsterDB::get_def(kind).look, std::string(kind), t);
            ++placed;
        }
    }
    const TilePos hero = Endgame::rift_tile(layout.start.x + 1, layout.start.y + 1);
    scene.place_hero(hero);
    // Zoom 1 holds most of the cave and its ring of rock.
    scene.camera->set_zoom(Vec2{1, 1});
    const Image shot = scene.shoot("rift_floor_1.png");
    // The floor by the hero is purple: more blue than green.
    const Rgba8 floor = scene.pixel_at_world(shot, Vec2{32.0f * (hero.x + 1) + 6, 32.0f * (hero.y + 1) + 26});
    EXPECT_GT(floor.b, floor.g) << "a purple floor";
    EXPECT_FALSE(layout.torches.empty());
}

TEST_F(SecretsRender, ATorchVaultBeforeAndAfter) {
    MapData& map = *forged_world().map;
    const auto& puzzles = forged_world().info.puzzles();
    const auto puzzle = std::find_if(puzzles.begin(), puzzles.end(), [](const PuzzleRecord& p) { return p.type == "torches"; });
    ASSERT_NE(puzzle, puzzles.end());
    const TilePos door = puzzle->door;
    const TilePos outside{door.x + 1, door.y, door.z};
    ASSERT_TRUE(map.is_walkable(outside));
    scene.place_hero(outside);
    scene.look_at(Vec2{32.0f * door.x + 16, 32.0f * door.y + 16});
    const Image closed = scene.shoot("torch_vault_closed.png");

    MapEdits edits(map);
    auto ids = map.get_tile(door);
    ids.erase(std::find(ids.begin(), ids.end(), static_cast<MapData::Id>(puzzle->door_id)));
    edits.set(door, ids);
    for (const TilePos& t : puzzle->parts) {
        auto part = map.get_tile(t);
        std::replace(part.begin(), part.end(), static_cast<MapData::Id>(WorldSecrets::TORCH_OFF),
                     static_cast<MapData::Id>(WorldSecrets::TORCH_ON));
        edits.set(t, part);
        scene.view->refresh_tile(t);
    }
    scene.view->refresh_tile(door);
    EXPECT_TRUE(map.is_walkable(door)) << "the door is gone";
    const Image open = scene.shoot("torch_vault_open.png");
    const Vec2 door_middle{32.0f * door.x + 16, 32.0f * door.y + 16};
    const Rgba8 a = scene.pixel_at_world(closed, door_middle);
    const Rgba8 b = scene.pixel_at_world(open, door_middle);
    EXPECT_NE(a, b) << "the door's place changed";
}

}  // namespace
}  // namespace quelmar
