// The pop-up windows' frame and the settings window over the fixture world.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "data/monster_db.hpp"
#include "engine/ui/h_slider.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "ui/windows/window_list.hpp"

namespace quelmar {
namespace {

using test::windows::find_text;
using test::windows::GameWindowsTest;

std::string hex(Color c) { return Color{c.r, c.g, c.b, 1}.to_html().substr(1, 6); }

TEST(SwitchTex, PixelTable) {
    const auto rgba = [](Color c) {
        const auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
        return Rgba8{ch(c.r), ch(c.g), ch(c.b), 255};
    };
    struct Case {
        bool on;
        int x;
        int y;
        Rgba8 want;
    };
    const Rgba8 clear{};
    const Case cases[] = {
        // Corners lie outside the capsule's round ends.
        {true, 0, 0, clear},
        {true, 33, 0, clear},
        {true, 0, 17, clear},
        {true, 33, 17, clear},
        {false, 0, 0, clear},
        {false, 33, 17, clear},
        // Track away from the knob.
        {true, 3, 9, rgba(GameWindows::SWITCH_ON)},
        {true, 10, 1, rgba(GameWindows::SWITCH_ON)},
        {false, 30, 9, rgba(GameWindows::SWITCH_OFF)},
        {false, 20, 1, rgba(GameWindows::SWITCH_OFF)},
        // Knob centres.
        {true, 25, 9, rgba(GameWindows::SWITCH_KNOB)},
        {false, 9, 9, rgba(GameWindows::SWITCH_KNOB)},
        {false, 25, 9, rgba(GameWindows::SWITCH_OFF)},
        {true, 9, 9, rgba(GameWindows::SWITCH_ON)},
    };
    const Image on = GameWindows::_switch_tex(true);
    const Image off = GameWindows::_switch_tex(false);
    ASSERT_EQ(on.width(), 34);
    ASSERT_EQ(on.height(), 18);
    for (const Case& c : cases) {
        const Rgba8 got = (c.on ? on : off).get_pixel(c.x, c.y);
        EXPECT_EQ(got, c.want) << (c.on ? "on " : "off ") << c.x << "," << c.y;
    }
    // The knob's pixels on its middle row centre on x 25 on, 9 off.
    for (const auto& [image, centre] : {std::pair{&on, 25.0}, std::pair{&off, 9.0}}) {
        double sum = 0;
        int count = 0;
        for (int x = 0; x < 34; ++x) {
            if (image->get_pixel(x, 8) == rgba(GameWindows::SWITCH_KNOB)) {
                sum += x + 0.5;
                ++count;
            }
        }
        ASSERT_GT(count, 0);
        EXPECT_DOUBLE_EQ(sum / count, centre);
    }
    EXPECT_EQ(GameWindows::_switch_texture(true).get(), GameWindows::_switch_texture(true).get());
}

TEST_F(GameWindowsTest, EscapeOpensSettingsAndClosesAnyWindow) {
    start_windows();
    EXPECT_EQ(real->find_child("GameWindows"), windows);
    EXPECT_FALSE(windows->any_open());
    key(keys::ESCAPE);
    EXPECT_TRUE(windows->settings.panel->is_visible());
    EXPECT_TRUE(windows->any_open());
    // A second Escape closes it rather than toggling it open again.
    key(keys::ESCAPE);
    EXPECT_TRUE(last_handled);
    EXPECT_FALSE(windows->any_open());
    // The settings key toggles it.
    key(settings.key_of("settings"));
    EXPECT_TRUE(windows->any_open());
    windows->close_all();
    EXPECT_FALSE(windows->any_open());
}

// Escape closes one window a press, the one opened last first; with none left open it is the
// world's, which drops its target; then it opens the settings.
TEST_F(GameWindowsTest, EscapeClosesTheTopmostWindowFirst) {
    start_windows();
    Creature* pig = creature_at(TilePos{world->player->tile.x + 2, world->player->tile.y, 7});
    world->set_target(pig);
    real->toggle_map();
    windows->toggle_bestiary();
    real->toggle_quests();
    windows->toggle_crafting();
    const auto shown = [&] {
        return std::vector<bool>{HUDTestAccess::map_window(*real).is_visible(), windows->bestiary.panel->is_visible(),
                                 HUDWindowsTestAccess::journal(*real).is_visible(), windows->crafting.panel->is_visible()};
    };
    // The last opened is drawn over the others.
    EXPECT_EQ(real->_topmost_window(), windows->crafting.panel);
    const std::vector<std::vector<bool>> after{{true, true, true, false}, {true, true, false, false},
                                               {true, false, false, false}, {false, false, false, false}};
    for (const std::vector<bool>& expected : after) {
        key(keys::ESCAPE);
        EXPECT_TRUE(last_handled);
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(world->target.get(), pig);
    }
    // None open: the world takes the key and drops the target; the settings stay shut.
    key(keys::ESCAPE);
    EXPECT_FALSE(last_handled);
    EXPECT_FALSE(windows->settings.panel->is_visible());
    world->set_target(nullptr);
    key(keys::ESCAPE);
    EXPECT_TRUE(windows->settings.panel->is_visible());
}

TEST_F(GameWindowsTest, EachToggleOpensItsWindowAndEscapeClosesIt) {
    start_windows();
    // Built in their order under the HUD (opening one then draws it over the rest): crafting, bestiary, settings, book, enchanting, trainer.
    std::vector<std::size_t> places;
    for (const HUD::Window* w : {&windows->crafting, &windows->bestiary, &windows->settings, &windows->book,
                                 &windows->enchanting, &windows->trainer}) {
        const auto& siblings = w->panel->parent()->children();
        places.push_back(static_cast<std::size_t>(
            std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == w->panel; }) -
            siblings.begin()));
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
    struct Case {
        void (GameWindows::*toggle)();
        const HUD::Window GameWindows::*window;
        std::string title;
    };
    const Case cases[] = {
        {&GameWindows::toggle_bestiary, &GameWindows::bestiary, "Bestiário  0/" + std::to_string(MonsterDB::DEFS.size())},
        {&GameWindows::toggle_book, &GameWindows::book, "Livro de Magias e Atalhos"},
        {&GameWindows::toggle_enchant, &GameWindows::enchanting, "Encantamento"},
        {&GameWindows::toggle_trainer, &GameWindows::trainer, "Treinador de Magias"},
    };
    game.kills.clear();
    for (const Case& c : cases) {
        const HUD::Window& window = (*windows).*c.window;
        (windows->*c.toggle)();
        EXPECT_TRUE(window.panel->is_visible()) << c.title;
        EXPECT_EQ(window.title->text(), c.title);
        EXPECT_TRUE(windows->any_open());
        key(keys::ESCAPE);
        EXPECT_FALSE(window.panel->is_visible()) << c.title;
        (windows->*c.toggle)();
        (windows->*c.toggle)();
        EXPECT_FALSE(windows->any_open()) << c.title;
    }
    // The hot keys of the two with an action.
    key(settings.key_of("bestiary"));
    key(settings.key_of("book"));
    EXPECT_TRUE(windows->bestiary.panel->is_visible());
    EXPECT_TRUE(windows->book.panel->is_visible());
    windows->close_all();
    EXPECT_FALSE(windows->any_open());
}

TEST_F(GameWindowsTest, SaveConfirmsOnlySuccess) {
    start_windows();
    windows->toggle_settings();
    settings_button("Salvar o jogo").press();
    EXPECT_EQ(calls, (std::vector<std::string>{"save"}));
    EXPECT_NE(last_line().find("Jogo salvo."), std::string::npos);
    EXPECT_NE(last_line().find(hex(WindowList::CONFIRM)), std::string::npos);

    save_failure = "quelmar.sav: disk full";
    settings_button("Salvar o jogo").press();
    EXPECT_EQ(last_line().find("Jogo salvo."), std::string::npos);
    EXPECT_NE(last_line().find("disk full"), std::string::npos);
    EXPECT_NE(last_line().find(hex(WindowList::REFUSAL)), std::string::npos);
}

TEST_F(GameWindowsTest, MainMenuLeavesOnlyAfterAGoodSave) {
    start_windows();
    windows->toggle_settings();
    save_failure = "quelmar.sav: disk full";
    settings_button("Menu principal").press();
    EXPECT_EQ(calls, (std::vector<std::string>{"save"}));
    EXPECT_NE(last_line().find(hex(WindowList::REFUSAL)), std::string::npos);

    save_failure.clear();
    calls.clear();
    settings_button("Menu principal").press();
    EXPECT_EQ(calls, (std::vector<std::string>{"save", "to_title"}));

    // An online hero whose link was lost cannot save, and must still be able to leave.
    save_failure = std::string(Game::LINK_LOST);
    calls.clear();
    settings_button("Menu principal").press();
    EXPECT_EQ(calls, (std::vector<std::string>{"save", "to_title"}));
}

TEST_F(GameWindowsTest, ClosingWritesThePreferences) {
    start_windows();
    const std::filesystem::path file = settings.file();
    std::filesystem::remove(file);
    windows->toggle_settings();
    Button& damage = settings_button("Números de dano");
    damage.press();
    EXPECT_FALSE(settings.show_damage);
    EXPECT_EQ(damage.icon().get(), GameWindows::_switch_texture(false).get());
    EXPECT_FALSE(std::filesystem::exists(file));
    key(keys::ESCAPE);
    EXPECT_TRUE(std::filesystem::exists(file));
    Settings reread(file);
    EXPECT_FALSE(reread.show_damage);
}

TEST_F(GameWindowsTest, AFailedSettingsWriteShowsInOrange) {
    start_windows();
    const std::filesystem::path file = settings.file();
    std::filesystem::remove(file);
    // A folder where the file should go: the write cannot replace it.
    std::filesystem::create_directories(file / "held");
    windows->toggle_settings();
    windows->toggle_settings();
    EXPECT_NE(last_line().find(hex(WindowList::REFUSAL)), std::string::npos);
    EXPECT_NE(last_line().find("configurações"), std::string::npos);
    std::filesystem::remove_all(file);
}

TEST_F(GameWindowsTest, GuideSwitchCatchesUpWithoutToggling) {
    start_windows();
    windows->toggle_settings();
    Button& guide = settings_button("Guia de missão no minimapa (G)");
    ASSERT_TRUE(game.guide_on);
    guide.press();
    EXPECT_EQ(calls, (std::vector<std::string>{"toggle_guide"}));
    EXPECT_FALSE(game.guide_on);
    // Toggled with its key meanwhile: the switch only comes back in line.
    game.guide_on = true;
    guide.press();
    EXPECT_EQ(calls, (std::vector<std::string>{"toggle_guide"}));
    EXPECT_TRUE(game.guide_on);
    // In line again, the next click toggles the guide.
    guide.press();
    EXPECT_EQ(calls, (std::vector<std::string>{"toggle_guide", "toggle_guide"}));
    EXPECT_FALSE(game.guide_on);
}

// Built once, it shows the settings as they stand whenever it opens: `--touch` turns the
// touch controls on after the window was made.
TEST_F(GameWindowsTest, SettingsShowWhatIsSetWhenTheyOpen) {
    start_windows();
    auto* touch = find_text<Label>(*windows->settings.panel, "Controles de toque");
    ASSERT_NE(touch, nullptr);
    auto* choice = dynamic_cast<OptionButton*>(touch->parent()->children().back().get());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->selected(), 0);  // "Automático"
    settings.touch_mode = "on";
    settings.show_damage = false;
    settings.apply();
    windows->toggle_settings();
    EXPECT_EQ(choice->selected(), 1);  // "Ligados"
    EXPECT_FALSE(settings_button("Números de dano").is_pressed());
    // Changed while it was closed, shown at the next opening.
    windows->toggle_settings();
    settings.touch_mode = "off";
    windows->toggle_settings();
    EXPECT_EQ(choice->selected(), 2);
}

TEST_F(GameWindowsTest, AutoLootChoiceIsWrittenAtOnce) {
    start_windows();
    const std::filesystem::path file = settings.file();
    std::filesystem::remove(file);
    auto* loot = find_text<Label>(*windows->settings.panel, "Auto-loot");
    ASSERT_NE(loot, nullptr);
    auto* choice = dynamic_cast<OptionButton*>(loot->parent()->children().back().get());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->selected(), 0);
    choice->item_selected.emit(2);
    EXPECT_EQ(settings.auto_loot, "nada");
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(GameWindowsTest, FullScreenOnlyOffPhones) {
    start_windows();
    EXPECT_NE(find_text<Button>(*windows->settings.panel, "Tela cheia"), nullptr);
}

TEST_F(GameWindowsTest, NoFullScreenOnAPhone) {
    start_windows(true);
    EXPECT_EQ(find_text<Button>(*windows->settings.panel, "Tela cheia"), nullptr);
}

}  // namespace
}  // namespace quelmar
