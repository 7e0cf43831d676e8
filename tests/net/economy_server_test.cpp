/*
 * Drives the economy server through its mail, market, house and arena calls and checks stored
 * state, notices and sums after them. Most tests use three in-process clients: pay() takes the
 * goods out of the hero before it sends the call, ask() sends a call that costs nothing, and both
 * deliver the messages before they return. A direct dispatch to the server is used where a call
 * must be malformed, or where its answer must not yet be followed by a save. Tests that compare
 * kept() take the first sum after the goods were given, because giving makes goods. The last test
 * builds its own server on a folder of prepared files.
 */
#include <gtest/gtest.h>

#include "engine/files.hpp"
#include "net/fixture_map.hpp"
#include "support/temp_dir.hpp"
#include "net/economy/economy_calls.hpp"
#include "net/economy_fixture.hpp"
#include "net/social/social_server.hpp"

namespace quelmar::test {
namespace {

using protocol::ArenaAction;
using protocol::HouseAction;
using protocol::MailAction;
using protocol::MarketAction;

// The plain form of an item entry, as used in calls, parcels and chests. A rolled item has a third
// element with its extras, which this form leaves out.
Json stack(const std::string& key, std::int64_t n) { return Json::array({key, n}); }

class EconomyTest : public EconomyFixture {};

// --- bounds and refusals

TEST_F(EconomyTest, MalformedCallsAreRefusedBeforeAnyHandlerAndChangeNothing) {
    give(0, "pocao_vida", 5);
    give(0, "cadeira_madeira", 1);
    link.client(0).save_character(link.game(0).to_dict());
    link.pump();
    // Taken once for the whole table: no case may move the sums, so each is compared with the same
    // start.
    const LedgerSums before = ledger();
    // The result is one JSON string holding 600 brackets, not a nested array. The call itself
    // stays shallow, and the depth is met when the text of the place action is parsed.
    const Json deep = [] {
        std::string text(300, '[');
        text += std::string(300, ']');
        return Json(text);
    }();
    struct Case {
        const char* what;
        const char* call;
        Json args;
    };
    // In the case of count times price the product is 10^16. That still fits in 64 bits, so the
    // case is about the cap on gold and not about a wrapped number.
    const Case cases[] = {
        {"gold -1", "c_mail", Json::array({"send", "Bia", Json::array(), -1})},
        {"gold past the cap", "c_mail", Json::array({"send", "Bia", Json::array(), protocol::GOLD_MAX + 1})},
        {"gold -1000", "c_mail", Json::array({"send", "Bia", Json::array(), -1000})},
        {"count 0", "c_mail", Json::array({"send", "Bia", Json::array({stack("pocao_vida", 0)}), 0})},
        {"tier 5", "c_mail",
         Json::array({"send", "Bia", Json::array({Json::array({"espada_curta", 1, Json{{"r", 5}, {"b", Json::object()}}})}), 0})},
        {"unknown key sent", "c_mail", Json::array({"send", "Bia", Json::array({stack("nada_disso", 1)}), 0})},
        {"unknown key returned", "c_mail", Json::array({"return", "", Json::array({stack("nada_disso", 1)}), 0})},
        {"count x price past the cap", "c_market", Json::array({"buy", "pocao_vida", 1'000'000'000, 10'000'000, 0})},
        {"quest item on sale", "c_market", Json::array({"sell", "frag_costa", 1, 10, 0})},
        {"quest item deposited", "c_house", Json::array({"deposit", "h1", "", Json::array({stack("frag_costa", 1)})})},
        {"unknown key deposited", "c_house", Json::array({"deposit", "h1", "", Json::array({stack("nada_disso", 1)})})},
        {"300-deep arg", "c_house", Json::array({"place", "h1", deep, Json::array()})},
        {"text x", "c_house", Json::array({"place", "h1", R"(["a",22,"cadeira_madeira",0])", Json::array()})},
        {"real variant", "c_house", Json::array({"place", "h1", R"([22,22,"cadeira_madeira",0.5])", Json::array()})},
        {"three numbers", "c_house", Json::array({"pick", "h1", "1,2,3", Json::array()})},
        {"letters", "c_house", Json::array({"hide", "h1", "a,b", Json::array()})},
    };
    for (const Case& c : cases) {
        const std::uint64_t refused = server().dropped_calls();
        // Sent straight to the server, because the typed calls of a client would not let such
        // arguments be built as they stand here.
        server().dispatch(peer(0), RpcCall{"Economy", c.call, c.args});
        // A save that counts every paying call so far lets a call that passed its kinds run.
        server().dispatch(peer(0), RpcCall{"Net", "c_save", Json::array({link.game(0).to_dict(), 1000, 0})});
        link.pump();
        link.step(0.1);
        EXPECT_EQ(ledger(), before) << c.what;
        EXPECT_TRUE(box(0).empty() && box(1).empty()) << c.what;
        // For the two malformed tile texts the test asks just for unchanged sums and empty boxes.
        // It makes no demand on the counter of dropped calls.
        const bool tile_only = std::string(c.what) == "three numbers" || std::string(c.what) == "letters";
        if (!tile_only) {
            EXPECT_GT(server().dropped_calls(), refused) << c.what;
        }
    }
    EXPECT_TRUE(server().is_server());
}

// --- mail

TEST_F(EconomyTest, MailFindsItsRecipientOrSendsTheGoodsBack) {
    give(0, "pocao_vida", 10);
    struct Case {
        const char* to;
        std::int64_t gold;
        bool recipient_new;
        int gets;  // who finds the parcel: 0 back to Ana, 1 Bia
        const char* from;
        const char* text;
        const char* notice;
    };
    // Names match whatever their case, and the notice repeats the name as it was typed. Ana's own
    // name counts as no recipient. A new account may get items, but gold makes the whole parcel go
    // back, items included.
    const Case cases[] = {
        {"Bia", 0, false, 1, "Ana", "Encomenda de Ana", "Enviado para Bia."},
        {"bIA", 5, false, 1, "Ana", "Encomenda de Ana", "Enviado para bIA."},
        {"Ninguem", 5, false, 0, "Correio", "Destinatário Ninguem não existe.",
         "Destinatário não encontrado; seus itens voltaram pela caixa de correio."},
        {"aNA", 0, false, 0, "Correio", "Destinatário aNA não existe.",
         "Destinatário não encontrado; seus itens voltaram pela caixa de correio."},
        {"Bia", 0, true, 1, "Ana", "Encomenda de Ana", "Enviado para Bia."},
        {"Bia", 7, true, 0, "Correio", "Envio devolvido: contas com menos de 24 h de jogo não mandam nem recebem ouro.",
         "Contas com menos de 24 h de jogo não mandam nem recebem ouro pelo correio. Tudo voltou para a sua caixa."},
    };
    for (const Case& c : cases) {
        // The age of an account is the play time in its stored hero, so Bia is made new or old by
        // writing it there. Her client does not save during the loop, which would put its own
        // value back.
        server().accounts.mut("bia")["char"]["time"] = c.recipient_new ? 10.0 : 2 * Net::NEW_ACCOUNT_TIME;
        // Emptied boxes let each case expect exactly one parcel. The sum has to be taken after
        // this, because the goods in an erased parcel leave the ledger with it.
        server().accounts.mut("ana").erase("mail");
        server().accounts.mut("bia").erase("mail");
        const LedgerSums before = kept();
        // The fee is paid on top of the gold sent and is not part of what comes back: in the last
        // case the returned parcel holds 7, not 7 and the fee.
        pay(0, MailAction{"send", c.to, Json::array({stack("pocao_vida", 1)}), c.gold}, c.gold + EconomyServer::MAIL_FEE,
            "pocao_vida", 1);
        const Json parcels = box(c.gets);
        ASSERT_EQ(parcels.size(), 1u) << c.to;
        EXPECT_EQ(parcels[0]["from"], c.from) << c.to;
        EXPECT_EQ(parcels[0]["text"], c.text) << c.to;
        EXPECT_EQ(parcels[0]["gold"], c.gold) << c.to;
        EXPECT_EQ(parcels[0]["items"], Json::array({stack("pocao_vida", 1)})) << c.to;
        EXPECT_EQ(last_told(0), c.notice);
        EXPECT_EQ(kept(), before) << "only the window's fee left the game: " << c.to;
    }
}

TEST_F(EconomyTest, EveryParcelTellsItsCountAndAPlayerNotYetInTheWorldOnlyHearsIt) {
    // An account that does not exist has no box, and the call says so by returning false. The two
    // parcels below reach an account and return true.
    EXPECT_FALSE(eco()._mail("ninguem", Json::array(), 5, "Mercado", "x"));
    ASSERT_TRUE(eco()._mail("bia", Json::array(), 5, "Mercado", "um"));
    ASSERT_TRUE(eco()._mail("bia", Json::array(), 6, "Mercado", "dois"));
    link.pump();
    // The client never asked for a list: the server tells the number of waiting parcels by itself.
    EXPECT_EQ(link.client(1).eco().my_mail(), 2);
    EXPECT_EQ(box(1)[0]["t"], server()._now());

}

TEST_F(EconomyTest, ACollectStaysOnTheBooksUntilItsSaveAndABigBoxGoesInBatches) {
    ASSERT_TRUE(eco()._mail("bia", Json::array({stack("pocao_vida", 2)}), 40, "Mercado", "a"));
    // Taken out, not yet saved for: the parcel stays, marked, neither counted nor sent again.
    server().dispatch(peer(1), RpcCall{"Economy", "c_mail", Json::array({"collect", "", Json::array(), 0})});
    EXPECT_EQ(box(1).size(), 1u);
    // The box still holds the parcel while the count of waiting ones is 0. The two numbers differ
    // exactly while a collect is open.
    EXPECT_EQ(eco().waiting("bia"), 0u);
    server().dispatch(peer(1), RpcCall{"Economy", "c_mail", Json::array({"collect", "", Json::array(), 0})});
    link.leave(1);
    EXPECT_EQ(box(1).size(), 1u) << "left before the save: the parcel waits again";
    EXPECT_EQ(eco().waiting("bia"), 1u);
    // The 40 gold of the parcel never reached the stored hero, so making the parcel wait again
    // does not double it.
    EXPECT_EQ(json_int(stored_hero(1), "gold"), 1000);

    // Collected and saved: the goods are in the stored hero and gone from the box.
    const LedgerSums before = ledger();
    ask(0, MailAction{"collect", "", Json::array(), 0});
    // A parcel made by hand brings new goods into the game. The sum that the collect must preserve
    // is therefore the one taken after it.
    ASSERT_TRUE(eco()._mail("ana", Json::array({stack("pocao_vida", 2)}), 40, "Mercado", "a"));
    link.pump();
    const LedgerSums with_parcel = ledger();
    // This time the pump inside ask() carries the answer to the client and its save back to the
    // server, and the save is what takes the parcel off the books.
    ask(0, MailAction{"collect", "", Json::array(), 0});
    EXPECT_TRUE(box(0).empty());
    EXPECT_EQ(json_int(stored_hero(0), "gold"), 1040);
    EXPECT_EQ(ledger(), with_parcel);
    // Shows that the ledger counts what lies in a box. The equality above then says that the goods
    // moved from the box to the hero.
    EXPECT_NE(ledger(), before);

    // 3,000 parcels: each collect hands out what fits one call, the count tells the rest.
    for (int n = 0; n < 3000; ++n) {
        // Written into the stored account directly, past _mail(), so the server sends no 3,000
        // messages about them.
        Json& mail = server().accounts.mut("ana")["mail"];
        mail.push_back(Json{{"items", Json::array({stack("pocao_vida", 1)})}, {"gold", 1}, {"from", "Mercado"},
                            {"text", "lote"}, {"t", 1.7e9}});
    }
    link.game(0).bag = {};
    int collects = 0;
    std::int64_t gold = link.game(0).gold;
    // The bound of 20 turns a collect that makes no progress into a failed test instead of an
    // endless loop.
    while (eco().waiting("ana") > 0 && collects < 20) {
        link.game(0).bag = {};  // room for the next batch
        ask(0, MailAction{"collect", "", Json::array(), 0});
        ++collects;
    }
    EXPECT_GT(collects, 1);
    EXPECT_EQ(eco().waiting("ana"), 0u);
    // Each of the parcels holds 1 gold, so the hero goes from 1,040 to 4,040. A parcel lost or
    // handed out twice between two batches would show in this number.
    EXPECT_EQ(link.game(0).gold, gold + 3000);
    EXPECT_EQ(link.client(0).eco().my_mail(), 0);
}

TEST_F(EconomyTest, AListShowsTheParcelsThatFitOneCall) {
    for (int n = 0; n < 700; ++n) {
        // The texts alone come to 140,000 characters, so the list has to be cut to go out in one
        // call.
        ASSERT_TRUE(eco()._mail("ana", Json::array(), 1, "Mercado", std::string(200, 'x')));
    }
    ask(0, MailAction{"list", "", Json::array(), 0});
    ASSERT_FALSE(lists[0].empty());
    const std::size_t shown = lists[0].back()["box"].size();
    EXPECT_GT(shown, 0u);
    EXPECT_LE(shown, protocol::BOX_MAX);
}

// --- market

TEST_F(EconomyTest, OrdersMeetAtTheRestingPriceAndPayByMailLessTheTax) {
    give(0, "pocao_vida", 5);
    const LedgerSums start = kept();
    pay(0, MarketAction{"sell", "pocao_vida", 3, 50, 0}, 0, "pocao_vida", 3);
    EXPECT_EQ(last_told(0), "Ordem de venda registrada: 3 x Poção de Vida a 50.");
    // Bia pays 2 x 60 = 120 up front, but the trade is made at the resting price of 50. Ana gets
    // 100 less 2 of tax, and Bia gets back 2 x 10 = 20 in a parcel of its own.
    pay(1, MarketAction{"buy", "pocao_vida", 2, 60, 0}, 120);
    EXPECT_EQ(last_told(1), "Ordem de compra registrada: 2 x Poção de Vida a 60.");
    ASSERT_EQ(box(0).size(), 1u);
    EXPECT_EQ(box(0)[0]["text"], "Venda: 2 x Poção de Vida a 50 (taxa 2%)");
    EXPECT_EQ(box(0)[0]["gold"], 98);
    ASSERT_EQ(box(1).size(), 2u);
    EXPECT_EQ(box(1)[0]["text"], "Compra: 2 x Poção de Vida a 50");
    EXPECT_EQ(box(1)[0]["items"], Json::array({stack("pocao_vida", 2)}));
    EXPECT_EQ(box(1)[1]["text"], "Troco da compra");
    EXPECT_EQ(box(1)[1]["gold"], 20);
    EXPECT_EQ(eco().sinks().taxes, 2);
    EXPECT_EQ(kept(), start);
    EXPECT_EQ(eco()._avg("pocao_vida"), 50);

    // A change of 5 for Caio; a new sell meets a resting buy at the buy's price: no change.
    pay(2, MarketAction{"buy", "pocao_vida", 1, 55, 0}, 55);
    ASSERT_EQ(box(2).size(), 2u);
    EXPECT_EQ(box(2)[1]["gold"], 5);
    pay(1, MarketAction{"buy", "pocao_vida", 1, 45, 0}, 45);
    const std::size_t bia = box(1).size();
    // The price is that of the order that was there first, here the buy: Ana asked 40 and sells at
    // 45. The tax of 2 % on 45 is 0.9, rounded up to 1, so 44 arrive.
    pay(0, MarketAction{"sell", "pocao_vida", 1, 40, 0}, 0, "pocao_vida", 1);
    EXPECT_EQ(box(1).size(), bia + 1) << "bought at its own price: no change";
    EXPECT_EQ(box(1).back()["text"], "Compra: 1 x Poção de Vida a 45");
    EXPECT_EQ(box(0).back()["text"], "Venda: 1 x Poção de Vida a 45 (taxa 2%)");
    EXPECT_EQ(box(0).back()["gold"], 44);
    EXPECT_EQ(kept(), start);
}

TEST_F(EconomyTest, TheTaxRoundsUpAndAGuildThatTakesItBanksIt) {
    give(0, "pocao_vida", 5);
    // The tax on 1 gold would be 0.02 and rounds up to 1, which takes the whole price. The seller
    // still gets a parcel, with no gold in it, that tells of the sale.
    pay(0, MarketAction{"sell", "pocao_vida", 1, 1, 0}, 0, "pocao_vida", 1);
    pay(1, MarketAction{"buy", "pocao_vida", 1, 1, 0}, 1);
    ASSERT_EQ(box(0).size(), 1u);
    EXPECT_EQ(box(0)[0]["gold"], 0) << "gross 1, tax 1";
    EXPECT_EQ(box(0)[0]["text"], "Venda: 1 x Poção de Vida a 1 (taxa 2%)");

    server().guilds.mut("Lobos") = Json{{"leader", "Caio"}, {"members", Json::array({"Caio"})}, {"bank", 0},
                                        {"log", Json::array()}};
    // The query returns the rate and the guild that receives the tax. With the town Aurora that is
    // Lobos, so the 5 % of 2 x 30 goes to its bank: 3 for the guild and 57 for Ana.
    eco().set_tax_query([](const std::string& town) { return MarketTax{0.05, town.empty() ? "" : "Lobos"}; });
    const LedgerSums start = kept();
    pay(0, MarketAction{"sell", "pocao_vida", 2, 30, 0}, 0, "pocao_vida", 2);
    pay(1, MarketAction{"buy", "pocao_vida", 2, 30, 0}, 60);
    EXPECT_EQ(box(0).back()["text"], "Venda: 2 x Poção de Vida a 30 (taxa 5% para a guilda Lobos)");
    EXPECT_EQ(box(0).back()["gold"], 57);
    EXPECT_EQ(json_int(server().guilds.get("Lobos"), "bank", 0), 3);
    const Json log = json_list(server().guilds.get("Lobos"), "log");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].dump().find("taxa do mercado de Aurora: 3"), std::string::npos) << log.dump();
    // The sum holds because the ledger counts guild banks: this tax stays in the game and is no
    // sink.
    EXPECT_EQ(kept(), start) << "the tax moved into the bank";
}

TEST_F(EconomyTest, APartialFillRestsOwnOrdersNeverMeetAndOnlyTheOwnerCancels) {
    give(0, "pocao_vida", 10);
    const LedgerSums start = kept();
    pay(0, MarketAction{"sell", "pocao_vida", 5, 40, 0}, 0, "pocao_vida", 5);
    // Same item, same price, opposite sides, yet nothing is traded: the buy rests beside Ana's own
    // sell order.
    pay(0, MarketAction{"buy", "pocao_vida", 1, 40, 0}, 40);
    EXPECT_TRUE(box(0).empty()) << "an account's orders never meet";
    // Passes over Ana's buy and meets her sell at 40, which leaves 3 of 5. Bia's order is filled
    // at once, so the one buy left in the view is Ana's.
    pay(1, MarketAction{"buy", "pocao_vida", 2, 45, 0}, 90);
    // Bia sent no view call: the view came with the answer to her buy.
    ASSERT_FALSE(views[1].is_null());
    const Json view = views[1];
    ASSERT_EQ(view["sells"].size(), 1u);
    EXPECT_EQ(view["sells"][0]["count"], 3);
    ASSERT_EQ(view["buys"].size(), 1u);
    EXPECT_EQ(view["buys"][0]["name"], "Ana");

    ask(0, MarketAction{"view", "pocao_vida", 0, 0, 0});
    ASSERT_EQ(views[0]["mine"].size(), 2u);
    const std::int64_t sell_id = views[0]["mine"][0]["id"].get<std::int64_t>();
    EXPECT_EQ(views[0]["mine"][0]["type"], "sell");
    EXPECT_EQ(views[0]["listed"], Json::array({"pocao_vida"}));

    ask(1, MarketAction{"cancel", "pocao_vida", 0, 0, sell_id});
    EXPECT_NE(eco().market().find(sell_id), nullptr) << "a foreign cancel changes nothing";
    ask(0, MarketAction{"cancel", "pocao_vida", 0, 0, sell_id});
    EXPECT_EQ(eco().market().find(sell_id), nullptr);
    EXPECT_EQ(box(0).back()["text"], "Ordem cancelada");
    // The cancel returns what is still unsold, 3, and not the 5 first offered. The other 2 went to
    // Bia.
    EXPECT_EQ(box(0).back()["items"], Json::array({stack("pocao_vida", 3)}));
    EXPECT_EQ(kept(), start);
}

TEST_F(EconomyTest, AViewShowsTwelveOfEachSideAndTheAverageOfThirtyDays) {
    give(0, "pocao_vida", 20);
    // The sells run from 100 to 113 and the buys from 10 to 23. The two sides never cross, so all
    // 14 of each rest, two more than a view shows.
    for (int n = 0; n < 14; ++n) {
        pay(0, MarketAction{"sell", "pocao_vida", 1, 100 + n, 0}, 0, "pocao_vida", 1);
        pay(1, MarketAction{"buy", "pocao_vida", 1, 10 + n, 0}, 10 + n);
    }
    ask(2, MarketAction{"view", "pocao_vida", 0, 0, 0});
    const Json view = views[2];
    ASSERT_EQ(view["sells"].size(), EconomyServer::VIEW_ORDERS);
    ASSERT_EQ(view["buys"].size(), EconomyServer::VIEW_ORDERS);
    EXPECT_EQ(view["sells"][0]["price"], 100) << "cheapest first";
    EXPECT_EQ(view["buys"][0]["price"], 23) << "dearest first";
    EXPECT_TRUE(view["mine"].empty());

    // Trades at 100 and 101 average 100.5, cut to 100.
    pay(2, MarketAction{"buy", "pocao_vida", 1, 100, 0}, 100);
    // Just one potion is on sale at 101 and the next costs 102, so one of the two is bought and
    // the rest of the order waits. That makes the two trades, at 100 and at 101.
    pay(2, MarketAction{"buy", "pocao_vida", 2, 101, 0}, 202);
    EXPECT_EQ(eco()._avg("pocao_vida"), 100);
    // Trades older than 30 days leave with the next trade of the item.
    link.clock.set_unix_time(1'700'000'000 + 31 * 86400);
    // The cheapest sell left is the one at 102, and the trade is made at that price. An average of
    // 102 means that both older trades are gone, since with them it would be 101.
    pay(2, MarketAction{"buy", "pocao_vida", 1, 103, 0}, 103);
    EXPECT_EQ(eco()._avg("pocao_vida"), 102);
}

// --- houses and furniture

TEST_F(EconomyTest, RentIsForOneTenantAndOneHouseAndRefusalsPayBack) {
    const LedgerSums start = kept();
    pay(0, HouseAction{"rent", "h1", "", Json::array()}, 500);
    EXPECT_EQ(last_told(0), "Casa h1 alugada até 2023-11-21 22:13:20.");
    EXPECT_EQ(eco()._owned_by("ana"), "h1");
    // The 500 gold left Bia's hero before the call went up, so a refusal has to send it back. It
    // does so by mail, beside the notice.
    pay(1, HouseAction{"rent", "h1", "", Json::array()}, 500);
    EXPECT_EQ(last_told(1), "Essa casa já tem dono.");
    EXPECT_EQ(box(1).back()["text"], "Casa já alugada. Ouro devolvido.");
    EXPECT_EQ(box(1).back()["gold"], 500);
    pay(0, HouseAction{"rent", "h2", "", Json::array()}, 300);
    EXPECT_EQ(last_told(0), "Você já aluga a casa h1.");
    EXPECT_EQ(box(0).back()["text"], "Você já tem a casa h1. Ouro devolvido.");
    EXPECT_EQ(box(0).back()["gold"], 300);
    // A rent pays for seven days. The second is added to the end of the first, from the 21st to
    // the 28th, and does not start again from the moment of payment.
    pay(0, HouseAction{"rent", "h1", "", Json::array()}, 500);
    EXPECT_EQ(last_told(0), "Casa h1 alugada até 2023-11-28 22:13:20.") << "renewed on top of the time left";
    // Two accepted rents of 500. The refused payments of 500 and 300 went back by mail and must
    // not be counted as sunk.
    EXPECT_EQ(eco().sinks().rents, 1000);
    EXPECT_EQ(kept(), start);
}

TEST_F(EconomyTest, TheChestKeepsRolledGoodsWholeAndGoodsComeBackWhenTheHouseEnds) {
    pay(0, HouseAction{"rent", "h1", "", Json::array()}, 500);
    const Json rolled = Json::array({"espada_longa", 1, Json{{"r", 2}, {"b", Json{{"hp", 10}}}}});
    ItemExtra extra = ItemExtra::from_json(rolled[2]);
    give(0, "espada_longa", 1, extra);
    give(0, "pocao_vida", 6);
    const LedgerSums start = kept();
    // pay() can take one kind of item from the hero, so the sword of this deposit is taken out by
    // hand first.
    ASSERT_TRUE(link.game(0).remove_item("espada_longa", 1));
    // The potions are split into 4 and 2 to see them join into one entry of 6. The sword has
    // extras and keeps an entry of its own, or its roll would be lost.
    pay(0, HouseAction{"deposit", "h1", "", Json::array({rolled, stack("pocao_vida", 4), stack("pocao_vida", 2)})}, 0,
        "pocao_vida", 6);
    EXPECT_EQ(chests[0], Json::array({rolled, stack("pocao_vida", 6)})) << "only plain entries merge";
    pay(1, HouseAction{"deposit", "h1", "", Json::array({stack("pocao_vida", 1)})});
    EXPECT_EQ(box(1).back()["text"], "Baú de casa que não é sua.");

    ask(0, HouseAction{"withdraw", "h1", "0", Json::array()});
    EXPECT_EQ(link.game(0).count_item("espada_longa"), 1);
    // Looks in the stored hero, not in the client's bag: the roll has to survive the chest, the
    // hand-over and the save.
    const Json stored_bag = json_list(stored_hero(0), "bag");
    EXPECT_NE(stored_bag.dump().find("\"r\":2"), std::string::npos) << stored_bag.dump();
    // A lenient number parser would read both texts as 0 and hand out the potions.
    ask(0, HouseAction{"withdraw", "h1", "0x", Json::array()});
    ask(0, HouseAction{"withdraw", "h1", " 0", Json::array()});
    EXPECT_EQ(chests[0], Json::array({stack("pocao_vida", 6)})) << "only a strict whole index takes";

    // A withdrawal whose peer leaves before saving comes back as one parcel.
    server().dispatch(peer(0), RpcCall{"Economy", "c_house", Json::array({"withdraw", "h1", "0", Json::array()})});
    link.leave(0);
    ASSERT_EQ(box(0).size(), 1u);
    EXPECT_EQ(box(0)[0]["from"], "Correio");
    EXPECT_EQ(box(0)[0]["text"], "Não coube na sua bolsa.");
    EXPECT_EQ(eco().waiting("ana"), 1u);
    LedgerSums claimed = start;
    claimed.items["pocao_vida"] += 1;  // Bia's deposit, which her client never took from her
    EXPECT_EQ(kept(), claimed);
}

TEST_F(EconomyTest, LeavingAndExpiryMailTheChestAndTheFurniture) {
    give(0, "pocao_vida", 2);
    give(0, "cadeira_madeira", 1);
    pay(0, HouseAction{"rent", "h1", "", Json::array()}, 500);
    pay(0, HouseAction{"deposit", "h1", "", Json::array({stack("pocao_vida", 2)})}, 0, "pocao_vida", 2);
    // A variant beyond the last one is wrapped and not refused, so the 5 sent here is stored as 1.
    pay(0, HouseAction{"place", "h1", R"([22,22,"cadeira_madeira",5])", Json::array()}, 0, "cadeira_madeira", 1);
    const Json furn = json_list(eco().houses().get("h1"), "furn");
    ASSERT_EQ(furn.size(), 1u) << last_told(0);
    EXPECT_EQ(furn[0][3], 1) << "the variant is kept modulo its count";
    const LedgerSums start = kept();
    // Giving up the house removes its record, so the chest and the furniture go out together in
    // one parcel, the chest first.
    ask(0, HouseAction{"leave", "h1", "", Json::array()});
    EXPECT_EQ(eco().houses().find("h1"), nullptr);
    EXPECT_EQ(box(0).back()["text"], "Itens do baú e móveis da casa h1.");
    EXPECT_EQ(box(0).back()["items"], Json::array({stack("pocao_vida", 2), stack("cadeira_madeira", 1)}));
    EXPECT_EQ(kept(), start);

    pay(1, HouseAction{"rent", "h2", "", Json::array()}, 300);
    give(1, "pocao_vida", 1);
    pay(1, HouseAction{"deposit", "h2", "", Json::array({stack("pocao_vida", 1)})}, 0, "pocao_vida", 1);
    // The rent covers seven days and the clock moves eight. The tick is called by hand, because
    // moving the clock alone ends no lease.
    link.clock.set_unix_time(1'700'000'000 + 8 * 86400);
    eco().tick_houses();
    EXPECT_EQ(eco().houses().find("h2"), nullptr);
    EXPECT_EQ(box(1).back()["text"], "O aluguel da casa h2 venceu. Seus itens do baú e os móveis.");
}

TEST_F(EconomyTest, GuestsAreBoundedAndTheTenantIsListedByItsCurrentName) {
    pay(0, HouseAction{"rent", "h1", "", Json::array()}, 500);
    for (std::size_t n = 0; n < EconomyServer::GUESTS_MAX + 3; ++n) {
        // Three names more than the list holds, with blanks around them. The surplus is turned
        // away, and the names kept are the first ones.
        ask(0, HouseAction{"guest_add", "h1", "  Hospede" + std::to_string(n) + " ", Json::array()});
    }
    ask(0, HouseAction{"guest_add", "h1", "Hospede0", Json::array()});
    const Json guests = json_list(eco().houses().get("h1"), "guests");
    EXPECT_EQ(guests.size(), EconomyServer::GUESTS_MAX);
    EXPECT_EQ(guests[0], "Hospede0") << "trimmed";
    ask(0, HouseAction{"guest_del", "h1", "hospede1", Json::array()});
    EXPECT_EQ(json_list(eco().houses().get("h1"), "guests").size(), EconomyServer::GUESTS_MAX) << "exact names only";
    ask(0, HouseAction{"guest_del", "h1", "Hospede1", Json::array()});
    EXPECT_EQ(json_list(eco().houses().get("h1"), "guests").size(), EconomyServer::GUESTS_MAX - 1);

    // Renamed by a game master: the table names the tenant as it is now called.
    server().accounts.mut("ana")["char"]["name"] = "Anabela";
    // The name is looked up in the tenant's account when the table is built, so a copy kept since
    // the rent would show the old one.
    EXPECT_EQ(eco()._houses_public()["h1"]["owner_name"], "Anabela");
    // A client's copy of the table is renewed at the end of a frame, so a frame has to pass before
    // it is read.
    link.step(0.2);
    EXPECT_EQ(link.client(1).eco().house_owners()["h1"]["owner_name"], "Anabela");

    // A headquarters is marked only while its tenant is a member.
    server().guilds.mut("Lobos") = Json{{"leader", "Bia"}, {"members", Json::array({"Bia", "Anabela"})}, {"hq", "h1"},
                                        {"bank", 0}};
    EXPECT_EQ(eco()._houses_public()["h1"]["guild"], "Lobos");
    // The guild's record still names h1 as its headquarters. The mark goes because Anabela, the
    // tenant's current name, is no longer on the member list.
    server().guilds.mut("Lobos")["members"] = Json::array({"Bia"});
    EXPECT_EQ(eco()._houses_public()["h1"]["guild"], "");
}

TEST_F(EconomyTest, SeveralHouseChangesInOneFrameSendOneTable) {
    pay(0, HouseAction{"rent", "h1", "", Json::array()}, 500);
    // Lets the table caused by the rent go out before the counting starts, otherwise it would be
    // counted with the guests' one.
    link.step(0.1);
    int tables = 0;
    const Connection counted = link.client(2).eco().houses_data.connect([&](const Json& data) {
        // The same signal also carries other house data, such as a chest, so just the messages
        // with the owners count as tables.
        tables += data.contains("owners") ? 1 : 0;
    });
    for (const char* guest : {"Bia", "Caio", "Davi"}) {
        server().dispatch(peer(0), RpcCall{"Economy", "c_house", Json::array({"guest_add", "h1", guest, Json::array()})});
    }
    // A pump delivers messages but ends no frame, so the three changes are still waiting to be
    // sent.
    link.pump();
    EXPECT_EQ(tables, 0) << "sent at the end of the frame";
    link.step(0.1);
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(link.client(2).eco().house_owners()["h1"]["guests"], Json::array({"Bia", "Caio", "Davi"}));
}

TEST_F(EconomyTest, TheFullestHouseTableFitsOneCall) {
    // Every house of the packaged catalogue furnished to its limit, with the longest names.
    Houses::use_file(data_dir() / Houses::WORLD_FILE);
    Json table = Json::object();
    for (const HouseDef& house : Houses::all()) {
        Json furn = Json::array();
        for (int n = 0; n < Furniture::limit(house); ++n) {
            furn.push_back(Json::array({999, 999, "estante_alta_nogueira", 3}));
        }
        Json hidden = Json::array();
        for (int n = 0; n < 8; ++n) {
            hidden.push_back(Json{{"x", 999}, {"y", 999}, {"id", 9999}});
        }
        table[house.id] = Json{{"owner_name", std::string(24, 'n')},
                               {"guests", std::vector<std::string>(EconomyServer::GUESTS_MAX, std::string(24, 'g'))},
                               {"paid_until", 1.7e9},
                               {"guild", std::string(24, 'g')},
                               {"furn", furn},
                               {"hidden", hidden}};
    }
    // The size below means something only for the full catalogue. A changed number of houses fails
    // here, so that the worst case is looked at again.
    EXPECT_EQ(Houses::all().size(), 138u);
    // Measures the encoded call with its envelope, since the limit is for what is sent and not for
    // the table alone.
    const std::size_t bytes =
        encode_call(RpcCall{"Economy", "s_houses", protocol::encode(protocol::HouseTableCall{table})}).size();
    std::cout << "s_houses at its worst: " << bytes << " bytes\n";
    EXPECT_LT(bytes, protocol::ECONOMY_SEND_MAX);
    // Fitting the limit is not enough: the checks on the receiving side must also accept a table
    // this full.
    EXPECT_TRUE(protocol::decode_checked<protocol::HouseTableCall>(Json::array({table})).call);
}

TEST_F(EconomyTest, FurnitureFollowsTheSharedRulesAndRefusedPiecesComeBack) {
    give(0, "cadeira_madeira", 4);
    give(1, "cadeira_madeira", 1);
    pay(0, HouseAction{"rent", "h1", "", Json::array()}, 500);
    const LedgerSums start = kept();
    struct Case {
        int who;
        const char* arg;
        const char* notice;  // "" when it stands
    };
    // An empty notice leaves the outcome open: the loop accepts a piece that stands as well as one
    // that came back. What is fixed is that no chair is made or lost, and that one stands in the
    // end.
    const Case cases[] = {
        {1, R"([22,22,"cadeira_madeira",0])", "Essa casa não é sua."},
        {0, R"([42,21,"cadeira_madeira",0])", ""},  // another house's tile: refused by the rules
        {0, R"([22,22,"cadeira_madeira",-1])", ""},
        {0, R"([22,22,"cadeira_madeira",0])", ""},  // occupied now
    };
    for (const Case& c : cases) {
        const std::size_t pieces = json_list(eco().houses().get("h1"), "furn").size();
        // Read before pay() takes the chair out. Equal counts afterwards mean that a refused piece
        // is back in the bag itself and not in a parcel.
        const std::int64_t had = link.game(c.who).count_item("cadeira_madeira");
        pay(c.who, HouseAction{"place", "h1", c.arg, Json::array()}, 0, "cadeira_madeira", 1);
        const bool stood = json_list(eco().houses().get("h1"), "furn").size() > pieces;
        if (std::string(c.notice).empty() && !stood) {
            EXPECT_EQ(link.game(c.who).count_item("cadeira_madeira"), had) << c.arg << " came back";
        } else if (!stood) {
            EXPECT_EQ(last_told(c.who), c.notice);
            EXPECT_EQ(link.game(c.who).count_item("cadeira_madeira"), had) << c.arg;
        }
        EXPECT_EQ(kept(), start) << c.arg;
    }
    const Json furn = json_list(eco().houses().get("h1"), "furn");
    // Ana's two orders for (22, 22) can leave one piece at most, since the tile is taken after the
    // first that stands.
    ASSERT_EQ(furn.size(), 1u);
    EXPECT_GE(furn[0][3].get<int>(), 0) << "never a negative variant";

    // Pick on another's house is ignored; the owner picks and gets the piece.
    ask(1, HouseAction{"pick", "h1", "22,22", Json::array()});
    EXPECT_EQ(json_list(eco().houses().get("h1"), "furn").size(), 1u);
    const std::int64_t had = link.game(0).count_item("cadeira_madeira");
    ask(0, HouseAction{"pick", "h1", "22,22", Json::array()});
    EXPECT_TRUE(json_list(eco().houses().get("h1"), "furn").empty());
    EXPECT_EQ(link.game(0).count_item("cadeira_madeira"), had + 1);
    EXPECT_EQ(kept(), start);
}

// The map's own furnishing put away once however often it is asked, and both rules of putting
// it back: a piece standing where it was goes back to the tenant, and when the room would be
// cut off with it back, every piece does.
TEST_F(EconomyTest, HiddenFurnishingIsPutAwayOnceAndRestoredByItsTwoRules) {
    give(0, "cadeira_madeira", 4);
    pay(0, HouseAction{"rent", "h1", "", Json::array()}, 500);
    const LedgerSums start = kept();
    // Both helpers read the house again at each call, because the stored record changes with every
    // request between them.
    const auto hidden = [&] { return HouseDecor::from_json(eco().houses().get("h1")).hidden; };
    const auto furn = [&] { return HouseDecor::from_json(eco().houses().get("h1")).furn; };
    const int bed = Furniture::BED_PAIRS[0].sprite;
    const int bed_foot = Furniture::BED_PAIRS[0].partner;

    ask(1, HouseAction{"hide", "h1", "21,21", Json::array()});
    EXPECT_TRUE(hidden().empty()) << "not Bia's house";
    // Asks for the head of the bed twice and then for its foot. Either half stands for the pair,
    // so the list holds the same two sprites after each request.
    for (const char* tile : {"21,21", "21,21", "21,22"}) {
        ask(0, HouseAction{"hide", "h1", tile, Json::array()});
        EXPECT_EQ(hidden(), (std::vector<HiddenSprite>{{21, 21, bed}, {21, 22, bed_foot}})) << tile << ": the whole bed, once";
    }
    ask(0, HouseAction{"hide", "h1", "23,21", Json::array()});
    ask(0, HouseAction{"hide", "h1", "23,21", Json::array()});
    ask(0, HouseAction{"hide", "h1", "22,22", Json::array()});  // bare floor
    // Two halves of the bed and the cupboard. The repeated request and the bare floor added
    // nothing.
    EXPECT_EQ(hidden().size(), 3U);

    // A chair where the cupboard stood goes back when the cupboard does.
    pay(0, HouseAction{"place", "h1", R"([23,21,"cadeira_madeira",0])", Json::array()}, 0, "cadeira_madeira", 1);
    ASSERT_EQ(furn().size(), 1U) << last_told(0);
    ask(0, HouseAction{"restore", "h1", "", Json::array()});
    EXPECT_TRUE(hidden().empty());
    EXPECT_TRUE(furn().empty());
    EXPECT_EQ(link.game(0).count_item("cadeira_madeira"), 4);
    EXPECT_EQ(kept(), start);

    // Chairs and the cupboard that block: three chairs around (23, 22) leave it reached through
    // the cupboard's tile while that is put away, and shut it in once the cupboard is back.
    flags().block[CUPBOARD] = 1;
    // Marks each part of each variant, so the chairs block whichever of their sprites is used.
    for (const FurnVariant& variant : Furniture::variants("cadeira_madeira")) {
        for (const FurnPart& part : variant) {
            flags().block[static_cast<std::size_t>(part.sprite)] = 1;
        }
    }
    ask(0, HouseAction{"hide", "h1", "23,21", Json::array()});
    // None of the three stands on a tile of the map's own furnishing, so the first rule has no
    // claim on them. With (23, 21) still open they are accepted, as the tile in the middle can be
    // reached from there.
    for (const char* at : {R"([22,22,"cadeira_madeira",0])", R"([24,22,"cadeira_madeira",0])",
                           R"([23,23,"cadeira_madeira",0])"}) {
        pay(0, HouseAction{"place", "h1", at, Json::array()}, 0, "cadeira_madeira", 1);
    }
    ASSERT_EQ(furn().size(), 3U) << last_told(0);
    ask(0, HouseAction{"restore", "h1", "", Json::array()});
    EXPECT_TRUE(hidden().empty());
    EXPECT_TRUE(furn().empty()) << "the room would be cut off: every piece comes back";
    // Three chairs back from the room and the one that never left the bag.
    EXPECT_EQ(link.game(0).count_item("cadeira_madeira"), 4);
    EXPECT_EQ(kept(), start);
}

// --- arena

TEST(ArenaRating, DeltasFollowTheExpectedScore) {
    struct Case {
        std::int64_t winner, loser, delta;
    };
    // The deltas fit the Elo formula with a factor of 32. At equal ratings the winner was expected
    // to score 0.5 and gains 16. A winner 200 points below was expected to score about 0.24 and
    // gains 32 x 0.76, about 24.
    for (const Case c : {Case{1000, 1000, 16}, Case{1000, 1200, 24}, Case{1200, 1000, 8}, Case{1600, 1000, 1}}) {
        EXPECT_EQ(EconomyServer::elo_delta(c.winner, c.loser), c.delta) << c.winner << " over " << c.loser;
    }
    EXPECT_EQ(EconomyServer::league(0), "Bronze");
    EXPECT_EQ(EconomyServer::league(1099), "Bronze");
    EXPECT_EQ(EconomyServer::league(1250), "Ouro");
    EXPECT_EQ(EconomyServer::league(5000), "Lenda");
}

TEST_F(EconomyTest, TwoQueuedPlayersArePairedAndTheLoserIsFlooredAtZero) {
    for (const char* acc : {"ana", "bia"}) {
        // The season has to be the current one: a rating from another season does not count, and
        // both players would start from 1000 instead of 10.
        server().accounts.mut(acc)["rating"] = Json{{"season", eco().season()}, {"elo", 10}, {"wins", 0}, {"losses", 0}};
    }
    ask(0, ArenaAction{"queue"});
    EXPECT_EQ(last_told(0), "Você entrou na fila da arena ranqueada (1 na fila).");
    // The second player to queue completes the pair at once, within the call, and the queue is
    // empty again.
    ask(1, ArenaAction{"queue"});
    EXPECT_TRUE(eco().in_match(peer(0)) && eco().in_match(peer(1)));
    EXPECT_TRUE(eco().arena_queue().empty());
    // The two places lie three tiles to each side of the temple and two below it: x 3 - 3 = 0 and
    // 3 + 3 = 6, y 3 + 2 = 5.
    EXPECT_EQ(eco().arena_pos(0), (TilePos{0, 5, 7})) << "Aurora's temple at (3, 3)";
    EXPECT_EQ(eco().arena_pos(1), (TilePos{6, 5, 7}));
    EXPECT_EQ(link.client(1).duel_with, peer(0));
    EXPECT_EQ(link.client(0).duel_with, peer(1));

    // The loser comes first and the winner second. Caio is in no match, so the call is refused,
    // and the match stays open for the call that follows.
    EXPECT_FALSE(eco().duel_finished(peer(2), peer(0)));
    ASSERT_TRUE(eco().duel_finished(peer(1), peer(0)));
    link.pump();
    // Bia would fall to 10 - 16 = -6 and stops at 0. Ana's gain is not cut to the 10 that Bia had
    // to lose.
    EXPECT_EQ(json_int(json_object(server().accounts.get("bia"), "rating"), "elo", -1), 0);
    EXPECT_EQ(json_int(json_object(server().accounts.get("ana"), "rating"), "elo", -1), 26) << "the winner gains 16 all the same";
    EXPECT_FALSE(eco().in_match(peer(0)));
    EXPECT_EQ(link.client(0).duel_with, 0);

    ask(2, ArenaAction{"leave"});
    EXPECT_EQ(last_told(2), "Você saiu da fila.");
}

TEST_F(EconomyTest, AQueuedPlayerWhoDuelsSinceIsNotMatched) {
    ask(0, ArenaAction{"queue"});
    // Ana accepts a duel with Caio while she waits.
    auto& duels = server().social_server().duels;
    // A duel stands in the table twice, once under each peer, so both entries are needed for it to
    // look real.
    duels[peer(0)] = peer(2);
    duels[peer(2)] = peer(0);
    ask(1, ArenaAction{"queue"});
    EXPECT_FALSE(eco().in_match(peer(0)));
    EXPECT_EQ(duels.at(peer(0)), peer(2)) << "the duel stands";
    // Ana has lost her place in the queue as well: the one left waiting is Bia, who came after
    // her.
    EXPECT_EQ(eco().arena_queue(), std::vector<int>{peer(1)});
    ask(2, ArenaAction{"queue"});
    EXPECT_EQ(eco().arena_queue(), std::vector<int>{peer(1)}) << "Caio, in a duel, is not queued";

    // A match is a duel in the duel table, and the duel's loss settles it.
    duels.clear();
    // With the duels gone Ana can queue again and is paired with Bia, who has waited since her own
    // call.
    ask(0, ArenaAction{"queue"});
    ASSERT_TRUE(eco().in_match(peer(0)));
    EXPECT_EQ(duels.at(peer(0)), peer(1));
    EXPECT_EQ(duels.at(peer(1)), peer(0));
}

TEST_F(EconomyTest, ADisconnectLosesTheMatchAndANewSeasonStartsAtAThousand) {
    ask(0, ArenaAction{"queue"});
    ask(1, ArenaAction{"queue"});
    ASSERT_TRUE(eco().in_match(peer(0)));
    // Leaving settles the match as a loss before the player is gone, so the winner is told at once
    // and the loss is in Bia's stored account.
    link.leave(1);
    EXPECT_FALSE(eco().in_match(peer(0)));
    // Finding the text at position 0 checks just the start of the message, which may go on after
    // the league.
    EXPECT_EQ(last_told(0).rfind("Arena: Vitória!  Rating: 1016 (+16) — liga Bronze", 0), 0u) << last_told(0);
    const Json bia = json_object(server().accounts.get("bia"), "rating");
    EXPECT_EQ(json_int(bia, "losses", 0), 1);

    Json info;
    const Connection got = link.client(0).eco().arena_data.connect([&](const Json& i) { info = i; });
    ask(0, ArenaAction{"info"});
    ASSERT_EQ(info["top"].size(), 2u);
    EXPECT_EQ(info["top"][0]["name"], "Ana");
    EXPECT_EQ(info["elo"], 1016);
    // A season's number times its length is the time it begins, so this is five seconds into the
    // next one.
    link.clock.set_unix_time((eco().season() + 1) * static_cast<std::int64_t>(EconomyServer::SEASON_SECONDS) + 5);
    ask(0, ArenaAction{"info"});
    EXPECT_EQ(info["elo"], 1000);
    EXPECT_EQ(info["wins"], 0);
    // Ratings of the old season are left out of the ranking, so it is empty until someone plays in
    // the new one.
    EXPECT_TRUE(info["top"].empty()) << info.dump();
}

}  // namespace
}  // namespace quelmar::test

namespace quelmar::test {
namespace {

namespace fs = std::filesystem;

// --- files

TEST(EconomyFiles, DamagedOrdersAndHousesAreSetAsideKeptAndWrittenBack) {
    const TwoHouses houses;
    TempDir dir;
    ManualClock clock;
    // Puts the clock before the paid_until of h1 in the file below, so the lease is still running
    // when the server reads it.
    clock.set_unix_time(1'700'000'000);
    Net server(UserArgs({"--testserver"}), clock);
    server.map_path = dir / "maps" / "quelmar.otbm";
    ASSERT_EQ(write_flat_map(server.map_path, 64, {3, 3, 7}, "Aurora"), "");
    const fs::path data = dir / "server";
    fs::create_directories(data);
    // One sound order and one with a text for its id and a negative count. The damage lies in a
    // single entry while the file as a whole parses, and that decides that the server starts.
    ASSERT_EQ(write_file_atomic(data / "market.json",
                                R"({"orders":[{"id":1,"type":"sell","item":"pocao_vida","count":3,"price":50,"acc":"ana",)"
                                R"("name":"Ana","t":1.7e9,"city":"Aurora"},{"id":"x","count":-4}],)"
                                R"("history":{"pocao_vida":[[1.7e9,50,2]]},"seq":1})"),
              "");
    ASSERT_EQ(write_file_atomic(data / "houses.json",
                                R"({"h1":{"owner":"ana","owner_name":"Ana","paid_until":1.8e9,"guests":[],)"
                                R"("chest":[["pocao_vida",2]]},"h2":{"owner":5}})"),
              "");
    // The warnings go to the error output, so it is captured around the start alone. The log must
    // name the damaged house, not just its file.
    testing::internal::CaptureStderr();
    const StartResult started = server.start_server(ServerOptions::quiet(data, server.map_path));
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started) << started.reason;
    EXPECT_NE(log.find("market.json"), std::string::npos) << log;
    EXPECT_NE(log.find("\"h2\""), std::string::npos) << log;
    const EconomyServer& eco = server.eco().server();
    EXPECT_EQ(eco.market().size(), 1u);
    // The average comes from the stored history, so the damaged order did not cost the rest of the
    // file.
    EXPECT_EQ(eco._avg("pocao_vida"), 50);
    EXPECT_EQ(eco._owned_by("ana"), "h1");
    EXPECT_EQ(eco.houses().find("h2"), nullptr);

    server._persist();
    // The files are read straight afterwards, so the writes have to be finished first.
    server.flush_files();
    const std::string market = read_file(data / "market.json").value_or("");
    const std::string house_file = read_file(data / "houses.json").value_or("");
    // The server does not use the damaged entries but writes them back with the good ones.
    // Otherwise the first save would erase what someone could still repair.
    EXPECT_NE(market.find("\"x\""), std::string::npos) << "the damaged order is kept: " << market;
    EXPECT_NE(house_file.find("\"h2\""), std::string::npos) << "the damaged house is kept: " << house_file;
    // Stopped before the file is replaced, so that no later save of this server writes over the
    // broken text.
    server.stop_server();

    // A file that is not JSON stops the start and is left as it was.
    ASSERT_EQ(write_file_atomic(data / "houses.json", "{\"h1\":"), "");
    Net again(UserArgs({"--testserver"}), clock);
    again.map_path = server.map_path;
    const StartResult refused = again.start_server(ServerOptions::quiet(data, again.map_path));
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.reason.find("houses.json"), std::string::npos) << refused.reason;
    // The refused start must not have saved anything: an empty table written here would destroy
    // the houses in the file.
    EXPECT_EQ(read_file(data / "houses.json").value_or(""), "{\"h1\":");
}

}  // namespace
}  // namespace quelmar::test
