// What a game master's command does to this client's hero, and the calls its decoder refuses.
#include <gtest/gtest.h>

#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/gm/gm_calls.hpp"
#include "net/recording_sink.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// Joins one client's Net to a real Game, with recorders in place of the sink and the world, so a
// test sends an order and reads its effect from the game or from what the recorders kept.
class GmClientTest : public ::testing::Test {
protected:
    GmClientTest() : game(UserArgs(), saves.path()), net(UserArgs(), clock, &game) {
        net.set_sink(&sink);
        net.world = &world;
        game.new_game("Bia", "aprendiz");
    }
    // Passes the call to dispatch under the server's id, as if it had come over the network, so
    // the tests take the route of a received call and not a shortcut to a handler.
    void order(Json args) { net.dispatch(RpcHost::SERVER_ID, RpcCall{"Gm", "s_gm", std::move(args)}); }

    // Members are built in this order and destroyed in reverse. The game needs the save folder,
    // and net takes the clock and the game, so these must exist before it and outlive it.
    test::TempDir saves;
    ManualClock clock;
    Game game;
    RecordingSink sink;
    RecordingWorld world;
    Net net;
};

TEST_F(GmClientTest, GoldStaysWithinItsBoundsAndIsAnnounced) {
    struct Case {
        std::int64_t held;
        std::int64_t given;
        std::int64_t after;
    };
    // 300 - 500 would be -200 and stops at 0; GOLD_MAX - 1 plus GOLD_MAX stops at GOLD_MAX. The
    // message names the amount given, not the change made, so the first case still says -500.
    const Case cases[] = {{300, -500, 0}, {300, 500, 800}, {protocol::GOLD_MAX - 1, protocol::GOLD_MAX, protocol::GOLD_MAX}};
    for (const Case& c : cases) {
        game.gold = c.held;
        world.messages.clear();
        int announced = 0;
        // The counter starts at 0 in each round, so the check asks for exactly one signal per
        // order.
        const Connection link = game.stats_changed.connect([&] { ++announced; });
        order(Json::array({"gold", {c.given}}));
        EXPECT_EQ(game.gold, c.after) << c.given;
        EXPECT_EQ(world.messages, std::vector<std::string>{"Você recebeu " + std::to_string(c.given) + " de ouro."});
        EXPECT_EQ(announced, 1);
    }
}

TEST_F(GmClientTest, ItemsGoIntoTheBagAsFarAsTheyFit) {
    // Counted first, so the test does not depend on what a new hero already carries.
    const std::int64_t potions = game.count_item("pocao_vida");
    order(Json::array({"item", {"pocao_vida", 7}}));
    EXPECT_EQ(game.count_item("pocao_vida"), potions + 7);
    EXPECT_TRUE(world.messages.empty());

    // Fill all but two cells; three swords (one cell each) leave one out, said so.
    const int free_before = game.free_slots();
    for (int i = 0; i < free_before - 2; ++i) {
        ASSERT_TRUE(game.add_item("espada_longa", 1, false));
    }
    const std::int64_t swords = game.count_item("espada_longa");
    order(Json::array({"item", {"espada_longa", 3}}));
    // Two cells were free for three swords: two land, and one notice covers the whole order.
    EXPECT_EQ(game.count_item("espada_longa"), swords + 2);
    EXPECT_EQ(game.free_slots(), 0);
    EXPECT_EQ(world.messages, std::vector<std::string>{"Bolsa cheia."});
}

TEST_F(GmClientTest, LevelAndHealFillHealthAndMana) {
    // Low values make the refill visible. The maxima are read after the order, so they are those
    // of level 300.
    game.hp = 1;
    game.mana = 0;
    order(Json::array({"level", {300}}));
    EXPECT_EQ(game.level, 300);
    EXPECT_EQ(game.xp, Game::xp_for(300));
    EXPECT_EQ(game.hp, game.max_hp());
    EXPECT_EQ(game.mana, game.max_mana());
    EXPECT_EQ(world.messages, std::vector<std::string>{"Agora você está no nível 300."});
    EXPECT_EQ(world.banners, std::vector<std::string>{"Nível 300"});
    game.hp = 1;
    game.mana = 1;
    order(Json::array({"heal", Json::array()}));
    EXPECT_EQ(game.hp, game.max_hp());
    EXPECT_EQ(game.mana, game.max_mana());
    EXPECT_EQ(world.messages.back(), "Vida e mana cheias.");
    order(Json::array({"tp", {5, 6, 8}}));
    EXPECT_EQ(world.teleports, (std::vector<TilePos>{TilePos{5, 6, 8}}));
}

TEST_F(GmClientTest, WithoutAWorldNothingHappens) {
    // Without a world the order must stop before it touches the hero; applied, it would give 510.
    net.world = nullptr;
    game.gold = 10;
    order(Json::array({"gold", {500}}));
    EXPECT_EQ(game.gold, 10);
}

TEST(GmOrderDecoder, RefusesEveryShapeButTheFive) {
    struct Case {
        Json args;
        std::string why;  // "" when taken
    };
    // The pairs sit on the edges: 65535 is taken and 65536 refused, 100 items and not 101, level
    // 300 and not 301. A wrong type or too few values gets the same text as a value out of range,
    // as with the string "500" or a tp of two numbers. The last case counts the entries of the
    // whole call.
    const Case cases[] = {
        {Json::array({"tp", {65535, 65535, 15}}), ""},
        {Json::array({"tp", {65536, 5, 7}}), "what tp fora do mapa"},
        {Json::array({"tp", {5, 5}}), "what tp fora do mapa"},
        {Json::array({"gold", {-protocol::GOLD_MAX}}), ""},
        {Json::array({"gold", {protocol::GOLD_MAX + 1}}), "what gold fora de -9007199254740991 a 9007199254740991"},
        {Json::array({"gold", {"500"}}), "what gold fora de -9007199254740991 a 9007199254740991"},
        {Json::array({"item", {"pocao_vida", 100}}), ""},
        {Json::array({"item", {"pocao_vida", 101}}), "what item fora de 1 a 100"},
        {Json::array({"item", {"pocao_vida", 0}}), "what item fora de 1 a 100"},
        {Json::array({"item", {"naoexiste", 1}}), "what item fora do catálogo"},
        {Json::array({"level", {300}}), ""},
        {Json::array({"level", {301}}), "what level fora de 1 a 300"},
        {Json::array({"heal", Json::array()}), ""},
        {Json::array({"heal", {1}}), "what heal leva lista vazia"},
        {Json::array({"voar", Json::array()}), "what desconhecido"},
        {Json::array({"gold", 500}), "what argumentos não são lista"},
        {Json::array({"gold"}), "what argumentos não são lista"},
        {Json::array({"gold", {5}, 1}), "argumentos a mais (3)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(protocol::decode_checked<protocol::GmEffect>(c.args).why, c.why) << c.args.dump();
    }
}

}  // namespace
}  // namespace quelmar
