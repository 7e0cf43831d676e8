// Trades through the in-process link: requests and their refusals, offers and confirmations,
// a confirmation that crossed an offer on the wire, the exchange as a hand-over, cancels and
// departures.
#include <gtest/gtest.h>

#include "engine/rpc_codec.hpp"
#include "net/social/social_calls.hpp"
#include "net/social/social_table.hpp"

namespace quelmar::test {
namespace {

// One line of an offer, [key, count]. A rolled item carries its attributes as a third element,
// which this helper leaves out.
Json pair(const std::string& key, std::int64_t count) { return Json::array({key, count}); }

// Ana (0) and Bia (1) stand side by side with a trade open; Caio (2) is near.
class TradeTest : public ::testing::Test {
protected:
    // The one who asks becomes side 0 of the trade and the one who accepts side 1, so here
    // offer[0] is Ana's and ok[1] is Bia's. The request must be pumped through before the accept,
    // which is only good for a request the server has noted.
    void open() {
        t.client(0).trade("request", t.peer(1));
        t.link.pump();
        t.client(1).trade("accept", t.peer(0));
        t.link.pump();
    }
    // Takes the first trade there is, so at least one must be open; the reference is good only
    // until that trade ends.
    const SocialServer::TradeRecord& trade() { return t.social().trades.begin()->second; }
    // The raw call, as a client with its own idea of the arguments would send it.
    void raw(int from, const Json& args) { t.server().dispatch(t.peer(from), RpcCall{"Net", "c_trade", args}); }

    // The players enter at x = 10, 11 and 12, which puts them all within two steps of Ana. Client
    // 3 is logged in but stays out of the world.
    SocialTable t{{"Ana", "Bia", "Caio"}, 1};
};

TEST_F(TradeTest, ARequestNeedsBothInTheWorldFreeAndWithinTwoSteps) {
    // Ana stands at x = 10, so this is three steps away, one too many.
    t.move(1, TilePos{13, 10, 7});
    t.client(0).trade("request", t.peer(1));
    t.link.pump();
    EXPECT_TRUE(t.of(0).noticed("Chegue mais perto (2 passos) para trocar."));
    t.move(1, TilePos{12, 12, 6});
    t.client(0).trade("request", t.peer(1));
    t.link.pump();
    EXPECT_EQ(t.of(0).notices.back(), "Chegue mais perto (2 passos) para trocar.") << "another floor";
    EXPECT_TRUE(t.of(1).trade_requests.empty());
    // Two steps off on both axes is accepted, so the larger of the two distances counts and not
    // their sum, which would be 4.
    t.move(1, TilePos{12, 12, 7});
    t.client(0).trade("request", t.peer(1));
    t.link.pump();
    EXPECT_EQ(t.of(0).notices.back(), "Pedido de troca enviado para Bia.");
    EXPECT_EQ(t.of(1).trade_requests, (std::vector<std::pair<int, std::string>>{{t.peer(0), "Ana"}}));

    // Oneself, a peer that has not entered, one nobody knows, and anyone already trading.
    t.clear_heard();
    for (const int other : {t.peer(0), t.peer(3), 9999}) {
        t.client(0).trade("request", other);
    }
    t.link.pump();
    // The same refusal from the other end: here the one who asks is not in the world, and Ana, the
    // one asked, is.
    raw(3, Json::array({"request", t.peer(0), Json::array(), 0}));
    t.link.pump();
    EXPECT_EQ(t.of(0).notices, std::vector<std::string>(3, "Não dá para trocar agora."));
    EXPECT_EQ(t.of(3).notices, std::vector<std::string>{"Não dá para trocar agora."});
    EXPECT_TRUE(t.social().trades.empty());
    // Ana's earlier request to Bia is still good: the refused ones in between did not use it up.
    t.client(1).trade("accept", t.peer(0));
    t.link.pump();
    t.clear_heard();
    // The first request goes to someone already trading and the second comes from someone already
    // trading, so both ends are checked.
    t.client(2).trade("request", t.peer(1));
    t.client(0).trade("request", t.peer(2));
    t.link.pump();
    EXPECT_EQ(t.of(2).notices, std::vector<std::string>{"Não dá para trocar agora."});
    EXPECT_EQ(t.of(0).notices, std::vector<std::string>{"Não dá para trocar agora."});
}

TEST_F(TradeTest, OnlyTheLatestRequestCanBeAccepted) {
    t.client(0).trade("request", t.peer(2));
    t.link.pump();
    t.client(1).trade("request", t.peer(2));
    t.link.pump();
    t.client(2).trade("accept", t.peer(0));
    t.link.pump();
    EXPECT_TRUE(t.social().trades.empty()) << "Ana's request was replaced by Bia's";
    EXPECT_TRUE(t.of(0).trades.empty());
    t.client(2).trade("accept", t.peer(1));
    t.link.pump();
    ASSERT_EQ(t.social().trades.size(), 1u);
    // The requester comes first, although the accept came from Caio.
    EXPECT_EQ(trade().peers, (std::array<int, 2>{t.peer(1), t.peer(2)}));
    // Accepting clears the stored request, which is why the repeated accept below finds nothing to
    // open.
    EXPECT_FALSE(t.record(2).trade_from.has_value());
    t.client(2).trade("accept", t.peer(1));
    t.link.pump();
    EXPECT_EQ(t.social().trades.size(), 1u) << "an accept is good once";
}

TEST_F(TradeTest, AnOfferClearsBothConfirmationsAndAConfirmationThatCrossedOneIsIgnored) {
    open();
    // Opening the trade sends each side one state, written from its own view: "mine" and "theirs"
    // swap places between Ana and Bia.
    ASSERT_EQ(t.of(1).trades.size(), 1u);
    EXPECT_EQ(t.of(1).trades[0], (Json{{"active", true},
                                       {"with", "Ana"},
                                       {"mine", {{"items", Json::array()}, {"gold", 0}}},
                                       {"theirs", {{"items", Json::array()}, {"gold", 0}}},
                                       {"my_ok", false},
                                       {"their_ok", false},
                                       {"rev", 0}}));
    t.client(0).trade("offer", 0, Json::array({pair("pocao_vida", 2)}), 0);
    t.link.pump();
    t.client(1).trade("confirm");
    t.link.pump();
    EXPECT_TRUE(json_bool(t.of(1).trades.back(), "my_ok"));
    EXPECT_TRUE(json_bool(t.of(0).trades.back(), "their_ok"));
    t.client(0).trade("offer", 0, Json::array({pair("pocao_vida", 3)}), 0);
    t.link.pump();
    EXPECT_FALSE(json_bool(t.of(1).trades.back(), "my_ok")) << "any change clears both";
    EXPECT_FALSE(json_bool(t.of(0).trades.back(), "their_ok"));
    // Each offer raises the revision by one. It opened at 0 and two offers have been made.
    const int seen = static_cast<int>(json_int(t.of(1).trades.back(), "rev"));
    EXPECT_EQ(seen, 2);

    // Bia confirms what she saw while Ana's next change is on the wire: it does not count.
    t.client(0).trade("offer", 0, Json::array({pair("pocao_vida", 1)}), 0);
    // This third offer makes the revision 3. Bia's client has now seen it, so the stale 2 has to
    // be sent by hand.
    t.link.pump();
    const std::size_t states = t.of(1).trades.size();
    // For a confirm the second argument is the revision being agreed to. 2 no longer matches 3, so
    // it is dropped and no new state goes out.
    raw(1, Json::array({"confirm", seen, Json::array(), 0}));
    t.link.pump();
    EXPECT_FALSE(trade().ok[1]);
    EXPECT_EQ(t.of(1).trades.size(), states) << "ignored without an answer";
    t.client(1).trade("confirm");  // the client names the revision it last saw
    t.link.pump();
    EXPECT_TRUE(trade().ok[1]);
}

TEST_F(TradeTest, OffersAreCutHeldAndKeepGoldFromNewAccounts) {
    open();
    // Three special lines and item_0 to item_9 make 13. The cut to 12 drops item_9, and the rolled
    // sword goes next, leaving 11 with item_8 at index 10. Had the sword been dropped before the
    // cut, item_9 would have stayed and made 12.
    Json thirteen = Json::array({pair("pocao_vida", 0), pair("pocao_mana", 20000),
                                 Json::array({"espada_longa", 1, Json{{"r", 2}}})});
    for (int i = 0; thirteen.size() < 13; ++i) {
        thirteen.push_back(pair("item_" + std::to_string(i), 1));
    }
    t.client(0).trade("offer", 0, thirteen, 0);
    t.link.pump();
    const Json& items = trade().offer[0].items;
    ASSERT_EQ(items.size(), 11u) << "the first 12 taken, the rolled item among them dropped";
    // A count is held between 1 and 9999: the 0 is raised and the 20000 lowered, and neither line
    // is thrown out.
    EXPECT_EQ(items[0], pair("pocao_vida", 1));
    EXPECT_EQ(items[1], pair("pocao_mana", 9999));
    EXPECT_EQ(items[10], pair("item_8", 1));

    struct Case {
        bool ana_new;
        bool bia_new;
        std::int64_t kept;
        std::string notice;  // "" for none
    };
    // The order matters because a hero's play time is never taken back: each case lets one more
    // player past the first day. In the first case both are new and the notice speaks of Ana's own
    // account, so the giver is checked before the receiver.
    const Case cases[] = {
        {true, true, 0, "Contas com menos de 24 h de jogo não podem trocar ouro (proteção contra golpes)."},
        {false, true, 0, "Bia ainda tem menos de 24 h de jogo e não pode receber ouro em troca."},
        {false, false, 500, ""},
    };
    for (const Case& c : cases) {
        if (!c.ana_new) {
            t.season(0);
        }
        if (!c.bia_new) {
            t.season(1);
        }
        t.clear_heard();
        t.client(0).trade("offer", 0, Json::array(), 500);
        t.link.pump();
        EXPECT_EQ(trade().offer[0].gold, c.kept) << c.notice;
        EXPECT_EQ(t.of(0).notices, c.notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.notice});
        // A state reaches Bia even when the gold is refused: the offer itself stands, only with
        // its gold at 0.
        EXPECT_EQ(json_int(json_object(t.of(1).trades.back(), "theirs"), "gold"), c.kept);
    }
}

// Both clients apply the exchange as the trade window does and save right after: the stored
// heroes hold, between them, what they held before.
TEST_F(TradeTest, BothConfirmedTheExchangeIsHandedOverAndConserved) {
    std::array<std::int64_t, 2> potions{};
    for (const int i : {0, 1}) {
        t.season(i);
        potions[static_cast<std::size_t>(i)] = t.link.game(i).count_item("pocao_vida");
    }
    // Ana offers two potions below, so the test has no meaning if she starts with fewer.
    ASSERT_GE(potions[0], 2) << "a new hero's potions";
    t.link.game(0).gold = 500;
    t.link.game(1).gold = 200;
    std::vector<Connection> windows;
    for (const int i : {0, 1}) {
        Game& game = t.link.game(i);
        // Stands in for the trade window: it takes away what was given, settles the gold and then
        // adds what was got. The connections are kept in a list that lasts to the end of the test.
        windows.push_back(t.client(i).trade_done.connect([&game](const Json& give, std::int64_t give_gold, const Json& get,
                                                                  std::int64_t get_gold) {
            for (const Json& line : give) {
                (void)game.remove_item(line[0].get<std::string>(), line[1].get<std::int64_t>());
            }
            game.gold = std::max<std::int64_t>(0, game.gold - give_gold) + get_gold;
            for (const Json& line : get) {
                (void)game.add_item(line[0].get<std::string>(), line[1].get<std::int64_t>(), false);
            }
        }));
        // The gold was set only in the client's game, so it has to be saved before the server can
        // know of it.
        t.client(i).save_character(game.to_dict());
    }
    t.link.pump();
    open();
    // Both offers go through before anyone confirms, since an offer arriving later would clear the
    // confirmation.
    t.client(0).trade("offer", 0, Json::array({pair("pocao_vida", 2)}), 100);
    t.client(1).trade("offer", 0, Json::array(), 50);
    t.link.pump();
    t.client(0).trade("confirm");
    t.link.pump();
    // The log line belongs to the second confirmation, the one that closes the trade, so only that
    // step is captured.
    testing::internal::CaptureStdout();
    t.client(1).trade("confirm");
    t.link.pump();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("SERVIDOR troca: Ana <-> Bia"), std::string::npos);
    EXPECT_TRUE(t.social().trades.empty());
    // Each side is told the exchange from its own view, what it gives first, so the two records
    // mirror each other.
    EXPECT_EQ(t.of(0).done, (std::vector<Json>{Json::array({Json::array({pair("pocao_vida", 2)}), 100, Json::array(), 50})}));
    EXPECT_EQ(t.of(1).done, (std::vector<Json>{Json::array({Json::array(), 50, Json::array({pair("pocao_vida", 2)}), 100})}));
    // Reads the hero the server has stored, so it also shows that the save following the exchange
    // arrived.
    const auto stored_gold = [&](const std::string& acc) {
        return json_int(json_object(t.server().accounts.get(acc), "char"), "gold");
    };
    // 500 - 100 + 50 = 450 for Ana and 200 - 50 + 100 = 250 for Bia; together 700, as before.
    EXPECT_EQ(stored_gold("ana"), 450);
    EXPECT_EQ(stored_gold("bia"), 250);
    EXPECT_EQ(t.link.game(0).count_item("pocao_vida"), potions[0] - 2);
    EXPECT_EQ(t.link.game(1).count_item("pocao_vida"), potions[1] + 2);
}

TEST_F(TradeTest, CancelsAndDeparturesEndTheTradeForWhoeverIsLeft) {
    open();
    t.client(1).trade("cancel");
    t.link.pump();
    // The one who cancels gets the same closing state as the other.
    for (const int who : {0, 1}) {
        EXPECT_EQ(t.of(who).trades.back(), (Json{{"active", false}, {"why", "Bia cancelou a troca."}}));
    }
    EXPECT_TRUE(t.social().trades.empty());
    // A cancelled trade leaves nothing behind that would keep the same two from trading again.
    open();
    // Opening sent states of its own; clearing them lets the check below expect exactly one
    // message for Bia and none for Ana.
    t.clear_heard();
    t.link.leave(0);
    EXPECT_EQ(t.of(1).trades, (std::vector<Json>{Json{{"active", false}, {"why", "Ana saiu."}}}));
    EXPECT_TRUE(t.of(0).trades.empty()) << "the leaver is told nothing";
    EXPECT_TRUE(t.social().trades.empty());
}

// The exchange reaches a side that is gone before its save: its goods were never taken.
TEST_F(TradeTest, AHandOverLostToADepartureIsLogged) {
    open();
    t.client(0).trade("confirm");
    t.link.pump();
    testing::internal::CaptureStdout();
    // Sent raw so that the server closes the trade while its messages still wait on the link. The
    // revision is 0 because nobody made an offer; two empty sides can be confirmed as well.
    raw(1, Json::array({"confirm", 0, Json::array(), 0}));
    // There must be no pump before this. Bia has to go while the hand-over still waits for her
    // save, or there would be no loss to log.
    t.server().detach_peer(t.peer(1));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("SERVIDOR troca: Bia saiu antes de salvar a troca com Ana"), std::string::npos) << log;
}

}  // namespace
}  // namespace quelmar::test
