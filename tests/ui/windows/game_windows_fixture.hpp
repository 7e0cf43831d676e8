#pragma once

// The HUD's pop-up windows over the fixture world, with recorders in place of the world's
// saving, the quest guide and the way back to the title.
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/option_button.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/hud/hud_windows_fixture.hpp"

namespace quelmar {

namespace test::windows {

// The first control under `root` of that type whose text is `text`.
template <typename T>
T* find_text(Node& root, const std::string& text) {
    for (const auto& child : root.children()) {
        if (auto* hit = dynamic_cast<T*>(child.get()); hit != nullptr && hit->text() == text) {
            return hit;
        }
        if (T* deeper = find_text<T>(*child, text)) {
            return deeper;
        }
    }
    return nullptr;
}

// Every control under `root` of that type whose text is `text`, in tree order.
template <typename T>
std::vector<T*> find_all(Node& root, const std::string& text) {
    std::vector<T*> out;
    for (const auto& child : root.children()) {
        if (auto* hit = dynamic_cast<T*>(child.get()); hit != nullptr && hit->text() == text) {
            out.push_back(hit);
        }
        const std::vector<T*> deeper = find_all<T>(*child, text);
        out.insert(out.end(), deeper.begin(), deeper.end());
    }
    return out;
}

// Every control under `root` of that type, in tree order.
template <typename T>
std::vector<T*> find_each(Node& root) {
    std::vector<T*> out;
    for (const auto& child : root.children()) {
        if (auto* hit = dynamic_cast<T*>(child.get())) {
            out.push_back(hit);
        }
        const std::vector<T*> deeper = find_each<T>(*child);
        out.insert(out.end(), deeper.begin(), deeper.end());
    }
    return out;
}

class GameWindowsTest : public test::hud::HudTest {
protected:
    GameWindows* windows = nullptr;
    std::vector<std::string> calls;
    std::string save_failure;

    void start_windows(bool phone = false) {
        start_hud([phone](HUD& hud) { hud.is_phone = [phone] { return phone; }; });
        windows = real->game_windows();
        ASSERT_NE(windows, nullptr);
        windows->calls.save = [this] {
            calls.push_back("save");
            return save_failure;
        };
        windows->calls.toggle_guide = [this] {
            calls.push_back("toggle_guide");
            game.guide_on = !game.guide_on;
        };
        windows->calls.to_title = [this] { calls.push_back("to_title"); };
    }
    Button& settings_button(const std::string& text) {
        Button* button = find_text<Button>(*windows->settings.panel, text);
        EXPECT_NE(button, nullptr) << text;
        return *button;
    }
    const std::string& last_line() { return HUDWindowsTestAccess::lines(*real).back(); }
};

}  // namespace test::windows
}  // namespace quelmar
