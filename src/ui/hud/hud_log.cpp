/*
 * Builds the message log and the fading banner, makes the empty frame that the HUD's windows are
 * filled into, and turns key presses into window actions. Messages pass through a bounded list of
 * lines that is joined again into one text on each call. Keys and the minimap's icon buttons meet
 * in _run_action, so both open windows by the same action names. Escape goes through a fixed
 * order, from the online windows through the topmost HUD window to the world and at last the
 * settings. The build step has to run first; until then messages, banners and keys are dropped.
 */
#include <algorithm>

#include "engine/input_event.hpp"
#include "engine/ui/button.hpp"
#include "engine/viewport.hpp"
#include "game/settings.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/hud/hud.hpp"
#include "ui/ui_style.hpp"
#include "world/house_deco.hpp"
#include "world/world.hpp"

namespace quelmar {

void HUD::_build_log() {
    log_panel = root->add<CachedPanel>("Log");
    log_panel->add_theme_stylebox_override("panel", UIStyle::frame("soft"));
    // The log only shows text: with the mouse ignored here and on the label, clicks over it go to
    // what lies beneath.
    log_panel->set_mouse_filter(MouseFilter::ignore);
    log_box = log_panel->add<RichTextLabel>();
    log_box->add_theme_font_size_override("normal_font_size", 12);
    log_box->set_scroll_following(true);
    log_box->set_mouse_filter(MouseFilter::ignore);

    _banner = static_cast<Label*>(root->add_child(UIStyle::label("", 26, Color{1, 0.88f, 0.55f})));
    _banner->add_theme_constant_override("outline_size", 8);
    _banner->set_anchors_and_offsets_preset(LayoutPreset::top_wide);
    _banner->set_offset(SIDE_TOP, 110);
    _banner->set_offset(SIDE_BOTTOM, 150);
    _banner->set_horizontal_alignment(HAlign::center);
    _banner->set_mouse_filter(MouseFilter::ignore);
    // The banner stays in the tree at zero alpha; banner() only moves the alpha and does not show
    // or hide the node.
    _banner->set_modulate(Color{1, 1, 1, 0});
}

void HUD::add_message(const std::string& text, Color color) {
    if (log_box == nullptr) {
        return;
    }
    // Alpha is forced to 1 so a faded colour still writes readable text. The first character is
    // skipped and the six colour digits kept, because the tag below puts in its own "#".
    const std::string hex = Color{color.r, color.g, color.b, 1}.to_html().substr(1, 6);
    // Escaped, so brackets in a message are shown as text and cannot open a tag.
    _lines.push_back("[color=#" + hex + "]" + RichTextLabel::escape(text) + "[/color]");
    // A call adds one line, so dropping the oldest one is enough to stay within LOG_LINES.
    if (_lines.size() > LOG_LINES) {
        _lines.erase(_lines.begin());
    }
    std::string joined;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        if (i > 0) {
            joined += '\n';
        }
        joined += _lines[i];
    }
    log_box->set_text(std::move(joined));
}

void HUD::banner(const std::string& text) {
    if (_banner == nullptr) {
        return;
    }
    // A banner still fading would go on changing the alpha under the new text, so it is stopped
    // before the label is reset.
    _banner_tween.kill();
    _banner->set_text(text);
    _banner->set_modulate(Color{1, 1, 1, 0});
    Tween& tween = Tween::create(*_banner);
    tween.tween_alpha(*_banner, 1.0f, BANNER_IN).tween_interval(BANNER_HOLD).tween_alpha(*_banner, 0.0f, BANNER_OUT);
    _banner_tween = TweenRef(tween);
}

// The window comes back hidden and with no yielding part; the caller fills content and sets
// yielding if some part may shrink.
HUD::Window HUD::_window(const std::string& title, float min_width, float min_height) {
    Window out;
    out.panel = root->add<CachedPanel>();
    auto frame = UIStyle::frame("window");
    frame->set_content_margin(SIDE_LEFT, 18);
    frame->set_content_margin(SIDE_RIGHT, 18);
    frame->set_content_margin(SIDE_TOP, 12);
    frame->set_content_margin(SIDE_BOTTOM, 16);
    out.panel->add_theme_stylebox_override("panel", frame);
    out.panel->set_custom_minimum_size({min_width, min_height});
    out.panel->hide();
    out.content = out.panel->add<VBoxContainer>();
    out.content->set_separation(8);
    auto* head = out.content->add<HBoxContainer>();
    // An empty cell as wide as the close button on the other side, so the title is centred in the
    // whole window.
    head->add<Control>()->set_custom_minimum_size({30, 0});
    out.title = static_cast<Label*>(head->add_child(UIStyle::title(title, 19, UIStyle::GOLD)));
    out.title->set_h_size_flags(size_flags::EXPAND_FILL);
    out.title->set_horizontal_alignment(HAlign::center);
    auto* close = static_cast<Button*>(head->add_child(UIStyle::button("✕")));
    close->set_custom_minimum_size({30, 28});
    close->set_tooltip_text("Fechar (Esc)");
    // The handler takes the panel's pointer by value, since out is a local that is gone by the
    // time the button is pressed.
    PanelContainer* panel = out.panel;
    close->keep(close->pressed.connect([panel] { panel->hide(); }));
    out.content->add_child(UIStyle::ornament());
    return out;
}

// An unknown or empty name does nothing, which lets unhandled_input pass on the action of whatever
// key was pressed.
void HUD::_run_action(const std::string& action) {
    if (action == "map") {
        toggle_map();
    } else if (action == "inventory") {
        toggle_inventory();
    } else if (action == "quests") {
        toggle_quests();
    } else if (action == "crafting") {
        windows().toggle_crafting();
    } else if (action == "bestiary") {
        windows().toggle_bestiary();
    } else if (action == "settings") {
        windows().toggle_settings();
    } else if (action == "book") {
        windows().toggle_book();
    } else if (action == "factions") {
        windows().toggle_factions();
    } else if (action == "friends") {
        windows().toggle_friends();
    }
}

void HUD::unhandled_input(InputEvent& event) {
    // Echoes are left out, or a key held down would open and close its window over and over.
    if (!_built || event.type != InputEvent::Type::key || !event.pressed || event.echo) {
        return;
    }
    // The online layer's keys come first; a key the key window waits for is its.
    if (online_ui != nullptr && online_ui->key(event.keycode)) {
        event.handled = true;
        return;
    }
    // The event is left unhandled here, so the window that waits for a key can still take it.
    if (_windows != nullptr && _windows->capturing_key()) {
        return;
    }
    _run_action(world->settings().action_of(event.keycode));
    // Other keys end here, after their action; the steps below are for Escape alone.
    if (event.keycode != keys::ESCAPE) {
        return;
    }
    // The online windows close first, all at once.
    if (online_ui != nullptr && online_ui->any_open()) {
        online_ui->close_all();
        event.handled = true;
        return;
    }
    // One window a press, the topmost first; a talk simply ends, the world is not told.
    if (Control* top = _topmost_window()) {
        top->hide();
        event.handled = true;
        return;
    }
    // With none open the key is the world's: it drops the target or stops furnishing.
    if (world->target || (world->deco != nullptr && world->deco->active)) {
        return;
    }
    // Reached only with no window open, no target and no furnishing under way: then Escape serves
    // as the menu key.
    windows().toggle_settings();
    event.handled = true;
}

}  // namespace quelmar
