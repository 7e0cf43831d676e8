// Pictures of the pop-up windows over the fixture world for people to look at.
#include <gtest/gtest.h>

#include <optional>

#include "map/sprite_cache.hpp"

#include "data/items.hpp"
#include "data/rarity.hpp"
#include "engine/files.hpp"
#include "engine/window.hpp"
#include "map/things_item_images.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/hud/skill_icons.hpp"
#include "ui/windows/game_windows_fixture.hpp"

namespace quelmar {
namespace {

using test::windows::GameWindowsTest;

// Fills windows with chosen data, opens them and saves pictures to be judged by eye; the
// expectations check little more than that the window is open. A test calls open() before it
// touches the game or the windows, sets up the hero, toggles the window and ends with shoot(). The
// icons are built from the sprite catalogue inside open(), so a test that wants another catalogue
// loads it before that call.
class GameWindowsRenderTest : public GameWindowsTest {
protected:
    // Kept as a member because shoot() still draws with it after open() has returned.
    std::unique_ptr<Window> window;

    void open() {
        window = test::hud::open_render_window();
        ASSERT_NE(window, nullptr);
        start_windows();
        icons.emplace(things);
    }
    void TearDown() override {
        // The icons were made from the fixture's catalogue, so they go before the fixture is taken
        // down.
        icons.reset();
        GameWindowsTest::TearDown();
    }
    std::optional<test::hud::ItemIcons> icons;
    void shoot(const std::string& name) {
        // Gives the window 0.2 s of game time to settle before the picture is taken.
        run(0.2);
        test::hud::shoot(*viewport, *window, name);
    }
};

TEST_F(GameWindowsRenderTest, Settings) {
    open();
    settings.show_damage = false;
    windows->toggle_settings();
    // One switch off, to show both pictures.
    settings_button("Números de dano").press();
    shoot("settings.png");
    EXPECT_TRUE(windows->any_open());
}

TEST_F(GameWindowsRenderTest, Crafting) {
    open();
    move_to(test::hud::ALVORADA);
    // Asserted, because a picture without the materials would show a different state from the one
    // meant.
    ASSERT_TRUE(game.add_item("minerio", 4));
    ASSERT_TRUE(game.add_item("pena_negra", 1));
    windows->toggle_crafting();
    shoot("crafting.png");
    EXPECT_TRUE(windows->any_open());
}

TEST_F(GameWindowsRenderTest, Loot) {
    open();
    TilePos east = world->player->tile;
    east.x += 1;
    ItemExtra tier2;
    tier2.tier = 2;
    // The third item carries a tier, so the picture has a rolled item beside two plain ones.
    world->_corpse_add(east, "Porco", {{"carne", 1, {}}, {"couro", 1, {}}, {"espada_longa", 1, tier2}}, 10);
    windows->open_loot(east);
    shoot("loot.png");
    EXPECT_TRUE(windows->any_open());
}

TEST_F(GameWindowsRenderTest, Enchanting) {
    open();
    game.equip["weapon"] = "espada_longa";
    // The item's key and its rolled data live in two maps under the same slot name, so both are
    // set for each worn piece.
    game.equip_extra["weapon"] = Rarity::make("espada_longa", 3, game.rng());
    game.equip["ring"] = "anel_prata";
    game.equip_extra["ring"] = Rarity::make("anel_prata", 1, game.rng());
    ASSERT_TRUE(game.add_item("essencia", 12));
    // A rolled item in the bag is not for enchanting.
    ASSERT_TRUE(game.add_item("espada_curta", 1, true, Rarity::make("espada_curta", 2, game.rng())));
    windows->toggle_enchant();
    shoot("enchant.png");
    EXPECT_TRUE(windows->any_open());
}

TEST_F(GameWindowsRenderTest, Trainer) {
    open();
    game.cls = "mago";
    game.level = 30;
    game.gold = 6000;
    // Class, level, gold and known spells are all set before the window opens, so that its first
    // filling already shows them.
    game.learned = {"bola_fogo", "faisca", "explosao", "raio"};
    windows->toggle_trainer();
    shoot("trainer.png");
    EXPECT_TRUE(windows->any_open());
}

TEST_F(GameWindowsRenderTest, Bestiary) {
    open();
    // The counts lie far apart, from 4 to 1000, to show entries at different stages.
    game.kills = {{"Porco", 4}, {"Corvo", 1000}, {"Goblin", 300}, {"Lobo", 30}};
    windows->toggle_bestiary();
    shoot("bestiary.png");
    EXPECT_TRUE(windows->any_open());
}

TEST_F(GameWindowsRenderTest, SpellBook) {
    open();
    game.cls = "mago";
    game.learned = {"bola_fogo", "faisca", "explosao"};
    ASSERT_TRUE(game.add_item("pocao_vida", 3));
    ASSERT_TRUE(game.add_item("runa_fogo", 2));
    windows->toggle_book();
    shoot("book.png");
    EXPECT_TRUE(windows->any_open());
}

// The key window with "Criação" waiting for its key, and the touch controls with the stick held.
TEST_F(GameWindowsRenderTest, KeysAndTouch) {
    open();
    settings.touch_mode = "on";
    settings.apply();
    windows->toggle_keys();
    // Rows count from 0, so this is the eighth. The path down to the button is fixed by position
    // and the cast is unchecked: if the rows or their cells are rearranged, these indices must
    // change too.
    Node& cell = *windows->key_list->rows().children().at(7)->children().at(0);
    static_cast<Button*>(cell.children().front()->children().at(1).get())->press();
    // Lands at 150, 585, which is 40 right of and 25 above the point 110, 610, as y grows
    // downwards. No release follows, so the stick is still held in the picture.
    viewport->push_input(InputEvent::touch({110 + 40, 610 - 25}, 0, true));
    shoot("keys.png");
    // The touch must not have ended the wait for a key.
    EXPECT_TRUE(windows->capturing_key());
}

// Outfits and mounts need the forged sprite pack: the fixture catalogue has two figures.
TEST_F(GameWindowsRenderTest, Cosmetics) {
    // load returns an error text, empty on success. It has to run before open(), which builds the
    // icons from this catalogue.
    ASSERT_EQ(things.load(data_dir()), "");
    open();
    game.level = 35;
    game.gold = 18400;
    ASSERT_TRUE(game.add_item("insignia_veu", 14));
    game.owned_cosmetics = {"look_viajante", "title_heroi"};
    game.cosmetic_look = 18;
    windows->toggle_cosmetics();
    shoot("cosmetics.png");
    EXPECT_TRUE(windows->any_open());
}

TEST_F(GameWindowsRenderTest, Factions) {
    ASSERT_EQ(things.load(data_dir()), "");
    open();
    game.rep["coroa"] = 4600;
    game.rep["circulo"] = 750;
    game.rep["elfos"] = 9500;
    // One standing below zero next to three above it, so that both kinds are in the picture.
    game.rep["veu"] = -200;
    game.mounts = {"tigre_real", "urso_polar"};
    game.mount = "urso_polar";
    game.titles = {"Amigo da Floresta"};
    windows->toggle_factions();
    shoot("factions.png");
    EXPECT_TRUE(windows->any_open());
    // The mounts and titles further down.
    const Label* mounts = test::windows::find_text<Label>(*windows->factions.panel, "Montarias  (V monta e desce)");
    ASSERT_NE(mounts, nullptr);
    // Scrolls by the heading's own offset, so the second picture follows the list's layout and not
    // a fixed distance.
    windows->factions_list->set_v_scroll(mounts->position().y);
    shoot("factions_mounts.png");
}

TEST_F(GameWindowsRenderTest, Friends) {
    open();
    // One name starts with an accented letter, so the picture also shows how such a name is drawn.
    game.friends = {"Corvo", "Ágata"};
    game.blocked = {"Troll"};
    windows->toggle_friends();
    shoot("friends.png");
    EXPECT_TRUE(windows->any_open());
}

}  // namespace
}  // namespace quelmar
