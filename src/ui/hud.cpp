/*
 * Builds the in-game overlay under one root control and keeps it in step with the world and the
 * game. setup() must come first: it makes the root, stores the world, builds panels and windows,
 * connects the signals and sets built_, and until then process() does nothing. Afterwards changes
 * arrive on two paths: signals for target, floor, quests, settings and renames, and polling in
 * _refresh_frame(), which throttles the slower parts with countdown clocks. The player frame is
 * cached as a picture, so code that alters its contents has to call invalidate().
 */
#include "ui/hud.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/camera.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/viewport.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/creature.hpp"
#include "map/day_night.hpp"
#include "map/things.hpp"
#include "net/net.hpp"
#include "ui/game_windows.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"

namespace quelmar {

HUD::HUD() : CanvasLayer(LAYER, "HUD") {}

HUD::~HUD() = default;

// Callers get a usable reference before and after setup(). One taken before setup() goes on
// pointing at the empty object and does not turn into the real windows later.
GameWindowsPort& HUD::windows() {
    // Before set-up there are no windows to open.
    static NoGameWindows none;
    if (windows_ == nullptr) {
        return none;
    }
    return *windows_;
}

// A second call keeps the existing root and whatever hangs from it.
void HUD::_make_root() {
    if (root != nullptr) {
        return;
    }
    root = add<Control>("Root");
    root->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    // The root covers the whole screen, so it must let the mouse through to what lies behind it.
    root->set_mouse_filter(MouseFilter::ignore);
    root->set_theme(UIStyle::theme());
}

PanelContainer* HUD::_panel(float /*radius*/) {
    auto* panel = root->add<PanelContainer>();
    panel->add_theme_stylebox_override("panel", UIStyle::frame("hud"));
    return panel;
}

// Unlike _panel(), this keeps its painted picture between frames. Whoever changes something inside
// must call invalidate() on it, or the old picture stays on screen.
CachedPanel* HUD::_cached_panel() {
    auto* panel = root->add<CachedPanel>();
    panel->add_theme_stylebox_override("panel", UIStyle::frame("hud"));
    return panel;
}

// Lays a label over a bar by stretching both across one holder. Ownership leaves through the raw
// holder pointer: the caller must wrap it in a unique_ptr and add it to the tree, or it leaks. The
// bar and label belong to the holder and live as long as it does.
HUD::Bar HUD::_bar_with_label(Color a, Color b, int height) {
    Bar out;
    auto holder = std::make_unique<Control>();
    holder->set_custom_minimum_size({0, static_cast<float>(height)});
    holder->set_mouse_filter(MouseFilter::ignore);
    out.bar = static_cast<ProgressBar*>(holder->add_child(UIStyle::fancy_bar(a, b, height)));
    out.bar->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    // The font follows the bar's height: the 17-high health bar gets size 11, the 13-high mana bar
    // size 9.
    out.label = static_cast<Label*>(holder->add_child(UIStyle::label("", height >= 15 ? 11 : 9)));
    out.label->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    out.label->set_horizontal_alignment(HAlign::center);
    out.label->set_vertical_alignment(VAlign::center);
    out.holder = holder.release();
    return out;
}

void HUD::setup(World& w) {
    _make_root();
    // Set before the builders run, because _build_player_frame() already reads the game through
    // it.
    world = &w;
    // An action assigned before setup() is kept. The default holds w by reference, so the world
    // has to outlive its use.
    if (!dialog_action) {
        dialog_action = [&w](const std::string& npc_id, const std::string& action) {
            return w.dialog_action(npc_id, action);
        };
    }
    _build_player_frame();
    _build_target_frame();
    _build_minimap_panel();
    _build_tracker();
    _build_hotbar();
    _build_log();
    _build_world_map();
    // Step 2: the windows.
    _build_inventory();
    _build_journal();
    _build_shop();
    _build_dialog();
    // Step 3: the pop-up windows.
    windows_ = add<GameWindows>(*this);
    // The callbacks are handed over before build(), so they are in place while the windows are
    // made.
    windows_->calls.to_title = to_title;
    windows_->calls.is_phone = is_phone;
    windows_->build();
    links_.push_back(w.settings().changed.connect([this] { _apply_settings(); }));
    // Run once by hand, because the signal reports later changes. It follows _build_log() since it
    // also positions the log panel.
    _apply_settings();
    Game& game = w.game();
    links_.push_back(game.quests_changed.connect([this] { _update_tracker(); }));
    links_.push_back(w.target_changed.connect([this](Creature* c) { _on_target(c); }));
    links_.push_back(w.floor_changed.connect([this](int) { _redraw_minimap(); }));
    // From here process() lets _refresh_frame() run, which uses the bars and labels without null
    // checks.
    built_ = true;
    _update_tracker();
    const TilePos p = w.player != nullptr ? w.player->tile : game.pos;
    // Without a map, or outside a protection zone, the zone name is empty.
    set_zone(w.map && w.map->is_protection_zone(p) ? w._town_name(p) : "");
}

void HUD::_build_player_frame() {
    Game& game = world->game();
    player_frame_ = _cached_panel();
    player_frame_->set_position({10, 10});
    auto* row = player_frame_->add<HBoxContainer>();
    row->set_separation(8);
    portrait_ring = row->add<PortraitRing>();
    portrait_ring->set_custom_minimum_size({70, 70});
    auto* column = row->add<VBoxContainer>();
    column->set_separation(4);
    column->set_custom_minimum_size({190, 0});
    auto* top = column->add<HBoxContainer>();
    top->set_separation(8);
    name_label_ = static_cast<Label*>(top->add_child(UIStyle::title(game.char_name, 16, Color{1, 0.93f, 0.78f})));
    class_label_ = static_cast<Label*>(top->add_child(UIStyle::label(game.class_title(), 11, UIStyle::GOLD)));
    hp_ = _bar_with_label(UIStyle::HP_A, UIStyle::HP_B, 17);
    // The new unique_ptr takes back the holder released by _bar_with_label(), and add_child()
    // receives the ownership.
    column->add_child(std::unique_ptr<Control>(hp_.holder));
    mp_ = _bar_with_label(UIStyle::MP_A, UIStyle::MP_B, 13);
    column->add_child(std::unique_ptr<Control>(mp_.holder));

    // Hangs from the root, outside the cached frame, so its changes need no invalidate().
    xp_bar_ = static_cast<ProgressBar*>(root->add_child(UIStyle::fancy_bar(UIStyle::XP_A, UIStyle::XP_B, 7)));
    xp_bar_->set_anchors_and_offsets_preset(LayoutPreset::bottom_wide);
    xp_bar_->set_mouse_filter(MouseFilter::pass);
    links_.push_back(world->net().char_renamed.connect([this](const std::string& name) { _on_renamed(name); }));
    refresh_portrait();
}

// The frame shows the bare name, while the player's display_name also carries the title: Ana with
// the title Knight becomes "Ana — Knight".
void HUD::_on_renamed(const std::string& name) {
    name_label_->set_text(name);
    player_frame_->invalidate();
    if (world->player != nullptr) {
        const std::string& title = world->game().title;
        world->player->display_name = title.empty() ? name : name + " — " + title;
    }
}

void HUD::_build_target_frame() {
    target_frame_ = _panel();
    target_frame_->set_custom_minimum_size({260, 0});
    auto* column = target_frame_->add<VBoxContainer>();
    column->set_separation(4);
    target_name_ = static_cast<Label*>(column->add_child(UIStyle::title("", 15)));
    target_name_->set_horizontal_alignment(HAlign::center);
    target_bar_ = static_cast<ProgressBar*>(column->add_child(UIStyle::fancy_bar(UIStyle::HP_A, UIStyle::HP_B, 11)));
    target_frame_->set_anchors_and_offsets_preset(LayoutPreset::center_top, 10);
    target_frame_->hide();
}

// Fills the frame when the target changes; _refresh_frame() then keeps the health current. Null
// means no target.
void HUD::_on_target(Creature* creature) {
    // Held as a NodeRef and read back through get(), which _refresh_frame() tests for null before
    // touching the creature.
    target_c = NodeRef<Creature>(creature);
    if (creature == nullptr) {
        target_frame_->hide();
        return;
    }
    target_name_->set_text(creature->is_boss ? "☠ " + creature->display_name : creature->display_name);
    target_name_->add_theme_color_override("font_color", creature->is_boss ? Color{0.85f, 0.6f, 1.0f} : UIStyle::TEXT);
    target_bar_->set_max(static_cast<double>(creature->max_hp));
    target_bar_->set_value(static_cast<double>(creature->hp));
    target_frame_->show();
}

void HUD::set_conditions(const std::vector<ConditionChip>& chips) {
    // Conditions that come before setup() are dropped, not stored for later.
    if (root == nullptr) {
        return;
    }
    if (chips_ == nullptr) {
        chips_ = root->add<HBoxContainer>("Conditions");
        chips_->set_position({14, 92});
        chips_->set_separation(6);
        chips_->set_mouse_filter(MouseFilter::ignore);
    }
    // The row is rebuilt from the full list on each call, so an empty list clears it.
    for (const auto& child : chips_->children()) {
        child->queue_free();
    }
    for (const ConditionChip& chip : chips) {
        auto* panel = chips_->add<PanelContainer>();
        panel->add_theme_stylebox_override("panel",
                                           UIStyle::panel(6, Color{0.05f, 0.05f, 0.08f, 0.85f}, chip.color, 1, false));
        panel->add_child(UIStyle::label(chip.name, 10, chip.color));
    }
}

void HUD::refresh_portrait() {
    if (world == nullptr || portrait_ring == nullptr) {
        return;
    }
    const Appearance look = world->game().appearance();
    const auto outfit = world->things().build_outfit(look.look, std::vector<Color>(look.colors.begin(), look.colors.end()), look.addons);
    // The face comes from the first picture of direction 2, so three directions must exist and
    // that one must not be empty, as front() on an empty list is undefined. If anything is
    // missing, the previous face stays.
    if (!outfit || outfit->empty() || outfit->dirs.size() < 3 || outfit->dirs[2].empty()) {
        return;
    }
    const SpriteView& front = outfit->dirs[2].front();
    if (front.empty()) {
        return;
    }
    portrait_ring->face = UIStyle::face_texture(Texture::from_image(front.to_image()), 64);
    player_frame_->invalidate();
}

// The class title is left out because _refresh_frame() compares it on each frame.
void HUD::rebuild_class_ui() {
    refresh_portrait();
    _refresh_hot_icons();
}

void HUD::player_menu(Creature& /*remote*/, Vec2 /*screen_position*/) {
    // Only the online layer has a player menu; offline there is none.
}


void HUD::_apply_settings() {
    if (world == nullptr) {
        return;
    }
    // The floor of 0.25 also bounds the division below: the derived zoom cannot pass 8.
    const double scale = std::max(0.25, world->settings().hud_scale);
    if (Viewport* vp = root != nullptr ? root->viewport() : nullptr) {
        vp->set_content_scale(static_cast<float>(scale));
    }
    if (world->_cam != nullptr) {
        // The zoom runs against the interface scale, so their product stays 2: scale 1 gives zoom
        // 2, scale 2 gives zoom 1. A positive debug_zoom replaces this.
        const float zoom = world->debug_zoom > 0 ? static_cast<float>(world->debug_zoom) : static_cast<float>(2.0 / scale);
        world->_cam->set_zoom({zoom, zoom});
    }
    // Touch controls land with their own issue: "touch shown" stays false until then.
    if (log_panel != nullptr) {
        constexpr bool touch_shown = false;
        float top = touch_shown ? 370.0f : 150.0f;
        const float bottom = touch_shown ? 234.0f : 14.0f;
        if (online_ui != nullptr) {
            top += 32;
        }
        // Both vertical anchors sit on the bottom edge, so the offsets count upwards from it as
        // negatives: -150 to -14 makes the log 136 high, or 168 with the 32 added for the online
        // layer.
        log_panel->set_anchor(SIDE_TOP, 1);
        log_panel->set_anchor(SIDE_BOTTOM, 1);
        log_panel->set_anchor(SIDE_LEFT, 0);
        log_panel->set_anchor(SIDE_RIGHT, 0);
        log_panel->set_offset(SIDE_LEFT, 14);
        log_panel->set_offset(SIDE_RIGHT, 14 + 320);
        log_panel->set_offset(SIDE_TOP, -top);
        log_panel->set_offset(SIDE_BOTTOM, -bottom);
    }
}

void HUD::process(double dt) {
    if (!built_ || world == nullptr) {
        return;
    }
    _refresh_frame(dt);
}

void HUD::_refresh_frame(double dt) {
    Game& game = world->game();
    // Reused for each formatted line. The longest, the coordinates, needs at most 55 bytes plus
    // the terminator with 32-bit numbers.
    char text[64];
    // The frame is one kept picture: it is painted again only when something in it changed.
    bool frame_changed = false;
    // Skipping equal text keeps frame_changed false, which spares the repaint at the end.
    const auto show = [&frame_changed](Label& label, const std::string& value) {
        if (label.text() != value) {
            label.set_text(value);
            frame_changed = true;
        }
    };
    // Compares what the bar holds before and after, not the arguments, so a value that the bar
    // limits to its range does not count as a change on each frame.
    const auto fill = [&frame_changed](ProgressBar& bar, double max, double value) {
        const double old_max = bar.max_value();
        const double old_value = bar.value();
        bar.set_max(max);
        bar.set_value(value);
        frame_changed = frame_changed || bar.max_value() != old_max || bar.value() != old_value;
    };
    fill(*hp_.bar, static_cast<double>(game.max_hp()), static_cast<double>(game.hp));
    std::snprintf(text, sizeof text, "%lld / %lld", static_cast<long long>(game.hp), static_cast<long long>(game.max_hp()));
    show(*hp_.label, text);
    fill(*mp_.bar, static_cast<double>(game.max_mana()), static_cast<double>(game.mana));
    std::snprintf(text, sizeof text, "%lld / %lld", static_cast<long long>(game.mana),
                  static_cast<long long>(game.max_mana()));
    show(*mp_.label, text);
    // The bar spans the current level alone: with thresholds of 100 and 250, 175 XP fills half of
    // it. The tooltip shows total XP against the next threshold.
    const std::int64_t low = Game::xp_for(game.level);
    const std::int64_t high = Game::xp_for(game.level + 1);
    xp_bar_->set_min(static_cast<double>(low));
    xp_bar_->set_max(static_cast<double>(high));
    xp_bar_->set_value(static_cast<double>(game.xp));
    std::snprintf(text, sizeof text, "XP %lld / %lld", static_cast<long long>(game.xp), static_cast<long long>(high));
    xp_bar_->set_tooltip_text(text);
    show(*class_label_, game.class_title());
    if (portrait_ring->level != game.level) {
        portrait_ring->level = game.level;
        frame_changed = true;
    }
    if (frame_changed) {
        player_frame_->invalidate();
    }
    // If the creature is gone and no signal came, the empty reference hides the frame here.
    if (Creature* t = target_c.get()) {
        target_bar_->set_max(static_cast<double>(t->max_hp));
        target_bar_->set_value(static_cast<double>(t->hp));
    } else if (target_frame_->is_visible()) {
        target_frame_->hide();
    }

    minimap_clock_ -= dt;
    const TilePos p = world->player != nullptr ? world->player->tile : game.pos;
    // A step to another tile refreshes at once and restarts the clock. While the player stands
    // still, the countdown keeps the time of day moving.
    if (!(p == minimap_tile_) || minimap_clock_ <= CLOCK_SLACK) {
        minimap_tile_ = p;
        minimap_clock_ = MINIMAP_CLOCK;
        // The floor is counted from z 7 upwards: z 7 shows 0, z 6 shows 1 and z 8 shows -1.
        std::snprintf(text, sizeof text, "  •  %d, %d  •  andar %d", p.x, p.y, 7 - p.z);
        coords_->set_text(DayNight::clock_text(game.world_minutes) + text);
        _redraw_minimap();
    }
    hotbar_clock_ -= dt;
    if (hotbar_clock_ <= CLOCK_SLACK) {
        // Set back to the full interval with no remainder carried over, so one long frame causes
        // one update, not several.
        hotbar_clock_ = HOTBAR_CLOCK;
        _update_hotbar();
    }
    tracker_clock_ -= dt;
    if (tracker_clock_ <= CLOCK_SLACK) {
        tracker_clock_ = TRACKER_CLOCK;
        _update_tracker();
    }
    if (map_window_.panel != nullptr && map_window_.panel->is_visible()) {
        _fill_world_map();
    }
    // The flag is not cleared here, so the call repeats on each frame while it is set.
    if (dialog_place_pending_) {
        _place_dialog();
    }
    // If the box does not exist yet, the flag stays set and the centring waits for it.
    if (story_place_pending_ && story_box_ != nullptr) {
        story_place_pending_ = false;
        _center(*story_box_);
    }
    // The chat line lands with its own issue.
    world->input_locked = _windows_lock_input();
}

}  // namespace quelmar
