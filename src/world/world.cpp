/*
 * Brings the game world up, advances it frame by frame and detaches it when it leaves the scene.
 * Startup runs once and in a fixed order: the map, then the view, the player, the systems that
 * refer to them, and last the online service. Each frame then ticks the hero's state, copies it
 * onto the player creature, and runs input, combat, thinking, regeneration and autosave. The Game
 * object holds the hero's lasting values; the creature on the map only mirrors them. Two small
 * adapters give creatures and the clock a narrow view of the world.
 */
#include "world/world.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "data/main_story.hpp"
#include "engine/camera.hpp"
#include "engine/crypto.hpp"
#include "engine/scene_tree.hpp"
#include "engine/viewport.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/day_night.hpp"
#include "map/map_view.hpp"
#include "map/things.hpp"
#include "net/core/net.hpp"
#include "net/realm/realm.hpp"
#include "world/combat_rules.hpp"
#include "world/endgame.hpp"
#include "world/house_deco.hpp"
#include "world/monster.hpp"
#include "world/quest_guide.hpp"
#include "world/world_loader.hpp"
#include "world/world_secrets.hpp"

namespace quelmar {

namespace {

constexpr Color NEAR_BLACK{0.03f, 0.035f, 0.05f, 1.0f};
constexpr Color SAVE_FAILED{1.0f, 0.45f, 0.35f, 1.0f};

// Uses the steady clock, so a change of the system time cannot distort a measurement.
double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The creatures' view of the world (the map is a field of the world, not a call).
class World::CreatureLink final : public CreatureWorld {
public:
    explicit CreatureLink(World& world) : _world(world) {}
    bool can_enter(TilePos target, const Creature& creature) override { return _world.can_enter(target, &creature); }
    void move_creature(Creature& creature, TilePos target) override { _world.move_creature(creature, target); }
    void show_damage(Creature& creature, int amount) override { _world.show_damage(creature, amount); }
    void continue_walking(Creature& creature) override { _world.continue_walking(creature); }
    const MapData* map() const override { return _world.map.get(); }

private:
    World& _world;
};

// The world clock's view of the world.
class World::ClockLink final : public DayNightWorld {
public:
    // Player and view are looked up at each call, so the link can be made in the constructor,
    // before either exists.
    explicit ClockLink(World& world) : _world(world) {}
    double world_minutes() const override { return _world.game().world_minutes; }
    void set_world_minutes(double minutes) override { _world.game().world_minutes = minutes; }
    Creature* player() const override { return _world.player; }
    MapView* map_view() const override { return _world.view; }
    const Things& things() const override { return _world.things(); }
    bool night_light() const override { return _world.settings().night_light; }

private:
    World& _world;
};

World::World(WorldServices services, std::unique_ptr<WorldBundle> bundle)
    : CanvasItem("World"),
      _services(services),
      _bundle(std::move(bundle)),
      _creature_link(std::make_unique<CreatureLink>(*this)),
      _clock_link(std::make_unique<ClockLink>(*this)) {}

World::~World() {
    _combat_life.reset();
    // Cleared only when it still points here: another world may have registered itself in the
    // meantime.
    if (_services.net.world == this) {
        _services.net.world = nullptr;
    }
}

void World::enter_tree() {
    // Entering the tree again must not build everything a second time.
    if (!started()) {
        _startup();
    }
}

void World::exit_tree() {
    // The online service outlives the scene: it must not call a world that is gone.
    if (_services.net.world == this) {
        _services.net.world = nullptr;
    }
    // Drops the signal connections made in _startup. Their handlers capture this world, and the
    // hero and the realm could otherwise still call into it.
    _links.clear();
    _combat_life.reset();
    // No worker may go on reading the map of a world that has left.
    if (guide) {
        guide->finish_builds();
    }
}

Creature* World::_make_creature(int look) {
    // The creature is added under the view, so the view must exist first; _startup makes it before
    // any creature.
    auto* creature = view->add<Creature>(things(), _creature_link.get(), look);
    return creature;
}

Monster* World::_make_monster(int look) { return view->add<Monster>(things(), _creature_link.get(), look); }

std::optional<TilePos> World::_find_temple() const {
    if (map->towns().empty()) {
        return std::nullopt;
    }
    // Later matches win: the hero's home city, then Porto Alvorada, then the first town listed.
    // With no towns there is no result, and _startup uses the middle of the map.
    TilePos found = map->towns().front().temple;
    if (const auto alvorada = map->town_temple("Porto Alvorada")) {
        found = *alvorada;
    }
    if (const auto home = map->town_temple(game().home_city)) {
        found = *home;
    }
    return found;
}

void World::_startup() {
    SceneTree* scene_tree = tree();
    // A given seed makes the world's random draws repeatable; otherwise they start from secure
    // random numbers.
    if (_services.seed) {
        rng.seed(*_services.seed);
    } else {
        rng.seed(secure_random_u32(), secure_random_u32());
    }
    if (Viewport* vp = viewport()) {
        vp->set_clear_color(NEAR_BLACK);
    }

    // 2. The map, read by the loader.
    if (!_bundle || !_bundle->map) {
        // Without a map the game is asked to quit with code 1. The early return leaves the player
        // null, which _frame checks before it touches anything else.
        const std::string reason = _bundle ? _bundle->error : "no map was read";
        std::cerr << "quelmar: the world cannot start: " << reason << '\n';
        scene_tree->quit(1);
        return;
    }
    // The world takes ownership here; the view below gets only a plain pointer, so this map has to
    // outlive the view's use of it.
    map = std::move(_bundle->map);
    map->set_item_flags(&things());
    std::printf("Mapa carregado em %d ms\n", static_cast<int>(_bundle->map_ms));

    // 3, 6. The world description: dungeons and the region lookup.
    _rinfo = std::move(_bundle->info);
    dungeons = _rinfo.dungeons();

    // 4. The renderer.
    _tileset.build(things());
    view = add<MapView>(things(), _tileset);
    view->set_map(map.get());

    // 5. The temple.
    if (const auto found = _find_temple()) {
        temple = *found;
    } else {
        // The middle of the bounds: x = 100 with a width of 50 gives 125.
        const IntRect b = map->bounds();
        temple = TilePos{b.x + b.w / 2, b.y + b.h / 2, SURFACE_FLOOR};
    }

    // 7. The secrets, with the hero's opened state applied to the map.
    secrets = add<WorldSecrets>(*this);
    secrets->load_from(_rinfo);
    deco = add<HouseDeco>(*this);

    // 8. The player.
    Game& hero = game();
    player = _make_creature(hero.appearance().look);
    player->is_player = true;
    player->display_name = hero.char_name;
    player->name_color = PLAYER_NAME_COLOR;
    player->speed = static_cast<int>(hero.speed());
    player->max_hp = static_cast<int>(hero.max_hp());
    player->hp = static_cast<int>(hero.hp);
    player->apply_appearance(Net::appearance_wire(hero.appearance()));
    _links.push_back(player->stepped.connect([this](Creature* c) { _on_player_stepped(*c); }));
    _links.push_back(hero.inventory_changed.connect([this] { _refresh_player_look(); }));

    // 9. The start tile.
    TilePos start = temple;
    // The saved tile counts only if its x is not negative and the tile can be walked on in this
    // map; otherwise the hero starts at the temple.
    if (hero.pos.x >= 0 && map->is_walkable(hero.pos)) {
        start = hero.pos;
    }
    place_creature(*player, start);
    view->set_floor(start.z);

    // 10. The camera at the middle of the player's tile.
    _cam = player->add<Camera>();
    _cam->set_position(Vec2{T / 2.0f, -T / 2.0f});
    _cam->set_zoom(Vec2{2.0f, 2.0f});
    _cam->make_current();

    // 11. Chunks and roofs round the start.
    view->update_view(start.x, start.y);
    view->update_roof(start);

    // 12. The clock, the end-game and the combat rules.
    daynight = add<DayNight>(*_clock_link);
    endgame = add<Endgame>(*this);
    // The combat rules are given a seed of their own, the fixed one when there is one, so a seeded
    // run repeats here too.
    rules = add<CombatRules>(*this, _services.seed ? *_services.seed : std::uint64_t{secure_random_u32()});

    // 13. NPCs and guards.
    _spawn_npcs();
    _spawn_guards();

    // 14. Spawn points and bosses.
    const auto spawn_start = std::chrono::steady_clock::now();
    _load_spawns(_bundle->spawns);
    _setup_bosses();
    _refresh_visibility();
    // Adds the time the loader had already spent on spawns before this startup, so the figure
    // covers both parts.
    _spawn_startup_ms = ms_since(spawn_start) + _bundle->spawn_ms;
    std::printf("Spawns em %d ms\n", static_cast<int>(_spawn_startup_ms));

    // 15. The quest guide: the surface grid starts building now, the route follows its pickup.
    guide = std::make_unique<QuestGuide>(*this, _services.pool, &scene_tree->main_queue());
    guide->enabled = hero.guide_on;
    guide->grid_for(SURFACE_FLOOR);
    guide->update(0.0, true);

    // 16. The interface beside the world.
    const auto hud_start = std::chrono::steady_clock::now();
    // The interface is a child named HUD of the same parent. Without a parent or such a child, hud
    // stays null, which is why its uses here are checked.
    if (parent() != nullptr) {
        hud = dynamic_cast<HudPort*>(parent()->find_child("HUD"));
    }
    if (hud != nullptr) {
        hud->setup(*this);
    }
    std::printf("HUD em %d ms\n", static_cast<int>(ms_since(hud_start)));
    std::fflush(stdout);

    // 17. Developer options.
    _debug_args();

    // 18. The online service.
    Net& online = net();
    // Registered this late so that a call from the service finds the map, player and systems in
    // place.
    online.world = this;
    _links.push_back(online.realm().shops_changed.connect([this](const Json& stalls) { _on_shops(stalls); }));
    _links.push_back(online.realm().siege_changed.connect([this](const Json& record) { _on_siege(record); }));

    // 19. The explored area.
    if (hud != nullptr) {
        hud->reveal(player->tile);
    }

    // 20. Online entry.
    if (online.online()) {
        // The start may have fallen back to the temple, so the hero's position is corrected before
        // the world is entered online.
        hero.pos = player->tile;
        online.enter_world();
        online.send_look(hero.appearance());
        player->guild_name = online.my_guild;
    }

    // 21. The prologue, once per hero, and only where it can be shown: a save must not lose it.
    if (!hero.seen_intro && hud != nullptr) {
        hero.seen_intro = true;
        // The deferred call runs later, when this world may be gone, so it holds a reference that
        // can turn null instead of `this`.
        const NodeRef<World> self(this);
        scene_tree->call_deferred([self] {
            if (World* w = self.get(); w != nullptr && w->hud != nullptr) {
                w->hud->show_story("Prólogo", std::string(MainStory::INTRO));
            }
        });
    }

    // 22, 23. The greeting and the screenshot, at the end of the frame.
    const NodeRef<World> self(this);
    scene_tree->call_deferred([self] {
        if (World* w = self.get()) {
            w->msg("Bem-vindo a Quelmar, " + w->game().char_name +
                   "! WASD/setas andam, clique para atacar ou falar. Teclas 1-0 usam a barra (Shift para a "
                   "2ª), L monta a barra, 9 e 0 são poções, F mostra as facções e V monta.");
        }
    });
    scene_tree->call_deferred([self] {
        if (World* w = self.get()) {
            w->_debug_screenshot();
        }
    });
}

void World::process(double dt) { _frame(dt); }

// The order matters: buffs and health are settled before they are copied to the player, and the
// new speed is in place before autowalk or input can take a step.
void World::_frame(double dt) {
    if (player == nullptr) {
        return;
    }
    Game& hero = game();
    hero.play_time += dt;
    hero.tick_buffs(dt);
    if (map->is_protection_zone(player->tile)) {
        hero.rest_tick(dt);
    }
    _net_health_tick(dt);
    if (guide) {
        guide->update(dt);
    }
    _check_long_press();
    _guards_think(dt);
    _guild_xp_tick(dt);
    _music_tick(dt);

    // Overwritten each frame from the hero, so a change made only to the creature's health does
    // not last.
    player->max_hp = static_cast<int>(hero.max_hp());
    player->hp = static_cast<int>(hero.hp);
    const double haste = hero.buffs.count("haste") != 0 ? 1.4 : 1.0;
    const double slow = rules != nullptr ? rules->speed_mult() : 1.0;
    // Both factors multiply the base: speed 200 at a slow of 0.5 with haste 1.4 gives 140.
    player->speed = static_cast<int>(static_cast<double>(hero.speed()) * slow * haste);
    // Makes the player opaque again once the invisibility buff has ended. The alpha test avoids
    // setting the colour in each frame.
    if (Color m = player->modulate(); m.a < 1.0f && hero.buffs.count("invis") == 0) {
        m.a = 1.0f;
        player->set_modulate(m);
    }

    for (auto& [key, left] : spell_cd) {
        left = std::max(0.0, left - dt);
    }
    potion_cd = std::max(0.0, potion_cd - dt);
    gcd = std::max(0.0, gcd - dt);
    heal_gcd = std::max(0.0, heal_gcd - dt);

    if (_autowalk) {
        _perf_tick();
        // A new step is asked for only when the last one has ended; each frame found standing
        // still counts as a pause in the report.
        if (!player->moving) {
            ++_perf.pauses;
            _auto_step();
        }
    }

    if (_autofight) {
        _autofight_tick();
    }

    // The lock stops only the player's input. Combat, monsters and regeneration go on.
    if (!input_locked) {
        _player_input();
    }

    const auto combat_start = std::chrono::steady_clock::now();
    _player_combat(dt);

    const auto think_start = std::chrono::steady_clock::now();
    _monsters_think(dt);
    // Covers the player's combat and the monsters' thinking. The think time below starts later,
    // takes in the NPCs as well, and keeps the peak since the last report.
    combat_ms = ms_since(combat_start);
    _npcs_think(dt);
    _perf.think_ms = std::max(_perf.think_ms, ms_since(think_start));

    // Monsters are spawned here only while offline.
    if (!net().online()) {
        const auto spawn_start = std::chrono::steady_clock::now();
        _spawn_tick(dt);
        _perf.spawn_ms = std::max(_perf.spawn_ms, ms_since(spawn_start));
    }

    _regen_tick(dt);
    _autosave_tick(dt);
}

// Sends the hero's look only when health, maximum or level has changed, checked at most once per
// NET_HP_TIME. The countdown stands still while offline.
void World::_net_health_tick(double dt) {
    Net& online = net();
    if (!online.online()) {
        return;
    }
    _net_cd -= dt;
    if (_net_cd > 0.0) {
        return;
    }
    _net_cd = NET_HP_TIME;
    const Game& hero = game();
    // The three values as one text, such as "85/120/7". The longest possible needs 54 bytes with
    // its end mark, so 64 hold it.
    char key[64];
    std::snprintf(key, sizeof key, "%lld/%lld/%d", static_cast<long long>(hero.hp),
                  static_cast<long long>(hero.max_hp()), hero.level);
    if (key != _net_hp) {
        _net_hp = key;
        online.send_look(hero.appearance());
    }
}

void World::_regen_tick(double dt) {
    regen_cd -= dt;
    if (regen_cd > 0.0) {
        return;
    }
    regen_cd = REGEN_TIME;
    Game& hero = game();
    const int zone_bonus = map->is_protection_zone(player->tile) ? 6 : 0;
    // Integer division: at level 10 a tick gives 1 + 3 = 4 health and 2 + 5 = 7 mana, or 10 and 13
    // in a protection zone.
    hero.hp = std::min(hero.max_hp(), hero.hp + 1 + hero.level / 3 + zone_bonus);
    hero.mana = std::min(hero.max_mana(), hero.mana + 2 + hero.level / 2 + zone_bonus);
    // Copied at once, because _frame has already done its own copy and the redraw would show the
    // old health.
    player->hp = static_cast<int>(hero.hp);
    player->queue_redraw();
}

void World::_autosave_tick(double dt) {
    autosave_cd -= dt;
    if (autosave_cd > 0.0) {
        return;
    }
    autosave_cd = AUTOSAVE_TIME;
    const std::string error = save();
    if (error.empty()) {
        // A failure is told once, not at each autosave; a save that works arms the message again.
        _save_failure_posted = false;
    } else if (!_save_failure_posted) {
        _save_failure_posted = true;
        msg(error, SAVE_FAILED);
    }
}

std::string World::save() {
    Game& hero = game();
    // Without a player the hero keeps the position he already had. The returned text is empty on
    // success, which _autosave_tick relies on.
    if (player != nullptr) {
        hero.pos = player->tile;
    }
    return hero.save_game();
}

void World::_perf_tick() {
    const std::int64_t now = tree()->clock().ticks_ms();
    // The first call has no earlier time to compare with, so it counts as 0 ms.
    const double frame_ms = _perf.last_ticks < 0 ? 0.0 : static_cast<double>(now - _perf.last_ticks);
    _perf.last_ticks = now;
    ++_perf.frames;
    _perf.total_ms += frame_ms;
    // The first 30 frames still enter the mean but not the worst frame or the spikes, so a slow
    // start does not set those figures.
    if (_perf.frames > 30) {
        _perf.worst_ms = std::max(_perf.worst_ms, frame_ms);
        if (frame_ms > 25.0) {
            ++_perf.spikes;
        }
    }
    // Reports every 300 frames. Mean, worst and spikes run on from the start, while the chunk,
    // spawn and think times are cleared after each report.
    if (_perf.frames % 300 != 0) {
        return;
    }
    const double mean = _perf.total_ms / _perf.frames;
    // Adding 0.5 rounds to the nearest: a mean of 16.7 ms gives 60.
    const int fps = mean > 0.0 ? static_cast<int>(1000.0 / mean + 0.5) : 0;
    std::printf(
        "PERF frames=%d media=%.1fms pior=%.1fms picos>25ms=%d fps=%d | chunk=%.1fms spawn=%.1fms ia=%.1fms "
        "monstros=%d paradas=%d\n",
        _perf.frames, mean, _perf.worst_ms, _perf.spikes, fps, view->perf_load_ms, _perf.spawn_ms, _perf.think_ms,
        static_cast<int>(monsters.size()), _perf.pauses);
    std::fflush(stdout);
    view->perf_load_ms = 0.0;
    _perf.spawn_ms = 0.0;
    _perf.think_ms = 0.0;
}

void World::_auto_step() {
    // After 25 steps in one direction, or when a step fails, the walk makes a quarter turn: (1,
    // 0), (0, 1), (-1, 0), (0, -1). The turn uses up this call, and the next one tries the new
    // direction.
    if (_walk_count > 24 || !player->try_step(_walk_dx, _walk_dy)) {
        _walk_count = 0;
        const int dx = _walk_dx;
        _walk_dx = -_walk_dy;
        _walk_dy = dx;
        return;
    }
    ++_walk_count;
}

MonsterMeta* World::meta_of(Creature& creature) {
    auto* monster = dynamic_cast<Monster*>(&creature);
    // Null for a creature that is not a Monster. The pointer leads into the monster itself, so it
    // must not be kept beyond the monster's life.
    return monster != nullptr ? &monster->meta : nullptr;
}

const MonsterMeta* World::meta_of(const Creature& creature) const {
    const auto* monster = dynamic_cast<const Monster*>(&creature);
    return monster != nullptr ? &monster->meta : nullptr;
}

}  // namespace quelmar
