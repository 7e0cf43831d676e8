// The dialogue box: one screen of a talk at a time. The world builds every screen and carries
// out every chosen option; the box shows the screen and hands the option's action back.
#include <cmath>
#include <cstdio>

#include "engine/ui/margin_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/viewport.hpp"
#include "map/things.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/hud/hud.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {
constexpr Color DIALOG_NAME{0.95f, 0.82f, 0.55f};
constexpr float DIALOG_MIN_WIDTH = 620;
// Space between the bottom of the box and the bottom of the screen. On a screen 720 high, a box
// 200 high has its top at 720 - 100 - 200 = 420.
constexpr float DIALOG_BOTTOM_GAP = 100;
constexpr float DIALOG_FACE = 92;
}  // namespace

// Builds the box hidden and empty: the portrait on the left, and on the right a scrolling column
// with name, text and options. _show_dialog fills these same widgets for each screen; only the
// option buttons are made anew.
void HUD::_build_dialog() {
    _dialog_box = root->add<CachedPanel>("DialogBox");
    auto frame = UIStyle::frame("window");
    frame->set_content_margin(SIDE_LEFT, 18);
    frame->set_content_margin(SIDE_RIGHT, 18);
    frame->set_content_margin(SIDE_TOP, 14);
    frame->set_content_margin(SIDE_BOTTOM, 14);
    _dialog_box->add_theme_stylebox_override("panel", frame);
    _dialog_box->set_custom_minimum_size({DIALOG_MIN_WIDTH, 0});
    _dialog_box->hide();
    auto* row = _dialog_box->add<HBoxContainer>();
    row->set_separation(14);
    _dialog_face = row->add<PortraitRing>();
    _dialog_face->set_custom_minimum_size({DIALOG_FACE, DIALOG_FACE});
    // Keeps the portrait at the top at its own height; the row would otherwise stretch it beside a
    // long text.
    _dialog_face->set_v_size_flags(size_flags::SHRINK_BEGIN);
    _dialog_face->set_show_level(false);
    // A talk with many options scrolls on a short screen.
    _dialog_body = row->add<ScrollContainer>();
    _dialog_body->set_fit_content(true);
    _dialog_body->set_h_size_flags(size_flags::EXPAND_FILL);
    auto* column = _dialog_body->add<VBoxContainer>();
    column->set_separation(6);
    _dialog_name = static_cast<Label*>(column->add_child(UIStyle::title("", 18, DIALOG_NAME)));
    _dialog_text = column->add<RichTextLabel>();
    _dialog_text->set_fit_content(true);
    _dialog_text->add_theme_font_size_override("normal_font_size", 14);
    _dialog_options = column->add<VBoxContainer>();
    _dialog_options->set_separation(4);
}

// Starts a talk. The id is remembered because _choose_dialog sends it back with each option, and
// the shop is hidden so that the two are not open together.
void HUD::open_dialog(const std::string& npc_id, const DialogView& view) {
    if (_dialog_box == nullptr) {
        return;
    }
    dialog_npc = npc_id;
    if (_shop_window.panel != nullptr) {
        _shop_window.panel->hide();
    }
    _show_dialog(view);
}

// Shows one screen of the talk. An empty view is the signal that the talk is over, whether it
// comes from open_dialog or as the answer to an option.
void HUD::_show_dialog(const DialogView& view) {
    if (view.empty()) {
        _dialog_box->hide();
        return;
    }
    _dialog_box->show();
    _dialog_name->set_text(view.name);
    // Cleared first, so that a speaker without a usable picture does not keep the face of the
    // previous one.
    _dialog_face->set_face(nullptr);
    // The portrait is the first frame of direction 2. Each level is tested before it is indexed,
    // as an outfit may lack directions or frames.
    const auto outfit = world->things().build_outfit(view.look, {}, 0);
    if (outfit && !outfit->empty() && outfit->dirs.size() > 2 && !outfit->dirs[2].empty() &&
        !outfit->dirs[2].front().empty()) {
        _dialog_face->set_face(UIStyle::face_texture(Texture::from_image(outfit->dirs[2].front().to_image()), 64));
    }
    _dialog_text->set_text(view.text);
    // The pressed button is one of these: its row goes only at the next refill.
    WindowList::retire_children(*_dialog_options, _dialog_retired);
    for (const auto& [label, action] : view.options) {
        // Matched by prefix, so an action with more text after the verb still counts. Accepting
        // and turning in a quest get the primary button style.
        const bool primary = action.starts_with("quest_turnin") || action.starts_with("quest_accept");
        auto* button = static_cast<Button*>(_dialog_options->add_child(UIStyle::button("  " + label, primary)));
        button->set_alignment(HAlign::left);
        // The handler needs its own copy: the view belongs to the caller and may be gone when the
        // button is pressed.
        const std::string chosen = action;
        button->keep(button->pressed.connect([this, chosen] { _choose_dialog(chosen); }));
    }
    // This call clears _dialog_place_pending, so the flag can only be raised after it.
    _place_dialog();
    // Again once the layout has settled: the text's height follows its width.
    _dialog_place_pending = true;
}

// Closes the circle of a talk: the action goes out through dialog_action, and the view that comes
// back is the next screen. Without a handler the box is hidden, since a visible one would go on
// locking input.
void HUD::_choose_dialog(const std::string& action) {
    if (!dialog_action) {
        std::fprintf(stderr, "HUD: dialogue option \"%s\" has no world to answer it\n", action.c_str());
        _dialog_box->hide();
        return;
    }
    _show_dialog(dialog_action(dialog_npc, action));
}

void HUD::_place_dialog() {
    _dialog_place_pending = false;
    if (_dialog_box == nullptr || !_dialog_box->is_visible()) {
        return;
    }
    // Centred across the screen. Rounding down keeps x on a whole pixel: (1281 - 620) / 2 = 330.5
    // becomes 330.
    _place(*_dialog_box, _dialog_body, [](Vec2 screen, Vec2 size) {
        return Vec2{std::floor((screen.x - size.x) / 2), screen.y - DIALOG_BOTTOM_GAP - size.y};
    });
}

}  // namespace quelmar

namespace quelmar {

// True when at least one of these holds the input: a story panel, the dialogue, the shop, or a
// window that is typing or claims it. The pointers are tested first, so the question may be asked
// before the HUD is built. The bag window has no test of its own here.
bool HUD::_windows_lock_input() const {
    return story_panel != nullptr || (_dialog_box != nullptr && _dialog_box->is_visible()) ||
           (_shop_window.panel != nullptr && _shop_window.panel->is_visible()) ||
           (_windows != nullptr && (_windows->typing() || _windows->holds_input()));
}

}  // namespace quelmar
