// What grows the hero between fights: skills, rested experience, the bestiary, buffs,
// reputation, crafting and side-quest progress.
#include <algorithm>
#include <cmath>

#include "data/crafting.hpp"
#include "data/factions.hpp"
#include "data/items.hpp"
#include "data/main_story.hpp"
#include "data/npcs.hpp"
#include "data/quests.hpp"
#include "engine/text.hpp"
#include "game/game.hpp"

namespace quelmar {

namespace {

// Keeps the hero's running counts, such as skill tries, kills, reputation and buff seconds, and
// turns them into advances, bonuses and rewards. Bestiary tiers and faction ranks are worked out
// from the stored count when asked, so they cannot fall out of step with it. Methods that reach a
// new step return text for the player, empty when there is none; can_craft and craft return the
// reason for a refusal the same way. Crafting works on the bag through remove_item and add_item.
constexpr std::int64_t REP_MIN = -50000;
constexpr std::int64_t REP_MAX = 20000;
// Indexed by tier minus one, so it needs an entry for each threshold in BESTIARY_TIERS. The third
// text matches the 1.05 in bestiary_bonus.
constexpr std::array<std::string_view, 3> BESTIARY_UNLOCKS{"atributos e fraquezas", "lista de loot",
                                                           "+5% de dano permanente"};

std::string_view skill_name(std::string_view skill) {
    for (std::size_t i = 0; i < Game::SKILLS.size(); ++i) {
        if (Game::SKILLS[i] == skill) {
            return Game::SKILL_NAMES[i];
        }
    }
    return skill;
}

int skill_start(std::string_view skill) {
    for (std::size_t i = 0; i < Game::SKILLS.size(); ++i) {
        if (Game::SKILLS[i] == skill) {
            return Game::SKILL_START[i];
        }
    }
    return 0;
}

bool has(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::string Game::weapon_skill() const {
    const WeaponType* type = Items::WEAPON_TYPES.find(weapon().wtype);
    return type != nullptr && !type->skill.empty() ? std::string(type->skill) : "espada";
}

// Tries needed for the next point. With a rate of 1, an ordinary skill costs 25 at value 10 and
// about 49 at 20; "magia" costs 120 at 0 and about 284 at 10.
double Game::skill_need(std::string_view skill) const {
    const auto it = skills.find(skill);
    const double value = it != skills.end() ? it->second : skill_start(skill);
    const double rate = _skill_rate(skill);
    if (skill == "magia") {
        return 120.0 * std::pow(1.09, value) * rate;
    }
    return 25.0 * std::pow(1.07, value - 10.0) * rate;
}

// Only a skill the hero already has gains tries. A NaN amount would stick in the stored sum and an
// infinite one would drive the loop far up, so both are refused.
std::string Game::add_skill_try(std::string_view skill, double amount) {
    const auto value = skills.find(skill);
    if (value == skills.end() || !std::isfinite(amount) || amount <= 0.0) {
        return "";
    }
    double& tries = skill_tries[std::string(skill)];
    tries += amount;
    std::string message;
    // need is worked out again after each advance, and the surplus carries over. With a rate of 1,
    // 60 tries at value 10 pay 25 and 26.75, which leaves 8.25 at value 12. Only the message of
    // the last advance is returned.
    for (double need = skill_need(skill); tries >= need; need = skill_need(skill)) {
        tries -= need;
        ++value->second;
        message = "Você avançou em " + std::string(skill_name(skill)) + " para " + std::to_string(value->second) + ".";
    }
    if (!message.empty()) {
        stats_changed.emit();
    }
    return message;
}

void Game::lose_skills(double fraction) {
    for (const std::string_view skill : SKILLS) {
        const auto value = skills.find(skill);
        if (value == skills.end()) {
            continue;
        }
        double& tries = skill_tries[std::string(skill)];
        // The loss is a share of the tries for the next point: at value 20 with a fraction of 0.1
        // it is 20 * 0.1 * 0.25, half of that need.
        tries -= value->second * fraction * skill_need(skill) * 0.25;
        const int start = skill_start(skill);
        // A debt is paid by dropping a point and adding that lower point's need. The loop stops at
        // the skill's start; what is still owed there is forgiven by the max below.
        while (tries < 0.0 && value->second > start) {
            --value->second;
            tries += skill_need(skill);
        }
        tries = std::max(tries, 0.0);
    }
}

double Game::skill_progress(std::string_view skill) const {
    const auto it = skill_tries.find(skill);
    const double tries = it != skill_tries.end() ? it->second : 0.0;
    return std::clamp(tries / skill_need(skill), 0.0, 1.0);
}

// need is the experience between this level and the next, and also the cap on what rest can store.
// Each second adds 0.4% of it, so 250 seconds fill it from zero.
void Game::rest_tick(double seconds) {
    const double need = static_cast<double>(xp_for(level + 1) - xp_for(level));
    if (std::isfinite(seconds) && seconds > 0.0) {
        rested_xp = std::min(need, rested_xp + need * 0.004 * seconds);
    }
}

int Game::bestiary_tier(std::string_view monster) const {
    const auto it = kills.find(monster);
    const std::int64_t count = it != kills.end() ? it->second : 0;
    return static_cast<int>(std::count_if(BESTIARY_TIERS.begin(), BESTIARY_TIERS.end(),
                                          [count](std::int64_t threshold) { return count >= threshold; }));
}

double Game::bestiary_bonus(std::string_view monster) const { return bestiary_tier(monster) >= 3 ? 1.05 : 1.0; }

// The tier is compared before and after the count, so the text comes back only on the kill that
// crosses a threshold.
std::string Game::add_kill(std::string_view monster) {
    const int before = bestiary_tier(monster);
    ++kills[std::string(monster)];
    const int after = bestiary_tier(monster);
    return after > before ? std::string(BESTIARY_UNLOCKS[static_cast<std::size_t>(after - 1)]) : "";
}

void Game::tick_buffs(double seconds) {
    for (auto it = buffs.begin(); it != buffs.end();) {
        it->second -= seconds;
        it = it->second <= 0.0 ? buffs.erase(it) : std::next(it);
    }
}

// Food and gear multiply: both together give 1.21. A larger gear sum gives no more than a small
// one.
double Game::xp_mult() const {
    const auto food = buffs.find("xp");
    const double from_food = (food != buffs.end() && food->second > 0.0) ? 1.1 : 1.0;
    const double from_gear = bonus_sum("u_xp") > 0 ? 1.1 : 1.0;
    return from_food * from_gear;
}

bool Game::is_blocked(std::string_view player) const {
    const std::string wanted = to_lower(player);
    return std::any_of(blocked.begin(), blocked.end(), [&](const std::string& name) { return to_lower(name) == wanted; });
}

std::int64_t Game::rep_of(std::string_view faction) const {
    const auto it = rep.find(faction);
    return it != rep.end() ? it->second : 0;
}

int Game::rank_of(std::string_view faction) const { return Factions::rank_index(rep_of(faction)); }

// The new value is stored, held within REP_MIN and REP_MAX, even when no rank is gained: 19900
// plus 500 becomes 20000. Text comes back only when the rank rises.
std::vector<std::string> Game::add_rep(std::string_view faction, std::int64_t amount) {
    const FactionDef& def = Factions::faction(faction);
    if (def.key.empty() || amount == 0) {
        return {};
    }
    const std::int64_t before = rep_of(faction);
    const std::int64_t after = std::clamp(before + amount, REP_MIN, REP_MAX);
    rep[std::string(faction)] = after;
    std::vector<std::string> news;
    if (Factions::rank_index(after) <= Factions::rank_index(before)) {
        return news;
    }
    news.push_back(std::string(def.name) + ": agora " + std::string(Factions::rank_name(after)));
    // Compares points, not rank indexes, so a single large gain that passes several thresholds
    // grants each reward. A hero who drops and climbs again passes a threshold twice, which is why
    // mounts and titles are checked for duplicates.
    const auto crossed = [&](std::int64_t threshold) { return before < threshold && after >= threshold; };
    if (crossed(Factions::SHOP_RANK) && !def.shop.empty()) {
        news.push_back("a loja da facção abriu (fale com " + std::string(Npcs::NPCS.get(def.npc).name) + ")");
    }
    if (crossed(Factions::MOUNT_RANK) && !def.mount.empty() && !has(mounts, def.mount)) {
        mounts.emplace_back(def.mount);
        news.push_back("montaria nova: " + std::string(Factions::mount(def.mount).name) + " (tecla V)");
    }
    if (crossed(Factions::TITLE_RANK) && !def.title.empty() && !has(titles, def.title)) {
        titles.emplace_back(def.title);
        news.push_back("título novo: " + std::string(def.title));
    }
    return news;
}

std::string Game::can_craft(std::string_view recipe_id) const {
    const RecipeDef& recipe = Crafting::recipe(recipe_id);
    if (recipe.id.empty()) {
        return "Receita desconhecida.";
    }
    if (level < recipe.lvl) {
        return "Exige nível " + std::to_string(recipe.lvl) + ".";
    }
    for (const ItemCount& need : recipe.need_list()) {
        if (count_item(need.key) < need.count) {
            return "Faltam materiais.";
        }
    }
    return "";
}

std::string Game::craft(std::string_view recipe_id) {
    if (std::string reason = can_craft(recipe_id); !reason.empty()) {
        return reason;
    }
    const RecipeDef& recipe = Crafting::recipe(recipe_id);
    // The whole bag is copied so a failure can undo all removals at once. Materials leave before
    // the product arrives, so the cells they free can hold it.
    const auto before = bag;
    for (const ItemCount& need : recipe.need_list()) {
        if (!remove_item(need.key, need.count)) {
            bag = before;  // can_craft counted them; nothing is taken if one is short after all
            return can_craft(recipe_id);
        }
    }
    const ItemDef& product = Items::get_item(recipe.out.key);
    ItemExtra extra;
    if (Items::is_slot(product.type) && !product.stack) {
        const int tier = Rarity::roll_rarity(recipe.lvl >= 30 ? "craft" : "normal", *_rng);
        extra = Rarity::make(recipe.out.key, tier, *_rng);
    }
    if (!add_item(recipe.out.key, recipe.out.count, true, extra)) {
        // The materials come back exactly as they were.
        bag = before;
        return "Bolsa cheia.";
    }
    return "";
}

std::string Game::quest_state(std::string_view quest_id) const {
    const auto it = quests.find(quest_id);
    return it != quests.end() ? it->second.state : "";
}

void Game::on_monster_killed(std::string_view monster) {
    bool gained = false;
    for (auto& [id, progress] : quests) {
        if (progress.state != "active") {
            continue;
        }
        const QuestDef& quest = Quests::get(id);
        if (quest.is_kill() && quest.has_target(monster) && progress.progress < quest.count) {
            ++progress.progress;
            gained = true;
        }
    }
    if (gained) {
        quests_changed.emit();
    }
}

// For a collect quest the progress is what the bag holds now, so it falls again when the items
// leave. Other quests use the stored count, or 0 when the hero has no entry for them.
std::int64_t Game::quest_progress(std::string_view quest_id) const {
    const QuestDef& quest = Quests::get(quest_id);
    if (quest.is_collect()) {
        return std::min<std::int64_t>(count_item(quest.item), quest.count);
    }
    const auto it = quests.find(quest_id);
    return it != quests.end() ? it->second.progress : 0;
}

// Counts kinds of fragment held, not pieces: three of one key add 1.
int Game::fragments_count() const {
    return static_cast<int>(std::count_if(MainStory::FRAGMENTS.begin(), MainStory::FRAGMENTS.end(),
                                          [this](std::string_view key) { return count_item(key) > 0; }));
}

}  // namespace quelmar
