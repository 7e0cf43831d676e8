// Pictures of the economy windows on the fixture world, for people to look at: the market, the
// mail tab, the houses with the own house, the ranked arena and the market outside a town.
#include <gtest/gtest.h>

#include <optional>

#include "engine/window.hpp"
#include "engine/ui/texture_rect.hpp"
#include "game/game.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/online/economy_ui_fixture.hpp"

namespace quelmar {
namespace {

using test::online::EconomyUITest;
using test::online::OUT_OF_TOWN;

class EconomyRenderTest : public EconomyUITest {
protected:
    std::unique_ptr<Window> window;

    // Sets up hero, gold and apples before start_ui(), so the windows start from that state. The
    // market answer is emitted last, once the interface exists to receive it. It holds one sell
    // offer, one buy offer and one order of the player's own, so each list has a row to show.
    void open(TilePos at = test::world::AURORA) {
        window = test::hud::open_render_window();
        ASSERT_NE(window, nullptr);
        game.new_game("Ana", "aprendiz");
        game.seen_intro = true;
        game.gold = 5000;
        ASSERT_TRUE(game.add_item("maca", 4, false));
        start_ui(at);
        icons.emplace(things);
        net.eco().market_data.emit(Json{{"item", "pocao_vida"},
                                        {"sells", Json::array({{{"count", 1}, {"price", 50}, {"name", "Bia"}}})},
                                        {"buys", Json::array({{{"count", 4}, {"price", 30}, {"name", "Caio"}}})},
                                        {"mine", Json::array({{{"id", 3}, {"type", "buy"}, {"item", "maca"},
                                                               {"count", 5}, {"price", 4}}})},
                                        {"avg", 50},
                                        {"listed", Json::array({"pocao_vida", "maca"})}});
    }
    void TearDown() override {
        // The icons were made from things after the interface started, so they are released before
        // the base class takes its own parts down.
        icons.reset();
        EconomyUITest::TearDown();
    }
    std::optional<test::hud::ItemIcons> icons;
    Image shoot(const std::string& name) {
        // Runs the interface for a moment first, so that changes made just before the call are in
        // the picture.
        run(0.2);
        return test::hud::shoot(*viewport, *window, name);
    }
};

TEST_F(EconomyRenderTest, EachWindowAsThePlayerSeesIt) {
    open();
    ui->toggle_market();
    shoot("economy_fixture_market.png");
    // Put together from the sell offer in open(): count 1, price 50, name Bia.
    EXPECT_TRUE(has(market_texts(), "1 x 50 ouro  (Bia)"));
    const std::vector<ItemSlot*> cells = test::windows::find_each<ItemSlot>(*ui->market_body);
    ASSERT_FALSE(cells.empty());
    EXPECT_NE(cells.front()->icon().texture(), nullptr) << "the head cell shows the item's picture";

    button(ui->market, "Correio")->press();
    // The three mails cover gold without items, items without gold, and a parcel from another
    // player. An item is a pair of key and count, so two potions are ["pocao_vida", 2].
    from_server(protocol::MailList{Json::array(
        {Json{{"from", "Mercado"}, {"gold", 20}, {"items", Json::array()}, {"text", "Troco da compra"}, {"t", 1}},
         Json{{"from", "Mercado"}, {"gold", 0}, {"items", Json::array({Json::array({"pocao_vida", 2})})},
              {"text", "Compra no mercado"}, {"t", 2}},
         Json{{"from", "Bia"}, {"gold", 0}, {"items", Json::array({Json::array({"maca", 1})})},
              {"text", "Encomenda de Bia"}, {"t", 3}}})});
    shoot("economy_fixture_mail.png");
    // Hidden before the next window opens, so that the pictures do not overlap.
    ui->market.panel->hide();

    // The house is owned by the hero's own name, Ana, which makes it the own house in the window.
    // House and chest arrive before the window is opened, so it is first shown with its data.
    net.eco().houses_received(Json{{"aurora_1",
                                    {{"owner_name", "Ana"},
                                     {"guests", Json::array({"Bia"})},
                                     {"paid_until", 1'700'600'000},
                                     {"guild", ""},
                                     {"furn", Json::array({Json::array({61, 11, "vaso_planta", 0})})},
                                     {"hidden", Json::array()}}}});
    from_server(protocol::Chest{"aurora_1", Json::array({Json::array({"maca", 4})})});
    ui->toggle_houses();
    shoot("economy_fixture_houses.png");
    EXPECT_TRUE(has(houses_texts(), "Convidados: Bia"));
    ui->houses.panel->hide();

    ui->toggle_arena();
    net.eco().arena_data.emit(Json{{"elo", 1000}, {"wins", 0}, {"losses", 0}, {"league", "Bronze"}, {"queued", false},
                                   {"top", Json::array({{{"name", "Bia"}, {"elo", 1016}}})}, {"season", 2934},
                                   {"rift", Json::array()}, {"rift_guilds", Json::array()}});
    shoot("economy_fixture_arena.png");
}

TEST_F(EconomyRenderTest, TheMarketOutsideATown) {
    // Same data as in the town; only the hero's position differs, so the disabled sell button must
    // come from the place.
    open(OUT_OF_TOWN);
    ui->toggle_market();
    shoot("economy_fixture_market_outside.png");
    EXPECT_TRUE(button(ui->market, "Vender")->is_disabled());
}

}  // namespace
}  // namespace quelmar
