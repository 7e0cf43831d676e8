/*
 * Builds the touch layer and turns fingers and the mouse into walking and actions. The constructor
 * places the stick and makes one round button per row of BUTTONS. Stick events go through
 * _stick_input, which keeps the holding pointer in _stick_touch and passes on either to _active_at
 * or to _release; those two move the knob and write the world's touch_dir. Button presses, from a
 * finger or the mouse, meet in _press. The HUD's world may be null, in which case the controls
 * still move and draw but change nothing in the game.
 */
#include "ui/touch_controls.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "engine/input_event.hpp"
#include "engine/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/style_box.hpp"
#include "map/creature.hpp"
#include "ui/hud/hud.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr Color SPELL{0.55f, 0.45f, 0.9f};
constexpr Color BORDER{1, 1, 1, 0.35f};
constexpr float NORMAL_ALPHA = 0.35f;
constexpr float PRESSED_ALPHA = 0.7f;
constexpr double PI = 3.14159265358979323846;
// Float positions can put an exact half-way angle a hair below it.
constexpr double HALF_WAY_SLACK = 1e-4;

// The button's colour at `alpha` over a dark backing, as one fill.
Color over_backing(Color color, float alpha) {
    // Ordinary "over" blending, worked out once. The backing is black, so only its alpha counts
    // and the colour just shrinks by k: at alpha 0.35 the total is 0.35 + 0.55 * 0.65 = 0.7075 and
    // k is about 0.495. The backing's own alpha keeps the total above zero.
    const float total = alpha + TouchControls::BACKING.a * (1 - alpha);
    const float k = alpha / total;
    return Color{color.r * k, color.g * k, color.b * k, total};
}

// With the corner radius equal to half the button's side, the box comes out as a full circle.
std::shared_ptr<StyleBoxFlat> round_style(Color color, float alpha, float radius) {
    auto style = std::make_shared<StyleBoxFlat>();
    style->bg_color = over_backing(color, alpha);
    style->border_color = BORDER;
    style->set_border_width_all(2);
    style->set_corner_radius_all(radius);
    style->anti_aliasing = true;
    style->set_content_margin_all(0);
    return style;
}

}  // namespace

// The constructor's press handlers keep references to these rows, so the table has to stay in
// static storage.
const std::array<TouchControls::ButtonDef, 6> TouchControls::BUTTONS = {{
    {"⚔", "target", 0, "", {-110, -120}, 46, Color{0.85f, 0.3f, 0.25f}},
    {"1", "spell", 0, "", {-215, -95}, 32, SPELL},
    {"2", "spell", 1, "", {-195, -190}, 32, SPELL},
    {"3", "spell", 2, "", {-120, -235}, 32, SPELL},
    {"♥", "potion", 0, "hp", {-50, -235}, 26, Color{0.9f, 0.25f, 0.3f}},
    {"✦", "potion", 0, "mana", {-40, -175}, 26, Color{0.3f, 0.5f, 1.0f}},
}};

TouchControls::TouchControls(HUD& owner) : Control("TouchControls"), hud(owner) {
    set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    set_mouse_filter(MouseFilter::ignore);

    stick = add<Control>("Stick");
    stick->set_anchor(SIDE_LEFT, 0);
    stick->set_anchor(SIDE_RIGHT, 0);
    stick->set_anchor(SIDE_TOP, 1);
    stick->set_anchor(SIDE_BOTTOM, 1);
    // Anchored to the lower-left corner, this gives a square of side 2 * R = 140, from 40 to 180
    // across and from 180 to 40 above the bottom edge. The square puts its local centre at (R, R),
    // which _active_at and _draw_stick rely on.
    stick->set_offset(SIDE_LEFT, EDGE);
    stick->set_offset(SIDE_RIGHT, EDGE + 2 * R);
    stick->set_offset(SIDE_TOP, -EDGE - 2 * R);
    stick->set_offset(SIDE_BOTTOM, -EDGE);
    stick->set_draw_callback([this](Renderer& renderer) { _draw_stick(renderer); });
    stick->on_gui_input = [this](InputEvent& event) { _stick_input(event); };

    for (const ButtonDef& def : BUTTONS) {
        auto* button = add<Button>(std::string(def.label));
        // The hot keys keep the keyboard: a tap here must not take it.
        button->set_focus_mode(FocusMode::none);
        // One box serves normal, hover and disabled alike, so only a press changes the look.
        const auto normal = round_style(def.color, NORMAL_ALPHA, def.radius);
        const auto held = round_style(def.color, PRESSED_ALPHA, def.radius);
        button->add_theme_stylebox_override("normal", normal);
        button->add_theme_stylebox_override("hover", normal);
        button->add_theme_stylebox_override("pressed", held);
        button->add_theme_stylebox_override("disabled", normal);
        // The cast cuts the fraction off: radius 46 gives 36, 32 gives 25 and 26 gives 20.
        button->add_theme_font_size_override("font_size", static_cast<int>(0.8f * def.radius));
        for (const Side side : {SIDE_LEFT, SIDE_RIGHT, SIDE_TOP, SIDE_BOTTOM}) {
            button->set_anchor(side, 1);
        }
        // With all four anchors at 1, offsets count from the bottom-right corner: centre (-215,
        // -95) with radius 32 spans -247 to -183 across and -127 to -63 down.
        button->set_offset(SIDE_LEFT, def.centre.x - def.radius);
        button->set_offset(SIDE_RIGHT, def.centre.x + def.radius);
        button->set_offset(SIDE_TOP, def.centre.y - def.radius);
        button->set_offset(SIDE_BOTTOM, def.centre.y + def.radius);
        // A finger acts as it lands and shows the pressed look until it lifts; the mouse goes
        // the button's own way.
        button->on_gui_input = [button, normal, held](InputEvent& event) {
            if (event.type == InputEvent::Type::touch) {
                // The finger's pressed look is made by swapping the "normal" box, so the lift has
                // to put the old one back.
                button->add_theme_stylebox_override("normal", event.pressed ? held : normal);
                if (event.pressed) {
                    button->press();
                }
                event.handled = true;
            }
        };
        button->keep(button->pressed.connect([this, &def] { _press(def); }));
        buttons.push_back(button);
    }
    // Hidden while held, the stick would keep the hero walking.
    keep(visibility_changed_signal.connect([this](bool shown) {
        if (!shown) {
            // Forgetting the pointer as well makes later drags of the same finger count for
            // nothing until it lands again.
            _stick_touch = NO_POINTER;
            _release();
        }
    }));
}

TouchControls::Dir TouchControls::direction_of(Vec2 offset) {
    if (offset.length() < DEAD_ZONE) {
        return {};
    }
    const double eighths = std::atan2(static_cast<double>(offset.y), static_cast<double>(offset.x)) / (PI / 4);
    const double snapped = std::floor(eighths + 0.5 + HALF_WAY_SLACK) * (PI / 4);
    return {static_cast<int>(std::lround(std::cos(snapped))), static_cast<int>(std::lround(std::sin(snapped)))};
}

// Either callback may be unset, which counts as "no".
bool TouchControls::_touch_device() const {
    return (hud.has_touchscreen && hud.has_touchscreen()) || (hud.is_phone && hud.is_phone());
}

// An early return leaves the event unhandled and the stick as it was; every path that reaches the
// end marks it handled and either steers or releases.
void TouchControls::_stick_input(InputEvent& event) {
    bool active = false;
    switch (event.type) {
        case InputEvent::Type::touch:
            if (event.pressed) {
                // A new finger takes the stick from whichever held it.
                _stick_touch = event.finger;
                active = true;
            } else if (event.finger == _stick_touch) {
                _stick_touch = NO_POINTER;
            }
            break;
        case InputEvent::Type::touch_drag:
            if (event.finger != _stick_touch) {
                return;
            }
            active = true;
            break;
        case InputEvent::Type::mouse_button:
            // While a touch device is reported, a left click cannot make MOUSE the holder, so the
            // motion case below stays shut too.
            if (event.button != MouseButton::left || _touch_device()) {
                return;
            }
            _stick_touch = event.pressed ? MOUSE : NO_POINTER;
            active = event.pressed;
            break;
        case InputEvent::Type::mouse_motion:
            if (_stick_touch != MOUSE) {
                return;
            }
            active = true;
            break;
        default:
            return;
    }
    event.handled = true;
    if (active) {
        _active_at(event.position);
    } else {
        _release();
    }
}

// Takes a position local to the stick. The knob is held to 49 from the centre while the direction
// comes from the full offset: at (140, 70) the offset is (70, 0), the knob stops at (49, 0) and
// the step is (1, 0). Inside the dead zone the knob still follows, but touch_dir becomes zero.
void TouchControls::_active_at(Vec2 local) {
    const Vec2 v = local - Vec2{R, R};
    const float length = v.length();
    knob_pos = length > KNOB_REACH ? v * (KNOB_REACH / length) : v;
    World* world = hud.world;
    if (world == nullptr) {
        return;
    }
    const Dir dir = direction_of(v);
    world->touch_dir = {dir.x, dir.y};
    // The first step starts now rather than at the next frame.
    if (world->player != nullptr && !world->player->moving) {
        world->act_on_input();
    }
}

void TouchControls::_release() {
    knob_pos = {};
    if (hud.world != nullptr) {
        hud.world->touch_dir = {};
    }
}

// Whatever is neither "target" nor "spell" is taken as a potion, so a new kind of action needs its
// own branch here.
void TouchControls::_press(const ButtonDef& def) {
    World* world = hud.world;
    if (world == nullptr) {
        return;
    }
    if (def.action == "target") {
        world->target_nearest();
    } else if (def.action == "spell") {
        world->cast_spell(def.index);
    } else {
        world->use_potion(def.potion);
    }
}

void TouchControls::_draw_stick(Renderer& renderer) const {
    const Vec2 centre{R, R};
    // The colours are translucent, so the order shows: backing first, knob last. At full reach the
    // knob extends to 49 + 26.6 = 75.6, a little past the disc's edge at 70.
    renderer.fill_circle(centre, R, BACKING);
    renderer.fill_circle(centre, R, STICK_FILL);
    renderer.draw_ring(centre, R, 2, STICK_RING);
    renderer.fill_circle(centre + knob_pos, KNOB_RADIUS, KNOB);
}

}  // namespace quelmar
