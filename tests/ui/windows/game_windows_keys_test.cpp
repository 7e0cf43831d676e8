// The key window over the fixture world: capture, refusal, cancel, reset. Keys go through the
// viewport as a player's would, with a text field holding the focus.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/ui/line_edit.hpp"
#include "game/settings.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "ui/windows/window_list.hpp"

namespace quelmar {
namespace {

using test::windows::find_text;
using test::windows::GameWindowsTest;

std::string hex(Color c) { return Color{c.r, c.g, c.b, 1}.to_html().substr(1, 6); }

constexpr int CRAFTING = 7;  // "Criação" in the table order

class KeyWindowTest : public GameWindowsTest {
protected:
    LineEdit* field = nullptr;

    void start() {
        start_windows();
        // A field that holds the focus, as the friends window's name field may.
        field = real->root->add<LineEdit>();
        field->set_size({100, 24});
        field->set_position({0, 600});
    }
    // Actions run down the left column, then the right.
    Button& key_button(int index) {
        const auto rows = windows->key_list->rows().children().size();
        const auto i = static_cast<std::size_t>(index);
        Node& cell = *windows->key_list->rows().children().at(i % rows)->children().at(i / rows);
        return *static_cast<Button*>(cell.children().front()->children().at(1).get());
    }
    void press_key(int code) {
        viewport->push_input(InputEvent::key(code, true, code < 128 ? std::string(1, static_cast<char>(code)) : ""));
        viewport->push_input(InputEvent::key(code, false));
    }
    bool key_window_shown() const { return windows->key_window.panel->is_visible(); }
};

TEST_F(KeyWindowTest, CaptureTable) {
    start();
    struct Case {
        const char* what;
        int key;
        int crafting_after;
        // The other action that must hold this key afterwards, and its key.
        std::optional<std::pair<const char*, int>> other;
        // The log line's text and colour; none for a silent cancel.
        std::optional<std::pair<std::string, Color>> line;
    };
    const std::pair<std::string, Color> refused{"Essa tecla já tem função fixa. Escolha outra.", WindowList::REFUSAL};
    const Case cases[] = {
        {"a free key swaps with its owner", 'I', 'I', std::pair{"inventory", int{'K'}},
         std::pair{std::string("Criação: I"), WindowList::CONFIRM}},
        {"Escape only cancels", keys::ESCAPE, 'K', std::nullopt, std::nullopt},
        {"a hotbar digit", '5', 'K', std::nullopt, refused},
        {"an arrow", keys::LEFT, 'K', std::nullopt, refused},
        {"keypad 8", keys::KP_0 + 8, 'K', std::nullopt, refused},
        {"an online key", 'P', 'K', std::pair{"mount", int{'V'}}, refused},
        {"the key it already has", 'K', 'K', std::pair{"inventory", int{'I'}},
         std::pair{std::string("Criação: K"), WindowList::CONFIRM}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.reset_keys();
        windows->close_all();
        windows->toggle_settings();
        find_text<Button>(*windows->settings.panel, "Trocar teclas…")->press();
        ASSERT_TRUE(key_window_shown());
        field->grab_focus();
        key_button(CRAFTING).press();
        EXPECT_TRUE(windows->capturing_key());
        EXPECT_EQ(key_button(CRAFTING).text(), "Aperte uma tecla…");
        const std::size_t lines_before = HUDWindowsTestAccess::lines(*real).size();

        press_key(c.key);
        EXPECT_FALSE(windows->capturing_key());
        EXPECT_EQ(settings.key_of("crafting"), c.crafting_after);
        if (c.other) {
            EXPECT_EQ(settings.key_of(c.other->first), c.other->second);
        }
        EXPECT_EQ(key_button(CRAFTING).text(), settings.key_name("crafting"));
        const auto& lines = HUDWindowsTestAccess::lines(*real);
        if (c.line) {
            ASSERT_EQ(lines.size(), lines_before + 1);
            EXPECT_NE(lines.back().find(c.line->first), std::string::npos) << lines.back();
            EXPECT_NE(lines.back().find(hex(c.line->second)), std::string::npos) << lines.back();
        } else {
            EXPECT_EQ(lines.size(), lines_before);
        }
        // The press was the capture's alone: no field typed it, no window opened or closed.
        EXPECT_EQ(field->text(), "");
        EXPECT_TRUE(key_window_shown());
        EXPECT_TRUE(windows->settings.panel->is_visible());
        EXPECT_FALSE(windows->crafting.panel->is_visible());
    }
}

TEST_F(KeyWindowTest, ANewClickReplacesTheCapture) {
    start();
    windows->toggle_keys();
    key_button(CRAFTING).press();
    key_button(0).press();
    EXPECT_EQ(key_button(0).text(), "Aperte uma tecla…");
    EXPECT_EQ(key_button(CRAFTING).text(), "K");
    press_key('T');
    EXPECT_EQ(settings.key_of("up"), 'T');
    EXPECT_EQ(settings.key_of("crafting"), 'K');
}

TEST_F(KeyWindowTest, EveryWayOfClosingEndsTheCapture) {
    start();
    const struct {
        const char* what;
        void (*close)(GameWindows&);
    } ways[] = {
        {"close button", [](GameWindows& w) { find_text<Button>(*w.key_window.panel, "✕")->press(); }},
        {"the settings door", [](GameWindows& w) { w.toggle_keys(); }},
        {"close_all", [](GameWindows& w) { w.close_all(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        windows->toggle_keys();
        ASSERT_TRUE(key_window_shown());
        key_button(CRAFTING).press();
        ASSERT_TRUE(windows->capturing_key());
        way.close(*windows);
        EXPECT_FALSE(key_window_shown());
        EXPECT_FALSE(windows->capturing_key());
        // The next press is a hot key again.
        press_key('K');
        EXPECT_TRUE(windows->crafting.panel->is_visible());
        EXPECT_EQ(settings.key_of("crafting"), 'K');
        windows->close_all();
    }
}

// The key that answers a capture is the window's: held on, it walks the hero no more than
// while it was awaited. Let go, the keys walk again.
TEST_F(KeyWindowTest, TheAnsweringKeyHeldDoesNotWalk) {
    start();
    constexpr int RIGHT = 3;  // "Andar para a direita", D
    const TilePos from = world->player->tile;
    windows->toggle_keys();
    key_button(RIGHT).press();
    ASSERT_TRUE(windows->capturing_key());
    viewport->push_input(InputEvent::key('D', true, "d"));
    EXPECT_FALSE(windows->capturing_key());
    EXPECT_EQ(settings.key_of("right"), 'D');
    run(1.0);
    EXPECT_EQ(world->player->tile, from);
    EXPECT_TRUE(world->input_locked);
    viewport->push_input(InputEvent::key('D', false));
    run(0.2);
    EXPECT_FALSE(world->input_locked);
    // Pressed again outside a capture, D walks.
    viewport->push_input(InputEvent::key('D', true, "d"));
    run(1.0);
    viewport->push_input(InputEvent::key('D', false));
    EXPECT_GT(world->player->tile.x, from.x);
}

TEST_F(KeyWindowTest, ResetWritesAllSixteenDefaults) {
    start();
    settings.set_key("crafting", 'I');
    settings.set_key("target", 'X');
    settings.set_key("up", 'T');
    const std::filesystem::path file = settings.file();
    std::filesystem::remove(file);
    windows->toggle_keys();
    find_text<Button>(*windows->key_window.panel, "Voltar ao padrão")->press();
    const Settings reread(file);
    for (std::size_t i = 0; i < Settings::ACTION_COUNT; ++i) {
        const std::string_view action = Settings::ACTIONS[i].key;
        EXPECT_EQ(settings.key_of(action), Settings::DEFAULT_KEYS[i]) << action;
        EXPECT_EQ(reread.key_of(action), Settings::DEFAULT_KEYS[i]) << action;
        EXPECT_EQ(key_button(static_cast<int>(i)).text(), settings.key_name(action)) << action;
    }
    EXPECT_EQ(key_button(14).text(), "Tab");
}

}  // namespace
}  // namespace quelmar
