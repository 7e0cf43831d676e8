// Scripted scenarios of the interface features, the hero's poses and effects, the guild-house
// recall and the factions: each prints what it found, for whoever runs it to judge.
#include <algorithm>
#include <string>
#include <vector>

#include "data/factions.hpp"
#include "data/houses.hpp"
#include "engine/node_ref.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "world/dev/hud_dev_seam.hpp"
#include "world/endgame.hpp"
#include "world/dev/dev_report.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr std::string_view FILTER_SAMPLE = "Que PORRA de dia, seu idiota!";
constexpr double WOLF_HEALTH = 0.4;
constexpr int SHOWN_DAMAGE = 12;
constexpr int WOLF_RADIUS = 6;
// One row per entry of FACINGS in _pose_test and one column per pose frame, so the grid holds 4 x
// 3 = 12 figures. Changing the row count means changing that table with it.
constexpr int POSE_ROWS = 4;
constexpr int POSE_COLUMNS = 3;
constexpr double FX_PERIOD = 0.9;
constexpr std::int64_t CROWN_REP = 4200;
constexpr std::int64_t TIDE_REP = 1600;
constexpr int FESTIVAL_CRYSTALS = 70;
constexpr std::size_t GREETING_CHARS = 60;

TilePos offset(TilePos at, int dx, int dy) { return TilePos{at.x + dx, at.y + dy, at.z}; }

// Both ends are included, so 0 to 3 gives four keys. An empty slot becomes "-", which keeps list
// positions equal to slot numbers. The range is not checked here: first and last must lie inside
// the bag.
std::vector<std::string> bag_keys(const Game& hero, int first, int last) {
    std::vector<std::string> keys;
    for (int i = first; i <= last; ++i) {
        const auto& entry = hero.bag[static_cast<std::size_t>(i)];
        keys.push_back(entry ? entry->key : "-");
    }
    return keys;
}

std::vector<std::string> option_labels(const DialogView& view) {
    std::vector<std::string> labels;
    for (const auto& [label, action] : view.options) {
        labels.push_back(label);
    }
    return labels;
}

}  // namespace

// Works on the live hero and settings, so the bag, the filter and the friend lists stay changed
// afterwards. The steps build on one another: the sword added first is moved, equipped and
// unequipped in turn. Modes "cb", "fr" and "keys" add one display each; another string runs just
// the shared steps.
void World::_interface_test(const std::string& mode) {
    _close_prologue();
    Game& hero = game();
    Settings& prefs = settings();

    // The test short-circuits: if the sword finds no room, the potions are not tried, and one
    // message covers both cases.
    if (!hero.add_item("espada_longa") || !hero.add_item("pocao_vida", 3)) {
        report_line("MOVER sem espaço na mochila");
    }
    // Keys are copied before the move, so the first list still shows the old order. The second
    // list runs on to slot 5 because that is where slot 0 is sent.
    const std::vector<std::string> before = bag_keys(hero, 0, 3);
    static_cast<void>(hero.move_bag(0, 5));
    report_line("MOVER " + list_text(before) + " -> " + list_text(bag_keys(hero, 0, 5)));

    // The search runs through the whole bag without stopping, so with swords in slots 0 and 5 it
    // ends on 5. It stays -1 if there is none.
    int sword = -1;
    for (int i = 0; i < Game::BAG_SIZE; ++i) {
        const auto& entry = hero.bag[static_cast<std::size_t>(i)];
        sword = entry && entry->key == "espada_longa" ? i : sword;
    }
    // The head slot, meant to be refused, is tried first: both calls use the index found once
    // above, and a successful equip may change what that index holds.
    const std::string wrong = hero.equip_to(sword, "head");
    const std::string right = hero.equip_to(sword, "weapon");
    const auto weapon = hero.equip.find("weapon");
    report_line("EQUIPAR errado: " + wrong + " | certo: '" + right +
                "' arma=" + (weapon != hero.equip.end() ? weapon->second : ""));

    const std::string unequipped = hero.unequip_to("weapon", 7);
    report_line("DESEQUIPAR p/ 7: '" + unequipped + "' slot7=" + bag_keys(hero, 7, 7).front());

    prefs.chat_filter = true;
    report_line("FILTRO " + prefs.filter_text(FILTER_SAMPLE));

    // Three kinds of tile are examined: the hero's own, an NPC's if he is present, and one two
    // columns away.
    const TilePos here = player->tile;
    examine_at(here);
    if (const auto brann = npcs.find("brann"); brann != npcs.end()) {
        examine_at(brann->second->tile);
    }
    examine_at(offset(here, 2, 0));
    // The wolf can only be made through endgame, so without it the pointer is null and the later
    // steps on the wolf are skipped.
    Creature* wolf = endgame != nullptr ? endgame->_make("Lobo", _walkable_near(offset(here, 2, 2), {}, WOLF_RADIUS))
                                        : nullptr;
    if (wolf != nullptr) {
        examine_creature(*wolf);
    }

    // The new binding is read back both ways, from action to key and from key to action, before
    // the reset drops it again.
    prefs.set_key("mount", 'P');
    report_line("TECLA montar=" + prefs.key_name("mount") + " acao(P)=" + prefs.action_of('P'));
    prefs.reset_keys();

    // Assigned rather than just switched on, so any other mode turns it off. The signal comes
    // after the change, so that listeners read the new value.
    prefs.colorblind = mode == "cb";
    prefs.changed.emit();
    if (wolf != nullptr) {
        // The product is cut to a whole number: a maximum of 24 gives 9.6, so 9. The floor of 1
        // keeps a tiny maximum from leaving the wolf at zero health.
        wolf->hp = std::max(1, static_cast<int>(wolf->max_hp * WOLF_HEALTH));
    }
    show_damage(*player, SHOWN_DAMAGE);

    if (hud == nullptr) {
        return;
    }
    hud->windows().add_friend("Corvo");
    hud->windows().block("Troll");

    // The drag steps need a HUD that also implements HudDevSeam; with any other HUD the cast gives
    // null and they are skipped.
    if (auto* cells = dynamic_cast<HudDevSeam*>(hud)) {
        hud->toggle_inventory();
        // One payload serves both the question and the drop, as in a real drag. Slot 5's payload
        // is fetched later, after this drop has had its effect on the bag.
        const Json first = cells->bag_drag_data(1);
        report_line("ARRASTAR pode soltar=" + yes(cells->bag_can_drop(3, first)));
        cells->bag_drop(3, first);
        report_line("ARRASTAR bolsa " + list_text(bag_keys(hero, 0, 7)));
        const Json fifth = cells->bag_drag_data(5);
        report_line("ARRASTAR na barra " + yes(cells->hot_can_drop(Vec2{}, fifth, 3)));
        cells->hot_drop(Vec2{}, fifth, 3);
        report_line("BARRA " + list_text(std::vector<std::string>(hero.hotbar.begin(), hero.hotbar.begin() + 5)));
        // Second half of the pair of toggles round the drags: the inventory window ends in the
        // state it had before them.
        hud->toggle_inventory();
    }

    if (mode == "fr") {
        hud->windows().toggle_friends();
    } else if (mode == "keys") {
        hud->windows().toggle_keys();
    }
}

// The world's creatures are hidden, not removed, so the player's tile and look can still be used
// to lay out the figures.
void World::_pose_test() {
    player->hide();
    for (Creature* monster : monsters) {
        monster->hide();
    }
    for (const auto& [id, npc] : npcs) {
        npc->hide();
    }
    for (Creature* guard : guards) {
        guard->hide();
    }
    constexpr Dir FACINGS[POSE_ROWS] = {Dir::SOUTH, Dir::EAST, Dir::NORTH, Dir::WEST};
    const Json look = Net::appearance_wire(game().appearance());
    const TilePos at = player->tile;
    for (int row = 0; row < POSE_ROWS; ++row) {
        for (int column = 0; column < POSE_COLUMNS; ++column) {
            // Still figures: outside the occupancy and the NPCs' table, so nothing moves them.
            Creature* figure = _make_creature(player->look);
            figure->apply_appearance(look);
            figure->is_npc = true;
            figure->display_name.clear();
            figure->dir = FACINGS[row];
            figure->pose_frame = column;
            // Columns fall at x -2, 0 and 2 and rows at y -3, -1, 1 and 3 from the hero, leaving
            // an empty tile between neighbours. The odd row offsets keep his own tile free.
            figure->set_tile(offset(at, 2 * column - 2, 2 * row - 3));
        }
    }
}

// Repeats the same volley until the world is gone, with no end of its own. The centre is read
// once, so the effects stay where the hero stood at the start even if he walks away.
Task World::_fx_test() {
    const NodeRef<World> self(this);
    const TilePos p = player->tile;
    struct Shot {
        int from_x, from_y, to_x, to_y;
        std::string_view name;
    };
    struct Burst {
        int x, y;
        std::string_view name;
        float scale;
    };
    constexpr Shot SHOTS[] = {{-4, -2, 1, -2, "fireball"}, {-4, 0, 0, -3, "water"}, {4, 2, 0, 2, "rocks"}};
    constexpr Burst BURSTS[] = {{3, -1, "explosion", 1.8f}, {-3, 2, "molten_spear", 1.0f}, {-2, 2, "earth_spike", 1.0f},
                                {2, 0, "geyser", 1.0f},     {0, 0, "tornado", 1.4f},       {4, -3, "portal", 1.0f}};
    while (self.get() != nullptr) {
        for (const Shot& shot : SHOTS) {
            FX::pack_missile(*view, things(), offset(p, shot.from_x, shot.from_y), offset(p, shot.to_x, shot.to_y),
                             shot.name);
        }
        for (const Burst& burst : BURSTS) {
            FX::pack_effect(*view, things(), offset(p, burst.x, burst.y), burst.name, std::nullopt, burst.scale);
        }
        co_await wait(FX_PERIOD);
    }
}

// Recalls twice with no wait between, so the second answer shows how a repeat straight after the
// first is treated. The tile is read between the two calls and so reflects the first alone.
Task World::_hq_test() {
    const NodeRef<World> self(this);
    co_await wait(1.0);
    if (self.get() == nullptr) {
        co_return;
    }
    const std::vector<HouseDef>& houses = Houses::all();
    if (houses.empty()) {
        report_line("HQ sem casas");
        tree()->quit(0);
        co_return;
    }
    const std::string house = houses.front().id;
    const TilePos before = player->tile;
    const std::string first = recall_hq(house);
    const TilePos after = player->tile;
    const std::string second = recall_hq(house);
    report_line("HQ antes " + to_text(before) + " | 1a vez: '" + first + "' agora em " + to_text(after) + " (casa " +
                house + ") | 2a vez: '" + second + "'");
    tree()->quit(0);
}

void World::_faction_test(const std::string& mode) {
    _close_prologue();
    Game& hero = game();
    report_line("REI antes: " + utf8_cut(build_dialog("aldric", "greet").text, GREETING_CHARS));

    // Reputation must rise before the dialogs below are built, since they are compared with the
    // greeting taken above. The total is read back because the hero may already have had some.
    add_rep("coroa", CROWN_REP);
    const std::int64_t crown = hero.rep_of("coroa");
    report_line("COROA " + std::to_string(crown) + " " + std::string(Factions::rank_name(crown)) +
                " montarias=" + list_text(hero.mounts));

    report_line("REI depois: " + list_text(option_labels(build_dialog("aldric", "greet"))));
    report_line("SERA: " + list_text(option_labels(build_dialog("sera", "greet"))));
    report_line("FAC: " + list_text(option_labels(build_dialog("sera", "faction"))));

    // Written straight into the table, not added: the boat dialog is built with exactly 1600,
    // whatever the hero had before.
    hero.rep["mare"] = TIDE_REP;
    report_line("BARCO: " + list_text(option_labels(build_dialog("barqueiro_brisa", "boat"))));

    // The tokens go in before the festival dialog and the purchase. If the bag is full the
    // scenario still goes on, with whatever tokens the hero holds.
    if (!hero.add_item(Factions::FESTIVAL_TOKEN, FESTIVAL_CRYSTALS)) {
        report_line("FESTIVAL sem espaço na mochila");
    }
    report_line("FESTIVAL: " + list_text(option_labels(build_dialog("vovo_nevasca", "festival"))));
    dialog_action("vovo_nevasca", "fbuy:0");

    // Speed on foot has to be read before the mount is toggled, or there would be nothing to
    // compare the second figure with.
    const std::int64_t walking = hero.speed();
    toggle_mount("urso_polar");
    report_line("MONTARIAS " + list_text(hero.mounts) + " vel antes " + std::to_string(walking) + " vel montado " +
                std::to_string(hero.speed()) + " look " + std::to_string(player->mount_look));

    if (mode == "win" && hud != nullptr) {
        hud->windows().toggle_factions();
    }
}

}  // namespace quelmar
