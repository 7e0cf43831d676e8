#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/const_table.hpp"
#include "engine/color.hpp"

namespace quelmar {

// One drop of a kill: item key, chance from 0 to 1 (1 always drops), least and most pieces.
struct LootRow {
    std::string_view key{};
    double chance = 0.0;
    int least = 0;
    int most = 0;
};

// The options of a raw monster row; an absent option keeps its default.
struct MonsterOptions {
    std::span<const LootRow> loot{};
    int corpse = 0;  // item id left on the tile at death; 0 leaves none
    std::optional<int> speed{};
    bool boss = false;
    bool world = false;  // world boss, always together with boss
    bool final = false;  // the final boss
    std::optional<int> range{};
    std::optional<int> missile{};
};

// The raw row: everything else follows from the level and the boss flags.
struct MonsterRow {
    int lvl = 0;
    int look = 0;
    std::optional<Color> tint{};  // multiplies the sprite's colours; components may exceed 1
    MonsterOptions options;
};

struct MonsterEntry {
    std::string_view name{};
    MonsterRow row;
};

// Damage multiplier of one element on a group's monsters.
struct ElementMultiplier {
    std::string_view element{};
    double factor = 1.0;
};

struct CreatureGroup {
    std::string_view name{};
    std::span<const ElementMultiplier> multipliers{};
};

// A pair of names: monster to group, monster to condition, boss to minion, alias to monster,
// element to display name.
struct NamePair {
    std::string_view key{};
    std::string_view value{};
};

// The factor of an element in a list of multipliers; 1 for an element the list lacks.
double multiplier_for(std::span<const ElementMultiplier> multipliers, std::string_view element);

// The derived definition of a monster, the same on client and server. Shared and const: a caller
// that needs other numbers takes a copy (everything in it is owned or points at constant tables).
struct MonsterDef {
    int lvl = 0;
    int look = 0;
    int hp = 0;
    int dmg = 0;
    int arm = 0;
    int xp = 0;
    int speed = 0;
    std::array<int, 2> gold{0, 0};  // least and most gold of a kill
    std::vector<LootRow> loot{};
    int corpse = 0;
    bool boss = false;
    std::optional<Color> tint{};
    std::optional<int> range{};
    std::optional<int> missile{};
    bool final = false;
    bool world = false;
    std::vector<ElementMultiplier> res{};
    std::string group{};
    std::string cond{};    // empty: inflicts no condition
    bool healer = false;
    std::string summon{};  // empty: calls no minion
    std::optional<double> respawn{};  // seconds, bosses only

    bool empty() const { return lvl == 0; }
    // Attack reach in tiles.
    int reach() const { return range.value_or(1); }
    double res_of(std::string_view element) const { return multiplier_for(res, element); }
};

// The monster catalogue: raw rows keyed by display name, the elements, the creature groups and
// the monsters' group, condition, healing and summoning.
class MonsterDB {
public:
    using Table = ConstTable<MonsterEntry, &MonsterEntry::name>;
    using Pairs = ConstTable<NamePair, &NamePair::key>;

    static const Table DEFS;
    static constexpr std::array<std::string_view, 7> ELEMENTS{"fisico", "fogo",    "gelo", "terra",
                                                              "energia", "sagrado", "morte"};
    static const Pairs ELEM_NAMES;
    static const ConstTable<CreatureGroup, &CreatureGroup::name> GROUPS;
    static const Pairs GROUP_OF;
    static const Pairs COND_OF;
    static constexpr std::array<std::string_view, 5> HEALERS{
        "Goblin Xamã", "Ocultista", "Súcubo", "Morwen, a Feiticeira", "Mestre do Véu"};
    static const Pairs SUMMONS;
    static const Pairs ALIASES;

    // The derived definition, built on the first call for the name and then shared; the empty
    // record for a name outside the table. Knows no aliases. Safe from any thread.
    static const MonsterDef& get_def(std::string_view name);
    static bool has(std::string_view name);
    // The multipliers of the name's group; none ("humano") for a name without a group.
    static std::span<const ElementMultiplier> resist(std::string_view name);

    // The group's name, "humano" when the name has none.
    static std::string_view group_of(std::string_view name);

private:
    static MonsterDef build_def(std::string_view name, const MonsterRow& row);
};

}  // namespace quelmar
