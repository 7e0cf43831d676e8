#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "data/const_table.hpp"
#include "engine/color.hpp"

namespace quelmar {

// One spell of a class. Optional fields hold their default where a spell lacks them: no
// element (a damaging spell then deals "fisico"), power 0, flat 0, per_lvl 0, radius 1, no
// buff, no rune, effect and missile 0 (none), no pack pictures, no picon.
struct SpellDef {
    std::string_view key{};
    std::string_view name{};
    std::string_view kind{};  // "heal", "target", "aoe_target", "aoe_self", "buff" or "rune"
    int lvl = 0;
    int mana = 0;
    double cd = 0.0;
    std::string_view element{};
    double power = 0.0;
    int flat = 0;
    int per_lvl = 0;
    int radius = 1;
    bool melee = false;
    std::string_view buff{};
    double time = 0.0;
    std::string_view rune{};  // item key of the rune the spell makes
    bool promo = false;
    int effect = 0;
    int missile = 0;
    std::string_view pmissile{};
    std::string_view pfx_self{};
    std::string_view pfx_hit{};
    std::string_view pfx_area{};
    std::optional<int> picon{};  // 0 is a real picture, so absence is its own state

    bool empty() const { return key.empty(); }
};

// One entry of a start kit: an item key and how many pieces.
struct StartItem {
    std::string_view key{};
    int count = 1;
};

struct ClassDef {
    std::string_view key{};
    std::string_view name{};
    int look = 0;
    std::array<Color, 4> colors{};  // head, body, legs, feet
    std::string_view desc{};
    int hp = 0;
    int mana = 0;
    int hp_lvl = 0;
    int mana_lvl = 0;
    int speed = 0;
    std::string_view promo{};  // title after promotion; empty for the apprentice
    std::span<const StartItem> start{};
    std::span<const SpellDef> spells{};  // rising level

    bool empty() const { return key.empty(); }
};

// Base attack of a class before any equipment.
struct ClassFist {
    std::string_view cls{};
    int atk = 0;
};

// The class catalogue: the five classes, the vocations on offer, base attacks and spell lookups.
// Constant-initialised tables, safe to read from any thread.
class Classes {
public:
    Classes() = delete;

    static const ConstTable<ClassDef, &ClassDef::key> CLASSES;
    static constexpr std::array<std::string_view, 4> ORDER{"guerreiro", "arqueiro", "mago", "druida"};
    static const ConstTable<ClassFist, &ClassFist::cls> FIST;

    // Gold a trainer charges for the spell.
    static int price(const SpellDef& sp);
    // The class's spell with this key, or the empty record (also for a class outside the table).
    static const SpellDef& spell(std::string_view cls, std::string_view key);
};

}  // namespace quelmar
