// The party panel and the trade window: what they show, what they offer and how a trade ends.
#include <gtest/gtest.h>

#include "engine/ui/grid_container.hpp"
#include "engine/ui/spin_box.hpp"
#include "data/items.hpp"
#include "game/game.hpp"
#include "ui/online/online_fixture.hpp"
#include "ui/windows/item_slot.hpp"

namespace quelmar {
namespace {

using test::online::button;
using test::online::has_part;
using test::online::has_text;
using test::online::OnlineTest;

// Plays the server towards the party panel and the trade window by emitting the net's signals,
// then checks the texts shown and the c_trade messages sent. A trade goes round in a loop: a
// change in the window sends an offer, the test echoes it back as the new trade state, and the
// window is redrawn from that. When a trade is done, the own half is applied to the bag and the
// purse. Offers are JSON throughout, with items as [key, count] pairs beside an amount of gold.
Json member(int peer, const std::string& name, bool leader, int hp = 80) {
    return Json{{"peer", peer}, {"name", name}, {"level", 12}, {"hp", hp}, {"max_hp", 100},
                {"x", 21}, {"y", 20}, {"z", 7}, {"leader", leader}};
}

class PartyPanelTest : public OnlineTest {};

TEST_F(PartyPanelTest, ThePanelListsTheOthers) {
    // The cases run on one panel in turn, so each also has to clear what the last one drew. Alone
    // in the party the panel hides; the button to change the loot rule is the leader's; another
    // member who leads gets a star.
    struct Case {
        Json members;
        bool shown;
        bool change_button;
        std::vector<std::string> rows;
    };
    const int me = 5;
    const std::vector<Case> cases{
        {Json::array({member(me, "Teste", true)}), false, false, {}},
        {Json::array({member(me, "Teste", true), member(6, "Bia", false), member(7, "Caio", false)}), true, true,
         {"Bia  nv 12", "Caio  nv 12"}},
        {Json::array({member(6, "Bia", true), member(me, "Teste", false)}), true, false, {"★ Bia  nv 12"}},
    };
    start_online();
    // The panel tells the hero from the others by this id, so it is set before the first party
    // arrives.
    net.my_id = me;
    for (const Case& c : cases) {
        net.party_changed.emit(Json{{"members", c.members}, {"loot", "rodizio"}});
        frame();
        EXPECT_EQ(ui->party_panel->is_visible(), c.shown);
        if (!c.shown) {
            continue;
        }
        // The count includes the hero, though the hero has no row: three members read 3/5 above
        // two rows.
        EXPECT_TRUE(has_text(*ui->party_box, "Grupo (" + std::to_string(c.members.size()) + "/5)"));
        EXPECT_TRUE(has_text(*ui->party_box, "rodízio"));
        EXPECT_EQ(button(*ui->party_box, "Trocar") != nullptr, c.change_button);
        for (const std::string& row : c.rows) {
            EXPECT_TRUE(has_text(*ui->party_box, row)) << row;
        }
        EXPECT_FALSE(has_part(*ui->party_box, "Teste"));
    }
    // The minimap shows the others on the hero's floor.
    net.party_info = Json{{"members", Json::array({member(me, "Teste", true), member(6, "Bia", false)})}};
    // party_info was written without a signal, so the minimap needs some time to pass before it
    // shows it. Both members stand on the same tile, and one entry instead of two means the hero
    // is left out.
    run(0.4);
    EXPECT_EQ(HUDTestAccess::minimap(*real).view().party, (std::vector<TilePos>{TilePos{21, 20, 7}}));
}

class TradeTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // An empty bag and a round purse, so that the tests can compare whole offers and grids
        // exactly.
        game.bag.fill(std::nullopt);
        game.gold = 3000;
    }
    static Json state(const Json& mine, const Json& theirs, bool my_ok = false, bool their_ok = false) {
        return Json{{"active", true}, {"with", "Bia"}, {"mine", mine}, {"theirs", theirs},
                    {"my_ok", my_ok}, {"their_ok", their_ok}, {"rev", 1}};
    }
    static Json offer(Json items, std::int64_t gold = 0) { return Json{{"items", std::move(items)}, {"gold", gold}}; }
    // Starts a trade with nothing on either side, then drops what was sent so far, so that a test
    // sees only the messages it causes itself.
    void open() {
        net.trade_state.emit(state(offer(Json::array()), offer(Json::array())));
        sink.sent.clear();
    }
    // The last offer the server was sent: [items, gold].
    Json last_offer() const {
        const std::vector<Json> offers = sent("c_trade");
        // Searched from the newest back, because a confirm or cancel may have followed the offer.
        // In a message the action is at 0, the items at 2 and the gold at 3; with no offer sent
        // the result is null.
        for (auto it = offers.rbegin(); it != offers.rend(); ++it) {
            if ((*it)[0] == "offer") {
                return Json::array({(*it)[2], (*it)[3]});
            }
        }
        return Json();
    }
    // The bag grid's cells: key and the count still free.
    std::vector<std::pair<std::string, int>> grid() const {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& child : ui->trade_bag->children()) {
            // Slots replaced by a redraw can remain among the children until they are deleted;
            // counting them would list items twice.
            if (const auto* slot = dynamic_cast<const ItemSlot*>(child.get()); slot != nullptr && !slot->is_queued_for_deletion()) {
                out.emplace_back(slot->key, slot->count);
            }
        }
        return out;
    }
    // The server's answer to the offer last sent.
    void echo(const Json& theirs = offer(Json::array())) {
        // An offer must have been sent since the sink was last cleared, or there are no items and
        // gold to read from the null result.
        const Json o = last_offer();
        net.trade_state.emit(state(offer(o[0], o[1].get<std::int64_t>()), theirs));
        frame();
    }
};

TEST_F(TradeTest, OfferingFromTheBag) {
    ASSERT_TRUE(game.add_item("pocao_vida", 50, false));
    ASSERT_TRUE(game.add_item("espada_curta", 3, false));
    start_online();
    open();
    EXPECT_EQ(ui->trade_window.title->text(), "Troca com Bia");
    // A stackable item is offered with all its pieces at once, while the sword below, which does
    // not stack, goes one piece per call.
    ui->_offer_from_bag("pocao_vida");
    EXPECT_EQ(last_offer(), Json::array({Json::array({Json::array({"pocao_vida", 50})}), 0}));
    ui->_offer_from_bag("espada_curta");
    echo();
    EXPECT_EQ(last_offer()[0], Json::array({Json::array({"pocao_vida", 50}), Json::array({"espada_curta", 1})}));
    // The grid shows what is still free: the 50 potions are all offered and vanish from it, and 3
    // swords less 1 leave 2.
    EXPECT_EQ(grid(), (std::vector<std::pair<std::string, int>>{{"espada_curta", 2}}));
    EXPECT_TRUE(has_text(*ui->trade_mine, "Espada Curta x1"));
    ui->_take_back("pocao_vida");
    EXPECT_EQ(last_offer()[0], Json::array({Json::array({"espada_curta", 1})}));
}

TEST_F(TradeTest, ThirteenthLineAndGoldAboveThePurse) {
    start_online();
    // Thirteen stackable items of the catalogue, two of each.
    std::vector<std::string> known;
    // Quest items are skipped, and two of each kind go in. The keys differ, so each needs a line
    // of its own in the offer.
    for (const ItemDef& def : Items::ITEMS) {
        if (known.size() < 13 && def.stack && def.type != "quest" && game.add_item(def.key, 2, false)) {
            known.emplace_back(def.key);
        }
    }
    ASSERT_EQ(known.size(), 13u);
    open();
    for (std::size_t i = 0; i < 13; ++i) {
        ui->_offer_from_bag(known[i]);
    }
    // Thirteen were offered and twelve lines are held: the last one was turned away.
    EXPECT_EQ(ui->my_offer.size(), 12u);
    sink.sent.clear();
    // Tried again with an empty sink, to show that a refused line sends no message either.
    ui->_offer_from_bag(known[12]);
    EXPECT_TRUE(sent("c_trade").empty());
    // An item already offered still grows.
    ASSERT_TRUE(game.add_item(known[2], 1, false));
    // The limit is on lines, not on pieces: the third line goes from 2 to 3 although the offer is
    // full.
    ui->_offer_from_bag(known[2]);
    EXPECT_EQ(ui->my_offer.size(), 12u);
    EXPECT_EQ(ui->my_offer[2], Json::array({known[2], 3}));
    ui->trade_gold->set_value(5000);
    // The field itself falls back to the purse, so what the player reads and what the server hears
    // are the same 3000.
    EXPECT_EQ(ui->trade_gold->value(), 3000);
    EXPECT_EQ(last_offer()[1], 3000);
}

TEST_F(TradeTest, Warnings) {
    struct Case {
        Json mine, theirs;
        std::vector<std::string> warnings;
    };
    // The cases sit on both sides of the limits. 1000 against 240 is more than four times as much
    // and warns, while 1000 against 250 is exactly four times and does not. Against nothing, 200
    // brings only the second warning and 201 brings both.
    const std::vector<Case> cases{
        {offer(Json::array(), 1000), offer(Json::array(), 240),
         {"⚠ Você está dando bem mais do que recebe (valor de referência 1000 x 240). Confira."}},
        {offer(Json::array(), 1000), offer(Json::array(), 250), {}},
        {offer(Json::array(), 200), offer(Json::array()), {"⚠ Bia não está oferecendo nada em troca."}},
        {offer(Json::array(), 201), offer(Json::array()),
         {"⚠ Você está dando bem mais do que recebe (valor de referência 201 x 0). Confira.",
          "⚠ Bia não está oferecendo nada em troca."}},
        {offer(Json::array()), offer(Json::array()), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnlineUI::scam_warnings(c.mine, c.theirs, "Bia"), c.warnings);
    }
    const std::int64_t potion = Items::sell_price("pocao_vida");
    // Gold counts at its face and items at their shop value, so three potions and 10 gold are
    // worth 10 + 3 times the price of one.
    EXPECT_EQ(OnlineUI::_offer_value(offer(Json::array({Json::array({"pocao_vida", 3})}), 10)), 10 + 3 * potion);
}

TEST_F(TradeTest, TheStatusLineAndConfirming) {
    start_online();
    open();
    net.trade_state.emit(state(offer(Json::array(), 1000), offer(Json::array()), true, false));
    frame();
    const std::string status = ui->trade_status->text();
    // The first line tells who has confirmed; the warnings come after the line break, so they are
    // looked for separately.
    EXPECT_EQ(status.substr(0, status.find('\n')),
              "Você confirmou. Bia ainda não confirmou.  (qualquer mudança zera as confirmações)");
    EXPECT_NE(status.find("⚠ Bia não está oferecendo nada em troca."), std::string::npos);
    // The hero has already confirmed, so there is nothing left to press.
    EXPECT_TRUE(ui->trade_confirm->is_disabled());
    EXPECT_TRUE(has_text(*ui->trade_mine, "◉ 1000 ouro"));
    sink.sent.clear();
    press("Cancelar", ui->trade_window.panel);
    EXPECT_EQ(sent("c_trade")[0][0], "cancel");
}

// A full bag cannot confirm what it could not hold once the given goods have left.
TEST_F(TradeTest, AFullBagCannotConfirm) {
    struct Case {
        int given;  // sword pieces given of the twenty
        Json received;
        bool fits;
    };
    // One sword fills one cell, so the bag is full. Giving one frees a cell for one axe but not
    // for two, and receiving a sword with nothing given fails as well, since it cannot join
    // another.
    const std::vector<Case> cases{
        {0, Json::array({Json::array({"machado", 1})}), false},
        {1, Json::array({Json::array({"machado", 1})}), true},
        {1, Json::array({Json::array({"machado", 2})}), false},
        {0, Json::array({Json::array({"espada_curta", 1})}), false},
    };
    ASSERT_TRUE(game.add_item("espada_curta", game.bag_capacity(), false));
    start_online();
    for (const Case& c : cases) {
        // Ends the trade of the case before, so that its offered swords do not add to this one's.
        net.trade_state.emit(Json{{"active", false}});
        open();
        for (int i = 0; i < c.given; ++i) {
            ui->_offer_from_bag("espada_curta");
        }
        // The own half is echoed just as the window holds it, so the room is reckoned with the
        // swords on offer already gone.
        net.trade_state.emit(state(offer(ui->my_offer), offer(c.received)));
        frame();
        EXPECT_EQ(!ui->trade_confirm->is_disabled(), c.fits) << c.received.dump();
        EXPECT_EQ(ui->trade_status->text().find("⚠ Sua mochila não tem espaço para o que vai receber.") ==
                      std::string::npos,
                  c.fits);
    }
}

TEST_F(TradeTest, TheOfferFollowsWhatTheHeroHolds) {
    ASSERT_TRUE(game.add_item("pocao_vida", 5, false));
    start_online();
    open();
    ui->_offer_from_bag("pocao_vida");
    ui->trade_gold->set_value(2000);
    echo();
    sink.sent.clear();
    // A potion drunk and gold spent after offering: the server hears the lowered offer.
    ASSERT_TRUE(game.remove_item("pocao_vida", 1));
    // Taking the item out of the bag is enough for the window to lower the offer, with no call
    // from the test.
    EXPECT_EQ(last_offer(), Json::array({Json::array({Json::array({"pocao_vida", 4})}), 2000}));
    game.gold = 500;
    // The gold was set directly, so the signal is emitted by hand.
    game.stats_changed.emit();
    EXPECT_EQ(last_offer(), Json::array({Json::array({Json::array({"pocao_vida", 4})}), 500}));
    EXPECT_EQ(ui->trade_gold->value(), 500);
    ASSERT_TRUE(game.remove_item("pocao_vida", 4));
    // A line that falls to nothing is dropped, not sent with a count of 0.
    EXPECT_EQ(last_offer(), Json::array({Json::array(), 500}));
    // Unrelated changes send nothing more.
    sink.sent.clear();
    // The offer still matches what the hero holds, so the same signal sends nothing this time.
    game.stats_changed.emit();
    EXPECT_TRUE(sent("c_trade").empty());
}

TEST_F(TradeTest, ARolledSwordStaysOutOfTheTrade) {
    const ItemExtra roll = ItemExtra::from_json(Json{{"r", 3}, {"b", {{"atk", 4}}}});
    ASSERT_FALSE(roll.empty());
    ASSERT_TRUE(game.add_item("espada_curta", 1, false, roll));
    ASSERT_TRUE(game.add_item("espada_curta", 1, false));
    start_online();
    open();
    // Only plain pieces are free to trade: the bag has two swords, but the grid counts one.
    EXPECT_EQ(grid(), (std::vector<std::pair<std::string, int>>{{"espada_curta", 1}}));
    ui->_offer_from_bag("espada_curta");
    // The second call finds no plain sword left, so the offer stays at one.
    ui->_offer_from_bag("espada_curta");
    EXPECT_EQ(last_offer()[0], Json::array({Json::array({"espada_curta", 1})}));
    // The trade ends: the plain sword leaves, the rolled one stays with its roll.
    ui->_on_trade_done(Json::array({Json::array({"espada_curta", 2})}), 0, Json::array(), 0);
    EXPECT_EQ(game.count_item("espada_curta"), 1);
    EXPECT_EQ(game.count_plain("espada_curta"), 0);
}

TEST_F(TradeTest, FinishingAppliesTheOwnHalf) {
    ASSERT_TRUE(game.add_item("pocao_vida", 5, false));
    // The potions take one cell and the swords the rest, so the bag is full. Giving 3 of the 5
    // potions frees no cell, and the two axes received have nowhere to go.
    for (int i = 0; i + 1 < game.bag_capacity(); ++i) {
        ASSERT_TRUE(game.add_item("espada_curta", 1, false));
    }
    start_online();
    // The finished trade is written to standard output, so it is captured around the call and
    // compared with both halves.
    testing::internal::CaptureStdout();
    ui->_on_trade_done(Json::array({Json::array({"pocao_vida", 3})}), 100, Json::array({Json::array({"machado", 2})}),
                       40);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("TROCA feita: dei [[\"pocao_vida\",3]] +100 ouro, recebi [[\"machado\",2]] +40 ouro"),
              std::string::npos);
    EXPECT_EQ(game.count_item("pocao_vida"), 2);
    EXPECT_EQ(game.gold, 3000 - 100 + 40);
    EXPECT_EQ(game.count_item("machado"), 0);
    EXPECT_NE(log().find("Troca concluída! Bolsa cheia: alguns itens caíram no chão e se perderam."), std::string::npos);
    // More given gold than held never goes below nothing.
    ui->_on_trade_done(Json::array(), 99999, Json::array(), 5);
    EXPECT_EQ(game.gold, 5);
}

TEST_F(TradeTest, AutoacceptOffersWhatThePurseHoldsOnceAndConfirms) {
    // The option is given before the HUD goes online.
    rig.args = UserArgs({"--autoaccept"});
    game.gold = 20;
    start_online();
    const Json potions = offer(Json::array({Json::array({"pocao_vida", 3})}));
    net.trade_state.emit(state(offer(Json::array()), potions));
    // The purse of 20 is offered whole and no items are, although the other side gives potions.
    EXPECT_EQ(last_offer(), Json::array({Json::array(), 20}));
    // A server that refused the gold is not asked again.
    sink.sent.clear();
    // The same state again, with the gold still missing from the own half and Bia not confirmed:
    // neither a new offer nor a confirm may go out.
    net.trade_state.emit(state(offer(Json::array()), potions));
    EXPECT_TRUE(sent("c_trade").empty());
    // An answer the server emptied (a new account's gold) still confirms the other's offer.
    net.trade_state.emit(state(offer(Json::array()), potions, false, true));
    // Exactly one message, the confirm: it waits for the other side's own and does not ask for the
    // gold again.
    ASSERT_EQ(sent("c_trade").size(), 1u);
    EXPECT_EQ(sent("c_trade").back()[0], "confirm");
    net.trade_state.emit(state(offer(Json::array(), 20), potions, false, true));
    EXPECT_EQ(sent("c_trade").back()[0], "confirm");
}

}  // namespace
}  // namespace quelmar
