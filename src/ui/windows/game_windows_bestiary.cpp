// The bestiary: every species with the hero's kill count, revealing figures, loot and the
// damage bonus as the count passes the tiers.
#include <cmath>
#include <cstdio>

#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "game/game.hpp"
#include "map/sprite_cache.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Rebuilds the species list from scratch on a refill: _fill_bestiary walks MonsterDB::DEFS, reads
// the kill count and the tier from the Game, and lets them decide what a row reveals. The text
// helpers turn a definition or a count into a finished line and keep no state between calls. A
// fill does nothing until _build_bestiary has set bestiary_list and the HUD has a world. The Game
// is read through a const reference, so a fill changes no progress.
constexpr Color BOSS_NAME{1.0f, 0.8f, 0.5f};
// Black at 0.8 alpha: as a modulate it wipes out the sprite's own colours and leaves just the
// shape.
constexpr Color SILHOUETTE{0, 0, 0, 0.8f};
constexpr float PICTURE = 40;

std::string element_name(std::string_view element) {
    // An element without an entry in ELEM_NAMES is shown by its raw key, so a missing name does
    // not blank the line.
    const NamePair* named = MonsterDB::ELEM_NAMES.find(element);
    return std::string(named != nullptr ? named->value : element);
}

std::string joined_or_dash(const std::string& list) { return list.empty() ? "—" : list; }

void append(std::string& list, const std::string& part) {
    // The separator goes in front of a part, and not before the first, so no comma is left at the
    // end.
    if (!list.empty()) {
        list += ", ";
    }
    list += part;
}

std::unique_ptr<Label> wrapping(std::string text, int size, Color color) {
    auto label = UIStyle::label(std::move(text), size, color);
    label->set_autowrap(true);
    return label;
}

}  // namespace

void GameWindows::_build_bestiary() {
    bestiary_list = _list_window(
        bestiary, "Bestiário", {560, 440},
        "Mate 25 / 250 / 1000 de uma espécie para liberar atributos, loot e +5% de dano contra ela.", 340);
}

void GameWindows::toggle_bestiary() { hud._toggle_window(bestiary, [this] { _fill_bestiary(); }, true); }

std::string GameWindows::_bestiary_elements(const MonsterDef& def) {
    std::string weak;
    std::string strong;
    char part[64];
    // A factor multiplies damage around 1: 1.25 becomes "+25%" under the weaknesses, 0.8 becomes
    // "-20%" under the resistances, and exactly 1 appears in neither. lround keeps a product such
    // as 24.999 from being shown as 24.
    for (const ElementMultiplier& entry : def.res) {
        const std::string name = element_name(entry.element);
        if (entry.factor > 1) {
            std::snprintf(part, sizeof part, "%s +%ld%%", name.c_str(), std::lround((entry.factor - 1) * 100));
            append(weak, part);
        } else if (entry.factor < 1) {
            std::snprintf(part, sizeof part, "%s -%ld%%", name.c_str(), std::lround((1 - entry.factor) * 100));
            append(strong, part);
        }
    }
    std::string line = "Fraco a: " + joined_or_dash(weak) + "   •   Resiste a: " + joined_or_dash(strong);
    if (!def.cond.empty()) {
        line += "   •   causa " + def.cond;
    }
    return line;
}

std::string GameWindows::_bestiary_loot(const MonsterDef& def) {
    if (def.loot.empty()) {
        return "Loot: ouro";
    }
    std::string list;
    // Reused for each loot row; snprintf cuts a longer text to fit, and append copies the result
    // before the next row overwrites it.
    char part[96];
    for (const LootRow& row : def.loot) {
        const std::string_view known = Items::get_item(row.key).name;
        // The cast drops the fraction, so a chance of 0.125 is listed as 12%, and one below 0.01
        // as 0%.
        const auto percent = static_cast<long>(row.chance * 100);
        // The name and the key are views with no promised terminator, so the length is passed
        // along as the int that "%.*s" expects. The length and the pointer must pick the same
        // source: the key stands in for both when the item has no name.
        std::snprintf(part, sizeof part, "%.*s (%ld%%)", static_cast<int>(known.empty() ? row.key.size() : known.size()),
                      known.empty() ? row.key.data() : known.data(), percent);
        append(list, part);
    }
    return "Loot: " + list;
}

std::string GameWindows::_bestiary_progress(std::int64_t kills) {
    std::string line = std::to_string(kills) + " mortes";
    // Returns at the first threshold above the count, which relies on the tiers being in ascending
    // order. With 25, 250 and 1000, a count of 30 passes 25 and names 250; a count of exactly 25
    // has already reached that tier, so it names 250 too.
    for (const std::int64_t threshold : Game::BESTIARY_TIERS) {
        if (threshold > kills) {
            return line + " — próxima etapa em " + std::to_string(threshold);
        }
    }
    return line + " — completo";
}

void GameWindows::_fill_bestiary() {
    if (bestiary_list == nullptr || hud.world == nullptr) {
        return;
    }
    World& world = *hud.world;
    const Game& game = world.game();
    SpriteTextures& textures = world.things().sprite_cache().textures;
    bestiary_list->clear();
    int seen = 0;
    char text[160];
    for (const MonsterEntry& entry : MonsterDB::DEFS) {
        const MonsterDef& def = MonsterDB::get_def(entry.name);
        // A species that was never killed may have no entry in the map; find reads that as zero
        // without inserting one.
        const auto found = game.kills.find(entry.name);
        const std::int64_t kills = found != game.kills.end() ? found->second : 0;
        // The first kill reveals the name and colours, while figures, loot and the bonus line wait
        // for the tier, so a species can be named and still show no figures.
        const int tier = game.bestiary_tier(entry.name);
        if (kills > 0) {
            ++seen;
        }
        HBoxContainer* row = bestiary_list->add_row(tier >= 3 ? WindowList::RowStyle::gold : WindowList::RowStyle::window);
        auto* picture = row->add<TextureRect>();
        picture->set_expand(true);
        picture->set_stretch(TextureRect::Stretch::keep_aspect_centered);
        picture->set_custom_minimum_size({PICTURE, PICTURE});
        picture->set_v_size_flags(size_flags::SHRINK_CENTER);
        // The colour is set only when a picture was found; a species without one keeps an empty
        // cell of the same size, so the text columns stay aligned.
        if (UIStyle::south_picture(textures, world.things().build_outfit(def.look), *picture)) {
            picture->set_modulate(kills > 0 ? def.tint.value_or(Color{1, 1, 1}) : SILHOUETTE);
        }
        auto* column = row->add<VBoxContainer>();
        column->set_h_size_flags(size_flags::EXPAND_FILL);
        column->set_separation(2);
        std::string name = kills > 0 ? std::string(entry.name) : "???";
        if (def.boss) {
            name += "  (chefe)";
        }
        column->add_child(UIStyle::label(std::move(name), 13, def.boss ? BOSS_NAME : UIStyle::TEXT));
        column->add_child(UIStyle::label(_bestiary_progress(kills), 11, UIStyle::MUTED));
        // The tier checks are cumulative and not exclusive: a row at tier 3 passes all three and
        // shows figures, loot and bonus together.
        if (tier >= 1) {
            std::snprintf(text, sizeof text, "Nível %d • Vida %d • Dano até %d • Armadura %d • XP %d", def.lvl, def.hp,
                          def.dmg, def.arm, def.xp);
            column->add_child(UIStyle::label(text, 11));
            column->add_child(wrapping(_bestiary_elements(def), 11, UIStyle::TEXT));
        }
        if (tier >= 2) {
            column->add_child(wrapping(_bestiary_loot(def), 11, UIStyle::TEXT));
        }
        if (tier >= 3) {
            column->add_child(UIStyle::label("+5% de dano contra esta espécie", 11, UIStyle::GOLD));
        }
    }
    // The title counts species with at least one kill, whatever their tier, so it can be written
    // only after the loop has finished.
    std::snprintf(text, sizeof text, "Bestiário  %d/%zu", seen, MonsterDB::DEFS.size());
    bestiary.title->set_text(text);
}

}  // namespace quelmar
