/*
 * Walks the game's catalogues and checks that keys pointing from one into another can be resolved,
 * along with required texts, counts and prices. One walker object visits the groups in a fixed
 * order and passes its findings through expect(), which keeps the first failure and ignores later
 * ones. The single test compares the walker's result with an empty string, so a failure prints the
 * place and the broken value. A check does not end the walk, so code after a failed check still
 * has to cope with the bad value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "data/classes.hpp"
#include "data/cosmetics.hpp"
#include "data/crafting.hpp"
#include "data/dungeons.hpp"
#include "data/factions.hpp"
#include "data/items.hpp"
#include "data/main_story.hpp"
#include "data/monster_db.hpp"
#include "data/npcs.hpp"
#include "data/quests.hpp"
#include "data/regions.hpp"
#include "data/walls.hpp"

namespace quelmar {
namespace {

// Walks every reference of the quests, the story, crafting, factions, mounts and cosmetics into
// the other catalogues, and every text they must carry; names the first broken one.
class ReferenceWalk {
public:
    // The order decides which failure is reported when several exist: a broken quest hides a
    // broken recipe until it is mended. The message is not reset between runs, so a walk needs a
    // fresh object.
    std::string run() {
        quests();
        story();
        crafting();
        factions();
        cosmetics();
        walls();
        return _broken;
    }

private:
    // The message arguments are built on each call, even when the check holds, so they must be
    // valid to evaluate in both cases. Only the first failure is stored, since later ones are
    // often consequences of it.
    void expect(bool holds, const std::string& where, const std::string& what) {
        if (!holds && _broken.empty()) {
            _broken = where + ": " + what;
        }
    }

    // Makes an owning string out of a view so that it can be joined to the message with +.
    static std::string str(std::string_view text) { return std::string(text); }
    static bool is_item(std::string_view key) { return Items::ITEMS.contains(key); }
    static bool is_npc(std::string_view id) { return Npcs::NPCS.contains(id); }
    static bool is_monster(std::string_view name) { return MonsterDB::has(name); }
    static bool is_city(std::string_view name) { return Regions::CITIES.contains(name); }

    // Dropped by a monster, gathered, crafted or sold somewhere: a collect quest can be done.
    static bool obtainable(std::string_view key) {
        // These four keys pass without a lookup. A collect item that has no recipe, loot row or
        // shop offering it must be added here, or its quest is reported as having no way to get
        // it.
        if (key == "erva" || key == "erva_azul" || key == "minerio" || key == "rubi" || Crafting::RECIPES.contains(key)) {
            return true;
        }
        // Searches the raw table rows, so the answer does not depend on building monster records.
        // Chance is not considered: a rare drop counts as a source.
        for (const MonsterEntry& entry : MonsterDB::DEFS) {
            for (const LootRow& row : entry.row.options.loot) {
                if (row.key == key) {
                    return true;
                }
            }
        }
        for (const ShopDef& shop : Npcs::SHOPS) {
            if (std::find(shop.goods.begin(), shop.goods.end(), key) != shop.goods.end()) {
                return true;
            }
        }
        return false;
    }

    // Both ends of the gold and xp bounds are inclusive.
    struct Range {
        std::string_view city;
        std::int64_t gold_lo, gold_hi, xp_lo, xp_hi;
    };

    void reward_in_range(const QuestDef& q) {
        // The ranges go by the city of the quest's giver. A quest given in a city without a row
        // fails, so a new quest city needs a row here.
        static constexpr Range RANGES[] = {
            {"Porto Alvorada", 25, 120, 100, 400},         {"Aurora", 0, 2500, 400, 40000},
            {"Lunaria", 300, 800, 7000, 20000},            {"Porto Brisa", 300, 1500, 4000, 35000},
            {"Oásis de Sahrim", 400, 2500, 9000, 70000},   {"Pedranegra", 1200, 3000, 70000, 200000},
            {"Khazmor", 1500, 4500, 120000, 340000},       {"Fortaleza Invernal", 3000, 25000, 300000, 5000000},
            {"Acampamento Brasa", 5000, 12000, 900000, 2000000},
        };
        // quests() has checked the giver before calling this, so an unknown giver is already the
        // stored failure.
        const std::string_view city = Npcs::NPCS.get(q.giver).city;
        const auto range = std::find_if(std::begin(RANGES), std::end(RANGES), [city](const Range& r) { return r.city == city; });
        const std::string where = "reward of " + str(q.id);
        expect(range != std::end(RANGES), where, "giver's city " + str(city));
        // expect() only records, so this return is what keeps the end iterator from being
        // dereferenced below.
        if (range == std::end(RANGES)) {
            return;
        }
        // A missing gold reward counts as 0, which passes only for Aurora, the one row whose lower
        // gold bound is 0.
        const std::int64_t gold = q.reward.gold.value_or(0);
        expect(gold >= range->gold_lo && gold <= range->gold_hi, where, "gold " + std::to_string(gold));
        // An xp of 5000000 passes for Fortaleza Invernal, being exactly its upper bound, and for
        // no other city.
        expect(q.reward.xp >= range->xp_lo && q.reward.xp <= range->xp_hi, where, "xp " + std::to_string(q.reward.xp));
    }

    void quests() {
        for (const QuestDef& q : Quests::QUESTS) {
            const std::string where = "quest " + str(q.id);
            expect(!q.name.empty(), where, "no name");
            expect(!q.offer.empty(), where, "no offer text");
            expect(!q.done.empty(), where, "no done text");
            expect(is_npc(q.giver), where, "giver " + str(q.giver));
            expect(q.count >= 1 && q.count <= 50, where, "count " + std::to_string(q.count));
            expect(q.reward.xp > 0, where, "no xp");
            // A kill quest needs targets and must leave its item empty. Anything else has to be a
            // collect quest with an item that both exists and can be obtained.
            if (q.is_kill()) {
                expect(!q.target_list().empty(), where, "no target");
                expect(q.item.empty(), where, "kill quest with an item");
                for (const std::string_view target : q.target_list()) {
                    expect(is_monster(target), where, "target " + str(target));
                }
            } else {
                // An unknown type is recorded here first, so the item checks that follow cannot
                // replace it with a misleading message.
                expect(q.is_collect(), where, "type " + str(q.type));
                expect(is_item(q.item), where, "item " + str(q.item));
                expect(obtainable(q.item), where, "no way to get " + str(q.item));
            }
            for (const ItemCount& good : q.reward.item_list()) {
                expect(is_item(good.key) && good.count > 0, where, "reward item " + str(good.key));
            }
            for (const std::string_view cls : Classes::ORDER) {
                const std::string_view item = q.reward.class_item.for_class(cls);
                // An empty answer means there is no item for this class and is allowed; only a
                // named item has to exist.
                expect(item.empty() || is_item(item), where, "class item " + str(item));
            }
            // As with the faction and class below, empty means no condition, so only a filled
            // field is looked up.
            expect(q.requires_quest.empty() || Quests::has(q.requires_quest), where,
                   "requires " + str(q.requires_quest));
            expect(q.rep.faction.empty() || Factions::FACTIONS.contains(q.rep.faction), where,
                   "faction " + str(q.rep.faction));
            expect(q.cls.empty() || Classes::CLASSES.contains(q.cls), where, "class " + str(q.cls));
            // Compares addresses. When two quests share an id, find() can return only one of them,
            // so the check fails on the other.
            expect(Quests::QUESTS.find(q.id) == &q, where, "id given twice");
            // Only ids beginning with q_ are held to the city ranges; quests of the other families
            // are not checked against them.
            if (q.id.starts_with("q_")) {
                reward_in_range(q);
            }
        }
    }

    void story() {
        for (std::size_t i = 0; i < MainStory::MAIN.stages.size(); ++i) {
            // Indexes the table directly. stage() would clamp, and the real position i is needed
            // for the dungeon check.
            const StoryStage& s = MainStory::MAIN.stages[i];
            const std::string where = "stage " + std::to_string(i);
            expect(!s.text.empty(), where, "no text");
            if (s.type == "talk" || s.type == "fragments") {
                expect(is_npc(s.npc), where, "npc " + str(s.npc));
                expect(!s.say.empty(), where, "no say");
            } else if (s.type == "kill") {
                // The record must also be flagged as a boss: an ordinary monster's name exists but
                // fails here.
                expect(is_monster(s.boss) && MonsterDB::get_def(s.boss).boss, where, "boss " + str(s.boss));
                const DungeonDef& dungeon = Dungeons::dungeon_for_boss(s.boss);
                expect(!dungeon.key.empty(), where, "no dungeon for " + str(s.boss));
                // The dungeon has to be open by the time its stage is reached. For a kill stage at
                // index 6, a requirement of 6 passes and 7 fails.
                expect(dungeon.requires_stage <= static_cast<int>(i), where, "dungeon closed at its stage");
            } else {
                // The remaining type must be done, so a newly introduced stage type fails until it
                // gets a branch of its own.
                expect(s.type == "done", where, "type " + str(s.type));
            }
        }
        for (const std::string_view frag : MainStory::FRAGMENTS) {
            expect(Items::get_item(frag).type == "quest", "fragments", "item " + str(frag));
        }
        expect(!MainStory::INTRO.empty() && !MainStory::ENDING.empty(), "story", "no prologue or epilogue");
    }

    void crafting() {
        for (const RecipeDef& r : Crafting::RECIPES) {
            const std::string where = "recipe " + str(r.id);
            expect(is_item(r.out.key) && r.out.count > 0, where, "output " + str(r.out.key));
            expect(!r.need_list().empty(), where, "no materials");
            for (const ItemCount& need : r.need_list()) {
                expect(is_item(need.key) && need.count > 0, where, "material " + str(need.key));
            }
            // The station is judged by its name: an empty name counts as an unknown station.
            expect(!Crafting::station_name(r.station).empty(), where, "station " + str(r.station));
        }
    }

    void factions() {
        for (const FactionDef& f : Factions::FACTIONS) {
            const std::string where = "faction " + str(f.key);
            expect(f.npc.empty() || is_npc(f.npc), where, "npc " + str(f.npc));
            // The base may be the word escondida in place of a city; any other value must be in
            // the city table.
            expect(is_city(f.base) || f.base == "escondida", where, "base " + str(f.base));
            expect(f.shop.empty() || Factions::SHOPS.contains(f.shop), where, "shop " + str(f.shop));
            expect(f.mount.empty() || Factions::MOUNTS.contains(f.mount), where, "mount " + str(f.mount));
        }
        for (const NpcFaction& row : Factions::NPC_FACTION) {
            expect(is_npc(row.npc), "npc factions", "npc " + str(row.npc));
            expect(Factions::FACTIONS.contains(row.faction), "npc factions", "faction " + str(row.faction));
        }
        for (const std::string_view mob : Factions::VEU_MOBS) {
            expect(is_monster(mob), "cult monsters", "monster " + str(mob));
        }
        for (const FactionShop& shop : Factions::SHOPS) {
            for (const std::string_view good : shop.items) {
                expect(is_item(good), "shop " + str(shop.key), "item " + str(good));
            }
        }
        for (const SecretBoat& boat : Factions::SECRET_BOATS) {
            expect(is_city(boat.from) && is_city(boat.to), "secret boats", str(boat.from) + " to " + str(boat.to));
        }
        for (const MountDef& m : Factions::MOUNTS) {
            expect(m.look > 0 && m.speed > 0, "mount " + str(m.key), "look or speed");
        }
        for (const FestivalOffer& offer : Factions::FESTIVAL_SHOP) {
            const std::string_view code = offer.code;
            const std::string where = "festival offer " + str(code);
            expect(offer.price > 0, where, "price");
            if (code.starts_with("mount:")) {
                // The 6 is the length of the prefix "mount:", so the rest is the mount's key.
                expect(Factions::MOUNTS.contains(code.substr(6)), where, "mount");
            } else if (code.starts_with("item:")) {
                const std::string_view rest = code.substr(5);
                // The key runs to the next colon, or to the end when there is none, because
                // substr() accepts npos as a length. Both "item:pocao_vida:3" and
                // "item:pocao_vida" give pocao_vida. What follows the second colon is not checked.
                expect(is_item(rest.substr(0, rest.find(':'))), where, "item");
            } else {
                // Being longer than the 6 characters of the prefix means that some title text
                // follows it.
                expect(code.starts_with("title:") && code.size() > 6, where, "kind");
            }
        }
        expect(is_item(Factions::FESTIVAL_TOKEN), "festival", "token item");
    }

    void cosmetics() {
        for (const CosmeticDef& c : Cosmetics::ITEMS) {
            const std::string where = "cosmetic " + str(c.key);
            // A look needs a positive look number; whatever is not a look must be a title with
            // text.
            expect(c.is_look() ? c.look > 0 : (c.is_title() && !c.text.empty()), where, "look or title");
            // Comparing the two conditions with != demands exactly one price. Gold 100 with tokens
            // 0 passes; both zero or both positive fails.
            expect((c.gold > 0) != (c.tokens > 0), where, "one price");
        }
        expect(is_item(Cosmetics::TOKEN_ITEM), "cosmetics", "token item");
    }

    void walls() {
        for (const CityDef& city : Regions::CITIES) {
            expect(Walls::STYLES.contains(city.style), "city " + str(city.name), "style " + str(city.style));
        }
    }

    // Empty as long as no check has failed, which is what the test takes as success.
    std::string _broken;
};

TEST(QuestStoryIntegrity, EveryReferenceHolds) { EXPECT_EQ(ReferenceWalk().run(), ""); }

}  // namespace
}  // namespace quelmar
