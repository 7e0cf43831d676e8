// What a kill pays: the corpse and its loot, experience and levels, the story's boss kills and
// the quests handed in. Loot that does not fit waits on the corpse instead of being lost.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sfx.hpp"
#include "data/classes.hpp"
#include "data/dungeons.hpp"
#include "data/factions.hpp"
#include "data/items.hpp"
#include "data/main_story.hpp"
#include "data/quests.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/effect_ids.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "map/things.hpp"
#include "net/core/net.hpp"
#include "world/endgame.hpp"
#include "world/world.hpp"
#include "world/world_text.hpp"

namespace quelmar {

namespace {

// Settles what follows from a kill or a finished quest. _on_monster_died takes the monster off the
// map and hands its data to _kill_rewards, which works out experience, gold and items. What stays
// behind goes into corpse_loot, where take_loot can fetch it until the entry expires. Experience
// earned outside a party and quest experience go through gain_xp, which also raises levels. A boss
// kill ends by checking whether the main story can move on.
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color STORY_COLOR{1.0f, 0.85f, 0.4f};
constexpr Color FESTIVAL_TEXT{0.7f, 0.95f, 1.0f};

std::string str(std::string_view text) { return std::string(text); }

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        out += (out.empty() ? "" : ", ") + p;
    }
    return out;
}

std::string item_name(std::string_view key) {
    const ItemDef& item = Items::get_item(key);
    // A key without an item definition is shown as it is, so messages still have something to
    // print.
    return item.empty() ? str(key) : str(item.name);
}

}  // namespace

void World::_on_monster_died(Creature& monster) {
    MonsterMeta* meta = meta_of(monster);
    if (meta == nullptr) {
        return;
    }
    // The definition, tile and invader flag are copied before the monster is taken out of the
    // world, because the rewards are worked out after that.
    const MonsterDef def = meta->db;
    const TilePos tile = monster.tile;
    const bool invader = meta->invader;
    _mob_remove_fx(monster, def);
    if (meta->spawn != nullptr) {
        meta->spawn->mob.reset();
        // The spawn point lets go of its monster and its respawn wait starts at the moment of
        // death.
        meta->spawn->timer = meta->spawn->point.respawn;
    }
    if (endgame != nullptr) {
        endgame->on_monster_died(monster);
    }
    _kill_rewards(monster.display_name, def, tile, monster.is_boss, 1.0, true, invader);
    // The link is keyed by the creature's address, so it is dropped before the creature is
    // released.
    _death_links.erase(&monster);
    monster.queue_free();
}

void World::_mob_remove_fx(Creature& monster, const MonsterDef& def) {
    const TilePos tile = monster.tile;
    remove_creature(monster);
    monsters.erase(std::remove(monsters.begin(), monsters.end(), &monster), monsters.end());
    if (target.is(&monster)) {
        set_target(nullptr);
    }
    std::vector<MapData::Id> ids = map->get_tile(tile);
    // A corpse needs an id, a tile that already has items on it and a known item definition.
    // Otherwise a puff marks the death.
    if (def.corpse > 0 && !ids.empty() && things().item(def.corpse).present) {
        ids.push_back(static_cast<MapData::Id>(def.corpse));
        map->set_tile(tile, ids);
        view->refresh_tile(tile);
        const int corpse = def.corpse;
        // The timer works with copies of the tile and corpse id, since def belongs to the caller
        // and may be gone when it fires.
        tree()->create_timer(CORPSE_TIME, [this, tile, corpse] { _remove_item(tile, corpse); }, this);
    } else {
        FX::effect(*view, things(), tile, EffectIds::PUFF);
    }
    sfx().play("monster_die");
}

void World::_remove_item(TilePos tile, int id) {
    std::vector<MapData::Id> ids = map->get_tile(tile);
    // The search runs from the end, so the last matching item goes: removing 5 from 5, 9, 5 leaves
    // 5, 9. When two equal corpses share a tile, the timer of one removes one of them.
    const auto last = std::find(ids.rbegin(), ids.rend(), static_cast<MapData::Id>(id));
    if (last == ids.rend()) {
        return;
    }
    // base() of a reverse iterator points one element further on, so it is advanced once to reach
    // the element that was found.
    ids.erase(std::next(last).base());
    map->set_tile(tile, ids);
    view->refresh_tile(tile);
}

// share scales the experience, and loot says whether this hero has the right to the drops. They
// are independent: a share of 0 with loot set is a turn in the group's rotation, while a share
// without loot still allows quest items. hostile_order grants the reputation change whatever the
// monster's name.
void World::_kill_rewards(const std::string& name, const MonsterDef& def, TilePos tile, bool is_boss, double share,
                          bool loot, bool hostile_order) {
    Game& hero = game();
    const std::string mode = settings().auto_loot;
    if (const std::string tier = hero.add_kill(name); !tier.empty()) {
        msg("Bestiário: " + name + " — liberado " + tier + ".");
    }
    double xp = def.xp;
    if (Factions::is_veu_mob(name) || hostile_order) {
        // A boss counts ten times: +60, +40 and -50, where an ordinary kill gives +6, +4 and -5.
        const std::int64_t f = is_boss ? 10 : 1;
        add_rep("coroa", 6 * f);
        add_rep("circulo", 4 * f);
        hero.rep["veu"] = hero.rep_of("veu") - 5 * f;
    }
    std::vector<std::string> looted;
    std::vector<CorpseItem> waiting;
    std::int64_t waiting_gold = 0;
    if (Factions::festival_active(_services.args, tree()->clock()) && region_at(tile) == Factions::FESTIVAL_REGION &&
        tile.z >= SURFACE_FLOOR) {
        // The small lift keeps 100 × 1.15 at 115 despite the binary fraction.
        xp = std::floor(xp * (1.0 + Factions::FESTIVAL_XP) + 1e-9);
        // A boss drops crystals whatever the roll says, but they still require the right to loot.
        if (loot && (rng.randf() < Factions::FESTIVAL_DROP || is_boss)) {
            const std::int64_t crystals = is_boss ? 5 : 1;
            if (hero.add_item(Factions::FESTIVAL_TOKEN, crystals, false)) {
                show_text(*player, fmt("+%lld Cristal de Gelo", static_cast<long long>(crystals)), FESTIVAL_TEXT);
            } else {
                waiting.push_back(CorpseItem{str(Factions::FESTIVAL_TOKEN), crystals, {}});
                msg(fmt("Mochila cheia! %s ficou no corpo.", item_name(Factions::FESTIVAL_TOKEN).c_str()));
            }
        }
    }
    if (is_boss) {
        const DateTime date = tree()->clock().local_date();
        const std::string today = fmt("%04d-%02d-%02d", date.year, date.month, date.day);
        // A boss not beaten before gets an empty entry here, which differs from today's date and
        // so counts as a first win. Doubling comes after the festival bonus, so 100 becomes 115
        // and then 230.
        if (hero.boss_daily[name] != today) {
            hero.boss_daily[name] = today;
            xp *= 2.0;
            msg("Primeira vitória do dia contra " + name + ": XP em dobro!");
        }
    }
    // The share is applied last and rounded to the nearest whole number, halves upward: 230 at a
    // share of 0.25 is 57.5 and gives 58.
    const auto gained = static_cast<std::int64_t>(std::llround(xp * share));
    if (gained > 0) {
        if (net().in_party()) {
            // In a party the amount is handed to party_xp and not added here as well, which would
            // pay it twice.
            net().party_xp(gained, name);
        } else {
            gain_xp(gained, true);
        }
    }
    if (loot) {
        const std::int64_t gold = rng.randi_range(def.gold[0], def.gold[1]);
        if (gold > 0) {
            if (mode == "nada") {
                // With this setting nothing but quest items is picked up automatically, so the
                // gold waits on the corpse too.
                waiting_gold += gold;
            } else {
                hero.gold += gold;
                tree()->create_timer(COIN_DELAY, [this] { sfx().play("coin"); }, this);
                looted.push_back(fmt("%lld ouro", static_cast<long long>(gold)));
            }
        }
    }
    const StoryStage& stage = MainStory::stage(hero.main_stage);
    const auto marked = [&hero](std::string_view key) {
        return std::find(hero.loot_marks.begin(), hero.loot_marks.end(), key) != hero.loot_marks.end();
    };
    for (const LootRow& row : def.loot) {
        const ItemDef& item = Items::get_item(row.key);
        const bool quest_item = item.type == "quest";
        // A quest item drops during a fragment stage and while the hero carries none, which
        // prevents duplicates.
        if (quest_item && (hero.count_item(row.key) > 0 || !stage.frag)) {
            continue;
        }
        // Without the right to loot, ordinary rows are skipped, but quest items still get their
        // roll so that helpers can progress in the story.
        if (!loot && !quest_item) {
            continue;
        }
        // A boss gives its quest item even when the roll fails.
        if (!(rng.randf() <= row.chance || (quest_item && is_boss))) {
            continue;
        }
        const std::int64_t count = rng.randi_range(row.least, row.most);
        // A row may have a range that starts at 0, and a count of 0 means no drop.
        if (count < 1) {
            continue;
        }
        ItemExtra extra;
        // Rarity is rolled for equipment that does not stack. A world monster uses the world table
        // even if it is also a boss.
        if (Items::is_slot(item.type) && !item.stack) {
            const char* source = def.world ? "world" : is_boss ? "boss" : "normal";
            extra = Rarity::make(row.key, Rarity::roll_rarity(source, rng), rng);
        }
        // Quest items ignore the pickup setting. For the rest, one mode leaves everything and the
        // other takes only marked keys.
        if (!quest_item && (mode == "nada" || (mode == "marcados" && !marked(row.key)))) {
            waiting.push_back(CorpseItem{str(row.key), count, extra});
            continue;
        }
        if (!hero.add_item(row.key, count, false, extra)) {
            // The rolled extra goes along to the corpse, so an item picked up later has the same
            // rarity it dropped with.
            waiting.push_back(CorpseItem{str(row.key), count, extra});
            msg(fmt("Mochila cheia! %s ficou no corpo.", item_name(row.key).c_str()));
            continue;
        }
        std::string entry = count > 1 ? fmt("%lld %s", static_cast<long long>(count), item_name(row.key).c_str())
                                      : item_name(row.key);
        if (extra.tier > 0) {
            const std::string tier_name = str(Rarity::NAMES[static_cast<std::size_t>(extra.tier)]);
            entry += " (" + tier_name + ")";
            // Tiers from 3 up get a message of their own, besides their place in the loot list.
            if (extra.tier >= 3) {
                msg("Item " + to_lower(tier_name) + ": " + item_name(row.key) + "!",
                    Rarity::COLORS[static_cast<std::size_t>(extra.tier)]);
            }
        }
        looted.push_back(entry);
    }
    if (!waiting.empty() || waiting_gold > 0) {
        _corpse_add(tile, name, waiting, waiting_gold);
        std::vector<std::string> names;
        if (waiting_gold > 0) {
            names.push_back(fmt("%lld ouro", static_cast<long long>(waiting_gold)));
        }
        for (const CorpseItem& w : waiting) {
            names.push_back(item_name(w.key));
        }
        looted.push_back("no corpo: " + join(names));
    }
    hero.inventory_changed.emit();
    hero.on_monster_killed(name);
    const std::string list = looted.empty() ? "nada" : join(looted);
    // Loot with no experience share means the drop came by rotation, so the message does not claim
    // the hero won the fight.
    if (loot && share <= 0.0) {
        msg("Rodízio do grupo: o loot de " + name + " é seu: " + list + ".");
    } else if (loot) {
        msg("Você derrotou " + name + ". Loot: " + list + ".");
    } else {
        const Net& online = net();
        // Without usable party data the wording falls back to loot by damage.
        const bool rotation = online.in_party() && online.party_info.is_object() &&
                              online.party_info.value("loot", std::string("dano")) == "rodizio";
        msg(fmt("%s caiu. Sua parte: %lld XP (o loot %s)%s.", name.c_str(), static_cast<long long>(gained),
                rotation ? "foi para o membro da vez no rodízio" : "ficou com quem causou mais dano",
                looted.empty() ? "" : (", " + list).c_str()));
    }
    if (is_boss) {
        hero.bosses_killed.insert(name);
        // rfind with position 0 tests for a prefix. The first loot row decides whether this boss
        // carries a fragment, and the count is taken after the loop above has filled the bag.
        if (stage.frag && !def.loot.empty() && def.loot.front().key.rfind("frag_", 0) == 0) {
            const int have = hero.fragments_count();
            msg(fmt("Você recuperou um fragmento do Coração de Aethra! (%d/4)", have));
            if (hud != nullptr) {
                hud->banner(fmt("Fragmento recuperado %d/4", have));
            }
        }
        // This can advance main_stage, so it comes after the fragment check, which belongs to the
        // stage in which the boss fell.
        _story_boss_killed(name);
    }
}

void World::_corpse_add(TilePos tile, const std::string& name, const std::vector<CorpseItem>& items,
                        std::int64_t gold) {
    // There is one record per tile. A second kill on the same spot adds to it, under the name of
    // the first monster.
    auto [it, made] = corpse_loot.try_emplace(tile);
    if (made) {
        it->second.name = name;
    }
    CorpseLoot& record = it->second;
    record.items.insert(record.items.end(), items.begin(), items.end());
    record.gold += gold;
    // Adding loot extends the deadline for the whole pile. The timer from an earlier kill then
    // finds the deadline still ahead and leaves the record, and the later timer can remove it.
    record.until = _now_ms() + LOOT_KEEP_MS;
    tree()->create_timer(
        LOOT_EXPIRY_TIME,
        [this, tile] {
            if (const auto found = corpse_loot.find(tile); found != corpse_loot.end() && _now_ms() >= found->second.until) {
                corpse_loot.erase(found);
            }
        },
        this);
}

// An index of 0 or more takes that single item, -1 takes the gold, and -2 takes the gold and all
// items. Other values take nothing.
void World::take_loot(TilePos tile, int index) {
    const auto it = corpse_loot.find(tile);
    if (it == corpse_loot.end()) {
        return;
    }
    Game& hero = game();
    // The hero must be on the same floor and at most one tile away.
    if (player->tile.z != tile.z || _dist(player->tile, tile) > 1) {
        msg("Chegue perto do corpo para pegar.");
        return;
    }
    CorpseLoot& record = it->second;
    if ((index == -1 || index == -2) && record.gold > 0) {
        hero.gold += record.gold;
        record.gold = 0;
        sfx().play("coin");
    }
    std::vector<std::size_t> picks;
    if (index == -2) {
        // Indexes are collected from the back, because erasing an item shifts those behind it. For
        // three items the order is 2, 1, 0, and the remaining indexes stay valid.
        for (std::size_t i = record.items.size(); i > 0; --i) {
            picks.push_back(i - 1);
        }
    } else if (index >= 0 && static_cast<std::size_t>(index) < record.items.size()) {
        picks.push_back(static_cast<std::size_t>(index));
    }
    for (const std::size_t i : picks) {
        const CorpseItem& item = record.items[i];
        if (!hero.add_item(item.key, item.count, false, item.extra)) {
            msg("Mochila cheia.");
            // The first item that does not fit ends the pickup. It leaves the list only after
            // add_item succeeds, so it remains on the corpse with those not yet tried.
            break;
        }
        record.items.erase(record.items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (record.items.empty() && record.gold == 0) {
        // record refers into this entry, so the erase has to come after its last use.
        corpse_loot.erase(it);
    }
    hero.inventory_changed.emit();
    hero.stats_changed.emit();
}

// Callers that give no source are treated as reporting a monster kill, with rested and guild
// experience included.
void World::gain_xp(std::int64_t amount) { gain_xp(amount, true); }

void World::gain_xp(std::int64_t amount_in, bool from_monster) {
    Game& hero = game();
    std::int64_t amount = static_cast<std::int64_t>(static_cast<double>(amount_in) * hero.xp_mult());
    const Net& online = net();
    if (online.online() && !online.my_guild.empty()) {
        const double bonus = 1.0 + 0.01 * static_cast<double>(online.guild_level) + (online.guild_fortress ? 0.05 : 0.0);
        // One percent per guild level plus five for a fortress: at level 5 with a fortress, 1000
        // becomes 1100. Fractions are cut off.
        amount = static_cast<std::int64_t>(static_cast<double>(amount) * bonus);
        if (from_monster) {
            // The guild earns one percent of the boosted amount, 11 for a gain of 1100. Rested
            // experience is added later and does not count towards it.
            guild_xp += static_cast<double>(amount) * 0.01;
        }
    }
    std::int64_t rested = 0;
    if (from_monster && hero.rested_xp > 0.0) {
        // Rested experience adds at most half of the gain. For 100, a pool of 80 pays 50 and a
        // pool of 30 pays 30. The pool loses exactly the whole number paid, so a fraction stays in
        // it.
        rested = static_cast<std::int64_t>(std::min(hero.rested_xp, static_cast<double>(amount) / 2.0));
        hero.rested_xp -= static_cast<double>(rested);
    }
    hero.xp += amount + rested;
    if (player != nullptr) {
        std::string text = fmt("+%lld XP", static_cast<long long>(amount));
        if (rested > 0) {
            text += fmt(" (+%lld descansada)", static_cast<long long>(rested));
        }
        show_text(*player, text, WHITE);
    }
    bool levelled = false;
    // Experience is a running total that is not reduced on a level, so one large gain can pass
    // several thresholds, and the loop announces each level in turn.
    while (hero.xp >= Game::xp_for(hero.level + 1)) {
        hero.level += 1;
        levelled = true;
        msg(fmt("Você subiu para o nível %d!", hero.level));
        int key = 0;
        for (const SpellDef& spell : hero.class_data().spells) {
            // The key number is the spell's position in the class list, counted from 1, so it
            // advances for spells of other levels too.
            ++key;
            if (spell.lvl == hero.level) {
                msg(fmt("Nova magia: %s (tecla %d)!", str(spell.name).c_str(), key));
            }
        }
    }
    if (levelled) {
        // The refill waits until the loop is done, so the maximums belong to the final level.
        hero.hp = hero.max_hp();
        hero.mana = hero.max_mana();
        sfx().play("levelup");
        if (player != nullptr) {
            player->hp = static_cast<int>(hero.hp);
            player->max_hp = static_cast<int>(hero.max_hp());
            FX::effect(*view, things(), player->tile, EffectIds::SPARKLE);
            show_text(*player, fmt("NÍVEL %d!", hero.level), WHITE);
        }
        if (hud != nullptr) {
            hud->banner(fmt("Nível %d", hero.level));
        }
    }
    hero.stats_changed.emit();
}

void World::_story_boss_killed(const std::string& name) {
    Game& hero = game();
    // The kill is recorded when it matters to the story at the current stage. The check that
    // follows runs for other bosses too and may find nothing to do.
    if (Dungeons::is_story_kill(name, hero.main_stage)) {
        hero.story_kills.insert(name);
    }
    _advance_main_from_kills();
}

void World::_advance_main_from_kills() {
    Game& hero = game();
    bool moved = false;
    // Several stages can pass at once if the bosses they ask for are already recorded. The loop
    // stops at a stage of another type or at a boss still missing, and only the stage reached is
    // announced.
    while (true) {
        const StoryStage& stage = MainStory::stage(hero.main_stage);
        if (stage.type != "kill" || !hero.story_kills.contains(stage.boss)) {
            break;
        }
        hero.main_stage += 1;
        moved = true;
    }
    // Without progress nothing is signalled or saved.
    if (!moved) {
        return;
    }
    const StoryStage& now = MainStory::stage(hero.main_stage);
    hero.quests_changed.emit();
    msg("Missão principal: " + str(now.text), STORY_COLOR);
    if (hud != nullptr) {
        hud->banner(fmt("Ato %d — nova etapa", now.act));
    }
    save();
}

std::string World::_complete_quest(const std::string& quest_id) {
    Game& hero = game();
    const QuestDef& quest = Quests::get(quest_id);
    const std::string refusal = "Você ainda não tem tudo.";
    // An empty id means the quest is unknown. It gets the same refusal as a quest that is not
    // active or lacks kills.
    if (quest.id.empty() || hero.quest_state(quest_id) != "active" ||
        (quest.is_kill() && hero.quest_progress(quest_id) < quest.count)) {
        return refusal;
    }
    // Items move on a copy of the bag: a reward that cannot fit leaves everything as it was.
    const auto saved_bag = hero.bag;
    // The collected items leave first, so the room they free can hold the reward.
    if (quest.is_collect() && !hero.remove_item(quest.item, quest.count)) {
        hero.bag = saved_bag;
        return refusal;
    }
    std::vector<std::string> parts;
    if (quest.reward.gold) {
        parts.push_back(fmt("%lld ouro", static_cast<long long>(*quest.reward.gold)));
    }
    bool fits = true;
    for (const ItemCount& good : quest.reward.item_list()) {
        // Once an item fails to fit, the short circuit skips further additions. The list of parts
        // keeps growing, but it is thrown away on the refusal below.
        fits = fits && hero.add_item(good.key, good.count, false);
        parts.push_back(fmt("%lld %s", static_cast<long long>(good.count), item_name(good.key).c_str()));
    }
    if (const std::string_view class_item = quest.reward.class_item.for_class(hero.cls); !class_item.empty()) {
        fits = fits && hero.add_item(class_item, 1, false);
        parts.push_back(item_name(class_item));
    }
    if (!fits) {
        // Restoring the bag brings back the handed-in items and removes rewards already added.
        // Gold, reputation and quest state have not changed yet, so nothing else needs undoing.
        hero.bag = saved_bag;
        return "Sua mochila está cheia. Abra espaço para a recompensa e volte.";
    }
    hero.gold += quest.reward.gold.value_or(0);
    hero.quests[quest_id].state = "done";
    if (const std::string_view faction = Factions::npc_faction(quest.giver); !faction.empty()) {
        const std::int64_t amount = Quests::standing_reward(quest);
        add_rep(str(faction), amount);
        parts.push_back(fmt("+%lld reputação (%s)", static_cast<long long>(amount),
                            str(Factions::faction(faction).name).c_str()));
    }
    if (quest.promo) {
        // The promotion is set before the refill, so that the new maximums are the ones read.
        hero.promoted = true;
        hero.hp = hero.max_hp();
        hero.mana = hero.max_mana();
        const std::string title = hero.class_title();
        if (hud != nullptr) {
            hud->banner(title);
        }
        msg("Você foi promovido a " + title + "! Vida e mana +10%, e uma magia nova no treinador.", STORY_COLOR);
    }
    if (quest.repeat) {
        // A repeatable quest loses its record, including the done mark set above.
        hero.quests.erase(quest_id);
    }
    hero.inventory_changed.emit();
    hero.quests_changed.emit();
    if (quest.reward.xp > 0) {
        // Passing false keeps the quest from drawing on the rested pool or paying into guild
        // experience.
        gain_xp(quest.reward.xp, false);
        parts.push_back(fmt("%lld XP", static_cast<long long>(quest.reward.xp)));
    }
    const std::string reward = join(parts);
    msg("Missão concluída: " + str(quest.name) + "! Recompensa: " + reward, STORY_COLOR);
    return str(quest.done) + "\n\n[color=#ffd77a]Recompensa: " + reward + "[/color]";
}

}  // namespace quelmar
