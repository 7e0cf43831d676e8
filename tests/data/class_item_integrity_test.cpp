// Every reference between the class, item and rarity tables, and the shape the readers rely on.
// The test names the first broken reference it meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/classes.hpp"
#include "data/items.hpp"
#include "data/rarity.hpp"

namespace quelmar {
namespace {

// The names a spell record may use. A new kind or buff in the class table has to be added here as
// well, or check_spells reports it as unknown.
constexpr std::string_view KINDS[] = {"heal", "target", "aoe_target", "aoe_self", "buff", "rune"};
constexpr std::string_view BUFFS[] = {"haste", "taunt", "trap", "steel", "mana_shield", "eagle", "invis"};
// Each effect field of a spell has its own list, so a name is judged by where it is used:
// "explosion" is accepted in pfx_hit and pfx_area but refused in pmissile.
constexpr std::string_view PACK_MISSILES[] = {"fireball", "water", "rocks", "wind"};
constexpr std::string_view PACK_SELF[] = {"geyser", "tornado"};
constexpr std::string_view PACK_HIT[] = {"explosion"};
constexpr std::string_view PACK_AREA[] = {"explosion", "earth_spike", "molten_spear"};

// N is deduced from the array, so the lists can grow without a size to keep in step. An empty
// value matches none of them and is refused.
template <std::size_t N>
bool one_of(const std::string_view (&allowed)[N], std::string_view value) {
    return std::find(std::begin(allowed), std::end(allowed), value) != std::end(allowed);
}

// An optional name: absent, or one of the allowed ones.
template <std::size_t N>
bool absent_or_one_of(const std::string_view (&allowed)[N], std::string_view value) {
    return value.empty() || one_of(allowed, value);
}

// Collects failures in the order they are found instead of stopping at the first, so the test can
// give both a count and an example. first() needs a non-empty list, since front() on an empty
// vector is undefined.
class Problems {
public:
    void check(bool ok, const std::string& what) {
        if (!ok) {
            _list.push_back(what);
        }
    }
    bool empty() const { return _list.empty(); }
    const std::string& first() const { return _list.front(); }
    std::size_t count() const { return _list.size(); }

private:
    std::vector<std::string> _list;
};

// Copies the view so that it can be joined to the message texts with +.
std::string name(std::string_view text) { return std::string(text); }

void check_spells(Problems& problems) {
    // Declared outside the class loop, so a spell key must be unique across the classes and not
    // just within one.
    std::set<std::string_view> keys;
    int promoted = 0;
    for (const ClassDef& cls : Classes::CLASSES) {
        const std::string where = "class " + name(cls.key);
        // Counts the spells at level 1 or below, which must come to exactly one per class. A class
        // without spells therefore fails too.
        int first_level = 0;
        int last_level = 0;
        for (const SpellDef& sp : cls.spells) {
            const std::string spell = where + ", spell " + name(sp.key);
            problems.check(keys.insert(sp.key).second, spell + ": key used twice");
            // Levels must rise strictly from above 0, so the order of the spells in the table
            // matters: 1, 8, 20 passes, while 1, 8, 8 or 8, 1 is reported.
            problems.check(sp.lvl > last_level, spell + ": level does not rise");
            last_level = sp.lvl;
            first_level += sp.lvl <= 1 ? 1 : 0;
            promoted += sp.promo ? 1 : 0;
            problems.check(one_of(KINDS, sp.kind), spell + ": unknown kind " + name(sp.kind));
            // Reads as "if the kind is buff, the buff must be known"; other kinds are not judged
            // on this field.
            problems.check(sp.kind != "buff" || one_of(BUFFS, sp.buff),
                           spell + ": unknown buff " + name(sp.buff));
            if (sp.kind == "rune") {
                problems.check(Items::get_item(sp.rune).type == "rune",
                               spell + ": makes " + name(sp.rune) + ", which is no rune item");
            }
            problems.check(absent_or_one_of(PACK_MISSILES, sp.pmissile), spell + ": unknown pmissile");
            problems.check(absent_or_one_of(PACK_SELF, sp.pfx_self), spell + ": unknown pfx_self");
            problems.check(absent_or_one_of(PACK_HIT, sp.pfx_hit), spell + ": unknown pfx_hit");
            problems.check(absent_or_one_of(PACK_AREA, sp.pfx_area), spell + ": unknown pfx_area");
            // Compares addresses, so the lookup has to return this very row and not an equal one
            // from elsewhere. The loop must take sp by reference for this to work, as a copy would
            // have an address of its own.
            problems.check(&Classes::spell(cls.key, sp.key) == &sp, spell + ": lookup finds another record");
        }
        problems.check(first_level == 1, where + ": not exactly one spell known from the start");
        for (const StartItem& kit : cls.start) {
            const ItemDef& item = Items::get_item(kit.key);
            const std::string entry = where + ", start kit " + name(kit.key);
            problems.check(!item.empty(), entry + ": no such item");
            problems.check(kit.count >= 1, entry + ": count below 1");
            // A kit may hold several pieces just when the item stacks; a single piece is fine
            // either way.
            problems.check(kit.count == 1 || item.stack,
                           entry + ": several pieces of an item that does not stack");
        }
        // With the loop over FIST below, this makes both tables cover the same classes: none lacks
        // a base attack and no attack belongs to an unknown class.
        problems.check(Classes::FIST.contains(cls.key), where + ": no base attack in FIST");
    }
    // The total over all classes, so giving a spell the promotion flag or taking it away means
    // changing this number.
    problems.check(promoted == 14, "spells: " + std::to_string(promoted) + " need the promotion, not 14");
    for (const ClassFist& fist : Classes::FIST) {
        problems.check(Classes::CLASSES.contains(fist.cls), "FIST: no class " + name(fist.cls));
    }
    for (const std::string_view cls : Classes::ORDER) {
        // Being in the class table is not enough: "aprendiz" is refused by name, as it is not a
        // vocation to be listed.
        problems.check(Classes::CLASSES.contains(cls) && cls != "aprendiz",
                       "ORDER: " + name(cls) + " is no vocation");
    }
}

void check_items(Problems& problems) {
    std::map<std::string_view, int> per_type;
    int black_iron = 0;
    for (const ItemDef& item : Items::ITEMS) {
        const std::string where = "item " + name(item.key);
        ++per_type[item.type];
        // find() can give just one address per key, so of two rows sharing a key at least one
        // differs from what it returns and is reported.
        problems.check(Items::ITEMS.find(item.key) == &item, where + ": key used twice");
        problems.check(!item.name.empty(), where + ": no name");
        // "tool" is the one type that may go without a label in TYPE_PT.
        problems.check(item.type == "tool" || Items::TYPE_PT.contains(item.type),
                       where + ": unknown type " + name(item.type));
        for (const std::string_view cls : item.classes) {
            problems.check(Classes::CLASSES.contains(cls), where + ": unknown class " + name(cls));
        }
        // A picture from exactly one place.
        problems.check((item.sprite > 0) != !item.icon.empty(),
                       where + ": needs a sprite or an icon, not both");
        // An item drawn from a sprite has an empty icon and passes.
        problems.check(item.icon.empty() || item.icon.starts_with(Items::ICON_PACK_DIR),
                       where + ": icon outside the icon pack");
        if (item.type == "weapon") {
            const WeaponType* wtype = Items::WEAPON_TYPES.find(item.wtype);
            problems.check(wtype != nullptr, where + ": unknown weapon type " + name(item.wtype));
            // An unknown weapon type was reported by the line above. Passing on null here avoids
            // both reading through the null pointer and a second report for the same cause.
            problems.check(wtype == nullptr || wtype->range == item.range,
                           where + ": reach unlike its weapon type");
        }
        problems.check(!item.stack || !Items::is_slot(item.type) || item.type == "ammo",
                       where + ": stacking equipment could not carry a rarity");
        // The equality works both ways: a rune item without a rune record fails, and so does any
        // other item that has one. The furniture check below is built the same way.
        problems.check((item.type == "rune") == item.rune.has_value(),
                       where + ": rune record and type disagree");
        problems.check((item.type == "furniture") == !item.furn.empty(),
                       where + ": variants and type disagree");
        for (const FurnVariant variant : item.furn) {
            // The offsets of a variant count from the tile it is placed on, so its first part must
            // sit at 0, 0. The emptiness test comes first because front() needs an element.
            problems.check(!variant.empty() && variant.front().dx == 0 && variant.front().dy == 0,
                           where + ": a variant that does not start on its own tile");
        }
        problems.check(item.furn.empty() || item.sprite == item.furn.front().front().sprite,
                       where + ": icon is not the first sprite of the first variant");
        problems.check(item.type != "quest" || item.price == 0, where + ": a quest item with a price");
        // Members of this set share one price and use an icon, which by the picture rule above
        // means they have no sprite. They are counted here for the total of 10 checked below.
        if (item.set == "ferro_negro") {
            ++black_iron;
            problems.check(item.price == 8000 && !item.icon.empty(),
                           where + ": set piece without its price or icon");
        }
    }
    // Exact counts per type, so adding or removing an item means changing its row here and the
    // total below.
    const std::map<std::string_view, int> expected{
        {"weapon", 23}, {"shield", 8}, {"head", 5},     {"body", 9},  {"legs", 4},       {"feet", 7},
        {"neck", 4},    {"ring", 5},   {"backpack", 3}, {"ammo", 2},  {"potion", 3},     {"food", 4},
        {"tool", 2},    {"loot", 14},  {"rune", 2},     {"token", 2}, {"furniture", 40}, {"quest", 4},
    };
    for (const auto& [type, count] : expected) {
        // Indexing the map creates a zero for a type that no item has, so a type that vanished is
        // reported as 0 items.
        problems.check(per_type[type] == count, "type " + name(type) + ": " + std::to_string(per_type[type]) +
                                                    " items, not " + std::to_string(count));
    }
    // The counts above add up to 141 as well. This check therefore catches an item whose type is
    // absent from that list, which the loop over the expected types would not notice.
    problems.check(Items::ITEMS.size() == 141, "ITEMS: " + std::to_string(Items::ITEMS.size()) + " entries");
    problems.check(black_iron == 10, "set ferro_negro: " + std::to_string(black_iron) + " pieces, not 10");

    problems.check(Items::SLOT_NAMES.size() == Items::SLOTS.size(), "SLOT_NAMES: not one label per slot");
    // Bounded by both sizes, so a difference in length, already reported, cannot lead past the end
    // of the shorter table.
    for (std::size_t i = 0; i < Items::SLOTS.size() && i < Items::SLOT_NAMES.size(); ++i) {
        // Labels and slots are paired by position, so the same entries in another order also fail.
        problems.check(Items::SLOT_NAMES[i].slot == Items::SLOTS[i],
                       "SLOT_NAMES: out of order at " + name(Items::SLOTS[i]));
        // A slot is named like the item type it holds, so its name must have a type label too.
        problems.check(Items::TYPE_PT.contains(Items::SLOTS[i]),
                       "TYPE_PT: no label for slot " + name(Items::SLOTS[i]));
    }
}

void check_rarity(Problems& problems) {
    for (const BonusDef& bonus : Rarity::BONUSES) {
        problems.check(Rarity::BONUSES.find(bonus.key) == &bonus,
                       "bonus " + name(bonus.key) + ": key used twice");
        // The range must be positive and have some width: 1 to 5 passes, while 0 to 5 and 3 to 3
        // fail.
        problems.check(0 < bonus.min && bonus.min < bonus.max, "bonus " + name(bonus.key) + ": bad range");
        // Bonuses and uniques must not share a key, so that a key tells which of the two it is.
        problems.check(!Rarity::UNIQUES.contains(bonus.key), "bonus " + name(bonus.key) + ": also a unique");
    }
    // With three bonuses already rolled, every item must still have a candidate left.
    int rollable_off_weapon = 0;
    // Leaves out skill, lifesteal and crit, the three treated as weapon bonuses, to count what any
    // other item can roll.
    for (const BonusDef& bonus : Rarity::BONUSES) {
        rollable_off_weapon +=
            bonus.key == "skill" || bonus.key == "lifesteal" || bonus.key == "crit" ? 0 : 1;
    }
    // The last entry of BONUS_COUNT is taken as the largest number of bonuses. With 3 there, at
    // least 4 bonuses must be open to a non-weapon: three already rolled and one left to choose.
    problems.check(rollable_off_weapon >= Rarity::BONUS_COUNT.back() + 1,
                   "BONUSES: too few for a non-weapon");
}

TEST(CatalogueIntegrity, ClassesItemsAndRarityReferOnlyToWhatExists) {
    Problems problems;
    check_spells(problems);
    check_items(problems);
    check_rarity(problems);
    // The message is evaluated just when the expectation fails, so first() is called with at least
    // one problem in the list. The three checks share that list, so spell problems are named
    // before those of items and rarity.
    EXPECT_TRUE(problems.empty()) << problems.count() << " broken, the first: " << problems.first();
}

}  // namespace
}  // namespace quelmar
