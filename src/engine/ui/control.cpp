/*
 * Holds the layout, theme and input base that widgets build on. A change to size, flags or theme
 * goes through `update_minimum_size` or `queue_layout`, which hand the topmost affected control to
 * the viewport; `layout_in` then walks down, placing controls by anchors or letting containers
 * place their children. Minimum sizes are cached in `_minimum` and count only while
 * `_minimum_known` is set, so code that changes what a control needs must clear that flag. Theme
 * values are looked up from the control's own overrides, up through its ancestors' themes, to the
 * fallback theme.
 */
#include "engine/ui/control.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas_layer.hpp"
#include "engine/viewport.hpp"

namespace quelmar {

Control::Control(std::string name) : CanvasItem(std::move(name)) {}

Control::~Control() = default;

void Control::enter_tree() {
    Theme::touch();
    // Its themes may be others now; what it needs is worked out again.
    _minimum_known = false;
    theme_changed();
    if (is_top_level()) {
        if (Viewport* vp = viewport()) {
            vp->top_level_joined(*this);
        }
    }
    // A control placed by a control is laid out when that one hears of it (child_added).
    if (is_top_level() || parent_control() == nullptr) {
        queue_layout();
    }
}

void Control::exit_tree() {
    Theme::touch();
    // The viewport can name this control as focused or hovered, so it is told before the control
    // is gone from the tree.
    if (Viewport* vp = viewport()) {
        vp->control_left(*this);
    }
}

void Control::child_added(Node& child) {
    CanvasItem::child_added(child);
    Control* control = child.as_canvas_item() != nullptr ? child.as_canvas_item()->as_control() : nullptr;
    if (control == nullptr) {
        return;
    }
    if (is_container() && !control->is_top_level()) {
        // It places its children anew, and may need more room.
        update_minimum_size();
        queue_layout();
    } else {
        control->queue_layout();
    }
}

void Control::child_removed(Node& child) {
    CanvasItem::child_removed(child);
    const Control* control = child.as_canvas_item() != nullptr ? child.as_canvas_item()->as_control() : nullptr;
    if (control != nullptr && is_container()) {
        update_minimum_size();
        queue_layout();
    }
}

Vec2 Control::combined_minimum_size() const {
    if (!_minimum_known) {
        _minimum = Vec2::max(_custom_minimum_size, minimum_size());
        // The cap is applied last and beats even the custom minimum: a custom height of 200 under
        // a cap of 120 gives 120.
        _minimum.y = std::min(_minimum.y, _height_cap);
        _minimum_known = true;
    }
    return _minimum;
}

// Clears the cached minimum here and in the containers above, without working anything out or
// queueing a layout. The walk ends at a top-level control or at a holder that is no container,
// since a need spreads no further than that.
void Control::_forget_minimum() {
    _minimum_known = false;
    for (Control* c = this; !c->_top_level;) {
        Control* holder = c->parent_control();
        if (holder == nullptr || !holder->is_container()) {
            return;
        }
        holder->_minimum_known = false;
        c = holder;
    }
}

void Control::update_minimum_size() {
    queue_redraw();
    if (!is_inside_tree() || !is_visible_in_tree()) {
        // Worked out again when it joins or shows.
        _forget_minimum();
        return;
    }
    const bool known = _minimum_known;
    const Vec2 before = _minimum;
    _minimum_known = false;
    // A need that was known and comes out the same ends the matter here. One that was not known
    // has nothing to be compared with, so it counts as changed.
    if (known && combined_minimum_size() == before) {
        return;
    }
    // Up through the containers that place it, while their own need changes too; the last one
    // reached lays out again (a container places its children anew even when its size stays).
    Control* moved = this;
    for (Control* c = this; !c->_top_level && c->is_visible();) {
        Control* holder = c->parent_control();
        if (holder == nullptr || !holder->is_container()) {
            break;
        }
        moved = holder;
        const bool holder_known = holder->_minimum_known;
        const Vec2 holder_before = holder->_minimum;
        holder->_minimum_known = false;
        // The holder's own need stayed the same, so nothing above it has to move; `moved` is
        // already the holder, which still lays out its children.
        if (holder_known && holder->combined_minimum_size() == holder_before) {
            break;
        }
        c = holder;
    }
    moved->queue_layout();
}

void Control::queue_layout() {
    queue_redraw();
    // Nothing is queued while outside the tree or hidden; `enter_tree` and `visibility_changed`
    // see to the layout once that ends.
    if (!is_inside_tree() || !is_visible_in_tree()) {
        return;
    }
    if (Viewport* vp = viewport()) {
        vp->queue_layout(*this);
    }
}

void Control::set_custom_minimum_size(Vec2 size) {
    if (size == _custom_minimum_size) {
        return;
    }
    _custom_minimum_size = size;
    update_minimum_size();
}

void Control::set_height_cap(float cap) {
    if (cap == _height_cap) {
        return;
    }
    _height_cap = cap;
    update_minimum_size();
}

// Moves the right and bottom offsets by the growth, because `layout_in` works the rectangle out
// again from anchors and offsets and would otherwise undo the new size. Going from 100 to 140 wide
// adds 40 to the right offset, while the left edge stays.
void Control::set_size(Vec2 size) {
    const Vec2 s = Vec2::max(size, combined_minimum_size());
    _offsets[SIDE_RIGHT] += s.x - _size.x;
    _offsets[SIDE_BOTTOM] += s.y - _size.y;
    const bool changed = s != _size;
    const bool wider = s.x != _size.x;
    _size = s;
    if (changed) {
        queue_layout();
        // Some controls need a different height at a different width, so their cached minimum no
        // longer holds once the width changes.
        if (wider && minimum_follows_width()) {
            update_minimum_size();
        }
        resized.emit();
    }
}

// Shifts opposite offsets by the same amount, so the size is kept and the next layout by anchors
// arrives at the new place.
void Control::set_position(Vec2 p) {
    const Vec2 d = p - position();
    _offsets[SIDE_LEFT] += d.x;
    _offsets[SIDE_RIGHT] += d.x;
    _offsets[SIDE_TOP] += d.y;
    _offsets[SIDE_BOTTOM] += d.y;
    CanvasItem::set_position(p);
}

void Control::set_rect(const FRect& rect) {
    set_position(rect.position());
    // The size is raised to the minimum if need be, so the result can be larger than `rect`.
    set_size(rect.size());
}

// Takes the outcome of a layout as it is. Unlike `set_size` it neither raises the size to the
// minimum nor touches the offsets, so the anchors' settings outlive being placed by a container,
// and a changed size asks for a redraw, not for a layout of its own.
void Control::assign_rect(const FRect& rect) {
    CanvasItem::set_position(rect.position());
    const bool changed = rect.size() != _size;
    const bool wider = rect.size().x != _size.x;
    _size = rect.size();
    if (changed) {
        queue_redraw();
        if (wider && minimum_follows_width()) {
            update_minimum_size();
        }
        resized.emit();
    }
}

void Control::set_anchor(Side side, float value) {
    if (value != _anchors[side]) {
        _anchors[side] = value;
        queue_layout();
    }
}

void Control::set_offset(Side side, float value) {
    if (value != _offsets[side]) {
        _offsets[side] = value;
        queue_layout();
    }
}

void Control::set_h_size_flags(int flags) {
    if (flags != _h_flags) {
        _h_flags = flags;
        update_minimum_size();
        // The flags need not change the minimum, in which case `update_minimum_size` stops early;
        // the holder is asked directly so the child is still placed by its new flags.
        if (Control* holder = parent_control()) {
            holder->queue_layout();
        }
    }
}

void Control::set_v_size_flags(int flags) {
    if (flags != _v_flags) {
        _v_flags = flags;
        update_minimum_size();
        if (Control* holder = parent_control()) {
            holder->queue_layout();
        }
    }
}

void Control::set_stretch_ratio(float ratio) {
    if (ratio != _stretch_ratio) {
        _stretch_ratio = ratio;
        // The ratio has no part in this control's own minimum, so only the holder has to lay out
        // again.
        if (Control* holder = parent_control()) {
            holder->queue_layout();
        }
    }
}

void Control::set_clip_contents(bool clip) {
    if (clip != _clip_contents) {
        _clip_contents = clip;
        queue_redraw();
    }
}

void Control::set_top_level(bool top_level) {
    if (top_level == _top_level) {
        return;
    }
    // Comes before the flag changes, while the control still counts as drawn in its old place.
    parent_redraw();
    _top_level = top_level;
    if (Viewport* vp = is_inside_tree() ? viewport() : nullptr) {
        if (top_level) {
            vp->top_level_joined(*this);
        } else {
            vp->top_level_left(*this);
        }
    }
    queue_layout();
}

void Control::set_theme_kind_variation(std::string kind) {
    if (kind == _kind_variation) {
        return;
    }
    _kind_variation = std::move(kind);
    _themes_changed();
}

void Control::set_theme(std::shared_ptr<Theme> theme) {
    if (theme == _theme) {
        return;
    }
    _theme = std::move(theme);
    _themes_changed();
}

// Everything below may inherit from this theme, so the cached minimum of each control underneath
// is dropped as well, before any of them is asked for its size again.
void Control::_themes_changed() {
    Theme::touch();
    // A lambda cannot call itself by name, so it is handed itself as `self`.
    const auto forget = [](auto&& self, Control& c) -> void {
        c._minimum_known = false;
        c.theme_changed();
        for (Control* child : c.child_controls()) {
            self(self, *child);
        }
    };
    forget(forget, *this);
    contents_changed_below();
    // `_minimum_known` was cleared just above, so this cannot stop at its first comparison and
    // goes on to queue a layout, even when the size needed is unchanged.
    update_minimum_size();
}

namespace {
struct PresetAnchors {
    float l, t, r, b;
};
// Each value is a fraction of the parent's size. Equal values on an axis pin both edges to one
// point, leaving the size to the offsets; 0 and 1 stretch the control across the parent.
PresetAnchors anchors_of(LayoutPreset p) {
    switch (p) {
        case LayoutPreset::top_left:
            return {0, 0, 0, 0};
        case LayoutPreset::top_right:
            return {1, 0, 1, 0};
        case LayoutPreset::bottom_left:
            return {0, 1, 0, 1};
        case LayoutPreset::bottom_right:
            return {1, 1, 1, 1};
        case LayoutPreset::center_left:
            return {0, 0.5f, 0, 0.5f};
        case LayoutPreset::center_top:
            return {0.5f, 0, 0.5f, 0};
        case LayoutPreset::center_right:
            return {1, 0.5f, 1, 0.5f};
        case LayoutPreset::center_bottom:
            return {0.5f, 1, 0.5f, 1};
        case LayoutPreset::center:
            return {0.5f, 0.5f, 0.5f, 0.5f};
        case LayoutPreset::left_wide:
            return {0, 0, 0, 1};
        case LayoutPreset::top_wide:
            return {0, 0, 1, 0};
        case LayoutPreset::right_wide:
            return {1, 0, 1, 1};
        case LayoutPreset::bottom_wide:
            return {0, 1, 1, 1};
        case LayoutPreset::vcenter_wide:
            return {0, 0.5f, 1, 0.5f};
        case LayoutPreset::hcenter_wide:
            return {0.5f, 0, 0.5f, 1};
        case LayoutPreset::full_rect:
            return {0, 0, 1, 1};
    }
    return {0, 0, 0, 0};
}
}  // namespace

// Leaves the offsets alone, so the rectangle keeps its old distances, now measured from the new
// anchors.
void Control::set_anchors_preset(LayoutPreset preset) {
    const PresetAnchors a = anchors_of(preset);
    _anchors = {a.l, a.t, a.r, a.b};
    queue_layout();
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
    set_anchors_preset(preset);
    // The larger of the minimum and the present size is kept, so a control that already has a size
    // does not shrink to its minimum.
    const Vec2 m = Vec2::max(combined_minimum_size(), _size);
    // Works out one axis from its two anchors. With an extent of 100 and a margin of 8, anchors at
    // 0 give 8 and 108, anchors at 1 give -108 and -8, and a middle anchor gives -50 and 50, where
    // the margin plays no part. Comparing floats exactly is sound here, as the anchors were just
    // set from constants.
    const auto axis = [&](float a0, float a1, float extent, float& o0, float& o1) {
        if (a0 != a1) {  // stretched: margins on both sides
            o0 = margin;
            o1 = -margin;
        } else if (a0 == 0) {
            o0 = margin;
            o1 = margin + extent;
        } else if (a0 == 1) {
            o0 = -margin - extent;
            o1 = -margin;
        } else {
            o0 = -extent / 2;
            o1 = o0 + extent;
        }
    };
    axis(_anchors[SIDE_LEFT], _anchors[SIDE_RIGHT], m.x, _offsets[SIDE_LEFT], _offsets[SIDE_RIGHT]);
    axis(_anchors[SIDE_TOP], _anchors[SIDE_BOTTOM], m.y, _offsets[SIDE_TOP], _offsets[SIDE_BOTTOM]);
    queue_layout();
}

// Looks one step up only: a parent that is no control gives null, even if a control stands above
// it.
Control* Control::parent_control() const {
    CanvasItem* item = parent() != nullptr ? parent()->as_canvas_item() : nullptr;
    return item != nullptr ? item->as_control() : nullptr;
}

std::vector<Control*> Control::child_controls() const {
    std::vector<Control*> out;
    for (const auto& child : children()) {
        CanvasItem* item = child->as_canvas_item();
        // Children waiting for deletion are left out, so a container stops giving them room before
        // they are gone.
        if (Control* c = item != nullptr ? item->as_control() : nullptr; c != nullptr && !c->is_queued_for_deletion()) {
            out.push_back(c);
        }
    }
    return out;
}

// Places this control, then everything below it. A container's child skips the anchors, because
// the container's `sort_children` has already assigned its rectangle; a top-level control uses
// them whatever its parent is.
void Control::layout_in(Vec2 parent_size) {
    const Control* parent_ctrl = parent_control();
    if (parent_ctrl == nullptr || !parent_ctrl->is_container() || _top_level) {
        // With a parent 800 wide, both anchors at 0.5 and offsets of -50 and 50, the edges fall at
        // 350 and 450, so the width is 100.
        const float l = _anchors[SIDE_LEFT] * parent_size.x + _offsets[SIDE_LEFT];
        const float t = _anchors[SIDE_TOP] * parent_size.y + _offsets[SIDE_TOP];
        const float r = _anchors[SIDE_RIGHT] * parent_size.x + _offsets[SIDE_RIGHT];
        const float b = _anchors[SIDE_BOTTOM] * parent_size.y + _offsets[SIDE_BOTTOM];
        const Vec2 min = combined_minimum_size();
        // Too small a rectangle grows to the right and downwards, as the left and top edges are
        // kept.
        const float w = std::max(r - l, min.x);
        const float h = std::max(b - t, min.y);
        // Whole pixels, rounded down, so centred boxes stay sharp.
        assign_rect({std::floor(l), std::floor(t), w, h});
    }
    // A hidden control gets its own rectangle, but what is below it waits until it is shown.
    if (!is_visible()) {
        return;
    }
    // Must come before the loop, since each child lays out its own children by the size it is
    // given here.
    sort_children();
    for (Control* child : child_controls()) {
        // Pop-ups stand in the layer's space and are laid out on their own.
        if (!child->is_top_level()) {
            child->layout_in(_size);
        }
    }
}

void Control::grab_focus() {
    if (Viewport* vp = viewport()) {
        vp->set_focus(this);
    }
}

void Control::release_focus() {
    // Only the owner gives the focus up, so a late call cannot take it from another control.
    if (Viewport* vp = viewport(); vp != nullptr && vp->focus_owner() == this) {
        vp->set_focus(nullptr);
    }
}

bool Control::has_focus() const {
    const Viewport* vp = viewport();
    return vp != nullptr && vp->focus_owner() == this;
}

bool Control::is_hovered() const {
    const Viewport* vp = viewport();
    return vp != nullptr && vp->hovered() == this;
}

void Control::gui_input(InputEvent& event) {
    if (on_gui_input) {
        on_gui_input(event);
    }
}

std::optional<Json> Control::get_drag_data(Vec2 local) {
    return drag_data_fn ? drag_data_fn(local) : std::nullopt;
}

bool Control::can_drop_data(Vec2 local, const Json& data) const { return can_drop_fn ? can_drop_fn(local, data) : false; }

void Control::drop_data(Vec2 local, const Json& data) {
    if (drop_fn) {
        drop_fn(local, data);
    }
}

void Control::set_drag_preview(std::unique_ptr<Control> preview) {
    if (Viewport* vp = viewport()) {
        vp->set_drag_preview(std::move(preview));
    }
}

void Control::visibility_changed() {
    if (!is_visible()) {
        if (Viewport* vp = viewport()) {
            // Told at once on hiding, before any layout is queued.
            vp->control_hidden(this);
        }
    }
    // A container leaves out hidden children: its need and its children's places change. A
    // control placed by anchors is laid out on showing, as it was left while hidden.
    Control* holder = _top_level ? nullptr : parent_control();
    if (holder != nullptr && holder->is_container()) {
        holder->update_minimum_size();
        holder->queue_layout();
    } else if (is_visible()) {
        queue_layout();
    }
    visibility_changed_signal.emit(is_visible());
}

// Pairs with `end_children`. Both read `_clip_contents`, so it must not change between the two
// calls, or the renderer's clips would no longer balance.
void Control::begin_children(Renderer& renderer) {
    if (_clip_contents) {
        renderer.push_clip({0, 0, _size.x, _size.y});
    }
}

void Control::end_children(Renderer& renderer) {
    if (_clip_contents) {
        renderer.pop_clip();
    }
}

// Widgets look different under the pointer and with the focus.
void Control::notify_mouse_entered() {
    queue_redraw();
    mouse_entered.emit();
}
void Control::notify_mouse_exited() {
    queue_redraw();
    mouse_exited.emit();
}
void Control::notify_focus(bool focused) {
    queue_redraw();
    if (focused) {
        focus_entered.emit();
    } else {
        focus_exited.emit();
    }
}

// ---- Theme

// An override the control already holds changes nothing.
void Control::add_theme_stylebox_override(std::string_view name, std::shared_ptr<StyleBox> style) {
    // Overrides are kept in a theme of their own under the empty kind, which is where `lookup`
    // asks first.
    if (_overrides.stylebox("", name) != style) {
        _overrides.set_stylebox("", name, std::move(style));
        _themes_changed();
    }
}
void Control::add_theme_color_override(std::string_view name, Color color) {
    if (_overrides.color("", name) != color) {
        _overrides.set_color("", name, color);
        _themes_changed();
    }
}
void Control::add_theme_font_size_override(std::string_view name, int size) {
    if (_overrides.font_size("", name) != size) {
        _overrides.set_font_size("", name, size);
        _themes_changed();
    }
}
void Control::add_theme_font_override(std::string_view name, std::shared_ptr<Font> font) {
    if (_overrides.font("", name) != font) {
        _overrides.set_font("", name, std::move(font));
        _themes_changed();
    }
}
void Control::add_theme_constant_override(std::string_view name, int value) {
    if (_overrides.constant("", name) != value) {
        _overrides.set_constant("", name, value);
        _themes_changed();
    }
}
void Control::add_theme_icon_override(std::string_view name, std::shared_ptr<Texture> icon) {
    if (_overrides.icon("", name) != icon) {
        _overrides.set_icon("", name, std::move(icon));
        _themes_changed();
    }
}
void Control::remove_theme_color_override(std::string_view name) {
    if (_overrides.color("", name)) {
        _overrides.remove_color("", name);
        _themes_changed();
    }
}

// A kind named by the caller wins, then the variation set on this control, then the kind of its
// class.
std::string_view Control::kind_or(std::string_view kind) const {
    if (!kind.empty()) {
        return kind;
    }
    return _kind_variation.empty() ? theme_kind() : std::string_view(_kind_variation);
}

// Returns the first value found: this control's overrides, then the theme of each control from
// here to the root, then the fallback theme, then `fallback`. Overrides of ancestors are not
// asked; only their themes are inherited.
template <typename T, typename Get>
T Control::lookup(std::string_view name, std::string_view kind, Get get, T fallback) const {
    if (auto own = get(_overrides, std::string_view{}, name)) {
        return *own;
    }
    const std::string_view k = kind_or(kind);
    const std::string_view base = theme_kind();
    // With a variation "Big" on a "Button", each theme is asked for "Big" and then "Button" before
    // the next one up, so a near theme's base value beats a far theme's variation. A kind named by
    // the caller is looked up alone.
    const bool try_base = kind.empty() && !_kind_variation.empty() && base != k;
    for (const Node* n = this; n != nullptr; n = n->parent()) {
        const CanvasItem* item = n->as_canvas_item();
        const Control* c = item != nullptr ? item->as_control() : nullptr;
        // Nodes that are no controls, and controls with no theme, are passed over without ending
        // the walk.
        if (c == nullptr || !c->_theme) {
            continue;
        }
        if (auto v = get(*c->_theme, k, name)) {
            return *v;
        }
        if (try_base) {
            if (auto v = get(*c->_theme, base, name)) {
                return *v;
            }
        }
    }
    if (auto v = get(Theme::fallback(), k, name)) {
        return *v;
    }
    if (try_base) {
        if (auto v = get(Theme::fallback(), base, name)) {
            return *v;
        }
    }
    return fallback;
}

namespace {
// Turns a null pointer into an empty optional; otherwise `lookup` would take the null for a value
// found and stop there.
template <typename P>
std::optional<P> opt_ptr(P p) {
    return p ? std::optional<P>(std::move(p)) : std::nullopt;
}
}  // namespace

std::shared_ptr<StyleBox> Control::get_theme_stylebox(std::string_view name, std::string_view kind) const {
    // One shared empty style stands in for a missing one, so a failed lookup still gives a style
    // that can be used.
    static const auto empty = std::make_shared<StyleBoxEmpty>();
    return lookup<std::shared_ptr<StyleBox>>(
        name, kind, [](const Theme& t, std::string_view k, std::string_view n) { return opt_ptr(t.stylebox(k, n)); },
        empty);
}

Color Control::get_theme_color(std::string_view name, std::string_view kind) const {
    return lookup<Color>(
        name, kind, [](const Theme& t, std::string_view k, std::string_view n) { return t.color(k, n); },
        Color{0.94f, 0.94f, 0.94f, 1});
}

bool Control::has_theme_color(std::string_view name, std::string_view kind) const {
    // No ordinary colour has negative parts, so getting the marker back means that no theme or
    // override gave one.
    const Color marker{-1, -1, -1, -1};
    return !(lookup<Color>(
                 name, kind, [](const Theme& t, std::string_view k, std::string_view n) { return t.color(k, n); },
                 marker) == marker);
}

int Control::get_theme_font_size(std::string_view name, std::string_view kind) const {
    return lookup<int>(
        name, kind, [](const Theme& t, std::string_view k, std::string_view n) { return t.font_size(k, n); }, 13);
}

std::shared_ptr<Font> Control::get_theme_font(std::string_view name, std::string_view kind) const {
    return lookup<std::shared_ptr<Font>>(
        name, kind, [](const Theme& t, std::string_view k, std::string_view n) { return opt_ptr(t.font(k, n)); },
        Font::sans());
}

int Control::get_theme_constant(std::string_view name, std::string_view kind) const {
    return lookup<int>(
        name, kind, [](const Theme& t, std::string_view k, std::string_view n) { return t.constant(k, n); }, 0);
}

// Unlike styles, a missing icon comes back as null, so callers have to test for it.
std::shared_ptr<Texture> Control::get_theme_icon(std::string_view name, std::string_view kind) const {
    return lookup<std::shared_ptr<Texture>>(
        name, kind, [](const Theme& t, std::string_view k, std::string_view n) { return opt_ptr(t.icon(k, n)); },
        nullptr);
}

}  // namespace quelmar
