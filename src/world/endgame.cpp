#include "world/endgame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "data/monster_db.hpp"
#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "game/game.hpp"
#include "map/map_view.hpp"
#include "net/net.hpp"
#include "world/rift_layout.hpp"

namespace quelmar {

namespace {

constexpr std::int64_t WEEK_SECONDS = 7 * 86400;
constexpr int EVENT_RADIUS = 3;
constexpr int EVENT_RESPAWN = 999999;

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

Endgame::Endgame(World& world) : Node("Endgame"), rng(std::random_device{}()), _world(world) {}

const Endgame::Modifier& Endgame::modifier(std::int64_t unix_seconds) {
    const std::int64_t week = floor_div(unix_seconds, WEEK_SECONDS);
    return MODIFIERS[static_cast<std::size_t>(((week % 4) + 4) % 4)];
}

int Endgame::wanted(int floor, const Modifier& m) { return static_cast<int>((10 + 2 * floor) * m.count); }

double Endgame::scale(int floor) { return 1.0 + 0.18 * (floor - 1); }

std::int64_t Endgame::_unix_time() const { return tree() != nullptr ? tree()->clock().unix_time() : 0; }

Creature* Endgame::_make(std::string_view name, TilePos tile, double health, double damage, double experience,
                         double gold) {
    if (!MonsterDB::has(name)) {
        std::fprintf(stderr, "Endgame: no monster named %.*s\n", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    LiveSpawn& point = _points.emplace_back();
    point.point.pos = tile;
    point.point.name = std::string(name);
    point.point.radius = EVENT_RADIUS;
    point.point.respawn = EVENT_RESPAWN;
    Creature* monster = _world._spawn(point);
    if (monster == nullptr) {
        _points.pop_back();
        return nullptr;
    }
    MonsterMeta* meta = _world.meta_of(*monster);
    if (meta != nullptr && (health != 1.0 || damage != 1.0 || experience != 1.0 || gold != 1.0)) {
        MonsterDef& def = meta->db;
        def.hp = static_cast<int>(def.hp * health);
        def.dmg = static_cast<int>(def.dmg * damage);
        def.xp = static_cast<int>(def.xp * experience);
        def.gold = {static_cast<int>(def.gold[0] * gold), static_cast<int>(def.gold[1] * gold)};
        monster->hp = def.hp;
        monster->max_hp = def.hp;
    }
    return monster;
}

void Endgame::enter_rift() {
    rift_return = _world.player != nullptr ? _world.player->tile : TilePos{-1, -1, -1};
    rift_floor = 0;
    next_rift_floor();
}

void Endgame::next_rift_floor() {
    // 1.
    ++rift_floor;
    _clear_rift();
    const Modifier& mod = modifier(_unix_time());
    // 2-9.
    const RiftLayout layout = RiftLayout::make(rng);
    MapData& map = *_world.map;
    for (const RiftLayout::Written& w : layout.tiles) {
        const TilePos t = rift_tile(w.cell.x, w.cell.y);
        map.set_tile(t, std::vector<MapData::Id>(w.ids.begin(), w.ids.end()));
        rift_cells.insert(t);
    }
    // 10.
    if (_world.hud != nullptr) {
        _world.hud->forget_minimap(RIFT_Z);
    }
    if (_world.view != nullptr) {
        _world.view->refresh_area(RIFT_Z, RIFT_ORIGIN_X, RIFT_ORIGIN_Y, RIFT_ORIGIN_X + RiftLayout::SIZE - 1,
                                  RIFT_ORIGIN_Y + RiftLayout::SIZE - 1);
    }
    // 11.
    _world.change_floor(rift_tile(layout.start.x + 1, layout.start.y + 1));
    // 12.
    const double s = scale(rift_floor);
    const int want = wanted(rift_floor, mod);
    const TilePos start = rift_tile(layout.start.x, layout.start.y);
    const TilePos hole = rift_tile(layout.far.x, layout.far.y);
    for (const RiftLayout::Cell c : layout.order) {
        if (static_cast<int>(rift_mobs.size()) >= want) {
            break;
        }
        const TilePos t = rift_tile(c.x, c.y);
        if (std::hypot(t.x - start.x, t.y - start.y) < MONSTER_CLEARANCE || t == hole || !_world.can_enter(t, nullptr)) {
            continue;
        }
        const std::string_view kind = RIFT_POOL[static_cast<std::size_t>(rng.randi_range(0, RIFT_POOL.size() - 1))];
        Creature* mob = _make(kind, t, s * mod.health, s * mod.damage, s * mod.experience, mod.gold);
        if (mob == nullptr) {
            continue;
        }
        // The announced doubled loot: every row's chance doubled in the monster's own copy.
        if (mod.key == "riqueza") {
            if (MonsterMeta* meta = _world.meta_of(*mob)) {
                for (LootRow& row : meta->db.loot) {
                    row.chance = std::min(1.0, row.chance * 2.0);
                }
            }
        }
        rift_mobs.push_back(mob);
    }
    // 13.
    Game& hero = _world.game();
    if (rift_floor > hero.rift_best) {
        hero.rift_best = rift_floor;
        if (_world.net().online()) {
            _world.net().rift_record(rift_floor);
        }
    }
    // 14.
    _world.msg("Fenda do Abismo — andar " + std::to_string(rift_floor) + " (semana: " + std::string(mod.name) + ", " +
                   std::string(mod.description) + "). Ache o buraco para descer; a escada volta à fortaleza.",
               RIFT_COLOR);
    if (_world.hud != nullptr) {
        _world.hud->banner("Fenda — andar " + std::to_string(rift_floor));
    }
}

void Endgame::leave_rift() {
    _clear_rift();
    const TilePos back = rift_return.x >= 0 ? rift_return : _world.temple;
    rift_floor = 0;
    _world.change_floor(_world._walkable_near(back));
    _world.msg("Você saiu da Fenda. Recorde: andar " + std::to_string(_world.game().rift_best) + ".", RIFT_COLOR);
}

bool Endgame::on_step(TilePos tile) {
    if (tile.z != RIFT_Z || rift_floor == 0) {
        return false;
    }
    const auto ids = _world.map->get_tile(tile);
    const auto holds = [&ids](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (holds(RiftLayout::HOLE)) {
        next_rift_floor();
        return true;
    }
    if (holds(RiftLayout::LADDER)) {
        leave_rift();
        return true;
    }
    return false;
}

void Endgame::on_monster_died(Creature& monster) {
    rift_mobs.erase(std::remove(rift_mobs.begin(), rift_mobs.end(), &monster), rift_mobs.end());
}

void Endgame::_clear_rift() {
    for (Creature* mob : rift_mobs) {
        _world.remove_monster(*mob);
    }
    rift_mobs.clear();
    for (const TilePos& t : rift_cells) {
        _world.map->erase_tile(t);
    }
    rift_cells.clear();
}

}  // namespace quelmar
