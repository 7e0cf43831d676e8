#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/const_table.hpp"
#include "engine/color.hpp"
#include "engine/json_util.hpp"
#include "engine/rng.hpp"

namespace quelmar {

struct Bonus {
    std::string key{};
    int value = 0;
    bool operator==(const Bonus&) const = default;
};

// The rolled rarity of one item instance: tier 1 to 4 and its bonuses in the order they were
// rolled. The empty record (tier 0, no bonuses) is a plain item.
struct ItemExtra {
    int tier = 0;
    std::vector<Bonus> bonuses;

    bool empty() const { return tier <= 0; }
    // The value of a bonus, 0 when the item lacks it.
    int bonus(std::string_view key) const;
    // {"r": tier, "b": {key: value}}; an empty object for the empty record.
    Json to_json() const;
    // Reads what to_json wrote; anything malformed, or a tier outside 1 to 4, gives the empty
    // record, and bonuses that are not whole numbers are skipped.
    static ItemExtra from_json(const Json& value);

    bool operator==(const ItemExtra&) const = default;
};

struct BonusDef {
    std::string_view key{};
    std::string_view label{};
    int min = 0;
    int max = 0;
};

struct UniqueDef {
    std::string_view key{};
    std::string_view text{};
};

// The rarity tiers and their bonuses. Keeps no state: every roll takes the caller's generator.
class Rarity {
public:
    Rarity() = delete;

    static constexpr int TIERS = 5;
    static constexpr std::array<std::string_view, TIERS> NAMES{"Comum", "Incomum", "Raro", "Épico",
                                                               "Lendário"};
    static constexpr std::array<Color, TIERS> COLORS{Color(0.75f, 0.75f, 0.78f), Color(0.4f, 0.95f, 0.45f),
                                                     Color(0.4f, 0.65f, 1.0f), Color(0.75f, 0.45f, 1.0f),
                                                     Color(1.0f, 0.72f, 0.25f)};
    // Rollable bonuses per tier; the top tier adds one unique on top.
    static constexpr std::array<int, TIERS> BONUS_COUNT{0, 1, 2, 3, 3};
    static const ConstTable<BonusDef, &BonusDef::key> BONUSES;
    static const ConstTable<UniqueDef, &UniqueDef::key> UNIQUES;

    // The tier a catalogue item shows by its type and price alone, before any roll: quest
    // items and the dearest are the top tier; others are tier 0, 2 or 3 by price.
    static int price_tier(std::string_view type, int price);
    // Tier 0 to 4 for a drop from "world", "boss", "craft" or anything else ("normal").
    static int roll_rarity(std::string_view source, Rng& rng);
    // The item's price class from 0 to 1.
    static double tier(std::string_view key);
    // One bonus for the item, never one of `exclude`; an empty key when nothing is left.
    static Bonus roll_bonus(std::string_view key, Rng& rng, std::span<const std::string> exclude = {});
    // The rolled data of a new item of this tier; the empty record for tier 0 or below.
    static ItemExtra make(std::string_view key, int tier, Rng& rng);
    // Tooltip lines: the tier name in brackets, then one line per bonus.
    static std::string describe(const ItemExtra& extra);
    static Color color(const ItemExtra& extra);
};

}  // namespace quelmar
