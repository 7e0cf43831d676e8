// What the world does with the monster service's news that has its body already: a boss's
// ground blow and the world events.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/pve/pve.hpp"
#include "world/endgame.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

class WorldNetTest : public WorldTest {};

TEST_F(WorldNetTest, AGroundBlowHurtsALivingHeroAndNotADeadOne) {
    World& w = start();
    const std::int64_t hp = game.hp;
    w.area_blow(500, "Titã de Pedra");
    EXPECT_LT(game.hp, hp);
    EXPECT_NE(std::find(hud->messages.begin(), hud->messages.end(), "O golpe de Titã de Pedra acerta você!"),
              hud->messages.end());

    w.damage_player(1'000'000, nullptr);
    ASSERT_TRUE(w.hero_dead());
    const std::size_t messages = hud->messages.size();
    w.area_blow(500, "Titã de Pedra");
    EXPECT_EQ(hud->messages.size(), messages);
    EXPECT_EQ(game.hp, 0);
}

TEST_F(WorldNetTest, AServerEventGoesToTheEndGame) {
    World& w = start();
    const Json room = ServerEvent::final_room({3, 4}, {"Ana", "Bia"});
    w.server_event(room);
    EXPECT_EQ(net.pve().final_room, room);
    w.server_event(ServerEvent::inv_start("Aurora", 12, false));
    EXPECT_EQ(w.endgame->invasion_city, "Aurora");
    EXPECT_EQ(w.endgame->invasion_left, 12);
}

}  // namespace
}  // namespace quelmar::test::world
