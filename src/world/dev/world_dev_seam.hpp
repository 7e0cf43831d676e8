#pragma once

#include <utility>

#include "world/world.hpp"

namespace quelmar {

// What only the developer tools, the tests and the benchmarks reach inside the world: its
// private steps and flags, named here once so the world's own face stays what the interface
// and its companions use.
struct WorldDevSeam {
    // ---- developer flags
    static bool& autowalk(World& w) { return w._autowalk; }
    static bool& autofight(World& w) { return w._autofight; }

    // ---- the frame's steps, run one at a time
    static void player_combat(World& w, double dt) { w._player_combat(dt); }
    static void monsters_think(World& w, double dt) { w._monsters_think(dt); }
    static void guards_think(World& w, double dt) { w._guards_think(dt); }
    static void npcs_think(World& w, double dt) { w._npcs_think(dt); }
    static void guild_xp_tick(World& w, double dt) { w._guild_xp_tick(dt); }
    static void tick_spawn(World& w, LiveSpawn& point, double dt) { w._tick_spawn(point, dt); }

    // ---- making and placing
    static Creature* make_creature(World& w, int look) { return w._make_creature(look); }
    static bool has_floor_change(const World& w, TilePos tile) { return w._has_floor_change(tile); }

    // ---- walking and paths
    static World::Step held_dir(const World& w) { return w._held_dir(); }
    static World::Step next_step_towards(World& w, TilePos from, TilePos to) {
        return w._next_step_towards(from, to);
    }
    template <class... Args>
    static std::vector<TilePos> find_path(World& w, Args&&... args) {
        return w._find_path(std::forward<Args>(args)...);
    }
    static TilePos hq_landing(World& w, const HouseDef& house) { return w._hq_landing(house); }
    static void gather(World& w, TilePos tile) { w._gather(tile); }
    static auto& gathered(World& w) { return w._gathered; }
    static bool refusal_never_shown(const World& w) { return !w._last_refusal_ms.has_value(); }

    // ---- combat
    template <class... Args>
    static void deal(World& w, Args&&... args) {
        w._deal(std::forward<Args>(args)...);
    }
    static void ammo_shot(World& w) { w._ammo_shot(); }

    // ---- rewards and death
    template <class... Args>
    static void kill_rewards(World& w, Args&&... args) {
        w._kill_rewards(std::forward<Args>(args)...);
    }
    static void mob_remove_fx(World& w, Creature& monster, const MonsterDef& def) { w._mob_remove_fx(monster, def); }
    static void corpse_add(World& w, TilePos tile, const std::string& name, const std::vector<World::CorpseItem>& items,
                           std::int64_t gold) {
        w._corpse_add(tile, name, items, gold);
    }
    static void story_boss_killed(World& w, const std::string& name) { w._story_boss_killed(name); }
    static void advance_main_from_kills(World& w) { w._advance_main_from_kills(); }
    static std::string complete_quest(World& w, const std::string& quest_id) { return w._complete_quest(quest_id); }
    static std::int64_t& last_xp_loss(World& w) { return w._last_xp_loss; }
    static void die(World& w) { w._on_player_died(); }

    // ---- the online layer's records, fed straight in
    static void on_shops(World& w, const Json& stalls) { w._on_shops(stalls); }
    static void on_siege(World& w, const Json& record) { w._on_siege(record); }

    // ---- scenarios and checks
    static void deco_test(World& w, const std::string& value) { w._deco_test(value); }
    static void validate(World& w) { w._validate(); }
    static void ground_stats(World& w) { w._ground_stats(); }
};

}  // namespace quelmar
