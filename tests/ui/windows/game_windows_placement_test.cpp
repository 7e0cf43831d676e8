// Where every window and dialog stands: clear of the HUD's fixed panels and inside the
// screen, whatever the screen's size and the interface scale.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input_event.hpp"
#include "engine/window.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "world/dev/world_dev_seam.hpp"

namespace quelmar {
namespace {

using test::windows::GameWindowsTest;
using Access = HUDWindowsTestAccess;

// Opens each window and dialog in turn and checks that its panel is visible and clear of the HUD's
// fixed panels. An Opener pairs a name with one function that opens the window and another that
// finds its panel, and openers() lists them all. The single test walks that list for three screen
// sizes and three interface scales, 16 openers by 9 combinations or 144 checks, and
// close_everything empties the screen after each. A new window is covered once it has an entry in
// the list.
struct Opener {
    std::string name;
    std::function<void()> open;
    std::function<Control*()> panel;
};

class PlacementTest : public GameWindowsTest {
protected:
    // Panels are given as functions because they are looked up after opening. The map's entry
    // depends on this: it takes whatever window is topmost, which is the map only if it was opened
    // last.
    std::vector<Opener> openers() {
        // Turns a pointer to a GameWindows member into such a lookup, reading the panel at the
        // time of the call.
        const auto of = [this](const HUD::Window GameWindows::*w) {
            return [this, w]() -> Control* { return ((*windows).*w).panel; };
        };
        return {
            {"inventory", [this] { real->toggle_inventory(); }, [this] { return &Access::inventory(*real); }},
            {"quests", [this] { real->toggle_quests(); }, [this] { return &Access::journal(*real); }},
            {"map", [this] { real->toggle_map(); }, [this] { return real->_topmost_window(); }},
            {"shop", [this] { real->open_shop("mara"); }, [this] { return &Access::shop(*real); }},
            {"dialog",
             [this] {
                 // A long text with a run of 200 letters without a space, plus six options, makes
                 // the dialog large, the harder case for fitting it in.
                 DialogView view{"Capitão Brann", 17, "Bem-vindo ao porto. " + std::string(200, 'a'), {}};
                 for (int i = 0; i < 6; ++i) {
                     view.options.push_back({"Opção " + std::to_string(i), "bye"});
                 }
                 real->open_dialog("brann", view);
             },
             [this] { return &Access::dialog(*real); }},
            {"loot",
             [this] {
                 TilePos corpse = world->player->tile;
                 corpse.x += 1;
                 // This entry runs nine times on the same tile, so the old corpse goes first and
                 // each pass shows the same goods.
                 world->corpse_loot.erase(corpse);
                 WorldDevSeam::corpse_add(*world, corpse, "Porco", {{"carne", 1, {}}, {"couro", 1, {}}}, 10);
                 windows->open_loot(corpse);
             },
             of(&GameWindows::loot)},
            {"crafting", [this] { windows->toggle_crafting(); }, of(&GameWindows::crafting)},
            {"bestiary", [this] { windows->toggle_bestiary(); }, of(&GameWindows::bestiary)},
            {"book", [this] { windows->toggle_book(); }, of(&GameWindows::book)},
            {"enchant", [this] { windows->toggle_enchant(); }, of(&GameWindows::enchanting)},
            {"trainer", [this] { windows->toggle_trainer(); }, of(&GameWindows::trainer)},
            {"settings", [this] { windows->toggle_settings(); }, of(&GameWindows::settings)},
            {"keys", [this] { windows->toggle_keys(); }, of(&GameWindows::key_window)},
            {"factions", [this] { windows->toggle_factions(); }, of(&GameWindows::factions)},
            {"cosmetics", [this] { windows->toggle_cosmetics(); }, of(&GameWindows::cosmetics)},
            {"friends", [this] { windows->toggle_friends(); }, of(&GameWindows::friends)},
        };
    }
    void close_everything() {
        // Escape closes one window a press. The loop stops as soon as none is left, since a
        // further Escape could open the settings, and the limit of 8 keeps a window that will not
        // close from hanging the test. close_all then shuts what remains of the pop-ups.
        for (int i = 0; i < 8 && real->_topmost_window() != nullptr; ++i) {
            key(keys::ESCAPE);
        }
        windows->close_all();
        frame();
    }
};

TEST_F(PlacementTest, EveryWindowAndDialogStandsClearOfTheFixedPanels) {
    game.cls = "mago";
    game.level = 30;
    start_windows();
    struct Screen {
        int w;
        int h;
    };
    for (const Screen screen : {Screen{1024, 600}, Screen{1280, 720}, Screen{1920, 1080}}) {
        Window::Options options;
        options.width = screen.w;
        options.height = screen.h;
        options.software = true;
        const std::unique_ptr<Window> window = Window::open(options);
        ASSERT_NE(window, nullptr);
        viewport->set_window(window.get());
        for (const double scale : {0.75, 1.0, 1.5}) {
            settings.hud_scale = scale;
            settings.apply();
            // Lets the new scale reach the HUD before anything is opened on it.
            frame();
            for (const Opener& opener : openers()) {
                // All the checks share one body, so each failure has to name its window, screen
                // and scale.
                const std::string where = opener.name + " at " + std::to_string(screen.w) + "x" +
                                          std::to_string(screen.h) + " scale " + std::to_string(scale);
                opener.open();
                frame();
                // The panel is measured after a frame and a further 0.1 s, not straight after
                // opening.
                run(0.1);
                const Control* panel = opener.panel();
                ASSERT_NE(panel, nullptr) << where;
                EXPECT_TRUE(panel->is_visible()) << where;
                EXPECT_TRUE(test::hud::clear_of_fixed_panels(*real, *panel))
                    << where << ": " << panel->global_rect().x << "," << panel->global_rect().y << " "
                    << panel->global_rect().w << "x" << panel->global_rect().h;
                close_everything();
            }
        }
        // The window is destroyed when this pass ends, so the viewport lets go of it first.
        viewport->set_window(nullptr);
    }
}

}  // namespace
}  // namespace quelmar
