// Developer options of the world scene: placing the hero, the zoom, the automatic walk, quick
// actions, panels and the screenshot.
#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <utility>

#include "engine/camera.hpp"
#include "engine/node_ref.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "engine/viewport.hpp"
#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "data/npcs.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "world/dev/content_validator.hpp"
#include "world/dev/dev_options.hpp"
#include "world/dev/dev_report.hpp"
#include "world/dev/hud_dev_seam.hpp"
#include "world/endgame.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Seconds to wait before the screenshot when --delay= is absent or refused.
constexpr double DEFAULT_SHOT_DELAY = 2.5;
// Radius passed to _walkable_near for --at=, so the hero may land on a tile other than the one
// typed.
constexpr int AT_RADIUS = 12;
// Offset in tiles from the hero's x: a hero at x 100 makes --spawn= aim at x 103, on the same row
// and floor.
constexpr int SPAWN_EAST = 3;
constexpr int SPAWN_RADIUS = 6;
// Inclusive end of the loop in _give_rare, which starts at 1, so one call tries tiers 1, 2, 3 and
// 4.
constexpr int RARE_TIERS = 4;
// Given of each key below: a bag with room for them all receives 6 x 12 = 72 items.
constexpr int CRAFT_MATERIAL_COUNT = 12;
// Keys are tried in this order; a refused one is reported by name and the rest are still tried.
constexpr std::array<std::string_view, 6> CRAFT_MATERIALS{"minerio", "erva", "carne", "couro", "pena_negra", "osso"};
// One count below the bestiary's first tier, and one past each of the three tiers.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 4> BESTIARY_SAMPLE{
    {{"Gato Selvagem", 30}, {"Porco", 260}, {"Corvo", 1200}, {"Goblin", 4}}};

// "[key, tier, {bonus: value, ...}]" for one rolled bag cell.
std::string rare_entry(const BagEntry& entry) {
    // The separator goes in front of every bonus but the first, so no trailing comma has to be cut
    // off. An entry with key k, tier 2 and no bonuses reads "[k, 2, {}]".
    std::string bonuses;
    for (const Bonus& b : entry.extra.bonuses) {
        bonuses += (bonuses.empty() ? "" : ", ") + b.key + ": " + std::to_string(b.value);
    }
    return "[" + entry.key + ", " + std::to_string(entry.extra.tier) + ", {" + bonuses + "}]";
}

// Whether the role is one of the scenario's letters; a stray one is told once and nothing runs.
bool known_role(std::string_view option, const std::string& role, std::string_view letters) {
    // Exactly one character is accepted, so with the letters "ab" the role "a" passes while "",
    // "ab" and "c" are refused.
    if (role.size() == 1 && letters.find(role[0]) != std::string_view::npos) {
        return true;
    }
    // Spells the accepted letters out for the message: "abcd" becomes "a, b, c, d".
    std::string listed;
    for (const char letter : letters) {
        listed += listed.empty() ? std::string(1, letter) : std::string(", ") + letter;
    }
    std::cerr << "quelmar: " << option << " wants the role " << listed << ", not \"" << role
              << "\"; the scenario does not run\n";
    // The caller starts its scenario only on true, so a mistyped role costs one message and the
    // world runs on as usual.
    return false;
}

// "x,y" or "x,y,z" (z defaults to the surface).
std::optional<TilePos> tile_of(const std::string& text) {
    // Collects every number before judging how many there are, so too few and too many are refused
    // in one place below.
    std::vector<int> parts;
    std::size_t from = 0;
    while (true) {
        // Each pass reads from `from` up to the next comma, or to the end of the text when no
        // comma is left.
        const std::size_t comma = text.find(',', from);
        const auto part = parse_number<int>(
            std::string_view(text).substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        // One unreadable part refuses the whole text; a half-read position is not returned.
        if (!part) {
            return std::nullopt;
        }
        parts.push_back(*part);
        // No comma after this part means it was the last one. The test comes after the push, so
        // the last number is kept.
        if (comma == std::string::npos) {
            break;
        }
        // After a trailing comma this equals the text's length, which substr still accepts and
        // answers with an empty part.
        from = comma + 1;
    }
    // "5" has one part and "1,2,3,4" has four; both give nullopt, and --at= then prints its usage
    // message.
    if (parts.size() < 2 || parts.size() > 3) {
        return std::nullopt;
    }
    // "5,7" gives x 5, y 7 on SURFACE_FLOOR, while "5,7,2" gives the same x and y on floor 2.
    return TilePos{parts[0], parts[1], parts.size() == 3 ? parts[2] : SURFACE_FLOOR};
}

// A family's tail without its "=": "=cb" is "cb".
std::string family_mode(const std::string& tail) { return tail.starts_with('=') ? tail.substr(1) : tail; }

}  // namespace

// Called by scenario rows just before they start, to take the story screen out of the way. Calling
// it with no story shown does nothing.
void World::_close_prologue() {
    // The cast yields null both when there is no HUD and when the HUD does not offer the seam, so
    // the one test covers both cases.
    if (auto* const seam = dynamic_cast<HudDevSeam*>(hud); seam != nullptr && seam->story_shown()) {
        seam->close_story();
    }
}

// Sends a single invitation and stops; with no remote creature known yet it does nothing, which is
// why its row waits 4 seconds before running.
void World::_party_test() {
    // The first known remote player is the one with the lowest peer id.
    for (const auto& [peer, creature] : remotes) {
        // An entry may hold no creature; such a peer is passed over and the next one is tried.
        if (creature) {
            net().party("invite", peer);
            return;
        }
    }
}

// Name checked first, so nothing is looked up or made for a monster the database does not know.
void World::_spawn_near_hero(const std::string& name) {
    if (!MonsterDB::has(name)) {
        std::cerr << "quelmar: --spawn= knows no monster named \"" << name << "\"; skipped\n";
        return;
    }
    // The floor is the hero's own, so the monster is sought on the level where the hero stands.
    const TilePos east{player->tile.x + SPAWN_EAST, player->tile.y, player->tile.z};
    // The aimed tile is just the centre of the search; the monster is made on the tile that
    // _walkable_near returns.
    endgame->_make(name, _walkable_near(east, {}, SPAWN_RADIUS));
}

// Rolls the item once per tier, then reports the bag as it stands afterwards. The rolls draw on
// the world's rng, so they also advance it for whatever uses it next.
void World::_give_rare(const std::string& key) {
    // Checked before Rarity::make and add_item, so an unknown key leaves both the bag and the rng
    // untouched.
    if (!Items::ITEMS.contains(key)) {
        std::cerr << "quelmar: --giverare= knows no item \"" << key << "\"; skipped\n";
        return;
    }
    Game& hero = game();
    for (int tier = 1; tier <= RARE_TIERS; ++tier) {
        // A refusal is told per tier and the loop goes on, so one call can print up to four
        // messages.
        if (!hero.add_item(key, 1, false, Rarity::make(key, tier, rng))) {
            std::cerr << "quelmar: --giverare=: the bag had no room for " << key << " of tier " << tier << '\n';
        }
    }
    // Gathered from the whole bag and not from the loop above, so rolled items the hero already
    // carried are listed too.
    std::vector<std::string> rolled;
    for (const auto& cell : hero.bag) {
        // Empty cells are skipped by the first half of the test, which must come before the cell
        // is read.
        if (cell && cell->rolled()) {
            rolled.push_back(rare_entry(*cell));
        }
    }
    // Printed even when nothing was rolled, so a reader of the output finds the line in either
    // case.
    report_line("RARIDADE " + list_text(rolled));
}

// Asks the NPCs placed in this world, not the Npcs table of definitions. The option name is passed
// in so that --talk= and --shop= can share the message.
bool World::_placed_npc(std::string_view option, const std::string& npc_id) const {
    if (npcs.contains(npc_id)) {
        return true;
    }
    std::cerr << "quelmar: " << option << " finds no NPC \"" << npc_id << "\" on the map; skipped\n";
    return false;
}

// Each row gives a name, how it matches, when it runs, the wait in seconds for AFTER, whether it
// needs a HUD, and the action. The sheet exporters leave the first action null and use a second
// one that also receives a path. The lambdas stand inside a World member, which lets them reach
// its private steps.
std::span<const DevOption> World::_dev_options() {
    // In the order of the developer's list; no name begins with another row's name.
    static const DevOption TABLE[] = {
        {"--at=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string& value) {
             // An empty result means the text was malformed; the hero and the view then stay where
             // they are.
             const auto at = tile_of(value);
             if (!at) {
                 std::cerr << "quelmar: --at= wants x,y or x,y,z in whole numbers, not \"" << value << "\"\n";
                 return;
             }
             // The view is switched to the requested floor before the hero is moved onto it.
             w.view->set_floor(at->z);
             w.change_floor(w._walkable_near(*at, {}, AT_RADIUS));
         }},
        {"--zoom=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string& value) {
             // Zero and negative numbers are refused along with text that is no number; 0.5 and 2
             // both pass.
             const auto zoom = parse_number<double>(value);
             if (!zoom || *zoom <= 0.0) {
                 std::cerr << "quelmar: --zoom= wants a number above 0, not \"" << value << "\"\n";
                 return;
             }
             // Stored on the world as well as given to the camera below, so the chosen value can
             // be read back later.
             w.debug_zoom = *zoom;
             w._cam->set_zoom(Vec2{static_cast<float>(*zoom), static_cast<float>(*zoom)});
         }},
        {"--autofight", DevMatch::EXACT, DevTiming::FLAG, 0.0, false,
         [](World& w, const std::string&) { w._autofight = true; }},
        {"--autowalk", DevMatch::EXACT, DevTiming::FLAG, 0.0, false,
         [](World& w, const std::string&) { w._autowalk = true; }},
        // Quick actions.
        {"--partytest", DevMatch::EXACT, DevTiming::AFTER, 4.0, false,
         [](World& w, const std::string&) { w._party_test(); }},
        {"--spawn=", DevMatch::PREFIX, DevTiming::AFTER, 1.0, false,
         [](World& w, const std::string& name) { w._spawn_near_hero(name); }},
        {"--choose=", DevMatch::PREFIX, DevTiming::AFTER, 1.0, false,
         [](World& w, const std::string& key) { w._choose_test(key); }},
        {"--giverare=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string& key) { w._give_rare(key); }},
        {"--worldboss", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.endgame->spawn_world_boss(); }},
        {"--rift", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.endgame->enter_rift(); }},
        {"--invasion", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.endgame->start_invasion(); }},
        // Panels and interface: only beside a HUD; windows not built yet do nothing.
        {"--panel=inv", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, true,
         [](World& w, const std::string&) { w.hud->toggle_inventory(); }},
        {"--panel=quests", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, true,
         [](World& w, const std::string&) { w.hud->toggle_quests(); }},
        {"--panel=map", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, true,
         [](World& w, const std::string&) { w.hud->toggle_map(); }},
        {"--panel=craft", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, true,
         [](World& w, const std::string&) {
             // Fills the bag before the window is opened; a full bag is reported for each key and
             // the window opens all the same.
             for (const std::string_view key : CRAFT_MATERIALS) {
                 if (!w.game().add_item(key, CRAFT_MATERIAL_COUNT, false)) {
                     std::cerr << "quelmar: --panel=craft: the bag had no room for " << key << '\n';
                 }
             }
             w.hud->windows().toggle_crafting();
         }},
        {"--panel=best", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, true,
         [](World& w, const std::string&) {
             Game& hero = w.game();
             // The hero's real counts are dropped, so the bestiary shows the four sample monsters
             // and no others.
             hero.kills.clear();
             for (const auto& [monster, count] : BESTIARY_SAMPLE) {
                 // The sample holds string views while the map is keyed by string, hence the
                 // conversion.
                 hero.kills[std::string(monster)] = count;
             }
             w.hud->windows().toggle_bestiary();
         }},
        {"--panel=book", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, true,
         [](World& w, const std::string&) { w.hud->windows().toggle_book(); }},
        {"--panel=cfg", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, true,
         [](World& w, const std::string&) { w.hud->windows().toggle_settings(); }},
        {"--touch", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, true,
         [](World& w, const std::string&) {
             // The mode has to be set before apply(), which acts on the settings as they are at
             // that moment.
             w.settings().touch_mode = "on";
             w.settings().apply();
         }},
        {"--talk=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, true,
         [](World& w, const std::string& npc_id) {
             // The NPC must stand on this map; an unknown id is reported by the helper and no
             // dialog opens.
             if (w._placed_npc("--talk=", npc_id)) {
                 w.open_dialog(npc_id);
             }
         }},
        {"--shop=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, true,
         [](World& w, const std::string& npc_id) {
             // Two separate checks guard the window: this one asks whether the NPC is on the map,
             // the next whether its definition has anything to sell.
             if (!w._placed_npc("--shop=", npc_id)) {
                 return;
             }
             // An empty market says nothing of why: this NPC sells nothing.
             if (const NpcDef* npc = Npcs::NPCS.find(npc_id); npc == nullptr || npc->shop.empty()) {
                 std::cerr << "quelmar: --shop= NPC \"" << npc_id << "\" keeps no shop; skipped\n";
                 return;
             }
             w.hud->open_shop(npc_id);
         }},
        // Content checks.
        {"--validate", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string&) { w._validate(); }},
        // Sheet exporters and asset checks.
        {"--itemsheet=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false, nullptr,
         [](World& w, const std::string& range, const std::string& path) { w._item_sheet(range, path); }},
        {"--looksheet", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, false, nullptr,
         [](World& w, const std::string&, const std::string& path) { w._look_sheet(path); }},
        {"--facetest=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string& path) { w._face_test(path); }},
        {"--furni=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string& range) { w._furni_gallery(range); }},
        {"--musictest", DevMatch::FAMILY, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string& tail) { w._music_test(tail.starts_with('=') ? tail.substr(1) : ""); }},
        {"--sfxtest", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string&) { w._sfx_test(); }},
        {"--groundstats", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string&) { w._ground_stats(); }},
        {"--memtest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.tree()->start(w._mem_test()); }},
        {"--inputtest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.tree()->start(w._input_test()); }},
        {"--spelltest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.tree()->start(w._spell_test()); }},
        {"--killtest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) {
             // Order matters: the story screen is closed first, so the scenario starts without it
             // in front. The row is DEFERRED because the screen has to be showing before it can be
             // closed.
             w._close_prologue();
             w.tree()->start(w._kill_test());
         }},
        {"--loottest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) {
             w._close_prologue();
             w.tree()->start(w._loot_test());
         }},
        {"--gathertest", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string&) { w._gather_test(); }},
        // Interface features, poses, effects, the recall and the factions.
        {"--b8test", DevMatch::FAMILY, DevTiming::AFTER, 1.2, false,
         [](World& w, const std::string& tail) { w._interface_test(family_mode(tail)); }},
        {"--posetest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w._pose_test(); }},
        {"--fxtest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.tree()->start(w._fx_test()); }},
        {"--hqtest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.tree()->start(w._hq_test()); }},
        {"--gmtest=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& role) {
             // The role is checked before _gm_test is called, so a stray value does not even
             // create the scenario. The other two-sided rows below follow the same pattern.
             if (known_role("--gmtest=", role, "ab")) {
                 w.tree()->start(w._gm_test(role));
             }
         }},
        {"--nettest=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& role) {
             if (known_role("--nettest=", role, "ab")) {
                 w.tree()->start(w._net_test(role));
             }
         }},
        {"--b9test=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& role) {
             // This row takes four roles where the other role rows take two, so "c" and "d" are
             // valid here alone.
             if (known_role("--b9test=", role, "abcd")) {
                 w.tree()->start(w._b9_test(role));
             }
         }},
        {"--m5test=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& role) {
             if (known_role("--m5test=", role, "ab")) {
                 w.tree()->start(w._m5_test(role));
             }
         }},
        {"--decoonline=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& role) {
             if (known_role("--decoonline=", role, "ab")) {
                 w.tree()->start(w._deco_online(role));
             }
         }},
        {"--b13test=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& role) {
             if (known_role("--b13test=", role, "ab")) {
                 w.tree()->start(w._b13_test(role));
             }
         }},
        {"--b14test=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& role) {
             if (known_role("--b14test=", role, "ab")) {
                 w.tree()->start(w._b14_test(role));
             }
         }},
        {"--pvetest=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& role) {
             if (known_role("--pvetest=", role, "ab")) {
                 w.tree()->start(w._pve_test(role));
             }
         }},
        {"--evtest=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& role) {
             if (known_role("--evtest=", role, "ab")) {
                 w.tree()->start(w._ev_test(role));
             }
         }},
        {"--finaltest=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& role) {
             if (known_role("--finaltest=", role, "ab")) {
                 w.tree()->start(w._final_test(role));
             }
         }},
        {"--abiltest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.tree()->start(w._abil_test()); }},
        {"--factest", DevMatch::FAMILY, DevTiming::AFTER, 1.2, false,
         [](World& w, const std::string& tail) { w._faction_test(family_mode(tail)); }},
        // The world's hidden content: each closes the prologue first.
        {"--secrettest=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& mode) {
             // The mode reaches _secret_test exactly as typed; this row makes no check of its own.
             w._close_prologue();
             w.tree()->start(w._secret_test(mode));
         }},
        {"--puzzletest=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& value) {
             w._close_prologue();
             w.tree()->start(w._puzzle_test(value));
         }},
        {"--towertest=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& value) {
             w._close_prologue();
             w.tree()->start(w._tower_test(value));
         }},
        {"--b9view", DevMatch::EXACT, DevTiming::AFTER, 1.2, false,
         [](World& w, const std::string&) { w._siege_look(); }},
        {"--traveltest", DevMatch::EXACT, DevTiming::AFTER, 1.0, false,
         [](World& w, const std::string&) { w._travel_test(); }},
        {"--storytest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) {
             w._close_prologue();
             w.tree()->start(w._story_test());
         }},
        // House furnishing, left open on the furnished house.
        {"--decotest", DevMatch::FAMILY, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& tail) { w._deco_test(family_mode(tail)); }},
    };
    // The table is static, so the returned span, and the option pointers that calls keep into it,
    // stay valid for the rest of the run.
    return TABLE;
}

// Turns the command line into calls and runs or schedules each by its row's timing. AT_ONCE rows
// have finished when this returns; DEFERRED and AFTER rows are merely queued, so they run later
// whatever their place on the command line.
void World::_debug_args() {
    // The messages of dev_calls go to the stream passed here, standard error, like the other
    // complaints of this file.
    for (const DevCall& call : dev_calls(_dev_options(), _services.args.all(), std::cerr)) {
        const DevOption& option = *call.option;
        // Skipped without a message. The panel rows use w.hud directly and rely on this test
        // having been made.
        if (option.needs_hud && hud == nullptr) {
            continue;
        }
        switch (option.timing) {
            // Both timings are handled alike here: the action runs inside the loop, before the
            // next call is looked at.
            case DevTiming::AT_ONCE:
            case DevTiming::FLAG:
                call.run(*this);
                break;
            case DevTiming::DEFERRED: {
                // Queued from the end of the frame, so the row runs after start-up's own deferred
                // calls: the prologue is showing by then and a scenario can close it.
                const NodeRef<World> self(this);
                // Taken now, so the outer callback can queue the inner one without touching the
                // world, which may be gone by then.
                SceneTree* scene_tree = tree();
                // The call is captured by copy because the list being looped over ends with this
                // function, long before the callback runs.
                scene_tree->call_deferred([self, call, scene_tree] {
                    scene_tree->call_deferred([self, call] {
                        // The world is looked up at the last moment; if it has been freed in the
                        // meantime the option is dropped quietly.
                        if (World* w = self.get()) {
                            call.run(*w);
                        }
                    });
                });
                break;
            }
            case DevTiming::AFTER:
                // The wait counts from here and is each row's own: 4 seconds for --partytest, 1.2
                // for --b8test. The call is copied for the same reason as above.
                tree()->create_timer(option.after_seconds, [this, call] { call.run(*this); }, this);
                break;
        }
    }
}

// Waits, captures one frame, writes it as a PNG and ends the program, with exit code 0 on success
// and 1 on failure so that a script can tell them apart.
void World::_debug_screenshot() {
    const std::string shot = _services.args.value("--shot=");
    // Without a path there is no timer and no quit, so the game runs on normally; --delay= alone
    // has no effect.
    if (shot.empty()) {
        return;
    }
    // Starts at the default and is replaced only by a valid number, so every refused value falls
    // back to 2.5.
    double delay = DEFAULT_SHOT_DELAY;
    if (const std::string text = _services.args.value("--delay="); !text.empty()) {
        // Zero is allowed; "-1" and "abc" are not, and they keep the default after a message.
        if (const auto value = parse_number<double>(text); value && *value >= 0.0) {
            delay = *value;
        } else {
            std::cerr << "quelmar: --delay= wants seconds, not \"" << text << "\"; waiting " << delay << " s\n";
        }
    }
    tree()->create_timer(
        delay,
        [this, shot] {
            // Kept in a local because the capture callback runs later and needs the tree to quit,
            // without going through the world.
            SceneTree* scene_tree = tree();
            Viewport* vp = viewport();
            // A run without a viewport has no picture to save. It still quits, so a script waiting
            // for the program is not left hanging.
            if (vp == nullptr) {
                std::cerr << "quelmar: screenshot " << shot << " not taken: nothing is drawn in this run\n";
                scene_tree->quit(1);
                return;
            }
            // The picture comes from a frame drawn after this request, so saving and quitting
            // happen in the callback and not here.
            vp->capture_next_frame([scene_tree, shot](const Image& image) {
                // save_png answers with the error as text, and an empty text means the file was
                // written.
                if (const std::string error = image.save_png(shot); !error.empty()) {
                    std::cerr << "quelmar: screenshot not written to " << shot << ": " << error << '\n';
                    scene_tree->quit(1);
                    // Leaves before the quit below, which would otherwise follow with exit code 0
                    // after a failed write.
                    return;
                }
                scene_tree->quit(0);
            });
        },
        this);
}

}  // namespace quelmar
