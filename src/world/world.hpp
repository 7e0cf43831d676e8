#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/monster_db.hpp"
#include "engine/canvas_item.hpp"
#include "engine/color.hpp"
#include "engine/node_ref.hpp"
#include "engine/rng.hpp"
#include "engine/signal.hpp"
#include "engine/user_args.hpp"
#include "map/creature.hpp"
#include "map/ground_tileset.hpp"
#include "map/map_data.hpp"
#include "map/spawn_file.hpp"
#include "map/tile_geometry.hpp"
#include "map/world_info.hpp"
#include "net/world_port.hpp"
#include "world/hud_port.hpp"

namespace quelmar {

class Camera;
class DayNight;
class Game;
class MapView;
class Music;
class Net;
class Settings;
class Sfx;
class Things;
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
};

// A spawn point as the world runs it: the file's point, its living monster, the clock to the
// next attempt and, for a boss, its dungeon.
struct LiveSpawn {
    SpawnPoint point;
    NodeRef<Creature> mob;
    double timer = 0.0;
    std::optional<DungeonRecord> dungeon;
};

// What the world keeps beside a monster's creature.
struct MonsterMeta {
    MonsterDef db;
    LiveSpawn* spawn = nullptr;  // points live as long as the world
    double think = 0.0;
    double atk = 1.0;
};

struct TileHash {
    std::size_t operator()(const TilePos& p) const {
        return (static_cast<std::size_t>(static_cast<std::uint32_t>(p.x)) * 73856093u) ^
               (static_cast<std::size_t>(static_cast<std::uint32_t>(p.y)) * 19349663u) ^
               (static_cast<std::size_t>(static_cast<std::uint32_t>(p.z)) * 83492791u);
    }
};

// The logic of the world scene: it owns the map, its renderer and every creature on it, runs
// the single-player simulation and mirrors the online world. Split by duty over world_*.cpp.
class World : public CanvasItem, public InputReceiver, public NetWorldPort {
public:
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

    // Takes the bundle the loader read; a bundle without a map ends the program at start-up.
    World(WorldServices services, std::unique_ptr<WorldBundle> bundle);
    ~World() override;

    // ---- components (start-up makes them; they live as long as the world)
    std::unique_ptr<MapData> map;
    MapView* view = nullptr;
    MapView* view_below = nullptr;
    Creature* player = nullptr;
    Camera* _cam = nullptr;
    HudPort* hud = nullptr;
    DayNight* daynight = nullptr;

    // ---- creatures and world data
    std::unordered_map<TilePos, Creature*, TileHash> occupied;
    std::vector<Creature*> monsters;
    std::map<std::string, Creature*> npcs;
    std::vector<Creature*> guards;
    std::deque<LiveSpawn> spawns;
    std::deque<LiveSpawn> bosses;
    std::vector<DungeonRecord> dungeons;
    WorldInfo _rinfo;
    TilePos temple{};

    // ---- player intent
    NodeRef<Creature> target;
    std::vector<TilePos> path;
    bool input_locked = false;

    // ---- timers and cooldowns, seconds
    std::map<std::string, double> spell_cd;
    double potion_cd = 0.0;
    double gcd = 0.0;
    double heal_gcd = 0.0;
    double regen_cd = 0.0;
    double autosave_cd = AUTOSAVE_TIME;
    double _net_cd = NET_HP_TIME;
    std::string _net_hp;

    Rng rng;
    Signal<Creature*> target_changed;
    Signal<int> floor_changed;

    // ---- developer flags
    bool _autowalk = false;
    double debug_zoom = 0.0;

    // ---- services, for the companions and the interface
    Game& game() const { return services_.game; }
    Settings& settings() const { return services_.settings; }
    Things& things() const { return services_.things; }
    Net& net() const { return services_.net; }
    Sfx& sfx() const { return services_.sfx; }
    Music& music() const { return services_.music; }

    // ---- saving: "" when saved, else what failed (also posted once while autosaves fail)
    std::string save();

    // ---- occupancy and entry (world_occupancy.cpp)
    bool can_enter(TilePos tile, const Creature* creature);
    void place_creature(Creature& creature, TilePos tile);
    void move_creature(Creature& creature, TilePos tile);
    void remove_creature(Creature& creature);
    // The nearest tile the player may enter without a floor change; the point itself if none.
    TilePos _walkable_near(TilePos point, const std::vector<TilePos>& avoid = {}, int bound = 6);
    bool _has_floor_change(TilePos tile) const;
    void _refresh_visibility();
    static int _dist(TilePos a, TilePos b);

    // ---- spawning (world_spawns.cpp)
    Creature* _spawn(LiveSpawn& point);

    // ---- places (world_places.cpp)
    void change_floor(TilePos tile);
    std::string _town_name(TilePos tile) const;
    int region_at(TilePos tile) const;
    std::string region_name_at(TilePos tile) const;
    const DungeonRecord& _dungeon_at(TilePos tile) const;

    // ---- targeting (world_target.cpp)
    void set_target(Creature* creature);
    void target_nearest();

    // ---- messages (world_messages.cpp)
    void msg(const std::string& text, Color colour = Color{1, 1, 1, 1});
    void show_text(const Creature& creature, const std::string& text, Color colour);
    void show_damage(const Creature& creature, int amount);

    // ---- the player's walk
    void continue_walking(Creature& creature);

    // ---- guards and guild experience (world_guards.cpp)
    double guild_xp = 0.0;
    void _guild_xp_tick(double dt);

    // ---- the online service's calls (world_net.cpp)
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

    // ---- input: the window's close request arrives as the quit event
    void unhandled_input(InputEvent& event) override;

    // The metadata of a local monster; null for any other creature.
    MonsterMeta* meta_of(const Creature& creature);
    // Whether start-up has placed the player.
    bool started() const { return player != nullptr; }
    // Frames counted by the automatic walk's performance line.
    int perf_frames() const { return perf_.frames; }
    // What start-up's spawn step took, reading included ("Spawns em").
    double spawn_startup_ms() const { return spawn_startup_ms_; }

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;

private:
    friend struct WorldTestAccess;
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
    void _on_player_died();
    Creature* _make_creature(int look);

    // ---- NPCs
    void _spawn_npcs();
    void _npcs_think(double dt);

    // ---- spawning
    void _load_spawns(const std::vector<SpawnPoint>& points);
    void _setup_bosses();
    bool _boss_allowed(const LiveSpawn& point) const;
    void _tick_spawn(LiveSpawn& point, double dt);
    void _spawn_tick(double dt);
    bool _spawn_active(const LiveSpawn& point) const;
    void _on_monster_died(Creature& monster);

    // ---- guards, stalls, flags
    void _spawn_guards();
    void _guards_think(double dt);
    void _on_shops(const Json& stalls);
    void _on_siege(const Json& record);

    // ---- developer options (world_debug.cpp)
    void _debug_args();
    void _debug_screenshot();

    // The entry rule; `speak` posts the refusal messages (throttled), searches stay silent.
    bool _entry_allowed(TilePos tile, const Creature* creature, bool speak);
    // An entry refusal message, at most one every two seconds.
    void _refusal(const std::string& text);
    bool _near_temple(TilePos tile) const;

    WorldServices services_;
    std::unique_ptr<WorldBundle> bundle_;
    std::unique_ptr<CreatureLink> creature_link_;
    std::unique_ptr<ClockLink> clock_link_;
    GroundTileset tileset_;
    std::unordered_map<const Creature*, MonsterMeta> meta_;
    std::unordered_map<const Creature*, Connection> death_links_;
    struct NpcState {
        TilePos home;
        double think = 0.0;
        bool stall = false;
    };
    std::unordered_map<const Creature*, NpcState> npc_state_;
    std::vector<Connection> links_;
    std::optional<std::int64_t> last_refusal_ms_;  // none: never shown
    bool save_failure_posted_ = false;
    bool player_dead_ = false;
    int spawned_this_frame_ = 0;
    double guard_cd_ = GUARD_SHOT_TIME;
    bool guard_warned_ = false;
    double guild_xp_cd_ = GUILD_XP_TIME;
    int walk_dx_ = 1;
    int walk_dy_ = 0;
    int walk_count_ = 0;
    Perf perf_;
    double spawn_startup_ms_ = 0.0;
};

}  // namespace quelmar
