// The logo and main panel, "Continuar", and the way into the world through the loader.
#include <cmath>
#include <iostream>

#include "engine/ui/center_container.hpp"
#include "engine/viewport.hpp"
#include "ui/menu/menu.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

namespace {

// Centres twice: the text within the label, and the label within its column. The label passes
// through by ownership, so the call can wrap a freshly made title on its way into add_child.
std::unique_ptr<Label> centred(std::unique_ptr<Label> label) {
    label->set_horizontal_alignment(HAlign::center);
    label->set_h_size_flags(size_flags::SHRINK_CENTER);
    label->set_mouse_filter(MouseFilter::ignore);
    return label;
}

// Large buttons are 46 high with 18-point text, the others 38 with 15. Both share a minimum width
// of 280 so that the column lines up.
std::unique_ptr<Button> menu_button(std::string text, bool primary, bool large) {
    auto b = UIStyle::button(std::move(text), primary);
    b->add_theme_font_override("font", UIStyle::title_font());
    b->add_theme_font_size_override("font_size", large ? 18 : 15);
    b->set_custom_minimum_size({280, large ? 46.0f : 38.0f});
    return b;
}

}  // namespace

// Adds the logo, the button panel and the two corner labels as separate children of the menu. The
// logo and the panel get no position here; that is left to _place_main, scheduled at the end once
// both exist.
void Menu::_build_main() {
    auto logo = std::make_unique<VBoxContainer>("Logo");
    logo->set_separation(0);
    logo->set_mouse_filter(MouseFilter::ignore);
    auto name = centred(UIStyle::title("QUELMAR", 92, {0.98f, 0.8f, 0.42f}));
    name->add_theme_color_override("font_outline_color", {0.12f, 0.06f, 0.02f, 1});
    name->add_theme_constant_override("outline_size", 18);
    name->add_theme_color_override("font_shadow_color", {0.9f, 0.55f, 0.1f, 0.25f});
    name->add_theme_constant_override("shadow_offset_x", 0);
    name->add_theme_constant_override("shadow_offset_y", 6);
    logo->add_child(std::move(name));
    logo->add_child(centred(UIStyle::title("O N L I N E", 22, {0.92f, 0.88f, 0.78f})));
    auto ornament = UIStyle::ornament(420);
    ornament->set_h_size_flags(size_flags::SHRINK_CENTER);
    ornament->set_mouse_filter(MouseFilter::ignore);
    logo->add_child(std::move(ornament));
    logo->add_child(centred(UIStyle::label("Onde o Coração de Aethra foi partido", 14, {0.8f, 0.78f, 0.86f})));
    logo_box = static_cast<Control*>(add_child(std::move(logo)));

    auto panel = std::make_unique<CachedPanel>("Main");
    auto frame = UIStyle::frame("window");
    frame->set_content_margin(SIDE_LEFT, 26);
    frame->set_content_margin(SIDE_RIGHT, 26);
    frame->set_content_margin(SIDE_TOP, 22);
    frame->set_content_margin(SIDE_BOTTOM, 22);
    panel->add_theme_stylebox_override("panel", frame);
    auto* column = panel->add<VBoxContainer>("Buttons");
    column->set_separation(9);
    // Looked up once, while the panel is built. With a save, "Continuar" is added and carries the
    // primary style; without one, "Novo Personagem" becomes the primary button.
    const bool save = _services.game.has_save();
    if (save) {
        auto* b = static_cast<Button*>(column->add_child(menu_button("Continuar", true, true)));
        b->keep(b->pressed.connect([this] { _continue(); }));
    }
    auto* fresh = static_cast<Button*>(column->add_child(menu_button("Novo Personagem", !save, true)));
    // The handlers read create_box, online_box and credits_box when pressed, so those panels may
    // be built after this one.
    fresh->keep(fresh->pressed.connect([this] { _show(create_box); }));
    auto* online = static_cast<Button*>(column->add_child(menu_button("Jogar Online", false, true)));
    online->keep(online->pressed.connect([this] { _show(online_box); }));
    column->add_child(UIStyle::ornament());
    auto* credits = static_cast<Button*>(column->add_child(menu_button("Créditos", false, false)));
    credits->keep(credits->pressed.connect([this] { _show(credits_box); }));
    auto* quit = static_cast<Button*>(column->add_child(menu_button("Sair", false, false)));
    quit->keep(quit->pressed.connect([this] {
        if (tree() != nullptr) {
            tree()->quit(0);
        }
    }));
    main_box = static_cast<Control*>(add_child(std::move(panel)));

    auto version = UIStyle::label("v" + (_links.version.empty() ? std::string("1.0") : _links.version), 11,
                                  UIStyle::MUTED);
    version->set_mouse_filter(MouseFilter::ignore);
    version->set_anchors_preset(LayoutPreset::bottom_right);
    // Offsets count from the anchored corner, so negative values move inwards: the label begins 70
    // to the left of the right edge and 24 above the bottom.
    version->set_offset(SIDE_LEFT, -70);
    version->set_offset(SIDE_TOP, -24);
    version_lbl = static_cast<Label*>(add_child(std::move(version)));

    // Every picture is drawn by quelmar-forge and every sound is made by the game itself.
    auto credit = UIStyle::label(
        "Arte: quelmar-forge, desenhada pelo próprio jogo  •  Efeitos visuais: quelmar-forge  •  "
        "Sons: sintetizados pelo próprio jogo",
        11, {0.75f, 0.75f, 0.82f, 0.7f});
    credit->set_mouse_filter(MouseFilter::ignore);
    credit->set_anchors_preset(LayoutPreset::bottom_left);
    credit->set_offset(SIDE_LEFT, 14);
    credit->set_offset(SIDE_TOP, -24);
    credit_lbl = static_cast<Label*>(add_child(std::move(credit)));

    _schedule([this] { _place_main(); });
}

// Stacks the panel under the logo, so the logo has to be sized and placed first. On a 1280x720
// screen a logo 501 wide and 200 high goes to x 389 (389.5 rounded down) and y 57.6, and the panel
// starts at y 275.6. That same screen size is assumed when there is no viewport.
void Menu::_place_main() {
    const Vec2 screen = viewport() != nullptr ? viewport()->size() : Vec2{1280, 720};
    // The size is reset before it is read, so the centring works from what the box holds now and
    // not from an earlier layout.
    logo_box->reset_size();
    logo_box->set_position({std::floor((screen.x - logo_box->size().x) / 2), 0.08f * screen.y});
    main_box->reset_size();
    main_box->set_position({std::floor((screen.x - main_box->size().x) / 2),
                            logo_box->position().y + logo_box->size().y + 18});
}

// When loading fails the title simply stays up and the player can choose something else.
void Menu::_continue() {
    // A save that cannot be read is kept aside by the character state, which says where.
    if (_services.game.load_game()) {
        _go_world();
    }
}

// The single way out of the title, shared by _start, _continue and _on_login. It covers the menu
// with a loading screen and leaves the actual work to _go_world_task. The flag makes a second call
// harmless, so two loads cannot be started.
void Menu::_go_world() {
    if (_going_world) {
        return;
    }
    _going_world = true;
    // The world takes its own picture; the title's must not quit halfway through the load.
    if (_shot_pending && tree() != nullptr) {
        tree()->cancel_timer(_shot_timer);
        _shot_pending = false;
    }
    // Drops a picture that was waiting for the login answer, which _on_login would otherwise take
    // on a refusal.
    _shot_after_login.reset();
    auto cover = std::make_unique<ColorRect>(Color{0.03f, 0.035f, 0.05f, 0.96f}, "Loading");
    cover->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    // The cover takes the mouse, so the buttons beneath it cannot be pressed during the load.
    cover->set_mouse_filter(MouseFilter::stop);
    auto* centre = cover->add<CenterContainer>();
    centre->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    centre->set_mouse_filter(MouseFilter::ignore);
    auto* column = centre->add<VBoxContainer>();
    column->set_separation(14);
    column->add_child(centred(UIStyle::title("Carregando Quelmar...", 26, UIStyle::GOLD)));
    auto bar = UIStyle::fancy_bar(UIStyle::XP_A, UIStyle::XP_B, 12);
    bar->set_custom_minimum_size({320, 12});
    bar->set_h_size_flags(size_flags::SHRINK_CENTER);
    // The bar runs from 0 to 1, so load_progress has to report a fraction and not a percentage.
    bar->set_max(1.0);
    load_bar = static_cast<ProgressBar*>(column->add_child(std::move(bar)));
    overlay = static_cast<Control*>(add_child(std::move(cover)));
    if (Viewport* view = viewport(); view != nullptr && view->focus_owner() != nullptr) {
        // The cover stops the mouse but not the keyboard. Without this the name or password field
        // would keep the focus and Enter could submit it again.
        view->focus_owner()->release_focus();
    }
    if (tree() != nullptr) {
        tree()->start(_go_world_task());
    }
}

// Runs across several frames, and the menu may be destroyed during any of them. After each wait,
// alive has to be checked before a member is touched. The tree is kept in a local for the same
// reason. It is not null, since _go_world starts the task only when there is a tree.
Task Menu::_go_world_task() {
    const std::weak_ptr<const void> alive = lifetime();
    SceneTree* const t = tree();
    // Two frames pass before any loading, which gives the cover a chance to be drawn. The direct
    // load further down has no wait inside this task and would hold up the picture.
    co_await next_frame();
    co_await next_frame();
    if (alive.expired()) {
        co_return;
    }
    using Status = TitleLinks::LoadStatus;
    const auto status = [this] { return _links.load_status ? _links.load_status() : Status::none; };
    // A load that is already running or finished is used as it is; a new one is requested only
    // when there is none. Each link may be unset, and a missing load_status counts as none, which
    // also skips the loop below.
    if (status() == Status::none && _links.request_load) {
        _links.request_load();
    }
    while (status() == Status::loading) {
        if (_links.load_progress) {
            load_bar->set_value(_links.load_progress());
        }
        co_await next_frame();
        if (alive.expired()) {
            co_return;
        }
    }
    load_bar->set_value(1.0);
    std::string error;
    // Taking the world is tried whatever the status was at the end of the loop. A null result
    // leads to the direct load, and it is logged only if a reason was given.
    std::unique_ptr<Node> world = _links.take_world ? _links.take_world(error) : nullptr;
    if (!world) {
        if (!error.empty()) {
            std::cerr << "Menu: background world load failed (" << error << "), loading it directly\n";
        }
        // Cleared so that the final message speaks of the direct load and does not repeat the
        // reason of the background one.
        error.clear();
        world = _links.load_world_direct ? _links.load_world_direct(error) : nullptr;
    }
    if (!world) {
        std::cerr << "Menu: the world could not be loaded: " << (error.empty() ? "no loader" : error) << '\n';
        t->quit(1);
        co_return;
    }
    // The tree takes over the world here. Nothing follows, so no member of the menu is used after
    // the change of scene.
    t->change_scene(std::move(world));
}

}  // namespace quelmar
