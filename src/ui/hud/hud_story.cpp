// The story screen: a chapter over the dimmed screen, its text revealed over four seconds,
// until "Continuar", a newer chapter or the world takes it away.
#include "engine/tween.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/viewport.hpp"
#include "ui/hud/hud.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {
constexpr Color DIMMER{0, 0, 0, 0.72f};
constexpr double REVEAL_SECONDS = 4.0;
}  // namespace

void HUD::show_story(const std::string& title, const std::string& rich_text) {
    if (root == nullptr) {
        return;
    }
    close_story();
    auto* dimmer = root->add<ColorRect>(DIMMER, "StoryScreen");
    dimmer->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    dimmer->set_mouse_filter(MouseFilter::stop);
    story_panel = dimmer;
    auto* panel = dimmer->add<CachedPanel>();
    panel->add_theme_stylebox_override("panel", UIStyle::frame("hud"));
    panel->set_custom_minimum_size({560, 0});
    _story_box = panel;
    auto* column = panel->add<VBoxContainer>();
    column->set_separation(12);
    auto* heading = static_cast<Label*>(column->add_child(UIStyle::title(title, 24, UIStyle::GOLD)));
    heading->set_horizontal_alignment(HAlign::center);
    column->add_child(_line());
    _story_text = column->add<RichTextLabel>();
    _story_text->set_fit_content(true);
    _story_text->add_theme_font_size_override("normal_font_size", 15);
    _story_text->set_text(rich_text);
    _story_text->set_visible_ratio(0);
    RichTextLabel* text = _story_text;
    Tween::create(*text).tween_method([text](double r) { text->set_visible_ratio(static_cast<float>(r)); }, 0.0, 1.0,
                                      REVEAL_SECONDS);
    auto* button = static_cast<Button*>(column->add_child(UIStyle::button("Continuar", true)));
    button->set_custom_minimum_size({160, 0});
    button->set_h_size_flags(size_flags::SHRINK_CENTER);
    button->keep(button->pressed.connect([this] { close_story(); }));
    _center_story();
    // Again once the layout has settled: the text's height follows its width.
    _story_place_pending = true;
}

// The screen dims everything, the HUD too: its chapter simply stands in the middle.
void HUD::_center_story() {
    if (_story_box == nullptr) {
        return;
    }
    _story_box->reset_size();
    const Viewport* vp = _story_box->viewport();
    const Vec2 screen = vp != nullptr ? vp->size() : Vec2{1280, 720};
    _story_box->set_position(((screen - _story_box->size()) / 2).floor());
}

void HUD::close_story() {
    _story_retired.reset();
    if (story_panel == nullptr) {
        return;
    }
    // This may run inside "Continuar"'s own handler: the screen is only detached here and
    // freed at the next story call.
    Control* screen = story_panel;
    story_panel = nullptr;
    _story_box = nullptr;
    _story_text = nullptr;
    screen->hide();
    if (Node* parent = screen->parent()) {
        _story_retired = parent->remove_child(screen);
    }
}

}  // namespace quelmar
