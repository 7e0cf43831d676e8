// The item catalogue: tooltips, shop prices, type labels and icon pictures.
#include "data/items.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/image.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// The lines come in a fixed order: name, values, classes, extra text. A part the item lacks leaves
// no blank line, so minerio is just its name, and the boots without a class limit have no class
// line. An unknown key gives empty text.
TEST(Items, DescribeListsNameValuesClassesAndTheExtraLine) {
    const struct {
        std::string_view key;
        std::string_view text;
    } cases[] = {
        {"espada_curta", "Espada Curta\nAtaque 9\nClasses: Guerreiro"},
        {"arco_curto", "Arco Curto\nAtaque 9, Alcance 6\nClasses: Arqueiro"},
        {"tomo_ferro_negro", "Tomo de Ferro Negro\nAtaque 4, Armadura 6, Mana +120\nClasses: Mago, Druida"},
        {"pocao_mana", "Poção de Mana\nRecupera 60 de mana"},
        {"torta_carne", "Torta de Carne\nCura 60 de vida\n+10% de XP por 30 minutos."},
        {"cama", "Cama\nMóvel da casa\nOcupa 2 quadrados. Gire para deitar de lado."},
        {"tapecaria_rubra", "Tapeçaria Rubra\nEnfeite de parede da casa"},
        {"minerio", "Minério de Ferro"},
        {"botas_ferro_negro", "Botas de Ferro Negro\nArmadura 4, Velocidade +75"},
        {"manto_druida", "Manto Verde\nArmadura 5, Mana +20, Vida +20\nClasses: Mago, Druida"},
        {"nao_existe", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Items::describe(c.key), c.text) << c.key;
    }
}

// A price of 0 stands for both a quest item and an unknown key, so the price alone cannot tell the
// two apart.
TEST(Items, SellPriceIsAThirdButLootSellsWholeAndQuestItemsNotAtAll) {
    const struct {
        std::string_view key;
        int gold;
    } cases[] = {
        {"espada_curta", 20},         {"mochila", 13},   {"pocao_vida", 6},   {"espada_aurora", 2000},
        {"espada_ferro_negro", 2666}, {"rubi", 300},     {"runa_branca", 25}, {"flechas", 1},
        {"insignia_veu", 1},          {"frag_costa", 0}, {"nao_existe", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Items::sell_price(c.key), c.gold) << c.key;
    }
}

TEST(Items, TypeNameFallsBackToTheTypeItself) {
    EXPECT_EQ(Items::type_name("quest"), "Item de missão");
    EXPECT_EQ(Items::type_name("shield"), "Escudo");
    // A type without a label comes back unchanged, so a new type still shows some text.
    EXPECT_EQ(Items::type_name("tool"), "tool");
    EXPECT_EQ(Items::type_name(""), "");
}

TEST(Items, MissingKeysGiveTheSharedEmptyRecord) {
    const ItemDef& missing = Items::get_item("nao_existe");
    EXPECT_TRUE(missing.empty());
    // Two different missing keys share one address, and a known key gives the table's own record.
    // Lookups copy nothing, so the references can be kept.
    EXPECT_EQ(&missing, &Items::get_item("outro"));
    EXPECT_EQ(Items::get_item("espada_curta").name, "Espada Curta");
    EXPECT_EQ(&Items::get_item("espada_curta"), Items::ITEMS.find("espada_curta"));
}

TEST(Items, AbsentFieldsKeepTheirDefaults) {
    const ItemDef& sword = Items::get_item("espada_curta");
    EXPECT_EQ(sword.range, 1);
    // Some defaults are not zero: range is 1 and buff_min is 10 when the item says nothing about
    // them.
    EXPECT_EQ(sword.buff_min, 10);
    EXPECT_FALSE(sword.stack);
    EXPECT_FALSE(sword.rune.has_value());
    const ItemDef& rune = Items::get_item("runa_fogo");
    ASSERT_TRUE(rune.rune.has_value());
    EXPECT_EQ(rune.rune->kind, "target");
    EXPECT_EQ(rune.rune->pmissile, "fireball");
    const ItemDef& bed = Items::get_item("cama");
    ASSERT_EQ(bed.furn.size(), 2u);
    // The first index is the variant and the second the part. Variant 0 puts its second half one
    // tile down, variant 1 one tile to the right.
    EXPECT_EQ(bed.furn[0][1].dy, 1);
    EXPECT_EQ(bed.furn[1][1].dx, 1);
    EXPECT_EQ(bed.sprite, 1199);
    EXPECT_EQ(Items::get_item("lanterna_parede").sprite, 1240);
}

// Records what the catalogue asks of it.
class RecordingImages final : public ItemImageSource {
public:
    std::shared_ptr<const Image> item_sprite(int sprite) const override {
        ++sprite_calls[sprite];
        return std::make_shared<const Image>(1, 1);
    }
    std::shared_ptr<const Image> pack_icon(std::string_view path) const override {
        ++icon_calls[std::string(path)];
        return std::make_shared<const Image>(2, 2);
    }
    // The counters are mutable because the interface's methods are const.
    mutable std::map<int, int> sprite_calls;
    mutable std::map<std::string, int> icon_calls;
};

class ItemIcons : public ::testing::Test {
protected:
    // The source is shared by the whole program, so it is taken out again after each test.
    void SetUp() override { Items::set_image_source(images); }
    void TearDown() override { Items::set_image_source(nullptr); }
    std::shared_ptr<RecordingImages> images = std::make_shared<RecordingImages>();
};

TEST_F(ItemIcons, PackIconsAreReadOnceAndShared) {
    const auto first = Items::icon_texture("espada_ferro_negro");
    const auto second = Items::icon_texture("espada_ferro_negro");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // A wrong path would read as 0 here, since operator[] inserts missing keys, so the check
    // covers the path as well as the count.
    EXPECT_EQ(images->icon_calls[std::string(Items::get_item("espada_ferro_negro").icon)], 1);
}

// Sprite pictures are not cached by Items: two requests reach the source twice. An unknown item
// gives null without asking the source, which is why the map still holds one sprite.
TEST_F(ItemIcons, SpritePicturesComeFromTheSourceEveryTime) {
    EXPECT_NE(Items::icon_texture("espada_curta"), nullptr);
    EXPECT_NE(Items::icon_texture("espada_curta"), nullptr);
    EXPECT_EQ(images->sprite_calls[1684], 2);
    EXPECT_EQ(Items::icon_texture("nao_existe"), nullptr);
    EXPECT_EQ(images->sprite_calls.size(), 1u);
}

// The icon pack as shipped: pictures read from the packaged data folder.
class PackOnlyImages final : public ItemImageSource {
public:
    // Only the sprite half is replaced; pack_icon stays the inherited one, which reads from the
    // data folder.
    std::shared_ptr<const Image> item_sprite(int) const override { return nullptr; }
};

// Points QUELMAR_DATA at another folder for the lifetime of the object and then puts the earlier
// state back, also when a failed assertion leaves the test early.
class DataDirOverride {
public:
    explicit DataDirOverride(const std::filesystem::path& dir) {
        if (const char* old = std::getenv("QUELMAR_DATA")) {
            // The value is copied because the pointer from getenv may stop being valid once setenv
            // changes the variable.
            _old = old;
        }
        setenv("QUELMAR_DATA", dir.c_str(), 1);
    }
    ~DataDirOverride() {
        if (_old) {
            setenv("QUELMAR_DATA", _old->c_str(), 1);
        } else {
            // An unset variable is not the same as an empty one, so it is removed again and not
            // set to empty text.
            unsetenv("QUELMAR_DATA");
        }
    }
    // A copy would restore the variable a second time, and possibly too early.
    DataDirOverride(const DataDirOverride&) = delete;
    DataDirOverride& operator=(const DataDirOverride&) = delete;

private:
    std::optional<std::string> _old;
};

TEST(ItemIconPack, ReadsPicturesFromTheDataFolderAndRemembersFailures) {
    const test::TempDir data;
    // Declared after the folder, so it is destroyed first: the variable is restored before the
    // folder goes away.
    const DataDirOverride override_data(data.path());
    const std::string axe(Items::get_item("machado_ferro_negro").icon);
    std::filesystem::create_directories((data / axe).parent_path());
    // save_png returns the error text, which is empty on success.
    ASSERT_EQ(Image(3, 5, Rgba8{10, 20, 30, 255}).save_png(data / axe), "");

    Items::set_image_source(std::make_shared<PackOnlyImages>());
    const auto picture = Items::icon_texture("machado_ferro_negro");
    ASSERT_NE(picture, nullptr);
    // The unusual 3 by 5 size shows that the picture came from the file just written.
    EXPECT_EQ(picture->width(), 3);
    EXPECT_EQ(picture->get_pixel(1, 1), (Rgba8{10, 20, 30, 255}));

    // The sword's file is absent: none, and none again once the file appears (cached).
    EXPECT_EQ(Items::icon_texture("espada_ferro_negro"), nullptr);
    const std::string sword(Items::get_item("espada_ferro_negro").icon);
    ASSERT_EQ(Image(1, 1).save_png(data / sword), "");
    EXPECT_EQ(Items::icon_texture("espada_ferro_negro"), nullptr);
    // The source is dropped so that later tests do not run with this one.
    Items::set_image_source(nullptr);
}

}  // namespace
}  // namespace quelmar
