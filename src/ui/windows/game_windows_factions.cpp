// The factions window: standing with each faction, the mounts with the ones owned, and the
// titles earned.
#include <algorithm>
#include <cstdio>

#include "data/factions.hpp"
#include "data/npcs.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/texture_rect.hpp"
#include "game/game.hpp"
#include "map/creature.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Modulate for a mount the hero does not own. It replaces the mount's own tint, so the picture
// reads as dark and locked.
constexpr Color UNOWNED{0.25f, 0.25f, 0.3f};
constexpr Color BAR_BACK{0, 0, 0, 0.35f};
constexpr int BAR_HEIGHT = 8;
constexpr float MOUNT_PICTURE = 44;

// For text that can be longer than its row. EXPAND_FILL makes the label take the width of its
// column, which gives the wrapping a width to work with.
std::unique_ptr<Label> wrapped(std::string text, int size, Color color) {
    auto label = UIStyle::label(std::move(text), size, color);
    label->set_autowrap(true);
    label->set_h_size_flags(size_flags::EXPAND_FILL);
    return label;
}

// Shows the progress inside one rank, value out of width. With value 250 and width 1000 the bar
// runs from 0 to 1000 and stands at a quarter; a value below 0 or past the width is held at that
// end.
std::unique_ptr<ProgressBar> standing_bar(Color fill, std::int64_t value, std::int64_t width) {
    auto bar = std::make_unique<ProgressBar>();
    bar->set_show_percentage(false);
    bar->set_custom_minimum_size({0, BAR_HEIGHT});
    bar->add_theme_stylebox_override("background", UIStyle::panel(BAR_HEIGHT / 2.0f, BAR_BACK, {}, 0, false));
    bar->add_theme_stylebox_override("fill", UIStyle::panel(BAR_HEIGHT / 2.0f, fill, {}, 0, false));
    bar->set_min(0);
    // The lowest and the highest rank have no width: their bar is full.
    const std::int64_t top = std::max<std::int64_t>(width, 1);
    // For width 0 the maximum is 1 and the value set below is also 1, so the range never shrinks
    // to nothing. A top of at least 1 also keeps the bounds of the clamp in order, which
    // std::clamp requires.
    bar->set_max(static_cast<double>(top));
    bar->set_step(1);
    bar->set_value(static_cast<double>(width == 0 ? top : std::clamp<std::int64_t>(value, 0, top)));
    return bar;
}

}  // namespace

// Makes the frame and an empty list. The rows come from _fill_factions, which is handed to the
// toggle as a callback.
void GameWindows::_build_factions() {
    factions = hud._window("Facções e Montarias", 500, 480);
    factions_list = _add_list(factions, 420);
}

void GameWindows::toggle_factions() { hud._toggle_window(factions, [this] { _fill_factions(); }, true); }

// Throws the rows away and builds them again from the game state. The button handlers below rely
// on this: they change the state, then call it to show the result.
void GameWindows::_fill_factions() {
    if (factions_list == nullptr || hud.world == nullptr) {
        return;
    }
    World& world = *hud.world;
    const Game& game = world.game();
    factions_list->clear();
    factions_list->add_line(wrapped("Reputação vem das missões e tarefas de cada facção. Honrado abre a loja, "
                                    "Reverenciado dá a montaria, Exaltado dá o título.",
                                    11, UIStyle::MUTED));
    // Scratch space for the number and its fixed words, at most 20 characters of number plus 22
    // bytes of text. The descriptions are appended as std::string, so their length does not count
    // against it.
    char text[64];
    for (const std::string_view key : Factions::ORDER) {
        const FactionDef& faction = Factions::faction(key);
        const std::int64_t rep = game.rep_of(key);
        HBoxContainer* row = factions_list->add_row();
        auto* column = row->add<VBoxContainer>();
        column->set_h_size_flags(size_flags::EXPAND_FILL);
        column->set_separation(3);
        column->add_child(
            UIStyle::label(std::string(faction.name) + "  —  " + std::string(Factions::rank_name(rep)), 13, faction.color));
        // How far the standing has come within its current rank, and how much that rank spans.
        const auto [into, width] = Factions::rank_progress(rep);
        column->add_child(standing_bar(faction.color, into, width));
        std::snprintf(text, sizeof text, "%lld de reputação  •  ", static_cast<long long>(rep));
        column->add_child(wrapped(text + std::string(faction.desc), 11, UIStyle::MUTED));
        // For an enemy faction neither the base nor the npc is read, so no such line appears.
        if (!faction.enemy) {
            const std::string npc(Npcs::NPCS.get(faction.npc).name);
            column->add_child(wrapped("Base: " + std::string(faction.base) + " (fale com " + npc + ")", 11, UIStyle::MUTED));
        }
    }

    factions_list->add_line(UIStyle::label("Montarias  (V monta e desce)", 14, UIStyle::GOLD));
    for (const MountDef& mount : Factions::MOUNTS) {
        // An own string, because the ride handler captures it by value and runs long after this
        // loop has ended.
        const std::string key(mount.key);
        const bool owned = std::find(game.mounts.begin(), game.mounts.end(), key) != game.mounts.end();
        HBoxContainer* row = factions_list->add_row();
        // White mounts are the pale figure the world draws them as.
        TextureRect* picture = _outfit_picture(*row, MOUNT_PICTURE,
                                               mount.white ? Creature::whitened_outfit(world.things(), mount.look)
                                                           : world.things().build_outfit(mount.look));
        picture->set_modulate(owned ? mount.tint : UNOWNED);
        auto* column = row->add<VBoxContainer>();
        column->set_h_size_flags(size_flags::EXPAND_FILL);
        column->set_v_size_flags(size_flags::SHRINK_CENTER);
        column->add_child(UIStyle::label(std::string(mount.name), 13));
        std::snprintf(text, sizeof text, "+%d de velocidade  •  ", mount.speed);
        column->add_child(wrapped(text + std::string(mount.from), 11, UIStyle::MUTED));
        // A mount still to be earned keeps its picture, speed and source, but gets no button.
        if (!owned) {
            continue;
        }
        // One button serves both ways: the mount being ridden offers "Descer", the others
        // "Montar".
        const bool ridden = game.mount == key;
        auto* ride = static_cast<Button*>(row->add_child(UIStyle::button(ridden ? "Descer" : "Montar", !ridden)));
        ride->set_v_size_flags(size_flags::SHRINK_CENTER);
        // Which mount is ridden is read during the fill, so the list is filled again after the
        // call. That also updates the button of the mount the hero was riding before.
        ride->keep(ride->pressed.connect([this, key] {
            if (calls.toggle_mount) {
                calls.toggle_mount(key);
            }
            _fill_factions();
        }));
    }

    // Without titles the heading is left out too, so this section has to stay the last one.
    if (game.titles.empty()) {
        return;
    }
    factions_list->add_line(UIStyle::label("Títulos conquistados", 14, UIStyle::GOLD));
    for (const std::string& title : game.titles) {
        HBoxContainer* row = factions_list->add_row();
        auto* name = static_cast<Label*>(row->add_child(UIStyle::label(title, 13)));
        name->set_h_size_flags(size_flags::EXPAND_FILL);
        name->set_v_size_flags(size_flags::SHRINK_CENTER);
        // The title in use has a disabled button. Another title is chosen by its own button, and
        // the refill then moves the "Usando" mark.
        const bool shown = game.title == title;
        auto* use = static_cast<Button*>(row->add_child(UIStyle::button(shown ? "Usando" : "Usar", !shown)));
        use->set_disabled(shown);
        // The title is set before the signals go out, so that listeners reading the hero find the
        // new one, and before the save, so that it is part of what gets stored.
        use->keep(use->pressed.connect([this, title] {
            Game& hero = hud.world->game();
            hero.title = title;
            hero.inventory_changed.emit();
            hero.stats_changed.emit();
            _save_state();
            _fill_factions();
        }));
    }
}

}  // namespace quelmar
