/*
 * Verifies a finished map together with its world description and spawn list, answering with the
 * text of the first broken fact, or an empty string. WorldCheck::run calls the check functions of
 * the unnamed namespace in a fixed order and stops at the first fault, so later checks may lean on
 * facts that earlier ones have settled. Questions of walking go through Reach, which floods one
 * floor from a start tile and then answers lookups. Starts below a hole or beside a ladder come
 * from walkable_near, the same search the game's entry rule uses. The checks read the map and the
 * records and change nothing.
 */
#include "world_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <set>
#include <vector>
#include <string_view>

#include "data/dungeons.hpp"
#include "data/monster_db.hpp"
#include "data/npcs.hpp"
#include "data/regions.hpp"
#include "forge_ids.hpp"

namespace quelmar::forge {

namespace {

// Floor numbers grow downwards: a hole leads to z + 1 and a ladder to z - 1, so a z above this one
// lies underground. Dungeons use floors 8 and 9.
constexpr int SURFACE = SURFACE_FLOOR;

// The buffer fits the longest case: three ints of 11 characters, six more for brackets, commas and
// spaces, and the closing zero make 40 of its 48 bytes.
std::string at(TilePos p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", p.x, p.y, p.z);
    return text;
}

// Looks through the whole stack of the tile, so the item may lie at any height. An empty stack
// gives false.
bool holds(const MapData& map, TilePos pos, int id) {
    const auto ids = map.get_tile(pos);
    return std::find(ids.begin(), ids.end(), static_cast<MapData::Id>(id)) != ids.end();
}

// Regions that share ground get the same number, so two regions can be walked between when their
// numbers match. Regions 0, 8 and 9 stand alone; the rest fall to 1, so regions 3 and 7 match
// while 3 and 8 do not. This has to agree with how the world's islands are laid out.
int landmass(int region) { return region == 0 || region == 8 || region == 9 ? region : 1; }

// Walkable tiles of one floor reached from a start, over the four neighbours, within the map's size.
class Reach {
public:
    // The whole flood runs in the constructor, and later questions are plain lookups. A start that
    // is off the map or blocked leaves the grid false, so nothing counts as reached. The size is
    // raised to at least 1 by 1. _seen is sized from _width and _height, so those members must
    // stay declared before it.
    Reach(const MapData& map, TilePos start)
        : z_(start.z), _width(std::max(map.width(), 1)), _height(std::max(map.height(), 1)),
          _seen(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), false) {
        if (!inside(start) || !map.is_walkable(start)) {
            return;
        }
        std::deque<TilePos> queue{start};
        // Tiles are marked when they are queued, not when they are taken out, so no tile enters
        // the queue twice.
        _seen[index(start)] = true;
        while (!queue.empty()) {
            const TilePos p = queue.front();
            queue.pop_front();
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const TilePos q{p.x + dx, p.y + dy, p.z};
                // The bounds test must come first, because index() of a tile off the map would
                // read outside the grid or land in another row.
                if (inside(q) && !_seen[index(q)] && map.is_walkable(q)) {
                    _seen[index(q)] = true;
                    queue.push_back(q);
                }
            }
        }
    }
    // The grid covers a single floor, so without the z test a tile on another floor would be
    // answered from the tile with the same x and y.
    bool reaches(TilePos p) const { return p.z == z_ && inside(p) && _seen[index(p)]; }
    // Reached, or a reached tile beside it (for things used from next to them).
    bool reaches_beside(TilePos p) const {
        // Covers the 3 by 3 square with its diagonals and centre, although the flood itself steps
        // in four directions. A blocked chest or seal therefore counts as usable from a corner.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (reaches({p.x + dx, p.y + dy, p.z})) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    bool inside(TilePos p) const { return p.x >= 0 && p.y >= 0 && p.x < _width && p.y < _height; }
    std::size_t index(TilePos p) const {
        // Row by row: on a map 100 wide, (3, 2) is cell 203. Widening before the multiplication
        // keeps the product out of int.
        return static_cast<std::size_t>(p.y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(p.x);
    }
    int z_;
    int _width;
    int _height;
    std::vector<bool> _seen;
};

// The arrival of a floor change must be a free tile beside the target, not the target itself.
std::string arrival_fault(const MapData& map, TilePos target, const std::string& what) {
    // The target is on the avoid list, so getting it back can only mean that the search found
    // nothing.
    const TilePos arrival = WorldCheck::walkable_near(map, target, {target});
    if (arrival == target || !map.is_walkable(arrival) || WorldCheck::has_floor_change(map, arrival)) {
        return what + " has no free ground to arrive on beside " + at(target);
    }
    return "";
}

// Compares towns and cities in step, so order matters as much as names. For each town it tests the
// temple, the protected square, the two guard posts and the travel landing; the NPC posts follow
// once the whole town list is known to match.
std::string check_towns(const MapData& map) {
    const auto& towns = map.towns();
    std::size_t i = 0;
    for (const CityDef& city : Regions::CITIES) {
        // The size test guards the index when the map has fewer towns than the table.
        if (i >= towns.size() || towns[i].name != city.name) {
            return "town " + std::to_string(i) + " is not " + std::string(city.name) + " (towns in table order)";
        }
        const TilePos t = towns[i].temple;
        if (t.z != SURFACE || !map.is_walkable(t)) {
            return "the temple of " + towns[i].name + " at " + at(t) + " is not walkable surface";
        }
        // A 9 by 9 square with the temple in the middle: all 81 tiles must carry protection,
        // walkable or not.
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                if (!map.is_protection_zone({t.x + dx, t.y + dy, t.z})) {
                    return "the temple square of " + towns[i].name + " is not protected at " + at({t.x + dx, t.y + dy, t.z});
                }
            }
        }
        // The posts lie outside the square tested above, so they need their own protection test.
        // For a temple at (100, 200) they are (93, 203) and (107, 203).
        for (const int gx : {-7, 7}) {
            const TilePos post{t.x + gx, t.y + 3, t.z};
            if (!map.is_protection_zone(post) || !map.is_walkable(post)) {
                return "the guard post of " + towns[i].name + " at " + at(post) + " is not walkable protected ground";
            }
        }
        // One row south of the protected square. Walking is required here, protection is not.
        const TilePos landing{t.x, t.y + 5, t.z};
        if (!map.is_walkable(landing)) {
            return "the travel landing of " + towns[i].name + " at " + at(landing) + " is not walkable";
        }
        ++i;
    }
    // By now i is the number of cities, so a difference means extra towns at the end of the map's
    // list.
    if (towns.size() != i) {
        return "the map has " + std::to_string(towns.size()) + " towns, not " + std::to_string(i);
    }
    for (const NpcDef& npc : Npcs::NPCS) {
        const auto temple = map.town_temple(npc.city);
        if (!temple) {
            return "no town " + std::string(npc.city) + " for " + std::string(npc.id);
        }
        // NPC offsets are relative to the temple of their city, so moving a temple moves the posts
        // with it.
        const TilePos post{temple->x + npc.offset[0], temple->y + npc.offset[1], temple->z};
        if (!map.is_walkable(post) || WorldCheck::has_floor_change(map, post)) {
            return "the post of " + std::string(npc.id) + " at " + at(post) + " is not free walkable ground";
        }
        // The 5 by 5 square around the post must be walkable in full; a single blocked tile is a
        // fault.
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const TilePos q{post.x + dx, post.y + dy, post.z};
                if (!map.is_walkable(q)) {
                    return "no room for " + std::string(npc.id) + " to wander: " + at(q) + " is blocked";
                }
            }
        }
    }
    return "";
}

// Makes two passes over the map's store, flags first and then item stacks. The callbacks return
// nothing and cannot end a pass, so once a fault is set the remaining calls return at once and the
// first text is kept.
std::string check_zones_and_tiles(const MapData& map) {
    std::string fault;
    map.store().for_each_flag([&](TilePos pos, std::uint32_t flags) {
        if (!fault.empty() || (flags & MapData::FLAG_PROTECTION_ZONE) == 0) {
            return;
        }
        // Each town allows a square of 40 tiles to every side of its temple, on the temple's
        // floor: a temple at x 100 covers x 60 to 140.
        const bool in_town = std::any_of(map.towns().begin(), map.towns().end(), [&](const MapData::Town& t) {
            return t.temple.z == pos.z && std::abs(t.temple.x - pos.x) <= 40 && std::abs(t.temple.y - pos.y) <= 40;
        });
        if (!in_town) {
            fault = "a protection zone outside every town at " + at(pos);
        }
    });
    if (!fault.empty()) {
        return fault;
    }
    map.store().for_each_tile([&](TilePos pos, std::span<const MapData::Id> ids) {
        if (!fault.empty()) {
            return;
        }
        // A stack of 255 passes and 256 fails. The tests are chained, so a tile reports one fault
        // at most.
        if (ids.size() > 255) {
            fault = "more than 255 items at " + at(pos);
        } else if (pos.x >= 32768 || pos.y >= 32768 || pos.x < 0 || pos.y < 0) {
            fault = "a tile outside 0..32767 at " + at(pos);
        } else if (pos.z == 10 && pos.x >= 1500 && pos.x <= 1543 && pos.y >= 1500 && pos.y <= 1543) {
            // The square is 44 by 44 with both ends included, and any tile the store visits inside
            // it is a fault, whatever it holds.
            fault = "the rift's square is not empty at " + at(pos);
        }
    });
    return fault;
}

// Tests each house on its own: city, size, share of open floor, door, and then whether the open
// floor hangs together from the door.
std::string check_houses(const MapData& map, const WorldInfo& info) {
    for (const HouseRecord& h : info.houses()) {
        if (!Regions::CITIES.contains(h.city)) {
            return "house " + h.id + " names no city: " + h.city;
        }
        // Rejecting an empty house here also ensures that one passing the 40% test below has at
        // least one open tile.
        if (h.inside.empty() || h.size != static_cast<int>(h.inside.size())) {
            return "house " + h.id + " has a wrong size";
        }
        std::set<std::pair<int, int>> open;
        for (const auto& t : h.inside) {
            if (map.is_walkable({t[0], t[1], h.z})) {
                open.insert({t[0], t[1]});
            }
        }
        // Multiplying both sides keeps the 40% test in whole numbers. With 10 tiles, 4 open ones
        // give 40 against 40 and pass, while 3 give 30 and fail.
        if (open.size() * 10 < h.inside.size() * 4) {
            return "house " + h.id + " has less than 40% walkable floor";
        }
        const TilePos door{h.door[0], h.door[1], h.z};
        if (!map.is_walkable(door)) {
            return "the door of house " + h.id + " at " + at(door) + " is not walkable";
        }
        // The door starts the queue without being marked as seen, because it need not be one of
        // the inside tiles. If it is one, the flood marks it on stepping back from a neighbour.
        std::set<std::pair<int, int>> seen;
        std::deque<std::pair<int, int>> queue{{door.x, door.y}};
        while (!queue.empty()) {
            const auto [x, y] = queue.front();
            queue.pop_front();
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const std::pair q{x + dx, y + dy};
                // Steps are limited to the house's own open tiles, so two rooms joined only by way
                // of the street do not count as connected. The result of insert keeps a tile from
                // being queued twice.
                if (open.count(q) && seen.insert(q).second) {
                    queue.push_back(q);
                }
            }
        }
        // seen holds nothing but tiles of open, so equal sizes mean equal sets.
        if (seen.size() != open.size()) {
            return "house " + h.id + " has floor that cannot be reached from its door";
        }
    }
    return "";
}

// Follows each catalogued dungeon from its entrance down to the boss, then sweeps the map for
// stray holes and floor changes without room. Secret chests, false walls, puzzles, towers and
// caves come last, taken from the world description.
std::string check_dungeons(const MapData& map, const WorldInfo& info, const std::vector<SpawnPoint>& spawns,
                           const std::vector<int>& chest_ids, int plate_id) {
    // A chest may have any of the given ids, so one match is enough.
    auto chest_at = [&](TilePos p) {
        return std::any_of(chest_ids.begin(), chest_ids.end(), [&](int id) { return holds(map, p, id); });
    };
    for (const DungeonDef& def : Dungeons::DUNGEONS) {
        const auto it = std::find_if(info.dungeons().begin(), info.dungeons().end(),
                                     [&](const DungeonRecord& r) { return r.key == def.key; });
        const std::string key(def.key);
        if (it == info.dungeons().end()) {
            return "no dungeon record for " + key;
        }
        // This must stay a reference: the ownership tests below compare its address with that of
        // the record dungeon_at returns, and a copy would not match.
        const DungeonRecord& d = *it;
        if (d.region != def.region || d.boss_name != def.boss || d.requires_stage != def.requires_stage ||
            d.name != def.name || d.lvl != def.lvl) {
            return "the record of " + key + " disagrees with the dungeon catalogue";
        }
        // The record stores x and y alone; the entrance is taken to be on the surface. Its hole
        // has to be walkable, since the player enters by stepping on it.
        const TilePos entrance{d.entrance_x, d.entrance_y, SURFACE};
        if (!holds(map, entrance, forge_ids::HOLE) || !map.is_walkable(entrance)) {
            return "no walkable entrance hole for " + key + " at " + at(entrance);
        }
        if (&info.dungeon_at(entrance) != &d) {
            return "the entrance of " + key + " belongs to another dungeon";
        }
        if (info.region_at(entrance) != def.region) {
            return "the entrance of " + key + " lies outside its region";
        }
        // First floor: arrival, a ladder back up, the sealed way down and the key.
        const TilePos below{entrance.x, entrance.y, 8};
        if (std::string f = arrival_fault(map, below, "the entrance of " + key); !f.empty()) {
            return f;
        }
        // Repeats the search arrival_fault has just made, because that function hands back text
        // and not the tile. After it passed, this is a real free tile.
        const TilePos arrival8 = WorldCheck::walkable_near(map, below, {below});
        const Reach first(map, arrival8);
        if (!d.lock) {
            return key + " has no seal";
        }
        const TilePos lock = *d.lock;
        // Seal and hole share one tile: the seal closes the way, and the hole under it is what
        // leads to floor 9.
        if (lock.z != 8 || !holds(map, lock, forge_ids::SEAL) || !holds(map, lock, forge_ids::HOLE)) {
            return "the seal of " + key + " at " + at(lock) + " is not a seal over a hole on floor 8";
        }
        if (map.is_walkable(lock)) {
            return "the seal of " + key + " at " + at(lock) + " does not close the way down";
        }
        // The seal blocks its own tile, so the test is whether the player can stand next to it.
        if (!first.reaches_beside(lock)) {
            return "the seal of " + key + " cannot be reached from the entrance";
        }
        // A dungeon without a key chest in its record is accepted; one that names a chest must
        // have it within reach on the first floor.
        if (d.key_chest) {
            if (!chest_at(*d.key_chest) || !first.reaches_beside(*d.key_chest)) {
                return "the key chest of " + key + " at " + at(*d.key_chest) + " is missing or out of reach";
            }
        }
        // Searches the 7 by 7 square around the landing point, and both loops stop at the first
        // ladder the player can get next to.
        bool ladder_up = false;
        for (int dy = -3; dy <= 3 && !ladder_up; ++dy) {
            for (int dx = -3; dx <= 3 && !ladder_up; ++dx) {
                const TilePos q{below.x + dx, below.y + dy, 8};
                ladder_up = holds(map, q, forge_ids::LADDER) && first.reaches_beside(q);
            }
        }
        if (!ladder_up) {
            return "no ladder back up beside the arrival of " + key;
        }
        // One spawn is enough, but it must be on floor 8, belong to this dungeon and carry a name
        // from its own monster list.
        const bool peopled = std::any_of(spawns.begin(), spawns.end(), [&](const SpawnPoint& p) {
            return p.pos.z == 8 && &info.dungeon_at(p.pos) == &d &&
                   std::find(def.mobs.begin(), def.mobs.end(), p.name) != def.mobs.end();
        });
        if (!peopled) {
            return "no monsters of its own on the first floor of " + key;
        }
        // Second floor: the boss stands on walkable ground reached from the landing.
        const TilePos deep{lock.x, lock.y, 9};
        if (std::string f = arrival_fault(map, deep, "the seal of " + key); !f.empty()) {
            return f;
        }
        // The ladder stands on the very tile under the seal, which is why arrivals have to be
        // placed beside it.
        if (!holds(map, deep, forge_ids::LADDER)) {
            return "no ladder up under the seal of " + key;
        }
        // The order saves work: the flood is built only when the boss is on floor 9 and on
        // walkable ground. Its own tile must be reached; a tile beside it is not enough.
        if (d.boss.z != 9 || !map.is_walkable(d.boss) || !Reach(map, WorldCheck::walkable_near(map, deep, {deep})).reaches(d.boss)) {
            return "the boss of " + key + " at " + at(d.boss) + " does not stand on reachable ground of floor 9";
        }
        for (const TilePos p : {lock, d.boss}) {
            // Distance is measured flat, ignoring the floor, and the limit itself is already too
            // far: with the 50 tiles of the message, an offset of 30 by 40 fails.
            const double reach = std::hypot(p.x - entrance.x, p.y - entrance.y);
            if (reach >= WorldInfo::DUNGEON_REACH || &info.dungeon_at(p) != &d) {
                return "the floors of " + key + " at " + at(p) + " lie outside its entrance's 50 tiles";
            }
        }
    }
    // Every hole below the surface belongs to a dungeon; every floor change has room to arrive.
    std::string fault;
    map.store().for_each_tile([&](TilePos pos, std::span<const MapData::Id> ids) {
        if (!fault.empty()) {
            return;
        }
        const bool hole = std::find(ids.begin(), ids.end(), forge_ids::HOLE) != ids.end();
        const bool ladder = std::find(ids.begin(), ids.end(), forge_ids::LADDER) != ids.end();
        if (hole) {
            // Surface holes may lie outside all dungeons, as caves do; below the surface a hole
            // needs an owner.
            if (pos.z > SURFACE && info.dungeon_at(pos).empty()) {
                fault = "a hole of no dungeon at " + at(pos);
                return;
            }
            // Arrival keeps x and y and changes the floor by one: a hole on floor 8 is tested on
            // floor 9. A tile with both hole and ladder is tested downwards.
            fault = arrival_fault(map, {pos.x, pos.y, pos.z + 1}, "the hole at " + at(pos));
        } else if (ladder && (pos.z > SURFACE || map.has_tile({pos.x, pos.y, pos.z - 1}))) {
            // A surface ladder gets here only if there is a tile above it; an underground ladder
            // is tested in any case.
            fault = arrival_fault(map, {pos.x, pos.y, pos.z - 1}, "the ladder at " + at(pos));
        }
    });
    if (!fault.empty()) {
        return fault;
    }
    // A secret chest one step (Chebyshev) from the tile, on its floor.
    const auto chest_beside = [&](TilePos t) {
        // Testing for exactly 1 leaves out a chest on the tile itself.
        return std::any_of(info.secrets().begin(), info.secrets().end(), [&](const SecretChest& s) {
            return s.pos.z == t.z && std::max(std::abs(s.pos.x - t.x), std::abs(s.pos.y - t.y)) == 1;
        });
    };
    for (const SecretChest& s : info.secrets()) {
        if (s.tier < 1 || s.tier > 5 || !chest_at(s.pos)) {
            return "the secret chest at " + at(s.pos) + " is missing or has a bad tier";
        }
    }
    for (const TilePos& w : info.false_walls()) {
        const auto ids = map.get_tile(w);
        // Three items are the least that fit: the wall and the two it stands on.
        if (ids.size() < 3 || map.is_walkable(w)) {
            return "the false wall at " + at(w) + " is not a blocking wall over two items";
        }
        if (!chest_beside(w)) {
            return "the false wall at " + at(w) + " has no secret chest right behind it";
        }
        const DungeonRecord& d = info.dungeon_at(w);
        // The flood needs a known start, so this part is limited to dungeon walls on the first
        // floor, where the arrival follows from the entrance.
        if (!d.empty() && w.z == 8) {
            const TilePos below{d.entrance_x, d.entrance_y, 8};
            const Reach level(map, WorldCheck::walkable_near(map, below, {below}));
            // With the wall still standing, no secret chest within 4 tiles of it may be usable.
            // Because reaches_beside counts diagonals, a chest that touches open ground at a
            // corner is a fault too.
            for (const SecretChest& chest : info.secrets()) {
                if (chest.pos.z == w.z && std::abs(chest.pos.x - w.x) <= 4 && std::abs(chest.pos.y - w.y) <= 4 &&
                    level.reaches_beside(chest.pos)) {
                    return "the chamber behind the false wall at " + at(w) + " is open without it";
                }
            }
        }
    }
    for (const PuzzleRecord& p : info.puzzles()) {
        // Past this test the type is either torches or plates, which the choice of part id further
        // down relies on.
        if (!holds(map, p.door, p.door_id) || (p.type != "torches" && p.type != "plates") || p.parts.empty()) {
            return "the puzzle door at " + at(p.door) + " is not there";
        }
        if (map.is_walkable(p.door)) {
            return "the puzzle door at " + at(p.door) + " does not close its vault";
        }
        if (!Dungeons::DUNGEONS.contains(p.dungeon)) {
            return "the puzzle at " + at(p.door) + " names no dungeon";
        }
        // The door's hints promise three torches or three plates.
        if (p.parts.size() != 3) {
            return "the puzzle at " + at(p.door) + " has " + std::to_string(p.parts.size()) + " parts, not 3";
        }
        if (!chest_beside(p.door)) {
            return "the puzzle door at " + at(p.door) + " has no secret chest right behind it";
        }
        // Torches must start unlit, so a puzzle whose torch already burns in the map is a fault.
        // Plates are looked up by the id given to run.
        for (const TilePos& part : p.parts) {
            if (!holds(map, part, p.type == "torches" ? forge_ids::TORCH_OFF : plate_id)) {
                return "a puzzle part is missing at " + at(part);
            }
        }
        // The vault's own chest lies behind the closed door, out of reach until it opens.
        const auto dungeon = std::find_if(info.dungeons().begin(), info.dungeons().end(),
                                          [&](const DungeonRecord& r) { return r.key == p.dungeon; });
        if (dungeon != info.dungeons().end() && p.door.z == 8) {
            const TilePos below{dungeon->entrance_x, dungeon->entrance_y, 8};
            const Reach level(map, WorldCheck::walkable_near(map, below, {below}));
            // The closed door blocks its tile, so standing next to it is what counts.
            if (!level.reaches_beside(p.door)) {
                return "the puzzle door at " + at(p.door) + " cannot be reached";
            }
            for (const SecretChest& chest : info.secrets()) {
                if (chest.pos.z == p.door.z && std::abs(chest.pos.x - p.door.x) <= 4 &&
                    std::abs(chest.pos.y - p.door.y) <= 4 && level.reaches_beside(chest.pos)) {
                    return "the vault behind the puzzle door at " + at(p.door) + " is open without it";
                }
            }
        }
    }
    for (const TilePos& ladder : info.towers()) {
        // Up is z - 1, and a single tile straight above the ladder satisfies this test; room to
        // arrive was covered by the sweep above.
        if (!holds(map, ladder, forge_ids::LADDER) || !map.has_tile({ladder.x, ladder.y, ladder.z - 1})) {
            return "the tower ladder at " + at(ladder) + " has nothing above it";
        }
    }
    for (const TilePos& cave : info.caves()) {
        // A cave is a hole that no dungeon claims; inside a dungeon's area it would be taken for
        // part of that dungeon.
        if (!holds(map, cave, forge_ids::HOLE) || !info.dungeon_at(cave).empty()) {
            return "the cave at " + at(cave) + " has no hole of its own";
        }
    }
    return "";
}

// Tests that places which belong together can be walked between. Regions with a town are flooded
// from the temple, the others from the landing beside their dungeon entrance.
std::string check_islands(const MapData& map, const WorldInfo& info) {
    for (const CityDef& city : Regions::CITIES) {
        const auto temple = map.town_temple(city.name);
        // check_towns has run before and matched the town list with the cities, so a missing
        // temple is passed over here.
        if (!temple) {
            continue;
        }
        if (info.region_at(*temple) != city.region) {
            return "the temple of " + std::string(city.name) + " lies outside its region";
        }
        // One flood serves all tests for this city. Steps work in both directions, so a tile
        // reached from the temple can also walk to it.
        const Reach reach(map, *temple);
        for (const NpcDef& npc : Npcs::NPCS) {
            if (npc.city == city.name && !reach.reaches({temple->x + npc.offset[0], temple->y + npc.offset[1], temple->z})) {
                return std::string(npc.id) + " cannot walk to the temple and boatman of " + std::string(city.name);
            }
        }
        for (const DungeonRecord& d : info.dungeons()) {
            // Any city must reach all entrances on its landmass, not just those of its own region:
            // a city of region 2 is tested against a dungeon of region 5.
            if (landmass(d.region) == landmass(city.region) && !reach.reaches({d.entrance_x, d.entrance_y, SURFACE})) {
                return "the entrance of " + d.key + " cannot be walked to from " + std::string(city.name);
            }
        }
    }
    // A region without a town is reached by travel: its landing beside the dungeon entrance.
    for (const DungeonRecord& d : info.dungeons()) {
        const bool has_town = std::any_of(Regions::CITIES.begin(), Regions::CITIES.end(), [&](const CityDef& c) {
            return landmass(c.region) == landmass(d.region);
        });
        if (!has_town) {
            // The search starts 4 tiles south of the entrance. If it finds nothing it returns that
            // point, and a flood from blocked ground reaches nothing, so the fault is still
            // reported.
            const TilePos landing = WorldCheck::walkable_near(map, {d.entrance_x, d.entrance_y + 4, SURFACE});
            if (!Reach(map, landing).reaches({d.entrance_x, d.entrance_y, SURFACE})) {
                return "the entrance of " + d.key + " cannot be walked to from its travel landing";
            }
        }
    }
    return "";
}

std::string check_spawns(const MapData& map, const std::vector<SpawnPoint>& spawns) {
    if (spawns.empty()) {
        return "the spawn list is empty";
    }
    for (const SpawnPoint& s : spawns) {
        // Three reasons disqualify a tile: it blocks, it is protected, or it holds a hole or
        // ladder.
        if (!map.is_walkable(s.pos) || map.is_protection_zone(s.pos) || WorldCheck::has_floor_change(map, s.pos)) {
            return "the spawn of " + s.name + " at " + at(s.pos) + " is not on free wild ground";
        }
        // A boss has its place in the dungeon record, so it must not appear among the ordinary
        // spawns as well.
        if (MonsterDB::get_def(s.name).boss) {
            return "a boss in the spawn list: " + s.name;
        }
    }
    return "";
}

// The grid is a list of text rows in which a dot stands for sea. Its north and west edges must be
// sea, and each region centre needs enough open ground around it.
std::string check_regions(const MapData& map, const WorldInfo& info) {
    const auto& grid = info.region_grid();
    // The empty test has to precede the call to front() below.
    if (grid.empty() || info.grid_step() <= 0) {
        return "no region grid";
    }
    if (grid.front().find_first_not_of('.') != std::string::npos) {
        return "the region grid's north row is not sea";
    }
    for (const std::string& row : grid) {
        if (!row.empty() && row.front() != '.') {
            return "the region grid's west column is not sea";
        }
    }
    if (info.region_centers().size() != Regions::REGIONS.size()) {
        return "the world names " + std::to_string(info.region_centers().size()) + " region centres";
    }
    // The position in the list is the region's number, so the order of the centres matters.
    for (std::size_t r = 0; r < info.region_centers().size(); ++r) {
        const auto c = info.region_centers()[r];
        int good = 0;
        for (int dy = -35; dy <= 35; ++dy) {
            for (int dx = -35; dx <= 35; ++dx) {
                const TilePos p{c[0] + dx, c[1] + dy, SURFACE};
                if (info.region_at(p) == static_cast<int>(r) && map.is_walkable(p) && !map.is_protection_zone(p)) {
                    ++good;
                }
            }
        }
        // The square is 71 by 71, or 5041 tiles, of which 100 must be walkable, unprotected and in
        // this very region.
        if (good < 100) {
            return "the centre of region " + std::to_string(r) + " has too little open ground of its own";
        }
    }
    return "";
}

}  // namespace

bool WorldCheck::has_floor_change(const MapData& map, TilePos pos) {
    return holds(map, pos, forge_ids::HOLE) || holds(map, pos, forge_ids::LADDER);
}

// Squares of half-width 0 to bound - 1 are tried, so the default of 6 looks at most 5 tiles away.
// Larger squares scan the inner tiles again, which already failed. Rows run north to south and
// tiles west to east, so ties go to the north-west: around (10, 10), avoided and with all
// neighbours free, the answer is (9, 9). Another scan order would move arrivals.
TilePos WorldCheck::walkable_near(const MapData& map, TilePos point, const std::vector<TilePos>& avoid, int bound) {
    for (int k = 0; k < bound; ++k) {
        for (int y = point.y - k; y <= point.y + k; ++y) {
            for (int x = point.x - k; x <= point.x + k; ++x) {
                const TilePos p{x, y, point.z};
                if (std::find(avoid.begin(), avoid.end(), p) != avoid.end()) {
                    continue;
                }
                if (map.is_walkable(p) && !has_floor_change(map, p)) {
                    return p;
                }
            }
        }
    }
    // Nothing vouches for this tile: it may be blocked or on the avoid list, so callers must test
    // what they get back.
    return point;
}

std::string WorldCheck::run(const MapData& map, const WorldInfo& info, const std::vector<SpawnPoint>& spawns,
                            const std::vector<int>& chest_ids, int plate_id) {
    // The unary plus turns each lambda into a plain function pointer, giving the list one common
    // element type. check_towns stays ahead of check_islands, which skips cities without a temple.
    for (const auto& step : {
             +[](const MapData& m, const WorldInfo&, const std::vector<SpawnPoint>&) { return check_towns(m); },
             +[](const MapData& m, const WorldInfo&, const std::vector<SpawnPoint>&) { return check_zones_and_tiles(m); },
             +[](const MapData& m, const WorldInfo& i, const std::vector<SpawnPoint>&) { return check_houses(m, i); },
             +[](const MapData& m, const WorldInfo& i, const std::vector<SpawnPoint>&) { return check_islands(m, i); },
             +[](const MapData& m, const WorldInfo&, const std::vector<SpawnPoint>& s) { return check_spawns(m, s); },
             +[](const MapData& m, const WorldInfo& i, const std::vector<SpawnPoint>&) { return check_regions(m, i); },
         }) {
        if (std::string fault = step(map, info, spawns); !fault.empty()) {
            return fault;
        }
    }
    // Called outside the list because it needs the chest and plate ids, which the common signature
    // does not carry.
    return check_dungeons(map, info, spawns, chest_ids, plate_id);
}

}  // namespace quelmar::forge
