/*
 * Checks that the ids written in the game's data tables are ones the forge knows how to draw, and
 * that item icons can be found. The first test turns each CatalogueIds list into a set and walks
 * the game tables against it, from items and walls to monsters, spells and mounts. A failure names
 * the row and id that lack a picture, and EXPECT lets one run report all the gaps it finds. The
 * ItemPictures tests load the packaged Things and use them as the image source for Items.
 */
#include <gtest/gtest.h>

#include <set>

#include "catalogue_ids.hpp"
#include "data/classes.hpp"
#include "data/cosmetics.hpp"
#include "data/crafting.hpp"
#include "data/factions.hpp"
#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "data/npcs.hpp"
#include "data/walls.hpp"
#include "engine/files.hpp"
#include "map/things.hpp"
#include "map/things_item_images.hpp"

namespace quelmar::forge {
namespace {

// Makes membership tests quick and drops repeated ids, which the roof check below relies on to
// find duplicates.
std::set<int> as_set(const std::vector<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

// The forge's own lists must hold every id the game's catalogues name.
TEST(CatalogueCoverage, ForgeListsHoldEveryCatalogueId) {
    const std::set<int> items = as_set(CatalogueIds::item_sprites());
    const std::set<int> furniture = as_set(CatalogueIds::furniture());
    for (const ItemDef& item : Items::ITEMS) {
        // Furniture is drawn from parts, so each part of each variant is looked up in the
        // furniture list. Other items have one sprite, and 0 means the item has none to check.
        if (item.type == "furniture") {
            for (const FurnVariant& variant : item.furn) {
                for (const FurnPart& part : variant) {
                    EXPECT_TRUE(furniture.count(part.sprite)) << item.key << " part " << part.sprite;
                }
            }
        } else if (item.sprite != 0) {
            EXPECT_TRUE(items.count(item.sprite)) << item.key << " sprite " << item.sprite;
        }
    }
    const std::set<int> herbs = as_set(CatalogueIds::herbs());
    for (const int id : Crafting::HERBS) {
        EXPECT_TRUE(herbs.count(id)) << id;
    }
    const std::set<int> rocks = as_set(CatalogueIds::rocks());
    for (const int id : Crafting::ROCKS) {
        EXPECT_TRUE(rocks.count(id)) << id;
    }
    const std::set<int> walls = as_set(CatalogueIds::walls());
    const std::set<int> doors = as_set(CatalogueIds::doors());
    const std::set<int> grounds = as_set(CatalogueIds::grounds());
    for (const WallStyle& style : Walls::STYLES) {
        // The wall pieces of a style are all looked up in one list; its floor, doors and roofs
        // below belong to other id families.
        for (const int id : {style.v, style.h, style.p, style.c, style.vw, style.hw}) {
            EXPECT_TRUE(walls.count(id)) << style.key << " " << id;
        }
        EXPECT_TRUE(grounds.count(style.floor)) << style.key << " floor " << style.floor;
        for (const int id : style.door_list()) {
            EXPECT_TRUE(doors.count(id)) << style.key << " door " << id;
        }
        for (const int id : style.roofs) {
            EXPECT_TRUE(CatalogueIds::is_roof_id(id)) << style.key << " roof " << id;
        }
        // A set holds each id once, so the sizes agree only when a style lists no roof twice.
        // Three roofs with one repeated would give 2 against 3.
        EXPECT_EQ(as_set({style.roofs.begin(), style.roofs.end()}).size(), style.roofs.size()) << style.key;
    }
    const std::set<int> looks = as_set(CatalogueIds::looks());
    const std::set<int> corpses = as_set(CatalogueIds::corpses());
    const std::set<int> missiles = as_set(CatalogueIds::missiles());
    for (const MonsterEntry& m : MonsterDB::DEFS) {
        EXPECT_TRUE(looks.count(m.row.look)) << m.name;
        // A corpse of 0 means the monster leaves none, while a missing missile is an empty
        // optional, so the two are tested differently.
        if (m.row.options.corpse != 0) {
            EXPECT_TRUE(corpses.count(m.row.options.corpse)) << m.name;
        }
        if (m.row.options.missile) {
            EXPECT_TRUE(missiles.count(*m.row.options.missile)) << m.name;
        }
    }
    const std::set<int> effects = as_set(CatalogueIds::effects());
    // Pack effects are named by text instead of by id, so a misspelt name in a spell row shows up
    // here.
    const std::set<std::string_view> pack = {"fireball", "water", "rocks", "wind", "explosion",
                                             "portal", "molten_spear", "earth_spike", "geyser", "tornado"};
    const std::set<int> icons = {0, 2, 3, 5, 6, 7, 8, 9};
    for (const ClassDef& cls : Classes::CLASSES) {
        EXPECT_TRUE(looks.count(cls.look)) << cls.key;
        for (const SpellDef& sp : cls.spells) {
            if (sp.effect != 0) {
                EXPECT_TRUE(effects.count(sp.effect)) << sp.key << " effect " << sp.effect;
            }
            if (sp.missile != 0) {
                EXPECT_TRUE(missiles.count(sp.missile)) << sp.key << " missile " << sp.missile;
            }
            // A spell may leave these names empty, which means it uses no pack picture at that
            // point.
            for (const std::string_view name : {sp.pmissile, sp.pfx_self, sp.pfx_hit, sp.pfx_area}) {
                if (!name.empty()) {
                    EXPECT_TRUE(pack.count(name)) << sp.key << " " << name;
                }
            }
            // Tested for presence, not for zero, because icon 0 is a valid picture.
            if (sp.picon) {
                EXPECT_TRUE(icons.count(*sp.picon)) << sp.key << " picon " << *sp.picon;
            }
        }
    }
    for (const NpcDef& npc : Npcs::NPCS) {
        EXPECT_TRUE(looks.count(npc.look)) << npc.id;
    }
    for (const MountDef& mount : Factions::MOUNTS) {
        EXPECT_TRUE(looks.count(mount.look)) << mount.key;
    }
    for (const CosmeticDef& c : Cosmetics::ITEMS) {
        // The look field is checked for this kind of cosmetic only; the other kinds are passed
        // over.
        if (c.kind == "look") {
            EXPECT_TRUE(looks.count(c.look)) << c.key;
        }
    }
}

class ItemPictures : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no icon is asked of a pack that did
    // not load.
    void SetUp() override { ASSERT_EQ(_things.load(data_dir()), ""); }
    // The image source is set on Items itself and not on the fixture, so it would otherwise stay
    // in place for later tests after _things is gone.
    void TearDown() override { Items::set_image_source(nullptr); }
    Things _things;
};

TEST_F(ItemPictures, IconsComeFromTheCatalogueAndThePack) {
    Items::set_image_source(std::make_shared<ThingsItemImages>(_things));
    const auto sword = Items::icon_texture("espada_curta");
    ASSERT_NE(sword, nullptr);
    const SpriteView expected = _things.item_texture(1684);
    // Compares the pixels themselves, so the icon must be the catalogue picture of item 1684 and
    // not just some picture.
    EXPECT_EQ(sword->bytes(), expected.to_image().bytes());
    const auto black_iron = Items::icon_texture("espada_ferro_negro");
    ASSERT_NE(black_iron, nullptr) << "the item-icon pack picture";
    // Asking twice gives the same texture object, so an icon is built once and shared.
    EXPECT_EQ(Items::icon_texture("espada_ferro_negro"), black_iron);
    for (const ItemDef& item : Items::ITEMS) {
        EXPECT_NE(Items::icon_texture(item.key), nullptr) << item.key;
    }
}

}  // namespace
}  // namespace quelmar::forge
