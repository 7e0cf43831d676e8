/*
 * Puts the online layer together and routes what reaches it. The build step makes the windows and
 * the two child layers, and _connect subscribes to signals of the network and the game, whose
 * handlers write log lines, raise prompts through _ask or pass the news to the party, guild and
 * trade code. Keys go to the chat line first, then to the guild and realm windows, and what is
 * left to the economy layer. Questions such as typing and any_open combine this layer's own state
 * with that of its children, and their null checks let them be asked before the build.
 */
#include "ui/online/online_ui.hpp"

#include <memory>

#include "engine/format.hpp"
#include "engine/input_event.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "ui/online/economy_ui.hpp"
#include "ui/online/online_windows.hpp"
#include "ui/online/realm_ui.hpp"
#include "world/dev/dev_report.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Capitals are enough here, as key() folds letters through upper_key before comparing.
constexpr int KEY_GUILD = 'U';
constexpr int KEY_REALM = 'P';

}  // namespace

OnlineUI::OnlineUI(HUD& owner) : Node("OnlineUI"), hud(owner) {}

OnlineUI::~OnlineUI() = default;

void OnlineUI::build() {
    _build_chat();
    _build_menu();
    _build_prompts();
    _build_guild();
    _build_trade();
    // The plain pointer is taken before the move: the child list owns the layer, and economy_ui
    // only refers to it. The realm layer below is handled the same way.
    auto economy = std::make_unique<EconomyUI>(hud);
    economy_ui = economy.get();
    add_child(std::move(economy));
    economy_ui->build();
    auto realm = std::make_unique<RealmUI>(hud);
    realm_ui = realm.get();
    add_child(std::move(realm));
    realm_ui->build();
    // The windows exist before their signals are connected. The party panel is the one made
    // afterwards, and _on_party returns early while party_box is null.
    _connect();
    _build_party();
    hud.add_message(std::string(HELP), channel_color("sistema"));
}

// Without a world there is neither a network nor a game to listen to, so no link is made.
void OnlineUI::_connect() {
    if (hud.world == nullptr) {
        return;
    }
    Net& net = hud.world->net();
    Game& game = hud.world->game();
    _links.push_back(net.chat.connect(
        [this](const std::string& ch, const std::string& from, const std::string& text) { _on_chat(ch, from, text); }));
    _links.push_back(net.notice.connect([this](const std::string& text) {
        _report("AVISO: " + text);
        hud.add_message(text, channel_color("sistema"));
    }));
    _links.push_back(net.guild_info.connect([this](const Json& info) { _on_guild(info); }));
    _links.push_back(net.guild_invite.connect([this, &game, &net](const std::string& guild, const std::string& from) {
        // A blocked player's request is dropped silently: no prompt, no report line and no answer
        // to the server. The three requests below follow the same rule, and all of them test the
        // name, not the peer.
        if (!game.is_blocked(from)) {
            // The guild name is copied into the answer because the signal's argument is gone by
            // the time the button is pressed. The network is held by reference and has to outlive
            // the prompt.
            _ask(fmt("%s convida você para a guilda %s.", from.c_str(), guild.c_str()),
                 [&net, guild] { net.guild("accept", guild); });
        }
    }));
    _links.push_back(net.trade_request.connect([this, &game, &net](int peer, const std::string& name) {
        if (!game.is_blocked(name)) {
            _ask(fmt("%s quer trocar com você.", name.c_str()), [&net, peer] { net.trade("accept", peer); });
        }
    }));
    _links.push_back(net.duel_request.connect([this, &game, &net](int peer, const std::string& name) {
        if (!game.is_blocked(name)) {
            _ask(fmt("%s desafia você para um duelo (ninguém perde nada).", name.c_str()),
                 [&net, peer] { net.duel("accept", peer); });
        }
    }));
    _links.push_back(net.party_invite.connect([this, &game, &net](int peer, const std::string& name) {
        if (!game.is_blocked(name)) {
            _ask(fmt("%s convida você para o grupo (XP dividida com bônus).", name.c_str()),
                 [&net, peer] { net.party("accept", peer); });
        }
    }));
    _links.push_back(net.party_changed.connect([this](const Json& info) { _on_party(info); }));
    _links.push_back(net.trade_state.connect([this](const Json& state) { _on_trade(state); }));
    _links.push_back(net.trade_done.connect(
        [this](const Json& given, std::int64_t given_gold, const Json& got, std::int64_t got_gold) {
            _on_trade_done(given, given_gold, got, got_gold);
        }));
    _links.push_back(net.connection_lost.connect([this] {
        hud.add_message(std::string(CONNECTION_LOST), LOST);
        hud.banner("Desconectado");
    }));
    _links.push_back(net.char_renamed.connect([this](const std::string& name) {
        hud.add_message(fmt("Seu personagem agora se chama %s.", name.c_str()), channel_color("sistema"));
    }));
    // The offer follows what the hero holds: a potion drunk or gold spent leaves the offer too.
    const auto follow = [this] {
        // The order of the tests matters: _fit_offer_to_bag may lower the offer, so it runs only
        // while the trade window is visible. The offer is sent again only if it changed, so
        // ordinary bag changes cause no traffic.
        if (trade_window.panel != nullptr && trade_window.panel->is_visible() && _fit_offer_to_bag()) {
            _push_offer();
        }
    };
    // Both signals may fire for one event; a second pass that finds nothing to lower sends
    // nothing.
    _links.push_back(game.inventory_changed.connect(follow));
    _links.push_back(game.stats_changed.connect(follow));
}

bool OnlineUI::typing() const {
    return (chat_field != nullptr && chat_field->has_focus()) || (economy_ui != nullptr && economy_ui->typing()) ||
           (realm_ui != nullptr && realm_ui->typing());
}

// Enter is taken only to give the chat field the keyboard. When the field already has it, false is
// returned and the key is left for others to handle.
bool OnlineUI::key(int keycode) {
    if (keycode == keys::ENTER || keycode == keys::KP_ENTER) {
        if (chat_field != nullptr && !chat_field->has_focus()) {
            chat_field->grab_focus();
            return true;
        }
        return false;
    }
    switch (OnlineWindows::upper_key(keycode)) {
    case KEY_GUILD:
        toggle_guild();
        return true;
    case KEY_REALM:
        // The empty tab name flips the window and leaves the tab chosen last in place.
        toggle_realm("");
        return true;
    default:
        // The economy layer receives the key code as it came, not folded to a capital, and its
        // answer decides whether the key counts as taken.
        return economy_ui != nullptr && economy_ui->key(keycode);
    }
}

bool OnlineUI::any_open() const {
    const auto shown = [](const HUD::Window& w) { return w.panel != nullptr && w.panel->is_visible(); };
    return shown(guild_window) || shown(trade_window) || (economy_ui != nullptr && economy_ui->any_open()) ||
           (realm_ui != nullptr && realm_ui->any_open());
}

// The guild, economy and realm windows close at once, but an open trade is only asked to cancel.
// So any_open can still be true right after this call.
void OnlineUI::close_all() {
    if (guild_window.panel != nullptr) {
        guild_window.panel->hide();
    }
    if (economy_ui != nullptr) {
        economy_ui->close_all();
    }
    if (realm_ui != nullptr) {
        realm_ui->close_all();
    }
    // The window closes when the server's closed state arrives.
    if (trade_window.panel != nullptr && trade_window.panel->is_visible() && hud.world != nullptr) {
        hud.world->net().trade("cancel");
    }
}

void OnlineUI::toggle_realm(const std::string& tab) {
    if (realm_ui != nullptr) {
        realm_ui->toggle(tab);
    }
}

void OnlineUI::open_stall(const std::string& owner) {
    if (realm_ui != nullptr) {
        realm_ui->open_stall(owner);
    }
}

// Peer 0 stands for nobody, which is also what menu_peer holds until a player menu has been
// opened.
Creature* OnlineUI::_remote(int peer) const {
    return hud.world != nullptr && peer != 0 ? hud.world->remote(peer) : nullptr;
}

void OnlineUI::_report(const std::string& text) { report_line(text); }

// With this argument _ask answers yes at once and shows no prompt; without a world it counts as
// absent.
bool OnlineUI::_autoaccept() const { return hud.world != nullptr && hud.world->user_args().has("--autoaccept"); }

}  // namespace quelmar
