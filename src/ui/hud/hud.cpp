/*
 * Keeps the in-game interface in step with the world and fitted to the window. setup() builds
 * everything under one root in a fixed order, and once _built is set, process() calls
 * _refresh_frame(), which copies the game's numbers and runs slower updates on countdown clocks.
 * _apply_settings() works out scale, camera zoom, touch visibility and log position; it runs from
 * setup(), from the settings signal and when _refresh_frame() finds that the screen has changed
 * size. Online requests go on to online_ui, which stays null offline.
 */
#include "ui/hud/hud.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/camera.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/creature.hpp"
#include "map/day_night.hpp"
#include "map/things.hpp"
#include "net/core/net.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/touch_controls.hpp"
#include "ui/ui_style.hpp"
#include "world/endgame.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {
constexpr int BAR_OUTLINE = 2;
}  // namespace

HUD::HUD() : CanvasLayer(LAYER, "HUD") {}

HUD::~HUD() = default;

// Before setup() this returns a shared object that outlives the call. Ask again after setup()
// instead of keeping the reference, since it does not change into the real windows.
GameWindowsPort& HUD::windows() {
    // Before set-up there are no windows to open.
    static NoGameWindows none;
    if (_windows == nullptr) {
        return none;
    }
    return *_windows;
}

// Goes through a texture because face_texture() takes and returns one. If it yields nothing, the
// result is an empty Image, so callers need no null check.
Image HUD::face_image(const Image& figure, int size) {
    const auto face = UIStyle::face_texture(Texture::from_image(figure), size);
    return face ? face->image() : Image();
}

// Safe to repeat: an existing root is kept together with its children.
void HUD::_make_root() {
    if (root != nullptr) {
        return;
    }
    root = add<Control>("Root");
    root->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    root->set_mouse_filter(MouseFilter::ignore);
    root->set_theme(UIStyle::theme());
}

// The panel hangs from root, so _make_root() must have run.
CachedPanel* HUD::_panel() {
    auto* panel = root->add<CachedPanel>();
    panel->add_theme_stylebox_override("panel", UIStyle::frame("hud"));
    return panel;
}

// Returns three raw pointers into one small tree. The holder has no owner after release(), so the
// caller must adopt it in a unique_ptr at once; the bar and label are its children and need no
// handling of their own.
HUD::Bar HUD::_bar_with_label(Color a, Color b, int height) {
    Bar out;
    auto holder = std::make_unique<Control>();
    holder->set_custom_minimum_size({0, static_cast<float>(height)});
    holder->set_mouse_filter(MouseFilter::ignore);
    out.bar = static_cast<ProgressBar*>(holder->add_child(UIStyle::fancy_bar(a, b, height)));
    out.bar->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    out.label = static_cast<Label*>(holder->add_child(UIStyle::label("", height >= 15 ? 11 : 9)));
    // A thin outline, so the numbers with it stay inside the bar at every scale.
    out.label->add_theme_constant_override("outline_size", BAR_OUTLINE);
    out.label->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    out.label->set_horizontal_alignment(HAlign::center);
    out.label->set_vertical_alignment(VAlign::center);
    out.holder = holder.release();
    return out;
}

void HUD::setup(World& w) {
    _make_root();
    // The builders below reach the game and its settings through this pointer, so it is set ahead
    // of them.
    world = &w;
    // Lets a dialog_action chosen before setup() stand. The default refers to w, which must still
    // exist whenever a talk asks for its next screen.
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
    _windows = add<GameWindows>(*this);
    // Both callbacks have to be assigned by now, as they are passed on here and not looked up
    // again in setup().
    _windows->calls.to_title = to_title;
    _windows->calls.is_phone = is_phone;
    _windows->build();
    // Step 4: the touch controls.
    touch = root->add<TouchControls>(*this);
    _links.push_back(w.settings().changed.connect([this] { _apply_settings(); }));
    _apply_settings();
    // Step 6: the online layer, only online; its build places the log by it, so it is known first.
    if (w.net().online()) {
        auto layer = std::make_unique<OnlineUI>(*this);
        // Taken before the move, because the unique_ptr is null afterwards.
        online_ui = layer.get();
        add_child(std::move(layer));
        online_ui->build();
    }
    Game& game = w.game();
    _links.push_back(game.quests_changed.connect([this] { _update_tracker(); }));
    _links.push_back(w.target_changed.connect([this](Creature* c) { _on_target(c); }));
    _links.push_back(w.floor_changed.connect([this](int) { _redraw_minimap(); }));
    // Set once the panels exist: _refresh_frame() uses root, bars and labels without checking
    // them.
    _built = true;
    _update_tracker();
    // Without a player node, the game's own position decides the starting zone.
    const TilePos p = w.player != nullptr ? w.player->tile : game.pos;
    set_zone(w.map && w.map->is_protection_zone(p) ? w.town_name_at(p) : "");
}

void HUD::_build_player_frame() {
    Game& game = world->game();
    _player_frame = _panel();
    _player_frame->set_position({10, 10});
    auto* row = _player_frame->add<HBoxContainer>();
    row->set_separation(8);
    portrait_ring = row->add<PortraitRing>();
    portrait_ring->set_custom_minimum_size({70, 70});
    auto* column = row->add<VBoxContainer>();
    column->set_separation(4);
    column->set_custom_minimum_size({190, 0});
    auto* top = column->add<HBoxContainer>();
    top->set_separation(8);
    _name_label = static_cast<Label*>(top->add_child(UIStyle::title(game.char_name, 16, Color{1, 0.93f, 0.78f})));
    _class_label = static_cast<Label*>(top->add_child(UIStyle::label(game.class_title(), 11, UIStyle::GOLD)));
    _hp = _bar_with_label(UIStyle::HP_A, UIStyle::HP_B, 17);
    // Adopts the holder that _bar_with_label() released and passes it to the column.
    column->add_child(std::unique_ptr<Control>(_hp.holder));
    _mp = _bar_with_label(UIStyle::MP_A, UIStyle::MP_B, 13);
    column->add_child(std::unique_ptr<Control>(_mp.holder));

    _xp_bar = static_cast<ProgressBar*>(root->add_child(UIStyle::fancy_bar(UIStyle::XP_A, UIStyle::XP_B, 7)));
    _xp_bar->set_anchors_and_offsets_preset(LayoutPreset::bottom_wide);
    // The bar carries a tooltip, written in _refresh_frame(), so it does not ignore the mouse as
    // the health and mana holders do.
    _xp_bar->set_mouse_filter(MouseFilter::pass);
    _links.push_back(world->net().char_renamed.connect([this](const std::string& name) { _on_renamed(name); }));
    refresh_portrait();
}

void HUD::_on_renamed(const std::string& name) {
    _name_label->set_text(name);
    if (world->player != nullptr) {
        const std::string& title = world->game().title;
        // An empty title adds no dash: the result is "Ana" alone, or "Ana — Knight" with a title.
        world->player->display_name = title.empty() ? name : name + " — " + title;
    }
}

void HUD::_build_target_frame() {
    _target_frame = _panel();
    _target_frame->set_custom_minimum_size({260, 0});
    auto* column = _target_frame->add<VBoxContainer>();
    column->set_separation(4);
    _target_name = static_cast<Label*>(column->add_child(UIStyle::title("", 15)));
    _target_name->set_horizontal_alignment(HAlign::center);
    _target_bar = static_cast<ProgressBar*>(column->add_child(UIStyle::fancy_bar(UIStyle::HP_A, UIStyle::HP_B, 11)));
    _target_frame->set_anchors_and_offsets_preset(LayoutPreset::center_top, 10);
    _target_frame->hide();
}

void HUD::_on_target(Creature* creature) {
    // Kept as a NodeRef because the creature may go away while targeted; _refresh_frame() asks it
    // again on each frame.
    target_c = NodeRef<Creature>(creature);
    if (creature == nullptr) {
        _target_frame->hide();
        return;
    }
    // Name and colour are set here alone, when the target changes, while the health is also
    // refreshed on each frame.
    _target_name->set_text(creature->is_boss ? "☠ " + creature->display_name : creature->display_name);
    _target_name->add_theme_color_override("font_color", creature->is_boss ? Color{0.85f, 0.6f, 1.0f} : UIStyle::TEXT);
    _target_bar->set_max(static_cast<double>(creature->max_hp));
    _target_bar->set_value(static_cast<double>(creature->hp));
    _target_frame->show();
}

void HUD::set_conditions(const std::vector<ConditionChip>& chips) {
    if (root == nullptr) {
        return;
    }
    // The row is made on first use and then reused, so its place and spacing are set once.
    if (_chips == nullptr) {
        _chips = root->add<HBoxContainer>("Conditions");
        _chips->set_position({14, 92});
        _chips->set_separation(6);
        _chips->set_mouse_filter(MouseFilter::ignore);
    }
    // Old chips are discarded and the whole list is built anew, so the caller passes all current
    // conditions, not just the changes.
    for (const auto& child : _chips->children()) {
        child->queue_free();
    }
    for (const ConditionChip& chip : chips) {
        auto* panel = _chips->add<PanelContainer>();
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
    // Index 2 is read below, hence the need for three directions with a picture in the third. An
    // incomplete outfit leaves the portrait as it was.
    if (!outfit || outfit->empty() || outfit->dirs.size() < 3 || outfit->dirs[2].empty()) {
        return;
    }
    const SpriteView& front = outfit->dirs[2].front();
    if (front.empty()) {
        return;
    }
    portrait_ring->set_face(UIStyle::face_texture(Texture::from_image(front.to_image()), 64));
}

// Called for the parts that do not follow the class by themselves; the class label is rewritten on
// each frame.
void HUD::rebuild_class_ui() {
    refresh_portrait();
    _refresh_hot_icons();
}

void HUD::player_menu(Creature& remote, Vec2 screen_position) {
    if (online_ui != nullptr) {
        online_ui->open_player_menu(remote, screen_position);
    }
}

void HUD::open_stall(const std::string& owner) {
    if (online_ui != nullptr) {
        online_ui->open_stall(owner);
    }
}

void HUD::toggle_realm(const std::string& tab) {
    if (online_ui != nullptr) {
        online_ui->toggle_realm(tab);
    }
}

// Offline the caller gets an empty JSON object, not a null value.
Json HUD::guild_data() const { return online_ui != nullptr ? online_ui->guild_data : Json::object(); }


void HUD::_apply_settings() {
    if (world == nullptr) {
        return;
    }
    Viewport* vp = root != nullptr ? root->viewport() : nullptr;
    double scale = std::max(0.25, world->settings().hud_scale);
    if (vp != nullptr) {
        // The HUD's panels and windows need this much room: a small window lowers the scale.
        const Vec2 pixels = _screen_pixels();
        // The wanted scale gives way to the tighter side of the window. At 1536 by 750 pixels with
        // a wanted scale of 2, the width allows 1.5 and the height 1.25, so 1.25 is used. The
        // outer limit holds it at 0.25 even for a tiny or zero-sized window.
        scale = std::max(0.25, std::min({scale, static_cast<double>(pixels.x / LEAST_SCREEN.x),
                                         static_cast<double>(pixels.y / LEAST_SCREEN.y)}));
        vp->set_content_scale(static_cast<float>(scale));
    }
    if (world->camera() != nullptr) {
        // Uses the scale after fitting, so the zoom follows the window too: 1.25 gives a zoom of
        // 1.6. A positive debug_zoom takes precedence.
        const float zoom = world->debug_zoom > 0 ? static_cast<float>(world->debug_zoom) : static_cast<float>(2.0 / scale);
        world->camera()->set_zoom({zoom, zoom});
    }
    const bool touch_shown = touch != nullptr && world->settings().touch_enabled();
    if (touch != nullptr) {
        touch->set_visible(touch_shown);
    }
    if (log_panel != nullptr) {
        // Both pairs give a log 136 high; with touch controls it sits 220 further up. The online
        // layer adds 32 at the top only.
        float top = touch_shown ? 370.0f : 150.0f;
        const float bottom = touch_shown ? 234.0f : 14.0f;
        if (online_ui != nullptr) {
            top += 32;
        }
        log_panel->set_anchor(SIDE_TOP, 1);
        log_panel->set_anchor(SIDE_BOTTOM, 1);
        log_panel->set_anchor(SIDE_LEFT, 0);
        log_panel->set_anchor(SIDE_RIGHT, 0);
        log_panel->set_offset(SIDE_LEFT, 14);
        log_panel->set_offset(SIDE_RIGHT, 14 + 320);
        log_panel->set_offset(SIDE_TOP, -top);
        log_panel->set_offset(SIDE_BOTTOM, -bottom);
    }
    // Comes after the log's offsets, because the hotbar and the windows are placed around the log.
    _arrange();
    if (vp != nullptr) {
        // Recorded after the new scale is set, so _refresh_frame() compares against the screen as
        // arranged. Older figures would make it arrange again on the next frame.
        _arranged_pixels = _screen_pixels();
        _arranged_size = vp->size();
    }
}

// Gives a zero size when there is no viewport to measure.
Vec2 HUD::_screen_pixels() const {
    const Viewport* vp = root != nullptr ? root->viewport() : nullptr;
    if (vp == nullptr) {
        return {};
    }
    // Without a window (tests) the interface's size stands for the screen.
    return vp->window() != nullptr ? vp->window()->pixel_size() : vp->size();
}

void HUD::process(double dt) {
    if (!_built || world == nullptr) {
        return;
    }
    _refresh_frame(dt);
}

void HUD::_refresh_frame(double dt) {
    // Size changes are found by polling, and before anything else, so the rest of the frame works
    // with the new layout.
    if (const Viewport* vp = root->viewport();
        vp != nullptr && (_screen_pixels() != _arranged_pixels || vp->size() != _arranged_size)) {
        _apply_settings();
    }
    Game& game = world->game();
    // One buffer serves all the lines below; each is handed on before the next overwrites it.
    char text[64];
    _hp.bar->set_max(static_cast<double>(game.max_hp()));
    _hp.bar->set_value(static_cast<double>(game.hp));
    std::snprintf(text, sizeof text, "%lld / %lld", static_cast<long long>(game.hp), static_cast<long long>(game.max_hp()));
    _hp.label->set_text(text);
    _mp.bar->set_max(static_cast<double>(game.max_mana()));
    _mp.bar->set_value(static_cast<double>(game.mana));
    std::snprintf(text, sizeof text, "%lld / %lld", static_cast<long long>(game.mana),
                  static_cast<long long>(game.max_mana()));
    _mp.label->set_text(text);
    // Both ends move with the level, so the bar starts empty at each level's threshold. The text
    // gives total XP, not the part gained within the level.
    const std::int64_t low = Game::xp_for(game.level);
    const std::int64_t high = Game::xp_for(game.level + 1);
    _xp_bar->set_min(static_cast<double>(low));
    _xp_bar->set_max(static_cast<double>(high));
    _xp_bar->set_value(static_cast<double>(game.xp));
    std::snprintf(text, sizeof text, "XP %lld / %lld", static_cast<long long>(game.xp), static_cast<long long>(high));
    _xp_bar->set_tooltip_text(text);
    _class_label->set_text(game.class_title());
    portrait_ring->set_level(game.level);
    // A null here means that the target no longer exists, even if target_changed never said so.
    if (Creature* t = target_c.get()) {
        _target_bar->set_max(static_cast<double>(t->max_hp));
        _target_bar->set_value(static_cast<double>(t->hp));
    } else if (_target_frame->is_visible()) {
        _target_frame->hide();
    }

    _minimap_clock -= dt;
    const TilePos p = world->player != nullptr ? world->player->tile : game.pos;
    // The stored tile starts at -1, -1, -1, so a real position triggers the first drawing without
    // waiting for the 0.3 second clock.
    if (!(p == _minimap_tile) || _minimap_clock <= CLOCK_SLACK) {
        _minimap_tile = p;
        _minimap_clock = MINIMAP_CLOCK;
        std::snprintf(text, sizeof text, "  •  %d, %d  •  andar %d", p.x, p.y, shown_floor(p));
        _coords->set_text(DayNight::clock_text(game.world_minutes) + text);
        _redraw_minimap();
    }
    _hotbar_clock -= dt;
    if (_hotbar_clock <= CLOCK_SLACK) {
        // The clock restarts from the full interval: a frame of 0.25 seconds brings one update and
        // leaves 0.1, not a backlog of two.
        _hotbar_clock = HOTBAR_CLOCK;
        _update_hotbar();
    }
    _tracker_clock -= dt;
    if (_tracker_clock <= CLOCK_SLACK) {
        _tracker_clock = TRACKER_CLOCK;
        _update_tracker();
    }
    if (_map_window.panel != nullptr && _map_window.panel->is_visible()) {
        // While the map window is open it is refilled on each frame, with no clock to slow it.
        _fill_world_map();
    }
    if (_dialog_place_pending) {
        _place_dialog();
    }
    // Cleared before centring, so this happens once per request. A request made while there is no
    // box stays pending.
    if (_story_place_pending && _story_box != nullptr) {
        _story_place_pending = false;
        _center_story();
    }
    // Written afresh at the end of each refresh, so a value set elsewhere lasts no longer than the
    // next one. Typing in the online layer locks input just as an open window does.
    world->input_locked = _windows_lock_input() || (online_ui != nullptr && online_ui->typing());
}

}  // namespace quelmar
