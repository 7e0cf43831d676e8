#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/node.hpp"
#include "engine/node_ref.hpp"
#include "engine/rng.hpp"
#include "map/tile_pos.hpp"
#include "world/world.hpp"

namespace quelmar {

class Clock;

// A weekly rule of the rift, with its multipliers (1 where it changes nothing).
struct RiftModifier {
    std::string_view key;
    std::string_view name;
    std::string_view description;
    double damage = 1.0;
    double health = 1.0;
    double gold = 1.0;
    double count = 1.0;
    double experience = 1.0;
};

// The end-game's world: the rift, an endless cave of generated floors on a map floor of its own.
class Endgame : public Node {
public:
    static constexpr int RIFT_Z = 10;
    static constexpr int RIFT_ORIGIN_X = 1500;
    static constexpr int RIFT_ORIGIN_Y = 1500;
    static constexpr int MONSTER_CLEARANCE = 10;  // no rift monster nearer the start
    static constexpr std::array<std::string_view, 8> RIFT_POOL{"Espectro Gelado", "Elemental de Fogo", "Dragão Jovem",
                                                               "Demônio",         "Sombra",            "Súcubo",
                                                               "Yeti",            "Anão Renegado"};
    static constexpr Color RIFT_COLOR{0.85f, 0.6f, 1.0f};

    using Modifier = RiftModifier;
    static constexpr std::array<Modifier, 4> MODIFIERS{
        Modifier{"furia", "Fúria", "monstros causam +30% de dano", 1.3},
        Modifier{"couraca", "Couraça", "monstros têm +50% de vida", 1.0, 1.5},
        Modifier{"riqueza", "Riqueza", "+60% de ouro e loot dobrado", 1.0, 1.0, 1.6},
        Modifier{"horda", "Horda", "o dobro de monstros, +25% de XP", 1.0, 1.0, 1.0, 2.0, 1.25}};

    static constexpr Color BOSS_COLOR{1.0f, 0.55f, 0.3f};
    static constexpr Color BOSS_QUIET_COLOR{1.0f, 0.65f, 0.4f};
    static constexpr Color GONE_COLOR{0.8f, 0.7f, 1.0f};
    static constexpr Color WIN_COLOR{1.0f, 0.85f, 0.4f};
    static constexpr Color WON_BY_OTHERS_COLOR{1.0f, 0.85f, 0.6f};
    static constexpr Color INVASION_COLOR{1.0f, 0.5f, 0.8f};
    static constexpr Color PROGRESS_COLOR{1.0f, 0.6f, 0.85f};
    static constexpr TilePos NO_TILE{-1, -1, -1};

    explicit Endgame(World& world);

    // Offline only: the world boss's and the invasion's timers.
    void process(double dt) override;
    // Starts an offline world boss now; a name picks its row when it is one.
    void spawn_world_boss(std::string_view name = "");
    // Starts an offline invasion now, of that town when given.
    void start_invasion(std::string_view town = "");
    // A world-event record of the server; a malformed one is ignored.
    void on_server_event(const Json& event);
    // A tile of the region near its centre a monster may stand on, or NO_TILE.
    TilePos _region_spot(int region, int z = 7);
    // The story city under the hero's level, else the fallback.
    std::string _invasion_town();

    // This week's modifier: weeks since the Unix epoch, modulo the four.
    static const Modifier& modifier(std::int64_t unix_seconds);
    // The monsters a rift floor wants under a modifier.
    static int wanted(int floor, const Modifier& m);
    static double scale(int floor);
    static TilePos rift_tile(int x, int y) { return TilePos{RIFT_ORIGIN_X + x, RIFT_ORIGIN_Y + y, RIFT_Z}; }

    void enter_rift();
    void next_rift_floor();
    void leave_rift();
    // True when the step was the rift's own: its hole or its ladder.
    bool on_step(TilePos tile);
    void _clear_rift();
    // A monster died: it leaves the floor's list; an invader counts down the invasion.
    void on_monster_died(Creature& monster);

    // An event monster: spawned near the tile, its definition scaled when a multiplier is not 1.
    Creature* _make(std::string_view name, TilePos tile, double health = 1.0, double damage = 1.0,
                    double experience = 1.0, double gold = 1.0);

    int rift_floor = 0;
    std::unordered_set<TilePos, TileHash> rift_cells;
    std::vector<Creature*> rift_mobs;
    TilePos rift_return{-1, -1, -1};
    Rng rng;
    double boss_timer = 0.0;
    NodeRef<Creature> boss_mob;
    double boss_life = 0.0;
    TilePos boss_pos = NO_TILE;
    std::string boss_name;
    double invasion_timer = 0.0;
    std::string invasion_city;
    int invasion_left = 0;
    double invasion_life = 0.0;
    std::vector<NodeRef<Creature>> invasion_mobs;

private:
    std::int64_t _unix_time() const;
    bool _alive(const NodeRef<Creature>& monster) const;
    void _banner(const std::string& text);
    void _remove(const NodeRef<Creature>& monster);
    void _end_invasion(bool won);
    // Tokens into the bag, one by one: what entered is counted, the rest is reported lost.
    int _give_tokens(int count);
    // The share of a won invasion: tokens and 4% of the next level's experience.
    int _invasion_reward();
    World& _world;
    // Event monsters' spawn records; they never respawn and live as long as the world.
    std::deque<LiveSpawn> _points;
};

}  // namespace quelmar
