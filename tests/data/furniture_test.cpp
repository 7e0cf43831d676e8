/*
 * Checks the rules for furnishing a house: where a piece may stand, how it turns, which of the
 * map's own pieces can be put away and whether the floor stays reachable from the door. The
 * fixture builds one small house as a map of sprite lists and hands it to Furniture through a tile
 * function. The decor of a house, its placed pieces and hidden sprites, is laid over those tiles
 * without changing them. An empty answer means the action is allowed; otherwise the text is the
 * refusal shown to the player.
 */
#include <gtest/gtest.h>

#include <map>

#include "data/furniture.hpp"

namespace quelmar {
namespace {

// Ground 167 (floor) and 100 (grass), border 200; walls, beds, crates, barrels and tables block.
ItemFlagTables fixture_flags() {
    // The tables are indexed by sprite id, so they must reach past the highest id the fixture
    // uses, 1240.
    ItemFlagTables flags(1300);
    flags.ground[167] = flags.ground[100] = 1;
    flags.border[200] = 1;
    for (int id = 0; id < static_cast<int>(flags.block.size()); ++id) {
        flags.block[static_cast<std::size_t>(id)] = Furniture::is_wall_id(id) ? 1 : 0;
    }
    // These come after the loop, which writes every entry and would clear them. Chairs and the
    // door sprite 1016 are left out on purpose of the tests below: they can be walked through.
    for (const std::size_t id : {1199, 1200, 1201, 1202, 1109, 1110, 1116}) {
        flags.block[id] = 1;
    }
    return flags;
}

// A stone house, walls on x 10 and 16 and y 10 and 15, the door at (13, 15), floor inside
// x 11..15, y 11..14. The map furnishes it with a bed at (11, 11)-(11, 12), a tapestry on the
// back wall at (14, 10) and a lantern on the west wall at (10, 13).
class FurnitureTest : public ::testing::Test {
protected:
    FurnitureTest() {
        _house.id = "h1";
        // The rectangle is x, y, width, height and includes the walls: 10 + 7 - 1 = 16 and 10 + 6
        // - 1 = 15. The size is the 5 * 4 = 20 floor tiles.
        _house.rect = {10, 10, 7, 6};
        _house.door = {13, 15};
        _house.size = 20;
        for (int y = 11; y <= 14; ++y) {
            for (int x = 11; x <= 15; ++x) {
                _house.inside.push_back({x, y});
            }
        }
        // Back wall pieces differ by sprite: 536 and 537 close the ends, 541 is the window and 535
        // is the plain stretch, the only one that takes an ornament.
        _tiles[{10, 10}] = {536};
        _tiles[{12, 10}] = {541};
        _tiles[{14, 10}] = {535, 1233};
        _tiles[{16, 10}] = {537};
        for (const int x : {11, 13, 15}) {
            _tiles[{x, 10}] = {535};
        }
        for (int y = 11; y <= 14; ++y) {
            _tiles[{10, y}] = {534};
            _tiles[{16, y}] = {534};
        }
        // Must follow the loop over the side walls, which would otherwise overwrite the lantern.
        // The door and the bed below are likewise written after the loops that fill their tiles.
        _tiles[{10, 13}] = {534, 1240};
        for (int x = 10; x <= 16; ++x) {
            _tiles[{x, 15}] = {535};
        }
        _tiles[{13, 15}] = {167, 1016};
        for (const GridPoint& t : _house.inside) {
            _tiles[{t.x, t.y}] = {167};
        }
        _tiles[{11, 11}] = {167, 1199};
        _tiles[{11, 12}] = {167, 1200};
        // The function reads _tiles at the time of the call, so a test may edit the map after
        // construction and see the change. Coordinates without an entry are open grass.
        _base = [this](int x, int y) {
            const auto found = _tiles.find({x, y});
            return found != _tiles.end() ? found->second : SpriteList{100};
        };
    }

    std::string place(const HouseDecor& decor, std::string_view key, int variant, GridPoint at, int* stored = nullptr) {
        // -99 is no variant, so a choice that was never written can be told from a real one.
        FurnitureChoice out{-99};
        std::string answer = Furniture::can_place(_flags, _base, decor, _house, key, variant, at, out);
        if (stored != nullptr) {
            *stored = out.v;
        }
        return answer;
    }

    static HouseDecor pieces(std::initializer_list<PlacedPiece> list) {
        HouseDecor decor;
        decor.furn = list;
        return decor;
    }

    const ItemFlagTables _flags = fixture_flags();
    HouseDef _house;
    std::map<std::pair<int, int>, SpriteList> _tiles;
    BaseTiles _base;
};

TEST_F(FurnitureTest, Limit) {
    // The rows fit 6 + size / 2 in whole numbers: size 9 gives 6 + 4 = 10, and sizes 0 and 1 both
    // give 6.
    const std::pair<int, int> cases[] = {{20, 16}, {9, 10}, {0, 6}, {1, 6}};
    for (const auto& [size, limit] : cases) {
        HouseDef house;
        house.size = size;
        EXPECT_EQ(Furniture::limit(house), limit) << size;
    }
}

TEST_F(FurnitureTest, EachRefusal) {
    HouseDecor full;
    // Sixteen chairs share ten tiles, since i % 5 and i % 2 repeat after ten steps. Only their
    // number matters here, and (12, 12) stays free so that the limit is the sole reason to refuse.
    for (int i = 0; i < 16; ++i) {
        full.furn.push_back({11 + i % 5, 13 + i % 2, "cadeira_madeira", 0});
    }
    // Together with the map's bed at (11, 12) these barrels close row 12 except for x 15. A crate
    // there cuts row 11 off from the door; without the third barrel, a crate at x 14 leaves x 15
    // as a way round.
    const HouseDecor row = pieces({{12, 12, "barril", 0}, {13, 12, "barril", 0}, {14, 12, "barril", 0}});
    struct Case {
        const char* what;
        HouseDecor decor;
        std::string_view key;
        int variant;
        GridPoint at;
        std::string_view answer;
    };
    const std::string_view ornament_place =
        "Enfeites vão num trecho liso da parede do fundo (a de cima), sem janela nem canto.";
    // Each row breaks one rule and the last four are allowed. An upright bed at (12, 14) puts its
    // second half on (12, 15), the front wall. The tile (13, 14) is the only one next to the door,
    // so a crate there shuts the house while a chair does not.
    const Case cases[] = {
        {"not furniture", {}, "espada_curta", 0, {12, 12}, "Isso não é um móvel."},
        {"house full", full, "caixote", 0, {12, 12}, "A casa já tem o máximo de 16 móveis."},
        {"ornament on a window", {}, "tapecaria_rubra", 0, {12, 10}, ornament_place},
        {"ornament on a post", {}, "tapecaria_rubra", 0, {10, 10}, ornament_place},
        {"ornament on a corner", {}, "tapecaria_rubra", 0, {16, 10}, ornament_place},
        {"ornament on a side wall", {}, "tapecaria_rubra", 0, {10, 12}, ornament_place},
        {"ornament over the doorway", {}, "tapecaria_rubra", 0, {13, 15}, ornament_place},
        {"ornament on the floor", {}, "tapecaria_rubra", 0, {12, 12}, ornament_place},
        {"ornament over the map's own", {}, "tapecaria_rubra", 0, {14, 10}, ornament_place},
        {"two ornaments on one tile", pieces({{11, 10, "espelho", 0}}), "tapecaria_rubra", 0, {11, 10},
         ornament_place},
        {"bed half on the wall", {}, "cama", 0, {12, 14}, "O móvel tem que ficar dentro da casa."},
        {"outside", {}, "caixote", 0, {20, 20}, "O móvel tem que ficar dentro da casa."},
        {"piece already there", pieces({{12, 12, "caixote", 0}}), "barril", 0, {12, 12}, "Já tem um móvel aí."},
        {"map furniture still there", {}, "caixote", 0, {11, 11}, "Esse lugar está ocupado."},
        {"last free tile by the door", {}, "caixote", 0, {13, 14}, "Assim o móvel fecharia a passagem."},
        {"splits the floor", row, "caixote", 0, {15, 12}, "Assim o móvel fecharia a passagem."},
        {"plain back wall", {}, "tapecaria_rubra", 1, {11, 10}, ""},
        {"a chair by the door does not block", {}, "cadeira_madeira", 2, {13, 14}, ""},
        {"leaves a way round", pieces({{12, 12, "barril", 0}, {13, 12, "barril", 0}}), "caixote", 0, {14, 12}, ""},
        {"a bed of two tiles", {}, "cama", 1, {12, 13}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(place(c.decor, c.key, c.variant, c.at), c.answer) << c.what;
    }
}

// The variant that comes back may differ from the one asked for, so the written choice is the one
// to keep and not the request.
TEST_F(FurnitureTest, StoredVariant) {
    int stored = -1;
    EXPECT_EQ(place({}, "tapecaria_rubra", 1, {11, 10}, &stored), "");
    EXPECT_EQ(stored, 0) << "ornaments take their first variant";
    EXPECT_EQ(place({}, "cadeira_madeira", 3, {12, 12}, &stored), "");
    EXPECT_EQ(stored, 3);
}

// original_at gives the sprite of a movable map piece, or 0 when there is none. original_group
// extends it to each tile of the piece, beginning with the tile that was asked about, which is why
// the two bed lists run in opposite order.
TEST_F(FurnitureTest, PuttingAwayTheMapsOwnFurniture) {
    const HouseDecor none;
    EXPECT_EQ(Furniture::original_at(_flags, _base, none, _house, {11, 11}), 1199);
    EXPECT_EQ(Furniture::original_at(_flags, _base, none, _house, {14, 10}), 1233) << "back-wall ornament";
    EXPECT_EQ(Furniture::original_at(_flags, _base, none, _house, {10, 13}), 1240) << "west-wall ornament";
    EXPECT_EQ(Furniture::original_at(_flags, _base, none, _house, {11, 10}), 0) << "a bare back wall";
    EXPECT_EQ(Furniture::original_at(_flags, _base, none, _house, {12, 12}), 0) << "bare floor";
    EXPECT_EQ(Furniture::original_at(_flags, _base, pieces({{12, 12, "caixote", 0}}), _house, {12, 12}), 0)
        << "placed pieces are not the map's";

    const std::vector<HiddenSprite> from_north{{11, 11, 1199}, {11, 12, 1200}};
    const std::vector<HiddenSprite> from_south{{11, 12, 1200}, {11, 11, 1199}};
    EXPECT_EQ(Furniture::original_group(_flags, _base, none, _house, {11, 11}), from_north);
    EXPECT_EQ(Furniture::original_group(_flags, _base, none, _house, {11, 12}), from_south);
    EXPECT_TRUE(Furniture::original_group(_flags, _base, none, _house, {12, 12}).empty());

    HouseDecor hidden;
    hidden.hidden = {{14, 10, 1233}};
    // A hidden sprite no longer counts as present, so the same piece cannot be put away twice.
    EXPECT_EQ(Furniture::original_at(_flags, _base, hidden, _house, {14, 10}), 0);
    EXPECT_TRUE(Furniture::original_group(_flags, _base, hidden, _house, {14, 10}).empty());
    EXPECT_EQ(Furniture::tile_with(_base, hidden, {14, 10}), (SpriteList{535}));
    EXPECT_EQ(place(hidden, "tapecaria_azul", 0, {14, 10}), "") << "the plain wall is free again";

    HouseDecor bed_away;
    // Both halves must be hidden; the list from original_group can be stored as it is.
    bed_away.hidden = from_north;
    EXPECT_EQ(place(bed_away, "caixote", 0, {11, 11}), "");
    EXPECT_EQ(Furniture::original_at(_flags, _base, bed_away, _house, {11, 11}), 0);
}

TEST_F(FurnitureTest, FurnishedTile) {
    _tiles[{12, 12}] = {167, 1088, 1088};
    HouseDecor decor = pieces({{12, 12, "caixote", 0}, {12, 11, "cama", 0}});
    // One hidden entry removes one copy: of the two 1088 sprites on the tile one remains. Placed
    // pieces then go on top in list order, first the crate 1109, then 1200, the lower half of the
    // bed that starts at (12, 11).
    decor.hidden = {{12, 12, 1088}};
    EXPECT_EQ(Furniture::tile_with(_base, decor, {12, 12}), (SpriteList{167, 1088, 1109, 1200}));
    // Both pieces cover this tile, and the earlier one in the list answers. The result is an index
    // into furn, so 0 is a hit and -1 means none.
    EXPECT_EQ(Furniture::piece_at(decor, {12, 12}), 0);
    EXPECT_EQ(Furniture::piece_at(decor, {12, 11}), 1);
    EXPECT_EQ(Furniture::piece_at(decor, {13, 13}), -1);
}

TEST_F(FurnitureTest, Connected) {
    EXPECT_TRUE(Furniture::connected(_flags, _base, {}, _house));
    EXPECT_FALSE(Furniture::connected(_flags, _base, pieces({{13, 14, "caixote", 0}}), _house)) << "door shut";
    HouseDecor covered;
    for (const GridPoint& t : _house.inside) {
        // The two skipped tiles already hold the map's bed, which blocks. With nothing left to
        // reach, the check holds trivially.
        if (!(t.x == 11 && t.y <= 12)) {
            covered.furn.push_back({t.x, t.y, "barril", 0});
        }
    }
    EXPECT_TRUE(Furniture::connected(_flags, _base, covered, _house)) << "no free tile";

    // An inner door in a wall between two rooms keeps them joined.
    for (int y = 11; y <= 14; ++y) {
        _tiles[{13, y}] = {534};
        // A wall tile is no longer part of the interior, so column 13 leaves the list and splits
        // the house into x 11..12 and x 14..15.
        std::erase_if(_house.inside, [y](const GridPoint& t) { return t.x == 13 && t.y == y; });
    }
    // The old door would now open onto the new wall, so it moves to the west room.
    _house.door = {12, 15};
    EXPECT_FALSE(Furniture::connected(_flags, _base, {}, _house));
    // The tile stays out of the inside list; the door sprite 1016 alone makes it a passage between
    // (12, 12) and (14, 12).
    _tiles[{13, 12}] = {167, 1016};
    EXPECT_TRUE(Furniture::connected(_flags, _base, {}, _house));
}

TEST_F(FurnitureTest, Rotating) {
    struct Case {
        const char* what;
        HouseDecor decor;
        int index;
        std::string_view answer;
        int v;
    };
    // One bed and fifteen chairs make 16 pieces, the full limit for this house. A turn replaces a
    // piece and adds none, so it must still pass.
    HouseDecor at_limit = pieces({{13, 11, "cama", 0}});
    for (int i = 0; i < 15; ++i) {
        at_limit.furn.push_back({11 + i % 5, 13 + i % 2, "cadeira_madeira", 0});
    }
    // Turning takes the next variant and wraps after the last, so chair 3 becomes 0. A bed at (15,
    // 12) would need (16, 12), the east wall. On refusal the choice is left untouched at -99.
    const Case cases[] = {
        {"bed turns on its side", pieces({{13, 11, "cama", 0}}), 0, "", 1},
        {"bed against the east wall", pieces({{15, 12, "cama", 0}}), 0, "Não há espaço para girar aqui.", -99},
        {"chair wraps round", pieces({{12, 12, "cadeira_madeira", 3}}), 0, "", 0},
        {"chair takes the next", pieces({{12, 12, "cadeira_madeira", 1}}), 0, "", 2},
        {"one variant", pieces({{12, 12, "caixote", 0}}), 0, "Esse móvel não gira.", -99},
        {"ornament", pieces({{11, 10, "tapecaria_rubra", 0}}), 0, "Esse móvel não gira.", -99},
        {"no such piece", {}, 0, "Esse móvel não gira.", -99},
        {"the limit never blocks a turn", at_limit, 0, "", 1},
    };
    for (const Case& c : cases) {
        FurnitureChoice out{-99};
        EXPECT_EQ(Furniture::can_rotate(_flags, _base, c.decor, _house, c.index, out), c.answer) << c.what;
        EXPECT_EQ(out.v, c.v) << c.what;
    }
}

TEST_F(FurnitureTest, PartsAndIds) {
    EXPECT_EQ(Furniture::parts("cama", 0).size(), 2u);
    EXPECT_EQ(Furniture::parts("cama", 1)[1].dx, 1);
    // Variants wrap in both directions. With two for the bed, -1 means variant 1 and 2 means
    // variant 0. C++'s % keeps the sign of -1, so a plain remainder would give a bad index.
    EXPECT_EQ(Furniture::parts("cama", -1)[1].sprite, 1202);
    EXPECT_EQ(Furniture::parts("cama", 2)[1].sprite, 1200);
    EXPECT_EQ(Furniture::parts("cadeira_madeira", 5)[0].sprite, 1090);
    EXPECT_TRUE(Furniture::parts("espada_curta", 0).empty());
    EXPECT_TRUE(Furniture::is_furniture("cama"));
    EXPECT_FALSE(Furniture::is_furniture("nada"));
    EXPECT_TRUE(Furniture::is_wall("lamparina"));
    EXPECT_FALSE(Furniture::is_wall("cama"));

    // The pairs sit on the edges of the ranges. Wall ids end at 1011 and door ids begin at 1012,
    // so the two kinds do not overlap.
    const std::pair<int, bool> walls[] = {{517, false}, {518, true},  {900, true},  {901, false}, {962, true},
                                          {972, true},  {976, false}, {977, true},  {986, true},  {1010, true},
                                          {1011, true}, {1012, false}};
    for (const auto& [id, wall] : walls) {
        EXPECT_EQ(Furniture::is_wall_id(id), wall) << id;
    }
    const std::pair<int, bool> doors[] = {{1011, false}, {1012, true}, {1086, true}, {1087, false},
                                          {2310, false}, {2311, true}, {2582, true}, {2583, false}};
    for (const auto& [id, door] : doors) {
        EXPECT_EQ(Furniture::is_door_id(id), door) << id;
    }
    EXPECT_EQ(Furniture::wall_side(_house, {535}, {12, 12}), -1) << "inside";
    EXPECT_EQ(Furniture::wall_side(_house, {}, {11, 10}), -1) << "empty";
    EXPECT_EQ(Furniture::wall_side(_house, {535}, {11, 10}), 0);
    EXPECT_EQ(Furniture::wall_side(_house, {535}, {11, 15}), -1) << "front wall";
}

TEST(HouseDecor, JsonRecord) {
    // The malformed row is dropped without losing its neighbours. A record of the wrong shape
    // gives empty decor, not an error.
    const auto json = parse_json(R"({"furn": [[3, 4, "cama", 1], ["bad"]], "hidden": [[5, 6, 1199]]})");
    ASSERT_TRUE(json);
    const HouseDecor decor = HouseDecor::from_json(*json);
    ASSERT_EQ(decor.furn.size(), 1u);
    EXPECT_EQ(decor.furn[0], (PlacedPiece{3, 4, "cama", 1}));
    ASSERT_EQ(decor.hidden.size(), 1u);
    EXPECT_EQ(decor.hidden[0], (HiddenSprite{5, 6, 1199}));
    const HouseDecor again = HouseDecor::from_json(decor.to_json());
    EXPECT_EQ(again.furn, decor.furn);
    EXPECT_EQ(again.hidden, decor.hidden);
    EXPECT_TRUE(HouseDecor::from_json(Json::object()).furn.empty());
    EXPECT_TRUE(HouseDecor::from_json(Json::array()).hidden.empty());
}

}  // namespace
}  // namespace quelmar
