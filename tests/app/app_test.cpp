/*
 * Runs an App inside the test process with chosen arguments, then looks at the scene and window
 * after a frame or two. Server arguments must win over title options and open no window.
 */
#include <gtest/gtest.h>

#include "app/app.hpp"
#include "engine/version.hpp"
#include "support/free_port.hpp"
#include "ui/menu/menu.hpp"

namespace quelmar {
namespace {

TEST(App, TheServerRoleIgnoresTheTitleOptions) {
    App app(UserArgs({"--server", "--testserver", "--no-web", "--port=" + std::to_string(test::free_udp_port()), "--menu=create",
                      "--class=mago", "--autostart"}));
    ASSERT_EQ(app.start(), "");
    app.frame();
    ASSERT_NE(app.tree().current_scene(), nullptr);
    EXPECT_EQ(app.tree().current_scene()->name(), "ServerMain");
    EXPECT_EQ(app.window(), nullptr);
}

TEST(App, TheTitleOpensInTheWindowWithTheProgramsSettings) {
    App app(UserArgs({"--menu=online"}));
    ASSERT_EQ(app.start(), "");
    app.frame();
    app.frame();
    // The cast gives null for a missing scene and for one of another type, so the check must
    // precede the reads of the menu's fields.
    auto* menu = dynamic_cast<Menu*>(app.tree().current_scene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->version_lbl->text(), std::string("v") + VERSION);
    EXPECT_EQ(menu->srv_edit->text(), App::DEFAULT_SERVER);
    EXPECT_TRUE(menu->online_box->is_visible());
    EXPECT_NE(app.window(), nullptr);
}

}  // namespace
}  // namespace quelmar
