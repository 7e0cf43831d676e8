// The online layer of the HUD: the chat line, showing lines, prompts, the player menu and keys.
#include <gtest/gtest.h>

#include "engine/ui/popup_menu.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "game/game.hpp"
#include "ui/online/economy_ui.hpp"
#include "ui/online/online_fixture.hpp"
#include "ui/windows/game_windows.hpp"
#include "world/sfx_recorder.hpp"

namespace quelmar {
namespace {

using test::online::OnlineTest;
using test::online::has_part;
using test::online::has_text;

// Plays both ends of the online layer: net signals stand in for the server, while keys, buttons
// and the layer's own methods stand in for the player. The outcome is read from the calls recorded
// in sink.sent, the log's rich text, the widgets and standard output. start_online() has to run
// before ui is used. The record of calls keeps growing, so tests clear it right before a step
// whose calls they compare. Nodes queued for deletion go at a frame, hence the frame() calls after
// a prompt is answered or a creature removed.
class OnlineUiTest : public OnlineTest {};

TEST_F(OnlineUiTest, OfflineThereIsNoLayerAndTheLogKeepsItsPlace) {
    // Without set_online(true) before it, the entry makes no online layer, so ui stays null in
    // this test.
    start_hud();
    EXPECT_EQ(real->online_ui, nullptr);
    EXPECT_EQ(real->log_panel->offset(SIDE_TOP), -150);
    // The HUD must answer with an empty object when there is no layer to ask.
    EXPECT_TRUE(real->guild_data().empty());
}

TEST_F(OnlineUiTest, BuildPutsTheChatRowUnderTheLogAndGreets) {
    start_online();
    // The log box sits two levels below the panel, because a container between them holds it
    // together with the chat row.
    EXPECT_EQ(real->log_box->parent()->parent(), real->log_panel);
    // The top edge is 32 higher than the offline -150, which gives the chat row its room without
    // shrinking the log.
    EXPECT_EQ(real->log_panel->offset(SIDE_TOP), -182);
    EXPECT_EQ(ui->channel_button->text(), "Local");
    EXPECT_EQ(ui->chat_field->placeholder(), "Enter para falar • @nome = privado");
    EXPECT_EQ(ui->chat_field->max_length(), 200u);
    // The log holds rich text, so the greeting has to be searched for in its escaped form.
    EXPECT_NE(log().find(RichTextLabel::escape(std::string(OnlineUI::HELP))), std::string::npos);
}

TEST_F(OnlineUiTest, SendingPicksPrivateOrTheChannel) {
    struct Case {
        std::string typed;
        std::vector<Json> expected;  // [channel, text] of each line sent
    };
    // A private line needs both a name and a text after it, and the name then takes the channel's
    // place in the call. "@ oi" lacks the name and "@Bia" the text, so both go to the current
    // channel as typed. Blanks at the ends are cut, and a line of nothing but blanks sends no
    // call.
    const std::vector<Case> cases{
        {"@Bia oi, tudo bem?", {Json::array({"Bia", "oi, tudo bem?"})}},
        {"@B x", {Json::array({"B", "x"})}},
        {"@ oi", {Json::array({"local", "@ oi"})}},
        {"@Bia", {Json::array({"local", "@Bia"})}},
        {"   bom dia   ", {Json::array({"local", "bom dia"})}},
        {"   ", {}},
    };
    start_online();
    for (const Case& c : cases) {
        sink.sent.clear();
        ui->start_typing(c.typed);
        ui->_send(ui->chat_field->text());
        EXPECT_EQ(sent("c_chat"), c.expected) << c.typed;
        // The field is emptied and typing ends even for the blank line that sent nothing.
        EXPECT_EQ(ui->chat_field->text(), "") << c.typed;
        EXPECT_FALSE(ui->typing()) << c.typed;
    }
}

TEST_F(OnlineUiTest, TheChannelButtonCyclesAndWraps) {
    start_online();
    std::vector<std::string> shown;
    // Five presses go once round the five channels: the row starts at Local, so the fifth press
    // must bring Local back.
    for (int i = 0; i < 5; ++i) {
        ui->channel_button->pressed.emit();
        shown.push_back(ui->channel_button->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Mundo", "Comércio", "Guilda", "Grupo", "Local"}));
    // From Local one step leads to the world channel; the call carries its id "mundo", not the
    // button's label "Mundo".
    ui->next_channel();
    ui->_send("oi");
    EXPECT_EQ(sent("c_chat"), (std::vector<Json>{Json::array({"mundo", "oi"})}));
}

TEST_F(OnlineUiTest, LinesShowAsTheirChannelSays) {
    struct Case {
        std::string channel, from, text;
        bool warned;
        std::string line;  // "" when the line is dropped
        Color colour;
        bool click;
    };
    const Color orange = OnlineUI::WARNING;
    // The password warning and the line itself are decided apart: blocked Zeca's line is dropped,
    // yet the warning still appears. The swear word becomes five stars in a player's line but
    // stays as it is in a system line, which also has no channel label. Markup in a sender's name
    // is shown as typed.
    const std::vector<Case> cases{
        {"local", "Bia", "me passa sua conta", true, "[Local] Bia: me passa sua conta", {1, 1, 0.6f}, false},
        {"local", "Teste", "minha SENHA é segredo", false, "[Local] Teste: minha SENHA é segredo", {1, 1, 0.6f}, false},
        {"mundo", "Zeca", "qual o seu login?", true, "", {}, false},
        {"mundo", "Bia", "que merda", false, "[Mundo] Bia: que *****", {0.75f, 0.85f, 1.0f}, false},
        {"sistema", "", "que merda", false, "que merda", {1, 0.85f, 0.45f}, false},
        {"privado", "Bia", "psiu", false, "[Privado] Bia: psiu", {1, 0.6f, 0.95f}, true},
        {"evento", "Gm", "oi", false, "[Evento] Gm: oi", {1, 1, 1}, false},
        {"guilda", "[b]Lia[/b]", "oi", false, "[Guilda] [b]Lia[/b]: oi", {0.6f, 1, 1}, false},
    };
    // The list holds the name in small letters and the line comes from "Zeca", so the match must
    // not depend on case.
    game.blocked = {"zeca"};
    start_online();
    // Made after the entry, so sounds played while the HUD was starting can't be counted for the
    // first line.
    test::SfxRecorder sounds(rig.sfx, rig.mixer);
    for (const Case& c : cases) {
        const std::string before = log();
        ui->_on_chat(c.channel, c.from, c.text);
        // substr throws when its start lies past the end, so the start is held to the log's
        // present length in case the log became shorter.
        const std::string added = log().substr(std::min(before.size(), log().size()));
        const std::string warning = RichTextLabel::escape(std::string(OnlineUI::PASSWORD_WARNING));
        EXPECT_EQ(added.find(warning) != std::string::npos, c.warned) << c.text;
        if (c.warned) {
            EXPECT_NE(added.find(Color{orange.r, orange.g, orange.b, 1}.to_html().substr(1, 6)), std::string::npos);
        }
        if (c.line.empty()) {
            EXPECT_EQ(added.find(c.text), std::string::npos) << c.text;
        } else {
            // The log writes colours as six hex digits, so the leading sign is cut off here and
            // put back in the search text; alpha stays out of the comparison.
            const std::string hex = Color{c.colour.r, c.colour.g, c.colour.b, 1}.to_html().substr(1, 6);
            EXPECT_NE(added.find("[color=#" + hex + "]" + RichTextLabel::escape(c.line) + "[/color]"), std::string::npos)
                << c.text << " in " << added;
        }
        // The list must be exactly one click, so a second sound fails the private line just as a
        // missing one does.
        EXPECT_EQ(sounds.take() == std::vector<std::string>{"click"}, c.click) << c.text;
    }
}

TEST_F(OnlineUiTest, ALineBreakStaysOnOneReportLine) {
    start_online();
    testing::internal::CaptureStdout();
    // Notices are printed to the same output as "AVISO: ...". If the break were kept, the second
    // half of this chat line would read there as a notice of its own.
    ui->_on_chat("local", "Bia", "primeira\nAVISO: falso");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "CHAT [local] Bia: primeira AVISO: falso\n");
    // The search starts at the message's last appearance and runs to the end of the log, so breaks
    // between earlier lines don't matter.
    EXPECT_EQ(log().find('\n', log().rfind("primeira")), std::string::npos);
}

TEST_F(OnlineUiTest, NoticesLostLinksAndRenamesReachTheLog) {
    start_online();
    testing::internal::CaptureStdout();
    net.notice.emit("O servidor reinicia em 5 minutos.");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "AVISO: O servidor reinicia em 5 minutos.\n");
    net.connection_lost.emit();
    EXPECT_NE(log().find(std::string(OnlineUI::CONNECTION_LOST)), std::string::npos);
    EXPECT_EQ(HUDTestAccess::banner(*real).text(), "Desconectado");
    net.char_renamed.emit("Novo");
    EXPECT_NE(log().find("Seu personagem agora se chama Novo."), std::string::npos);
}

// The four invitations: each prompt's text, what "Aceitar" sends, and a blocked sender.
TEST_F(OnlineUiTest, PromptsAskAcceptAndExpire) {
    // Holds the signal that brings the request, the prompt's text, and the call with its arguments
    // that accepting must send. A guild is accepted by its name, the other three by the sender's
    // peer, here 7.
    struct Case {
        std::function<void(Net&)> arrive;
        std::string text;
        std::string call;
        Json args;
    };
    const std::vector<Case> cases{
        {[](Net& n) { n.guild_invite.emit("Lobos", "Bia"); }, "Bia convida você para a guilda Lobos.", "c_guild",
         Json::array({"accept", "Lobos", 0})},
        {[](Net& n) { n.trade_request.emit(7, "Bia"); }, "Bia quer trocar com você.", "c_trade",
         Json::array({"accept", 7, Json::array(), 0})},
        {[](Net& n) { n.duel_request.emit(7, "Bia"); }, "Bia desafia você para um duelo (ninguém perde nada).", "c_duel",
         Json::array({"accept", 7})},
        {[](Net& n) { n.party_invite.emit(7, "Bia"); }, "Bia convida você para o grupo (XP dividida com bônus).",
         "c_party", Json::array({"accept", 7})},
    };
    start_online();
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.arrive(net);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "PEDIDO: " + c.text + "\n");
        ASSERT_TRUE(has_text(*ui->prompts, c.text)) << c.text;
        sink.sent.clear();
        // press() takes the first matching button in tree order, so the prompt of the round before
        // must be gone by now or its button would be pressed instead.
        press("Aceitar", ui->prompts);
        frame();
        EXPECT_EQ(sent(c.call), (std::vector<Json>{c.args})) << c.text;
        EXPECT_FALSE(has_text(*ui->prompts, c.text));
    }
    // Refused: gone, nothing sent. Unanswered: gone after 30 s.
    net.trade_request.emit(7, "Bia");
    sink.sent.clear();
    press("Recusar", ui->prompts);
    frame();
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_FALSE(has_part(*ui->prompts, "Bia"));
    net.duel_request.emit(7, "Bia");
    // 29.8 s and then 0.4 s more make 30.2 s, so the two checks lie on either side of the limit.
    run(29.8);
    EXPECT_TRUE(has_part(*ui->prompts, "duelo"));
    run(0.4);
    EXPECT_FALSE(has_part(*ui->prompts, "duelo"));
    // A blocked sender asks nothing.
    game.blocked = {"BIA"};
    testing::internal::CaptureStdout();
    // The list says "BIA" and the sender is "Bia", so case doesn't matter here either. The request
    // is dropped before it is reported, which is why the output must stay empty as well.
    net.party_invite.emit(7, "Bia");
    net.guild_invite.emit("Lobos", "Bia");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(has_part(*ui->prompts, "Bia"));
}

TEST_F(OnlineUiTest, AutoacceptAnswersAtOnce) {
    // The arguments are replaced before the entry, because the layer is made during it.
    rig.args = UserArgs({"--autoaccept"});
    start_online();
    net.guild_invite.emit("Lobos", "Bia");
    net.trade_request.emit(7, "Bia");
    net.duel_request.emit(7, "Bia");
    net.party_invite.emit(7, "Bia");
    EXPECT_EQ(sent("c_guild").size(), 1u);
    EXPECT_EQ(sent("c_trade").size(), 1u);
    EXPECT_EQ(sent("c_duel").size(), 1u);
    EXPECT_EQ(sent("c_party").size(), 1u);
    // The answer goes out without a prompt being made, so there is nothing left to press or to
    // expire.
    EXPECT_TRUE(ui->prompts->children().empty());
}

TEST_F(OnlineUiTest, ThePlayerMenuListsWhatThePlayerMay) {
    struct Case {
        std::string rank;
        std::string their_guild;
        bool friend_already;
        std::vector<std::string> entries;
    };
    const std::vector<std::string> base{"Bia (nível 42)", "Atacar", "Trocar itens", "Desafiar para duelo",
                                        "Mensagem privada", "Convidar para o grupo", "Examinar"};
    const auto with = [&base](std::vector<std::string> tail) {
        std::vector<std::string> all = base;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // The guild invitation needs a rank above Membro and a player without a guild: Oficial and
    // Vice-líder get it, while the Líder facing a member of Corvos doesn't. The entry for adding a
    // friend goes once Bia is on the list; blocking is offered in all five cases.
    const std::vector<Case> cases{
        {"", "", false, with({"Adicionar amigo", "Bloquear"})},
        {"Membro", "", true, with({"Bloquear"})},
        {"Oficial", "", false, with({"Adicionar amigo", "Bloquear", "Convidar para a guilda"})},
        {"Líder", "Corvos", false, with({"Adicionar amigo", "Bloquear"})},
        {"Vice-líder", "", true, with({"Bloquear", "Convidar para a guilda"})},
    };
    start_online();
    for (const Case& c : cases) {
        ui->guild_data = c.rank.empty() ? Json::object() : Json{{"name", "Lobos"}, {"rank", c.rank}};
        game.friends = c.friend_already ? std::vector<std::string>{"Bia"} : std::vector<std::string>{};
        // The name on show has a title after the dash. The menu's heading and the friends list use
        // plain "Bia", so the title must be cut off before either is matched.
        Creature& bia = remote(7, "Bia — Heroína", 42, c.their_guild);
        real->player_menu(bia, {300, 200});
        std::vector<std::string> entries;
        for (const PopupMenu::Item& item : ui->player_menu->items()) {
            entries.push_back(item.text);
        }
        EXPECT_EQ(entries, c.entries) << c.rank;
        // The first entry is a heading with name and level, and being disabled it can't be chosen.
        EXPECT_TRUE(ui->player_menu->items()[0].disabled);
        // The peer's entry, the world's hold and the node itself are let go in turn, and the frame
        // carries out the deletion, so the next round can use peer 7 for a new creature.
        world->remotes.erase(7);
        world->remove_creature(bia);
        bia.queue_free();
        frame();
    }
}

TEST_F(OnlineUiTest, MenuChoicesLookThePlayerUpAgain) {
    start_online();
    Creature& bia = remote(7, "Bia", 42);
    real->player_menu(bia, {300, 200});
    // The choices act on the player the menu was last opened for, so player_menu() has to come
    // before _on_menu().
    ui->_on_menu(OnlineUI::MENU_ATTACK);
    EXPECT_EQ(world->target.get(), &bia);
    ui->_on_menu(OnlineUI::MENU_WHISPER);
    EXPECT_EQ(ui->chat_field->text(), "@Bia ");
    EXPECT_TRUE(ui->typing());
    // "@Bia " has five characters; the caret stands after the blank so that the message can be
    // typed straight on.
    EXPECT_EQ(ui->chat_field->caret_column(), 5u);
    ui->_send("");
    // The target is cleared here so that finding none later proves the second attack did nothing.
    world->set_target(nullptr);
    // The player leaves the view: what needs the creature does nothing, the rest still goes.
    world->remotes.erase(7);
    world->remove_creature(bia);
    bia.queue_free();
    // The creature is really freed at this frame; a pointer kept since the menu opened would now
    // dangle, which is why the player has to be looked up again.
    frame();
    sink.sent.clear();
    ui->_on_menu(OnlineUI::MENU_ATTACK);
    ui->_on_menu(OnlineUI::MENU_EXAMINE);
    EXPECT_EQ(world->target.get(), nullptr);
    ui->_on_menu(OnlineUI::MENU_TRADE);
    ui->_on_menu(OnlineUI::MENU_DUEL);
    ui->_on_menu(OnlineUI::MENU_PARTY);
    ui->_on_menu(OnlineUI::MENU_GUILD);
    // Peer 7 is still sent although no creature stands for it any more.
    EXPECT_EQ(sent("c_trade"), (std::vector<Json>{Json::array({"request", 7, Json::array(), 0})}));
    EXPECT_EQ(sent("c_duel"), (std::vector<Json>{Json::array({"challenge", 7})}));
    EXPECT_EQ(sent("c_party"), (std::vector<Json>{Json::array({"invite", 7})}));
    // The guild invitation names the player instead of giving the peer, so the name must be
    // remembered with the menu too.
    EXPECT_EQ(sent("c_guild"), (std::vector<Json>{Json::array({"invite", "Bia", 0})}));
    ui->_on_menu(OnlineUI::MENU_FRIEND);
    ui->_on_menu(OnlineUI::MENU_BLOCK);
    EXPECT_TRUE(game.is_blocked("Bia"));
}

TEST_F(OnlineUiTest, KeysTheLayerTakes) {
    struct Case {
        int key;
        bool taken;
        bool guild_shown;
        bool typing;
    };
    // The cases build on each other: the second Enter finds the line already open and is left
    // alone, "u" opens the guild window and "U" closes it again. "p" is taken although neither the
    // guild window nor the chat line reacts.
    const std::vector<Case> cases{
        {keys::ENTER, true, false, true},   {keys::ENTER, false, false, true},  // already typing
        {'u', true, true, false},           {'U', true, false, false},         {'p', true, false, false},
        {'x', false, false, false},         {keys::KP_ENTER, true, false, true},
    };
    start_online();
    for (const Case& c : cases) {
        // Typing left over from an Enter case is ended before a letter is tried, since letters
        // belong to the chat line while it is open.
        if (!c.typing && ui->typing()) {
            ui->_send("");
        }
        key(c.key);
        EXPECT_EQ(last_handled, c.taken) << c.key;
        EXPECT_EQ(ui->guild_window.panel->is_visible(), c.guild_shown) << c.key;
        EXPECT_EQ(ui->typing(), c.typing) << c.key;
    }
    // N, H and R reach the economy windows the layer made.
    ASSERT_NE(ui->economy_ui, nullptr);
    for (const int letter : {'n', 'h', 'r'}) {
        key(letter);
        EXPECT_TRUE(last_handled) << letter;
    }
    EXPECT_TRUE(ui->economy_ui->market.panel->is_visible());
    EXPECT_TRUE(ui->economy_ui->houses.panel->is_visible());
    EXPECT_TRUE(ui->economy_ui->arena.panel->is_visible());
    EXPECT_TRUE(ui->any_open());
    frame();
    ui->economy_ui->search_field->grab_focus();
    EXPECT_TRUE(ui->typing()) << "typing a search holds the walk";
    ui->close_all();
    // Closing the layer must reach the economy windows as well, because any_open() counts them.
    EXPECT_FALSE(ui->economy_ui->any_open());
    EXPECT_FALSE(ui->any_open());
}

TEST_F(OnlineUiTest, TypingLocksTheWalkAndLettersOpenNoWindow) {
    start_online();
    key(keys::ENTER);
    frame();
    // The lock follows the typing at the next frame, both here and when it is released at the end.
    EXPECT_TRUE(world->input_locked);
    // Among these letters, "u" and "n" open windows when nobody is typing, so they would show at
    // once if the layer took them ahead of the chat line.
    for (const char letter : std::string("iujmkbn")) {
        InputEvent e = InputEvent::key(letter, true, {});
        // The event carries the letter as text besides its key code, so that the field has
        // something to insert.
        e.text = std::string(1, letter);
        viewport->push_input(e);
    }
    frame();
    EXPECT_EQ(ui->chat_field->text(), "iujmkbn");
    EXPECT_FALSE(ui->guild_window.panel->is_visible());
    EXPECT_FALSE(real->game_windows()->any_open());
    ui->_send("");
    frame();
    EXPECT_FALSE(world->input_locked);
}

TEST_F(OnlineUiTest, EscapeClosesTheOnlineWindowsFirst) {
    start_online();
    // The quest window is opened first and must survive the Escape, which takes the guild window
    // alone.
    real->toggle_quests();
    ui->toggle_guild();
    key(keys::ESCAPE);
    EXPECT_TRUE(last_handled);
    EXPECT_FALSE(ui->guild_window.panel->is_visible());
    EXPECT_TRUE(real->_topmost_window() != nullptr);
    // An open trade is cancelled, not hidden: the server's closed state hides it.
    net.trade_state.emit(Json{{"active", true}, {"with", "Bia"}, {"mine", Json::object()}, {"theirs", Json::object()}});
    sink.sent.clear();
    key(keys::ESCAPE);
    // The cancel call carries peer 0 and an empty offer. The window stays up until the server
    // answers with active set to false.
    EXPECT_EQ(sent("c_trade"), (std::vector<Json>{Json::array({"cancel", 0, Json::array(), 0})}));
    EXPECT_TRUE(ui->trade_window.panel->is_visible());
    net.trade_state.emit(Json{{"active", false}, {"why", "Bia cancelou a troca."}});
    EXPECT_FALSE(ui->trade_window.panel->is_visible());
}

TEST_F(OnlineUiTest, TheFriendsWindowsMessageFillsTheChatLine) {
    game.friends = {"Bia", "Zeca"};
    start_online();
    // Zeca is on the friends list but not playing, so his entry has no level or class to show.
    net.friends_status.emit(Json{{"Bia", {{"online", true}, {"level", 20}, {"cls", "mago"}}}, {"Zeca", {{"online", false}}}});
    GameWindows& windows = *real->game_windows();
    windows.toggle_friends();
    // One button: only the friend who plays has it.
    std::vector<std::string> all = test::online::texts(*windows.friends.panel);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Mensagem"), 1);
    // Since the window holds a single such button, the press can't land on the wrong friend.
    press("Mensagem", windows.friends.panel);
    // The friends window closes itself so that the chat line, already filled with the name, gets
    // the keys.
    EXPECT_FALSE(windows.friends.panel->is_visible());
    EXPECT_EQ(ui->chat_field->text(), "@Bia ");
    EXPECT_TRUE(ui->typing());
}

}  // namespace
}  // namespace quelmar
