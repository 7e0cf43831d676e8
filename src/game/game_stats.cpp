// Derived statistics, looks and the damage roll: every number is computed from the state on demand.
#include <algorithm>
#include <cmath>

#include "data/classes.hpp"
#include "data/factions.hpp"
#include "data/items.hpp"
#include "game/character_record.hpp"
#include "game/game.hpp"

namespace quelmar {

namespace {

// One row per class, searched by cls. appearance() copies colors whole, so the four entries must
// stay in the order the outfit expects.
struct ClassLook {
    std::string_view cls;
    int look;
    std::array<Color, 4> colors;
};

// Outfit and colours of each class when nothing overrides them.
constexpr std::array<ClassLook, 5> BASE_LOOKS{{
    {"guerreiro", 44, {Color(0.55f, 0.45f, 0.35f), Color(0.55f, 0.55f, 0.6f), Color(0.4f, 0.4f, 0.45f), Color(0.35f, 0.28f, 0.2f)}},
    {"arqueiro", 18, {Color(0.4f, 0.6f, 0.3f), Color(0.35f, 0.55f, 0.3f), Color(0.45f, 0.35f, 0.25f), Color(0.35f, 0.25f, 0.15f)}},
    {"mago", 17, {Color(0.3f, 0.35f, 0.8f), Color(0.3f, 0.35f, 0.8f), Color(0.25f, 0.28f, 0.6f), Color(0.22f, 0.2f, 0.3f)}},
    {"druida", 16, {Color(0.6f, 0.25f, 0.15f), Color(0.3f, 0.55f, 0.3f), Color(0.35f, 0.5f, 0.3f), Color(0.3f, 0.25f, 0.15f)}},
    {"aprendiz", 18, {Color(0.55f, 0.45f, 0.35f), Color(0.6f, 0.55f, 0.45f), Color(0.45f, 0.4f, 0.35f), Color(0.35f, 0.28f, 0.2f)}},
}};
// Used for a class that has no row in LOOK_BY_BODY or BASE_LOOKS. It equals the mago look, and
// such a class also gets the mago colours.
constexpr int FALLBACK_LOOK = 17;

// Painted over the class colours and over custom ones too, but only while the outfit is 44 or 45.
constexpr std::array<Color, 4> BLACK_IRON_COLORS{Color(0.25f, 0.25f, 0.28f), Color(0.22f, 0.22f, 0.26f),
                                                 Color(0.2f, 0.2f, 0.24f), Color(0.18f, 0.18f, 0.2f)};

// Row type shared by the body and weapon tables. The "" item has a meaning only in the body table,
// where it is the class default.
struct GearLook {
    std::string_view cls;
    std::string_view item;  // "" = nothing worn
    int look;
};

// The outfit a body item gives each class; a body item missing from a class's rows uses its "" row.
constexpr std::array<GearLook, 21> LOOK_BY_BODY{{
    {"guerreiro", "", 44}, {"guerreiro", "gibao_couro", 44}, {"guerreiro", "cota_malha", 44},
    {"guerreiro", "armadura_placas", 45}, {"guerreiro", "armadura_dourada", 23}, {"guerreiro", "armadura_ferro_negro", 45},
    {"arqueiro", "", 18}, {"arqueiro", "gibao_couro", 18}, {"arqueiro", "cota_malha", 19},
    {"arqueiro", "armadura_ferro_negro", 19}, {"arqueiro", "colete_rastreador", 19},
    {"mago", "", 17}, {"mago", "gibao_couro", 17}, {"mago", "tunica_mago", 35}, {"mago", "manto_druida", 35},
    {"mago", "manto_sombras", 34},
    {"druida", "", 16}, {"druida", "gibao_couro", 16}, {"druida", "tunica_mago", 32}, {"druida", "manto_druida", 32},
    {"druida", "manto_sombras", 33},
}};

// Weapon looks that replace a robe. appearance() reads them only when the body item has already
// given a look listed in ROBES, so a mago in gibao_couro keeps 17 even with cajado_rubi.
constexpr std::array<GearLook, 4> LOOK_BY_WEAPON{{
    {"mago", "cajado_rubi", 36},
    {"mago", "cajado_aurora", 15},
    {"druida", "cajado_ancestral", 33},
    {"druida", "bastao_aurora", 21},
}};

// The robe looks that LOOK_BY_BODY gives the mago (35, 34) and the druida (32, 33). A new robe
// look must be added here too, or staffs will not change it.
constexpr std::array<int, 4> ROBES{35, 34, 32, 33};

struct SkillRates {
    std::string_view cls;
    std::array<double, 4> rate;  // in the order of Game::SKILLS: espada, distancia, magia, escudo
};

// The first row doubles as the default of _skill_rate() for a class without a row, so guerreiro
// must stay first.
constexpr std::array<SkillRates, 5> SKILL_RATE{{
    {"guerreiro", {1.0, 2.5, 4.0, 1.0}},
    {"arqueiro", {2.0, 1.0, 3.0, 1.5}},
    {"mago", {3.0, 3.0, 1.0, 2.0}},
    {"druida", {3.0, 3.0, 1.0, 2.0}},
    {"aprendiz", {1.5, 1.5, 2.0, 1.5}},
}};

// Returns a pointer into the constant table, or null for an unknown class. appearance()
// dereferences base_look("mago") unchecked, so that row must stay.
const ClassLook* base_look(std::string_view cls) {
    for (const ClassLook& row : BASE_LOOKS) {
        if (row.cls == cls) {
            return &row;
        }
    }
    return nullptr;
}

// Maps a stat name to the item's own field. An unknown name adds 0 instead of failing.
int item_stat(const ItemDef& item, std::string_view stat) {
    if (stat == "atk") return item.atk;
    if (stat == "arm") return item.arm;
    if (stat == "hp") return item.hp;
    if (stat == "mana") return item.mana;
    if (stat == "speed") return item.speed;
    return 0;
}

}  // namespace

// The skill's position in SKILLS picks the column and the class picks the row: a druida asking for
// the second skill gets 3.0. An unknown skill gives the neutral 1.0.
double Game::_skill_rate(std::string_view skill) const {
    const auto index = std::find(SKILLS.begin(), SKILLS.end(), skill) - SKILLS.begin();
    if (index >= static_cast<std::ptrdiff_t>(SKILLS.size())) {
        return 1.0;
    }
    const SkillRates* row = &SKILL_RATE[0];
    for (const SkillRates& candidate : SKILL_RATE) {
        if (candidate.cls == cls) {
            row = &candidate;
        }
    }
    return row->rate[static_cast<std::size_t>(index)];
}

// An unknown class falls back to aprendiz, so callers always get a usable definition and need no
// check.
const ClassDef& Game::class_data() const {
    const ClassDef* def = Classes::CLASSES.find(cls);
    return def != nullptr ? *def : Classes::CLASSES.get("aprendiz");
}

// Adds one bonus over the worn extras. In the arena the total is halved, not each item: 5 and 7
// give 12 / 2 = 6, while halving first would give 2 + 3 = 5.
std::int64_t Game::bonus_sum(std::string_view bonus_key) const {
    const bool unique = Rarity::UNIQUES.contains(bonus_key);
    std::int64_t sum = 0;
    for (const std::string_view slot : Items::SLOTS) {
        if (const ItemExtra* extra = _worn_extra(slot)) {
            sum += extra->bonus(bonus_key);
        }
    }
    // A unique is a switch: it counts once however many items carry it, in the arena too.
    if (unique) {
        return sum > 0 ? 1 : 0;
    }
    return arena_level > 0 ? sum / 2 : sum;
}

// The arena level, when set, replaces the hero's own in vitals and damage. speed() reads level
// directly and is not affected.
int Game::eff_level() const { return arena_level > 0 ? arena_level : level; }

// Takes the backpack as a parameter, so the capacity can be worked out for one that is not worn.
// No backpack leaves BAG_BASE, and the clamp keeps the result within BAG_SIZE.
int Game::_capacity_with(std::string_view backpack_key) const {
    const int slots = backpack_key.empty() ? 0 : Items::get_item(backpack_key).slots;
    return std::clamp(BAG_BASE + slots, 0, BAG_SIZE);
}

int Game::bag_capacity() const { return _capacity_with(_worn("backpack")); }

// Sums one stat over the worn items, then adds rolled bonuses for the stats that have them.
std::int64_t Game::_equip_sum(std::string_view stat) const {
    std::int64_t sum = 0;
    const bool bow = weapon_skill() == "distancia";
    for (const std::string_view slot : Items::SLOTS) {
        const std::string key = _worn(slot);
        if (key.empty()) {
            continue;
        }
        // Ammunition adds its stats only while some is left and the weapon uses "distancia";
        // otherwise the slot counts as empty.
        if (slot == "ammo" && (ammo_count <= 0 || !bow)) {
            continue;
        }
        sum += item_stat(Items::get_item(key), stat);
    }
    // Only these three stats take rolled bonuses here, so attack and armour come from the items'
    // own values. bonus_sum() halves the rolled part in the arena; the items' own stats stay
    // whole.
    if (stat == "hp" || stat == "mana" || stat == "speed") {
        sum += bonus_sum(stat);
    }
    return sum;
}

// Level 1 gives the plain base. Promotion raises the class part by a tenth and the fraction is
// dropped before gear is added: base 150, 15 per level, level 4, promoted is 195 * 1.1 = 214.5, so
// 214 plus gear.
std::int64_t Game::_vital_max(int base, int per_level, std::string_view stat) const {
    const double grown = (base + static_cast<double>(per_level) * (eff_level() - 1)) * (promoted ? 1.1 : 1.0);
    return static_cast<std::int64_t>(grown) + _equip_sum(stat);
}

std::int64_t Game::max_hp() const { return _vital_max(class_data().hp, class_data().hp_lvl, "hp"); }

std::int64_t Game::max_mana() const { return _vital_max(class_data().mana, class_data().mana_lvl, "mana"); }

// The class's fist value is always included, so a weapon adds to it and does not replace it.
std::int64_t Game::attack() const { return Classes::FIST.get(class_data().key).atk + _equip_sum("atk"); }

std::int64_t Game::armor() const { return _equip_sum("arm"); }

// Every two levels give one point, up to 75 at level 150; level 31 gives 15.
std::int64_t Game::speed() const {
    const std::int64_t mount_speed = mount.empty() ? 0 : Factions::mount(mount).speed;
    return class_data().speed + std::min(level, 150) / 2 + _equip_sum("speed") + mount_speed;
}

const ItemDef& Game::weapon() const { return Items::get_item(_worn("weapon")); }

// Bare hands reach 1, and a weapon never less than 1. The eagle buff adds a step only to ranged
// weapons: range 5 becomes 6, range 1 stays 1.
int Game::attack_range() const {
    const ItemDef& held = weapon();
    const int range = held.empty() ? 1 : std::max(1, held.range);
    return range + ((buffs.contains("eagle") && range > 1) ? 1 : 0);
}

// Total for a level, with level 1 at 0, level 2 at 8 + 50 = 58 and level 3 at 64 + 200 = 264. The
// parameter hides the hero's own level field.
std::int64_t Game::xp_for(std::int64_t level) {
    const std::int64_t n = level - 1;
    return 8 * n * n * n + 50 * n * n;
}

// Attack is scaled by level, skill and the caller's multiplier, then rolled between 55% and 100%.
// With attack 50, level 10 and sword skill 30 the factor is 1 + 0.6 + 0.8 = 2.4, so the base is
// 120 and the roll runs from 66 to 120 before the later bonuses. The fraction is dropped once, at
// the end.
std::int64_t Game::roll_damage(double multiplier) {
    const std::string skill = weapon_skill();
    const auto it = skills.find(skill);
    const double value = static_cast<double>((it != skills.end() ? it->second : 0) + bonus_sum("skill"));
    // Magic gains 5% per point from zero. Other skills gain 4% per point above 10 and lose below
    // it: a value of 5 gives -0.2.
    const double skill_bonus = skill == "magia" ? value * 0.05 : (value - 10.0) * 0.04;
    double base = static_cast<double>(attack()) * (1.0 + eff_level() * 0.06 + skill_bonus) * multiplier;
    const auto dmg = buffs.find("dmg");
    if (dmg != buffs.end() && dmg->second > 0.0) {
        base *= 1.08;
    }
    double damage = _rng->randf_range(0.55 * base, base);
    bool eagle_hit = false;
    if (buffs.contains("eagle") && _rng->chance(0.25)) {
        damage *= 1.6;
        eagle_hit = true;
    }
    const std::int64_t crit = bonus_sum("crit");
    // An eagle hit rules out a critical one, so 1.6 and 1.5 never multiply together. The bonus is
    // a percentage: 15 means a chance of 0.15.
    if (!eagle_hit && crit > 0 && _rng->chance(static_cast<double>(crit) / 100.0)) {
        damage *= 1.5;
    }
    if (bonus_sum("u_dmg") > 0) {
        damage *= 1.15;
    }
    return static_cast<std::int64_t>(damage);
}

// Rolls from 0 up to 0.45 per point of "escudo": skill 40 blocks at most 18. The "skill" bonus of
// gear is not added here, unlike in roll_damage().
std::int64_t Game::shield_block() {
    if (_worn("shield").empty()) {
        return 0;
    }
    const auto it = skills.find("escudo");
    const double top = (it != skills.end() ? it->second : 0) * 0.45;
    return static_cast<std::int64_t>(_rng->randf_range(0.0, top));
}

// Builds the look in layers, where later steps overwrite earlier ones: body item, robe look,
// weapon, golden set, colours, addons, cosmetic outfit. Reordering them changes which one wins.
Appearance Game::appearance() const {
    const std::string body = _worn("body");
    const std::string held = _worn("weapon");
    const std::string head = _worn("head");

    Appearance app;
    bool has_row = false;
    int row_default = 0;
    // Kept apart from the default so that row order does not matter. An arqueiro in
    // armadura_placas finds no match and gets the "" row, 18.
    std::optional<int> row_match;
    for (const GearLook& row : LOOK_BY_BODY) {
        if (row.cls != cls) {
            continue;
        }
        has_row = true;
        if (row.item.empty()) {
            row_default = row.look;
        }
        if (!body.empty() && row.item == body) {
            row_match = row.look;
        }
    }
    if (has_row) {
        app.look = row_match.value_or(row_default);
    } else {
        const ClassLook* base = base_look(cls);
        app.look = base != nullptr ? base->look : FALLBACK_LOOK;
    }
    // Taken before robe_look can change app.look, so a listed staff still wins over a chosen robe
    // look.
    const bool in_robe = std::find(ROBES.begin(), ROBES.end(), app.look) != ROBES.end();
    // Only the plain robes, 35 for a mago and 32 for others, can be swapped; 34 and 33 stay.
    if (robe_look > 0 && ((app.look == 35 && cls == "mago") || (app.look == 32 && cls != "mago"))) {
        app.look = robe_look;
    }
    if (in_robe) {
        for (const GearLook& row : LOOK_BY_WEAPON) {
            if (row.cls == cls && !held.empty() && row.item == held) {
                app.look = row.look;
            }
        }
    }
    // Golden armour alone gives 23; any head item with it gives 22.
    if (cls == "guerreiro" && body == "armadura_dourada" && !head.empty()) {
        app.look = 22;
    }

    if (custom_colors.size() == 4) {
        std::copy(custom_colors.begin(), custom_colors.end(), app.colors.begin());
    } else {
        const ClassLook* base = base_look(cls);
        app.colors = (base != nullptr ? base : base_look("mago"))->colors;
    }

    // Addons are bits: 1 for a head item, 2 for the heavier body armours, 3 for both.
    if (app.look == 44 || app.look == 45) {
        if (!head.empty()) {
            app.addons |= 1;
        }
        if (body == "cota_malha" || body == "armadura_placas" || body == "armadura_ferro_negro") {
            app.addons |= 2;
        }
        if (body == "armadura_ferro_negro") {
            app.colors = BLACK_IRON_COLORS;
        }
    } else if (app.look == 21) {
        app.addons = 3;
    }
    // The addon bits were chosen for the replaced outfit, so they are cleared. The colours stay.
    if (cosmetic_look > 0) {
        app.look = cosmetic_look;
        app.addons = 0;
    }

    app.aura = gear_aura();
    app.title = title;
    const MountDef& ridden = Factions::mount(mount);
    if (!mount.empty() && !ridden.key.empty()) {
        // The sign carries the white flag: look 12 is sent as -12 for a white mount.
        app.mount = ridden.white ? -ridden.look : ridden.look;
        app.mount_tint = CharacterRecord::color_text(ridden.tint);
    }
    return app;
}

// Counts set pieces and valuable gear, then takes the first rule that fits, from dark set to
// mixed. The fully transparent colour means no aura.
Color Game::gear_aura() const {
    int dark = 0;
    int legendary = 0;
    int epic = 0;
    for (const std::string_view slot : Items::SLOTS) {
        const std::string key = _worn(slot);
        if (key.empty()) {
            continue;
        }
        const ItemDef& item = Items::get_item(key);
        if (item.set == "ferro_negro") {
            ++dark;
        }
        if (item.price >= 4000) {
            ++legendary;
        } else if (item.price >= 1400) {
            ++epic;
        }
        // Price and rolled tier score separately, so one item can count twice: a price of 4000
        // with a tier 4 extra already reaches the two legendary points.
        if (const ItemExtra* extra = _worn_extra(slot)) {
            if (extra->tier == 4) {
                ++legendary;
            } else if (extra->tier == 3) {
                ++epic;
            }
        }
    }
    if (dark >= 3) {
        return Color(0.95f, 0.18f, 0.22f);
    }
    if (legendary >= 2) {
        return Color(1.0f, 0.78f, 0.25f);
    }
    if (legendary + epic >= 2) {
        return Color(0.72f, 0.42f, 1.0f);
    }
    return Color(0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace quelmar
