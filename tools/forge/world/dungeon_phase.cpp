#include "dungeon_phase.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include "art_noise.hpp"
#include "data/dungeons.hpp"
#include "data/regions.hpp"

namespace quelmar::forge {

using namespace forge_ids;

namespace {

constexpr int Z = WorldContext::Z;
constexpr int FIRST = Z + 1;  // the first floor below the surface
constexpr int DEEP = Z + 2;

struct Room {
    int x0, y0, x1, y1;  // inclusive interior
    Spot centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The first floor as carved: its 3 x 3 rooms (the landing in the middle), what was dug, and the
// rooms the seal, the key, the vault and the hidden chamber went to.
struct Level {
    std::array<Room, 9> rooms{};
    std::vector<TilePos> carved;
    const Room& room(int i, int j) const { return rooms[static_cast<std::size_t>(j * 3 + i)]; }
    Spot down;
    Room key_room{}, vault_room{}, secret_room{};
    Room vault{}, chamber{};
    TilePos vault_door{}, false_wall{};
    std::vector<TilePos> open;  // the level without its vault and chamber
};

void carve_room(WorldContext& ctx, const Room& r, int z, int floor, std::vector<TilePos>& carved) {
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            ctx.carve({x, y, z}, floor);
            carved.push_back({x, y, z});
        }
    }
}

// Two tiles wide; across first, then along, or the other way round.
void carve_corridor(WorldContext& ctx, Spot a, Spot b, int z, int floor, std::vector<TilePos>& carved,
                    bool vertical_first = false) {
    auto cell = [&](int x, int y) {
        for (int k = 0; k <= 1; ++k) {
            for (int j = 0; j <= 1; ++j) {
                const TilePos pos{x + k, y + j, z};
                const WorldModel::Tile* tile = ctx.model().find(pos);
                if (!tile || tile->ids.size() > 1 || tile->ids.front() != floor) {
                    ctx.carve(pos, floor);
                }
                carved.push_back(pos);
            }
        }
    };
    const Spot bend = vertical_first ? Spot{a.x, b.y} : Spot{b.x, a.y};
    for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
        cell(x, vertical_first ? b.y : a.y);
    }
    for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) {
        cell(bend.x, y);
    }
}

// Rock around every carved floor tile of a level, so the caves have walls.
void wall_in(WorldContext& ctx, const std::vector<TilePos>& carved, int floor) {
    for (const TilePos& p : carved) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const TilePos q{p.x + dx, p.y + dy, p.z};
                if (!ctx.model().find(q)) {
                    ctx.model().set_ground(q, floor);
                    ctx.model().add(q, BOULDER);
                }
            }
        }
    }
}

bool level_connected(const WorldContext& ctx, const std::vector<TilePos>& tiles) {
    std::map<std::pair<int, int>, bool> seen;
    for (const TilePos& t : tiles) {
        if (ctx.model().is_walkable(t)) {
            seen[{t.x, t.y}] = false;
        }
    }
    if (seen.empty()) {
        return true;
    }
    const auto first = seen.begin();
    first->second = true;
    std::deque<std::pair<int, int>> queue{first->first};
    std::size_t reached = 1;
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        for (const Spot s : STEPS) {
            const auto it = seen.find({x + s.x, y + s.y});
            if (it != seen.end() && !it->second) {
                it->second = true;
                ++reached;
                queue.push_back(it->first);
            }
        }
    }
    return reached == seen.size();
}

// Adds a blocking item on a level's tile unless that would cut the level apart.
bool place_safely(WorldContext& ctx, TilePos pos, int id, const std::vector<TilePos>& floor_tiles) {
    if (!ctx.model().is_walkable(pos)) {
        return false;
    }
    ctx.model().add(pos, id);
    if (!level_connected(ctx, floor_tiles)) {
        ctx.model().at(pos).ids.pop_back();
        return false;
    }
    return true;
}

void surface_entrance(WorldContext& ctx, Spot e, int half) {
    for (int y = e.y - half; y <= e.y + half; ++y) {
        for (int x = e.x - half; x <= e.x + half; ++x) {
            const TilePos pos{x, y, Z};
            const int old = ctx.model().ground(pos);
            const bool path = old == DIRT_PATH || old == ROAD;
            ctx.carve(pos, std::abs(x - e.x) <= 1 && std::abs(y - e.y) <= 1 ? STONE_GROUND
                           : path                                          ? old
                                                                           : ctx.land_ground(x, y));
        }
    }
    for (const Spot s : {Spot{-2, -2}, Spot{2, -2}, Spot{-2, 2}, Spot{2, 2}}) {
        ctx.model().add({e.x + s.x, e.y + s.y, Z}, PEBBLES);
    }
    ctx.model().add({e.x, e.y, Z}, HOLE);
}

// Floor 8: a 3 x 3 grid of rooms about the entrance joined as a tree, the seal's room in an east
// corner, the key's in a west corner, the vault west of a third behind a door and a hidden
// chamber east of the fourth behind a false wall; rough walls bitten into the rock.
Level carve_level(WorldContext& ctx, Rng& rng, Spot e, int floor, std::uint32_t bite_salt) {
    constexpr int SLOT = 20;
    Level level;
    const int bx = e.x - 30;
    const int by = e.y - 30;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const int sx = bx + i * SLOT;
            const int sy = by + j * SLOT;
            Room r{};
            if (i == 1 && j == 1) {
                r = {e.x - 4, e.y - 4, e.x + 4, e.y + 4};
            } else if (i != 1 && j != 1) {
                // Corner rooms are fixed in width so a vault or a hidden chamber fits beside them.
                const int h = static_cast<int>(rng.randi_range(7, 11));
                const int top = sy + static_cast<int>(rng.randi_range(2, SLOT - 2 - h));
                r = {sx + 6, top, sx + 14, top + h - 1};
            } else {
                const int w = static_cast<int>(rng.randi_range(7, 13));
                const int h = static_cast<int>(rng.randi_range(7, 13));
                const int left = sx + static_cast<int>(rng.randi_range(2, SLOT - 2 - w));
                const int top = sy + static_cast<int>(rng.randi_range(2, SLOT - 2 - h));
                r = {left, top, left + w - 1, top + h - 1};
            }
            level.rooms[static_cast<std::size_t>(j * 3 + i)] = r;
        }
    }
    std::vector<TilePos>& carved = level.carved;
    for (const Room& r : level.rooms) {
        carve_room(ctx, r, FIRST, floor, carved);
    }
    for (const Spot s : {Spot{1, 0}, Spot{0, 1}, Spot{2, 1}, Spot{1, 2}}) {
        carve_corridor(ctx, level.room(1, 1).centre(), level.room(s.x, s.y).centre(), FIRST, floor, carved);
    }
    // Corners join the edge room above or below them, so nothing enters them from the side;
    // down the corner room's own columns first, clear of the vault and the hidden chamber.
    for (const Spot corner : {Spot{0, 0}, Spot{2, 0}, Spot{0, 2}, Spot{2, 2}}) {
        carve_corridor(ctx, level.room(corner.x, corner.y).centre(), level.room(corner.x, 1).centre(), FIRST, floor,
                       carved, true);
    }
    const bool down_north = rng.chance(0.5);
    level.down = level.room(2, down_north ? 0 : 2).centre();
    level.key_room = level.room(0, down_north ? 0 : 2);
    level.vault_room = level.room(0, down_north ? 2 : 0);
    level.secret_room = level.room(2, down_north ? 2 : 0);

    const int vy = level.vault_room.centre().y;
    level.vault = {level.vault_room.x0 - 4, vy - 1, level.vault_room.x0 - 2, vy + 1};
    carve_room(ctx, level.vault, FIRST, floor, carved);
    level.vault_door = {level.vault_room.x0 - 1, vy, FIRST};
    ctx.carve(level.vault_door, floor);
    carved.push_back(level.vault_door);
    const int sy = level.secret_room.centre().y;
    level.chamber = {level.secret_room.x1 + 2, sy - 1, level.secret_room.x1 + 4, sy + 1};
    carve_room(ctx, level.chamber, FIRST, floor, carved);
    level.false_wall = {level.secret_room.x1 + 1, sy, FIRST};
    ctx.carve(level.false_wall, floor);
    carved.push_back(level.false_wall);

    const std::array<Room, 2> secret_rooms{level.vault, level.chamber};
    auto near_secret = [&](int x, int y) {
        return std::any_of(secret_rooms.begin(), secret_rooms.end(), [&](const Room& r) {
            return x >= r.x0 - 3 && x <= r.x1 + 3 && y >= r.y0 - 3 && y <= r.y1 + 3;
        });
    };
    std::vector<TilePos> bites;
    for (const TilePos& t : carved) {
        for (const Spot s : STEPS) {
            const TilePos q{t.x + s.x, t.y + s.y, FIRST};
            if (!ctx.model().find(q) && !near_secret(q.x, q.y) && cheb({q.x, q.y}, e) <= 34 &&
                ArtNoise::unit(q.x, q.y, bite_salt) < 0.22) {
                bites.push_back(q);
            }
        }
    }
    for (const TilePos& q : bites) {
        if (!ctx.model().find(q)) {
            ctx.carve(q, floor);
            carved.push_back(q);
        }
    }
    wall_in(ctx, carved, floor);
    for (const TilePos& t : carved) {
        if (!level.vault.holds(t.x, t.y) && !level.chamber.holds(t.x, t.y) && !(t == level.vault_door) &&
            !(t == level.false_wall)) {
            level.open.push_back(t);
        }
    }
    return level;
}

// The way down under its seal, the key chest, the vault's door and iron chest, the false rock
// and the chamber's chest behind it.
TilePos lock_and_vaults(WorldContext& ctx, const DungeonDef& d, Level& level, int tier) {
    WorldModel& m = ctx.model();
    m.add({level.down.x, level.down.y, FIRST}, HOLE);
    m.add({level.down.x, level.down.y, FIRST}, SEAL);
    const Room& k = level.key_room;
    TilePos chest{k.x0, k.y0, FIRST};
    if (d.key_chest) {
        // In a corner of its room, the first corner where it closes nothing off.
        for (const TilePos t : {TilePos{k.x0, k.y0, FIRST}, TilePos{k.x1, k.y0, FIRST}, TilePos{k.x0, k.y1, FIRST},
                                TilePos{k.x1, k.y1, FIRST}, TilePos{k.x0 + 1, k.y0 + 1, FIRST}}) {
            if (place_safely(ctx, t, CHEST, level.carved)) {
                chest = t;
                break;
            }
        }
    }
    // The false rock stands on loose stones, so it is a wall over two items.
    m.add(level.false_wall, PEBBLES);
    m.add(level.false_wall, BOULDER);
    m.add(level.vault_door, ctx.choices.vault_door);
    // Each chest stands right behind its wall or door, so whoever opens one sees the chest.
    const TilePos chamber{level.false_wall.x + 1, level.false_wall.y, FIRST};
    ctx.secrets.push_back({chamber.x, chamber.y, FIRST, tier});
    m.add(chamber, CHEST);
    ctx.false_walls.push_back({level.false_wall.x, level.false_wall.y, FIRST});
    const TilePos vault{level.vault_door.x - 1, level.vault_door.y, FIRST};
    ctx.secrets.push_back({vault.x, vault.y, FIRST, std::min(tier + 1, 5)});
    m.add(vault, IRON_CHEST);
    return chest;
}

// Unlit torches in three rooms, or pressure plates before the vault's door.
void puzzle(WorldContext& ctx, const DungeonDef& d, Level& level, bool torches) {
    Json parts = Json::array();
    // The door's hint promises three torches or three plates: later rooms and spots stand in
    // for those that would close something off.
    if (torches) {
        for (const Spot s : {Spot{1, 0}, Spot{0, 1}, Spot{1, 2}, Spot{1, 1}, Spot{2, 1}}) {
            if (parts.size() == 3) {
                break;
            }
            const Room& r = level.room(s.x, s.y);
            for (const TilePos t : {TilePos{r.x1, r.y0, FIRST}, TilePos{r.x0, r.y1, FIRST}, TilePos{r.x1, r.y1, FIRST}}) {
                if (place_safely(ctx, t, TORCH_OFF, level.open)) {
                    parts.push_back({t.x, t.y, t.z});
                    break;
                }
            }
        }
    } else {
        const TilePos door = level.vault_door;
        for (const Spot s : {Spot{1, -2}, Spot{3, 0}, Spot{1, 2}, Spot{2, -1}, Spot{2, 1}, Spot{3, -2}, Spot{3, 2},
                             Spot{1, -1}, Spot{1, 1}, Spot{4, -1}, Spot{4, 1}}) {
            const TilePos t{door.x + 1 + s.x, door.y + s.y, FIRST};
            if (parts.size() < 3 && ctx.model().is_walkable(t)) {
                ctx.model().add(t, ctx.choices.plate);
                parts.push_back({t.x, t.y, t.z});
            }
        }
    }
    ctx.puzzles.push_back({{"type", torches ? "torches" : "plates"},
                           {"door", {level.vault_door.x, level.vault_door.y, FIRST}},
                           {"door_id", ctx.choices.vault_door},
                           {"parts", parts},
                           {"dungeon", std::string(d.key)}});
}

// Floor 9: a landing under the seal and the boss's hall toward the entrance. Answers the hall.
Spot deep_floor(WorldContext& ctx, Spot down, Spot e, int floor) {
    std::vector<TilePos> deep;
    carve_room(ctx, {down.x - 3, down.y - 3, down.x + 3, down.y + 3}, DEEP, floor, deep);
    const double len = std::max(dist(down, e), 1.0);
    const Spot boss{down.x + static_cast<int>(std::lround((e.x - down.x) / len * 18.0)),
                    down.y + static_cast<int>(std::lround((e.y - down.y) / len * 18.0))};
    carve_room(ctx, {boss.x - 6, boss.y - 6, boss.x + 6, boss.y + 6}, DEEP, floor, deep);
    carve_corridor(ctx, down, boss, DEEP, floor, deep);
    wall_in(ctx, deep, floor);
    ctx.model().add({down.x, down.y, DEEP}, LADDER);
    return boss;
}

// Rocks standing in the rooms where they cut nothing off; monsters in every room of floor 8 but
// the landing, and a pair in the mouth of the boss's hall.
void populate(WorldContext& ctx, Rng& rng, const DungeonDef& d, const Level& level, Spot boss) {
    for (std::size_t k = 0; k < level.rooms.size(); ++k) {
        if (k == 4) {
            continue;
        }
        const Room& r = level.rooms[k];
        for (int tries = 0; tries < 3; ++tries) {
            const TilePos t{static_cast<int>(rng.randi_range(r.x0 + 1, r.x1 - 1)),
                            static_cast<int>(rng.randi_range(r.y0 + 1, r.y1 - 1)), FIRST};
            if (cheb({t.x, t.y}, r.centre()) > 2 && !ctx.model().has(t, HOLE)) {
                place_safely(ctx, t, tries == 0 ? STALAGMITE : BOULDER_MOSS, level.open);
            }
        }
    }
    const std::vector<std::string> mobs(d.mobs.begin(), d.mobs.end());
    for (std::size_t k = 0; k < level.rooms.size(); ++k) {
        if (k != 4) {
            const Spot c = level.rooms[k].centre();
            ctx.add_group(rng, {c.x + 1, c.y + 1, FIRST}, mobs, 3, 75);
        }
    }
    const Spot mouth{(level.down.x + boss.x) / 2, (level.down.y + boss.y) / 2};
    ctx.add_group(rng, {mouth.x, mouth.y, DEEP}, mobs, 2, 90);
}

void build_dungeon(WorldContext& ctx, const DungeonDef& d, Spot e, bool torches) {
    Rng rng = ctx.stream("dungeon:" + std::string(d.key));
    surface_entrance(ctx, e, 5);
    const int tier = std::clamp(1 + d.region / 2, 1, 5);
    Level level = carve_level(ctx, rng, e, d.floor, ctx.salt("dungeon walls:" + std::string(d.key)));
    ctx.model().add({e.x, e.y, FIRST}, LADDER);
    const TilePos chest = lock_and_vaults(ctx, d, level, tier);
    puzzle(ctx, d, level, torches);
    const Spot boss = deep_floor(ctx, level.down, e, d.floor);
    populate(ctx, rng, d, level, boss);
    const Spot down = level.down;
    Json record = {{"key", std::string(d.key)},
                   {"name", std::string(d.name)},
                   {"boss_name", std::string(d.boss)},
                   {"boss", {boss.x, boss.y, DEEP}},
                   {"entrance", {e.x, e.y, Z}},
                   {"lvl", d.lvl},
                   {"region", d.region},
                   {"lock", {down.x, down.y, FIRST}},
                   {"key_chest", d.key_chest ? Json{chest.x, chest.y, FIRST} : Json{-1, -1, FIRST}}};
    if (d.requires_stage > 0) {
        record["requires"] = d.requires_stage;
    }
    ctx.dungeon_records.push_back(record);
}

}  // namespace

void DungeonPhase::build(WorldContext& ctx) {
    for (const DungeonDef& d : Dungeons::DUNGEONS) {
        const auto it = std::find_if(ctx.entrances.begin(), ctx.entrances.end(),
                                     [&](const auto& entrance) { return entrance.first == d.key; });
        if (it != ctx.entrances.end()) {
            // Each vault opens as its dungeon's row says.
            build_dungeon(ctx, d, it->second, d.vault == "torches");
        }
    }
}

void DungeonPhase::caves(WorldContext& ctx) {
    for (const Spot e : ctx.caves) {
        const int r = ctx.region(e.x, e.y);
        Rng rng = ctx.stream("cave:" + std::string(Regions::region(r).name));
        surface_entrance(ctx, e, 3);
        std::vector<TilePos> carved;
        carve_room(ctx, {e.x - 7, e.y - 5, e.x + 7, e.y + 5}, FIRST, CAVE_FLOOR, carved);
        wall_in(ctx, carved, CAVE_FLOOR);
        ctx.model().add({e.x, e.y, FIRST}, LADDER);
        for (const Spot s : {Spot{-5, -3}, Spot{5, 3}, Spot{5, -3}}) {
            if (!ctx.model().has({e.x + s.x, e.y + s.y, FIRST}, LADDER)) {
                place_safely(ctx, {e.x + s.x - 1, e.y + s.y, FIRST}, STALAGMITE, carved);
            }
        }
        const auto mobs = Regions::REGION_MOBS[static_cast<std::size_t>(r)];
        const std::vector<std::string> names(mobs.begin(), mobs.end());
        ctx.add_group(rng, {e.x - 4, e.y, FIRST}, names, 3, 60);
        ctx.add_group(rng, {e.x + 4, e.y, FIRST}, names, 3, 60);
        ctx.cave_records.push_back({{"entrance", {e.x, e.y, Z}}});
    }
}

}  // namespace quelmar::forge
