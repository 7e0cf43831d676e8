// The server's monsters as the world mirrors them: who is in view, where they go, whom they
// strike, their special effects and the rewards of their deaths. The server alone decides a
// death; the hero's hits are only predicted here.
#include <algorithm>
#include <cmath>
#include <limits>

#include "data/monster_db.hpp"
#include "game/settings.hpp"
#include "map/effect_ids.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "world/combat_rules.hpp"
#include "world/endgame.hpp"
#include "world/monster.hpp"
#include "world/wire_read.hpp"
#include "world/world.hpp"
#include "world/world_text.hpp"

namespace quelmar {

namespace {

constexpr int STUB_RADIUS = 3;
constexpr double MIRROR_THINK = 1.0;
// A telegraph's square and wait as a record may ask for them, held.
constexpr int MAX_TELE_RADIUS = 20;
constexpr double MAX_TELE_DELAY = 30.0;
constexpr std::size_t MAX_SUMMON_SPOTS = 32;
constexpr Color BOSS_NEAR{1.0f, 0.55f, 0.3f};
constexpr Color SUMMON_NEWS{0.9f, 0.6f, 1.0f};
constexpr Color SCALE_NEWS{0.85f, 0.75f, 1.0f};

// Clamps in 64 bits before narrowing, so 5000000000 becomes the highest int instead of wrapping to
// some other number.
int held_int(std::int64_t value, int lo, int hi) { return static_cast<int>(std::clamp<std::int64_t>(value, lo, hi)); }

}  // namespace

// A monster already queued for deletion counts as absent, so callers need to test only for null.
Creature* World::mirror(int sid) const {
    const auto it = mobs_by_sid.find(sid);
    if (it == mobs_by_sid.end()) {
        return nullptr;
    }
    Creature* c = it->second.get();
    return c != nullptr && !c->is_queued_for_deletion() ? c : nullptr;
}

// Skips an entry whose id is already mirrored, whose name is unknown or whose position is off the
// map, so a repeated record does no harm.
void World::mob_add(const MobAddEntry& entry) {
    if (view == nullptr || mirror(entry.id) != nullptr || !MonsterDB::has(entry.name) || !in_map_range(entry.pos)) {
        return;
    }
    const MonsterDef& def = MonsterDB::get_def(entry.name);
    Monster* m = _make_monster(def.look);
    m->speed = def.speed;
    m->tint = def.tint.value_or(Color{1, 1, 1, 1});
    m->display_name = entry.label.empty() ? entry.name : entry.label;
    // The maximum is set first because it bounds the health below: 250 of 100 is held to 100.
    m->max_hp = held_int(entry.max_hp, 1, std::numeric_limits<int>::max());
    m->hp = held_int(entry.hp, 0, m->max_hp);
    m->is_boss = def.boss || entry.kind == "wb";
    m->dir = static_cast<Dir>(std::clamp(entry.dir, 0, 3));
    m->meta.db = def;
    m->meta.sid = entry.id;
    // The monster owns a spawn of its own, so that meta.spawn, a plain pointer, has something to
    // point at for as long as the monster exists.
    m->own_spawn = std::make_unique<LiveSpawn>();
    m->own_spawn->point.pos = entry.pos;
    m->own_spawn->point.name = entry.name;
    m->own_spawn->point.radius = STUB_RADIUS;
    m->own_spawn->point.respawn = 0;
    m->own_spawn->timer = 0.0;
    m->meta.spawn = m->own_spawn.get();
    m->meta.think = MIRROR_THINK;
    m->meta.atk = 1.0;
    m->meta.invader = entry.kind == "inv";
    m->set_tile(entry.pos);
    // Does not displace a creature already registered on the tile.
    occupied.try_emplace(entry.pos, m);
    m->set_visible(entry.pos.z == view->floor_z());
    monsters.push_back(m);
    mobs_by_sid[entry.id] = NodeRef<Creature>(m);
    // Only a boss at full health is announced, so one that comes into view already wounded brings
    // no message.
    if (m->is_boss && m->hp >= m->max_hp) {
        msg(fmt("%s está por perto!", entry.name.c_str()), BOSS_NEAR);
    }
}

void World::mob_upd(const MobUpdEntry& entry) {
    Creature* m = mirror(entry.id);
    if (m == nullptr || !in_map_range(entry.pos)) {
        return;
    }
    const Dir facing = static_cast<Dir>(std::clamp(entry.dir, 0, 3));
    // A new position is played as a step; the same position only turns the figure.
    if (entry.pos != m->tile) {
        remove_creature(*m);
        m->remote_step(entry.pos, facing);
        occupied.try_emplace(entry.pos, m);
        m->set_visible(entry.pos.z == view->floor_z());
    } else {
        m->dir = facing;
    }
    // A record without a maximum keeps the old one. It is applied before the health, which is
    // clamped to the new value.
    if (entry.max_hp) {
        m->max_hp = held_int(*entry.max_hp, 1, std::numeric_limits<int>::max());
    }
    m->hp = held_int(entry.hp, 0, m->max_hp);
    m->queue_redraw();
}

// The pointer is fetched before the id is erased, as the lookup needs it. A death plays its
// effects, while a monster that merely left is taken off the lists and dropped as target. Both end
// with the node queued for deletion.
void World::mob_del(int sid, bool died) {
    Creature* m = mirror(sid);
    mobs_by_sid.erase(sid);
    if (m == nullptr) {
        return;
    }
    if (died) {
        m->dead = true;
        const MonsterMeta* meta = meta_of(*m);
        _mob_remove_fx(*m, meta != nullptr ? meta->db : MonsterDB::get_def(m->display_name));
    } else {
        remove_creature(*m);
        monsters.erase(std::remove(monsters.begin(), monsters.end(), m), monsters.end());
        if (target.is(m)) {
            set_target(nullptr);
        }
    }
    m->queue_free();
}

// Damage is applied here only to the hero. Strikes at other players just turn the monster and, on
// the hero's floor, show the missile.
void World::mob_attack(int sid, int peer, std::int64_t dmg, int missile) {
    Creature* m = mirror(sid);
    if (m == nullptr || player == nullptr) {
        return;
    }
    const bool on_hero = peer == net().my_id;
    Creature* victim = on_hero ? player : remote(peer);
    if (victim == nullptr) {
        return;
    }
    m->turn_to(victim->tile);
    if (!on_hero) {
        if (missile > 0 && victim->tile.z == player->tile.z) {
            FX::missile(*view, things(), m->tile, victim->tile, missile);
        }
        return;
    }
    if (missile > 0) {
        // The hit lands when the missile arrives. By then the monster may have been removed, so
        // the callback carries references instead of the raw pointer.
        const Ref self = self_ref();
        const NodeRef<Creature> who(m);
        FX::missile(*view, things(), m->tile, player->tile, missile,
                    [self, who, dmg] { _monster_ranged_hit(self, who, dmg); });
    } else {
        damage_player(dmg, m);
    }
}

// Plays one effect by its kind and ignores unknown kinds. Numbers are held to a range before use,
// since they come from the record.
void World::mob_fx(const Json& fx) {
    if (!fx.is_object() || view == nullptr) {
        return;
    }
    const std::string kind = json_text(fx, "kind");
    const std::string name = json_text(fx, "name");
    if (kind == "heal") {
        Creature* m = mirror(held_int(json_int(fx, "id", -1), -1, std::numeric_limits<int>::max()));
        if (m == nullptr) {
            return;
        }
        const int amount = held_int(json_int(fx, "amount"), 0, std::numeric_limits<int>::max());
        // Added in 64 bits so that a huge amount cannot overflow. The text shows the full amount:
        // 90 of 100 healed by 30 ends at 100 and still shows +30.
        m->hp = static_cast<int>(std::min<std::int64_t>(m->max_hp, static_cast<std::int64_t>(m->hp) + amount));
        m->queue_redraw();
        FX::effect(*view, things(), m->tile, EffectIds::HOLY);
        show_text(*m, fmt("+%d", amount), settings().col("heal"));
    } else if (kind == "summon") {
        const Json& spots = json_list(fx, "spots");
        // Malformed spots are skipped but count towards the limit of 32.
        for (std::size_t i = 0; i < spots.size() && i < MAX_SUMMON_SPOTS; ++i) {
            if (const std::optional<TilePos> spot = wire_tile_list(spots[i])) {
                FX::pack_effect(*view, things(), *spot, "portal");
            }
        }
        msg(fmt("%s chama reforços!", name.c_str()), SUMMON_NEWS);
    } else if (kind == "phase") {
        if (rules != nullptr) {
            Creature* m = mirror(held_int(json_int(fx, "id", -1), -1, std::numeric_limits<int>::max()));
            // The monster may be null here, when the phase belongs to one that is not mirrored.
            rules->show_phase(m, name, held_int(json_int(fx, "phase", 1), 1, 9));
        }
    } else if (kind == "scale") {
        const int n = held_int(json_int(fx, "n", 1), 0, std::numeric_limits<int>::max());
        msg(n <= 1 ? fmt("%s encara um desafiante sozinho.", name.c_str())
                   : fmt("%s sente %d desafiantes na sala e ajusta a sua força.", name.c_str(), n),
            SCALE_NEWS);
    } else if (kind == "tele") {
        const std::optional<TilePos> centre = wire_tile_list(json_list(fx, "center"));
        if (centre && rules != nullptr) {
            // The clamp turns infinity into 30 but lets NaN through, which the finite check below
            // replaces with 1.0.
            const double delay = std::clamp(json_real(fx, "delay", 1.0), 0.0, MAX_TELE_DELAY);
            rules->show_telegraph(*centre, held_int(json_int(fx, "r", 1), 0, MAX_TELE_RADIUS),
                                  std::isfinite(delay) ? delay : 1.0, name);
        }
    }
}

void World::mob_reward(int sid, const std::string& name, const TilePos& tile, double share, bool owner,
                       const MobRewardExtra& extra) {
    if (!MonsterDB::has(name) || !in_map_range(tile)) {
        return;
    }
    // Works only while the monster is still mirrored. After mob_del the id is unknown and the
    // endgame is not told, though the rewards are still given.
    if (Creature* m = mirror(sid); m != nullptr && endgame != nullptr) {
        endgame->on_monster_died(*m);
    }
    // A copy, so that scaling the rewards leaves the shared definition unchanged.
    MonsterDef def = MonsterDB::get_def(name);
    // Rounds down, so 15 by 1.5 gives 22. The result is clamped before the cast, because
    // converting a double beyond the int range is undefined; a result that is not finite keeps the
    // unscaled value.
    const auto scaled = [](int value, double by) {
        const double v = std::floor(static_cast<double>(value) * by);
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0, static_cast<double>(std::numeric_limits<int>::max())))
                                : value;
    };
    if (extra.xp != 1.0) {
        def.xp = scaled(def.xp, extra.xp);
    }
    if (extra.gold != 1.0) {
        def.gold = {scaled(def.gold[0], extra.gold), scaled(def.gold[1], extra.gold)};
    }
    // A share of 1.4 counts as 1, and one that is not finite as none.
    const double held_share = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0;
    _kill_rewards(name, def, tile, def.boss || extra.kind == "wb", held_share, owner, extra.kind == "inv");
}

}  // namespace quelmar
