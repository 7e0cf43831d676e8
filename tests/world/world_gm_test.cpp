// A game master's teleport: onto the tile, else the nearest walkable tile within 3 (squares in
// turn, by x then y), else the tile itself; across floors too.
#include <gtest/gtest.h>

#include "map/map_view.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

class WorldGmTest : public WorldTest {
protected:
    // Walls on every tile of floor 7 within `radius` of the centre.
    void wall_in(TilePos centre, int radius) {
        for (OtbmTile& tile : map_layout.tiles) {
            if (tile.pos.z == centre.z && std::abs(tile.pos.x - centre.x) <= radius && std::abs(tile.pos.y - centre.y) <= radius) {
                tile.items.push_back(WALL);
            }
        }
    }
};

TEST_F(WorldGmTest, TeleportLandsOnTheNearestWalkableTileWithinThree) {
    struct Case {
        int walls;  // radius of the walled square round the destination, -1 for none
        TilePos to;
        TilePos landing;
    };
    const TilePos centre{60, 30, 7};
    const Case cases[] = {
        {-1, centre, centre},
        {1, centre, TilePos{58, 28, 7}},
        {2, centre, TilePos{57, 27, 7}},
        {3, centre, centre},
        {-1, TilePos{60, 30, 8}, TilePos{60, 30, 8}},
    };
    for (const Case& c : cases) {
        map_layout = fixture_map();
        if (c.walls >= 0) {
            wall_in(centre, c.walls);
        }
        if (scene != nullptr) {
            tree.root().remove_child(scene);
        }
        World& w = start();
        run(0.2);
        hud->messages.clear();
        w.gm_teleport(c.to);
        EXPECT_EQ(w.player->tile, c.landing) << c.walls;
        EXPECT_EQ(w.view->floor_z(), c.landing.z);
        EXPECT_EQ(hud->messages.back(), "Teleporte para " + std::to_string(c.landing.x) + ", " +
                                            std::to_string(c.landing.y) + ", " + std::to_string(c.landing.z) + ".");
    }
}

}  // namespace
}  // namespace quelmar::test::world
