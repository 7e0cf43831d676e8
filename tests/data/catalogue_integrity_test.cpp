/*
 * Checks that the names and indices stored in one game table resolve in the table they point into,
 * along with a few value rules such as positive prices. A single walk goes through items, classes,
 * monsters, regions, dungeons and NPCs in that order and hands each condition to expect(), which
 * keeps the first failure as text. The walk goes on after a failure but later ones are not
 * recorded, so the order of the calls decides which fault is reported. The test compares the text
 * with an empty string, and a failure therefore prints the broken reference itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "data/classes.hpp"
#include "data/dungeons.hpp"
#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "data/npcs.hpp"
#include "data/regions.hpp"

namespace quelmar {
namespace {

// Walks every reference between the catalogues and names the first one that points nowhere.
class ReferenceWalk {
public:
    // The first broken reference, or "" when all hold.
    std::string run() {
        items();
        classes();
        monsters();
        regions();
        dungeons();
        npcs();
        return _broken;
    }

private:
    // Both views may point at temporary strings built in the call. They live until the call ends,
    // and a failure copies them into _broken, so nothing dangles. The message is put together by
    // the caller even when the condition holds.
    void expect(bool holds, std::string_view where, std::string_view what) {
        if (!holds && _broken.empty()) {
            _broken = std::string(where) + ": " + std::string(what);
        }
    }

    // A string_view cannot be joined to a string literal with +, so names are copied into a
    // std::string first.
    static std::string str(std::string_view text) { return std::string(text); }

    static bool is_monster(std::string_view name) { return MonsterDB::has(name); }
    static bool is_item(std::string_view key) { return Items::ITEMS.contains(key); }
    static bool is_city(std::string_view name) { return Regions::CITIES.contains(name); }
    static bool is_region_index(int index) {
        return index >= 0 && static_cast<std::size_t>(index) < Regions::REGIONS.size();
    }
    // A destination is a city, or a region that has no city.
    static bool is_destination(std::string_view name) {
        // Cities are tried first, so a name shared by a city and a region counts as the city.
        if (is_city(name)) {
            return true;
        }
        for (std::size_t i = 0; i < Regions::REGIONS.size(); ++i) {
            if (Regions::REGIONS[i].name != name) {
                continue;
            }
            // A region that has a city must be reached through the city's name. If region 3 has a
            // city, a route naming region 3 itself fails here, while a region to which no city
            // points is accepted.
            return std::none_of(Regions::CITIES.begin(), Regions::CITIES.end(),
                                [i](const CityDef& city) { return city.region == static_cast<int>(i); });
        }
        return false;
    }

    void items() {
        for (const ItemDef& item : Items::ITEMS) {
            // An empty class list holds no reference, so such an item passes.
            for (const std::string_view cls : item.classes) {
                expect(Classes::CLASSES.contains(cls), "classes of item " + str(item.key), "class " + str(cls));
            }
        }
    }

    void classes() {
        for (const ClassDef& cls : Classes::CLASSES) {
            for (const StartItem& kit : cls.start) {
                expect(is_item(kit.key), "start kit of " + str(cls.key), "item " + str(kit.key));
            }
            for (const SpellDef& spell : cls.spells) {
                // Rune and element are optional in a spell; an empty name means there is none and
                // is not looked up.
                if (!spell.rune.empty()) {
                    expect(is_item(spell.rune), "rune spell " + str(spell.key), "item " + str(spell.rune));
                }
                if (!spell.element.empty()) {
                    // Asking for exactly one match also catches an element listed twice in
                    // ELEMENTS, which a plain search would miss.
                    expect(std::ranges::count(MonsterDB::ELEMENTS, spell.element) == 1,
                           "spell " + str(spell.key), "element " + str(spell.element));
                }
            }
        }
        for (const std::string_view key : Classes::ORDER) {
            expect(Classes::CLASSES.contains(key), "class order", "class " + str(key));
        }
    }

    void monsters() {
        for (const MonsterEntry& entry : MonsterDB::DEFS) {
            for (const LootRow& row : entry.row.options.loot) {
                expect(is_item(row.key), "loot of " + str(entry.name), "item " + str(row.key));
                // The drop count is a range that starts at 1 or more and is not reversed: 2 to 2
                // passes, 0 to 3 and 3 to 2 fail.
                expect(row.least >= 1 && row.least <= row.most, "loot of " + str(entry.name),
                       "count of " + str(row.key));
            }
            // Together with the loop below this ties the two tables both ways: a monster in DEFS
            // needs a group, and a name in GROUP_OF needs a monster. Adding or renaming a monster
            // means changing both.
            expect(MonsterDB::GROUP_OF.contains(entry.name), "groups", "monster " + str(entry.name));
        }
        for (const NamePair& pair : MonsterDB::GROUP_OF) {
            expect(is_monster(pair.key), "groups", "monster " + str(pair.key));
            expect(MonsterDB::GROUPS.contains(pair.value), "group of " + str(pair.key), "group " + str(pair.value));
        }
        for (const CreatureGroup& group : MonsterDB::GROUPS) {
            for (const ElementMultiplier& m : group.multipliers) {
                expect(std::ranges::count(MonsterDB::ELEMENTS, m.element) == 1, "group " + str(group.name),
                       "element " + str(m.element));
            }
        }
        for (const std::string_view element : MonsterDB::ELEMENTS) {
            expect(MonsterDB::ELEM_NAMES.contains(element), "element names", "element " + str(element));
        }
        // Runs one way: a monster may go without a row here, unlike in GROUP_OF.
        for (const NamePair& pair : MonsterDB::COND_OF) {
            expect(is_monster(pair.key), "conditions", "monster " + str(pair.key));
        }
        for (const std::string_view healer : MonsterDB::HEALERS) {
            expect(is_monster(healer), "healers", "monster " + str(healer));
        }
        for (const NamePair& pair : MonsterDB::SUMMONS) {
            // The summoner has to be flagged as a boss, while the minion may be any known monster.
            expect(MonsterDB::get_def(pair.key).boss, "summons", "boss " + str(pair.key));
            expect(is_monster(pair.value), "minion of " + str(pair.key), "monster " + str(pair.value));
        }
        for (const NamePair& pair : MonsterDB::ALIASES) {
            expect(is_monster(pair.value), "alias " + str(pair.key), "monster " + str(pair.value));
        }
    }

    // The kind serves as message text and also picks a rule: "boat" is the one kind whose routes
    // may carry a min_stage. Changing that word at the call in regions() would make staged boat
    // routes fail.
    void route_table(const Regions::Routes& table, std::string_view kind) {
        for (const RouteList& list : table) {
            expect(is_city(list.from), str(kind) + " routes", "city " + str(list.from));
            // A city without routes of this kind must have no row at all, rather than a row with
            // an empty list.
            expect(!list.routes.empty(), str(kind) + " routes of " + str(list.from), "no route");
            for (const TravelRoute& route : list.routes) {
                const std::string where = str(kind) + " from " + str(list.from);
                expect(is_destination(route.destination), where, "destination " + str(route.destination));
                // The same ban on colons applies to city names in regions(), so a destination
                // stays free of them whether it is a city or a region.
                expect(route.destination.find(':') == std::string_view::npos, where,
                       "colon in " + str(route.destination));
                expect(route.price > 0, where, "price of " + str(route.destination));
                expect(kind == "boat" || !route.min_stage, where, "stage on " + str(route.destination));
            }
        }
    }

    void regions() {
        // REGION_MOBS is matched to REGIONS by position, so a region added to one needs a row at
        // the same index in the other. The loop below relies on this to name the region in its
        // message.
        expect(Regions::REGION_MOBS.size() == Regions::REGIONS.size(), "region monsters", "region count");
        for (std::size_t i = 0; i < Regions::REGION_MOBS.size(); ++i) {
            for (const std::string_view mob : Regions::REGION_MOBS[i]) {
                expect(is_monster(mob), "monsters of " + str(Regions::region(static_cast<int>(i)).name),
                       "monster " + str(mob));
            }
        }
        for (const CityDef& city : Regions::CITIES) {
            expect(is_region_index(city.region), "city " + str(city.name), "region " + std::to_string(city.region));
            expect(city.name.find(':') == std::string_view::npos, "city " + str(city.name), "colon in name");
        }
        route_table(Regions::BOATS, "boat");
        route_table(Regions::CARRIAGES, "carriage");
        route_table(Regions::CARPETS, "carpet");
    }

    void dungeons() {
        for (const DungeonDef& dungeon : Dungeons::DUNGEONS) {
            const std::string where = "dungeon " + str(dungeon.key);
            // Being a monster is not enough for the dungeon's boss, it must carry the boss flag;
            // the ordinary mobs below need just to exist.
            expect(MonsterDB::get_def(dungeon.boss).boss, where, "boss " + str(dungeon.boss));
            expect(is_region_index(dungeon.region), where, "region " + std::to_string(dungeon.region));
            for (const std::string_view mob : dungeon.mobs) {
                expect(is_monster(mob), where, "monster " + str(mob));
            }
        }
    }

    void npcs() {
        for (const NpcDef& npc : Npcs::NPCS) {
            const std::string where = "NPC " + str(npc.id);
            expect(is_city(npc.city), where, "city " + str(npc.city));
            if (!npc.shop.empty()) {
                expect(Npcs::SHOPS.contains(npc.shop), where, "shop " + str(npc.shop));
            }
            // A transport flag promises that the NPC's own city has routes in that table. With
            // boat set in a city that has no BOATS routes, the result reads "NPC <id>: boat routes
            // of <city>".
            if (npc.boat) {
                expect(!Regions::routes(Regions::BOATS, npc.city).empty(), where, "boat routes of " + str(npc.city));
            }
            if (npc.carriage) {
                expect(!Regions::routes(Regions::CARRIAGES, npc.city).empty(), where,
                       "carriage routes of " + str(npc.city));
            }
            if (npc.carpet) {
                expect(!Regions::routes(Regions::CARPETS, npc.city).empty(), where,
                       "carpet routes of " + str(npc.city));
            }
        }
        for (const ShopDef& shop : Npcs::SHOPS) {
            for (const std::string_view good : shop.goods) {
                const ItemDef& item = Items::get_item(good);
                expect(!item.empty(), "goods of " + str(shop.key), "item " + str(good));
                // A missing item was reported by the line above; letting it pass here keeps the
                // price rule for goods that exist. Goods on sale must cost more than 0.
                expect(item.empty() || item.price > 0, "goods of " + str(shop.key), "price of " + str(good));
            }
        }
    }

    // Empty while no reference has failed. run() does not clear it, so a second run on the same
    // object would return the old failure again; the test uses a fresh object.
    std::string _broken;
};

TEST(CatalogueIntegrity, EveryReferencePointsAtARow) {
    EXPECT_EQ(ReferenceWalk().run(), "");
}

}  // namespace
}  // namespace quelmar
