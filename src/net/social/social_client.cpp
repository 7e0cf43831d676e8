/*
 * Turns the server's social messages into changes of the client's world and signals for its
 * windows, and sends the player's own social actions back. The handlers put in place by
 * register_calls write the duel opponent and party record on the shared Net, and keep the trade
 * revision in SocialClient. The senders are methods of Net: they bound numeric values that come in
 * wider types, then pass a protocol message to request. Handlers that touch the world test it for
 * null first, since a message can arrive while there is none.
 */
#include "net/social/social_client.hpp"

#include <algorithm>

#include "game/game.hpp"
#include "game/settings.hpp"
#include "net/core/net.hpp"
#include "net/social/social_calls.hpp"

namespace quelmar {

namespace {

// Clamped while still 64 bits wide, so the cast to int cannot wrap: -5 becomes 0, and a value past
// VITAL_MAX becomes VITAL_MAX.
int vital(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, protocol::VITAL_MAX)); }
// Keeps the sign, unlike vital: -5 stays -5, with VITAL_MAX as the bound on both sides.
int signed_vital(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -protocol::VITAL_MAX, protocol::VITAL_MAX));
}

}  // namespace

void SocialClient::register_calls() {
    using namespace protocol;
    Net& net = _owner;
    net.on<ChatLine>([&net](const ChatLine& c) {
        net.chat.emit(c.channel.value, c.from.value, c.text.value);
        const Game* game = net.game();
        // The chat signal above has already gone out for this line; the block list checked here
        // holds back just the words spoken in the world. Without a game there is no list, so
        // nobody counts as blocked.
        if (c.channel.value == "local" && net.world != nullptr && !(game != nullptr && game->is_blocked(c.from.value))) {
            net.world->net_say(c.from_peer.value,
                               net.settings() != nullptr ? net.settings()->filter_text(c.text.value) : c.text.value);
        }
    });
    net.on<StopAttack>([&net](const StopAttack& c) {
        if (net.world != nullptr && net.world->target_peer() == c.peer.value) {
            net.world->clear_target();
        }
    });
    net.on<Damage>([&net](const Damage& c) {
        if (net.world != nullptr) {
            net.world->net_damage(c.from_peer.value, c.dmg.value, c.missile.value);
        }
    });
    net.on<PlayerHurt>([&net](const PlayerHurt& c) {
        if (net.world != nullptr) {
            net.world->net_hurt(c.peer.value, c.real.value, c.hp.value, c.max_hp.value);
        }
    });
    net.on<Death>([&net](const Death& c) {
        if (net.world != nullptr) {
            net.world->net_death_penalty(c.penalty.value, c.killer.value);
        }
    });
    net.on<DuelRequest>([&net](const DuelRequest& c) { net.duel_request.emit(c.peer.value, c.name.value); });
    net.on<Duel>([&net](const Duel& c) {
        // An opponent of 0 ends the duel. The target is dropped only if it is still the former
        // opponent, so this has to be read before duel_with is overwritten below.
        if (c.other.value == 0 && net.duel_with != 0 && net.world != nullptr && net.world->target_peer() == net.duel_with) {
            net.world->clear_target();
        }
        net.duel_with = c.other.value;
        net.notice.emit(c.text.value);
    });
    net.on<Party>([&net](const Party& c) {
        net.party_info = c.info.value;
        net.party_changed.emit(net.party_info);
    });
    net.on<PartyInvite>([&net](const PartyInvite& c) { net.party_invite.emit(c.peer.value, c.name.value); });
    net.on<FriendsStatus>([&net](const FriendsStatus& c) { net.friends_status.emit(c.status.value); });
    net.on<PartyXp>([&net](const PartyXp& c) {
        if (net.world == nullptr) {
            return;
        }
        // The server leaves the monster's name empty for the player who reported the kill, who
        // then gains the experience without the group message.
        if (!c.monster.value.empty()) {
            net.world->show_message("Grupo: +" + std::to_string(c.amount.value) + " XP (" + c.monster.value + ")",
                                    Color(0.7f, 0.9f, 1.0f));
        }
        net.world->gain_xp(c.amount.value);
    });
    net.on<TradeRequest>([&net](const TradeRequest& c) { net.trade_request.emit(c.peer.value, c.name.value); });
    // A state that is not active resets the revision to 0, so no number from a finished trade
    // stays behind.
    net.on<TradeState>([this, &net](const TradeState& c) {
        // Kept before the window hears of it, so a confirmation it sends at once names these offers.
        _trade_rev = json_bool(c.state.value, "active")
                         ? static_cast<int>(std::clamp<std::int64_t>(json_int(c.state.value, "rev"), 0, protocol::PEER_MAX))
                         : 0;
        net.trade_state.emit(c.state.value);
    });
    net.on<TradeDone>([&net](const TradeDone& c) {
        net.trade_done.emit(c.give.value, c.give_gold.value, c.get.value, c.get_gold.value);
    });
}

// --- the social requests

void Net::send_chat(const std::string& channel, const std::string& text) { request(protocol::Chat{channel, text}); }

void Net::send_attack(int target, std::int64_t dmg, int missile) {
    request(protocol::Attack{target, signed_vital(dmg), std::clamp(missile, 0, 65535)});
}

// The hit is sent together with the current health and its maximum, both read from the game at
// this moment; without a game nothing is sent.
void Net::send_hurt(std::int64_t real) {
    if (_game != nullptr) {
        request(protocol::Hurt{vital(real), vital(_game->hp), vital(_game->max_hp())});
    }
}

void Net::send_died(int killer) { request(protocol::Died{killer}); }

// A confirmation carries the offers' revision it confirms, in the place of the peer it does not need.
void Net::trade(const std::string& action, int other, const Json& items, std::int64_t gold) {
    // Items that are not a JSON array go out as an empty array, and gold is held to 0..GOLD_MAX.
    request(protocol::TradeAction{action, action == "confirm" ? _social_client->trade_rev() : other,
                                  items.is_array() ? items : Json::array(),
                                  std::clamp<std::int64_t>(gold, 0, protocol::GOLD_MAX)});
}

void Net::duel(const std::string& action, int other) { request(protocol::DuelAction{action, other}); }

void Net::rift_record(std::int64_t floor_n) {
    request(protocol::RiftRecord{static_cast<int>(std::clamp<std::int64_t>(floor_n, 0, protocol::PEER_MAX))});
}

void Net::party(const std::string& action, int other) { request(protocol::PartyAction{action, other}); }

void Net::party_xp(std::int64_t amount, const std::string& monster) {
    request(protocol::PartyXpShare{std::clamp<std::int64_t>(amount, 0, protocol::GOLD_MAX), monster});
}

void Net::request_friends() {
    if (_game != nullptr) {
        request(protocol::FriendsQuery{_game->friends});
    }
}

// A party of one does not count: the server creates such a party when a leader sends a first
// invitation. An empty record, sent on leaving, has no members and gives false as well.
bool Net::in_party() const { return _online && json_list(party_info, "members").size() > 1; }

}  // namespace quelmar
