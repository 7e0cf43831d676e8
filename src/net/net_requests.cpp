// The client's requests to the server: one or two calls each, sent only while online.
#include "game/game.hpp"
#include "net/net.hpp"

namespace quelmar {

// While online_ is false the call is dropped without a word and is not queued, so callers cannot
// count on it having been sent.
void Net::request(const std::string& name, Json args, bool reliable) {
    if (online_) {
        send_to_server("Net", name, std::move(args), reliable);
    }
}

// Colours travel as hex strings. The server stores this object as received and passes it to other
// players under "app", so the keys must stay in step with what clients read.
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

// Raises online_, which opens request for the calls that follow. Without a game an empty object is
// sent, and the server fills in defaults such as the name "Aventureiro".
void Net::enter_world() {
    online_ = true;
    send_to_server("Net", "c_enter", Json::array({game_ != nullptr ? game_->to_dict() : Json::object()}));
}

void Net::save_character(const Json& record) { request("c_save", Json::array({record})); }

// Sent unreliably because each call carries the whole tile, not a step, so the next one makes up
// for a loss.
void Net::send_move(const TilePos& tile, int dir) {
    request("c_move", Json::array({tile.x, tile.y, tile.z, dir}), false);
}

void Net::send_look(const Appearance& app) {
    if (game_ == nullptr) {
        return;
    }
    // Level and health go along because c_look overwrites them together with the appearance.
    request("c_look", Json::array({appearance_wire(app), game_->level, game_->hp, game_->max_hp()}));
}

void Net::send_chat(const std::string& channel, const std::string& text) {
    request("c_chat", Json::array({channel, text}));
}

void Net::send_attack(int target, std::int64_t dmg, int missile) {
    request("c_attack", Json::array({target, dmg, missile}));
}

void Pve::hit(int sid, std::int64_t dmg) {
    if (Net* online = net()) {
        online->request("c_hit", Json::array({sid, dmg}));
    }
}

void Net::send_hurt(std::int64_t real) {
    if (game_ != nullptr) {
        request("c_hurt", Json::array({real, game_->hp, game_->max_hp()}));
    }
}

void Net::send_died(int killer) { request("c_died", Json::array({killer})); }

void Net::guild(const std::string& action, const std::string& arg, std::int64_t num) {
    request("c_guild", Json::array({action, arg, num}));
}

// With 500 gold, a wager of 200 leaves 300 and sends both calls, while one of 600 shows a notice
// and returns false with nothing sent. True means the requests went out, not that the server
// agreed.
bool Net::guild_war(const std::string& action, const std::string& other, std::int64_t goal, std::int64_t wager) {
    if (!online_ || game_ == nullptr) {
        return false;
    }
    if (wager > game_->gold) {
        notice.emit("Ouro insuficiente para a aposta.");
        return false;
    }
    if (wager > 0) {
        // Taken at once; the server holds it and mails it back when it goes unused.
        game_->gold -= wager;
        game_->stats_changed.emit();
        request("c_wager", Json::array({wager}));
    }
    request("c_guild", Json::array({action, other, goal}));
    return true;
}

void Net::trade(const std::string& action, int other, const Json& items, std::int64_t gold) {
    // Anything but an array is replaced by an empty one, so the item argument keeps its shape.
    request("c_trade", Json::array({action, other, items.is_array() ? items : Json::array(), gold}));
}

void Net::duel(const std::string& action, int other) { request("c_duel", Json::array({action, other})); }

void Net::rift_record(std::int64_t floor_n) { request("c_rift", Json::array({floor_n})); }

void Net::party(const std::string& action, int other) { request("c_party", Json::array({action, other})); }

void Net::party_xp(std::int64_t amount, const std::string& monster) {
    request("c_party_xp", Json::array({amount, monster}));
}

// A group of one does not count, and the last known party_info is ignored while offline.
bool Net::in_party() const {
    const Json members = party_info.value("members", Json::array());
    return online_ && members.is_array() && members.size() > 1;
}

}  // namespace quelmar
