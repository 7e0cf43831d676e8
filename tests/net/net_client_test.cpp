// The client side of the online service: requests and what server news does to the hero.
#include <gtest/gtest.h>

#include "game/game.hpp"
#include "game/settings.hpp"
#include "net/core/net.hpp"
#include "net/recording_sink.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// Drives a client-side Net with recorders in place of the transport and the world, so that each
// test can read what was sent and what reached the hero. Outgoing calls are read from sink.sent,
// while server news enters through from_server and takes the ordinary dispatch path. Net works on
// the same Game object the tests read, so gold and name changes show up there directly. Outgoing
// requests are dropped until the client is online, hence the set_online or enter_world at the
// start of the tests that expect one.
class NetClientTest : public ::testing::Test {
protected:
    NetClientTest() : game(UserArgs(), saves.path()), settings(saves / "settings.cfg"), net(UserArgs(), clock, &game, &settings) {
        net.set_sink(&sink);
        net.world = &world;
    }
    // Peer 1 stands for the server here, so the news goes through the same dispatch as a call from
    // the wire.
    void from_server(const std::string& name, Json args) { net.dispatch(1, RpcCall{"Net", name, std::move(args)}); }
    std::vector<std::string> sent_names() const {
        std::vector<std::string> names;
        for (const Sent& s : sink.sent) {
            names.push_back(s.call.name);
        }
        return names;
    }

    // Members are built in this order and destroyed in reverse. The folder must exist before game
    // and settings take paths in it, and net comes last because it holds pointers to game,
    // settings, sink and world.
    test::TempDir saves;
    ManualClock clock;
    Game game;
    Settings settings;
    RecordingSink sink;
    RecordingWorld world;
    Net net;
};

TEST_F(NetClientTest, NothingIsSentWhileOffline) {
    net.save_character(game.to_dict());
    net.send_move(TilePos{1, 2, 7}, 2);
    net.send_chat("mundo", "oi");
    net.party("invite", 3);
    game.friends = {"Bia"};
    net.request_friends();
    EXPECT_TRUE(sink.sent.empty());
    // The offline refusal is also returned, so a caller can tell that no war was declared.
    EXPECT_FALSE(net.guild_war("war", "Lobos", 5, 0));
}

TEST_F(NetClientTest, EnteringGoesOnlineAndSendsTheWholeRecord) {
    game.new_game("Ana", "aprendiz");
    net.enter_world();
    EXPECT_TRUE(net.online());
    ASSERT_EQ(sent_names(), (std::vector<std::string>{"c_enter"}));
    EXPECT_EQ(sink.sent[0].call.args[0], game.to_dict());
    net.send_move(TilePos{5, 6, 7}, 1);
    // Moves go unreliable, as four plain numbers: the tile's x, y and z, then the facing.
    EXPECT_FALSE(sink.sent.back().reliable);
    EXPECT_EQ(sink.sent.back().call.args, Json::array({5, 6, 7, 1}));
}

TEST_F(NetClientTest, LookTravelsWithColourTextsAndTheHerosHealth) {
    net.set_online(true);
    Appearance app;
    app.look = 18;
    app.colors = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 1)};
    app.aura = Color(1, 0.5f, 0, 0.5f);
    net.send_look(app);
    const Json& args = sink.sent.back().call.args;
    EXPECT_EQ(args[0]["colors"], Json::array({"ff0000ff", "00ff00ff", "0000ffff", "ffffffff"}));
    // Colours travel as RRGGBBAA in hex. A channel of 0.5 is 127.5 out of 255 and rounds up to
    // 128, hex 80, so (1, 0.5, 0, 0.5) becomes ff800080.
    EXPECT_EQ(args[0]["aura"], "ff800080");
    EXPECT_EQ(args[1], game.level);
    EXPECT_EQ(args[2], game.hp);
    EXPECT_EQ(args[3], game.max_hp());
}

TEST_F(NetClientTest, WarWagerTakesTheGoldFirst) {
    net.set_online(true);
    game.gold = 500;
    EXPECT_TRUE(net.guild_war("war", "Lobos", 7005, 500));
    EXPECT_EQ(game.gold, 0);
    // The wager pays: the hero is saved right after it, counting one paying call.
    EXPECT_EQ(sent_names(), (std::vector<std::string>{"c_wager", "c_save", "c_guild"}));
    EXPECT_EQ(sink.sent[1].call.args[1], 1);
    EXPECT_EQ(sink.sent[1].call.args[2], 0);
    sink.sent.clear();
    // Without a wager no gold moves, so neither c_wager nor the save goes out, just the guild
    // call.
    EXPECT_TRUE(net.guild_war("accept_war", "Lobos", 0, 0));
    EXPECT_EQ(sent_names(), (std::vector<std::string>{"c_guild"}));

    std::vector<std::string> notices;
    const Connection link = net.notice.connect([&](const std::string& t) { notices.push_back(t); });
    sink.sent.clear();
    // The first wager left 0 gold, so even a wager of 1 is refused on the client, with a local
    // notice and no call.
    EXPECT_FALSE(net.guild_war("war", "Lobos", 7005, 1));
    EXPECT_EQ(notices, (std::vector<std::string>{"Ouro insuficiente para a aposta."}));
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(NetClientTest, ServerNewsReachesTheHero) {
    game.gold = 4000;
    from_server("s_guild_created", Json::array({"Lobos"}));
    EXPECT_EQ(game.gold, 0);
    from_server("s_renamed", Json::array({"Ana 2"}));
    EXPECT_EQ(game.char_name, "Ana 2");

    game.blocked = {"Chato"};
    // Names on the block list match without regard to case: "chato" is silenced by the entry
    // "Chato", and only Bia's line is heard.
    from_server("s_chat", Json::array({"local", "chato", "olá", 7}));
    from_server("s_chat", Json::array({"local", "Bia", "olá", 8}));
    EXPECT_EQ(world.said, (std::vector<std::pair<int, std::string>>{{8, "olá"}}));

    // XP with no creature name is credited silently. Both amounts count, 120 + 30 = 150, but one
    // message appears.
    from_server("s_party_xp", Json::array({120, ""}));
    EXPECT_TRUE(world.messages.empty());
    from_server("s_party_xp", Json::array({30, "Lobo"}));
    EXPECT_EQ(world.messages, (std::vector<std::string>{"Grupo: +30 XP (Lobo)"}));
    EXPECT_EQ(world.xp, 150);
}

TEST_F(NetClientTest, DuelEndClearsOnlyTheOldOpponentsTarget) {
    from_server("s_duel", Json::array({5, "Duelo!"}));
    // The hero has turned to 9 while duelling 5, so the end of the duel must leave that target
    // alone. In the second round the target is the opponent itself and is cleared.
    world.target = 9;
    from_server("s_duel", Json::array({0, "O duelo terminou."}));
    EXPECT_EQ(world.target, 9);
    from_server("s_duel", Json::array({5, "Duelo!"}));
    world.target = 5;
    from_server("s_duel", Json::array({0, "O duelo terminou."}));
    EXPECT_EQ(world.target, 0);
    EXPECT_EQ(net.duel_with, 0);
}

TEST_F(NetClientTest, MovesOfUnknownPlayersAreIgnored) {
    from_server("s_move", Json::array({4, 10, 10, 7, 2}));
    EXPECT_TRUE(world.moves.empty());
    from_server("s_player", Json::array({4, Json{{"name", "Bia"}}}));
    // Of three moves, just this one falls between s_player and s_player_gone, so world.moves holds
    // a single 4.
    from_server("s_move", Json::array({4, 11, 10, 7, 2}));
    from_server("s_player_gone", Json::array({4}));
    from_server("s_move", Json::array({4, 12, 10, 7, 2}));
    EXPECT_EQ(world.moves, (std::vector<int>{4}));
}

TEST_F(NetClientTest, APartyOfOneIsNoParty) {
    net.set_online(true);
    from_server("s_party", Json::array({Json{{"members", Json::array({"Ana"})}}}));
    EXPECT_FALSE(net.in_party());
    from_server("s_party", Json::array({Json{{"members", Json::array({"Ana", "Bia"})}}}));
    EXPECT_TRUE(net.in_party());
}

TEST_F(NetClientTest, FriendsQueryCarriesTheWholeListAndTheAnswerReachesTheWindows) {
    net.set_online(true);
    game.friends = {"Bia", "corvo"};
    net.request_friends();
    ASSERT_EQ(sent_names(), (std::vector<std::string>{"c_friends"}));
    // The whole list is one argument, hence the array inside the argument array.
    EXPECT_EQ(sink.sent[0].call.args, Json::array({Json::array({"Bia", "corvo"})}));

    std::vector<Json> answers;
    const Connection link = net.friends_status.connect([&](const Json& st) { answers.push_back(st); });
    const Json status{{"Bia", {{"online", true}, {"level", 12}, {"cls", "mago"}}}};
    from_server("s_friends", Json::array({status}));
    // Not a record: refused before anyone sees it.
    from_server("s_friends", Json::array({Json::array({"Bia"})}));
    EXPECT_EQ(answers, (std::vector<Json>{status}));
}

}  // namespace
}  // namespace quelmar
