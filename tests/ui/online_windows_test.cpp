// The online windows against the real server on loopback: Ana, pictured in this process at
// Porto Alvorada's temple, leads an official guild the server read from its file at start;
// bots stand beside her. Duda asks for a trade, a duel and a party at once, and
// Ana joins the party only; Ana looks at her
// guild, opens the menu on Duda, joins his party with Lia, then trades lopsidedly with Caio, who
// never confirms. Each view is pictured into artifacts/.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/popup_menu.hpp"
#include "game/game.hpp"
#include "map/creature.hpp"
#include "ui/online/live_server_fixture.hpp"
#include "ui/online/online_fixture.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "ui/windows/item_slot.hpp"

namespace quelmar {
namespace {

using test::online::button;
using test::online::has_part;
using test::online::has_text;
using test::online::texts;

std::string at_arg(TilePos t) { return std::to_string(t.x) + "," + std::to_string(t.y) + "," + std::to_string(t.z); }

// Ana's official guild, at war with the Ursos for two days and five hours more, with an offer
// from the Corvos waiting; Eli is a member who never comes online here.
std::string guilds_file(std::int64_t now) {
    const std::int64_t until = now + 2 * 86400 + 5 * 3600 + 1800;
    Json lobos{{"leader", "Ana"},
               {"members", {{"Ana", "Líder"}, {"Bia", "Vice-líder"}, {"Caio", "Oficial"}, {"Eli", "Membro"}}},
               {"wars",
                {{"Ursos",
                  {{"goal", 20}, {"score", {{"Lobos do Norte", 3}, {"Ursos", 1}}}, {"start", now - 3600}, {"wager", 0},
                   {"until", until}}}}},
               {"war_offers", {{"Corvos", {{"goal", 10}, {"wager", 0}, {"days", 3}}}}},
               {"level", 3},
               {"created", now - 30 * 86400},
               {"founding", false},
               {"bank", 12500},
               {"log", Json::array({"Bia depositou 500 de ouro", "Ana sacou 200 de ouro"})},
               {"xp", 6000},
               {"emblem", 37}};
    Json ursos{{"leader", "Urso"}, {"members", {{"Urso", "Líder"}}},
               {"wars",
                {{"Lobos do Norte",
                  {{"goal", 20}, {"score", {{"Lobos do Norte", 3}, {"Ursos", 1}}}, {"start", now - 3600}, {"wager", 0},
                   {"until", until}}}}},
               {"founding", false}, {"xp", 2000}};
    Json corvos{{"leader", "Corvo"}, {"members", {{"Corvo", "Líder"}}}, {"founding", false}, {"xp", 2000}};
    return Json{{"Lobos do Norte", lobos}, {"Ursos", ursos}, {"Corvos", corvos}}.dump();
}

class OnlineWindowsLive : public test::online::LiveServerTest {
protected:
    Creature* remote_named(const std::string& name) {
        for (const auto& [peer, ref] : world->remotes) {
            if (Creature* c = ref.get(); c != nullptr && c->display_name.find(name) == 0) {
                return c;
            }
        }
        return nullptr;
    }
    std::size_t prompt_count() const {
        std::size_t n = 0;
        for (const auto& child : online->prompts->children()) {
            n += child->is_queued_for_deletion() ? 0 : 1;
        }
        return n;
    }
    std::string log() const { return hud->log_box->text(); }
};

TEST_F(OnlineWindowsLive, TheOnlineWindowsAsAnaUsesThem) {
    server_file("guilds.json", guilds_file(SystemClock().unix_time()));
    ASSERT_EQ(start_server(), "");
    ASSERT_EQ(enter("Ana", "Porto Alvorada",
                    [](Game& game) {
                        game.gold = 800;
                        EXPECT_TRUE(game.add_item("pocao_vida", 20, false));
                        EXPECT_TRUE(game.add_item("anel_prata", 1, false));
                    }),
              "");
    const TilePos at = world->player->tile;
    const auto beside = [&](int dx) { return "--at=" + at_arg(TilePos{at.x + dx, at.y + 1, at.z}); };
    auto bia = bot("Bia", {"--autoaccept", beside(1), "--do=1 chat local Oi, Ana!"}, 60.0);
    auto duda = bot("Duda", {"--autoaccept", beside(-1), "--do=1.5 trade request Ana", "--do=1.6 duel challenge Ana",
                             "--do=1.7 party invite Ana", "--do=2.5 party invite Lia"},
                    60.0);
    auto lia = bot("Lia", {"--autoaccept", beside(3)}, 60.0);
    // A new account may not give gold (the server's rule), so Caio offers one apple.
    auto caio = bot("Caio", {beside(2), "--bag=maca:1", "--do=14 trade request Ana", "--do=20 trade offer maca:1"}, 60.0);

    // The HUD online: the chat line under the log with Bia's greeting, the players beside.
    ASSERT_TRUE(pump_until([&] { return log().find("Oi, Ana!") != std::string::npos; }, 30.0)) << log();
    ASSERT_TRUE(pump_until([&] { return remote_named("Bia") && remote_named("Duda") && remote_named("Caio") && remote_named("Lia"); }, 10.0));
    shoot("online_hud.png");
    EXPECT_EQ(online->chat_field->placeholder(), "Enter para falar • @nome = privado");

    // Three requests at once, each with its own answer.
    ASSERT_TRUE(pump_until([&] { return prompt_count() == 3; }, 15.0)) << prompt_count();
    shoot("prompts.png");
    EXPECT_TRUE(has_text(*online->prompts, "Duda quer trocar com você."));
    EXPECT_TRUE(has_text(*online->prompts, "Duda desafia você para um duelo (ninguém perde nada)."));
    EXPECT_TRUE(has_text(*online->prompts, "Duda convida você para o grupo (XP dividida com bônus)."));
    // Ana joins Duda's party, which Lia joined too, and turns down the rest.
    for (const char* refused : {"Duda quer trocar com você.", "Duda desafia você para um duelo (ninguém perde nada)."}) {
        for (const auto& row : online->prompts->children()) {
            if (has_text(*row, refused)) {
                button(*row, "Recusar")->press();
            }
        }
    }
    button(*online->prompts, "Aceitar")->press();
    pump(0.1);

    // The official guild as its leader sees it.
    online->key('u');
    ASSERT_TRUE(pump_until([&] { return json_text(online->guild_data, "name") == "Lobos do Norte"; }, 10.0));
    pump(0.3);
    shoot("guild.png");
    const Node& guild = *online->guild_window.panel;
    EXPECT_TRUE(has_part(guild, "Banco: 12500 de ouro"));
    EXPECT_TRUE(has_part(guild, "faltam 2d 5h"));
    EXPECT_TRUE(has_part(guild, "Eli"));
    EXPECT_NE(button(guild, "Aceitar"), nullptr);
    EXPECT_NE(button(guild, "Recusar"), nullptr);
    EXPECT_NE(button(guild, "Usar"), nullptr) << "the leader's emblem row";
    online->toggle_guild();

    // The menu on a player of no guild: the leader may invite.
    Creature* duda_there = remote_named("Duda");
    ASSERT_NE(duda_there, nullptr);
    online->open_player_menu(*duda_there, {600, 300});
    shoot("player_menu.png");
    ASSERT_TRUE(online->player_menu->is_visible());
    EXPECT_EQ(online->player_menu->items().front().text, "Duda (nível 1)");
    online->player_menu->hide();

    // The party of three, Duda leading.
    ASSERT_TRUE(pump_until([&] { return has_text(*online->party_panel, "Grupo (3/5)"); }, 10.0))
        << testing::PrintToString(texts(*online->party_panel));
    pump(0.3);
    shoot("party.png");
    EXPECT_TRUE(has_part(*online->party_panel, "★ "));

    // Caio's trade: Ana offers her potions and her silver ring for his apple and confirms; he
    // never does.
    ASSERT_TRUE(pump_until([&] { return has_text(*online->prompts, "Caio quer trocar com você."); }, 30.0));
    button(*online->prompts, "Aceitar")->press();
    ASSERT_TRUE(pump_until([&] { return online->trade_window.panel->is_visible(); }, 10.0));
    pump(0.2);
    const std::int64_t potions = rig->game.count_item("pocao_vida");
    for (const char* offered : {"pocao_vida", "anel_prata"}) {
        for (ItemSlot* slot : test::windows::find_each<ItemSlot>(*online->trade_bag)) {
            if (slot->key == offered) {
                slot->clicked.emit(slot, MouseButton::left);
                break;
            }
        }
        pump(0.3);
    }
    ASSERT_TRUE(pump_until(
        [&] { return !json_list(json_object(online->trade_state, "theirs"), "items").empty() && online->my_offer.size() == 2; },
        20.0))
        << online->trade_state.dump();
    online->trade_confirm->press();
    ASSERT_TRUE(pump_until([&] { return json_bool(online->trade_state, "my_ok"); }, 10.0));
    pump(0.2);
    shoot("trade.png");
    EXPECT_TRUE(online->trade_confirm->is_disabled());
    EXPECT_TRUE(has_part(*online->trade_window.panel, "⚠ Você está dando bem mais do que recebe"));
    online->trade_cancel->press();
    pump(0.3);
    EXPECT_EQ(rig->game.count_item("pocao_vida"), potions) << "a cancelled trade takes nothing";
    EXPECT_EQ(rig->game.count_item("anel_prata"), 1);
}

}  // namespace
}  // namespace quelmar
