/*
 * Inspects the picture pack in the data folder for what the game expects of it. ForgedPack loads
 * the pack once for the whole suite, and its tests start by asserting that the load gave no error,
 * since the catalogue means nothing otherwise. They look at visible pictures, item flags, outfit
 * frames, missile directions and the ground atlas. Two tests stand apart from that fixture: one
 * opens the loose effect and icon files by name, and one runs the forge twice in memory and
 * compares the bytes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "catalogue_ids.hpp"
#include "engine/files.hpp"
#include "forge.hpp"
#include "map/ground_tileset.hpp"
#include "map/pack_paths.hpp"
#include "map/things.hpp"

namespace quelmar::forge {
namespace {

// The pack the build forged into the data folder, loaded once as the game loads it.
class ForgedPack : public ::testing::Test {
protected:
    // Runs once before the first test, because loading the pack for each test would be slow. The
    // error is stored rather than asserted here, so each test can report it for itself.
    static void SetUpTestSuite() {
        _things = std::make_unique<Things>();
        _load_error = _things->load(data_dir());
    }
    static void TearDownTestSuite() { _things.reset(); }

    // True as soon as one sprite of the entry has a pixel that shows. Rects without a sprite and
    // empty views are passed over, so an entry made up of nothing else, or of fully transparent
    // pictures, counts as not visible.
    static bool visible(const ThingEntry& e) {
        for (const SpriteRect& r : e.r) {
            if (!r.has_sprite()) {
                continue;
            }
            const SpriteView view = _things->region_view(r);
            if (!view.empty() && view.to_image().visible_bounds().w > 0) {
                return true;
            }
        }
        return false;
    }

    static std::unique_ptr<Things> _things;
    static std::string _load_error;
};

// Static members that are not inline need this one definition outside the class.
std::unique_ptr<Things> ForgedPack::_things;
std::string ForgedPack::_load_error;

TEST_F(ForgedPack, LoadsWithEveryPage) {
    ASSERT_EQ(_load_error, "");
    ASSERT_FALSE(_things->pages().empty());
    // Checked after the assertion that there are pages at all, as an empty list would pass this
    // loop unseen.
    for (const auto& page : _things->pages()) {
        EXPECT_FALSE(page->empty());
    }
}

TEST_F(ForgedPack, EveryNamedIdHasAVisiblePicture) {
    ASSERT_EQ(_load_error, "");
    struct Family {
        const char* name;
        std::vector<int> ids;
        // A reference, so several families can point at the items record without Family holding a
        // copy of it.
        const std::map<int, ThingEntry>& record;
    };
    const Family families[] = {
        {"item", CatalogueIds::item_sprites(), _things->items()},
        {"furniture", CatalogueIds::furniture(), _things->items()},
        {"corpse", CatalogueIds::corpses(), _things->items()},
        {"menu icon", CatalogueIds::menu_icons(), _things->items()},
        {"map object", CatalogueIds::map_objects(), _things->items()},
        {"herb", CatalogueIds::herbs(), _things->items()},
        {"rock", CatalogueIds::rocks(), _things->items()},
        {"wall", CatalogueIds::walls(), _things->items()},
        {"door", CatalogueIds::doors(), _things->items()},
        {"closed door", CatalogueIds::closed_doors(), _things->items()},
        {"ground", CatalogueIds::grounds(), _things->items()},
        {"roof", CatalogueIds::roofs(), _things->items()},
        {"look", CatalogueIds::looks(), _things->outfits()},
        {"effect", CatalogueIds::effects(), _things->effects()},
        {"missile", CatalogueIds::missiles(), _things->missiles()},
    };
    for (const Family& family : families) {
        for (const int id : family.ids) {
            const auto it = family.record.find(id);
            // Must be fatal: the next line reads through the iterator, which is not allowed at the
            // end of the map.
            ASSERT_NE(it, family.record.end()) << family.name << " " << id << " is missing";
            EXPECT_TRUE(visible(it->second)) << family.name << " " << id << " has no visible picture";
        }
    }
}

TEST_F(ForgedPack, FlagsAreConsistent) {
    ASSERT_EQ(_load_error, "");
    // The list is kept in a variable because begin and end have to come from the same vector.
    const std::set<int> walls = [] {
        const auto v = CatalogueIds::walls();
        return std::set<int>(v.begin(), v.end());
    }();
    // The door id range covers open and closed doors alike, so both lists are joined before items
    // are tested against it.
    const std::set<int> doors = [] {
        auto v = CatalogueIds::doors();
        const auto closed = CatalogueIds::closed_doors();
        v.insert(v.end(), closed.begin(), closed.end());
        return std::set<int>(v.begin(), v.end());
    }();
    for (const int id : CatalogueIds::furniture()) {
        EXPECT_TRUE(_things->item(id).block) << "furniture " << id << " must block";
    }
    // Goes the other way from the id lists: any item of the pack that falls in the wall or door
    // range must also be named in the list for it.
    for (const auto& [id, e] : _things->items()) {
        if (CatalogueIds::is_wall_id(id)) {
            EXPECT_TRUE(walls.count(id)) << id << " lies in the wall range but is no wall piece";
        }
        if (CatalogueIds::is_door_id(id)) {
            EXPECT_TRUE(doors.count(id)) << id << " lies in the door range but is no door";
        }
        // Squares that are walked on or that block are drawn on the minimap, so they need a colour
        // index from 0 to 215. Other items may go without one.
        if (e.ground || e.block) {
            EXPECT_GE(e.minimap, 0) << id << " needs a minimap colour";
            EXPECT_LE(e.minimap, 215) << id;
        }
        // An item is a ground or a border laid over one, never both.
        EXPECT_FALSE(e.ground && e.border) << id;
    }
    for (const int id : CatalogueIds::grounds()) {
        // The list of grounds may also hold roof ids. For those the ground flag must be off, and
        // for the rest it must be on.
        EXPECT_EQ(_things->is_ground(id), !CatalogueIds::is_roof_id(id)) << id;
    }
    for (const int id : CatalogueIds::roofs()) {
        EXPECT_FALSE(_things->is_ground(id)) << "roof " << id << " is never a ground";
    }
    for (const int id : CatalogueIds::walls()) {
        EXPECT_TRUE(_things->blocks(id)) << "wall " << id;
    }
    for (const int id : CatalogueIds::doors()) {
        // Plain doors must not block, while the closed ones in the next loop must block both
        // walkers and missiles.
        EXPECT_FALSE(_things->blocks(id)) << "door " << id << " must let people through";
    }
    for (const int id : CatalogueIds::closed_doors()) {
        EXPECT_TRUE(CatalogueIds::is_door_id(id)) << id;
        EXPECT_TRUE(_things->blocks(id)) << "closed door " << id << " must keep people out";
        EXPECT_TRUE(_things->item(id).blockmis) << "closed door " << id << " must stop missiles";
        EXPECT_FALSE(_things->is_ground(id)) << id;
    }
    for (const int id : CatalogueIds::lights()) {
        // The light table is indexed by item id, so the id is turned into an unsigned index first.
        EXPECT_GT(_things->lut_light()[static_cast<std::size_t>(id)], 0) << id << " gives light";
    }
    EXPECT_TRUE(_things->blocks(1138)) << "the stone seal blocks";
    EXPECT_GT(_things->lut_light()[1178], 0);
    EXPECT_EQ(_things->lut_light()[1177], 0) << "the unlit puzzle torch gives no light";
    for (const int id : {1628, 1629}) {
        EXPECT_TRUE(_things->item(id).present) << id;
    }
}

TEST_F(ForgedPack, OutfitsHaveFourDirectionsAndWalkFrames) {
    ASSERT_EQ(_load_error, "");
    for (const int look : CatalogueIds::looks()) {
        const auto frames = _things->build_outfit(look);
        ASSERT_EQ(frames->dirs.size(), 4u) << look;
        for (const auto& dir : frames->dirs) {
            // Four directions are required exactly, but the frame count is only a minimum, so an
            // outfit may have a longer walk.
            ASSERT_GE(dir.size(), 3u) << look;
            for (const SpriteView& frame : dir) {
                EXPECT_FALSE(frame.empty()) << look;
            }
        }
        EXPECT_GE(frames->foot_w, 6.0f);
    }
    // Looks that people wear in colour carry masks; the warrior's addon rows exist.
    for (const int look : {15, 16, 17, 18, 19, 20, 21, 22, 23, 32, 33, 34, 35, 36, 44, 45}) {
        // at() throws when a look is absent, which gtest reports as a failure of this test.
        EXPECT_EQ(_things->outfits().at(look).layers, 2) << look;
    }
    EXPECT_EQ(_things->outfits().at(44).py, 3);
    EXPECT_EQ(_things->outfits().at(45).py, 3);
    EXPECT_EQ(_things->outfits().at(21).py, 3);
}

TEST_F(ForgedPack, MissilesHaveEightDirections) {
    ASSERT_EQ(_load_error, "");
    for (const int id : CatalogueIds::missiles()) {
        const ThingEntry& e = _things->missiles().at(id);
        ASSERT_EQ(e.px, 3);
        ASSERT_EQ(e.py, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                // The directions lie in a 3 by 3 grid around the middle. Cell 1,1 stands for no
                // movement and needs no sprite, which leaves the eight cells that are checked.
                if (x != 1 || y != 1) {
                    EXPECT_TRUE(e.rect(Things::rect_index(e, 0, x, y)).has_sprite()) << id << " " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ForgedPack, GroundAtlasHoldsTheGrounds) {
    ASSERT_EQ(_load_error, "");
    GroundTileset tiles;
    tiles.build(*_things);
    // A default AtlasCell is the answer for an id that has no place in the atlas, so a real ground
    // must give something else.
    EXPECT_NE(tiles.coords(106, 0, 0), AtlasCell{});
    EXPECT_NE(tiles.coords(106, 0, 0), tiles.coords(106, 1, 0)) << "106 is a 4 x 4 pattern";
    // Coordinates wrap at the pattern size: 4 modulo 4 is 0, so square 4,4 shows the same cell as
    // 0,0.
    EXPECT_EQ(tiles.coords(106, 4, 4), tiles.coords(106, 0, 0));
    EXPECT_EQ(tiles.coords(1505, 0, 0), AtlasCell{}) << "a tree is no ground";
}

TEST(ForgedFiles, EveryPackFileExists) {
    const std::filesystem::path data = data_dir();
    const std::pair<const char*, int> effects[] = {{"Fire_Ball", 10},   {"Water", 10},       {"Rocks", 10},
                                                   {"Wind", 10},        {"Explosion", 7},    {"Portal", 10},
                                                   {"Molten_Spear", 12}, {"Earth_Spike", 9}, {"Water_Geyser", 13},
                                                   {"Tornado", 9}};
    for (const auto& [folder, frames] : effects) {
        for (int f = 1; f <= frames; ++f) {
            char name[16];
            // Frames count from 1 and are padded to three digits, so frame 7 is "007.png".
            std::snprintf(name, sizeof name, "%03d.png", f);
            const auto path = data / pack_paths::EFFECT_PACK / folder / name;
            EXPECT_TRUE(Image::load_png(path).has_value()) << path;
        }
    }
    // The same icon numbers that the catalogue coverage test accepts for a spell's picon; the two
    // lists have to change together.
    for (const int k : {0, 2, 3, 5, 6, 7, 8, 9}) {
        char name[32];
        std::snprintf(name, sizeof name, "Icons/tile%03d.png", k);
        EXPECT_TRUE(Image::load_png(data / pack_paths::SPELL_ICON_PACK / name).has_value()) << name;
    }
    for (const char* piece : {"sword", "axe", "9", "staff", "book", "shield", "helmet", "armor", "pants", "boots"}) {
        EXPECT_TRUE(Image::load_png(data / pack_paths::ITEM_ICON_PACK / (std::string(piece) + ".png")).has_value())
            << piece;
    }
    // A file that cannot be read becomes an empty text, which differs from the expected content
    // and so fails as well.
    EXPECT_EQ(read_file(data / pack_paths::SERVER_TO_CLIENT_FILE).value_or(""), "{}\n");
    const std::string authors = read_file(data / pack_paths::AUTHORS_FILE).value_or("");
    EXPECT_NE(authors.find("\n- "), std::string::npos) << "the credits read names from \"- \" lines";
}

// Two separate Forge objects must give equal catalogues and equal pages. Anything that varies
// between runs, such as an unseeded random number or an address used for ordering, would show up
// here.
TEST(Forge, SameBytesEveryRun) {
    const Forge first;
    const Forge second;
    EXPECT_EQ(to_compact_json(first.pack().catalogue_json()), to_compact_json(second.pack().catalogue_json()));
    // Fatal, because the loop indexes both page lists by the count of the first.
    ASSERT_EQ(first.pack().pages().size(), second.pack().pages().size());
    for (std::size_t i = 0; i < first.pack().pages().size(); ++i) {
        EXPECT_EQ(first.pack().pages()[i].bytes(), second.pack().pages()[i].bytes()) << "page " << i;
    }
}

}  // namespace
}  // namespace quelmar::forge
