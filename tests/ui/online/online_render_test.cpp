// Pictures of the online layer for people to look at: the chat row, prompts, the player menu,
// the guild window with and without a guild, the party panel and a lopsided trade.
#include <gtest/gtest.h>

#include <optional>

#include "engine/ui/popup_menu.hpp"
#include "engine/ui/spin_box.hpp"
#include "engine/window.hpp"
#include "game/game.hpp"
#include "ui/online/online_fixture.hpp"

namespace quelmar {
namespace {

using test::online::OnlineTest;

// Draws the online layer into a software window, saves the pictures and checks that something was
// painted where a widget lies. The server's part is played by emitting the net signals; run() then
// lets frames pass so that the widgets have caught up before shoot() takes the picture. open() has
// to come first, since it makes the window, the hero and the item icons the later steps draw with.
class OnlineRenderTest : public OnlineTest {
protected:
    std::unique_ptr<Window> window;

    World& open() {
        window = test::hud::open_render_window();
        // An ASSERT macro leaves with a bare return, which a function returning World& can't do,
        // so a missing window is recorded with EXPECT.
        EXPECT_NE(window, nullptr);
        game.new_game("Zeca", "aprendiz");
        game.seen_intro = true;
        // Level and gold follow new_game so that nothing it sets for a fresh character can replace
        // them.
        game.level = 35;
        game.gold = 1200;
        World& w = start_online();
        icons.emplace(things);
        return w;
    }
    // The icons were built from the fixture's things, so they go before the base class tears its
    // own state down.
    void TearDown() override {
        icons.reset();
        OnlineTest::TearDown();
    }
    std::optional<test::hud::ItemIcons> icons;
    Image shoot(const std::string& name) { return test::hud::shoot(*viewport, *window, name); }
    // The share of the rectangle's pixels that differ from the picture without the window.
    static bool painted(const Image& shot, FRect box) {
        int differing = 0;
        // The reference is the pixel two in from the box's top left corner. Every fourth pixel
        // across and down is compared with it, and at least 11 must differ: a 200 x 100 box gives
        // 50 x 25 = 1250 samples, while a 12 x 12 box gives 9 and can't pass.
        const Rgba8 first = shot.get_pixel(static_cast<int>(box.x + 2), static_cast<int>(box.y + 2));
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); y += 4) {
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); x += 4) {
                differing += shot.get_pixel(x, y) != first ? 1 : 0;
            }
        }
        return differing > 10;
    }
};

TEST_F(OnlineRenderTest, ChatRowAndPrompts) {
    ASSERT_NE(&open(), nullptr);
    net.chat.emit("local", "Bia", "Oi, eu sou Bia!");
    net.chat.emit("mundo", "Caio", "Alguém vende [b]flechas[/b]?");
    net.chat.emit("privado", "Bia", "me passa sua senha?");
    net.chat.emit("sistema", "", "O servidor reinicia em 5 minutos.");
    ui->next_channel();
    ui->start_typing("@Bia vamos caçar?");
    run(0.3);
    const Image hud_shot = shoot("online_fixture_hud.png");
    EXPECT_TRUE(painted(hud_shot, real->log_panel->global_rect()));
    // An empty line sends nothing but ends the typing, so the second picture has no half-written
    // message in it.
    ui->_send("");
    net.guild_invite.emit("Lobos do Norte", "Bia");
    net.trade_request.emit(7, "Bia");
    net.duel_request.emit(7, "Caio");
    net.party_invite.emit(8, "Lia");
    run(0.3);
    const Image prompts = shoot("online_fixture_prompts.png");
    // One prompt for each of the four requests; the short runs stay far below the 30 s after which
    // an unanswered prompt goes.
    EXPECT_EQ(ui->prompts->children().size(), 4u);
    EXPECT_TRUE(painted(prompts, ui->prompts->global_rect()));
}

TEST_F(OnlineRenderTest, PlayerMenu) {
    open();
    // An officer facing a player without a guild, which is remote()'s default, also gets the guild
    // invitation entry, so the picture shows the longer menu.
    ui->guild_data = Json{{"name", "Lobos do Norte"}, {"rank", "Oficial"}};
    Creature& bia = remote(7, "Bia", 42);
    bia.max_hp = 300;
    bia.hp = 210;
    run(0.2);
    real->player_menu(bia, {700, 300});
    run(0.2);
    const Image shot = shoot("online_fixture_player_menu.png");
    EXPECT_TRUE(ui->player_menu->is_visible());
    EXPECT_TRUE(painted(shot, ui->player_menu->global_rect()));
}

TEST_F(OnlineRenderTest, GuildWindows) {
    open();
    ui->toggle_guild();
    run(0.2);
    const Image none = shoot("online_fixture_guild_none.png");
    EXPECT_TRUE(painted(none, ui->guild_window.panel->global_rect()));
    // The war's end and the server's present time are both built on this fixed number, so the time
    // left doesn't depend on the day the test runs.
    const std::int64_t now = 1'700'000'000;
    net.guild_info.emit(Json{
        {"name", "Lobos do Norte"},
        {"rank", "Líder"},
        {"level", 3},
        {"xp", 2600},
        {"xp_cur", 2000},
        {"xp_next", 4000},
        {"bank", 125000},
        {"emblem", 37},
        {"founding", false},
        {"hq", ""},
        {"slots", 30},
        {"members", Json::array({Json{{"name", "Zeca"}, {"rank", "Líder"}, {"online", true}},
                                 Json{{"name", "Bia"}, {"rank", "Vice-líder"}, {"online", true}},
                                 Json{{"name", "Caio"}, {"rank", "Oficial"}, {"online", false}},
                                 Json{{"name", "Lia"}, {"rank", "Membro"}, {"online", false}}})},
        {"wars", Json::array({Json{{"guild", "Corvos"}, {"goal", 50}, {"us", 12}, {"them", 9}, {"wager", 100000},
                                   {"until", now + 2 * 86400 + 5 * 3600 + 1800}, {"now", now}}})},
        {"war_offers", Json::array({Json{{"guild", "Touros"}, {"goal", 20}, {"days", 3}, {"wager", 0}}})},
        {"log", Json::array({"12-30 18:00 Bia depositou 5000", "12-30 17:10 Caio entrou", "12-29 09:00 guerra contra Corvos"})}});
    run(0.3);
    const Image full = shoot("online_fixture_guild.png");
    EXPECT_TRUE(painted(full, ui->guild_window.panel->global_rect()));
    // The war has 2 * 86400 + 5 * 3600 + 1800 = 192600 s left, that is 2 days, 5 hours and 30
    // minutes. The half hour isn't shown, and it keeps the text from tipping over to 4 hours.
    EXPECT_TRUE(test::online::has_part(*ui->guild_box, "faltam 2d 5h"));
}

TEST_F(OnlineRenderTest, PartyAndTrade) {
    open();
    // Makes the hero peer 5, the leader in the list that follows, and has to be set before the
    // list arrives.
    net.my_id = 5;
    net.party_changed.emit(Json{
        {"loot", "dano"},
        {"members", Json::array({Json{{"peer", 5}, {"name", "Zeca"}, {"level", 35}, {"hp", 300}, {"max_hp", 300}, {"leader", true}},
                                 Json{{"peer", 6}, {"name", "Bia"}, {"level", 33}, {"hp", 120}, {"max_hp", 280}, {"leader", false}},
                                 Json{{"peer", 7}, {"name", "Caio"}, {"level", 31}, {"hp", 40}, {"max_hp", 250}, {"leader", false}}})}});
    run(0.3);
    const Image party = shoot("online_fixture_party.png");
    EXPECT_TRUE(painted(party, ui->party_panel->global_rect()));
    // With these 8 potions and the 1200 gold from open(), the hero can cover the 3 potions and 900
    // gold offered below.
    ASSERT_TRUE(game.add_item("pocao_vida", 8, false));
    const Json mine{{"items", Json::array({Json::array({"pocao_vida", 3}), Json::array({"espada_curta", 1})})}, {"gold", 900}};
    const Json theirs{{"items", Json::array()}, {"gold", 10}};
    // Only my_ok changes between the two states; their_ok stays false, so the trade remains open
    // for the picture.
    const auto trade = [&](bool my_ok) {
        net.trade_state.emit(Json{{"active", true}, {"with", "Bia"}, {"mine", mine}, {"theirs", theirs},
                                  {"my_ok", my_ok}, {"their_ok", false}, {"rev", 3}});
    };
    // The offer as the window made it, then the server's state after confirming.
    trade(false);
    // The window's own offer and gold field are set to what the server's state holds as mine, so
    // the two agree when the confirmation comes back.
    ui->my_offer = mine["items"];
    ui->trade_gold->set_value(900);
    trade(true);
    run(0.3);
    const Image shot = shoot("online_fixture_trade.png");
    EXPECT_TRUE(ui->trade_confirm->is_disabled());
    // Three potions, a sword and 900 gold against 10 gold is uneven enough to bring the warning,
    // which is looked for by its opening words.
    EXPECT_NE(ui->trade_status->text().find("⚠ Você está dando bem mais"), std::string::npos);
    EXPECT_TRUE(painted(shot, ui->trade_window.panel->global_rect()));
}

}  // namespace
}  // namespace quelmar
