/*
 * Follows input from SDL to the game's own terms: SDL key codes become the engine's codes, codes
 * become names and actions, and queued SDL events become InputEvents. The window test pushes raw
 * events into SDL's queue and reads them back through poll_events, so what it expects depends on
 * the queue being empty beforehand.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input_event.hpp"
#include "engine/input_map.hpp"
#include "engine/window.hpp"

namespace quelmar {
namespace {

TEST(Keys, NamesRoundTrip) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{'A', "A"}, {'7', "7"}, {keys::ESCAPE, "Escape"}, {keys::SPACE, "Space"}, {keys::F1 + 4, "F5"},
                 {keys::TAB, "Tab"}, {keys::ENTER, "Enter"}, {keys::UP, "Up"}, {keys::KP_0 + 8, "Kp 8"},
                 {keys::KP_0, "Kp 0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(key_name(c.code), c.name);
        EXPECT_EQ(key_from_name(c.name), c.code);
    }
    EXPECT_EQ(key_from_name("a"), 'A');
    // 0 is the answer for a name that stands for no key.
    EXPECT_EQ(key_from_name("F13"), 0);
    EXPECT_EQ(key_from_name("Nada"), 0);
    EXPECT_EQ(keycode_from_sdl(SDLK_a), 'A');
    // The keypad's digits are not the digit row's: keypad 8 walks, 8 uses a hotbar slot.
    EXPECT_EQ(keycode_from_sdl(SDLK_KP_3), keys::KP_0 + 3);
    // SDL places keypad 0 after keypad 9, while the engine's codes start at 0, so one fixed offset
    // cannot serve both 0 and 3.
    EXPECT_EQ(keycode_from_sdl(SDLK_KP_0), keys::KP_0);
    EXPECT_EQ(keycode_from_sdl(SDLK_8), '8');
}

TEST(Keys, ActionsFollowTheirBindings) {
    InputMap map;
    map.bind("inventory", 'I');
    map.bind("up", 'W');
    // A second bind adds a key to the action, whereas set_keys below replaces the whole list and
    // so frees 'I'.
    map.bind("up", keys::UP);
    EXPECT_EQ(map.action_of('I'), "inventory");
    EXPECT_EQ(map.action_of(keys::UP), "up");
    EXPECT_EQ(map.action_of('Q'), "");
    EXPECT_TRUE(map.is_action(InputEvent::key('W', true), "up"));
    map.set_keys("inventory", {'B'});
    EXPECT_EQ(map.action_of('I'), "");
    EXPECT_EQ(map.action_of('B'), "inventory");
    map.feed(InputEvent::key(keys::UP, true));
    EXPECT_TRUE(map.is_action_held("up"));
    map.feed(InputEvent::key(keys::UP, false));
    EXPECT_FALSE(map.is_action_held("up"));
}

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        Window::Options options;
        options.width = 200;
        options.height = 100;
        window = Window::open(options);
        ASSERT_NE(window, nullptr);
        // Drains the events that opening the window queued, or they would be counted among those a
        // test pushes.
        window->poll_events();
    }
    std::unique_ptr<Window> window;
};

TEST_F(WindowEvents, TextJoinsItsKeyAndPositionsFollowTheContentScale) {
    window->set_content_scale(2.0f);
    // The size is given in interface units: 200 x 100 pixels at scale 2 are 100 x 50.
    EXPECT_EQ(window->size(), (Vec2{100, 50}));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_z;
    SDL_PushEvent(&e);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, "Z", sizeof t.text.text);
    SDL_PushEvent(&t);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_RIGHT;
    m.button.x = 120;
    m.button.y = 60;
    m.button.clicks = 1;
    SDL_PushEvent(&m);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 77;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.5f;
    SDL_PushEvent(&f);
    f.tfinger.fingerId = 78;
    SDL_PushEvent(&f);
    // Five events go in and four come out, because the text "Z" is folded into the key press
    // before it.
    const auto events = window->poll_events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEvent::Type::key);
    EXPECT_EQ(events[0].keycode, 'Z');
    EXPECT_EQ(events[0].text, "Z");
    EXPECT_EQ(events[1].button, MouseButton::right);
    // Mouse positions arrive in pixels and are divided by the scale: (120, 60) / 2.
    EXPECT_EQ(events[1].position, (Vec2{60, 30}));
    // SDL's finger ids 77 and 78 become small indexes in the order the fingers touched.
    EXPECT_EQ(events[2].finger, 0);
    EXPECT_EQ(events[3].finger, 1);
    // SDL gives finger positions as fractions of the window, so 0.5 of 100 x 50 is (50, 25).
    EXPECT_EQ(events[3].position, (Vec2{50, 25}));
}

}  // namespace
}  // namespace quelmar
