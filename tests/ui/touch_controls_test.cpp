// The touch stick and buttons over the fixture world, driven by injected fingers and the mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/line_edit.hpp"
#include "engine/ui/style_box.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/hud/hud_windows_fixture.hpp"
#include "ui/touch_controls.hpp"

namespace quelmar {
namespace {

using test::hud::HudTest;

// The stick's centre on a 1280 x 720 screen: 40 px in from the left and bottom, 70 px radius.
constexpr Vec2 CENTRE{40 + 70, 720 - 40 - 70};

class TouchTest : public HudTest {
protected:
    TouchControls* touch = nullptr;
    bool touchscreen = false;

    void start() {
        start_hud([this](HUD& hud) { hud.has_touchscreen = [this] { return touchscreen; }; });
        settings.touch_mode = "on";
        settings.apply();
        touch = real->touch;
        ASSERT_NE(touch, nullptr);
        ASSERT_TRUE(touch->is_visible());
    }
    void finger(Vec2 at, int index, bool down) { viewport->push_input(InputEvent::touch(at, index, down)); }
    void drag(Vec2 at, int index) { viewport->push_input(InputEvent::touch_drag(at, index)); }
    World::Step dir() const { return world->touch_dir; }
    Button& button(const std::string& label) {
        for (Button* b : touch->buttons) {
            if (b->text() == label) {
                return *b;
            }
        }
        ADD_FAILURE() << label;
        return *touch->buttons.front();
    }
    Vec2 centre_of(const Button& b) const { return b.global_position() + b.size() / 2; }
};

TEST_F(TouchTest, StickTable) {
    start();
    const auto at_angle = [](double degrees, float radius) {
        const double r = degrees * 3.14159265358979323846 / 180.0;
        return Vec2{static_cast<float>(std::cos(r) * radius), static_cast<float>(std::sin(r) * radius)};
    };
    const struct {
        const char* what;
        Vec2 offset;
        World::Step want;
    } cases[] = {
        {"17 px: inside the dead zone", {17, 0}, {0, 0}},
        {"18 px walks", {18, 0}, {1, 0}},
        {"0°", at_angle(0, 40), {1, 0}},
        {"90° is down", at_angle(90, 40), {0, 1}},
        {"180°", at_angle(180, 40), {-1, 0}},
        {"-90° is up", at_angle(-90, 40), {0, -1}},
        {"22.4° stays right", at_angle(22.4, 40), {1, 0}},
        {"22.5° goes to the larger multiple", at_angle(22.5, 40), {1, 1}},
        {"-22.5° goes to the larger multiple", at_angle(-22.5, 40), {1, 0}},
        {"157.5° goes to 180°", at_angle(157.5, 40), {-1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        finger(CENTRE + c.offset, 0, true);
        EXPECT_EQ(touch->_stick_touch, 0);
        EXPECT_NEAR(touch->knob_pos.x, c.offset.x, 1e-3);
        EXPECT_NEAR(touch->knob_pos.y, c.offset.y, 1e-3);
        EXPECT_EQ(dir(), c.want);
        finger(CENTRE + c.offset, 0, false);
        // Lifting stops the walk and centres the knob.
        EXPECT_EQ(touch->_stick_touch, TouchControls::NO_POINTER);
        EXPECT_EQ(dir(), (World::Step{0, 0}));
        EXPECT_EQ(touch->knob_pos, (Vec2{0, 0}));
    }
}

TEST_F(TouchTest, ADragPastTheRimKeepsTheKnobInAndWalks) {
    start();
    const TilePos from = world->player->tile;
    finger(CENTRE, 0, true);
    EXPECT_EQ(dir(), (World::Step{0, 0}));
    // Off the stick altogether: the finger still drives it.
    drag(CENTRE + Vec2{100, 0}, 0);
    EXPECT_NEAR(touch->knob_pos.x, 49, 1e-3);
    EXPECT_NEAR(touch->knob_pos.y, 0, 1e-3);
    EXPECT_EQ(dir(), (World::Step{1, 0}));
    // The first step started at once, without waiting for a frame.
    EXPECT_TRUE(world->player->moving);
    run(1.0);
    EXPECT_GT(world->player->tile.x, from.x);
    finger(CENTRE + Vec2{120, 0}, 0, false);
    EXPECT_EQ(dir(), (World::Step{0, 0}));
}

TEST_F(TouchTest, TheNewestFingerHoldsTheStick) {
    start();
    finger(CENTRE + Vec2{40, 0}, 0, true);
    finger(CENTRE + Vec2{0, 40}, 1, true);
    EXPECT_EQ(touch->_stick_touch, 1);
    EXPECT_EQ(dir(), (World::Step{0, 1}));
    // The first finger no longer holds it: its moves pass, its lift only centres the knob.
    drag(CENTRE + Vec2{-40, 0}, 0);
    EXPECT_EQ(dir(), (World::Step{0, 1}));
    finger(CENTRE + Vec2{-40, 0}, 0, false);
    EXPECT_EQ(touch->_stick_touch, 1);
    EXPECT_EQ(dir(), (World::Step{0, 0}));
    // The holder takes over again at its next move.
    drag(CENTRE + Vec2{0, -40}, 1);
    EXPECT_EQ(dir(), (World::Step{0, -1}));
    finger(CENTRE, 1, false);
    EXPECT_EQ(touch->_stick_touch, TouchControls::NO_POINTER);
}

TEST_F(TouchTest, TheMouseWorksTheStickOnlyWithoutATouchScreen) {
    start();
    for (const bool screen : {false, true}) {
        SCOPED_TRACE(screen ? "touch device" : "desktop");
        touchscreen = screen;
        viewport->push_input(InputEvent::mouse_motion(CENTRE + Vec2{30, 0}));
        viewport->push_input(InputEvent::mouse_button(CENTRE + Vec2{30, 0}, MouseButton::left, true));
        viewport->push_input(InputEvent::mouse_motion(CENTRE + Vec2{0, -30}));
        EXPECT_EQ(touch->_stick_touch, screen ? TouchControls::NO_POINTER : TouchControls::MOUSE);
        EXPECT_EQ(dir(), screen ? (World::Step{0, 0}) : (World::Step{0, -1}));
        viewport->push_input(InputEvent::mouse_button(CENTRE + Vec2{0, -30}, MouseButton::left, false));
        EXPECT_EQ(dir(), (World::Step{0, 0}));
        // A finger counts on either.
        finger(CENTRE + Vec2{-30, 0}, 0, true);
        EXPECT_EQ(dir(), (World::Step{-1, 0}));
        finger(CENTRE + Vec2{-30, 0}, 0, false);
    }
}

TEST_F(TouchTest, ButtonsActOnTheWorldWithoutTakingTheFocus) {
    start();
    Game& hero = world->game();
    // "1" with no spell learned does nothing at all.
    hero.learned.clear();
    const std::int64_t mana = hero.mana;
    const std::size_t lines = HUDWindowsTestAccess::lines(*real).size();
    finger(centre_of(button("1")), 0, true);
    finger(centre_of(button("1")), 0, false);
    EXPECT_EQ(hero.mana, mana);
    EXPECT_EQ(HUDWindowsTestAccess::lines(*real).size(), lines);
    EXPECT_FALSE(world->target);

    // "⚔" targets the nearest monster.
    const TilePos at = world->player->tile;
    Creature* pig = creature_at(TilePos{at.x + 2, at.y, 7});
    world->monsters = {pig};
    finger(centre_of(button("⚔")), 0, true);
    EXPECT_EQ(world->target.get(), pig);

    // A finger shows the pressed look until it lifts.
    const auto fill = [](const Button& b) {
        return std::static_pointer_cast<StyleBoxFlat>(b.get_theme_stylebox("normal"))->bg_color.a;
    };
    // Its colour at 70 % while held, 35 % after, both over the dark backing that keeps the
    // world's names from showing through.
    const auto over_backing = [](float a) { return a + TouchControls::BACKING.a * (1 - a); };
    EXPECT_FLOAT_EQ(fill(button("⚔")), over_backing(0.7f));
    finger(centre_of(button("⚔")), 0, false);
    EXPECT_FLOAT_EQ(fill(button("⚔")), over_backing(0.35f));

    // "♥" drinks a health potion.
    ASSERT_TRUE(hero.add_item("pocao_vida", 2, false));
    const std::int64_t potions = hero.count_item("pocao_vida");
    hero.hp = 1;
    finger(centre_of(button("♥")), 1, true);
    EXPECT_EQ(hero.count_item("pocao_vida"), potions - 1);
    EXPECT_GT(hero.hp, 1);

    // A click leaves no button focused, and the hot keys still answer.
    auto* field = real->root->add<LineEdit>();
    field->grab_focus();
    const Vec2 sword = centre_of(button("⚔"));
    viewport->push_input(InputEvent::mouse_motion(sword));
    viewport->push_input(InputEvent::mouse_button(sword, MouseButton::left, true));
    viewport->push_input(InputEvent::mouse_button(sword, MouseButton::left, false));
    for (Button* b : touch->buttons) {
        EXPECT_FALSE(b->has_focus()) << b->text();
    }
    viewport->push_input(InputEvent::key(settings.key_of("crafting"), true));
    EXPECT_TRUE(real->game_windows()->crafting.panel->is_visible());
}

TEST_F(TouchTest, ThePreferenceShowsThemAndMovesTheLog) {
    start();
    EXPECT_EQ(real->log_panel->offset(SIDE_TOP), -370);
    EXPECT_EQ(real->log_panel->offset(SIDE_BOTTOM), -234);
    finger(CENTRE + Vec2{40, 0}, 0, true);
    ASSERT_EQ(dir(), (World::Step{1, 0}));
    settings.touch_mode = "off";
    settings.apply();
    EXPECT_FALSE(touch->is_visible());
    EXPECT_EQ(real->log_panel->offset(SIDE_TOP), -150);
    EXPECT_EQ(real->log_panel->offset(SIDE_BOTTOM), -14);
    // Hidden while held, the stick lets go rather than walk on by itself.
    EXPECT_EQ(dir(), (World::Step{0, 0}));
    // "auto" on a desktop without a touch screen keeps them away.
    settings.touch_mode = "auto";
    settings.apply();
    EXPECT_FALSE(touch->is_visible());
}

}  // namespace
}  // namespace quelmar
