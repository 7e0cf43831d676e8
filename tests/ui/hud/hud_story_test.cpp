// The story screen: the reveal, "Continuar", a second chapter and clicks around the panel.
#include <gtest/gtest.h>

#include "ui/hud/hud_windows_fixture.hpp"

namespace quelmar {
namespace {

using test::hud::HudTest;
using Access = HUDWindowsTestAccess;

TEST_F(HudTest, StoryRevealsOverFourSecondsAndContinues) {
    start_hud();
    real->show_story("Prólogo", "Era uma vez [color=#ffd080]Quelmar[/color].");
    frame();
    ASSERT_NE(Access::story(*real), nullptr);
    EXPECT_TRUE(real->story_shown());
    EXPECT_TRUE(world->input_locked);
    EXPECT_NEAR(Access::story_text(*real)->visible_ratio(), 0.0f, 0.02f);
    run(2.0);
    EXPECT_NEAR(Access::story_text(*real)->visible_ratio(), 0.5f, 0.05f);
    run(2.1);
    EXPECT_FLOAT_EQ(Access::story_text(*real)->visible_ratio(), 1.0f);

    // A second chapter leaves one screen only.
    real->show_story("Epílogo", "Fim.");
    frame();
    int screens = 0;
    for (const auto& child : real->root->children()) {
        screens += child->name() == "StoryScreen" ? 1 : 0;
    }
    EXPECT_EQ(screens, 1);

    // Clicks on the dimmed map, even over the log, land on the screen.
    viewport->layout();
    EXPECT_EQ(viewport->control_at({30, 650}), Access::story(*real));
    EXPECT_EQ(viewport->control_at({640, 20}), Access::story(*real));
    // Escape leaves it.
    key(keys::ESCAPE);
    EXPECT_TRUE(real->story_shown());

    // "Continuar" after a second, mid-reveal: gone at once, input back.
    run(1.0);
    Button* button = Access::story_button(*real);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Continuar");
    button->press();
    EXPECT_FALSE(real->story_shown());
    frame();
    EXPECT_FALSE(world->input_locked);
    // The world's own removal with nothing shown does nothing.
    real->close_story();
}

}  // namespace
}  // namespace quelmar
