/*
 * Rolls how rare an item is, gives it bonuses to match, and turns the result into JSON, tooltip
 * text or a colour. roll_rarity picks a tier from a source name; make takes a tier and calls
 * roll_bonus once per bonus, passing along the keys already drawn. Each bonus grows with the
 * item's price class, which Rarity::tier works out from the catalogue. Results depend on the order
 * of draws from the passed generator, so adding or moving a draw alters what the same seed gives.
 */
#include "data/rarity.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/items.hpp"

namespace quelmar {
namespace {

// Rows are picked by position, so inserting or reordering one changes what a given draw yields.
// The keys are also what to_json writes: after a rename, a stored bonus still loads under its old
// key, but describe prints no line for it.
constexpr BonusDef BONUS_ROWS[] = {
    {"hp", "Vida", 8, 120},
    {"mana", "Mana", 8, 120},
    {"skill", "Skill da arma", 1, 6},
    {"speed", "Velocidade", 4, 24},
    {"lifesteal", "Roubo de vida %", 2, 8},
    {"crit", "Chance de crítico %", 2, 10},
    {"res_fogo", "Resistência a fogo %", 5, 20},
    {"res_gelo", "Resistência a gelo %", 5, 20},
    {"res_terra", "Resistência a terra %", 5, 20},
    {"res_morte", "Resistência a morte %", 5, 20},
};

constexpr UniqueDef UNIQUE_ROWS[] = {
    {"u_dmg", "Fúria Lendária: +15% de dano"},
    {"u_regen", "Vigor Eterno: recupera 2% da vida a cada 5 s"},
    {"u_xp", "Sabedoria Antiga: +10% de XP"},
};

// Bonuses that only make sense on the weapon that strikes.
constexpr std::string_view WEAPON_ONLY[] = {"skill", "lifesteal", "crit"};

// Lower bounds of the roll for tiers 4, 3, 2 and 1; a roll at or above all of them is tier 0.
struct RollBands {
    std::string_view source;
    std::array<double, 4> below;
};

// Bounds are tested left to right and must not fall along a row. Where two are equal the later
// tier cannot come up: for world, 0.42 up to 1.0 is tier 2 and no band is left for tier 1.
constexpr RollBands BANDS[] = {
    {"world", {0.12, 0.42, 1.0, 1.0}},
    {"boss", {0.03, 0.15, 0.4, 0.8}},
    {"craft", {0.0, 0.06, 0.2, 0.5}},
};
constexpr RollBands NORMAL_BANDS{"normal", {0.0, 0.015, 0.085, 0.3}};

bool valid_tier(int r) { return r >= 1 && r < Rarity::TIERS; }

}  // namespace

constinit const ConstTable<BonusDef, &BonusDef::key> Rarity::BONUSES{BONUS_ROWS};
constinit const ConstTable<UniqueDef, &UniqueDef::key> Rarity::UNIQUES{UNIQUE_ROWS};

int ItemExtra::bonus(std::string_view key) const {
    for (const Bonus& entry : bonuses) {
        if (entry.key == key) {
            return entry.value;
        }
    }
    return 0;
}

Json ItemExtra::to_json() const {
    if (empty()) {
        return Json::object();
    }
    Json by_key = Json::object();
    for (const Bonus& entry : bonuses) {
        by_key[entry.key] = entry.value;
    }
    return Json{{"r", tier}, {"b", by_key}};
}

ItemExtra ItemExtra::from_json(const Json& value) {
    if (!value.is_object()) {
        return {};
    }
    const auto tier = json_int(value, "r", 0);
    // Tested before the cast to int, so the cast sees only 1 to 4.
    if (tier < 1 || tier >= Rarity::TIERS) {
        return {};
    }
    ItemExtra extra;
    extra.tier = static_cast<int>(tier);
    const auto bonuses = value.find("b");
    if (bonuses != value.end() && bonuses->is_object()) {
        for (const auto& [key, amount] : bonuses->items()) {
            if (amount.is_number()) {
                extra.bonuses.push_back({key, static_cast<int>(as_int(amount))});
            }
        }
    }
    return extra;
}

int Rarity::price_tier(std::string_view type, int price) {
    if (type == "quest" || price >= 4000) {
        return 4;
    }
    if (price >= 1400) {
        return 3;
    }
    return price >= 400 ? 2 : 0;
}

int Rarity::roll_rarity(std::string_view source, Rng& rng) {
    const double roll = rng.randf();
    const RollBands* bands = &NORMAL_BANDS;
    for (const RollBands& row : BANDS) {
        if (row.source == source) {
            bands = &row;
        }
    }
    // For boss, a roll of 0.2 passes 0.03 and 0.15 and stops at 0.4, so i is 2 and the tier is 2.
    for (std::size_t i = 0; i < bands->below.size(); ++i) {
        if (roll < bands->below[i]) {
            return 4 - static_cast<int>(i);
        }
    }
    return 0;
}

double Rarity::tier(std::string_view key) {
    // Quest items (and keys outside the catalogue) have no price and count as 50; the tokens'
    // price of 0 is a real price.
    const ItemDef& item = Items::get_item(key);
    const double p = item.empty() || item.type == "quest" ? 50.0 : item.price;
    // Logarithmic scale: a price of 20 or less gives 0, 400 gives 0.5, and 8000 or more gives 1.
    // The floor of 20 also keeps a price of 0 out of the logarithm.
    const double t = std::log(std::max(p, 20.0) / 20.0) / std::log(400.0);
    return std::clamp(t, 0.0, 1.0);
}

Bonus Rarity::roll_bonus(std::string_view key, Rng& rng, std::span<const std::string> exclude) {
    const bool weapon = Items::get_item(key).type == "weapon";
    std::vector<const BonusDef*> candidates;
    for (const BonusDef& row : BONUSES) {
        const bool excluded = std::find(exclude.begin(), exclude.end(), row.key) != exclude.end();
        const bool weapon_only =
            std::find(std::begin(WEAPON_ONLY), std::end(WEAPON_ONLY), row.key) != std::end(WEAPON_ONLY);
        if (!excluded && (weapon || !weapon_only)) {
            candidates.push_back(&row);
        }
    }
    if (candidates.empty()) {
        return {};
    }
    const BonusDef& pick = *candidates[rng.next_u32() % candidates.size()];
    // The random factor makes items of one price differ. For hp at price 400 and a factor of 1.0,
    // strength is 0.5 and the value is 8 + 112 * 0.5 = 64.
    const double strength = std::clamp(tier(key) * rng.randf_range(0.6, 1.1), 0.0, 1.0);
    const auto value = static_cast<int>(std::lround(pick.min + (pick.max - pick.min) * strength));
    return {std::string(pick.key), std::max(pick.min, value)};
}

ItemExtra Rarity::make(std::string_view key, int tier, Rng& rng) {
    if (tier <= 0) {
        return {};
    }
    // A tier above the top would index past the tables; it means the top.
    tier = std::min(tier, TIERS - 1);
    ItemExtra extra;
    extra.tier = tier;
    std::vector<std::string> rolled;
    for (int i = 0; i < BONUS_COUNT[static_cast<std::size_t>(tier)]; ++i) {
        Bonus bonus = roll_bonus(key, rng, rolled);
        if (bonus.key.empty()) {
            break;
        }
        // The key must be copied before the move below; after it the string is unspecified, and a
        // later roll could repeat this bonus.
        rolled.push_back(bonus.key);
        extra.bonuses.push_back(std::move(bonus));
    }
    if (tier == TIERS - 1) {
        const auto pick =
            static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(UNIQUES.size()) - 1));
        // The value 1 acts as a flag: bonus() on a unique's key answers 1 when the item has it and
        // 0 when not.
        extra.bonuses.push_back({std::string(UNIQUES[pick].key), 1});
    }
    return extra;
}

std::string Rarity::describe(const ItemExtra& extra) {
    if (!valid_tier(extra.tier)) {
        return "";
    }
    std::string text = "[";
    text.append(NAMES[static_cast<std::size_t>(extra.tier)]).append("]");
    for (const Bonus& entry : extra.bonuses) {
        // Uniques print their fixed text without the stored value, and a key in neither table adds
        // no line.
        if (const UniqueDef* unique = UNIQUES.find(entry.key)) {
            text.append("\n★ ").append(unique->text);
        } else if (const BonusDef* bonus = BONUSES.find(entry.key)) {
            text.append("\n+").append(std::to_string(entry.value)).append(" ").append(bonus->label);
        }
    }
    return text;
}

Color Rarity::color(const ItemExtra& extra) {
    return COLORS[valid_tier(extra.tier) ? static_cast<std::size_t>(extra.tier) : 0];
}

}  // namespace quelmar
