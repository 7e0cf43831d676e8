// Pictures of the HUD's windows over the fixture world for people to look at: the character
// and bag window, the dialogue box and the shop.
#include <gtest/gtest.h>

#include <optional>

#include "map/sprite_cache.hpp"

#include "engine/window.hpp"
#include "map/things_item_images.hpp"
#include "ui/hud/hud_windows_fixture.hpp"

namespace quelmar {
namespace {

using test::hud::HudTest;

// Drives a real HUD over the fixture world and saves one picture per screen. The test opens a
// window and starts a HUD, then fills the character, bag and purse by hand and shows the bag, the
// dialogue and the shop in turn. Each picture is taken after a short run, and the few expectations
// only confirm that the bag and shop panels are showing.
class HudWindowsRenderTest : public HudTest {
protected:
    std::unique_ptr<Window> window;

    void open() {
        window = test::hud::open_render_window();
        ASSERT_NE(window, nullptr);
        game.cls = "guerreiro";
        game.char_name = "Teste [1]";
        start_hud();
        icons.emplace(things);
    }
    void TearDown() override {
        // The icons were built from the fixture's things, so they go before the base class takes
        // its own state down.
        icons.reset();
        HudTest::TearDown();
    }
    std::optional<test::hud::ItemIcons> icons;
    void shoot(const std::string& name) {
        run(0.2);
        test::hud::shoot(*viewport, *window, name);
    }
};

TEST_F(HudWindowsRenderTest, BagDialogueAndShop) {
    open();
    game.equip["weapon"] = "espada_curta";
    game.equip["body"] = "gibao_couro";
    game.bag.fill(std::nullopt);
    game.bag[0] = BagEntry{"pocao_vida", 5, {}};
    // The same sword four times, with one, two, three and three bonuses, so a single picture shows
    // the variants side by side.
    game.bag[1] = BagEntry{"espada_longa", 1, ItemExtra{1, {{"atk", 2}}}};
    game.bag[2] = BagEntry{"espada_longa", 1, ItemExtra{2, {{"atk", 3}, {"hp", 20}}}};
    game.bag[3] = BagEntry{"espada_longa", 1, ItemExtra{3, {{"atk", 4}, {"hp", 30}, {"arm", 2}}}};
    game.bag[4] = BagEntry{"espada_longa", 1, ItemExtra{4, {{"atk", 5}, {"hp", 40}, {"arm", 3}}}};
    game.bag[5] = BagEntry{"minerio", 12, {}};
    game.gold = 1234;
    real->toggle_inventory();
    shoot("bag.png");
    EXPECT_TRUE(HUDWindowsTestAccess::inventory(*real).is_visible());
    // The second toggle closes the bag again, which keeps it out of the dialogue's picture.
    real->toggle_inventory();

    real->open_dialog("brann", DialogView{"Capitão Brann", test::view::HERO_LOOK,
                                           "Bem-vindo ao porto, aventureiro. O mar anda [color=#ffd080]agitado[/color].",
                                           {{"Quero negociar.", "shop"}, {"Aceito a missão.", "quest_accept:x"},
                                            {"Até logo.", "bye"}}});
    shoot("dialog.png");
    real->open_shop("mara");
    // The purse drops from 1234 to 20 after the shop has opened, so the list is filled again by
    // hand before the picture.
    game.gold = 20;
    real->_fill_shop();
    shoot("shop.png");
    EXPECT_TRUE(HUDWindowsTestAccess::shop(*real).is_visible());
}

}  // namespace
}  // namespace quelmar
