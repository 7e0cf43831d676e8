// Pictures of the pop-up windows over the fixture world for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/items.hpp"
#include "engine/window.hpp"
#include "map/things_item_images.hpp"
#include "ui/item_slot.hpp"
#include "ui/game_windows_fixture.hpp"

namespace quelmar {
namespace {

using test::windows::GameWindowsTest;

// Draws a pop-up window in a 1280 x 720 software window and saves the frame as a PNG. Each test
// calls open() first, since shoot() draws through the renderer made there, then sets the game
// state, toggles one window and shoots. No pixels are compared: the tests check that the file was
// saved and that a window is still open.
class GameWindowsRenderTest : public GameWindowsTest {
protected:
    std::unique_ptr<Window> window;

    void open() {
        Window::Options options;
        options.width = 1280;
        options.height = 720;
        options.software = true;
        window = Window::open(options);
        ASSERT_NE(window, nullptr);
        start_windows();
        Items::set_image_source(std::make_shared<ThingsItemImages>(things));
        ItemSlot::forget_icons();
    }
    // The image source was built from the fixture's things, so it and the icons go before the base
    // class tears down.
    void TearDown() override {
        ItemSlot::forget_icons();
        Items::set_image_source(nullptr);
        GameWindowsTest::TearDown();
    }
    // Without QUELMAR_ARTIFACTS the picture lands in "artifacts" under the working directory;
    // save_png returns an empty string on success.
    void shoot(const std::string& name) {
        run(0.2);
        viewport->layout();
        viewport->draw(window->renderer());
        const Image shot = window->renderer().read_pixels();
        const char* dir = std::getenv("QUELMAR_ARTIFACTS");
        const std::filesystem::path out = std::filesystem::path(dir != nullptr ? dir : "artifacts") / name;
        std::filesystem::create_directories(out.parent_path());
        EXPECT_EQ(shot.save_png(out), "");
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

// A refused item ends the test before any picture is taken.
TEST_F(GameWindowsRenderTest, Crafting) {
    open();
    move_to(test::hud::ALVORADA);
    ASSERT_TRUE(game.add_item("minerio", 4));
    ASSERT_TRUE(game.add_item("pena_negra", 1));
    windows->toggle_crafting();
    shoot("crafting.png");
    EXPECT_TRUE(windows->any_open());
}

}  // namespace
}  // namespace quelmar
