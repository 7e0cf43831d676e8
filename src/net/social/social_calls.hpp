/*
 * Describes the social messages as plain structs that generic code can walk without knowing each
 * one. INFO gives a call its name and direction: the server receives those marked UP and sends
 * those marked DOWN. FIELDS names the values, and fields() ties the members together in the same
 * order, so position alone links a name to its member. The member types carry the limits of each
 * value. The CallList at the end gathers the structs into one type, and a new struct belongs to it
 * only once added there.
 */
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "net/core/protocol.hpp"

// The social calls: chat, attacks and deaths between players, trades, duels, parties, friends
// and rift records.
namespace quelmar::protocol {

// The channel is a Name and not a Word because it can hold a player's name: c_chat treats a
// channel it doesn't know as the person to whisper to.
struct Chat {
    static constexpr CallInfo INFO{"Net", "c_chat", UP};
    static constexpr std::array<std::string_view, 2> FIELDS{"channel", "text"};
    Name channel;
    ChatText text;
    // This overload ties writable references, so a call can be filled in through it; the const one
    // below serves reading. Both must list the same members in the same order.
    auto fields() { return std::tie(channel, text); }
    auto fields() const { return std::tie(channel, text); }
};

// The damage is a SignedVital on the way up, while Damage carries a plain Vital on the way down,
// so a value can't be passed on without minding its sign.
struct Attack {
    static constexpr CallInfo INFO{"Net", "c_attack", UP};
    static constexpr std::array<std::string_view, 3> FIELDS{"target", "dmg", "missile"};
    Peer target;
    SignedVital dmg;
    // Has the same range as the missile in Damage, so a number accepted here also fits there.
    // Change both together.
    Whole<0, 65535> missile;
    auto fields() { return std::tie(target, dmg, missile); }
    auto fields() const { return std::tie(target, dmg, missile); }
};

// Has no peer field, unlike PlayerHurt with otherwise the same values: a call going up belongs to
// the connection it came from.
struct Hurt {
    static constexpr CallInfo INFO{"Net", "c_hurt", UP};
    static constexpr std::array<std::string_view, 3> FIELDS{"real", "hp", "max_hp"};
    Vital real;
    Vital hp;
    Vital max_hp;
    auto fields() { return std::tie(real, hp, max_hp); }
    auto fields() const { return std::tie(real, hp, max_hp); }
};

struct Died {
    static constexpr CallInfo INFO{"Net", "c_died", UP};
    static constexpr std::array<std::string_view, 1> FIELDS{"killer"};
    Peer killer;
    // Even a single member is tied, which gives a tuple of one, so code walking the fields needs
    // no special case.
    auto fields() { return std::tie(killer); }
    auto fields() const { return std::tie(killer); }
};

// One call serves the steps of a trade, told apart by the action word. All four fields belong to
// the layout whichever step it is.
struct TradeAction {
    static constexpr CallInfo INFO{"Net", "c_trade", UP};
    static constexpr std::array<std::string_view, 4> FIELDS{"action", "other", "items", "gold"};
    Word action;
    Peer other;
    Items<ITEMS_MAX> items;
    Gold gold;
    auto fields() { return std::tie(action, other, items, gold); }
    auto fields() const { return std::tie(action, other, items, gold); }
};

// Laid out exactly like PartyAction; only the name in INFO tells the two apart.
struct DuelAction {
    static constexpr CallInfo INFO{"Net", "c_duel", UP};
    static constexpr std::array<std::string_view, 2> FIELDS{"action", "other"};
    Word action;
    Peer other;
    auto fields() { return std::tie(action, other); }
    auto fields() const { return std::tie(action, other); }
};

struct RiftRecord {
    static constexpr CallInfo INFO{"Net", "c_rift", UP};
    static constexpr std::array<std::string_view, 1> FIELDS{"floor"};
    // PEER_MAX serves here purely as an upper bound, so changing the highest peer number also
    // changes the highest floor accepted.
    Whole<0, PEER_MAX> floor;
    auto fields() { return std::tie(floor); }
    auto fields() const { return std::tie(floor); }
};

struct PartyAction {
    static constexpr CallInfo INFO{"Net", "c_party", UP};
    static constexpr std::array<std::string_view, 2> FIELDS{"action", "other"};
    Word action;
    Peer other;
    auto fields() { return std::tie(action, other); }
    auto fields() const { return std::tie(action, other); }
};

// Shares its field names and types with PartyXp, which goes the other way. The amount borrows the
// Gold type and with it the limits of gold.
struct PartyXpShare {
    static constexpr CallInfo INFO{"Net", "c_party_xp", UP};
    static constexpr std::array<std::string_view, 2> FIELDS{"amount", "monster"};
    Gold amount;
    Name monster;
    auto fields() { return std::tie(amount, monster); }
    auto fields() const { return std::tie(amount, monster); }
};

struct FriendsQuery {
    static constexpr CallInfo INFO{"Net", "c_friends", UP};
    static constexpr std::array<std::string_view, 1> FIELDS{"names"};
    // The limit on how many names fit in one query is part of the type.
    Names<NAMES_MAX> names;
    auto fields() { return std::tie(names); }
    auto fields() const { return std::tie(names); }
};

struct ChatLine {
    static constexpr CallInfo INFO{"Net", "s_chat", DOWN};
    static constexpr std::array<std::string_view, 4> FIELDS{"channel", "from", "text", "from_peer"};
    Word channel;
    // Wider than a Name because c_chat puts a label here, such as "[GM] " or "para " in front of
    // the player's name.
    Text<80> from;
    ChatText text;
    // The speaker's peer, also on the copy of a private line that goes back to the speaker, where
    // the label shows the other person.
    Peer from_peer;
    auto fields() { return std::tie(channel, from, text, from_peer); }
    auto fields() const { return std::tie(channel, from, text, from_peer); }
};

struct StopAttack {
    static constexpr CallInfo INFO{"Net", "s_stop_attack", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"peer"};
    Peer peer;
    auto fields() { return std::tie(peer); }
    auto fields() const { return std::tie(peer); }
};

struct Damage {
    static constexpr CallInfo INFO{"Net", "s_damage", DOWN};
    static constexpr std::array<std::string_view, 3> FIELDS{"from_peer", "dmg", "missile"};
    Peer from_peer;
    Vital dmg;
    Whole<0, 65535> missile;
    auto fields() { return std::tie(from_peer, dmg, missile); }
    auto fields() const { return std::tie(from_peer, dmg, missile); }
};

struct PlayerHurt {
    static constexpr CallInfo INFO{"Net", "s_hurt", DOWN};
    static constexpr std::array<std::string_view, 4> FIELDS{"peer", "real", "hp", "max_hp"};
    Peer peer;
    Vital real;
    Vital hp;
    Vital max_hp;
    auto fields() { return std::tie(peer, real, hp, max_hp); }
    auto fields() const { return std::tie(peer, real, hp, max_hp); }
};

// Names the killer in words, whereas Died gives a peer number.
struct Death {
    static constexpr CallInfo INFO{"Net", "s_death", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"penalty", "killer"};
    Word penalty;
    Name killer;
    auto fields() { return std::tie(penalty, killer); }
    auto fields() const { return std::tie(penalty, killer); }
};

// The members are called peer and name, but FIELDS lists from_peer and from_name. Renaming a
// member is harmless; reordering one without the other list mixes up the values.
struct DuelRequest {
    static constexpr CallInfo INFO{"Net", "s_duel_request", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"from_peer", "from_name"};
    Peer peer;
    Name name;
    auto fields() { return std::tie(peer, name); }
    auto fields() const { return std::tie(peer, name); }
};

struct Duel {
    static constexpr CallInfo INFO{"Net", "s_duel", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"other", "text"};
    Peer other;
    Text<NOTICE_MAX> text;
    auto fields() { return std::tie(other, text); }
    auto fields() const { return std::tie(other, text); }
};

// The whole content is one record whose keys are not spelled out here, so sender and receiver have
// to agree on them elsewhere. FriendsStatus and TradeState work the same way.
struct Party {
    static constexpr CallInfo INFO{"Net", "s_party", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"info"};
    InfoRecord info;
    auto fields() { return std::tie(info); }
    auto fields() const { return std::tie(info); }
};

// Matches DuelRequest and TradeRequest field for field; the call name says which kind of request
// it is.
struct PartyInvite {
    static constexpr CallInfo INFO{"Net", "s_party_invite", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"from_peer", "from_name"};
    Peer peer;
    Name name;
    auto fields() { return std::tie(peer, name); }
    auto fields() const { return std::tie(peer, name); }
};

struct PartyXp {
    static constexpr CallInfo INFO{"Net", "s_party_xp", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"amount", "monster"};
    Gold amount;
    Name monster;
    auto fields() { return std::tie(amount, monster); }
    auto fields() const { return std::tie(amount, monster); }
};

struct FriendsStatus {
    static constexpr CallInfo INFO{"Net", "s_friends", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"st"};
    // Listed as "st" in FIELDS, paired by its place.
    InfoRecord status;
    auto fields() { return std::tie(status); }
    auto fields() const { return std::tie(status); }
};

struct TradeRequest {
    static constexpr CallInfo INFO{"Net", "s_trade_request", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"from_peer", "from_name"};
    Peer peer;
    Name name;
    auto fields() { return std::tie(peer, name); }
    auto fields() const { return std::tie(peer, name); }
};

struct TradeState {
    static constexpr CallInfo INFO{"Net", "s_trade", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"state"};
    InfoRecord state;
    auto fields() { return std::tie(state); }
    auto fields() const { return std::tie(state); }
};

// Holds both halves of a finished trade, what is given and what is received, each as items
// followed by gold. The member get stands for "get_items" in FIELDS. It is the only call here that
// sets HANDS_OVER.
struct TradeDone {
    static constexpr CallInfo INFO{"Net", "s_trade_done", DOWN};
    static constexpr std::array<std::string_view, 4> FIELDS{"give", "give_gold", "get_items", "get_gold"};
    static constexpr bool HANDS_OVER = true;
    Items<ITEMS_MAX> give;
    Gold give_gold;
    Items<ITEMS_MAX> get;
    Gold get_gold;
    auto fields() { return std::tie(give, give_gold, get, get_gold); }
    auto fields() const { return std::tie(give, give_gold, get, get_gold); }
};

using SocialCalls = CallList<Chat, Attack, Hurt, Died, TradeAction, DuelAction, RiftRecord, PartyAction, PartyXpShare, FriendsQuery, ChatLine, StopAttack, Damage, PlayerHurt, Death, DuelRequest, Duel, Party, PartyInvite, PartyXp, FriendsStatus, TradeRequest, TradeState, TradeDone>;

}  // namespace quelmar::protocol
