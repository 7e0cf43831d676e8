#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas_item.hpp"
#include "engine/color.hpp"
#include "engine/node.hpp"
#include "engine/node_ref.hpp"
#include "engine/rng.hpp"
#include "engine/tile_pos.hpp"
#include "world/hud_port.hpp"

namespace quelmar {

class Creature;
class TelegraphDrawing;
class World;
struct MonsterDef;

// One kind of condition a monster can put on the hero.
struct ConditionInfo {
    std::string_view key;
    std::string_view name;
    double time = 0.0;
    double dot = 0.0;   // share of the monster's damage per tick; 0: no ticks
    double slow = 1.0;  // speed factor
    bool stun = false;
    Color color;
};

struct ConditionState {
    double left = 0.0;
    double tick = 2.0;
    std::int64_t dmg = 1;
};

// A ground attack: a square of tiles that strikes when its time runs out.
struct Telegraph {
    std::vector<TilePos> tiles;
    double left = 0.0;
    double full = 0.0;
    std::int64_t damage = -1;  // -1: a display without damage
    NodeRef<TelegraphDrawing> drawing;
};

// The red squares of a ground attack, drawn above the creatures.
class TelegraphDrawing final : public CanvasItem {
public:
    static constexpr int DRAW_ORDER = 5;
    static constexpr Color FILL{1.0f, 0.15f, 0.1f};
    static constexpr Color OUTLINE{1.0f, 0.4f, 0.2f, 0.9f};
    explicit TelegraphDrawing(std::vector<TilePos> tiles);
    float opacity = 0.3f;
    void draw(Renderer& renderer) override;

private:
    std::vector<TilePos> _tiles;
};

// Conditions on the hero with their damage over time, the single-player monster tactics
// (fleeing, healing, summoning, boss phases), boss ground attacks and the "u_regen" bonus.
class CombatRules final : public Node {
public:
    static constexpr std::array<ConditionInfo, 5> COND_INFO{{
        {"veneno", "Envenenado", 12.0, 0.06, 1.0, false, Color{0.5f, 1.0f, 0.4f}},
        {"queimadura", "Queimando", 8.0, 0.09, 1.0, false, Color{1.0f, 0.55f, 0.2f}},
        {"sangramento", "Sangrando", 10.0, 0.05, 1.0, false, Color{0.95f, 0.2f, 0.25f}},
        {"congelamento", "Congelado (lento)", 6.0, 0.0, 0.55, false, Color{0.55f, 0.85f, 1.0f}},
        {"atordoamento", "Atordoado", 1.5, 0.0, 1.0, true, Color{1.0f, 0.95f, 0.4f}},
    }};
    static constexpr double TICK_TIME = 2.0;
    static constexpr double INFLICT_CHANCE = 0.25;
    static constexpr double REGEN_TIME = 5.0;
    static constexpr double DECISION = 0.25;
    static constexpr Color CURED{0.6f, 1.0f, 0.7f};
    static constexpr Color FURY{1.0f, 0.4f, 0.3f};

    CombatRules(World& world, std::uint64_t seed);

    static const ConditionInfo* info(std::string_view key);
    void apply(std::string_view key, std::int64_t monster_damage);
    void cure(const std::vector<std::string_view>& keys);
    bool stunned() const { return active("atordoamento"); }
    double speed_mult() const { return active("congelamento") ? 0.55 : 1.0; }
    bool active(std::string_view key) const;
    void on_player_hit(const MonsterDef& def, std::int64_t real_damage);
    bool monster_act(Creature& monster, const MonsterDef& def, int distance);
    void show_phase(Creature* monster, const std::string& boss_name, int phase);
    void show_telegraph(TilePos centre, int radius, double delay, const std::string& boss_name,
                        std::int64_t damage = -1);
    void update(double dt);
    std::vector<ConditionChip> chips() const;

    Rng rng;
    // In the order the conditions began.
    std::vector<std::pair<std::string, ConditionState>> conds;
    std::vector<Telegraph> telegraphs;
    double regen_cd = REGEN_TIME;
    // The last update's time, in milliseconds.
    double update_ms = 0.0;

protected:
    void process(double dt) override { update(dt); }

private:
    void _refresh_hud();
    void _tick_conditions(double dt);
    void _tick_telegraphs(double dt);
    void _regen(double dt);
    bool _flee(Creature& monster, const MonsterDef& def, double h, int distance);
    bool _heal(Creature& monster, double h);
    bool _summon(Creature& monster, const MonsterDef& def, double h);
    void _phase(Creature& monster, const MonsterDef& def, double h, int distance);

    World& _world;
};

}  // namespace quelmar
