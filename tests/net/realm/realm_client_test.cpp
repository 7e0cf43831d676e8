// The client half: what the realm keeps and tells, the banner, the arena's moves, the rooms.
#include <gtest/gtest.h>

#include "net/in_process_link.hpp"
#include "net/realm/realm_world.hpp"

namespace quelmar::test {
namespace {

// Two clients share one link. The notices and siege changes are kept per client index, not per
// peer id.
class RealmClients : public ::testing::Test {
protected:
    static InProcessLink::Options options(std::vector<std::string> args) {
        InProcessLink::Options o;
        o.args = std::move(args);
        o.write_world = [](const std::filesystem::path& map) { return write_realm_world(map); };
        return o;
    }
    // The options hold only a pointer to these tables, so they are static and outlive each link.
    // The lambda fills them once, on the first call.
    static const ItemFlagTables& flags() {
        static const ItemFlagTables tables = [] {
            ItemFlagTables t{256};
            t.ground[100] = 1;
            return t;
        }();
        return tables;
    }
    explicit RealmClients(std::vector<std::string> args = {"--testserver", "--siege-now"}) : link(2, with_flags(std::move(args))) {
        for (int i = 0; i < 2; ++i) {
            // The world is attached before anyone logs in, so banners shown on entry are recorded
            // too.
            link.client(i).world = &worlds[i];
            _links.push_back(link.client(i).notice.connect([this, i](const std::string& t) { told[i].push_back(t); }));
            _links.push_back(link.client(i).realm().siege_changed.connect([this, i](const Json&) { ++sieges[i]; }));
        }
    }
    static InProcessLink::Options with_flags(std::vector<std::string> args) {
        InProcessLink::Options o = options(std::move(args));
        o.flags = &flags();
        return o;
    }

    InProcessLink link;
    RecordingWorld worlds[2];
    std::map<int, std::vector<std::string>> told;
    std::map<int, int> sieges;

private:
    // Declared last and so destroyed first: the connections go before the maps that their
    // callbacks write to.
    std::vector<Connection> _links;
};

TEST_F(RealmClients, OneBannerPerSiegeStartAndOneForALateArrival) {
    ASSERT_TRUE(link.login(0, "ana"));
    link.enter(0, "Ana", {20, 20, 7});
    // Read right after entry, with no step in between, so the list cannot come from a later
    // broadcast.
    EXPECT_EQ(link.client(0).realm().siege_state()["forts"].size(), 3u) << "the state comes with the entry";
    EXPECT_TRUE(worlds[0].banners.empty());
    // With --siege-now the sieges start after three seconds, so four seconds cover the start of
    // all three forts.
    link.step(4.0);
    EXPECT_EQ(worlds[0].banners, (std::vector<std::string>{"Cerco ao Bastião Esquecido!", "Cerco à Atalaia das Brumas!",
                                                            "Cerco à Cidadela de Cinzas!"}));
    link.step(21.0);
    EXPECT_EQ(worlds[0].banners.size(), 3u) << "scorings of the same siege show none";
    // The state kept arriving during those 21 seconds, which shows that the banner count stayed at
    // 3 because repeats were filtered, not because nothing came.
    EXPECT_GE(sieges[0], 3);
    ASSERT_TRUE(link.login(1, "bia"));
    link.enter(1, "Bia", {21, 20, 7});
    // Bia entered while the sieges were running, so she gets one banner for each at once, without
    // waiting for a new start.
    EXPECT_EQ(worlds[1].banners.size(), 3u);
}

TEST_F(RealmClients, NothingIsSentOffline) {
    Net offline(UserArgs(), link.clock);
    EXPECT_FALSE(offline.realm().send("info"));
    // An empty answer means the tile is free to enter. With no siege state received, no tile is
    // blocked.
    EXPECT_EQ(offline.realm().room_blocked({1, 1, 7}), "");
}

// Plays with --team-size=1, so one hero on each side is enough to start a match that is still
// called 3x3.
class RealmArenaClients : public ::testing::Test {
protected:
    RealmArenaClients() : link(2, options()) {
        for (int i = 0; i < 2; ++i) {
            link.client(i).world = &worlds[i];
            _links.push_back(link.client(i).notice.connect([this, i](const std::string& t) { told[i].push_back(t); }));
            // EXPECT is used because gtest's ASSERT macros return from the function, which a
            // constructor does not allow.
            EXPECT_TRUE(link.login(i, i == 0 ? "ana" : "bia"));
            link.enter(i, i == 0 ? "Ana" : "Bia", {20, 20 + i, 7});
        }
    }
    static InProcessLink::Options options() {
        InProcessLink::Options o;
        o.args = {"--testserver", "--team-size=1"};
        o.write_world = [](const std::filesystem::path& map) { return write_realm_world(map); };
        return o;
    }
    InProcessLink link;
    RecordingWorld worlds[2];
    std::map<int, std::vector<std::string>> told;

private:
    std::vector<Connection> _links;
};

TEST_F(RealmArenaClients, AMatchLiftsTheHeroesAndSendsThemBack) {
    for (int i = 0; i < 2; ++i) {
        // Nearly dead on purpose: only a match that heals its fighters can make the check for full
        // hp below pass.
        link.game(i).hp = 3;
        // The first hero waits in the queue and the second completes the teams, so the match
        // starts during the second pass.
        ASSERT_TRUE(link.client(i).realm().send("arena_3x3", "Aurora"));
        link.pump();
    }
    Game& ana = link.game(0);
    EXPECT_EQ(ana.arena_level, Game::ARENA_LEVEL);
    EXPECT_EQ(ana.hp, ana.max_hp());
    EXPECT_EQ(ana.mana, ana.max_mana());
    EXPECT_EQ(link.client(0).realm().arena_kind(), "3x3");
    EXPECT_EQ(link.client(0).realm().arena_foes(), std::vector<int>{link.peer(1)});
    ASSERT_EQ(worlds[0].arena_moves.size(), 1u);
    // Each move is recorded as a tile and a foe's peer id. A foe of 0 marks the way back, as
    // checked after the match.
    EXPECT_EQ(worlds[0].arena_moves[0].second, link.peer(1));
    EXPECT_NE(std::find(told[0].begin(), told[0].end(),
                        "Arena de Aurora: 3 contra 3! Todos lutam como nível 100, bônus de raridade pela metade. Quem "
                        "chegar a 1 de vida sai."),
              told[0].end());

    // Bia still targets Ana when the match ends, so the check below can show that the target is
    // cleared on leaving.
    worlds[1].target = link.peer(0);
    // Bia is her whole team, so her leaving ends the match for both and gives Ana the win.
    ASSERT_TRUE(link.client(1).realm().send("arena_out"));
    link.pump();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(link.game(i).arena_level, 0);
        EXPECT_TRUE(link.client(i).realm().arena_kind().empty());
        ASSERT_EQ(worlds[i].arena_moves.size(), 2u);
        // Each hero returns to the tile from before the match, and those tiles differ by client,
        // so a mix-up would show.
        EXPECT_EQ(worlds[i].arena_moves[1], (std::pair<TilePos, int>{TilePos{20, 20 + i, 7}, 0}));
        // The maximum drops back to the hero's own level, so hp gained at arena level must be cut
        // to it but stay at 1 or more.
        EXPECT_LE(link.game(i).hp, link.game(i).max_hp());
        EXPECT_GE(link.game(i).hp, 1);
    }
    EXPECT_EQ(worlds[1].target, 0);
    EXPECT_EQ(told[1].back(), "Arena: Você foi derrotado na arena.");
    EXPECT_EQ(told[0].back(), "Arena: Vitória! Prêmio de 800 de ouro no correio.");
}

TEST(RealmRooms, TheOwnersMembersPassAndOthersAreRefusedNearTheEntrance) {
    ManualClock clock;
    Net client(UserArgs(), clock);
    // Three kinds of fort: one owned with a cave, one with a cave but no owner, and one owned
    // without a cave, marked by -1 in all coordinates.
    const Json siege = Json{{"forts",
                             Json::array({Json{{"key", "bastiao"}, {"name", "Bastião Esquecido"}, {"do", "do"}, {"owner", "Leões"},
                                               {"room", Json::array({30, 40, 8})}},
                                          Json{{"key", "atalaia"}, {"name", "Atalaia das Brumas"}, {"owner", ""},
                                               {"room", Json::array({60, 60, 8})}},
                                          Json{{"key", "cidadela"}, {"name", "Cidadela de Cinzas"}, {"owner", "Lobos"},
                                               {"room", Json::array({-1, -1, -1})}}})}};
    // The state is handed in as if the server had sent it, so no server has to run.
    client.dispatch(RpcHost::SERVER_ID, RpcCall{"Realm", "s_siege", Json::array({siege})});
    const std::string refusal = "Esta caverna é a sala de caça da guilda Leões, dona do Bastião Esquecido. Só membros dela entram.";
    struct Case {
        const char* guild;
        TilePos tile;
        std::string answer;
    };
    // The block reaches one tile around the entrance, diagonals included: (31, 41) is refused,
    // (32, 40) is free, and so is another floor. The last case shows that -1 is not read as a real
    // tile, although that fort has an owner.
    const Case cases[] = {
        {"", {30, 40, 8}, refusal},        {"Lobos", {31, 41, 8}, refusal}, {"Leões", {30, 40, 8}, ""},
        {"", {32, 40, 8}, ""},             {"", {30, 40, 7}, ""},          {"", {60, 60, 8}, ""},
        {"", {-1, -1, -1}, ""},
    };
    for (const Case& c : cases) {
        client.my_guild = c.guild;
        EXPECT_EQ(client.realm().room_blocked(c.tile), c.answer) << c.guild << " at " << c.tile.x << "," << c.tile.y;
    }
}

}  // namespace
}  // namespace quelmar::test
