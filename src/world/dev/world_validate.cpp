// The content validator as the world runs it: the catalogues and the placed world copied into
// the validator's input, then the crafting smoke check on the hero.
#include <cstdio>
#include <string>

#include "data/crafting.hpp"
#include "data/dungeons.hpp"
#include "data/furniture.hpp"
#include "data/houses.hpp"
#include "data/items.hpp"
#include "data/main_story.hpp"
#include "data/monster_db.hpp"
#include "data/npcs.hpp"
#include "data/quests.hpp"
#include "game/game.hpp"
#include "map/things.hpp"
#include "world/dev/content_validator.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Flushed line by line, so output sent to a file or pipe is not left in the buffer if the process
// ends early.
void out_line(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// The values go straight to snprintf, so they must match the pattern, and strings have to be
// passed as c_str(). Text beyond the 512-byte buffer is cut.
std::string format(const char* pattern, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

}  // namespace

// Fills a ContentInput from the catalogues and from what this world has placed, prints what
// validate_content() finds, and tries two recipes on the hero in between.
void World::_validate() {
    ContentInput input;
    // The validator gets these lookups as functions, so it can ask about a key without holding the
    // catalogues itself.
    input.is_item = [](std::string_view key) { return Items::ITEMS.contains(key); };
    input.is_monster = [](std::string_view name) { return MonsterDB::has(name); };
    for (const QuestDef& q : Quests::QUESTS) {
        // The members are given by position. The two empty lists are the targets and the reward
        // items, filled by the loops below.
        ContentInput::Quest quest{std::string(q.id), std::string(q.giver), std::string(q.item), {}, {},
                                  std::string(q.requires_quest)};
        for (const std::string_view target : q.target_list()) {
            quest.targets.emplace_back(target);
        }
        for (const ItemCount& reward : q.reward.item_list()) {
            quest.reward_items.emplace_back(reward.key);
        }
        input.quests.push_back(std::move(quest));
    }
    for (const StoryStage& stage : MainStory::MAIN.stages) {
        input.stages.push_back({std::string(stage.npc), std::string(stage.boss)});
    }
    for (const NpcDef& npc : Npcs::NPCS) {
        input.npcs.emplace_back(npc.id);
    }
    // Kept apart from the catalogue ids above: an id counts as placed only when a creature stands
    // behind it, not when its entry is null.
    for (const auto& [id, creature] : npcs) {
        if (creature != nullptr) {
            input.placed_npcs.insert(id);
        }
    }
    for (const DungeonDef& d : Dungeons::DUNGEONS) {
        input.dungeons.push_back({std::string(d.key), std::string(d.boss)});
    }
    // These keys come from the map's own records and those above from the catalogue, which lets
    // the two be compared.
    for (const DungeonRecord& record : _rinfo.dungeons()) {
        input.map_dungeon_keys.insert(record.key);
    }
    for (const LiveSpawn& boss : bosses) {
        input.spawned_bosses.insert(boss.point.name);
    }
    // Shops, recipes and loot tables share one shape: a name, what is made and the keys referred
    // to. Shops and loot make nothing, so their second member stays empty.
    for (const ShopDef& shop : Npcs::SHOPS) {
        ContentInput::Listing listing{std::string(shop.key), "", {}};
        for (const std::string_view key : shop.goods) {
            listing.keys.emplace_back(key);
        }
        input.shops.push_back(std::move(listing));
    }
    for (const RecipeDef& recipe : Crafting::RECIPES) {
        ContentInput::Listing listing{std::string(recipe.id), std::string(recipe.out.key), {}};
        for (const ItemCount& need : recipe.need_list()) {
            listing.keys.emplace_back(need.key);
        }
        input.recipes.push_back(std::move(listing));
    }
    for (const MonsterEntry& entry : MonsterDB::DEFS) {
        ContentInput::Listing listing{std::string(entry.name), "", {}};
        for (const LootRow& row : MonsterDB::get_def(entry.name).loot) {
            listing.keys.emplace_back(row.key);
        }
        input.loot.push_back(std::move(listing));
    }
    for (const HouseDef& house : Houses::all()) {
        // Starts with no walkable tiles and reachable set to true; both are settled below before
        // the entry is stored.
        ContentInput::House entry{house.id, static_cast<int>(house.inside.size()), 0, true};
        for (const GridPoint& t : house.inside) {
            entry.walkable += map->is_walkable(TilePos{t.x, t.y, house.z}) ? 1 : 0;
        }
        // Reads the tiles straight from the map. With the empty HouseDecor below, the house is
        // checked as it stands on the map, without any placed decoration. The lambda borrows this
        // and is used only during the call.
        const BaseTiles base = [this, z = house.z](int x, int y) {
            const auto ids = map->get_tile(TilePos{x, y, z});
            return SpriteList(ids.begin(), ids.end());
        };
        entry.reachable = Furniture::connected(things(), base, HouseDecor{}, house);
        input.houses.push_back(std::move(entry));
    }

    const ContentReport report = validate_content(input);
    out_line(format("CASAS total=%d com_problema=%d", report.houses, report.problem_houses));

    // From here on the live hero is used: the materials, the products and the buff are real
    // changes to the hero's state.
    Game& g = game();
    // Materials that find no room show as the craft's own error in the line.
    const auto add = [&g](std::string_view key, std::int64_t count) {
        if (!g.add_item(key, count, false)) {
            std::fprintf(stderr, "quelmar: --validate: no room in the bag for %lld %s\n",
                         static_cast<long long>(count), std::string(key).c_str());
        }
    };
    // Each material has to be in the bag before its craft is tried. The errors are kept as text
    // for the summary line, where an empty pair of quotes means the craft went through.
    add("minerio", 3);
    const std::string bar_error = g.craft("barra_ferro");
    add("carne", 3);
    add("erva", 1);
    const std::string pie_error = g.craft("torta_carne");
    // Eaten before the buffs are read, because the xp buff and multiplier in the next line are
    // there to show its effect.
    if (const std::string eat_error = g.use_item_key("torta_carne"); !eat_error.empty()) {
        std::fprintf(stderr, "quelmar: --validate: the pie was not eaten: %s\n", eat_error.c_str());
    }
    const auto buff = g.buffs.find("xp");
    // With no xp buff running the line shows 0s. Counts are cast to long long to fit %lld.
    out_line(format("CRIACAO barra=%lld erro='%s' torta_erro='%s' buff_xp=%.0fs mult=%.2f",
                    static_cast<long long>(g.count_item("barra_ferro")), bar_error.c_str(), pie_error.c_str(),
                    buff == g.buffs.end() ? 0.0 : buff->second, g.xp_mult()));

    out_line(format("VALIDACAO missoes=%d problemas=%d", static_cast<int>(Quests::QUESTS.size()),
                    static_cast<int>(report.problems.size())));
    // The problems follow the line with their number, indented beneath it.
    for (const std::string& problem : report.problems) {
        out_line("  PROBLEMA " + problem);
    }
}

}  // namespace quelmar
