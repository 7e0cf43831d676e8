// Scripted walks through the world's hidden content: a false wall and its chest, a dungeon's seal
// and key, the torch and plate vaults, and the towers. Each prints what it found; whoever runs it
// judges the lines.
#include <iostream>

#include "engine/node_ref.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "game/game.hpp"
#include "map/map_data.hpp"
#include "world/dev/dev_report.hpp"
#include "world/world.hpp"
#include "world/world_secrets.hpp"

namespace quelmar {

namespace {

constexpr int NO_BARRIER_STAGE = 99;
constexpr int KEY_CHEST_RADIUS = 6;
constexpr int TOWER_RADIUS = 2;
constexpr int OUTSIDE_RADIUS = 4;
constexpr int OUTSIDE_SOUTH = 6;
constexpr int TOWER_CHEST_REACH = 6;

// East, west, south, north: the order in which the scenarios look beside a door or seal.
constexpr TilePos SIDES[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};

TilePos plus(TilePos a, TilePos b) { return TilePos{a.x + b.x, a.y + b.y, a.z + b.z}; }

int sign(int v) { return (v > 0) - (v < 0); }

// A tile is not beside itself, and tiles on different floors are never beside each other.
bool beside(TilePos a, TilePos b) { return a.z == b.z && World::tile_distance(a, b) == 1; }

std::vector<int> ids_of(const std::vector<MapData::Id>& ids) { return {ids.begin(), ids.end()}; }

// "index" or "index,rest": the index and whether a second field follows.
struct IndexValue {
    std::optional<int> index;
    std::string rest;
    bool has_rest = false;
};

// "2,fora" gives index 2 and rest "fora"; "2" gives index 2 and no rest. A trailing comma, as in
// "2,", still sets has_rest, with an empty rest. An index that does not parse stays unset, and the
// scenarios refuse it.
IndexValue index_value(const std::string& value) {
    const std::size_t comma = value.find(',');
    IndexValue out;
    out.index = parse_number<int>(std::string_view(value).substr(0, comma));
    if (comma != std::string::npos) {
        out.has_rest = true;
        out.rest = value.substr(comma + 1);
    }
    return out;
}

}  // namespace

// The mode is either "cave" or the key of a dungeon that has both a seal and a key chest. It is
// taken by value because the coroutine outlives the call that starts it. The world may be gone
// when a wait ends, so `self` is checked after each one before any member is touched.
Task World::_secret_test(std::string mode) {
    const NodeRef<World> self(this);
    co_await wait(1.0);
    if (self.get() == nullptr || secrets == nullptr) {
        co_return;
    }
    Game& hero = game();
    if (mode == "cave") {
        if (_rinfo.false_walls().empty()) {
            std::cerr << "quelmar: --secrettest=cave: the world has no false wall\n";
            co_return;
        }
        const TilePos wall = _rinfo.false_walls().front();
        std::optional<TilePos> chest;
        for (const SecretChest& s : _rinfo.secrets()) {
            if (beside(s.pos, wall)) {
                // With several chests beside the wall, the last one in the list is used.
                chest = s.pos;
            }
        }
        if (!chest) {
            std::cerr << "quelmar: --secrettest=cave: no secret chest next to the false wall at " << to_text(wall) << '\n';
            co_return;
        }
        // Mirrors the chest through the wall to stand the hero on the opposite side: a wall at
        // (10, 5) with the chest at (11, 5) gives (9, 5).
        change_floor(TilePos{2 * wall.x - chest->x, 2 * wall.y - chest->y, wall.z});
        report_line("PAREDE kind=" + secrets->kind_at(wall) + " andavel=" + yes(map->is_walkable(wall)));
        secrets->interact(wall);
        report_line("PAREDE depois kind=" + secrets->kind_at(wall) + " andavel=" + yes(map->is_walkable(wall)));
        // Taken before the chest is used, so that the line shows the gain and not the total.
        const std::int64_t gold = hero.gold;
        secrets->interact(*chest);
        report_line("BAU ouro +" + std::to_string(hero.gold - gold) + " de novo:");
        secrets->interact(*chest);
        co_return;
    }

    // Points into the world's dungeon list and is read again after the waits, so that list must
    // not change while the scenario runs.
    const DungeonRecord* dungeon = nullptr;
    for (const DungeonRecord& d : _rinfo.dungeons()) {
        if (d.key == mode) {
            dungeon = &d;
        }
    }
    if (dungeon == nullptr || !dungeon->lock || !dungeon->key_chest) {
        std::cerr << "quelmar: --secrettest=" << mode << ": no dungeon of that key with a seal and a key chest\n";
        co_return;
    }
    const TilePos seal = *dungeon->lock;
    const TilePos key_chest = *dungeon->key_chest;
    hero.main_stage = NO_BARRIER_STAGE;
    change_floor(_walkable_near(key_chest, {key_chest}, KEY_CHEST_RADIUS));
    report_line("SELO andavel antes=" + yes(map->is_walkable(seal)) + " kind=" + secrets->kind_at(seal));
    // The seal is tried once before the key chest, then again further down once the chest has been
    // used. The "antes" and "depois" lines bracket these tries, so moving one would change what
    // they compare.
    secrets->interact(seal);
    secrets->interact(key_chest);
    report_line("CHAVES " + list_text(hero.dungeon_keys));

    std::optional<TilePos> side;
    for (const TilePos offset : SIDES) {
        // Testing !side keeps the first walkable neighbour in the order of SIDES; without one, the
        // fallback search below picks the tile.
        if (const TilePos t = plus(seal, offset); !side && map->is_walkable(t)) {
            side = t;
        }
    }
    change_floor(side.value_or(_walkable_near(seal, {seal})));
    secrets->interact(seal);
    report_line("SELO andavel depois=" + yes(map->is_walkable(seal)) + " kind=" + secrets->kind_at(seal));

    co_await wait(0.5);
    if (self.get() == nullptr) {
        co_return;
    }
    const TilePos from = player->tile;
    // One step towards the seal on each axis: from (21, 10) to a seal at (20, 10) this is (-1, 0).
    // The player's tile is read after the wait, so the step starts from where the hero really
    // stands.
    const Step step{sign(seal.x - from.x), sign(seal.y - from.y)};
    player->try_step(step.x, step.y);
    co_await wait(1.0);
    if (self.get() == nullptr) {
        co_return;
    }
    // Same column, with z one higher. Its ids and walkability are printed beside the hero's final
    // tile, to show where the step onto the seal led and what lies there.
    const TilePos below{seal.x, seal.y, seal.z + 1};
    report_line("ANDAR agora z=" + std::to_string(player->tile.z) + " chefe em " + to_text(dungeon->boss) +
                " selo=" + to_text(seal) + " ids=" + list_text(ids_of(map->get_tile(seal))) +
                " jogador=" + to_text(player->tile) + " v=" + list_text(std::vector<int>{step.x, step.y}) +
                " baixo=" + list_text(ids_of(map->get_tile(below))) +
                " andavel_baixo=" + yes(map->is_walkable(below)));
}

// A bare index plays the whole puzzle and then quits the program. With anything after a comma it
// stops once the door has been tried, leaving the puzzle unsolved and the game running.
Task World::_puzzle_test(std::string value) {
    const NodeRef<World> self(this);
    co_await wait(1.0);
    if (self.get() == nullptr || secrets == nullptr) {
        co_return;
    }
    const IndexValue picked = index_value(value);
    const std::vector<PuzzleRecord>& puzzles = _rinfo.puzzles();
    if (!picked.index || *picked.index < 0 || static_cast<std::size_t>(*picked.index) >= puzzles.size()) {
        std::cerr << "quelmar: --puzzletest=" << value << ": no puzzle of that index (the world has "
                  << puzzles.size() << ")\n";
        // A bare index is a run that ends by itself, so it has to quit on a bad index too;
        // otherwise the program would stay open.
        if (!picked.has_rest) {
            tree()->quit(0);
        }
        co_return;
    }
    const PuzzleRecord& p = puzzles[static_cast<std::size_t>(*picked.index)];
    // Unlike the seal's search, this keeps the last walkable side, and falls back to the door's
    // own tile when no side is walkable.
    TilePos stand = p.door;
    for (const TilePos offset : SIDES) {
        if (const TilePos t = plus(p.door, offset); map->is_walkable(t)) {
            stand = t;
        }
    }
    change_floor(stand);
    report_line("PUZ " + p.dungeon + " em " + to_text(p.door) + ", porta=" + secrets->kind_at(p.door) +
                " andavel=" + yes(map->is_walkable(p.door)) + " tipo=" + p.type);
    // Tried before any part is touched, so the door's response while unsolved can be compared with
    // the state reported at the end.
    secrets->interact(p.door);
    if (picked.has_rest) {
        co_return;
    }
    // Parts are worked in their stored order. Torches are used from where the hero stands; for
    // other types the hero is put on the tile and the step is reported to `secrets` by hand.
    for (const TilePos part : p.parts) {
        if (p.type == "torches") {
            report_line("PUZ tocha " + to_text(part) + " kind=" + secrets->kind_at(part));
            secrets->interact(part);
        } else {
            place_creature(*player, part);
            secrets->on_step(part);
        }
    }
    co_await wait(0.5);
    if (self.get() == nullptr) {
        co_return;
    }
    report_line("PUZ porta depois: andavel=" + yes(map->is_walkable(p.door)) + " kind='" + secrets->kind_at(p.door) +
                "'");
    Game& hero = game();
    for (const SecretChest& s : _rinfo.secrets()) {
        if (beside(s.pos, p.door)) {
            // Read afresh for each chest, so a second chest beside the door reports its own gain.
            const std::int64_t gold = hero.gold;
            secrets->interact(s.pos);
            report_line("PUZ bau: ouro +" + std::to_string(hero.gold - gold));
        }
    }
    tree()->quit(0);
}

// "1" climbs tower 1, "1,fora" leaves the hero outside it, and any other text after the comma
// leaves the hero near the ladder without climbing.
Task World::_tower_test(std::string value) {
    const NodeRef<World> self(this);
    co_await wait(1.0);
    if (self.get() == nullptr || secrets == nullptr) {
        co_return;
    }
    const IndexValue picked = index_value(value);
    const std::vector<TilePos>& towers = _rinfo.towers();
    if (!picked.index || *picked.index < 0 || static_cast<std::size_t>(*picked.index) >= towers.size()) {
        std::cerr << "quelmar: --towertest=" << value << ": no tower of that index (the world has " << towers.size()
                  << ")\n";
        co_return;
    }
    const TilePos ladder = towers[static_cast<std::size_t>(*picked.index)];
    const std::string mode = picked.has_rest ? picked.rest : "cima";
    if (mode == "fora") {
        // The search centres six tiles south of the ladder: for a ladder at (30, 40) that is (30,
        // 46), on the same floor.
        change_floor(_walkable_near(TilePos{ladder.x, ladder.y + OUTSIDE_SOUTH, ladder.z}, {}, OUTSIDE_RADIUS));
        co_return;
    }
    change_floor(_walkable_near(ladder, {ladder}, TOWER_RADIUS));
    co_await wait(0.5);
    if (self.get() == nullptr || mode != "cima") {
        co_return;
    }
    // Placing the hero and calling the step handler stands in for walking onto the ladder. The
    // tile read after the wait shows whether the climb happened.
    place_creature(*player, ladder);
    _on_player_stepped(*player);
    co_await wait(0.5);
    if (self.get() == nullptr) {
        co_return;
    }
    const TilePos top = player->tile;
    report_line("TORRE subiu: z=" + std::to_string(top.z) + " tile=" + to_text(top));
    Game& hero = game();
    for (const SecretChest& s : _rinfo.secrets()) {
        // The floor is compared with the one the hero ended on, so chests on the tower's other
        // floors are left alone.
        if (s.pos.z == top.z && _dist(s.pos, top) <= TOWER_CHEST_REACH) {
            const std::int64_t gold = hero.gold;
            secrets->interact(s.pos);
            report_line("TORRE bau: ouro +" + std::to_string(hero.gold - gold));
        }
    }
}

// Feeds the siege and shop handlers invented data placed around the hero, so both can be looked at
// without moving far. With the hero at (100, 100, 7) the siege site is (104, 98, 7) and the shop
// stands at (97, 101, 7).
void World::_siege_look() {
    _close_prologue();
    const TilePos at = player->tile;
    _on_siege(Json{{"key", "bastiao"},
                   {"name", "Bastião Esquecido"},
                   {"owner", "Leões"},
                   {"active", true},
                   {"site", Json::array({at.x + 4, at.y - 2, at.z})},
                   {"radius", 6},
                   {"flag", 2},
                   {"points", Json::object()}});
    _on_shops(Json::array({Json{{"owner", "Bob"},
                                {"title", "Poções do Bob"},
                                {"pos", Json::array({at.x - 3, at.y + 1, at.z})},
                                {"items", Json::array({Json::array({"pocao_vida", 3, 90, 0})})}}}));
    // The guild name must stay spelled like the siege's owner above for the two to match.
    set_player_guild(51, "Leões");
}

}  // namespace quelmar
