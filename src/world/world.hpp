#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/monster_db.hpp"
#include "data/rarity.hpp"
#include "engine/canvas_item.hpp"
#include "engine/color.hpp"
#include "engine/node_ref.hpp"
#include "engine/rng.hpp"
#include "engine/signal.hpp"
#include "engine/task.hpp"
#include "engine/user_args.hpp"
#include "map/creature.hpp"
#include "map/ground_tileset.hpp"
#include "map/map_data.hpp"
#include "map/spawn_file.hpp"
#include "map/tile_geometry.hpp"
#include "map/world_info.hpp"
#include "net/core/world_port.hpp"
#include "game/appearance.hpp"
#include "world/dev/dev_options.hpp"
#include "world/hud_port.hpp"

namespace quelmar {

class Camera;
class CombatRules;
class Monster;
class DayNight;
class Game;
class MapView;
class Music;
class Net;
class Settings;
class SiegeFlag;
class Sfx;
class Things;
class ThreadPool;
class QuestGuide;
class WorldSecrets;
class Endgame;
class HouseDeco;
struct HouseDef;
struct SpellDef;
struct WorldBundle;

// The services the world stands on, all owned by the program.
struct WorldServices {
    Game& game;
    Settings& settings;
    Sfx& sfx;
    Music& music;
    Things& things;
    Net& net;
    const UserArgs& args;
    // Builds the quest guide's grids; without it they are built on the main loop.
    ThreadPool* pool = nullptr;
    // The world's dice start from it (benchmarks that compare runs); unset, from a secure seed.
    std::optional<std::uint64_t> seed;
};

// A spawn point as the world runs it: the file's point, its living monster, the clock to the
// next attempt and, for a boss, its dungeon.
struct LiveSpawn {
    SpawnPoint point;
    NodeRef<Creature> mob;
    double timer = 0.0;
    std::optional<DungeonRecord> dungeon;
};

// A monster's own state, carried by its creature (see Monster).
struct MonsterMeta {
    MonsterDef db;
    LiveSpawn* spawn = nullptr;  // the world's points live as long as it; a summon owns its own
    double think = 0.0;
    double atk = 1.0;
    bool aggro = false;
    double rooted = 0.0;
    std::optional<int> sid;  // a server monster's id, mirrors only
    bool invader = false;
    double heal_cd = 0.0;
    bool summoned = false;
    int phase = 1;
    double tele_cd = 3.0;
};

struct TileHash {
    std::size_t operator()(const TilePos& p) const {
        return (static_cast<std::size_t>(static_cast<std::uint32_t>(p.x)) * 73856093u) ^
               (static_cast<std::size_t>(static_cast<std::uint32_t>(p.y)) * 19349663u) ^
               (static_cast<std::size_t>(static_cast<std::uint32_t>(p.z)) * 83492791u);
    }
};

// The logic of the world scene: it owns the map, its renderer and every creature on it, runs
// the single-player simulation and mirrors the online world. Split by duty over _world*.cpp.
class World : public CanvasItem, public InputReceiver, public NetWorldPort {
public:
    // ---- tuning, by duty
    static constexpr int T = TILE_SIDE;
    static constexpr int HOLE = 996;
    static constexpr int LADDER = 1009;
    static constexpr int TEMPLE_RADIUS = 4;
    static constexpr int SPAWN_ACTIVE_RADIUS = 40;
    static constexpr int SIGHT_RADIUS = 9;
    static constexpr int BOSS_NEWS_RADIUS = 45;
    static constexpr int NEAREST_TARGET_RANGE = 8;
    static constexpr int GUARD_LOOK = 23;
    static constexpr int GUARD_MISSILE = 2;
    static constexpr int GUARD_REACH = 13;  // nearer than this
    static constexpr double GUARD_SHOT_TIME = 2.5;
    static constexpr double GUILD_XP_TIME = 60.0;
    static constexpr double AUTOSAVE_TIME = 30.0;
    static constexpr double REGEN_TIME = 2.0;
    static constexpr double NET_HP_TIME = 2.0;
    static constexpr std::int64_t REFUSAL_THROTTLE_MS = 2000;
    static constexpr std::string_view MAP_PATH = "maps/quelmar.otbm";
    static constexpr Color PLAYER_NAME_COLOR{0.55f, 1.0f, 0.55f};
    // input and walking (world_input.cpp)
    static constexpr std::int64_t KEY_QUEUE_MS = 450;
    static constexpr std::int64_t MOUSE_STEER_MS = 180;
    static constexpr std::int64_t LONG_PRESS_MS = 600;
    static constexpr float LONG_PRESS_SLOP = 14.0f;
    static constexpr int TALK_REACH = 2;
    static constexpr int USE_REACH = 1;
    // paths and floors (world_paths.cpp)
    static constexpr int CLICK_NEAR = 18;
    static constexpr int PATH_BOUND = 24;
    static constexpr int FAR_PATH_BOUND = 40;
    static constexpr int CHASE_BOUND = 10;
    static constexpr int BOSS_MUSIC_RADIUS = 9;
    static constexpr int RIFT_FLOOR = 10;
    static constexpr std::int64_t RECALL_COMBAT_MS = 10000;
    static constexpr std::int64_t RECALL_COOLDOWN_MS = 300000;
    static constexpr double MUSIC_TICK = 1.0;
    // examine, look (world_examine.cpp, world_look.cpp)
    static constexpr Color EXAMINE_COLOR{0.7f, 0.85f, 1.0f, 1.0f};
    static constexpr std::int64_t MOUNT_COMBAT_MS = 4000;
    // rewards and death (world_rewards.cpp, world_death.cpp)
    static constexpr double CORPSE_TIME = 45.0;
    static constexpr double LOOT_EXPIRY_TIME = 45.5;
    static constexpr std::int64_t LOOT_KEEP_MS = 45000;
    static constexpr double COIN_DELAY = 0.25;
    static constexpr double RESPAWN_DELAY = 1.5;
    // combat (world_combat.cpp)
    static constexpr double ATTACK_TIME = 2.0;
    static constexpr double MISS_CHANCE = 0.1;
    static constexpr int AUTOFIGHT_REACH = 5;
    static constexpr Color SKILL_BLUE{0.55f, 0.8f, 1.0f};
    static constexpr Color SPELL_GOLD{1.0f, 0.9f, 0.5f};
    // spells and consumables (world_spells.cpp)
    static constexpr int SPELL_REACH = 6;
    static constexpr double GCD_TIME = 2.0;
    static constexpr double HEAL_GCD_TIME = 1.0;
    static constexpr double POTION_TIME = 1.0;
    static constexpr int RUNES_MADE = 3;
    // monsters (world_monsters.cpp)
    static constexpr int MONSTER_NEAR = 12;
    static constexpr int MONSTER_FAR = 20;
    static constexpr double THINK_NEAR = 0.25;
    // the game masters' teleport (world_net.cpp)
    static constexpr int GM_TELEPORT_EFFECT = 11;
    static constexpr int GM_TELEPORT_REACH = 3;

    // ---- records the world hands out
    // A unit step (x, y); (0, 0) is none.
    struct Step {
        int x = 0;
        int y = 0;
        bool none() const { return x == 0 && y == 0; }
        bool operator==(const Step&) const = default;
    };
    struct MoveKey {
        int key;
        Step step;
    };
    static const std::array<MoveKey, 16> MOVE_KEYS;
    struct CorpseItem {
        std::string key;
        std::int64_t count = 1;
        ItemExtra extra;
        bool operator==(const CorpseItem&) const = default;
    };
    // Loot waiting on a corpse until it is taken or `until` (ms since start) has passed.
    struct CorpseLoot {
        std::string name;
        std::vector<CorpseItem> items;
        std::int64_t gold = 0;
        std::int64_t until = 0;
    };
    // A world pointer that reads null once the world has begun its teardown, so a missile's
    // callback run while the scene is being taken apart never reaches it.
    class Ref {
    public:
        Ref() = default;
        Ref(World* world, std::weak_ptr<const void> life) : _world(world), _life(std::move(life)) {}
        World* get() const { return _life.expired() ? nullptr : _world; }

    private:
        World* _world = nullptr;
        std::weak_ptr<const void> _life;
    };

    // Takes the bundle the loader read; a bundle without a map ends the program at start-up.
    World(WorldServices services, std::unique_ptr<WorldBundle> bundle);
    ~World() override;

    // ==== Components: what start-up makes and the services the world stands on
    std::unique_ptr<MapData> map;
    MapView* view = nullptr;
    MapView* view_below = nullptr;
    Creature* player = nullptr;
    // The camera the interface zooms with the interface scale; null before start-up.
    Camera* camera() const { return _cam; }
    HudPort* hud = nullptr;
    DayNight* daynight = nullptr;
    // Built after the map, so it goes first: its running builds read the map.
    std::unique_ptr<QuestGuide> guide;
    // Made at start-up before the hero is placed; null until then.
    WorldSecrets* secrets = nullptr;
    // The end-game and its rift; null until start-up makes it.
    Endgame* endgame = nullptr;
    // House furnishing; null until start-up makes it.
    HouseDeco* deco = nullptr;
    CombatRules* rules = nullptr;
    Rng rng;
    Game& game() const { return _services.game; }
    Settings& settings() const { return _services.settings; }
    Things& things() const { return _services.things; }
    Net& net() const { return _services.net; }
    Sfx& sfx() const { return _services.sfx; }
    Music& music() const { return _services.music; }
    const UserArgs& user_args() const { return _services.args; }

    // ==== What the interface reads: the world's state and its answers
    // creatures and places (world_occupancy.cpp, world_places.cpp)
    std::unordered_map<TilePos, Creature*, TileHash> occupied;
    std::vector<Creature*> monsters;
    std::map<std::string, Creature*> npcs;
    std::vector<Creature*> guards;
    std::deque<LiveSpawn> spawns;
    std::deque<LiveSpawn> bosses;
    std::vector<DungeonRecord> dungeons;
    TilePos temple{};
    // The fortresses' flags by fort key, made on first need and kept (world_guards.cpp).
    std::map<std::string, NodeRef<SiegeFlag>> flags;
    // Peer id to its creature, the one home of a peer (world_remote.cpp).
    std::map<int, NodeRef<Creature>> remotes;
    // Server id to its mirror (world_mirror.cpp).
    std::map<int, NodeRef<Creature>> mobs_by_sid;
    std::unordered_map<TilePos, CorpseLoot, TileHash> corpse_loot;
    // the hero's intent
    NodeRef<Creature> target;
    std::vector<TilePos> path;
    bool input_locked = false;
    std::string pending_talk;
    std::optional<TilePos> pending_gather;
    // A clicked corpse with loot: its window opens once the hero stands beside it.
    std::optional<TilePos> pending_loot;
    Step touch_dir;
    // timers and cooldowns, seconds
    std::map<std::string, double> spell_cd;
    double potion_cd = 0.0;
    double gcd = 0.0;
    double heal_gcd = 0.0;
    double regen_cd = 0.0;
    double autosave_cd = AUTOSAVE_TIME;
    double attack_cd = 0.0;
    double guild_xp = 0.0;
    // When the player last took damage (combat sets it); none: never.
    std::optional<std::int64_t> last_damage_ms;
    // The last frame's automatic attack and monster decisions, in milliseconds.
    double combat_ms = 0.0;
    double debug_zoom = 0.0;
    Signal<Creature*> target_changed;
    Signal<int> floor_changed;
    // Called when the hero's health reaches 0 (the death itself comes later).
    Signal<> player_died;
    // answers
    // Whether start-up has placed the player.
    bool started() const { return player != nullptr; }
    bool hero_dead() const { return _player_dead; }
    const WorldInfo& world_info() const { return _rinfo; }
    bool can_enter(TilePos tile, const Creature* creature);
    // The tiles between two places, as every duty counts them.
    static int tile_distance(TilePos a, TilePos b) { return _dist(a, b); }
    // The nearest tile the player may enter without a floor change; the point itself if none.
    TilePos walkable_near(TilePos point, const std::vector<TilePos>& avoid = {}, int bound = 6) {
        return _walkable_near(point, avoid, bound);
    }
    // The town whose temple is nearest the tile, for the zone title; "" on a map without towns.
    std::string town_name_at(TilePos tile) const { return _town_name(tile); }
    int region_at(TilePos tile) const;
    std::string region_name_at(TilePos tile) const;
    // The dungeon the tile lies in, for the tracker; an empty record outside them.
    const DungeonRecord& dungeon_at(TilePos tile) const { return _dungeon_at(tile); }
    // The secret on a tile, or "" (also before start-up).
    std::string secret_kind_at(TilePos tile) const;
    // The tile under a point of the interface, on the player's floor.
    TilePos tile_under(Vec2 screen) const;
    std::string step_sound(TilePos tile) const;
    std::string music_mood() const;
    // The examine texts themselves, as posted.
    std::string creature_text(const Creature& creature);
    std::string tile_text(TilePos tile) const;
    std::int64_t bless_price() const;
    // The metadata of a local monster; null for any other creature.
    MonsterMeta* meta_of(Creature& creature);
    const MonsterMeta* meta_of(const Creature& creature) const;
    // The live creature of a mirrored peer; null for none.
    Creature* remote(int peer) const;
    // The live mirror of a server id; null for none.
    Creature* mirror(int sid) const;
    // The peer id of a remote player's creature; 0 for any other.
    int peer_of(const Creature& creature) const;
    // Frames counted by the automatic walk's performance line.
    int perf_frames() const { return _perf.frames; }
    // What start-up's spawn step took, reading included ("Spawns em").
    double spawn_startup_ms() const { return _spawn_startup_ms; }

    // ==== What the interface and the world's companions ask the world to do
    // "" when saved, else what failed (also posted once while autosaves fail).
    std::string save();
    void place_creature(Creature& creature, TilePos tile);
    void move_creature(Creature& creature, TilePos tile);
    void remove_creature(Creature& creature);
    // Takes a monster off the map and frees it (no respawn bookkeeping).
    void remove_monster(Creature& monster);
    // A spawn point's monster, made and placed now; null when it could not be.
    Creature* spawn(LiveSpawn& point) { return _spawn(point); }
    void change_floor(TilePos tile);
    void set_target(Creature* creature);
    void target_nearest();
    void msg(const std::string& text, Color colour = Color{1, 1, 1, 1});
    void show_text(const Creature& creature, const std::string& text, Color colour);
    void show_damage(const Creature& creature, int amount);
    void continue_walking(Creature& creature);
    // Takes the player's next action now rather than at the next frame (a touch stick moved).
    void act_on_input() { _player_input(); }
    // Sets the hero walking to the tile by the way a click there takes (the online houses
    // window sends the hero to a door); the path is empty when there is no way.
    void walk_to(TilePos tile) { path = _click_path(tile); }
    std::string recall_hq(const std::string& house_id);
    void examine_at(TilePos tile);
    void examine_creature(const Creature& creature);
    void examine_tile(TilePos tile);
    void toggle_mount(const std::string& key = "");
    void add_rep(const std::string& faction, std::int64_t amount);
    void toggle_guide();
    // Talk with an NPC: a stall opens its window online, anyone else the greet screen.
    void open_dialog(const std::string& npc_id);
    // One screen of an NPC, built from the hero's state; the empty view for an unknown NPC.
    DialogView build_dialog(const std::string& npc_id, const std::string& step);
    // Acts on an option's action and returns the next screen; the empty view closes the box.
    DialogView dialog_action(const std::string& npc_id, const std::string& action);
    // index -1: the gold, -2: the gold and every item, 0 or more: that item alone.
    void take_loot(TilePos tile, int index);
    void gain_xp(std::int64_t amount, bool from_monster);
    void damage_player(std::int64_t raw, Creature* attacker);
    void cast_spell(int index);
    void cast_spell_key(std::string_view key, const SpellDef* rune = nullptr);
    void use_rune(std::string_view item_key);
    void activate_slot(int index);
    void use_potion(std::string_view kind);
    void use_item(std::string_view item_key);
    Ref self_ref() { return Ref(this, _combat_life); }

    // ==== The online service's calls (world_net.cpp, world_remote.cpp, world_mirror.cpp)
    void net_player(int peer, const Json& data) override;
    void net_move(int peer, const TilePos& tile, int dir) override;
    void net_gone(int peer) override;
    void net_say(int peer, const std::string& text) override;
    void net_damage(int from_peer, std::int64_t dmg, int missile) override;
    void net_hurt(int peer, std::int64_t real, std::int64_t hp, std::int64_t max_hp) override;
    void net_death_penalty(const std::string& penalty, const std::string& killer) override;
    void show_message(const std::string& text, const Color& colour) override;
    void gain_xp(std::int64_t amount) override;
    int target_peer() const override;
    void clear_target() override;
    void set_player_mark(int skull, const std::string& guild) override;
    void set_player_guild(int emblem, const std::string& guild) override;
    void gm_teleport(const TilePos& tile) override;
    void banner(const std::string& text) override;
    void mob_add(const MobAddEntry& entry) override;
    void mob_upd(const MobUpdEntry& entry) override;
    void mob_del(int sid, bool died) override;
    void mob_attack(int sid, int peer, std::int64_t dmg, int missile) override;
    void mob_fx(const Json& fx) override;
    void mob_reward(int sid, const std::string& name, const TilePos& tile, double share, bool owner,
                    const MobRewardExtra& extra) override;
    void server_event(const Json& event) override;
    void area_blow(std::int64_t dmg, const std::string& boss) override;
    void arena_teleport(const TilePos& tile, int peer) override;

    // ==== Input the viewport hands on: the window's close request arrives as the quit event
    void unhandled_input(InputEvent& event) override;

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;

private:
    // The developer tools, tests and benchmarks reach the world's inside through this one seam.
    friend struct WorldDevSeam;
    friend class CombatRules;
    class CreatureLink;
    class ClockLink;

    struct Perf {
        int frames = 0;
        double total_ms = 0.0;
        double worst_ms = 0.0;
        int spikes = 0;
        double spawn_ms = 0.0;
        double think_ms = 0.0;
        int pauses = 0;
        std::int64_t last_ticks = -1;
    };

    // ---- start-up and frame (world.cpp)
    void _startup();
    std::optional<TilePos> _find_temple() const;
    void _frame(double dt);
    void _regen_tick(double dt);
    void _autosave_tick(double dt);
    void _net_health_tick(double dt);
    void _perf_tick();
    void _auto_step();
    void _on_player_stepped(Creature& creature);
    // A mirror takes its tile only when nobody holds it, and never on the rift floor.
    void _take_tile_if_free(Creature& creature);
    void _remote_visibility(Creature& creature) const;
    Creature* _make_creature(int look);
    Monster* _make_monster(int look);

    // ---- occupancy and entry (world_occupancy.cpp)
    TilePos _walkable_near(TilePos point, const std::vector<TilePos>& avoid = {}, int bound = 6);
    bool _has_floor_change(TilePos tile) const;
    void _refresh_visibility();
    static int _dist(TilePos a, TilePos b);

    // ---- places (world_places.cpp)
    std::string _town_name(TilePos tile) const;
    const DungeonRecord& _dungeon_at(TilePos tile) const;

    // ---- NPCs
    void _spawn_npcs();
    void _npcs_think(double dt);

    // ---- spawning (world_spawns.cpp)
    Creature* _spawn(LiveSpawn& point);
    void _load_spawns(const std::vector<SpawnPoint>& points);
    void _setup_bosses();
    bool _boss_allowed(const LiveSpawn& point) const;
    void _tick_spawn(LiveSpawn& point, double dt);
    void _spawn_tick(double dt);
    bool _spawn_active(const LiveSpawn& point) const;

    // ---- guards, stalls, flags and guild experience (world_guards.cpp)
    void _spawn_guards();
    void _guards_think(double dt);
    void _on_shops(const Json& stalls);
    void _on_siege(const Json& record);
    // Each flag shown only while its site's floor is.
    void _refresh_flags();
    void _guild_xp_tick(double dt);

    // ---- remote players (world_remote.cpp)
    // The raw damage less the hero's armour and shield block, floored at 0.
    std::int64_t _armour_cut(std::int64_t raw);
    void _train_shield(std::int64_t raw);

    // ---- developer options (world_debug.cpp)
    static std::span<const DevOption> _dev_options();
    void _debug_args();
    void _validate();
    // Scenarios started after the prologue would run under its story panel.
    void _close_prologue();
    void _debug_screenshot();
    // Quick actions; a malformed value is reported on standard error and skipped.
    void _party_test();
    void _spawn_near_hero(const std::string& name);
    void _give_rare(const std::string& key);
    // Whether the NPC stands on the map; reports the option's malformed value when not.
    bool _placed_npc(std::string_view option, const std::string& npc_id) const;
    // Sheet exporters and asset checks (world_exporters.cpp). A picture or sound that cannot
    // be written is reported and ends the run with status 1.
    static constexpr int GALLERY_WEST = 12;
    static constexpr int GALLERY_NORTH = 6;
    static constexpr int GALLERY_COLUMNS = 6;
    static constexpr int GALLERY_SPACING = 4;
    static constexpr int GALLERY_GROUND = 168;
    static constexpr int MEM_PASSES = 24;
    static constexpr int MEM_JUMP = 12;
    static constexpr int MEM_LANDING_RADIUS = 4;
    static constexpr int MEM_WAITS = 20;
    static constexpr double MEM_WAIT = 0.25;
    static constexpr int MUSIC_SOUTH = 12;
    void _item_sheet(const std::string& range, const std::string& path);
    void _look_sheet(const std::string& path);
    void _face_test(const std::string& path);
    void _furni_gallery(const std::string& range);
    void _music_test(const std::string& folder);
    void _sfx_test();
    void _ground_stats();
    Task _mem_test();
    bool _write_picture(const Image& picture, const std::string& path, std::string_view option);

    // The entry rule; `speak` posts the refusal messages (throttled), searches stay silent.
    bool _entry_allowed(TilePos tile, const Creature* creature, bool speak);
    // An entry refusal message, at most one every two seconds.
    void _refusal(const std::string& text);
    bool _near_temple(TilePos tile) const;

    WorldServices _services;
    std::shared_ptr<const void> _combat_life = std::make_shared<int>(0);
    std::unique_ptr<WorldBundle> _bundle;
    std::unique_ptr<CreatureLink> _creature_link;
    std::unique_ptr<ClockLink> _clock_link;
    Camera* _cam = nullptr;
    WorldInfo _rinfo;
    GroundTileset _tileset;
    std::unordered_map<const Creature*, Connection> _death_links;
    struct NpcState {
        TilePos home;
        double think = 0.0;
        bool stall = false;
    };
    std::unordered_map<const Creature*, NpcState> _npc_state;
    std::vector<Connection> _links;
    std::optional<std::int64_t> _last_refusal_ms;  // none: never shown
    bool _save_failure_posted = false;
    bool _player_dead = false;
    int _spawned_this_frame = 0;
    double _guard_cd = GUARD_SHOT_TIME;
    bool _guard_warned = false;
    double _guild_xp_cd = GUILD_XP_TIME;
    double _net_cd = NET_HP_TIME;
    std::string _net_hp;
    int _walk_dx = 1;
    int _walk_dy = 0;
    int _walk_count = 0;
    Perf _perf;
    double _spawn_startup_ms = 0.0;
    // developer flags
    bool _autowalk = false;
    bool _autofight = false;

    // ---- Input and walking (world_input.cpp)
    // The poll: the next action whenever the player is free to act.
    void _player_input();
    void _check_long_press();
    // "erva", "rocha" or "".
    std::string _gather_kind_at(TilePos tile) const;
    void _gather(TilePos tile);
    std::int64_t _now_ms() const;
    Step _held_dir() const;
    std::optional<Step> _move_vec(int keycode) const;
    std::optional<Step> _mouse_dir() const;
    bool _step_dir(Step dir);
    bool _handle_input(InputEvent& event);
    void _click(const InputEvent& event);
    bool _held(int keycode) const;
    struct Press {
        std::int64_t ms;
        TilePos tile;
        Vec2 screen;
    };
    std::optional<Step> _queued_dir;
    std::int64_t _queued_ms = 0;
    bool _mouse_walk = false;
    std::int64_t _mouse_down_ms = 0;
    std::optional<Press> _press;
    std::unordered_map<TilePos, std::int64_t, TileHash> _gathered;

    // ---- Paths and floors (world_paths.cpp)
    // A unit step from `from` towards `to` for the creature on `from`; none when there is none.
    Step _next_step_towards(TilePos from, TilePos to);
    // The tiles to walk, first step first, without the start; empty when none or already there.
    std::vector<TilePos> _find_path(TilePos from, TilePos to, bool adjacent = false, int bound = PATH_BOUND);
    // The path a click on the tile walks: breadth-first near the hero, else the guide's grid.
    std::vector<TilePos> _click_path(TilePos tile);
    // Where a recall lands: the first inside tile the hero may enter (a guild mate may stand on
    // one), else the first walkable, else the first.
    TilePos _hq_landing(const HouseDef& house);
    void _sync_below(TilePos tile);
    void _play_step(TilePos tile);
    void _music_tick(double dt);
    void _floor_rules(TilePos at);
    bool _left_foot = false;
    double _music_cd = 0.0;
    std::optional<std::int64_t> _last_recall_ms;

    // ---- Examine (world_examine.cpp)
    static std::string _npc_faction_owner(std::string_view npc_id);

    // ---- Dialogue (world_dialog.cpp)
    DialogView _vocation_screen(const std::string& npc_id);
    DialogView _travel(const std::string& npc_id, const std::vector<std::string>& args);
    DialogView _festival_buy(const std::string& npc_id, const std::string& index);
    DialogView _main_talk(const std::string& npc_id);
    DialogView _main_fragments(const std::string& npc_id);
    // Whether the NPC's screens offer this action now.
    bool _offered(const std::string& npc_id, const std::string& action);

    // ---- Rewards (world_rewards.cpp)
    void _on_monster_died(Creature& monster);
    void _mob_remove_fx(Creature& monster, const MonsterDef& def);
    void _kill_rewards(const std::string& name, const MonsterDef& def, TilePos tile, bool is_boss, double share,
                       bool loot, bool hostile_order);
    void _corpse_add(TilePos tile, const std::string& name, const std::vector<CorpseItem>& items, std::int64_t gold);
    void _remove_item(TilePos tile, int id);
    void _story_boss_killed(const std::string& name);
    void _advance_main_from_kills();
    // The refusal or the giver's closing line with the reward.
    std::string _complete_quest(const std::string& quest_id);

    // ---- Death (world_death.cpp)
    void _on_player_died();
    // What the latest death took, for the online penalty that gives half back.
    std::int64_t _last_xp_loss = 0;

    // ---- Combat (world_combat.cpp)
    void _player_combat(double dt);
    // Every hit the hero deals ends here.
    void _deal(Creature* creature, std::int64_t damage, int effect_id, std::string_view element = "fisico");
    // A hit that lands later: nothing once the world or the creature is gone or going.
    static void _deal_id(const Ref& world, const NodeRef<Creature>& creature, std::int64_t damage,
                         int effect_id, std::string element);
    void _ammo_shot();
    void _skill_msg(const std::string& text);
    int _weapon_missile() const;
    std::string_view _weapon_element() const;
    std::int64_t _mitigate(std::int64_t damage);
    static void _monster_ranged_hit(const Ref& world, const NodeRef<Creature>& monster,
                                    std::int64_t damage);
    // A remote player the hero may fight anywhere: the duel partner or an arena foe.
    bool _duel_foe(const Creature* creature);
    void _autofight_tick();

    // ---- Spells and consumables (world_spells.cpp)
    bool _support_spell(const SpellDef& spell);
    void _aoe_hit(TilePos centre, const SpellDef& spell);
    Task _spell_test();

    // ---- Monsters (world_monsters.cpp)
    void _monsters_think(double dt);

    // ---- Look (world_look.cpp)
    void _refresh_player_look();
    std::optional<Appearance> _last_look;

    // ---- Developer scenarios (world_scenarios.cpp and the dev_scenarios_*.cpp beside it)
    // Feeds a key or a left-button event to the viewport, as the window would.
    void _key(int keycode, bool pressed);
    void _mouse(Vec2 screen, bool pressed);
    // Furnishes a city's house offline and shows the bed's preview; the value is "city,number"
    // with an optional ",wall" (dev_scenarios_deco.cpp).
    void _deco_test(const std::string& value);
    Task _input_test();
    Task _kill_test();
    Task _loot_test();
    // Among the spawn points on the temple's floor more than 14 tiles from it, the nearest; the
    // first in list order on a tie.
    LiveSpawn* _nearest_spawn(bool skip_bosses);
    Task _story_test();
    void _travel_test();
    void _choose_test(const std::string& cls_key);
    Task _press_for(int keycode, double hold, double after);
    void _gather_test();
    Task _gather_watch(TilePos node);
    static constexpr double GATHER_WATCH_SECONDS = 40;
    static constexpr double GATHER_WATCH_STEP = 0.25;
    // The interface features, the pose gallery, the effect show, the guild-house recall and
    // the factions (dev_scenarios_play.cpp); a mode is the option's tail without its "=".
    void _interface_test(const std::string& mode);
    void _pose_test();
    Task _fx_test();
    Task _hq_test();
    void _faction_test(const std::string& mode);
    // A siege flag and a stall beside the hero, for a picture of both (dev_scenarios_content.cpp).
    void _siege_look();
    // The world's hidden content (dev_scenarios_content.cpp).
    Task _secret_test(std::string mode);
    Task _puzzle_test(std::string value);
    Task _tower_test(std::string value);
    // The game masters' commands seen from two clients, role "a" (a game master) or "b"
    // (dev_scenarios_online.cpp).
    Task _gm_test(std::string role);
    // Two clients against a server: chat, trade, duel, a fight and a guild, printed as NETTEST lines.
    Task _net_test(std::string role);
    std::pair<int, Creature*> _first_remote() const;
    // Remote players in view, and the first of them within `radius` of `tile` (null for none).
    std::size_t _remotes_in_view() const;
    Creature* _remote_near(TilePos tile, int radius) const;
    // Resumes once `ready` holds, looking every tenth of a second, or after `most` seconds;
    // `each` runs at every look.
    Task _wait_for(std::function<bool()> ready, double most, std::function<void()> each = {});
    // A scenario's lead: its `partners` in view first, then `seconds`, so clients that entered
    // the world a few seconds apart still take their steps together.
    Task _lead(double seconds, std::size_t partners);
    // Trade, guilds and the realm played by two to four clients (dev_scenarios_online.cpp).
    Task _b9_test(std::string role);
    Task _m5_test(std::string role);
    Task _deco_online(std::string role);
    Task _b13_test(std::string role);
    Task _b14_test(std::string role);
    // The temple of the town so named; the start temple when there is none.
    TilePos _town_temple(std::string_view name) const;
    // Against the server's monsters and world events (dev_scenarios_pve.cpp): a shared kill and
    // monsters closing in, a world boss and an invasion, the final boss's room, the abilities.
    Task _pve_test(std::string role);
    Task _ev_test(std::string role);
    Task _final_test(std::string role);
    Task _abil_test();
    // The hero put straight on a tile, that floor and view shown, the move reported.
    void _stand_at(TilePos tile);
    // The live mirrors by server id, in id order.
    std::vector<std::pair<int, Creature*>> _mirrors() const;
    void _refill(std::int64_t health);
    // "health/maximum" of the mirror of that name, or "não vejo".
    std::string _boss_state(const std::string& name) const;
    // The server id of the mirror of that name within `radius` of the hero; 0 for none.
    int _mirror_named_near(const std::string& name, int radius) const;
    // Hits the mirror until it is gone or down to `share` of its maximum health.
    Task _beat_down(int sid, double share);
};

}  // namespace quelmar
