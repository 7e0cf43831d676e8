/*
 * Declares the messages between client and server as plain structs, each with its direction, its
 * field names and its typed values. The hero's hits and test requests go up; monster changes,
 * attacks, rewards, effects and events come down. FIELDS and both versions of fields() list the
 * members in the same order, so a new member belongs at the same place in all three. PveCalls
 * gathers the structs into one list, where a new call has to be added as well.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

#include "net/core/protocol.hpp"
#include "net/pve/mob_records.hpp"

// The calls of the monsters the server simulates.
namespace quelmar::protocol {

// One monster per tile of a 37 x 37 view.
inline constexpr std::size_t VIEW_MOBS_MAX = 37 * 37;

using MobId = Whole<0, PEER_MAX>;
using MobFxRecord = Tagged<MobFx, 64, 3>;
// A final room's event carries a peer and a name per player inside.
using ServerEventRecord = Tagged<ServerEvent, 1024, 3>;

// The damage is signed, and Pve::hit clamps it to plus or minus VITAL_MAX before it builds this
// call.
struct Hit {
    static constexpr CallInfo INFO{"Pve", "c_hit", UP};
    static constexpr std::array<std::string_view, 2> FIELDS{"sid", "dmg"};
    Peer sid;
    SignedVital dmg;
    auto fields() { return std::tie(sid, dmg); }
    auto fields() const { return std::tie(sid, dmg); }
};

// Pve::test_spawn sends this only for a tile within the map's range.
struct TestSpawn {
    static constexpr CallInfo INFO{"Pve", "c_test_spawn", UP};
    static constexpr std::array<std::string_view, 2> FIELDS{"name", "tile"};
    Name name;
    Tile tile;
    auto fields() { return std::tie(name, tile); }
    auto fields() const { return std::tie(name, tile); }
};

// One call holds at most 37 * 37 = 1369 entries.
struct MobAdd {
    static constexpr CallInfo INFO{"Pve", "s_mob_add", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"entries"};
    Entries<MobAddEntry, VIEW_MOBS_MAX> entries;
    auto fields() { return std::tie(entries); }
    auto fields() const { return std::tie(entries); }
};

// Its entries may lack the maximum health, unlike those of MobAdd.
struct MobUpd {
    static constexpr CallInfo INFO{"Pve", "s_mob_upd", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"entries"};
    Entries<MobUpdEntry, VIEW_MOBS_MAX> entries;
    auto fields() { return std::tie(entries); }
    auto fields() const { return std::tie(entries); }
};

// For monsters that vanish without dying: the client hands each id to its world with the death
// flag false.
struct MobDel {
    static constexpr CallInfo INFO{"Pve", "s_mob_del", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"ids"};
    Wholes<0, PEER_MAX, VIEW_MOBS_MAX> ids;
    auto fields() { return std::tie(ids); }
    auto fields() const { return std::tie(ids); }
};

// The counterpart of MobDel for one monster that died; the client passes the flag as true.
struct MobDie {
    static constexpr CallInfo INFO{"Pve", "s_mob_die", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"sid"};
    MobId sid;
    auto fields() { return std::tie(sid); }
    auto fields() const { return std::tie(sid); }
};

struct MobAttack {
    static constexpr CallInfo INFO{"Pve", "s_mob_attack", DOWN};
    static constexpr std::array<std::string_view, 4> FIELDS{"sid", "target", "dmg", "missile"};
    MobId sid;
    Peer target;
    Vital dmg;
    Whole<0, 65535> missile;
    auto fields() { return std::tie(sid, target, dmg, missile); }
    auto fields() const { return std::tie(sid, target, dmg, missile); }
};

struct MobReward {
    static constexpr CallInfo INFO{"Pve", "s_mob_reward", DOWN};
    static constexpr std::array<std::string_view, 6> FIELDS{"sid", "name", "tile", "share", "owner", "extra"};
    MobId sid;
    Name name;
    Tile tile;
    Fraction share;
    Flag owner;
    Shaped<MobRewardExtra> extra;
    auto fields() { return std::tie(sid, name, tile, share, owner, extra); }
    auto fields() const { return std::tie(sid, name, tile, share, owner, extra); }
};

struct MobEffect {
    static constexpr CallInfo INFO{"Pve", "s_mob_fx", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"fx"};
    MobFxRecord fx;
    auto fields() { return std::tie(fx); }
    auto fields() const { return std::tie(fx); }
};

// Carries no tile, because the server has already picked the players standing in the area and
// sends it to them alone. The damage is the same for each one struck.
struct MobArea {
    static constexpr CallInfo INFO{"Pve", "s_mob_area", DOWN};
    static constexpr std::array<std::string_view, 2> FIELDS{"dmg", "boss"};
    Vital dmg;
    Name boss;
    auto fields() { return std::tie(dmg, boss); }
    auto fields() const { return std::tie(dmg, boss); }
};

// One call for all world events; the "type" inside the record tells them apart.
struct WorldEvent {
    static constexpr CallInfo INFO{"Pve", "s_event", DOWN};
    static constexpr std::array<std::string_view, 1> FIELDS{"event"};
    ServerEventRecord event;
    auto fields() { return std::tie(event); }
    auto fields() const { return std::tie(event); }
};

using PveCalls =
    CallList<Hit, TestSpawn, MobAdd, MobUpd, MobDel, MobDie, MobAttack, MobReward, MobEffect, MobArea, WorldEvent>;

}  // namespace quelmar::protocol
