#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/node.hpp"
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

    explicit Endgame(World& world);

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
    // A monster died: it leaves the floor's list.
    void on_monster_died(Creature& monster);

    // An event monster: spawned near the tile, its definition scaled when a multiplier is not 1.
    Creature* _make(std::string_view name, TilePos tile, double health = 1.0, double damage = 1.0,
                    double experience = 1.0, double gold = 1.0);

    int rift_floor = 0;
    std::unordered_set<TilePos, TileHash> rift_cells;
    std::vector<Creature*> rift_mobs;
    TilePos rift_return{-1, -1, -1};
    TilePos boss_pos{-1, -1, -1};
    Rng rng;

private:
    std::int64_t _unix_time() const;
    World& _world;
    // Event monsters' spawn records; they never respawn and live as long as the world.
    std::deque<LiveSpawn> _points;
};

}  // namespace quelmar
