// Scripted scenarios of kills, loot, the main story, travel and the vocation: each prints what
// happened, for whoever runs it to judge.
#include <cstdio>

#include "data/dungeons.hpp"
#include "data/main_story.hpp"
#include "engine/node_ref.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "world/dev/dev_report.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Compared with <=, so a spawn point exactly 14 away from the temple is still passed over and one
// at 15 is the first to count.
constexpr int ORDINARY_SPAWN_DISTANCE = 14;
// Together these bound the fight: at most 30 blows of 10, or 300 points as handed to _deal().
constexpr int KILL_HITS = 30;
constexpr int KILL_DAMAGE = 10;
// Upper bound on the walk through the story, so a story that keeps moving without reaching "done"
// still ends.
constexpr int STORY_STEPS = 60;
constexpr std::size_t STORY_TEXT_CHARS = 38;

// Joins the option labels with " | " and ignores their actions. A view without options gives an
// empty string.
std::string options_text(const DialogView& view) {
    std::string out;
    for (const auto& [label, action] : view.options) {
        out += (out.empty() ? "" : " | ") + label;
    }
    return out;
}

}  // namespace

// Finds the spawn point closest to the temple, not to the hero, on the temple's floor. The result
// points into spawns, so it holds only while that element stays where it is; it is null when no
// point qualifies.
LiveSpawn* World::_nearest_spawn(bool skip_bosses) {
    LiveSpawn* best = nullptr;
    int best_d = 0;
    for (LiveSpawn& point : spawns) {
        const TilePos p = point.point.pos;
        const int d = _dist(p, temple);
        // The boss lookup comes last and behind skip_bosses, so the catalogue is asked only when
        // bosses are to be left out and the cheaper tests have passed.
        if (p.z != temple.z || d <= ORDINARY_SPAWN_DISTANCE || (skip_bosses && MonsterDB::get_def(point.point.name).boss)) {
            continue;
        }
        // The strict comparison keeps the first of several points at the same distance.
        if (best == nullptr || d < best_d) {
            best = &point;
            best_d = d;
        }
    }
    return best;
}

// Takes the hero to a monster, strikes it until it dies or the blows run out, and prints the
// change in xp and the kill count. Each early end prints its own line and quits, so a run without
// a target does not hang.
Task World::_kill_test() {
    const NodeRef<World> self(this);
    co_await wait(1.0);
    if (self.get() == nullptr) {
        co_return;
    }
    LiveSpawn* point = _nearest_spawn(false);
    if (point == nullptr) {
        report_line("KILL sem ponto de monstros");
        tree()->quit(0);
        co_return;
    }
    const TilePos p = point->point.pos;
    // Aims two tiles east of the spawn point, so the hero does not land on the monster's own tile,
    // and accepts a walkable place near that.
    change_floor(_walkable_near(TilePos{p.x + 2, p.y, p.z}, {}, 4));
    Creature* foe = point->mob.get();
    // A monster already standing at the point is used; one is spawned only when the point has
    // none.
    if (foe == nullptr) {
        foe = _spawn(*point);
    }
    if (foe == nullptr) {
        report_line("KILL sem monstro");
        tree()->quit(0);
        co_return;
    }
    // Copied before the blows, because the creature may be gone when the last line is printed. The
    // same name is the key for the kill count.
    const std::string name = foe->display_name;
    report_line("KILL alvo " + name + " hp=" + std::to_string(foe->hp) + " servidor=false");
    const std::int64_t xp_before = game().xp;
    // A blow may free the creature, so it is followed through a reference and fetched anew before
    // each blow. A plain pointer would dangle after the kill.
    const NodeRef<Creature> victim(foe);
    for (int i = 0; i < KILL_HITS; ++i) {
        Creature* c = victim.get();
        if (c == nullptr || c->dead) {
            break;
        }
        _deal(c, KILL_DAMAGE, 0, "fisico");
    }
    // A creature that no longer exists counts as dead, just like one still present with its dead
    // flag set.
    const bool dead = victim.get() == nullptr || victim.get()->dead;
    co_await wait(0.5);
    if (self.get() == nullptr) {
        co_return;
    }
    // Looked up with find() so that a name never killed prints 0 and no empty entry is added to
    // the hero's record.
    const auto kills = game().kills.find(name);
    report_line("KILL morto=" + yes(dead) + " xp +" + std::to_string(game().xp - xp_before) +
         " bestiario=" + std::to_string(kills != game().kills.end() ? kills->second : 0));
    tree()->quit(0);
}

// Gives the same kill reward under three auto-loot settings and prints, for each, what reached the
// bag and what stayed in the corpse.
Task World::_loot_test() {
    const NodeRef<World> self(this);
    co_await wait(1.0);
    if (self.get() == nullptr) {
        co_return;
    }
    // A copy of the catalogue entry with the dice taken out: gold from 10 to 10 and both items
    // with chance 1.0 and a count of 1. The three modes are then compared on the same drop.
    MonsterDef pig = MonsterDB::get_def("Porco");
    pig.gold = {10, 10};
    pig.loot = {LootRow{"carne", 1.0, 1, 1}, LootRow{"couro", 1.0, 1, 1}};
    const TilePos east{player->tile.x + 1, player->tile.y, player->tile.z};
    Game& hero = game();
    for (const std::string mode : {"nada", "marcados", "tudo"}) {
        settings().auto_loot = mode;
        // Leather is marked and meat is not, so the "marcados" mode has one item of each sort to
        // tell apart.
        hero.loot_marks = {"couro"};
        // Emptied before each mode, so that an entry found on the east tile can only come from
        // this kill.
        corpse_loot.clear();
        // Counts before the kill. The lines print differences from these: 50 gold before and 60
        // after prints +10.
        const std::int64_t gold = hero.gold;
        const std::int64_t meat = hero.count_item("carne");
        const std::int64_t leather = hero.count_item("couro");
        _kill_rewards("Porco", pig, east, false, 1.0, true, false);
        // This text stays when the kill leaves no corpse entry on the tile, which is how an
        // emptied corpse reads.
        std::string left = "ouro 0 itens []";
        if (const auto it = corpse_loot.find(east); it != corpse_loot.end()) {
            std::string keys;
            for (const CorpseItem& item : it->second.items) {
                keys += (keys.empty() ? "" : ", ") + item.key;
            }
            left = "ouro " + std::to_string(it->second.gold) + " itens [" + keys + "]";
        }
        report_line("LOOT " + mode + ": mochila ouro +" + std::to_string(hero.gold - gold) + " carne +" +
             std::to_string(hero.count_item("carne") - meat) + " couro +" +
             std::to_string(hero.count_item("couro") - leather) + " | no corpo: " + left);
        // The second line still counts from before the kill, so its gains include what auto-loot
        // had already taken. The corpse counts as empty once its entry has gone from the map.
        if (corpse_loot.contains(east)) {
            take_loot(east, -2);
            report_line("LOOT " + mode + " depois de pegar tudo: ouro +" + std::to_string(hero.gold - gold) + " carne +" +
                 std::to_string(hero.count_item("carne") - meat) + " corpo vazio=" + yes(!corpse_loot.contains(east)));
        }
    }
    tree()->quit(0);
}

// Plays the main story stage by stage through the same dialog and boss methods as the game, then
// loads a record made to look older. Log entries are gathered on the way and printed after the
// summary line.
Task World::_story_test() {
    const NodeRef<World> self(this);
    co_await wait(1.0);
    if (self.get() == nullptr) {
        co_return;
    }
    Game& hero = game();
    // Level and xp are set together, so the hero's xp matches level 150.
    hero.level = 150;
    hero.xp = Game::xp_for(150);
    std::vector<std::string> log;
    std::vector<std::string> fragment_stages;
    for (int step = 0; step < STORY_STEPS && MainStory::stage(hero.main_stage).type != "done"; ++step) {
        const int before = hero.main_stage;
        // Fetched before the stage is played, so the log entry pairs the new stage number with the
        // text of the stage that was left.
        const StoryStage& stage = MainStory::stage(before);
        if (stage.frag) {
            fragment_stages.push_back(std::to_string(before));
        }
        const std::string npc(stage.npc);
        if (stage.type == "talk") {
            // The action is sent only if the dialog really offers it. Calling it blindly would
            // hide a talk the player could not reach; when it is missing, the log names the stage
            // and the walk ends.
            bool offered = false;
            for (const auto& [label, action] : build_dialog(npc, "").options) {
                offered = offered || action == "main_talk";
            }
            if (!offered) {
                log.push_back(std::to_string(before) + " SEM OPÇÃO com " + npc);
                break;
            }
            dialog_action(npc, "main_talk");
        } else if (stage.type == "kill") {
            const DungeonDef& d = Dungeons::dungeon_for_boss(stage.boss);
            // A dungeon that would still be closed is noted in the log, but the boss is counted as
            // killed anyway so that the later stages are reached.
            if (d.requires_stage > hero.main_stage) {
                log.push_back(std::to_string(before) + " masmorra " + std::string(d.name) + " fechada!");
            }
            _story_boss_killed(std::string(stage.boss));
        } else if (stage.type == "fragments") {
            // Hands over one of each fragment. One that finds no room is logged, and the turn-in
            // is still attempted.
            for (const std::string_view frag : MainStory::FRAGMENTS) {
                if (!hero.add_item(frag, 1, false)) {
                    log.push_back(std::to_string(before) + " sem espaço para " + std::string(frag));
                }
            }
            dialog_action(npc, "main_fragments");
        }
        log.push_back(std::to_string(before) + "->" + std::to_string(hero.main_stage) + " " +
                      utf8_cut(stage.text, STORY_TEXT_CHARS));
        // A stage that did not move would repeat until the step limit, so the walk stops here
        // after logging it, as in "12->12". A stage of a type not handled above ends the same way.
        if (hero.main_stage == before) {
            break;
        }
    }
    const auto stages = MainStory::MAIN.stages;
    const int last = static_cast<int>(stages.size()) - 1;
    report_line("STORY etapas=" + std::to_string(stages.size()) + " final=" + std::to_string(last) +
         " tipo=" + std::string(MainStory::stage(last).type));
    for (const std::string& entry : log) {
        report_line("STORY " + entry);
    }
    std::string frags;
    for (const std::string& s : fragment_stages) {
        frags += (frags.empty() ? "" : ", ") + s;
    }
    report_line("STORY etapas com fragmento: " + frags);
    // Makes an older record from the hero's own: the story_v key is taken out and the stage set to
    // 6. Loading it back shows which stage from_dict() turns that into, and replaces the state the
    // walk above had built.
    Json record = hero.to_dict();
    record.erase("story_v");
    record["main_stage"] = 6;
    if (!hero.from_dict(record)) {
        report_line("STORY save antigo não foi lido");
    }
    report_line("STORY save antigo etapa 6 -> " + std::to_string(hero.main_stage) + " (" +
         std::string(MainStory::stage(hero.main_stage).type) + ")");
    tree()->quit(0);
}

// Reads the same coachman's dialog before and after the road quest is marked done, so the two
// lines show what the quest opens, then takes a trip and prints where the hero ended and the gold
// left.
void World::_travel_test() {
    Game& hero = game();
    hero.gold = 1000;
    report_line("ANTES " + build_dialog("cocheiro_aurora", "carriage").text);
    hero.quests["q_estrada"] = QuestProgress{"done", 15};
    report_line("DEPOIS " + options_text(build_dialog("cocheiro_aurora", "carriage")));
    report_line("TAPETE " + build_dialog("tapeceiro", "carpet").text);
    // The action has the form DialogAction::parse() splits at colons: the keyword travel, then
    // Khazmor, 120 and carriage.
    dialog_action("cocheiro_aurora", "travel:Khazmor:120:carriage");
    // The two answers stand side by side with nothing between them: first whether cocheiro_khazmor
    // is placed, then tapeceiro.
    report_line("EM " + to_text(player->tile) + " ouro " + std::to_string(hero.gold) + " npcs " +
         yes(npcs.contains("cocheiro_khazmor")) + yes(npcs.contains("tapeceiro")));
}

// Picks the class through the dialog action, then reads back what it gave: the learned spells, the
// weapon and the first slots of the bar.
void World::_choose_test(const std::string& cls_key) {
    dialog_action("brann", "choose_class:" + cls_key);
    const Game& hero = game();
    std::string spells;
    for (const std::string& s : hero.learned) {
        spells += (spells.empty() ? "" : ",") + s;
    }
    const auto weapon = hero.equip.find("weapon");
    std::string bar;
    // Stops at three slots or at the end of a shorter bar. The comma depends on the index and not
    // on the text so far, so empty slots keep their place: "a", "" and "b" print as a,,b.
    for (std::size_t i = 0; i < 3 && i < hero.hotbar.size(); ++i) {
        bar += (i == 0 ? "" : ",") + hero.hotbar[i];
    }
    report_line("VOCACAO " + cls_key + " magias=" + spells + " arma=" + (weapon != hero.equip.end() ? weapon->second : "") +
         " barra=" + bar);
}

}  // namespace quelmar
