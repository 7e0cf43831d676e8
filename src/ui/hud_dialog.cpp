// The dialogue box: one screen of a talk at a time. The world builds every screen and carries
// out every chosen option; the box shows the screen and hands the option's action back.
#include <cmath>
#include <cstdio>

#include "engine/ui/margin_container.hpp"
#include "engine/viewport.hpp"
#include "map/things.hpp"
#include "ui/hud.hpp"
#include "ui/ui_style.hpp"
#include "ui/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {
constexpr Color DIALOG_NAME{0.95f, 0.82f, 0.55f};
constexpr float DIALOG_MIN_WIDTH = 620;
// Distance from the bottom edge of the box to the bottom of the screen; a taller box grows upwards
// from there.
constexpr float DIALOG_BOTTOM_GAP = 100;
constexpr float DIALOG_FACE = 92;
}  // namespace

// Builds the box hidden and without content; _show_dialog fills it for each screen. The minimum
// height of 0 leaves the height to the text and options.
void HUD::_build_dialog() {
    dialog_box_ = root->add<PanelContainer>("DialogBox");
    auto frame = UIStyle::frame("window");
    frame->set_content_margin(SIDE_LEFT, 18);
    frame->set_content_margin(SIDE_RIGHT, 18);
    frame->set_content_margin(SIDE_TOP, 14);
    frame->set_content_margin(SIDE_BOTTOM, 14);
    dialog_box_->add_theme_stylebox_override("panel", frame);
    dialog_box_->set_custom_minimum_size({DIALOG_MIN_WIDTH, 0});
    dialog_box_->hide();
    auto* row = dialog_box_->add<HBoxContainer>();
    row->set_separation(14);
    dialog_face_ = row->add<PortraitRing>();
    dialog_face_->set_custom_minimum_size({DIALOG_FACE, DIALOG_FACE});
    dialog_face_->set_v_size_flags(size_flags::SHRINK_BEGIN);
    dialog_face_->show_level = false;
    auto* column = row->add<VBoxContainer>();
    column->set_separation(6);
    column->set_h_size_flags(size_flags::EXPAND_FILL);
    dialog_name_ = static_cast<Label*>(column->add_child(UIStyle::title("", 18, DIALOG_NAME)));
    dialog_text_ = column->add<RichTextLabel>();
    dialog_text_->set_fit_content(true);
    dialog_text_->add_theme_font_size_override("normal_font_size", 14);
    dialog_options_ = column->add<VBoxContainer>();
    dialog_options_->set_separation(4);
}

// Starts a talk. The NPC's id is stored before the first screen is shown because _choose_dialog
// sends it along with each chosen action. The shop window gives way to the talk.
void HUD::open_dialog(const std::string& npc_id, const DialogView& view) {
    if (dialog_box_ == nullptr) {
        return;
    }
    dialog_npc = npc_id;
    if (shop_window_.panel != nullptr) {
        shop_window_.panel->hide();
    }
    _show_dialog(view);
}

// Shows the first screen and every answer alike. An empty view is how a talk ends: the box hides
// and its old content stays until the next screen replaces it.
void HUD::_show_dialog(const DialogView& view) {
    if (view.empty()) {
        dialog_box_->hide();
        return;
    }
    dialog_box_->show();
    dialog_name_->set_text(view.name);
    // Cleared first, so a speaker without a usable outfit does not keep the face of the one
    // before.
    dialog_face_->face = nullptr;
    const auto outfit = world->things().build_outfit(view.look, {}, 0);
    // Each level is checked before it is entered: index 2 needs at least three directions, and
    // front() needs a non-empty list.
    if (outfit && !outfit->empty() && outfit->dirs.size() > 2 && !outfit->dirs[2].empty() &&
        !outfit->dirs[2].front().empty()) {
        dialog_face_->face = UIStyle::face_texture(Texture::from_image(outfit->dirs[2].front().to_image()), 64);
    }
    dialog_text_->set_text(view.text);
    // The pressed button is one of these: its row goes only at the next refill.
    WindowList::retire_children(*dialog_options_, dialog_retired_);
    for (const auto& [label, action] : view.options) {
        // Just the start of the action is compared, so whatever follows the prefix does not
        // matter.
        const bool primary = action.starts_with("quest_turnin") || action.starts_with("quest_accept");
        auto* button = static_cast<Button*>(dialog_options_->add_child(UIStyle::button("  " + label, primary)));
        button->set_alignment(HAlign::left);
        // The handler owns a copy, since the view may be a temporary from _choose_dialog that is
        // gone by the time the button is pressed.
        const std::string chosen = action;
        button->keep(button->pressed.connect([this, chosen] { _choose_dialog(chosen); }));
    }
    // Must come before the flag is set, because _place_dialog clears it.
    _place_dialog();
    // Again once the layout has settled: the text's height follows its width.
    dialog_place_pending_ = true;
}

// Turns a choice into the next screen: the world's answer goes straight to _show_dialog, which
// refills the box or closes it.
void HUD::_choose_dialog(const std::string& action) {
    if (!dialog_action) {
        std::fprintf(stderr, "HUD: dialogue option \"%s\" has no world to answer it\n", action.c_str());
        dialog_box_->hide();
        return;
    }
    _show_dialog(dialog_action(dialog_npc, action));
}

// Centres the box above the bottom gap. The flag is cleared even when the box is hidden, so a talk
// closed early leaves no placement waiting.
void HUD::_place_dialog() {
    dialog_place_pending_ = false;
    if (dialog_box_ == nullptr || !dialog_box_->is_visible()) {
        return;
    }
    // Without this the size of a longer previous screen could be measured.
    dialog_box_->reset_size();
    const Viewport* vp = dialog_box_->viewport();
    const Vec2 screen = vp != nullptr ? vp->size() : Vec2{1280, 720};
    const Vec2 size = dialog_box_->size();
    // A 620 x 200 box on a 1280 x 720 screen lands at x = (1280 - 620) / 2 = 330 and y = 720 - 100
    // - 200 = 420.
    dialog_box_->set_position({std::floor((screen.x - size.x) / 2), screen.y - DIALOG_BOTTOM_GAP - size.y});
}

}  // namespace quelmar

namespace quelmar {

// The story panel locks input by existing, the dialogue and the shop by being visible. Open
// inventory and quest windows do not lock it.
bool HUD::_windows_lock_input() const {
    return story_panel != nullptr || (dialog_box_ != nullptr && dialog_box_->is_visible()) ||
           (shop_window_.panel != nullptr && shop_window_.panel->is_visible());
}

// Closes at most one window per call, the first visible one in the order of the list, and tells
// whether it did. With dialogue and inventory both open, the first call ends the talk and the
// second hides the inventory.
bool HUD::_close_window() {
    for (Control* window : {static_cast<Control*>(dialog_box_), static_cast<Control*>(shop_window_.panel),
                            static_cast<Control*>(inv_window_.panel), static_cast<Control*>(quests_window_.panel)}) {
        if (window != nullptr && window->is_visible()) {
            // The world is not told: the talk simply ends here.
            window->hide();
            return true;
        }
    }
    return false;
}

}  // namespace quelmar
