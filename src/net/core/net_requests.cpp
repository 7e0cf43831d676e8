// The client's requests to the server: one or two calls each, sent only while online.
#include "game/game.hpp"
#include "net/core/net.hpp"

namespace quelmar {

// Colours and the aura travel as hex text; the other fields go as they are held.
Json Net::appearance_wire(const Appearance& app) {
    Json colors = Json::array();
    for (const Color& c : app.colors) {
        colors.push_back(c.to_hex());
    }
    return Json{{"look", app.look},       {"colors", colors},         {"addons", app.addons},
                {"aura", app.aura.to_hex()}, {"title", app.title},     {"mount", app.mount},
                {"mount_tint", app.mount_tint}, {"weapon", app.weapon}, {"weapon_type", app.weapon_type},
                {"shield", app.shield}};
}

void Net::enter_world() {
    _online = true;
    send(RpcHost::SERVER_ID, protocol::Enter{{_game != nullptr ? _game->to_dict() : Json::object()}});
}

void Net::save_character(const Json& record) {
    request(protocol::Save{{record.is_object() ? record : Json::object()}});
}

void Net::send_move(const TilePos& tile, int dir) {
    request(protocol::Move{{tile}, dir});
}

void Net::send_look(const Appearance& app) {
    if (_game == nullptr) {
        return;
    }
    request(protocol::Look{{appearance_wire(app)}, _game->level, _game->hp, _game->max_hp()});
}

void Net::send_chat(const std::string& channel, const std::string& text) {
    request(protocol::Chat{channel, text});
}

void Net::send_attack(int target, std::int64_t dmg, int missile) {
    request(protocol::Attack{target, dmg, missile});
}

void Pve::hit(int sid, std::int64_t dmg) {
    // Without a Net the hit is not sent anywhere.
    if (Net* online = net()) {
        online->request(protocol::Hit{sid, dmg});
    }
}

void Net::send_hurt(std::int64_t real) {
    // The hero's current hp and maximum go along with the damage, so without a game there is
    // nothing to send.
    if (_game != nullptr) {
        request(protocol::Hurt{real, _game->hp, _game->max_hp()});
    }
}

void Net::send_died(int killer) { request(protocol::Died{killer}); }

void Net::guild(const std::string& action, const std::string& arg, std::int64_t num) {
    request(protocol::GuildAction{action, arg, num});
}

// Returns true once the requests are handed on, which does not mean that the server accepted the
// war.
bool Net::guild_war(const std::string& action, const std::string& other, std::int64_t goal, std::int64_t wager) {
    // Checked here and not left to request(): offline, the wager would leave the hero's gold
    // without ever reaching the server.
    if (!_online || _game == nullptr) {
        return false;
    }
    // The whole purse may be staked: with 500 gold, a wager of 500 leaves 0 and one of 501 is
    // refused.
    if (wager > _game->gold) {
        notice.emit("Ouro insuficiente para a aposta.");
        return false;
    }
    // A wager of 0 takes no gold and sends no Wager call, but the guild action still goes out.
    if (wager > 0) {
        // Taken at once; the server holds it and mails it back when it goes unused.
        _game->gold -= wager;
        _game->stats_changed.emit();
        // Goes out ahead of the guild action, which carries the goal but not the wager.
        request(protocol::Wager{wager});
    }
    request(protocol::GuildAction{action, other, goal});
    return true;
}

void Net::trade(const std::string& action, int other, const Json& items, std::int64_t gold) {
    // Items that are not a list are sent as an empty one, so the call keeps its form.
    request(protocol::TradeAction{action, other, {items.is_array() ? items : Json::array()}, gold});
}

void Net::duel(const std::string& action, int other) { request(protocol::DuelAction{action, other}); }

void Net::rift_record(std::int64_t floor_n) { request(protocol::RiftRecord{floor_n}); }

void Net::party(const std::string& action, int other) { request(protocol::PartyAction{action, other}); }

void Net::party_xp(std::int64_t amount, const std::string& monster) {
    request(protocol::PartyXpShare{amount, monster});
}

void Net::request_friends() {
    if (_game != nullptr) {
        request(protocol::FriendsQuery{{Json(_game->friends)}});
    }
}

bool Net::in_party() const {
    // One member alone is not a party. Being offline answers false even if party_info still lists
    // members from before.
    return _online && json_list(party_info, "members").size() > 1;
}

}  // namespace quelmar
