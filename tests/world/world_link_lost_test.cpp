// A hero that came from a server is never written over the offline save once its link is lost.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/files.hpp"
#include "engine/input_event.hpp"
#include "game/game.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

class LinkLostTest : public WorldTest {
protected:
    std::string save_bytes() const { return read_file(game.SAVE_PATH).value_or("<missing>"); }
};

TEST_F(LinkLostTest, EverySavePathLeavesTheOfflineFileAsItWas) {
    game.set_net(&net);
    game.gold = 123;
    ASSERT_EQ(game.save_game(), "");
    const std::string offline = save_bytes();

    net.set_online(true);
    World& w = start();
    ASSERT_TRUE(game.from_server());
    game.gold = 99'999;
    EXPECT_EQ(w.save(), "");  // online: the record goes to the server
    EXPECT_EQ(save_bytes(), offline);

    // The link drops as the transport reports it: the service is offline again.
    net.set_online(false);
    EXPECT_EQ(w.save(), std::string(Game::LINK_LOST));  // the menu's save and its way to the title
    InputEvent quit;
    quit.type = InputEvent::Type::quit;
    w.unhandled_input(quit);
    run(World::AUTOSAVE_TIME * 2 + 1.0, 0.5);
    EXPECT_EQ(std::count(hud->messages.begin(), hud->messages.end(), std::string(Game::LINK_LOST)), 1);
    EXPECT_EQ(game.save_game(), std::string(Game::LINK_LOST));
    EXPECT_EQ(save_bytes(), offline);

    // The offline hero loaded again saves as before.
    ASSERT_TRUE(game.load_game());
    EXPECT_FALSE(game.from_server());
    EXPECT_EQ(game.gold, 123);
    EXPECT_EQ(game.save_game(), "");
    game.new_game("Outro", "aprendiz");
    EXPECT_FALSE(game.from_server());
    game.set_net(nullptr);
}

}  // namespace
}  // namespace quelmar::test::world
