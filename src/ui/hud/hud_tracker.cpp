/*
 * Keeps the HUD's zone title and quest tracker current. set_zone takes the title from the given
 * name, the rift floor, the underground or the region, and _show_zone fits it to the minimap's
 * width. _update_tracker rebuilds the whole tracker text as markup from the main story stage, the
 * guide and the active quests. The tracker hangs below the minimap panel, so _place_tracker has to
 * run again when that panel's height changes.
 */
#include <cstdio>

#include "data/main_story.hpp"
#include "data/npcs.hpp"
#include "data/quests.hpp"
#include "data/items.hpp"
#include "data/regions.hpp"
#include "game/game.hpp"
#include "map/creature.hpp"
#include "ui/hud/hud.hpp"
#include "ui/ui_style.hpp"
#include "world/endgame.hpp"
#include "world/quest_guide.hpp"
#include "world/world.hpp"

namespace quelmar {

void HUD::_build_tracker() {
    _tracker_panel = root->add<CachedPanel>("Tracker");
    _tracker_panel->add_theme_stylebox_override("panel", UIStyle::frame("soft"));
    _tracker_panel->set_mouse_filter(MouseFilter::ignore);
    _tracker_panel->set_custom_minimum_size({196, 0});
    _tracker_panel->set_anchors_and_offsets_preset(LayoutPreset::top_right, 10);
    // The left edge is counted from the right side of the screen: -206 against a right margin of
    // 10 leaves 196, the minimum width set above.
    _tracker_panel->set_offset(SIDE_LEFT, -10 - 196);
    _tracker = _tracker_panel->add<RichTextLabel>();
    _tracker->set_fit_content(true);
    _tracker->set_custom_minimum_size({168, 0});
    _tracker->add_theme_font_size_override("normal_font_size", 10);
    _tracker->add_theme_font_size_override("bold_font_size", 11);
    _tracker->set_mouse_filter(MouseFilter::ignore);
    _place_tracker();
}

void HUD::_place_tracker() {
    if (_tracker_panel == nullptr || _minimap_panel == nullptr) {
        return;
    }
    // Built from the minimap panel's minimum height, not its laid-out size, plus a gap of 6: an
    // offset of 10 and a height of 190 put the tracker at 206.
    const float top = _minimap_panel->offset(SIDE_TOP) + _minimap_panel->combined_minimum_size().y + 6;
    _tracker_panel->set_offset(SIDE_TOP, top);
    // Top and bottom coincide, so the panel's height comes from its minimum size and thus follows
    // the text.
    _tracker_panel->set_offset(SIDE_BOTTOM, top);
}

void HUD::set_zone(const std::string& name) {
    if (_zone_label == nullptr || world == nullptr) {
        return;
    }
    // Wherever no region's level range applies (a town, a dungeon, the underground, the rift,
    // the sea), the title is gold without a tooltip, so no earlier region's warning lingers.
    _zone_label->add_theme_color_override("font_color", UIStyle::GOLD);
    // Cleared before the branches because _show_zone writes a tooltip only when it had to shorten
    // the name.
    _zone_label->set_tooltip_text("");
    if (!name.empty()) {
        _show_zone(name);
        return;
    }
    const TilePos p = world->player != nullptr ? world->player->tile : world->game().pos;
    // Tested before the underground case, which looks at z alone and could otherwise claim a rift
    // floor. With rift_floor at 0 the later cases decide.
    if (p.z == Endgame::RIFT_Z && world->endgame != nullptr && world->endgame->rift_floor > 0) {
        _show_zone("Fenda do Abismo — andar " + std::to_string(world->endgame->rift_floor));
        return;
    }
    if (p.z > MiniMap::SURFACE_Z) {
        const DungeonRecord& near = world->dungeon_at(p);
        _show_zone(near.name.empty() ? "Subterrâneo" : near.name);
        return;
    }
    _show_zone(world->region_name_at(p));
    const int region = world->region_at(p);
    if (region < 0) {
        return;
    }
    _zone_label->set_tooltip_text(Regions::level_hint(region));
    // lv[0] is the low end of the region's range: where it is 8, a level 7 hero gets the warning
    // colour and a level 8 hero keeps the gold.
    if (world->game().level < Regions::region(region).lv[0]) {
        _zone_label->add_theme_color_override("font_color", ZONE_WARNING);
    }
}

void HUD::_show_zone(const std::string& name) {
    _zone_label->set_text(name);
    // Never wider than the minimap under it: a longer name gives up letters for a "…" and
    // shows whole in its tooltip, so the panel keeps its place at the screen's edge. What
    // follows a dash ("— andar 3") is kept.
    const float room = _minimap != nullptr ? _minimap->combined_minimum_size().x : MiniMap::SIZE.x;
    // "Fenda do Abismo — andar 3" splits into the head "Fenda do Abismo" and the tail " — andar
    // 3"; only the head loses letters.
    const std::size_t dash = name.find(" — ");
    std::string head = dash == std::string::npos ? name : name.substr(0, dash);
    const std::string tail = dash == std::string::npos ? "" : name.substr(dash);
    bool shortened = false;
    // Each pass sets a shorter text and measures the label again. An empty head ends the loop even
    // if the tail alone is still too wide.
    while (_zone_label->combined_minimum_size().x > room && !head.empty()) {
        std::size_t cut = head.size() - 1;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) so a letter goes whole: for a final
        // "ã" (C3 A3) the cut moves from A3 to C3 and both bytes are erased.
        while (cut > 0 && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        head.erase(cut);
        while (!head.empty() && head.back() == ' ') {
            head.pop_back();
        }
        _zone_label->set_text(head + "…" + tail);
        shortened = true;
    }
    if (shortened) {
        _zone_label->set_tooltip_text(name);
    }
}

// In the rift this is the rift's own floor count. Elsewhere the surface is 0 and deeper floors are
// negative: a z two greater than SURFACE_Z gives -2.
int HUD::shown_floor(TilePos tile) const {
    if (world != nullptr && tile.z == Endgame::RIFT_Z && world->endgame != nullptr && world->endgame->rift_floor > 0) {
        return world->endgame->rift_floor;
    }
    return MiniMap::SURFACE_Z - tile.z;
}

void HUD::_update_tracker() {
    if (_tracker == nullptr || world == nullptr) {
        return;
    }
    const Game& game = world->game();
    std::string text = "[b][color=#dcb062]◈ " + std::string(MainStory::MAIN.name) + "[/color][/b]\n";
    const StoryStage& stage = MainStory::stage(game.main_stage);
    text += "[color=#8a8a99]Ato " + std::to_string(stage.act) + "[/color]  [color=#c9c4b8]" +
            std::string(stage.text) + "[/color]";
    if (stage.type == "fragments") {
        text += "[color=#ffd77a] (" + std::to_string(game.fragments_count()) + "/4)[/color]";
    }
    if (const QuestGuide* guide = world->guide.get(); guide != nullptr) {
        if (!guide->enabled) {
            text += "\n[color=#6a6a77]Guia desligado (G)[/color]";
        } else if (!guide->label.empty()) {
            // The label and the direction are escaped so that a bracket in them shows as text and
            // isn't read as markup.
            text += "\n[color=#ffdb40]◆ " + RichTextLabel::escape(guide->label) + "[/color]";
            if (const std::string where = guide->direction_text(); !where.empty()) {
                text += "  [color=#a8a8b8]" + RichTextLabel::escape(where) + "[/color]";
            }
        }
    }
    // Quests appear in the order of the QUESTS table, not in the order they were accepted.
    for (const QuestDef& quest : Quests::QUESTS) {
        const auto it = game.quests.find(quest.id);
        if (it == game.quests.end() || it->second.state != "active") {
            continue;
        }
        text += "\n[b][color=#e8e2d4]" + std::string(quest.name) + "[/color][/b]\n";
        const std::int64_t progress = game.quest_progress(quest.id);
        // Once the count is reached, the giver's name replaces the progress line; the quest stays
        // listed while its state is "active".
        if (progress >= quest.count) {
            text += "[color=#8fe08f]✔ Volte para " + std::string(Npcs::NPCS.get(quest.giver).name) + "[/color]";
            continue;
        }
        std::string what;
        if (quest.type == "kill") {
            for (const std::string_view target : quest.targets) {
                // Empty target slots are skipped without leaving a stray comma: "A", "", "B" gives
                // "A, B".
                if (!target.empty()) {
                    what += (what.empty() ? "" : ", ") + std::string(target);
                }
            }
        } else {
            what = std::string(Items::get_item(quest.item).name);
        }
        text += "[color=#a8a8b8]" + what + ": " + std::to_string(progress) + "/" + std::to_string(quest.count) + "[/color]";
    }
    _tracker->set_text(std::move(text));
    // The quest window shows the same progress, so it is refilled here, but only while it is open.
    if (_quests_window.panel != nullptr && _quests_window.panel->is_visible()) {
        _fill_quests();
    }
}

}  // namespace quelmar
