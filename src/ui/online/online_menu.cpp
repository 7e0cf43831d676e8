// The menu a right click on another player opens.
#include <algorithm>

#include "engine/format.hpp"
#include "engine/ui/popup_menu.hpp"
#include "game/game.hpp"
#include "map/creature.hpp"
#include "net/core/net.hpp"
#include "ui/online/online_ui.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// The spaces around the dash are part of the mark, so a bare dash inside a name does not cut it.
constexpr std::string_view TITLE_MARK = " — ";

// The name a remote player shows, without the title after it.
std::string plain_name(const std::string& shown) {
    // "Ana — Caçadora" gives "Ana"; a name without the mark comes back whole. The first mark found
    // is the one that counts.
    const std::size_t cut = shown.find(TITLE_MARK);
    return cut == std::string::npos ? shown : shown.substr(0, cut);
}

// The ranks are compared letter for letter, accents and capitals included; a rank outside these
// three gives false.
bool may_invite(const Json& guild) {
    const std::string rank = json_text(guild, "rank");
    return rank == "Líder" || rank == "Vice-líder" || rank == "Oficial";
}

}  // namespace

void OnlineUI::_build_menu() {
    player_menu = hud.root->add<PopupMenu>("PlayerMenu");
    player_menu->add_theme_font_size_override("font_size", MENU_FONT);
    player_menu->hide();
    player_menu->keep(player_menu->id_pressed.connect([this](int id) { _on_menu(id); }));
}

void OnlineUI::open_player_menu(Creature& remote, Vec2 screen_position) {
    if (player_menu == nullptr || hud.world == nullptr) {
        return;
    }
    // The choice comes later through _on_menu, which receives only an id, so the target is kept
    // here. Peer and name are both needed: trade, duel and party go by peer, whisper, guild,
    // friend and block by name.
    menu_peer = hud.world->peer_of(remote);
    menu_name = plain_name(remote.display_name);
    const Game& game = hud.world->game();
    player_menu->clear();
    player_menu->add_item(fmt("%s (nível %d)", menu_name.c_str(), remote.player_level), MENU_TITLE);
    // This 0 is a position in the list, not an id: the title has to stay the first item added
    // after the clear.
    player_menu->set_item_disabled(0, true);
    player_menu->add_item("Atacar", MENU_ATTACK);
    player_menu->add_item("Trocar itens", MENU_TRADE);
    player_menu->add_item("Desafiar para duelo", MENU_DUEL);
    player_menu->add_item("Mensagem privada", MENU_WHISPER);
    player_menu->add_item("Convidar para o grupo", MENU_PARTY);
    player_menu->add_item("Examinar", MENU_EXAMINE);
    // The search uses the name without its title, the same text the friend entry hands to
    // add_friend.
    if (std::find(game.friends.begin(), game.friends.end(), menu_name) == game.friends.end()) {
        player_menu->add_item("Adicionar amigo", MENU_FRIEND);
    }
    player_menu->add_item("Bloquear", MENU_BLOCK);
    // Two conditions meet here: the player's own rank, from the guild data last stored, and a
    // target whose creature shows no guild.
    if (may_invite(guild_data) && remote.guild_name.empty()) {
        player_menu->add_item("Convidar para a guilda", MENU_GUILD);
    }
    player_menu->popup(screen_position);
}

void OnlineUI::_on_menu(int id) {
    if (hud.world == nullptr) {
        return;
    }
    World& world = *hud.world;
    Net& net = world.net();
    // The menu may outlive the creature: it is looked up again by its peer.
    Creature* remote = _remote(menu_peer);
    // Attack and examine need the creature itself and do nothing once it is gone. The other
    // entries work from the stored peer or name alone.
    switch (id) {
    case MENU_ATTACK:
        if (remote != nullptr) {
            world.set_target(remote);
        }
        break;
    case MENU_TRADE:
        net.trade("request", menu_peer);
        break;
    case MENU_DUEL:
        net.duel("challenge", menu_peer);
        break;
    case MENU_WHISPER:
        // Nothing is sent yet: for "Ana" the chat field receives "@Ana " and the player types the
        // rest.
        start_typing("@" + menu_name + " ");
        break;
    case MENU_GUILD:
        net.guild("invite", menu_name);
        break;
    case MENU_PARTY:
        net.party("invite", menu_peer);
        break;
    case MENU_FRIEND:
        hud.windows().add_friend(menu_name);
        break;
    case MENU_BLOCK:
        hud.windows().block(menu_name);
        break;
    case MENU_EXAMINE:
        if (remote != nullptr) {
            world.examine_creature(*remote);
        }
        break;
    default:
        break;
    }
}

}  // namespace quelmar
