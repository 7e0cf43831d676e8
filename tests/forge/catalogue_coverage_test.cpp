#include <gtest/gtest.h>

#include <set>

#include "catalogue_ids.hpp"
#include "data/crafting.hpp"
#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "data/walls.hpp"
#include "engine/files.hpp"
#include "map/things.hpp"
#include "map/things_item_images.hpp"

namespace quelmar::forge {
namespace {

std::set<int> as_set(const std::vector<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

// The forge's own lists must hold every id the game's catalogues name.
TEST(CatalogueCoverage, ForgeListsHoldEveryCatalogueId) {
    const std::set<int> items = as_set(CatalogueIds::item_sprites());
    const std::set<int> furniture = as_set(CatalogueIds::furniture());
    for (const ItemDef& item : Items::ITEMS) {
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
        for (const int id : {style.v, style.h, style.p, style.c, style.vw, style.hw}) {
            EXPECT_TRUE(walls.count(id)) << style.key << " " << id;
        }
        EXPECT_TRUE(grounds.count(style.floor)) << style.key << " floor " << style.floor;
        for (const int id : style.door_list()) {
            EXPECT_TRUE(doors.count(id)) << style.key << " door " << id;
        }
    }
    const std::set<int> looks = as_set(CatalogueIds::looks());
    const std::set<int> corpses = as_set(CatalogueIds::corpses());
    const std::set<int> missiles = as_set(CatalogueIds::missiles());
    for (const MonsterEntry& m : MonsterDB::DEFS) {
        EXPECT_TRUE(looks.count(m.row.look)) << m.name;
        if (m.row.options.corpse != 0) {
            EXPECT_TRUE(corpses.count(m.row.options.corpse)) << m.name;
        }
        if (m.row.options.missile) {
            EXPECT_TRUE(missiles.count(*m.row.options.missile)) << m.name;
        }
    }
}

class ItemPictures : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(things_.load(data_dir()), ""); }
    void TearDown() override { Items::set_image_source(nullptr); }
    Things things_;
};

TEST_F(ItemPictures, IconsComeFromTheCatalogueAndThePack) {
    Items::set_image_source(std::make_shared<ThingsItemImages>(things_));
    const auto sword = Items::icon_texture("espada_curta");
    ASSERT_NE(sword, nullptr);
    const SpriteView expected = things_.item_texture(1684);
    EXPECT_EQ(sword->bytes(), expected.to_image().bytes());
    const auto black_iron = Items::icon_texture("espada_ferro_negro");
    ASSERT_NE(black_iron, nullptr) << "the item-icon pack picture";
    EXPECT_EQ(Items::icon_texture("espada_ferro_negro"), black_iron);
    for (const ItemDef& item : Items::ITEMS) {
        EXPECT_NE(Items::icon_texture(item.key), nullptr) << item.key;
    }
}

}  // namespace
}  // namespace quelmar::forge
