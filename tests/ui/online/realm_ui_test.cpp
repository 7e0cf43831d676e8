// The realm windows: what each button sends, what leaves the hero, and what the bodies say.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input_event.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/spin_box.hpp"
#include "data/items.hpp"
#include "game/game.hpp"
#include "ui/online/realm_ui_fixture.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "ui/windows/item_slot.hpp"

namespace quelmar {
namespace {

using test::online::AURORA;
using test::online::FAR_FROM_TOWN;
using test::online::fort_of;
using test::online::RealmUITest;
using test::online::stall_of;
using test::windows::find_each;

// Drives the realm windows through keys, buttons and direct calls, then reads back the requests
// recorded in the sink, the log and the texts of the bodies. Most of the checks sit in one table
// of scenarios that share the game, the net and the sink. The loop at its end starts a new hero,
// brings the HUD up again and empties the stall list before an entry runs, so an entry sets only
// the bag, gold and server messages it needs. Bodies are redrawn with the frames, so frame comes
// between a change and reading the texts.
const std::string LOST = "Conexão com o servidor perdida. Volte ao menu para entrar de novo.";

// Two units are shown and the rest is cut, not rounded: 11100 s is 3 h and 300 s, so "3 h 5 min",
// and 59.9 s reads 59 s. Minutes stay even when they are 0, and a time already past counts as 0.
TEST_F(RealmUITest, DurationsReadInTheLargestUnits) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {93'600, "1 d 2 h"}, {11'100, "3 h 5 min"}, {270, "4 min 30 s"}, {59.9, "0 min 59 s"}, {-5, "0 min 0 s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RealmUI::_dur(c.seconds), c.text) << c.seconds;
    }
}

// The key works in either case: 'p' opens the window and 'P' closes it.
TEST_F(RealmUITest, KeysAndTheOnlineLayerOpenIt) {
    start_realm();
    EXPECT_EQ(realm->name(), "RealmUI");
    EXPECT_EQ(realm->window.title->text(), "Arenas, Cerco e Bancas");
    EXPECT_EQ(realm->stall.title->text(), "Banca");
    key('p');
    EXPECT_TRUE(last_handled);
    EXPECT_TRUE(realm->window.panel->is_visible());
    // Opening asks the server for the boards once. start_realm emptied the sink, so nothing from
    // the login is mixed in.
    EXPECT_EQ(requests(), std::vector<Json>{Json::array({"info", "", 0, Json::array()})});
    frame();
    EXPECT_TRUE(test::online::has_part(*realm->body, "Na arena todos lutam como nível 100"));
    key('P');
    EXPECT_FALSE(realm->window.panel->is_visible());
    // The stall is a window of its own: it opens while the main one is hidden, counts as open for
    // the online layer, and closes with Escape.
    real->open_stall("Bia");
    EXPECT_TRUE(ui->any_open());
    key(keys::ESCAPE);
    EXPECT_FALSE(realm->any_open());
}

TEST_F(RealmUITest, EdgeCasesOfTheWindows) {
    // The roll has to travel with the sword into the shop_open request, and its rarity of 2 is
    // what a stall line shows as "(Raro)".
    const ItemExtra rare{2, {{"hp", 9}}};
    const struct {
        const char* what;
        TilePos at;
        std::function<void()> run;
    } cases[] = {
        {"an NPC's \"[Cerco]\" opens the siege tab even when the window was closed", AURORA,
         [&] {
             ASSERT_FALSE(realm->window.panel->is_visible());
             real->toggle_realm("siege");
             frame();
             EXPECT_TRUE(realm->window.panel->is_visible());
             EXPECT_EQ(realm->tab, "siege");
             EXPECT_TRUE(has(body_texts(), "Fortalezas"));
             EXPECT_EQ(requests().size(), 1u);
             real->toggle_realm("siege");
             EXPECT_TRUE(realm->window.panel->is_visible()) << "a tab never closes the window";
         }},
        {"a prepared cell changed since stays in the bag; the others leave from the highest cell down", AURORA,
         [&] {
             // The new hero's own items are cleared so that the cell numbers are known: apples in
             // 0, potions in 1, the rolled sword in 2.
             game.bag.fill(std::nullopt);
             game.bag[0] = BagEntry{"maca", 4, {}};
             game.bag[1] = BagEntry{"pocao_vida", 2, {}};
             game.bag[2] = BagEntry{"espada_longa", 1, rare};
             realm->toggle("shop");
             frame();
             std::vector<ItemSlot*> cells = find_each<ItemSlot>(*realm->body);
             ASSERT_EQ(static_cast<int>(cells.size()), game.bag_capacity());
             // The slots are looked up again after each frame, because a redraw may replace them
             // and a pointer kept from before could be stale.
             for (const int i : {0, 1, 2}) {
                 cells[static_cast<std::size_t>(i)]->clicked.emit(cells[static_cast<std::size_t>(i)], MouseButton::left);
                 frame();
                 cells = find_each<ItemSlot>(*realm->body);
             }
             ASSERT_EQ(realm->draft.size(), 3u);
             // The suggested price is three times the shop value times the count, for the whole
             // line: an apple is worth 1 and a potion 6, so 4 apples give 12 and 2 potions give
             // 36.
             EXPECT_EQ(realm->draft[0].price, 12) << "3 x 1 x 4";
             EXPECT_EQ(realm->draft[1].price, 36) << "3 x 6 x 2";
             // A prepared cell is dimmed, while the empty cell 3 keeps its full opacity.
             EXPECT_FLOAT_EQ(cells[1]->modulate().a, RealmUI::PREPARED_ALPHA);
             EXPECT_FLOAT_EQ(cells[3]->modulate().a, 1.0f);
             cells[1]->clicked.emit(cells[1], MouseButton::left);
             EXPECT_EQ(realm->draft.size(), 3u) << "a cell is prepared once";
             // A potion drunk since: that cell holds one now.
             game.bag[1]->count = 1;
             // The count was written straight into the bag, so the signal that tells the windows
             // has to be emitted by hand.
             game.inventory_changed.emit();
             frame();
             // Index 2 is still the sword: the changed potion cell stays in the draft until the
             // stall is opened, and only then is it left out.
             const std::int64_t sword = realm->draft[2].price;
             // The suggested price has a floor of 10, which matters for goods of little or no shop
             // value.
             EXPECT_EQ(sword, std::max<std::int64_t>(3 * Items::sell_price("espada_longa"), 10));
             // Typing is imitated in two steps, the text and then the signal that an edit by the
             // player would raise.
             realm->title_field->set_text("Banca da Teste");
             realm->title_field->text_changed.emit("Banca da Teste");
             test::online::button(*realm->body, "Abrir a banca aqui")->press();
             // The first request is the info asked by opening the window, so the stall is the
             // second.
             ASSERT_EQ(requests().size(), 2u);
             // A line is [key, count, price, extra]. The sword of cell 2 comes before the apples
             // of cell 0, and the potions are missing because the cell holds 1 where the draft
             // said 2.
             EXPECT_EQ(requests()[1],
                       Json::array({"shop_open", "Banca da Teste", 0,
                                    Json::array({Json::array({"espada_longa", 1, sword, rare.to_json()}),
                                                 Json::array({"maca", 4, 12, Json::object()})})}));
             EXPECT_EQ(game.count_item("pocao_vida"), 1);
             EXPECT_EQ(game.count_item("maca"), 0);
             EXPECT_EQ(game.count_item("espada_longa"), 0);
             EXPECT_TRUE(realm->draft.empty());
             // The goods have left the bag, so a save of the hero goes out too, once for the whole
             // stall and not once per line.
             EXPECT_EQ(sent("c_save").size(), 1u);
         }},
        {"quest items and empty cells are never prepared", AURORA,
         [&] {
             game.bag.fill(std::nullopt);
             game.bag[0] = BagEntry{"frag_floresta", 1, {}};
             realm->toggle("shop");
             frame();
             // Cell 0 holds a quest item, cell 1 is empty and -1 lies outside the bag; _prepare
             // has to ignore the three of them without touching the draft.
             realm->_prepare(0);
             realm->_prepare(1);
             realm->_prepare(-1);
             EXPECT_TRUE(realm->draft.empty());
             // With nothing prepared the button is not drawn at all, so an empty stall cannot be
             // opened from here.
             EXPECT_EQ(test::online::button(*realm->body, "Abrir a banca aqui"), nullptr);
         }},
        {"a stall opens only in a town, and nothing leaves the bag outside one", FAR_FROM_TOWN,
         [&] {
             realm->toggle("shop");
             frame();
             // Index of the first filled cell. The new hero has to carry something, or this would
             // be one past the end of the bag.
             const int first = static_cast<int>(std::find_if(game.bag.begin(), game.bag.end(),
                                                             [](const auto& c) { return c.has_value(); }) -
                                                game.bag.begin());
             realm->_prepare(first);
             frame();
             const std::int64_t potions = game.count_item("pocao_vida");
             test::online::button(*realm->body, "Abrir a banca aqui")->press();
             // The town is checked before anything is taken or sent: the bag keeps its goods, no
             // shop_open goes out, and the draft keeps its line.
             EXPECT_EQ(log_lines().back(), refusal("Bancas só dentro das cidades."));
             EXPECT_EQ(game.count_item("pocao_vida"), potions);
             EXPECT_EQ(requests().size(), 1u) << "only the opening's info";
             EXPECT_EQ(realm->draft.size(), 1u);
         }},
        {"a price over ten times the shop value warns with the factor; no shop value never warns", AURORA,
         [&] {
             // Four lines around the limit: potions far above it, potions exactly on it, a quest
             // fragment without shop value, and a cheap rolled sword.
             stalls(Json::array({stall_of("Bia", "Poções", Json::array({Json::array({"pocao_vida", 1, 1000, Json::object()}),
                                                                          Json::array({"pocao_vida", 1, 60, Json::object()}),
                                                                          Json::array({"frag_floresta", 1, 900000, Json::object()}),
                                                                          Json::array({"espada_longa", 1, 50, rare.to_json()})}))}));
             real->open_stall("Bia");
             frame();
             const std::vector<std::string> lines = stall_texts();
             EXPECT_EQ(realm->stall.title->text(), "Poções");
             // The 20 gold is the purse of a new hero, as this entry sets none.
             EXPECT_TRUE(has(lines, "Vendedor: Bia  •  Você tem 20 de ouro. Compras chegam pelo correio (tecla N)."));
             // The factor is cut to a whole number: 1000 / 6 is 166.6, shown as 166x. At 60 the
             // factor is exactly 10, which does not warn yet.
             EXPECT_TRUE(has(lines, "⚠ Preço 166x maior que o valor de venda ao NPC (6). Confira antes de comprar."));
             EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& t) { return t.rfind("⚠", 0) == 0; }), 1)
                 << "60 is ten times, not more; the fragment has no shop value";
             EXPECT_TRUE(has(lines, "Espada Longa x1 (Raro)"));
             EXPECT_TRUE(has(lines, "1000 de ouro"));
         }},
        {"buying: too little gold says so, enough pays first; one's own stall cannot be bought", AURORA,
         [&] {
             // Between the two prices: too little for the potions at 1000, enough for the apples
             // at 300.
             game.gold = 500;
             stalls(Json::array({stall_of("Bia", "Poções", Json::array({Json::array({"pocao_vida", 1, 1000, Json::object()}),
                                                                          Json::array({"maca", 2, 300, Json::object()})})),
                                 stall_of(game.char_name, "Minha", Json::array({Json::array({"maca", 1, 10, Json::object()})}))}));
             real->open_stall("Bia");
             frame();
             std::vector<Button*> buy = test::windows::find_all<Button>(*realm->stall.panel, "Comprar");
             ASSERT_EQ(buy.size(), 2u);
             buy[0]->press();
             EXPECT_EQ(log_lines().back(), refusal("Ouro insuficiente."));
             EXPECT_EQ(game.gold, 500);
             buy[1]->press();
             EXPECT_EQ(game.gold, 200);
             ASSERT_EQ(requests().size(), 1u);
             // The request names the seller, the line's index counted from 0 and the price paid.
             // That price is for the line of two apples, so 500 - 300 leaves 200.
             EXPECT_EQ(requests()[0], Json::array({"shop_buy", "Bia", 1, Json::array({300})}));
             real->open_stall(game.char_name);
             frame();
             buy = test::windows::find_all<Button>(*realm->stall.panel, "Comprar");
             ASSERT_EQ(buy.size(), 1u);
             EXPECT_TRUE(buy[0]->is_disabled());
             // The disabled button cannot be pressed, so the method is called directly: it has to
             // refuse the own stall by itself, without relying on the button.
             realm->_buy(0);
             EXPECT_EQ(game.gold, 200);
             EXPECT_EQ(requests().size(), 1u);
         }},
        {"a stall gone reads closed, and the new list redraws the open window", AURORA,
         [&] {
             // No stall of Caio's is listed, yet the window opens and says so. When a list with
             // him arrives, it is redrawn without being opened again, and an empty stall reads
             // differently from a closed one.
             real->open_stall("Caio");
             frame();
             EXPECT_TRUE(has(stall_texts(), "Esta banca fechou."));
             stalls(Json::array({stall_of("Caio", "Vazia", Json::array())}));
             frame();
             EXPECT_TRUE(has(stall_texts(), "Nada à venda agora."));
             EXPECT_FALSE(has(stall_texts(), "Esta banca fechou."));
         }},
        {"nothing is taken offline: each paying button gives the lost-connection line", AURORA,
         [&] {
             // Enough for the bounty and for the apples, so a refusal below comes from the
             // connection and not from the purse.
             game.gold = 5000;
             stalls(Json::array({stall_of("Bia", "Poções", Json::array({Json::array({"maca", 1, 10, Json::object()})}))}));
             realm->toggle("bounty");
             frame();
             // The draft line and Bia's stall are made ready while still online, so that the
             // buttons for opening and buying exist once the connection is gone.
             realm->_prepare(static_cast<int>(std::find_if(game.bag.begin(), game.bag.end(),
                                                           [](const auto& c) { return c.has_value(); }) -
                                              game.bag.begin()));
             real->open_stall("Bia");
             frame();
             net.set_online(false);
             // Drops the info request sent on opening; what the sink holds at the end was then
             // sent while offline.
             sink.sent.clear();
             // A copy to compare with after the presses, so that a change in any cell shows and
             // not just in the one prepared.
             const Game::Bag bag = game.bag;
             realm->bounty_name->set_text("Caio");
             test::online::button(*realm->body, "Oferecer")->press();
             EXPECT_EQ(log_lines().back(), refusal(LOST));
             realm->_set_tab("shop");
             frame();
             test::online::button(*realm->body, "Abrir a banca aqui")->press();
             EXPECT_EQ(log_lines().back(), refusal(LOST));
             test::online::button(*realm->stall.panel, "Comprar")->press();
             EXPECT_EQ(log_lines().back(), refusal(LOST));
             EXPECT_EQ(game.gold, 5000);
             EXPECT_TRUE(game.bag == bag);
             EXPECT_TRUE(sink.sent.empty());
         }},
        {"a bounty: a blank name does nothing, too little gold says so, else it pays and asks again", AURORA,
         [&] {
             // Enough for an offer of 1000 but not for one of 1500.
             game.gold = 1200;
             realm->toggle("bounty");
             frame();
             sink.sent.clear();
             EXPECT_EQ(realm->bounty_gold->value(), RealmUI::BOUNTY_MIN);
             realm->bounty_name->set_text("   ");
             test::online::button(*realm->body, "Oferecer")->press();
             EXPECT_TRUE(sink.sent.empty());
             // The spaces around the name are cut before sending: the request below carries
             // "Caio".
             realm->bounty_name->set_text("  Caio ");
             realm->bounty_gold->set_value(1500);
             test::online::button(*realm->body, "Oferecer")->press();
             EXPECT_EQ(log_lines().back(), refusal("Ouro insuficiente."));
             EXPECT_EQ(game.gold, 1200);
             realm->bounty_gold->set_value(1000);
             test::online::button(*realm->body, "Oferecer")->press();
             EXPECT_EQ(game.gold, 200);
             // The bounty goes first and the info after it, so the answer can already include the
             // new offer. 1200 - 1000 leaves 200.
             EXPECT_EQ(requests(), (std::vector<Json>{Json::array({"bounty", "Caio", 1000, Json::array()}),
                                                      Json::array({"info", "", 0, Json::array()})}));
             EXPECT_EQ(sent("c_save").size(), 1u);
         }},
        {"the boards: queue counts and team size, wanted names, forts by their state", AURORA,
         [&] {
             realm->toggle("arena");
             // Porto Brisa is left out of the queues on purpose, and the team size is 2 although
             // the queue is still keyed "3x3".
             test::online::from_server(net, protocol::RealmInfoCall{Json{
                 {"queues", {{"Aurora", {{"3x3", 2}, {"ffa", 5}}}, {"Khazmor", {{"3x3", 0}, {"ffa", 1}}}}},
                 {"team_size", 2},
                 {"bounties", Json::array({{{"name", "[b]Caio[/b]"}, {"gold", 2000}, {"from", 2}}})},
                 {"siege", {{"forts", Json::array({fort_of(0, {{"Corvos", 10}, {"Leões", 25}}, true, 1500, 0,
                                                           {AURORA.x + 5, AURORA.y - 9, 7}),
                                                   fort_of(1, {}, false, 0, 93'600, {0, 0, 7})})}}}}});
             frame();
             std::vector<std::string> lines = body_texts();
             // The label follows the team size: two teams of 2 make room for 4. The
             // last-one-standing queue shows just its count, with no limit.
             EXPECT_TRUE(has(lines, "2x2 (2/4)"));
             EXPECT_TRUE(has(lines, "Último de Pé (5)"));
             EXPECT_TRUE(has(lines, "2x2 (0/4)")) << "Porto Brisa has no queue yet";
             EXPECT_FALSE(has(lines, "Você está numa luta de arena agora."));
             // Khazmor's empty queue has the same label; the town in the request shows that the
             // button found is Porto Brisa's. The action stays arena_3x3 even for teams of two.
             test::online::button(*realm->body, "2x2 (0/4)")->press();
             EXPECT_EQ(requests().back(), Json::array({"arena_3x3", "Porto Brisa", 0, Json::array()}));
             test::online::button(*realm->body, "Sair das filas")->press();
             EXPECT_EQ(requests().back(), Json::array({"arena_leave", "", 0, Json::array()}));

             test::online::button(*realm->window.panel, "Recompensas")->press();
             frame();
             lines = body_texts();
             EXPECT_TRUE(has(lines, "[b]Caio[/b]")) << "names stay plain text";
             EXPECT_TRUE(has(lines, "2000 de ouro  •  2 oferta(s)"));

             test::online::button(*realm->window.panel, "Cerco")->press();
             frame();
             lines = body_texts();
             EXPECT_TRUE(has(lines, "Bastião Esquecido  (entre Aurora e Khazmor)"));
             EXPECT_TRUE(has(lines, "Dona: ninguém  •  mercado taxado: Aurora, Khazmor  •  cerco: sábado às 20h"));
             EXPECT_TRUE(has(lines, "CERCO EM ANDAMENTO! Termina em 25 min 0 s."));
             // The server lists Corvos first with 10 points, so finding Leões directly above them
             // shows that the rows are sorted. The end is checked before the next row is read.
             const auto leoes = std::find(lines.begin(), lines.end(), "  Leões: 25 pontos");
             ASSERT_NE(leoes, lines.end());
             ASSERT_NE(leoes + 1, lines.end());
             EXPECT_EQ(*(leoes + 1), "  Corvos: 10 pontos") << "most points first";
             // The hero stands in Aurora and the flag is 5 tiles across and 9 up from there. The
             // distance is the larger of the two, so 9 steps and not 14.
             EXPECT_TRUE(has(lines, "Bandeira em 75, 11 (você está a 9 passos)."));
             EXPECT_TRUE(has(lines, "Atalaia das Brumas  (entre Porto Brisa e Lunaria)"));
             EXPECT_TRUE(has(lines, "Dona: ninguém  •  mercado taxado: Porto Brisa, Lunaria  •  cerco: quarta às 20h"));
             EXPECT_TRUE(has(lines, "Próximo cerco em 1 d 2 h."));
         }},
        {"the own stall: its lines, its closing, and a title kept while the tab is redrawn", AURORA,
         [&] {
             // The stall counts as the hero's own because its owner is the hero's name; its place
             // and its number of lines come from the server's list.
             stalls(Json::array({stall_of(game.char_name, "Loja do Teste",
                                          Json::array({Json::array({"maca", 3, 15, Json::object()})}), {71, 21, 7})}));
             realm->toggle("shop");
             frame();
             EXPECT_TRUE(has(body_texts(), "Sua banca \"Loja do Teste\" está aberta em 71, 21 com 1 item(ns)."));
             EXPECT_TRUE(has(body_texts(), "  • Maçã x3 — 15 ouro"));
             realm->title_field->set_text("Nova");
             realm->title_field->text_changed.emit("Nova");
             test::online::button(*realm->body, "Fechar a banca (itens voltam pelo correio)")->press();
             EXPECT_EQ(requests().back(), Json::array({"shop_close", "", 0, Json::array()}));
             // Plays the server's answer to the closing. The tab is redrawn without the stall, and
             // the title typed before must come through that redraw.
             stalls(Json::array());
             frame();
             EXPECT_FALSE(test::online::has_part(*realm->body, "Sua banca"));
             EXPECT_EQ(realm->title_field->text(), "Nova");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // From the second entry on a HUD is still in the tree. It is taken out first, so that two
        // do not react to the same keys and messages, and the pointer is cleared because that
        // scene is gone.
        if (scene != nullptr) {
            tree.root().remove_child(scene);
            scene = nullptr;
        }
        game.new_game("Teste", "aprendiz");
        // The new hero comes first, so the HUD starts with that bag and purse. start_realm also
        // sets realm anew and empties the sink, so an entry counts its requests from zero.
        start_realm(c.at);
        // The net is shared by the entries, so the stalls listed by the one before are replaced
        // with none.
        stalls(Json::array());
        // A failed ASSERT inside an entry returns from its lambda alone: the loop goes on with the
        // next one, and the trace above names the entry that failed.
        c.run();
    }
}

}  // namespace
}  // namespace quelmar
