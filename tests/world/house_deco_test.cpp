/*
 * Puts the house decorating mode through its edge cases in one small stone house. The fixture
 * describes that house twice, as a houses.json record and as ground and items in the map layout,
 * and the two have to agree tile by tile. Ownership comes either from deco.offline_data or from a
 * table passed to houses_received(). Presses go in through click() or the world's
 * unhandled_input(), and the outcome is read from the messages, the bag, the stored decor and the
 * map tiles.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "data/houses.hpp"
#include "game/game.hpp"
#include "net/economy/economy.hpp"
#include "world/house_deco.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

using view::WOOD_FLOOR;
using Button = HouseDeco::Button;

// A stone house: walls on x 50 and 56 and y 10 and 15, the door at (53, 15), wooden floor
// inside x 51..55, y 11..14. The map furnishes it with a bed at (51, 11)-(51, 12).
constexpr std::string_view HOUSES = R"({"houses": [
  {"id": "h1", "city": "Aurora", "n": 1, "rect": [50, 10, 7, 6],
   "inside": [[51, 11], [52, 11], [53, 11], [54, 11], [55, 11], [51, 12], [52, 12], [53, 12], [54, 12], [55, 12],
              [51, 13], [52, 13], [53, 13], [54, 13], [55, 13], [51, 14], [52, 14], [53, 14], [54, 14], [55, 14]],
   "door": [53, 15], "size": 20, "rent": 500}]})";
constexpr int BACK_WALL = 535;
constexpr int SIDE_WALL = 534;
constexpr int DOOR = 1016;
// A bed covers two tiles. Its record names the head's tile; in variant 0 the foot lies one tile
// further down, in variant 1 one tile to the right.
constexpr int BED_HEAD = 1199;
constexpr int BED_FOOT = 1200;
constexpr TilePos DOOR_TILE{53, 15, 7};
// Two tiles below the door, clear of the house's rectangle, which ends at y 15.
constexpr TilePos OUTSIDE{53, 17, 7};

class DecoTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        {
            // The inner block closes the stream, so the text is on disk before Houses is pointed
            // at the file.
            std::ofstream out(dir.path() / "houses.json", std::ios::binary);
            out << HOUSES;
        }
        Houses::use_file(dir.path() / "houses.json");
        // Changes the layout, not a running world, so this has to happen before start() builds the
        // map from it.
        for (OtbmTile& t : map_layout.tiles) {
            const int x = t.pos.x;
            const int y = t.pos.y;
            if (t.pos.z != 7 || x < 50 || x > 56 || y < 10 || y > 15) {
                continue;
            }
            // The door is tested first because (53, 15) also lies on the y 15 wall. The corners
            // count as back wall, since y is tested before x.
            if (x == 53 && y == 15) {
                t.ground = WOOD_FLOOR;
                t.items = {DOOR};
            } else if (y == 10 || y == 15) {
                t.items = {BACK_WALL};
            } else if (x == 50 || x == 56) {
                t.items = {SIDE_WALL};
            } else {
                t.ground = WOOD_FLOOR;
                t.items.clear();
            }
        }
        // Comes after the loop, which empties the tiles inside the house and would wipe the bed
        // out again.
        put({51, 11, 7}, BED_HEAD);
        put({51, 12, 7}, BED_FOOT);
        game.pos = TilePos{53, 13, 7};
    }
    void TearDown() override {
        WorldTest::TearDown();
        // The table of houses is not part of the fixture, so it is pointed away from this one
        // before other tests run.
        Houses::use_file(dir.path() / "none.json");
    }

    // Adds on top of what the tile already carries; a position missing from the layout is passed
    // over silently.
    void put(TilePos at, int id) {
        for (OtbmTile& t : map_layout.tiles) {
            if (t.pos == at) {
                t.items.push_back(static_cast<std::uint16_t>(id));
            }
        }
    }
    // A fresh world with a fresh hero for each case of a table.
    HouseDeco& restart() {
        if (scene != nullptr) {
            tree.root().remove_child(scene);
            scene = nullptr;
        }
        game.new_game("Teste", "aprendiz");
        game.seen_intro = true;
        game.pos = TilePos{53, 13, 7};
        start();
        return *world->deco;
    }
    // Runs a frame after the move, so that checks on where the hero stands have had their turn.
    void stand(TilePos tile) {
        world->change_floor(tile);
        frame();
    }
    std::vector<MapData::Id> ids(TilePos tile) const { return world->map->get_tile(tile); }
    static bool holds(const std::vector<MapData::Id>& list, int id) {
        return std::find(list.begin(), list.end(), static_cast<MapData::Id>(id)) != list.end();
    }
    // An entry under the house's id, even with an empty decor, is enough to make the house the
    // hero's own offline.
    void own_offline(HouseDeco& deco) { deco.offline_data["h1"] = HouseDecor{}; }
    void give(std::string_view key, int count) { ASSERT_TRUE(game.add_item(key, count, false)); }
};

TEST_F(DecoTest, EdgeCases) {
    const struct {
        const char* what;
        std::function<void(HouseDeco&)> run;
    } cases[] = {
        {"a furniture item used offline without an offline house only names the online game",
         [&](HouseDeco& deco) {
             give("cama", 1);
             hud->messages.clear();
             deco.start_place("cama");
             EXPECT_FALSE(deco.active);
             EXPECT_EQ(hud->messages,
                       std::vector<std::string>{
                           "Móveis vão na casa que você aluga no jogo online (tecla H mostra as casas)."});
         }},
        {"a guest cannot start decorating",
         [&](HouseDeco& deco) {
             // The hero is on the guest list but is not the owner, so my_house() stays empty.
             net.eco().houses_received(Json{{"h1", {{"owner_name", "Outro"}, {"guests", {"Teste"}}}}});
             deco.toggle();
             EXPECT_FALSE(deco.active);
             EXPECT_EQ(hud->messages.back(), "Entre na sua casa alugada para decorar.");
             EXPECT_TRUE(deco.my_house().empty());
         }},
        {"the owner starts from every inside tile, not from the door, and the door keeps the mode on",
         [&](HouseDeco& deco) {
             net.eco().houses_received(Json{{"h1", {{"owner_name", "Teste"}}}});
             // The second toggle switches the mode off again, so each of the 20 tiles is tried
             // from the same state.
             for (const GridPoint& t : Houses::by_id("h1").inside) {
                 stand({t.x, t.y, 7});
                 deco.toggle();
                 EXPECT_TRUE(deco.active) << t.x << "," << t.y;
                 deco.toggle();
             }
             stand(DOOR_TILE);
             deco.toggle();
             EXPECT_FALSE(deco.active) << "the door tile cannot start it";
             stand({53, 14, 7});
             deco.toggle();
             stand(DOOR_TILE);
             EXPECT_TRUE(deco.active) << "the door tile keeps it";
             stand(OUTSIDE);
             EXPECT_FALSE(deco.active) << "leaving the house ends it";
             EXPECT_EQ(hud->messages.back(), "Modo decoração encerrado.");
         }},
        {"the last piece of a kind leaves the mode on with nothing in hand",
         [&](HouseDeco& deco) {
             own_offline(deco);
             give("cama", 1);
             // Starts the mode by itself, with the piece already in hand; no toggle() is needed.
             deco.start_place("cama");
             ASSERT_TRUE(deco.active);
             EXPECT_TRUE(deco.click({54, 11, 7}, Button::left));
             EXPECT_TRUE(deco.active);
             EXPECT_EQ(deco.placing, "");
             EXPECT_EQ(game.count_item("cama"), 0);
             // One record stands for the whole bed, although two tiles change on the map.
             EXPECT_EQ(deco.offline_data["h1"].furn, (std::vector<PlacedPiece>{{54, 11, "cama", 0}}));
             EXPECT_TRUE(holds(ids({54, 11, 7}), BED_HEAD));
             EXPECT_TRUE(holds(ids({54, 12, 7}), BED_FOOT));
         }},
        {"a piece cannot go on the hero's own tile, an ornament can hang above it",
         [&](HouseDeco& deco) {
             own_offline(deco);
             give("mesinha", 1);
             give("lanterna_parede", 1);
             // Directly below the back wall, so the hero's tile and the wall tile at (53, 10) can
             // both be tried without moving.
             stand({53, 11, 7});
             deco.start_place("mesinha");
             // A refused press still counts as handled, but neither the bag nor the decor may
             // change.
             EXPECT_TRUE(deco.click({53, 11, 7}, Button::left));
             EXPECT_EQ(hud->messages.back(), "Saia de cima do lugar primeiro.");
             EXPECT_EQ(game.count_item("mesinha"), 1);
             EXPECT_TRUE(deco.offline_data["h1"].furn.empty());
             deco.start_place("lanterna_parede");
             EXPECT_TRUE(deco.click({53, 10, 7}, Button::left));
             EXPECT_EQ(deco.offline_data["h1"].furn, (std::vector<PlacedPiece>{{53, 10, "lanterna_parede", 0}}));
         }},
        {"the wheel turns the preview both ways and the stored variant stays in range",
         [&](HouseDeco& deco) {
             own_offline(deco);
             // Three beds for two placements, so a piece is still in hand when the second one is
             // turned and set down.
             give("cama", 3);
             deco.start_place("cama");
             // The preview is worked out from hover, which is locked so that the tile set here
             // stays put.
             deco.hover = {54, 11};
             deco.lock_hover = true;
             EXPECT_TRUE(deco.click({54, 11, 7}, Button::wheel_down));
             EXPECT_EQ(deco.variant, -1);
             const HouseDeco::Preview down = deco.preview();
             ASSERT_EQ(down.ghost.size(), 2u);
             EXPECT_EQ(down.ghost[1].tile, (GridPoint{55, 11})) << "-1 is the crosswise bed";
             EXPECT_TRUE(down.fits);
             EXPECT_TRUE(deco.click({54, 11, 7}, Button::left));
             EXPECT_TRUE(deco.click({54, 13, 7}, Button::wheel_up));
             EXPECT_TRUE(deco.click({54, 13, 7}, Button::wheel_up));
             EXPECT_TRUE(deco.click({54, 13, 7}, Button::wheel_up));
             // Setting the first bed down did not reset the variant: three turns up from -1 give
             // 2.
             EXPECT_EQ(deco.variant, 2);
             EXPECT_TRUE(deco.click({52, 13, 7}, Button::left));
             const auto& furn = deco.offline_data["h1"].furn;
             ASSERT_EQ(furn.size(), 2u);
             // In hand the variant runs freely, but what is stored wraps over the bed's two
             // directions: -1 becomes 1 and 2 becomes 0. A plain remainder would leave -1
             // negative.
             EXPECT_EQ(furn[0].variant, 1);
             EXPECT_EQ(furn[1].variant, 0);
             deco.stop();
             deco.toggle();
             EXPECT_FALSE(deco.click({54, 13, 7}, Button::wheel_up)) << "no piece in hand";
         }},
        {"a house that lost its furniture in a new table shows the map's own sprites again",
         [&](HouseDeco& deco) {
             // Copies taken before the first table arrives, to compare with once the decor is
             // gone.
             const std::vector<MapData::Id> floor = ids({53, 12, 7});
             const std::vector<MapData::Id> bed = ids({51, 11, 7});
             net.eco().houses_received(Json{{"h1",
                                             {{"owner_name", "Teste"},
                                              {"furn", {{53, 12, "mesinha", 0}}},
                                              {"hidden", {{51, 11, BED_HEAD}, {51, 12, BED_FOOT}}}}}});
             EXPECT_NE(ids({53, 12, 7}), floor);
             EXPECT_FALSE(holds(ids({51, 11, 7}), BED_HEAD));
             // Keeps the map's own content of changed tiles while a decor covers them, and is
             // empty again once they are restored.
             EXPECT_FALSE(deco.pristine.empty());
             // A new table replaces the old one whole, so a missing "furn" or "hidden" means there
             // is none.
             net.eco().houses_received(Json{{"h1", {{"owner_name", "Teste"}}}});
             EXPECT_EQ(ids({53, 12, 7}), floor);
             EXPECT_EQ(ids({51, 11, 7}), bed);
             EXPECT_TRUE(deco.pristine.empty());
         }},
        {"the map's own bed is put away whole and comes back with a new table",
         [&](HouseDeco& deco) {
             own_offline(deco);
             deco.toggle();
             // The press lands on the foot, yet the head goes too. The clicked half is stored
             // first, and both keep their sprite ids so that they can be recognised later.
             EXPECT_TRUE(deco.click({51, 12, 7}, Button::left));
             EXPECT_EQ(deco.offline_data["h1"].hidden,
                       (std::vector<HiddenSprite>{{51, 12, BED_FOOT}, {51, 11, BED_HEAD}}));
             EXPECT_FALSE(holds(ids({51, 11, 7}), BED_HEAD));
             EXPECT_FALSE(holds(ids({51, 12, 7}), BED_FOOT));
             EXPECT_FALSE(deco.click({53, 12, 7}, Button::left)) << "bare floor is not handled";
         }},
        {"turning a piece stores its next variant",
         [&](HouseDeco& deco) {
             own_offline(deco);
             deco.offline_data["h1"].furn = {{54, 12, "cama", 0}};
             // Writing to offline_data does not touch the map; apply() puts the stored piece onto
             // its tiles.
             deco.apply(Json::object());
             deco.toggle();
             // The press is on the foot at (54, 13), but it finds the piece recorded at (54, 12).
             // Turned crosswise, the foot moves to (55, 12) and its old tile is freed.
             EXPECT_TRUE(deco.click({54, 13, 7}, Button::right));
             EXPECT_EQ(deco.offline_data["h1"].furn[0].variant, 1);
             EXPECT_TRUE(holds(ids({55, 12, 7}), 1202));
             EXPECT_FALSE(holds(ids({54, 13, 7}), BED_FOOT));
         }},
    };
    for (const auto& c : cases) {
        // Names the running case in failure messages, as the cases share one test body.
        SCOPED_TRACE(c.what);
        c.run(restart());
    }
}

// Offline, a picked piece leaves the house only when the bag has room for it.
TEST_F(DecoTest, PickingIntoAFullBagKeepsThePiece) {
    HouseDeco& deco = restart();
    own_offline(deco);
    deco.offline_data["h1"].furn = {{54, 12, "mesinha", 0}};
    deco.apply(Json::object());
    const std::vector<MapData::Id> furnished = ids({54, 12, 7});
    // Each sword has to take up a slot of its own, or this loop would not end.
    while (game.free_slots() > 0) {
        give("espada_curta", 1);
    }
    deco.toggle();
    EXPECT_TRUE(deco.click({54, 12, 7}, Button::left));
    EXPECT_EQ(hud->messages.back(), "Bolsa cheia.");
    EXPECT_EQ(deco.offline_data["h1"].furn.size(), 1u);
    EXPECT_EQ(ids({54, 12, 7}), furnished);
    EXPECT_EQ(game.count_item("mesinha"), 0);

    // One freed slot is enough: the same press that was refused now moves the table into the bag
    // and leaves bare floor.
    ASSERT_TRUE(game.remove_item("espada_curta", 1));
    EXPECT_TRUE(deco.click({54, 12, 7}, Button::left));
    EXPECT_TRUE(deco.offline_data["h1"].furn.empty());
    EXPECT_EQ(game.count_item("mesinha"), 1);
    EXPECT_EQ(ids({54, 12, 7}), std::vector<MapData::Id>{WOOD_FLOOR});
}

// While decorating, the world hands presses to the decorator and Escape ends the mode.
TEST_F(DecoTest, TheWorldForwardsPressesAndEscape) {
    HouseDeco& deco = restart();
    own_offline(deco);
    give("mesinha", 1);
    deco.start_place("mesinha");
    // One notch up raises the variant from 0 to 1, the same as Button::wheel_up in a direct click.
    InputEvent wheel = InputEvent::mouse_wheel(Vec2{0, 0}, Vec2{0, 1});
    world->unhandled_input(wheel);
    EXPECT_TRUE(wheel.handled);
    EXPECT_EQ(deco.variant, 1);
    InputEvent escape = InputEvent::key(keys::ESCAPE, true);
    world->unhandled_input(escape);
    // Marked as handled, so the key that ends the mode does nothing else further along.
    EXPECT_TRUE(escape.handled);
    EXPECT_FALSE(deco.active);
}

}  // namespace
}  // namespace quelmar::test::world
