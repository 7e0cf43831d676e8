// The economy windows: what each button sends, what leaves the hero, and what the bodies say.
#include <gtest/gtest.h>

#include <functional>

#include "data/items.hpp"
#include "engine/input_event.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/online/economy_ui_fixture.hpp"

namespace quelmar {
namespace {

using test::online::EconomyUITest;
using test::online::OUT_OF_TOWN;
using test::windows::find_all;
using test::windows::find_each;
using test::world::AURORA;

// Builds a market answer in the shape `market_data` carries. Only the item, the sell offers and
// the average vary: buy offers and the hero's own offers stay empty, and `listed` names the item
// itself, which is what puts the "●" before its name in the item list.
Json view_of(const std::string& item, Json sells, std::int64_t avg) {
    return Json{{"item", item},  {"sells", std::move(sells)}, {"buys", Json::array()},
                {"mine", Json::array()}, {"avg", avg},        {"listed", Json::array({item})}};
}

// Letters work in either case: 'n' opens the market here, 'H' and 'R' the other two windows.
// `start_ui` empties the sink last, so the first call recorded afterwards comes from the key
// press.
TEST_F(EconomyUITest, KeysOpenTheirWindowsAndOnlyThem) {
    start_ui();
    EXPECT_FALSE(ui->any_open());
    EXPECT_TRUE(ui->key('n'));
    EXPECT_TRUE(ui->market.panel->is_visible());
    EXPECT_EQ(sent().front(), (std::pair<std::string, Json>{"c_market", Json::array({"view", "pocao_vida", 0, 0, 0})}));
    EXPECT_TRUE(ui->key('H'));
    EXPECT_TRUE(ui->key('R'));
    EXPECT_TRUE(ui->houses.panel->is_visible());
    EXPECT_TRUE(ui->arena.panel->is_visible());
    frame();
    // A field with the keyboard holds the walk; a rebuilt body lets go of its old fields.
    ui->search_field->grab_focus();
    EXPECT_TRUE(ui->typing());
    // Switching away and back replaces the market body twice, so the focused search field is gone
    // by the time `typing()` is asked again. If the focus outlived its field, the walk would stay
    // held with no field on screen.
    ui->_set_tab("correio");
    frame();
    ui->_set_tab("mercado");
    frame();
    EXPECT_FALSE(ui->typing());
    // A key the windows don't use must come back false, so that the caller can still act on it.
    // Escape is among them: closing goes through `close_all` instead.
    EXPECT_FALSE(ui->key('U'));
    EXPECT_FALSE(ui->key(keys::ESCAPE));
    ui->close_all();
    EXPECT_FALSE(ui->any_open());
    EXPECT_EQ(ui->market.title->text(), "Mercado");
    EXPECT_EQ(ui->houses.title->text(), "Casas");
    EXPECT_EQ(ui->arena.title->text(), "Arena Ranqueada");
}

// Each row names a rule, the tile the hero stands on and a lambda with the steps. The lambdas
// capture by reference, so they share the fixture and `rolled`, which must be declared before the
// table. The loop at the end gives each row a new game and new windows, so no row may count on
// what an earlier one left behind.
TEST_F(EconomyUITest, EdgeCasesOfTheWindows) {
    const ItemExtra rolled{2, {{"hp", 9}}};
    const struct {
        const char* what;
        TilePos at;
        std::function<void()> run;
    } cases[] = {
        {"outside a town the market and the mail warn and every paying button is off", OUT_OF_TOWN,
         [&] {
             ui->toggle_market();
             frame();
             EXPECT_TRUE(has(market_texts(),
                             "O mercado fica nas cidades. Volte a uma cidade para comprar e vender."));
             EXPECT_TRUE(button(ui->market, "Vender")->is_disabled());
             EXPECT_TRUE(button(ui->market, "Comprar")->is_disabled());
             button(ui->market, "Correio")->press();
             frame();
             EXPECT_TRUE(has(market_texts(), "A caixa de correio fica nas cidades."));
             EXPECT_TRUE(button(ui->market, "Receber tudo")->is_disabled());
             EXPECT_TRUE(button(ui->market, "Enviar")->is_disabled());
         }},
        {"a view of another item fills neither the books nor the average", AURORA,
         [&] {
             ui->toggle_market();
             frame();
             // The window shows `pocao_vida`, so this answer about `maca` is for another item.
             // Both books must keep their empty line, hence the count of 2, and the average must
             // stay a dash, not 9.
             net.eco().market_data.emit(view_of("maca", Json::array({{{"count", 3}, {"price", 7}, {"name", "Bia"}}}), 9));
             frame();
             std::vector<std::string> lines = market_texts();
             EXPECT_EQ(std::count(lines.begin(), lines.end(), "nenhuma oferta"), 2);
             EXPECT_TRUE(has(lines, "Preço médio (30 dias): —  •  você tem 5"));
             // The same kind of answer for the item on show does fill the window. The offer of 1
             // at 50 becomes a row with the seller's name, and the average of 50 is also put into
             // the price field.
             net.eco().market_data.emit(
                 view_of("pocao_vida", Json::array({{{"count", 1}, {"price", 50}, {"name", "Bia"}}}), 50));
             frame();
             lines = market_texts();
             EXPECT_TRUE(has(lines, "1 x 50 ouro  (Bia)"));
             EXPECT_TRUE(has(lines, "Preço médio (30 dias): 50  •  você tem 5"));
             EXPECT_TRUE(has(lines, "● Poção de Vida"));
             EXPECT_EQ(ui->price_field->value(), 50);
         }},
        {"gold alone goes with \"(só ouro)\", the fee on top; a blank name sends nothing", AURORA,
         [&] {
             game.gold = 500;
             ui->toggle_market();
             button(ui->market, "Correio")->press();
             frame();
             // Opening the market and its mail tab already sent requests. They are dropped here so
             // that the checks below see only what the send button does.
             sink.sent.clear();
             ui->mail_gold->set_value(100);
             button(ui->market, "Enviar")->press();
             EXPECT_TRUE(sent().empty()) << "no recipient";
             // The spaces around the name must be trimmed: the call below carries "Bia". With the
             // name now valid, zero gold and no item chosen is the only reason left to send
             // nothing.
             ui->mail_to->set_text("  Bia ");
             ui->mail_gold->set_value(0);
             button(ui->market, "Enviar")->press();
             EXPECT_TRUE(sent().empty()) << "neither an item nor gold";
             ui->mail_gold->set_value(100);
             button(ui->market, "Enviar")->press();
             // 500 less the 100 sent and the fee of 10 leaves 390. The gold goes at the press,
             // without waiting for an answer, and the save follows the mail call.
             EXPECT_EQ(game.gold, 390);
             ASSERT_EQ(sent_names(), (std::vector<std::string>{"c_mail", "c_save"}));
             EXPECT_EQ(sent()[0].second, Json::array({"send", "Bia", Json::array(), 100}));
             // The hero holds exactly 390, but 390 plus the fee of 10 makes 400, so the check must
             // count the fee and not the amount alone.
             ui->mail_gold->set_value(390);
             button(ui->market, "Enviar")->press();
             EXPECT_EQ(log().back(), refusal("Você não tem o suficiente (lembre da taxa de 10)."));
         }},
        {"the search finds in any case, with or without accents, and never quest items", AURORA,
         [&] {
             ui->toggle_market();
             frame();
             for (const std::string typed : {"POÇÃO", "pocao", "Poção"}) {
                 // The field is emptied first, or each spelling would be added to the one before.
                 // The text then goes in at the caret, as typing does, to set off the filter.
                 ui->search_field->set_text("");
                 ui->search_field->insert_text_at_caret(typed);
                 frame();
                 EXPECT_TRUE(has(texts(*ui->item_list), "   Poção de Vida")) << typed;
             }
             ui->search_field->set_text("");
             ui->search_field->insert_text_at_caret("Fragmento");
             frame();
             EXPECT_TRUE(texts(*ui->item_list).empty()) << "the fragments are quest items";
             // The count stays at the one build made on opening. A rebuilt body lets go of its
             // fields, so rebuilding on each letter would take the keyboard away from the search
             // in the middle of a word.
             EXPECT_EQ(ui->market_builds, 1) << "typing rebuilds the list only";
         }},
        {"the mail tab asks for the box and a collect redraws it empty", AURORA,
         [&] {
             ui->toggle_market();
             frame();
             sink.sent.clear();
             button(ui->market, "Correio")->press();
             EXPECT_EQ(sent().front(), (std::pair<std::string, Json>{"c_mail", Json::array({"list", "", Json::array(), 0})}));
             // One parcel holds only gold and the other only an item, written as a key and a
             // count. Each line shows just the part that is there, so Bia's says "1 x Maçã" and
             // nothing about 0 gold.
             from_server(protocol::MailList{Json::array(
                 {Json{{"from", "Mercado"}, {"gold", 20}, {"items", Json::array()}, {"text", "Troco da compra"}, {"t", 1}},
                  Json{{"from", "Bia"}, {"gold", 0}, {"items", Json::array({Json::array({"maca", 1})})},
                       {"text", "Encomenda de Bia"}, {"t", 2}}})});
             frame();
             EXPECT_TRUE(has(market_texts(), "Caixa de correio: 2 encomenda(s)"));
             EXPECT_TRUE(has(market_texts(), "• Mercado — 20 ouro (Troco da compra)"));
             EXPECT_TRUE(has(market_texts(), "• Bia — 1 x Maçã (Encomenda de Bia)"));
             // A collect that brings no items still empties the box. The second check makes sure
             // the old rows go too, and not only the number in the heading.
             from_server(protocol::MailCollect{Json::array()});
             frame();
             EXPECT_TRUE(has(market_texts(), "Caixa de correio: 0 encomenda(s)"));
             EXPECT_FALSE(has(market_texts(), "• Mercado — 20 ouro (Troco da compra)"));
         }},
        {"a hero without a house rents a free one, then pays on for it alone", AURORA,
         [&] {
             game.gold = 2000;
             ui->toggle_houses();
             frame();
             EXPECT_TRUE(has(houses_texts(), "Casas de Aurora"));
             EXPECT_TRUE(has(houses_texts(), "Casa 1  •  4 tiles  •  500 ouro/semana  •  livre"));
             EXPECT_FALSE(has(houses_texts(), "Casa 1  •  2 tiles  •  200 ouro/semana  •  livre")) << "another town's";
             ASSERT_EQ(find_all<Button>(*ui->houses_body, "Alugar").size(), 2u);
             // The first button belongs to `aurora_1`, whose rent is 500, so 2000 becomes 1500 at
             // once. Ownership doesn't come with the press: the test delivers it next, as the
             // server's list of houses.
             find_all<Button>(*ui->houses_body, "Alugar").front()->press();
             EXPECT_EQ(game.gold, 1500);
             ASSERT_EQ(sent_names(), (std::vector<std::string>{"c_house", "c_save"}));
             EXPECT_EQ(sent()[0].second, Json::array({"rent", "aurora_1", "", Json::array()}));
             own_first_house();
             frame();
             // `aurora_2` is still free, yet its rent button goes as well, because a hero who owns
             // a house may not rent a second one.
             EXPECT_TRUE(find_all<Button>(*ui->houses_body, "Alugar").empty());
             EXPECT_EQ(find_all<Button>(*ui->houses_body, "Pagar +7 dias").size(), 1u);
             // The fixture's `paid_until` of 1700000000 is 2023-11-14 22:13:20 in UTC; the line
             // drops the seconds.
             EXPECT_TRUE(has(houses_texts(), "Sua casa: aurora_1 (paga até 2023-11-14 22:13)"));
             EXPECT_TRUE(has(houses_texts(), "Convidados: ninguém"));
         }},
        {"the chest stays empty until it is opened, and a click withdraws by index", AURORA,
         [&] {
             own_first_house();
             ui->toggle_houses();
             frame();
             // Counted while the chest is still closed, so these cells are the bag's alone. The
             // chest's two entries must then add exactly two.
             const std::size_t cells = find_each<ItemSlot>(*ui->houses_body).size();
             button(ui->houses, "Abrir baú")->press();
             EXPECT_EQ(sent().back(), (std::pair<std::string, Json>{"c_house", Json::array({"chest", "aurora_1", "", Json::array()})}));
             from_server(protocol::Chest{"aurora_1", Json::array({Json::array({"maca", 3}), Json::array({"cama", 1})})});
             frame();
             const std::vector<ItemSlot*> now = find_each<ItemSlot>(*ui->houses_body);
             ASSERT_EQ(now.size(), cells + 2);
             // The chest's cells come before the bag's, so cell 1 is its second entry, `cama`. The
             // call names it by its place, as the string "1", and not by its key, so the cells
             // must keep the order the server sent.
             now[1]->clicked.emit(now[1], MouseButton::left);
             EXPECT_EQ(sent().back(), (std::pair<std::string, Json>{"c_house", Json::array({"withdraw", "aurora_1", "1", Json::array()})}));
         }},
        {"a stack goes into the chest whole, a single piece one at a time", AURORA,
         [&] {
             own_first_house();
             ASSERT_TRUE(game.add_item("espada_longa", 2, false));
             ui->toggle_houses();
             frame();
             // Clicks the first cell with this key and returns the items argument of the call it
             // caused, or a null value if there is no such cell or nothing was sent. Cells are
             // looked up anew each time, since the frame between two deposits rebuilds them.
             const auto deposit_of = [&](const std::string& key) {
                 for (ItemSlot* cell : find_each<ItemSlot>(*ui->houses_body)) {
                     if (cell->key == key) {
                         sink.sent.clear();
                         cell->clicked.emit(cell, MouseButton::left);
                         return sent().empty() ? Json() : sent()[0].second[3];
                     }
                 }
                 return Json();
             };
             // The five potions share a stack and leave in one click. The two swords below don't,
             // so one click takes a single sword and one stays in the bag.
             EXPECT_EQ(deposit_of("pocao_vida"), Json::array({Json::array({"pocao_vida", 5})}));
             EXPECT_EQ(game.count_item("pocao_vida"), 0);
             frame();
             EXPECT_EQ(deposit_of("espada_longa"), Json::array({Json::array({"espada_longa", 1})}));
             EXPECT_EQ(game.count_item("espada_longa"), 1);
         }},
        {"restoring is off while nothing is put away", AURORA,
         [&] {
             own_first_house();
             ui->toggle_houses();
             frame();
             EXPECT_TRUE(button(ui->houses, "Restaurar móveis originais")->is_disabled());
             EXPECT_TRUE(has(houses_texts(), "Móveis: 0 de 8  •  originais guardados: 0"));
             // One hidden tile, taken from the inside of `aurora_1`, is enough to turn the button
             // on. The new list of houses has to redraw the open window by itself, as nothing
             // reopens it.
             own_first_house(Json::array({Json::array({61, 11})}));
             frame();
             EXPECT_FALSE(button(ui->houses, "Restaurar móveis originais")->is_disabled());
         }},
        {"the arena shows its loading line until the answer", AURORA,
         [&] {
             ui->toggle_arena();
             frame();
             // The whole body is compared, so no rating or table with made-up zeros may show
             // beside the loading line.
             EXPECT_EQ(arena_texts(), std::vector<std::string>{"Carregando..."});
             EXPECT_EQ(sent().front(), (std::pair<std::string, Json>{"c_arena", Json::array({"info"})}));
             // The season arrives as 2934 but is shown as 934, so the raw number must not go
             // straight into the text. The rift row gets its place from its position in the array.
             net.eco().arena_data.emit(Json{{"elo", 1000}, {"wins", 0}, {"losses", 0}, {"league", "Bronze"},
                                            {"queued", false}, {"top", Json::array()}, {"season", 2934},
                                            {"rift", Json::array({{{"name", "Bia"}, {"floor", 7}, {"guild", "Lobos"}}})},
                                            {"rift_guilds", Json::array()}});
             frame();
             EXPECT_TRUE(has(arena_texts(), "Temporada 934  •  Liga Bronze"));
             EXPECT_TRUE(has(arena_texts(), "Rating 1000  •  0 vitórias, 0 derrotas"));
             EXPECT_TRUE(has(arena_texts(), "1. Bia [Lobos] — andar 7"));
             sink.sent.clear();
             button(ui->arena, "Entrar na fila")->press();
             EXPECT_EQ(sent_names(), (std::vector<std::string>{"c_arena", "c_arena"}));
         }},
        {"two plain pieces and a rolled one: selling three is refused, sending three keeps the roll", AURORA,
         [&] {
             ASSERT_TRUE(game.add_item("espada_longa", 2, false));
             ASSERT_TRUE(game.add_item("espada_longa", 1, false, rolled));
             // Set before the window opens, so that the first body is already built for the sword
             // and its quantity field applies to it.
             ui->mk_item = "espada_longa";
             ui->toggle_market();
             frame();
             sink.sent.clear();
             ui->qty_field->set_value(3);
             button(ui->market, "Vender")->press();
             // `count_item` gives 3, but one of those is the rolled sword, which can't go on the
             // market. Only the two plain ones count for a sale, so asking for three is refused
             // and nothing leaves the bag.
             EXPECT_EQ(log().back(), refusal("Você não tem 3 desse item."));
             EXPECT_TRUE(sent().empty());
             EXPECT_EQ(game.count_item("espada_longa"), 3);
             button(ui->market, "Correio")->press();
             frame();
             sink.sent.clear();
             ui->mail_to->set_text("Bia");
             const auto at = std::find(ui->mail_keys.begin(), ui->mail_keys.end(), "espada_longa");
             ASSERT_NE(at, ui->mail_keys.end());
             // `mail_keys` has no entry for the list's first option, the one without an item, so
             // option numbers run one ahead: a key at index 2 is option 3.
             ui->mail_item->select(static_cast<int>(at - ui->mail_keys.begin()) + 1);
             ui->mail_qty->set_value(3);
             button(ui->market, "Enviar")->press();
             ASSERT_FALSE(sent().empty());
             // Three swords go as two entries: the two plain ones together, then the rolled one
             // with its extra data. Merged into a single count of 3, the roll would be lost on the
             // way.
             EXPECT_EQ(sent()[0].second[2], Json::array({Json::array({"espada_longa", 2}),
                                                         Json::array({"espada_longa", 1, rolled.to_json()})}));
             EXPECT_EQ(game.count_item("espada_longa"), 0);
         }},
        {"offline nothing is taken and nothing is sent", AURORA,
         [&] {
             game.gold = 5000;
             own_first_house();
             ui->toggle_market();
             ui->toggle_houses();
             frame();
             // The connection drops only after both windows are drawn, so their buttons date from
             // the time online. The press itself has to notice, before it takes gold or items.
             net.set_online(false);
             sink.sent.clear();
             const auto bag_before = game.bag;
             button(ui->market, "Comprar")->press();
             button(ui->market, "Vender")->press();
             // With the chest unopened the slots are all the bag's, so the last one would be a
             // deposit.
             find_each<ItemSlot>(*ui->houses_body).back()->clicked.emit(find_each<ItemSlot>(*ui->houses_body).back(),
                                                                         MouseButton::left);
             button(ui->houses, "Pagar +7 dias")->press();
             button(ui->market, "Correio")->press();
             frame();
             ui->mail_to->set_text("Bia");
             ui->mail_gold->set_value(10);
             button(ui->market, "Enviar")->press();
             EXPECT_EQ(game.gold, 5000);
             EXPECT_EQ(game.bag, bag_before);
             EXPECT_TRUE(sent().empty());
             EXPECT_EQ(log().back(), refusal("Conexão com o servidor perdida. Volte ao menu para entrar de novo."));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row's HUD leaves the tree before the new game starts, and the pointer is
        // cleared with it. The first row has nothing to remove.
        if (scene != nullptr) {
            tree.root().remove_child(scene);
            scene = nullptr;
        }
        game.new_game("Teste", "aprendiz");
        // An empty list of houses takes back the house an earlier row may have given the hero;
        // otherwise the renting row could start with an owner.
        net.eco().houses_received(Json::object());
        start_ui(c.at);
        // A failed ASSERT inside a lambda returns from that lambda only, so the loop still goes on
        // to the remaining rows.
        c.run();
    }
}

TEST_F(EconomyUITest, ManySignalsInOneFrameRebuildEachBodyOnce) {
    start_ui();
    ui->toggle_market();
    ui->toggle_houses();
    ui->toggle_arena();
    // Lets the builds caused by opening finish before the counters are read, so that the
    // differences below come from the signals alone.
    frame();
    const int market = ui->market_builds;
    const int houses = ui->houses_builds;
    const int arena = ui->arena_builds;
    for (int i = 0; i < 20; ++i) {
        // Signals only mark a body as out of date, and the next frame rebuilds it. The average
        // changes with each round, so the text check can tell that the one rebuild used the last
        // view, 19, and not the first, 0.
        net.eco().market_data.emit(view_of("pocao_vida", Json::array(), i));
        net.eco().houses_received(Json::object());
        net.eco().arena_data.emit(Json{{"elo", 1000 + i}});
    }
    frame();
    EXPECT_EQ(ui->market_builds, market + 1);
    EXPECT_EQ(ui->houses_builds, houses + 1);
    EXPECT_EQ(ui->arena_builds, arena + 1);
    EXPECT_TRUE(has(market_texts(), "Preço médio (30 dias): 19  •  você tem 5")) << "the last view shows";
    frame();
    EXPECT_EQ(ui->market_builds, market + 1) << "nothing new, nothing rebuilt";
}

}  // namespace
}  // namespace quelmar
