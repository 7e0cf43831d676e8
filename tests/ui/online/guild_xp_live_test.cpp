// Guild experience through the real roads: Ana, pictured in this process, is a member of an
// official guild the server read from its file at start. A monster the server keeps dies under
// her hit; the server credits her the kill, her world gains the experience, a minute later her
// client reports 1 % of it, and the guild window shows the guild's experience risen by it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/monster_db.hpp"
#include "engine/clock.hpp"
#include "game/game.hpp"
#include "net/pve/pve.hpp"
#include "ui/online/live_server_fixture.hpp"
#include "ui/online/online_fixture.hpp"

namespace quelmar {
namespace {

using test::online::has_part;

constexpr const char* GUILD = "Lobos do Norte";
constexpr std::int64_t GUILD_XP = 6000;  // level 2: +2 % experience
constexpr const char* MONSTER = "Ocultista Novato";

std::string guilds_file(std::int64_t now) {
    const Json lobos{{"leader", "Ana"},
                     {"members", {{"Ana", "Líder"}, {"Bia", "Vice-líder"}, {"Caio", "Oficial"}, {"Eli", "Membro"}}},
                     {"created", now - 30 * 86400},
                     {"founding", false},
                     {"xp", GUILD_XP}};
    return Json{{GUILD, lobos}}.dump();
}

class GuildXpLive : public test::online::LiveServerTest {
protected:
    // A walkable tile outside every protection zone, nearest the hero, with room beside it.
    TilePos open_ground() const {
        const TilePos from = world->player->tile;
        const auto fits = [&](TilePos t) {
            for (const int dx : {0, 1}) {
                const TilePos at{t.x + dx, t.y, t.z};
                if (!world->map->is_walkable(at) || world->map->is_protection_zone(at)) {
                    return false;
                }
            }
            return true;
        };
        for (int r = 1; r < 80; ++r) {
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    const TilePos t{from.x + dx, from.y + dy, from.z};
                    if ((std::abs(dx) == r || std::abs(dy) == r) && fits(t)) {
                        return t;
                    }
                }
            }
        }
        return from;
    }
    // The guild window opened afresh (which asks the server), its experience once it answers.
    std::int64_t guild_xp_in_window() {
        if (online->guild_window.panel->is_visible()) {
            online->toggle_guild();
        }
        online->guild_data = Json::object();
        online->toggle_guild();
        pump_until([&] { return json_text(online->guild_data, "name") == GUILD; }, 10.0);
        pump(0.2);
        return json_int(online->guild_data, "xp", -1);
    }
};

TEST_F(GuildXpLive, AKillOfAnOfficialGuildsMemberRaisesTheGuildsExperienceByAHundredth) {
    server_file("guilds.json", guilds_file(SystemClock().unix_time()));
    ASSERT_EQ(start_server(), "");
    ASSERT_EQ(enter("Ana", "Porto Alvorada", [](Game& game) { game.level = 40; }), "");
    Net& net = rig->net;
    EXPECT_EQ(guild_xp_in_window(), GUILD_XP);
    EXPECT_TRUE(has_part(*online->guild_window.panel, "XP da guilda 6000/16000"));
    online->toggle_guild();
    ASSERT_EQ(net.my_guild, GUILD);
    ASSERT_EQ(net.guild_level, 2);

    // Outside the town's protection, where the server lets a monster stand.
    const TilePos ground = open_ground();
    ASSERT_FALSE(world->map->is_protection_zone(ground));
    world->change_floor(ground);
    pump(0.5);
    net.pve().test_spawn(MONSTER, TilePos{ground.x + 1, ground.y, ground.z});
    int sid = 0;
    const auto spawned = [&] {
        for (const auto& [id, ref] : world->mobs_by_sid) {
            if (const Creature* m = ref.get(); m != nullptr && m->display_name == MONSTER) {
                sid = id;
            }
        }
        return sid != 0;
    };
    ASSERT_TRUE(pump_until(spawned, 10.0)) << "no monster mirrored";

    // The monster's experience with the guild's 2 %, a hundredth of it for the guild: 3.
    const std::int64_t earned =
        static_cast<std::int64_t>(static_cast<double>(MonsterDB::get_def(MONSTER).xp) * 1.02);
    ASSERT_GE(earned, 300);
    ASSERT_LT(earned, 400);
    const std::int64_t xp_before = rig->game.xp;
    world->guild_xp = 0.0;
    net.pve().hit(sid, 2000);
    ASSERT_TRUE(pump_until([&] { return rig->game.xp > xp_before; }, 10.0)) << "the kill was not credited";
    EXPECT_NEAR(world->guild_xp, static_cast<double>(earned) / 100.0, 1e-9);

    // Within a minute of play the client reports the whole part.
    for (double t = 0; t < World::GUILD_XP_TIME + 0.5 && world->guild_xp > 0.0; t += 0.25) {
        net.update(0.25);
        rig->advance(0.25);
    }
    EXPECT_EQ(world->guild_xp, 0.0) << "nothing reported within a minute";
    pump(0.5);
    EXPECT_EQ(guild_xp_in_window(), GUILD_XP + 3);
    EXPECT_TRUE(has_part(*online->guild_window.panel, "XP da guilda 6003/16000"));
}

}  // namespace
}  // namespace quelmar
