// The economy's windows against the real server on loopback: Bia, a bot, sells three potions and
// mails Ana an apple; Ana, pictured in this process on the forged map at Aurora's temple, buys
// through the market window, rents a house, takes a guest, fills the chest and places a vase.
// Each window is opened by its key once the server has answered and pictured into artifacts/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/houses.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "net/economy/economy.hpp"
#include "ui/online/economy_ui.hpp"
#include "ui/online/live_server_fixture.hpp"
#include "ui/online/online_fixture.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "ui/windows/item_slot.hpp"
#include "world/house_deco.hpp"

namespace quelmar {
namespace {

using test::online::button;
using test::online::has_part;
using test::online::has_text;

class EconomyWindowsLive : public test::online::LiveServerTest {
protected:
    EconomyUI* eco = nullptr;

    Economy& service() { return rig->net.eco(); }
    // A key as the player presses it, through the HUD.
    void press_key(int code) {
        InputEvent e = InputEvent::key(code, true, {}, false);
        hud->unhandled_input(e);
        InputEvent up = InputEvent::key(code, false, {}, false);
        hud->unhandled_input(up);
        pump(0.05);
    }
    void press(const HUD::Window& window, const std::string& label) {
        Button* b = button(*window.panel, label);
        ASSERT_NE(b, nullptr) << label;
        b->press();
    }
    // The server's table entry of the hero's own house, or null.
    const Json* own_house() {
        for (const auto& [id, entry] : service().house_owners().items()) {
            if (json_text(entry, "owner_name") == "Ana") {
                return &entry;
            }
        }
        return nullptr;
    }
    std::string own_house_id() {
        for (const auto& [id, entry] : service().house_owners().items()) {
            if (json_text(entry, "owner_name") == "Ana") {
                return id;
            }
        }
        return "";
    }
    // The nearest walkable tile outside every town, searched outward from the hero.
    TilePos out_of_town() const {
        const TilePos from = world->player->tile;
        for (int r = 1; r < 200; ++r) {
            for (int dx = -r; dx <= r; ++dx) {
                for (const int dy : {-r, r}) {
                    const TilePos t{from.x + dx, from.y + dy, from.z};
                    if (world->map->is_walkable(t) && !world->map->is_protection_zone(t) && world->can_enter(t, world->player)) {
                        return t;
                    }
                }
            }
        }
        return from;
    }
};

TEST_F(EconomyWindowsLive, TheWindowsAsAnaUsesThem) {
    ASSERT_EQ(start_server(), "");
    ASSERT_EQ(enter("Ana", "Aurora",
                    [](Game& game) {
                        game.gold = 5000;
                        EXPECT_TRUE(game.add_item("maca", 5, false));
                        EXPECT_TRUE(game.add_item("vaso_planta", 1, false));
                    }),
              "");
    eco = online->economy_ui;
    ASSERT_NE(eco, nullptr);
    Game& ana = rig->game;

    auto bia = bot("Bia", {"--bag=pocao_vida:3,maca:1", "--do=0.5 market sell pocao_vida 3 50", "--do=1 mail send Ana maca 1 0"},
                   2.5);
    ASSERT_TRUE(pump_until([&] { return bia->ended().has_value(); }, 40.0));
    const test::ChildProcess::Result bia_run = bia->wait(5.0);
    ASSERT_EQ(bia_run.status, 0) << bia_run.out << bia_run.err;
    EXPECT_NE(bia_run.out.find("Enviado para Ana."), std::string::npos) << bia_run.out;

    // Ana has no guild here: the guild window offers the founding.
    online->key('u');
    ASSERT_TRUE(pump_until([&] { return has_text(*online->guild_window.panel, "Você não está numa guilda."); }, 10.0));
    shoot("guild_none.png");
    online->toggle_guild();

    // The market: Ana buys 2 at 60 from Bia's 3 at 50; the change and the potions come by mail.
    press_key('n');
    ASSERT_TRUE(eco->market.panel->is_visible());
    ASSERT_TRUE(pump_until([&] { return !json_list(eco->mk_data, "sells").empty(); }, 10.0)) << eco->mk_data.dump();
    eco->qty_field->set_value(2);
    eco->price_field->set_value(60);
    press(eco->market, "Comprar");
    EXPECT_EQ(ana.gold, 5000 - 120);
    ASSERT_TRUE(pump_until(
        [&] {
            const Json& sells = json_list(eco->mk_data, "sells");
            return sells.size() == 1 && json_int(sells[0], "count") == 1;
        },
        10.0))
        << eco->mk_data.dump();
    pump(0.3);
    shoot("economy_market.png");
    EXPECT_TRUE(has_text(*eco->market_body, "● Poção de Vida"));
    EXPECT_TRUE(has_text(*eco->market_body, "1 x 50 ouro  (Bia)"));
    EXPECT_TRUE(has_part(*eco->market_body, "Preço médio (30 dias): 50  "));

    // The mail tab, before collecting: the change, the two potions and Bia's apple.
    press(eco->market, "Correio");
    ASSERT_TRUE(pump_until([&] { return eco->mail_box.size() >= 3; }, 10.0)) << eco->mail_box.dump();
    pump(0.3);
    shoot("economy_mail.png");
    EXPECT_TRUE(has_text(*eco->market_body, "• Mercado — 20 ouro (Troco da compra)"));
    EXPECT_TRUE(has_part(*eco->market_body, "2 x Poção de Vida"));
    EXPECT_TRUE(has_text(*eco->market_body, "• Bia — 1 x Maçã (Encomenda de Bia)"));
    press_key('n');
    EXPECT_FALSE(eco->market.panel->is_visible());

    // The houses: Aurora's first free house rented through its own row.
    press_key('h');
    ASSERT_TRUE(eco->houses.panel->is_visible());
    const HouseDef* first_free = nullptr;
    for (const HouseDef& house : Houses::all()) {
        if (house.city == "Aurora" && !service().house_owners().contains(house.id)) {
            first_free = &house;
            break;
        }
    }
    ASSERT_NE(first_free, nullptr) << "Aurora has no free house";
    const std::int64_t before_rent = ana.gold;
    press(eco->houses, "Alugar");
    EXPECT_EQ(ana.gold, before_rent - first_free->rent);
    ASSERT_TRUE(pump_until([&] { return own_house() != nullptr; }, 10.0));
    EXPECT_EQ(own_house_id(), first_free->id) << "the first free house of Aurora";

    pump(0.2);
    ASSERT_NE(eco->guest_field, nullptr);
    eco->guest_field->set_text("Bia");
    press(eco->houses, "+");
    ASSERT_TRUE(pump_until(
        [&] {
            const Json* mine = own_house();
            return mine != nullptr && json_list(*mine, "guests").size() == 1;
        },
        10.0));

    // A whole stack of apples into the chest, through its cell of the deposit row.
    pump(0.2);
    std::vector<ItemSlot*> apples;
    for (ItemSlot* slot : test::windows::find_each<ItemSlot>(*eco->houses_body)) {
        if (slot->key == "maca") {
            apples.push_back(slot);
        }
    }
    ASSERT_FALSE(apples.empty());
    apples.back()->clicked.emit(apples.back(), MouseButton::left);
    EXPECT_EQ(ana.count_item("maca"), 0);
    pump(0.3);
    press(eco->houses, "Abrir baú");
    ASSERT_TRUE(pump_until([&] { return eco->chest_id == first_free->id && !eco->chest.empty(); }, 10.0));

    // The vase, as the decoration mode places it: the hero inside, a press on another tile.
    const HouseDef& mine = *first_free;
    ASSERT_GE(mine.inside.size(), 2u);
    std::size_t stand = 0;
    while (stand < mine.inside.size() &&
           !world->can_enter(TilePos{mine.inside[stand].x, mine.inside[stand].y, mine.z}, world->player)) {
        ++stand;
    }
    ASSERT_LT(stand, mine.inside.size());
    move_hero(TilePos{mine.inside[stand].x, mine.inside[stand].y, mine.z});
    ASSERT_NE(world->deco, nullptr);
    world->deco->start_place("vaso_planta");
    for (std::size_t i = 0; i < mine.inside.size() && ana.count_item("vaso_planta") > 0; ++i) {
        if (i != stand) {
            world->deco->click(TilePos{mine.inside[i].x, mine.inside[i].y, mine.z}, HouseDeco::Button::left);
        }
    }
    EXPECT_EQ(ana.count_item("vaso_planta"), 0) << "no tile of the house took the vase";
    world->deco->stop();
    ASSERT_TRUE(pump_until(
        [&] {
            const Json* house = own_house();
            return house != nullptr && json_list(*house, "furn").size() == 1;
        },
        10.0));
    pump(0.3);
    // The window opens at the head with the own row; the own house's part is further down.
    shoot("economy_houses.png");
    eco->houses_body->set_v_scroll(eco->houses_body->max_v_scroll());
    shoot("economy_houses_own.png");
    EXPECT_TRUE(has_text(*eco->houses_body, "Casas de Aurora"));
    EXPECT_TRUE(has_text(*eco->houses_body, "Convidados: Bia"));
    EXPECT_NE(button(*eco->houses.panel, "Pagar +7 dias"), nullptr);
    EXPECT_TRUE(has_part(*eco->houses_body, "Móveis: 1 de "));
    press_key('h');

    // The ranked arena, as a new player sees it.
    testing::internal::CaptureStdout();
    press_key('r');
    const bool answered = pump_until([&] { return !eco->arena_info.empty(); }, 10.0);
    pump(0.3);
    const std::string printed = testing::internal::GetCapturedStdout();
    std::cout << printed;
    ASSERT_TRUE(answered);
    shoot("economy_arena.png");
    EXPECT_NE(printed.find("ARENA rating=1000 liga=Bronze v=0 d=0 top="), std::string::npos) << printed;
    EXPECT_TRUE(has_text(*eco->arena_body, "Rating 1000  •  0 vitórias, 0 derrotas"));
    EXPECT_NE(button(*eco->arena.panel, "Entrar na fila"), nullptr);
    press_key('r');

    // Outside the town the market warns and its trading buttons are off.
    move_hero(out_of_town());
    ASSERT_FALSE(world->map->is_protection_zone(world->player->tile));
    press_key('n');
    press(eco->market, "Mercado");
    pump(0.5);
    shoot("economy_market_outside.png");
    EXPECT_TRUE(has_part(*eco->market_body, "O mercado fica nas cidades."));
    EXPECT_TRUE(button(*eco->market.panel, "Vender")->is_disabled());
    EXPECT_TRUE(button(*eco->market.panel, "Comprar")->is_disabled());
}

}  // namespace
}  // namespace quelmar
