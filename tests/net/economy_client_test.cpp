// The economy's client half: who may enter a house, parcels and chest goods into the hero,
// and the ranked arena's start and end.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "data/houses.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/economy_calls.hpp"
#include "net/recording_sink.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// Two 4 by 4 houses, each with its middle 2 by 2 tiles listed as inside. The door of h1 at (11,
// 13) is on the south row of the rectangle and not in that list, which one of the entry cases
// relies on.
constexpr const char* TWO_HOUSES = R"({"houses": [
  {"id": "h1", "city": "Aurora", "n": 1, "rect": [10, 10, 4, 4], "inside": [[11, 11], [12, 11], [11, 12], [12, 12]],
   "door": [11, 13], "size": 4, "rent": 500},
  {"id": "h2", "city": "Aurora", "n": 2, "rect": [20, 10, 4, 4], "inside": [[21, 11], [22, 11], [21, 12], [22, 12]],
   "door": [21, 13], "size": 4, "rent": 300}]})";
constexpr TilePos IN_H1{11, 11, 7};
constexpr TilePos IN_H2{21, 12, 7};

// Joins a Game, Settings and Net in an online session whose outgoing calls and hero moves are
// recorded instead of carried out. A test feeds a server call through from_server or makes a
// request through net.eco(), then reads the outcome from sink, world, told, boxes and the game
// itself.
class EconomyClientTest : public ::testing::Test {
protected:
    EconomyClientTest()
        : game(UserArgs(), saves.path()), settings(saves / "settings.cfg"), net(UserArgs(), clock, &game, &settings) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // Houses is pointed at the file.
        std::ofstream(saves / "houses.json", std::ios::binary) << TWO_HOUSES;
        Houses::use_file(saves / "houses.json");
        net.set_sink(&sink);
        net.world = &world;
        game.new_game("Ana", "aprendiz");
        net.set_online(true);
        // Connected after the setup, so told and boxes start without anything announced by
        // new_game or set_online.
        told_link = net.notice.connect([this](const std::string& text) { told.push_back(text); });
        box_link = net.eco().mail_data.connect([this](const Json& data) { boxes.push_back(data); });
    }
    // Houses keeps its file beyond one fixture, so it is pointed at a name that is never written
    // here; otherwise later tests could still see these two houses.
    ~EconomyClientTest() override { Houses::use_file(saves / "none.json"); }

    // Encodes the call and hands it to dispatch under the server's id, so the decoding and the
    // handler both run as for a real message. Service and method names come from the call type's
    // own INFO.
    template <typename Call>
    void from_server(Call call) {
        net.dispatch(RpcHost::SERVER_ID,
                     RpcCall{std::string(Call::INFO.service), std::string(Call::INFO.name), protocol::encode(call)});
    }
    // Names in sending order, which lets a test check that one call went out before another.
    std::vector<std::string> sent_names() const {
        std::vector<std::string> names;
        for (const Sent& s : sink.sent) {
            names.push_back(s.call.name);
        }
        return names;
    }
    // The arguments of the c_mail calls sent to the server, whatever their action; the first
    // argument tells a return from other mail requests.
    std::vector<Json> returns() const {
        std::vector<Json> out;
        for (const Sent& s : sink.to(RpcHost::SERVER_ID, "c_mail")) {
            out.push_back(s.call.args);
        }
        return out;
    }
    // Fills every usable cell of the bag but `free` with one sword each.
    void fill_bag(int free) {
        // A failed add leaves this helper at once, since the loop would otherwise never end. A bag
        // that already has no more than the wanted free cells is left as it is.
        while (game.free_slots() > free) {
            ASSERT_TRUE(game.add_item("espada_curta", 1, false));
        }
    }

    // Declared first because game and settings take their paths from it while being built; it is
    // also destroyed last, after everything that uses the folder.
    test::TempDir saves;
    ManualClock clock;
    Game game;
    Settings settings;
    RecordingSink sink;
    RecordingWorld world;
    Net net;
    std::vector<std::string> told;
    std::vector<Json> boxes;
    Connection told_link;
    Connection box_link;
};

TEST_F(EconomyClientTest, HouseEntryFollowsOnlineStateOwnersGuestsAndGuilds) {
    // The guest is written "ana" in lower case while the hero is "Ana", which is what makes the
    // letter case row a refusal. Only h2 has a guild, so it serves as the headquarters.
    const Json rented = Json{{"h1", {{"owner_name", "Bia"}, {"guests", {"Caio", "ana"}}, {"guild", ""}}},
                             {"h2", {{"owner_name", "Davi"}, {"guests", Json::array()}, {"guild", "Lobos"}}}};
    const struct {
        const char* what;
        bool online;
        Json table;
        std::string guild;
        std::string hero;
        TilePos tile;
        bool allowed;
    } cases[] = {
        {"offline every house is open", false, rented, "", "Ana", IN_H1, true},
        {"no table yet", true, Json::object(), "", "Ana", IN_H1, true},
        {"a tile of no house", true, rented, "", "Ana", TilePos{30, 30, 7}, true},
        {"the door belongs to no house", true, rented, "", "Ana", TilePos{11, 13, 7}, true},
        {"a free house", true, Json{{"h2", rented["h2"]}}, "", "Ana", IN_H1, true},
        {"the owner", true, rented, "", "Bia", IN_H1, true},
        {"a guest written exactly", true, rented, "", "Caio", IN_H1, true},
        {"a guest in another letter case", true, rented, "", "Ana", IN_H1, false},
        {"a stranger", true, rented, "", "Eva", IN_H1, false},
        {"the own guild's headquarters", true, rented, "Lobos", "Ana", IN_H2, true},
        {"another guild's headquarters", true, rented, "Ursos", "Ana", IN_H2, false},
        {"a guildless hero at a headquarters", true, rented, "", "Ana", IN_H2, false},
    };
    for (const auto& c : cases) {
        // Each row sets all the state again and leans on none before it. The table must be
        // replaced, not merged: in the free house row h1 is missing from the new table and has to
        // be open, though earlier rows had rented it to Bia.
        net.set_online(c.online);
        net.my_guild = c.guild;
        game.char_name = c.hero;
        net.eco().houses_received(c.table);
        EXPECT_EQ(net.eco().house_allows(c.tile), c.allowed) << c.what;
    }
}

TEST_F(EconomyClientTest, RequestsGoOutOnlyOnlineAndPayingOnesSaveTheHero) {
    // Offline requests answer false and leave nothing behind in the sink, so none is queued for
    // later.
    net.set_online(false);
    EXPECT_FALSE(net.eco().mail("list"));
    EXPECT_FALSE(net.eco().market_order("buy", "pocao_vida", 1, 5));
    EXPECT_FALSE(net.eco().house("rent", "h1"));
    EXPECT_FALSE(net.eco().arena("info"));
    EXPECT_TRUE(sink.sent.empty());
    net.set_online(true);
    EXPECT_TRUE(net.eco().market_order("view", "pocao_vida"));
    EXPECT_TRUE(net.eco().market_order("buy", "pocao_vida", 2, 60));
    EXPECT_TRUE(net.eco().house("pick", "h1", "3,4"));
    EXPECT_TRUE(net.eco().house("deposit", "h1", "", Json::array({Json::array({"maca", 3})})));
    EXPECT_TRUE(net.eco().arena("queue"));
    // Five requests make seven calls. Buying and depositing are each followed directly by a save,
    // while viewing, picking and queueing are not.
    EXPECT_EQ(sent_names(), (std::vector<std::string>{"c_market", "c_market", "c_save", "c_house", "c_house", "c_save",
                                                      "c_arena"}));
    // The order's last argument was not given and goes out as 0.
    EXPECT_EQ(sink.sent[1].call.args, Json::array({"buy", "pocao_vida", 2, 60, 0}));
    EXPECT_EQ(sink.sent[4].call.args[3], Json::array({Json::array({"maca", 3})}));
}

TEST_F(EconomyClientTest, ParcelsEnterWholeAndWhatDoesNotFitGoesBackInOneReturn) {
    // The optional third element of an item entry carries its rolled properties.
    const Json rolled = Json{{"r", 3}, {"b", {{"atk", 4}}}};
    const auto parcel = [](std::int64_t gold, Json items) {
        return Json{{"from", "Bia"}, {"gold", gold}, {"items", std::move(items)}, {"text", "Encomenda de Bia"}, {"t", 1}};
    };
    // The item count in the notice is of entries, not units: two potions and one apple make "2
    // item(ns)". With one free cell the long sword enters, the shield and the jerkin go back
    // together in one call, and the 5 gold is still paid.
    const struct {
        const char* what;
        int free;
        Json box;
        std::int64_t gold;
        std::vector<Json> returned;
        std::string notice;
        std::int64_t mail_left;
    } cases[] = {
        {"all fit", 10,
         Json::array({parcel(20, Json::array({Json::array({"pocao_vida", 2})})), parcel(0, Json::array({Json::array({"maca", 1})}))}),
         20, {}, "Correio: +20 ouro, 2 item(ns).", 0},
        {"some do not fit", 1,
         Json::array({parcel(5, Json::array({Json::array({"espada_longa", 1}), Json::array({"escudo_madeira", 1}),
                                             Json::array({"gibao_couro", 1})}))}),
         5, {Json::array({"return", "", Json::array({Json::array({"escudo_madeira", 1}), Json::array({"gibao_couro", 1})}), 0})},
         "Correio: +5 ouro, 1 item(ns), 2 não couberam e ficaram na caixa.", 2},
        {"a rolled piece keeps its rarity", 5, Json::array({parcel(0, Json::array({Json::array({"espada_longa", 1, rolled})}))}),
         0, {}, "Correio: +0 ouro, 1 item(ns).", 0},
        {"gold only", 0, Json::array({parcel(70, Json::array()), parcel(30, Json::array())}), 100, {},
         "Correio: +100 ouro, 0 item(ns).", 0},
        {"an empty box", 0, Json::array(), 0, {}, "Correio: +0 ouro, 0 item(ns).", 0},
    };
    for (const auto& c : cases) {
        // A new hero empties the bag before it is filled to the row's free cells. The gold is read
        // and the records are cleared after that, so the checks see what the collect alone
        // changed.
        game.new_game("Ana", "aprendiz");
        fill_bag(c.free);
        const std::int64_t gold_before = game.gold;
        sink.sent.clear();
        told.clear();
        boxes.clear();
        int bag_signals = 0;
        const Connection bag = game.inventory_changed.connect([&] { ++bag_signals; });
        from_server(protocol::MailCollect{c.box});
        EXPECT_EQ(game.gold - gold_before, c.gold) << c.what;
        EXPECT_EQ(returns(), c.returned) << c.what;
        // The return rides on the save that acknowledges the collect, never after it.
        std::vector<std::string> expected;
        if (!c.returned.empty()) {
            expected.push_back("c_mail");
        }
        expected.push_back("c_save");
        EXPECT_EQ(sent_names(), expected) << c.what;
        EXPECT_EQ(told, std::vector<std::string>{c.notice}) << c.what;
        EXPECT_EQ(net.eco().my_mail(), c.mail_left) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        // The box is announced as empty even when two items went back; my_mail is what carries
        // their number.
        EXPECT_EQ(boxes[0], (Json{{"box", Json::array()}})) << c.what;
        // The bag signal is expected even when only gold, or nothing at all, arrived.
        EXPECT_GE(bag_signals, 1) << c.what;
    }
    // The rolled case's piece: its tier and bonus survived.
    game.new_game("Ana", "aprendiz");
    from_server(protocol::MailCollect{Json::array({parcel(0, Json::array({Json::array({"espada_longa", 1, rolled})}))})});
    // The piece may land in any cell, so the whole bag is searched; without the flag a missing
    // sword would skip the comparison and pass.
    bool found = false;
    for (const auto& cell : game.bag) {
        if (cell && cell->key == "espada_longa") {
            found = true;
            EXPECT_EQ(cell->extra.to_json(), rolled);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(EconomyClientTest, ChestGoodsIntoAFullBagGoBackEachInItsOwnReturn) {
    // One free cell takes the long sword, and the other two find the bag full. Unlike collected
    // parcels, they go back in a call each, followed by a single save.
    fill_bag(1);
    from_server(protocol::ChestTake{Json::array({Json::array({"espada_longa", 1}), Json::array({"escudo_madeira", 1}),
                                                 Json::array({"gibao_couro", 1})})});
    EXPECT_EQ(returns(), (std::vector<Json>{
                             Json::array({"return", "", Json::array({Json::array({"escudo_madeira", 1})}), 0}),
                             Json::array({"return", "", Json::array({Json::array({"gibao_couro", 1})}), 0})}));
    EXPECT_EQ(game.count_item("espada_longa"), 1);
    EXPECT_EQ(sent_names(), (std::vector<std::string>{"c_mail", "c_mail", "c_save"}));
}

TEST_F(EconomyClientTest, ARankedMatchMovesTheHeroAndClearsOnlyItsOpponent) {
    from_server(protocol::ArenaStart{7, TilePos{40, 41, 7}, "Bia"});
    EXPECT_EQ(net.duel_with, 7);
    EXPECT_EQ(told.back(), "Arena ranqueada: você contra Bia! Quem chegar a 1 de vida perde.");
    ASSERT_EQ(world.arena_moves.size(), 1u);
    // The move carries the opponent's id along with the tile; the one at the match's end carries
    // 0, for no opponent.
    EXPECT_EQ(world.arena_moves[0], (std::pair<TilePos, int>{TilePos{40, 41, 7}, 7}));

    world.target = 9;  // someone else: the end leaves that target alone
    from_server(protocol::ArenaEnd{TilePos{30, 31, 7}, "vitória!"});
    EXPECT_EQ(world.target, 9);
    EXPECT_EQ(net.duel_with, 0);
    EXPECT_EQ(told.back(), "Arena: vitória!");
    ASSERT_EQ(world.arena_moves.size(), 2u);
    EXPECT_EQ(world.arena_moves[1], (std::pair<TilePos, int>{TilePos{30, 31, 7}, 0}));

    // The first end has already reset duel_with, so a new start is needed before target 7 counts
    // as the opponent again.
    from_server(protocol::ArenaStart{7, TilePos{40, 41, 7}, "Bia"});
    world.target = 7;
    from_server(protocol::ArenaEnd{TilePos{30, 31, 7}, "derrota."});
    EXPECT_EQ(world.target, 0) << "the opponent is no longer the target";
}

}  // namespace
}  // namespace quelmar
