/*
 * Lays out, feeds input to and draws one scene tree. Layers, top-level controls and lights are
 * kept in lists that are sorted only when next needed, while the world's items are gathered from
 * the tree on request. push_input() brings the layout up to date, picks a control by pointer,
 * press or focus, and offers what is left to the unhandled-input receivers. draw() paints the
 * layers below zero, the world, the other layers and then the overlay. Focus, hover, presses and
 * pop-ups are held as plain pointers, so forget_control() has to run before a control goes away.
 */
#include "engine/viewport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/point_light.hpp"
#include "engine/scene_tree.hpp"
#include "engine/ui/control.hpp"
#include "engine/window.hpp"

namespace quelmar {

namespace {

// Distance from the press point, in the units of event positions, at which a held left button
// starts asking for drag data.
constexpr float DRAG_THRESHOLD = 6.0f;

// A node counts as inside itself, and a null node is inside nothing. push_input() relies on the
// second when a press lands on no control.
bool is_inside(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n != nullptr; n = n->parent()) {
        if (n == ancestor) {
            return true;
        }
    }
    return false;
}

// The search starts at the node itself and the nearest layer wins. Null means the node belongs to
// the world.
const CanvasLayer* layer_of(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->parent()) {
        if (const CanvasLayer* layer = n->as_canvas_layer()) {
            return layer;
        }
    }
    return nullptr;
}

// Where a node stands in depth-first order: its child index at every level from the root.
std::vector<std::size_t> tree_path(const Node& node) {
    std::vector<std::size_t> path;
    // The third child of the root's first child gets {0, 2}, and the root gets an empty path. A
    // parent's path is the start of its child's, so the parent compares smaller and comes first.
    for (const Node* n = &node; n->parent() != nullptr; n = n->parent()) {
        const auto& siblings = n->parent()->children();
        const auto at = std::find_if(siblings.begin(), siblings.end(), [n](const auto& c) { return c.get() == n; });
        path.push_back(static_cast<std::size_t>(at - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Puts the nodes in tree order, stably among those `before` does not tell apart first.
template <typename T, typename Node_of, typename Before>
void sort_in_tree_order(std::vector<T>& items, Node_of node_of, Before before) {
    // Paths are worked out once per item, since each one climbs to the root and searches the
    // siblings at every level; doing that inside the comparison would repeat it many times.
    std::vector<std::pair<std::vector<std::size_t>, T>> keyed;
    keyed.reserve(items.size());
    for (const T& item : items) {
        keyed.emplace_back(tree_path(*node_of(item)), item);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        // Asked both ways round: when neither item goes before the other they tie, and the tree
        // path decides. Layers numbered 1, 0, 0 become the two zeros in tree order, then the 1.
        if (before(a.second, b.second)) {
            return true;
        }
        if (before(b.second, a.second)) {
            return false;
        }
        return a.first < b.first;
    });
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i] = keyed[i].second;
    }
}

// Lists a parent before its children, and leaves out the node it is first called with. The layer
// number is handed down until a deeper CanvasLayer replaces it. A child queued for deletion is
// skipped with everything below it.
void collect_receivers(Node& node, int layer, std::vector<std::pair<int, InputReceiver*>>& out) {
    for (const auto& child : node.children()) {
        if (child->is_queued_for_deletion()) {
            continue;
        }
        int child_layer = layer;
        if (const CanvasLayer* l = child->as_canvas_layer()) {
            child_layer = l->layer();
        }
        if (auto* r = dynamic_cast<InputReceiver*>(child.get())) {
            out.emplace_back(child_layer, r);
        }
        collect_receivers(*child, child_layer, out);
    }
}

}  // namespace

// The tree may already hold nodes when the viewport is made, so those are listed here instead of
// waiting for a join call.
Viewport::Viewport(SceneTree& tree) : _tree(tree) {
    _tree.set_viewport(this);
    _list_tree(_tree.root());
}

void Viewport::_list_tree(Node& node) {
    for (const auto& child : node.children()) {
        if (CanvasLayer* layer = child->as_canvas_layer()) {
            layer_joined(*layer);
        } else if (CanvasItem* item = child->as_canvas_item()) {
            if (Control* control = item->as_control(); control != nullptr && control->is_top_level()) {
                top_level_joined(*control);
            } else if (auto* light = dynamic_cast<PointLight*>(item)) {
                light_joined(*light);
            }
        }
        // Goes on below every child, listed or not, since a layer or light may sit under any kind
        // of node.
        _list_tree(*child);
    }
}

void Viewport::layer_joined(CanvasLayer& layer) {
    _layers.push_back({layer.layer(), &layer});
    // Just marked here; a run of joins then costs one sort, done when layers() is next asked.
    _layers_sorted = false;
}

// Taking entries out leaves the rest in order, so the sorted mark stays as it is.
void Viewport::layer_left(CanvasLayer& layer) {
    std::erase_if(_layers, [&](const LayerRef& l) { return l.node == &layer; });
}

void Viewport::top_level_joined(Control& control) {
    // A control listed twice would be laid out and drawn twice.
    if (std::find(_top_levels.begin(), _top_levels.end(), &control) == _top_levels.end()) {
        _top_levels.push_back(&control);
        _top_levels_sorted = false;
    }
}

void Viewport::top_level_left(Control& control) { std::erase(_top_levels, &control); }

void Viewport::light_joined(PointLight& light) {
    // Whether the light sits under a layer is settled once, on joining; draw_world() passes over
    // those that do.
    _lights.push_back({&light, layer_of(light) != nullptr});
    _lights_sorted = false;
}

void Viewport::light_left(PointLight& light) {
    std::erase_if(_lights, [&](const LightRef& l) { return l.light == &light; });
}

void Viewport::set_size(Vec2 size) {
    if (size != _size) {
        _size = size;
        // Only noted here. The next layout() lays out the whole tree, so several size changes in
        // between cost one run.
        _layout_everything = true;
    }
}

// The preview goes first, while the viewport's other members still exist. The tree's pointer is
// cleared only if it still names this viewport, as another may have taken its place.
Viewport::~Viewport() {
    _drag_preview.reset();
    if (_tree.viewport() == this) {
        _tree.set_viewport(nullptr);
    }
}

void Viewport::set_content_scale(float scale) {
    const float before = _content_scale;
    if (_window != nullptr) {
        _window->set_content_scale(scale);
        // The window has the last word on the scale, so it is read back, and the size is taken
        // after it because it may follow the scale. Without a window the scale is held to 0.25 to
        // 4, so 10 becomes 4.
        _content_scale = _window->content_scale();
        set_size(_window->size());
    } else {
        _content_scale = std::clamp(scale, 0.25f, 4.0f);
    }
    // set_size() asks for a layout only when the size differs, so a scale change that leaves the
    // size alone has to ask for itself.
    if (_content_scale != before) {
        _layout_everything = true;
    }
}

// Passes on the scale held so far before reading the window's size. A null window detaches and
// leaves scale and size as they were.
void Viewport::set_window(Window* window) {
    _window = window;
    if (_window != nullptr) {
        _window->set_content_scale(_content_scale);
        set_size(_window->size());
    }
}

const std::vector<Viewport::LayerRef>& Viewport::layers() {
    if (!_layers_sorted) {
        // The numbers are read again before sorting, because a layer's number may have changed
        // since it joined. Such a change shows once _layers_sorted has been cleared.
        for (LayerRef& l : _layers) {
            l.layer = l.node->layer();
        }
        sort_in_tree_order(
            _layers, [](const LayerRef& l) { return l.node; },
            [](const LayerRef& a, const LayerRef& b) { return a.layer < b.layer; });
        _layers_sorted = true;
    }
    return _layers;
}

std::vector<CanvasItem*> Viewport::items_of(const Node& owner) const {
    std::vector<CanvasItem*> out;
    // Direct canvas children, looking through plain nodes but not into other layers.
    const auto walk = [&](const auto& self, const Node& n) -> void {
        for (const auto& child : n.children()) {
            if (child->is_queued_for_deletion() || child->as_canvas_layer() != nullptr) {
                continue;
            }
            if (CanvasItem* item = child->as_canvas_item()) {
                out.push_back(item);
            } else {
                self(self, *child);
            }
        }
    };
    walk(walk, owner);
    // Skips the sort when no item has a z-index. The sort is stable, so items with equal z keep
    // tree order: z values 1, 0, 0 give the two zeros as they stood, then the 1.
    if (std::any_of(out.begin(), out.end(), [](const CanvasItem* c) { return c->z_index() != 0; })) {
        std::stable_sort(out.begin(), out.end(),
                         [](const CanvasItem* a, const CanvasItem* b) { return a->z_index() < b->z_index(); });
    }
    return out;
}

std::vector<CanvasItem*> Viewport::world_items() const { return items_of(_tree.root()); }

// Maps the item's layer space to viewport coordinates, without the content scale, which draw()
// puts outside it. World items get the camera's transform, or none without a camera; a layer that
// follows the camera puts its own transform outside the camera's.
Transform2D Viewport::layer_transform(const CanvasItem& item) const {
    const CanvasLayer* layer = layer_of(item);
    if (layer == nullptr) {
        return _camera != nullptr ? _camera->world_transform(_size) : Transform2D{};
    }
    Transform2D t = layer->transform();
    if (layer->follows_camera() && _camera != nullptr) {
        t = t * _camera->world_transform(_size);
    }
    return t;
}

Vec2 Viewport::to_layer_space(const CanvasItem& item, Vec2 point) const { return layer_transform(item).inverse(point); }

void Viewport::queue_layout(Control& control) {
    // The flag keeps a control from being queued twice and tells control_left() whether the queue
    // needs searching.
    if (!control._layout_queued) {
        control._layout_queued = true;
        _layout_queue.push_back(&control);
    }
}

// Runs at most four passes, so controls that keep asking for another layout cannot hold it for
// ever. What is still waiting after the fourth stays for the next call.
void Viewport::layout() {
    if (!_layout_everything && _layout_queue.empty()) {
        return;
    }
    ++_layout_runs;
    // A wrapping text's height follows the width a layout gives it, which asks for one more.
    for (int pass = 0; pass < 4 && (_layout_everything || !_layout_queue.empty()); ++pass) {
        // The queue is emptied and the flags are cleared before any control is laid out. A control
        // that asks again meanwhile then lands in the next pass instead of being turned away by
        // queue_layout().
        const auto queued = std::exchange(_layout_queue, {});
        for (Control* c : queued) {
            c->_layout_queued = false;
        }
        // A full pass starts from each root item and top-level control with the viewport's size,
        // so the controls queued for this pass are not laid out one by one as well.
        if (std::exchange(_layout_everything, false)) {
            const auto lay = [&](const std::vector<CanvasItem*>& items) {
                for (CanvasItem* item : items) {
                    if (Control* c = item->as_control()) {
                        c->layout_in(_size);
                    }
                }
            };
            lay(world_items());
            for (const LayerRef& l : layers()) {
                lay(items_of(*l.node));
            }
            const auto tops = top_level_controls();
            for (Control* c : tops) {
                c->layout_in(_size);
            }
            continue;
        }
        for (Control* c : queued) {
            // A control that is hidden or out of the tree by now drops out of the queue without a
            // layout.
            if (c->is_inside_tree() && c->is_visible_in_tree()) {
                // A top-level control is laid out against the viewport even when it has a parent
                // control.
                const Control* holder = c->is_top_level() ? nullptr : c->parent_control();
                c->layout_in(holder != nullptr ? holder->size() : _size);
            }
        }
    }
}

const std::vector<Control*>& Viewport::top_level_controls() {
    if (!_top_levels_sorted) {
        // The comparison never puts one before another, so tree order alone decides. Later
        // controls are drawn over earlier ones and are tried first by control_at().
        sort_in_tree_order(
            _top_levels, [](Control* c) { return c; }, [](Control*, Control*) { return false; });
        _top_levels_sorted = true;
    }
    return _top_levels;
}

// ---- Hit testing

Control* Viewport::hit(CanvasItem& item, Vec2 layer_point) const {
    // Returns the deepest match under the point, children before the control itself. The point
    // stays in layer space through the recursion, and each item converts it for itself.
    if (!item.is_visible()) {
        return nullptr;
    }
    Control* control = item.as_control();
    const Vec2 local = item.to_local(layer_point);
    // A point outside a clipping control rules out its whole subtree. Without clipping, children
    // that reach past their parent can still be hit.
    if (control != nullptr && control->clip_contents() && !control->has_point(local)) {
        return nullptr;
    }
    const auto kids = item.canvas_children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        // Top-level items have their own turn in control_at(), so finding them through a parent is
        // avoided.
        if ((*it)->is_top_level_item()) {
            continue;
        }
        if (Control* found = hit(**it, layer_point)) {
            return found;
        }
    }
    // The mouse filter is checked after the children, so a control that ignores the mouse can
    // still hold children that take it.
    if (control != nullptr && control->mouse_filter() != MouseFilter::ignore && control->has_point(local)) {
        return control;
    }
    return nullptr;
}

// Searches in the reverse of the drawing order: top-level controls, layers from the highest down
// to 0, then the world, each list from its end.
Control* Viewport::control_at(Vec2 point) {
    const auto tops = top_level_controls();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if ((*it)->is_visible_in_tree()) {
            if (Control* found = hit(**it, to_layer_space(**it, point))) {
                return found;
            }
        }
    }
    const auto all = layers();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!it->node->is_visible()) {
            continue;
        }
        // Layers are sorted by rising number, so the first visible one below 0 ends the search.
        // Layers drawn beneath the world are never hit.
        if (it->layer < 0) {
            break;
        }
        const auto items = items_of(*it->node);
        for (auto i = items.rbegin(); i != items.rend(); ++i) {
            if (Control* found = hit(**i, to_layer_space(**i, point))) {
                return found;
            }
        }
    }
    const auto items = world_items();
    for (auto i = items.rbegin(); i != items.rend(); ++i) {
        if (Control* found = hit(**i, to_layer_space(**i, point))) {
            return found;
        }
    }
    return nullptr;
}

// ---- Focus and hover

void Viewport::set_focus(Control* control) {
    if (control == _focus) {
        return;
    }
    Control* old = _focus;
    // Changed before either control is told, so code run by the notifications already finds the
    // new focus.
    _focus = control;
    if (old != nullptr) {
        old->notify_focus(false);
    }
    if (_focus != nullptr) {
        _focus->notify_focus(true);
    }
}

bool Viewport::wants_text_input() const { return _focus != nullptr && _focus->wants_text_input(); }

void Viewport::update_hover(Control* now) {
    if (now == _hovered) {
        return;
    }
    Control* old = _hovered;
    _hovered = now;
    // The wait for a tooltip starts again with each newly hovered control; moving about within the
    // same one returned above and lets the time run on.
    _hover_time = 0.0;
    _tooltip_text.clear();
    if (old != nullptr) {
        old->notify_mouse_exited();
    }
    if (_hovered != nullptr) {
        _hovered->notify_mouse_entered();
    }
}

// Drops the control and everything below it from focus, hover, presses, touches and pop-ups.
// Losing focus is announced to the focused control; hover is dropped without a notification.
void Viewport::forget_control(const Control* control) {
    const auto gone = [&](Control*& p) {
        if (p != nullptr && is_inside(p, control)) {
            p = nullptr;
        }
    };
    if (_focus != nullptr && is_inside(_focus, control)) {
        Control* old = _focus;
        _focus = nullptr;
        old->notify_focus(false);
    }
    if (_hovered != nullptr && is_inside(_hovered, control)) {
        _hovered = nullptr;
        _tooltip_text.clear();
    }
    // The finger's entry stays, with a null owner. Its further drags then go to no control, and
    // its lift goes to whatever lies under it.
    for (auto& [finger, owner] : _touch_owners) {
        gone(owner);
    }
    gone(_press_owner);
    std::erase_if(_popups, [&](Control* p) { return is_inside(p, control); });
}

// A hidden subtree must not keep focus or a press. Its place in the layout queue can stay, since
// layout() passes over hidden controls.
void Viewport::control_hidden(const Control* control) { forget_control(control); }

// The queue and top-level steps deal with this one control and not with its children, so this has
// to be called for each control that leaves.
void Viewport::control_left(Control& control) {
    forget_control(&control);
    if (control._layout_queued) {
        std::erase(_layout_queue, &control);
        control._layout_queued = false;
    }
    if (control.is_top_level()) {
        top_level_left(control);
    }
}

// ---- Pop-ups

void Viewport::open_popup(Control* popup) {
    if (popup == nullptr) {
        return;
    }
    // As a top-level control it is laid out against the viewport and drawn in the overlay, above
    // the layers. It stays top-level after closing.
    popup->set_top_level(true);
    popup->show();
    if (std::find(_popups.begin(), _popups.end(), popup) == _popups.end()) {
        _popups.push_back(popup);
    }
}

void Viewport::close_popups() {
    // The list is copied and emptied first, because hiding a control may lead to control_hidden(),
    // which erases from _popups while this loop is running.
    const auto open = _popups;
    _popups.clear();
    for (Control* p : open) {
        p->hide();
    }
}

// ---- Drag and drop

void Viewport::start_drag(Json data, std::unique_ptr<Control> preview) {
    _drag_data = std::move(data);
    _drag_preview = std::move(preview);
    _tooltip_text.clear();
}

void Viewport::set_drag_preview(std::unique_ptr<Control> preview) { _drag_preview = std::move(preview); }

// Climbs from the control under the point until one accepts the data, asking each in its own
// coordinates. One that ignores the mouse is skipped without being asked; one that stops it is
// asked, and a refusal there ends the search.
Control* Viewport::drop_target_at(Vec2 point) {
    if (!_drag_data) {
        return nullptr;
    }
    for (Control* c = control_at(point); c != nullptr; c = c->parent_control()) {
        if (c->mouse_filter() == MouseFilter::ignore) {
            continue;
        }
        if (c->can_drop_data(c->to_local(to_layer_space(*c, point)), *_drag_data)) {
            return c;
        }
        if (c->mouse_filter() == MouseFilter::stop) {
            break;
        }
    }
    return nullptr;
}

// Needs a running drag, as the data is taken without a check. The target is looked up first
// because drop_target_at() reads that same data.
void Viewport::finish_drag(Vec2 point) {
    Control* target = drop_target_at(point);
    const Json data = std::move(*_drag_data);
    // The drag is over before drop_data() runs, so the receiving control may start a new one
    // without it being wiped here.
    _drag_data.reset();
    _drag_preview.reset();
    if (target != nullptr) {
        target->drop_data(target->to_local(to_layer_space(*target, point)), data);
    }
    // Sent even when nothing took the data, with false.
    drag_ended.emit(target != nullptr);
}

// ---- Input

void Viewport::deliver(Control* target, InputEvent& event) {
    const Vec2 point = event.position;
    for (Control* c = target; c != nullptr; c = c->parent_control()) {
        // Parents that ignore the mouse are passed over, while the target itself still gets the
        // event.
        if (c->mouse_filter() == MouseFilter::ignore && c != target) {
            continue;
        }
        // Each control gets its own copy with a local position, so the next parent is worked out
        // from the original point. Only the handled mark is carried back to the caller.
        InputEvent local = event;
        if (event.is_mouse() || event.is_touch()) {
            local.position = c->to_local(to_layer_space(*c, point));
        }
        const std::weak_ptr<const void> alive = c->lifetime();
        c->gui_input(local);
        // The wheel goes on past widgets that did not use it, so lists scroll over buttons.
        const bool wheel = event.type == InputEvent::Type::mouse_wheel;
        if (local.handled || (c->mouse_filter() == MouseFilter::stop && !wheel)) {
            event.handled = true;
            return;
        }
        if (alive.expired() || c->is_queued_for_deletion()) {
            return;
        }
    }
}

void Viewport::deliver_unhandled(InputEvent& event) {
    std::vector<std::pair<int, InputReceiver*>> receivers;
    collect_receivers(_tree.root(), 0, receivers);
    // The list has parents before children, so turning it round puts later and deeper nodes first;
    // the stable sort then puts higher layers ahead. Receivers A and B on layer 0 and C on layer
    // 1, found in that order, are asked as C, B, A.
    std::reverse(receivers.begin(), receivers.end());
    std::stable_sort(receivers.begin(), receivers.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [layer, receiver] : receivers) {
        const auto* node = dynamic_cast<const Node*>(receiver);
        // Checked again although collecting skipped such nodes, since a receiver earlier in this
        // loop may have queued this one for deletion.
        if (node != nullptr && node->is_queued_for_deletion()) {
            continue;
        }
        receiver->unhandled_input(event);
        if (event.handled) {
            return;
        }
    }
}

bool Viewport::is_button_held(MouseButton button) const {
    return (_held_buttons & (1u << static_cast<unsigned>(button))) != 0;
}

void Viewport::release_all() {
    _held.release_all();
    _held_buttons = 0;
}

void Viewport::push_input(InputEvent event) {
    // Held keys and buttons are recorded before anything can use up the event, so the state stays
    // right even for input that a drag or a closing pop-up swallows.
    _held.feed(event);
    if (event.type == InputEvent::Type::mouse_button && event.button != MouseButton::none) {
        // The button's value is its bit position: value 3 gives the mask 8.
        const unsigned bit = 1u << static_cast<unsigned>(event.button);
        _held_buttons = event.pressed ? (_held_buttons | bit) : (_held_buttons & ~bit);
    }
    // These go straight to the receivers, past controls, pop-ups and drags.
    if (event.type == InputEvent::Type::quit || event.type == InputEvent::Type::resized) {
        deliver_unhandled(event);
        return;
    }
    // Controls may have moved or changed since the last frame; hit testing below needs their
    // current rectangles.
    layout();
    const bool pointer = event.is_mouse() || event.is_touch();
    if (pointer) {
        // Stored ahead of the drag check, so the preview follows the pointer although motion goes
        // no further. Touches move it too.
        _mouse = event.position;
    }
    if (event.type == InputEvent::Type::key || event.type == InputEvent::Type::text) {
        if (event.type == InputEvent::Type::key) {
            // The hook sees a key before the focused control does. Text events do not pass through
            // it.
            key_hook.emit(event);
            if (event.handled) {
                return;
            }
        }
        if (_focus != nullptr && _focus->is_visible_in_tree()) {
            _focus->gui_input(event);
            if (event.handled) {
                return;
            }
        }
        // Escape is offered to the focused control first and closes the pop-ups only if that
        // control left it unhandled.
        if (!_popups.empty() && event.is_key_press() && event.keycode == keys::ESCAPE) {
            close_popups();
            event.handled = true;
            return;
        }
        deliver_unhandled(event);
        return;
    }

    // A running drag owns the pointer until the button comes up.
    if (_drag_data) {
        // Motion, wheel and other buttons are swallowed while dragging; just the left button's
        // release ends it.
        if (event.type == InputEvent::Type::mouse_button && !event.pressed && event.button == MouseButton::left) {
            _press_owner = nullptr;
            finish_drag(event.position);
        }
        return;
    }

    const bool press = (event.type == InputEvent::Type::mouse_button || event.type == InputEvent::Type::touch) &&
                       event.pressed;
    if (press && !_popups.empty()) {
        Control* under = control_at(event.position);
        const bool inside = std::any_of(_popups.begin(), _popups.end(), [&](Control* p) { return is_inside(under, p); });
        // A press outside the open pop-ups closes them all and is used up, so it does not also
        // click what lies beneath.
        if (!inside) {
            close_popups();
            event.handled = true;
            return;
        }
    }

    Control* target = nullptr;
    switch (event.type) {
        case InputEvent::Type::mouse_motion: {
            // A move of (4, 4) is about 5.7 long and does nothing yet; (4, 5) is about 6.4 and
            // asks. The mark lets this happen once per press, even when no control offers data.
            if (_press_owner != nullptr && _press_button == MouseButton::left && !_drag_checked &&
                (event.position - _press_point).length() >= DRAG_THRESHOLD) {
                _drag_checked = true;
                for (Control* c = _press_owner; c != nullptr; c = c->parent_control()) {
                    // Asked at the press point rather than the present one, so the data belongs to
                    // what was under the pointer when the button went down.
                    auto data = c->get_drag_data(c->to_local(to_layer_space(*c, _press_point)));
                    if (data) {
                        // The pressed control will get no release, because finish_drag() takes
                        // that event, so it is told here that its press is over.
                        _press_owner->press_cancelled();
                        _press_owner = nullptr;
                        // get_drag_data() may have called start_drag() itself; the data set there
                        // is kept.
                        if (!_drag_data) {
                            _drag_data = std::move(*data);
                        }
                        update_hover(nullptr);
                        return;
                    }
                    if (c->mouse_filter() == MouseFilter::stop) {
                        break;
                    }
                }
            }
            Control* under = control_at(event.position);
            // While a button is held, hover stays put and motion keeps going to the control that
            // was pressed, even outside its box.
            if (_press_owner == nullptr) {
                update_hover(under);
            }
            target = _press_owner != nullptr ? _press_owner : under;
            break;
        }
        case InputEvent::Type::mouse_button:
            if (event.pressed) {
                target = control_at(event.position);
                _press_owner = target;
                _press_button = event.button;
                _press_point = event.position;
                _drag_checked = false;
                // Pressing empty space or a control that takes no focus clears the focus, unless
                // that control already holds it.
                if (target == nullptr || target->focus_mode() == FocusMode::none) {
                    if (_focus != nullptr && target != _focus) {
                        set_focus(nullptr);
                    }
                } else if (target->focus_mode() != FocusMode::none) {
                    set_focus(target);
                }
            } else {
                // The release of the pressed button goes to the control that got the press, even
                // if the pointer has left it. Another button's release goes to what is under the
                // pointer.
                target = _press_owner != nullptr && event.button == _press_button ? _press_owner
                                                                                  : control_at(event.position);
                if (event.button == _press_button) {
                    // Cleared before the release is delivered, so the handler already finds the
                    // press ended.
                    _press_owner = nullptr;
                }
            }
            break;
        case InputEvent::Type::mouse_wheel:
            target = control_at(event.position);
            break;
        case InputEvent::Type::touch:
            if (event.pressed) {
                target = control_at(event.position);
                // Stored even when null: a finger that went down on no control then sends its
                // drags to the receivers instead of to a control it slides over.
                _touch_owners[event.finger] = target;
            } else if (const auto owner = _touch_owners.find(event.finger); owner != _touch_owners.end()) {
                // The lift goes where the finger went down, even when it slid off.
                target = owner->second != nullptr ? owner->second : control_at(event.position);
                _touch_owners.erase(owner);
            } else {
                target = control_at(event.position);
            }
            break;
        case InputEvent::Type::touch_drag:
            if (const auto owner = _touch_owners.find(event.finger); owner != _touch_owners.end()) {
                target = owner->second;
            }
            break;
        default:
            break;
    }
    if (target != nullptr) {
        deliver(target, event);
        if (event.handled) {
            return;
        }
    }
    deliver_unhandled(event);
}

// ---- Drawing

void Viewport::advance_tooltip(double dt) {
    if (_hovered == nullptr || _drag_data || _press_owner != nullptr) {
        _tooltip_text.clear();
        return;
    }
    _hover_time += dt;
    // Once text is found it stays until hover ends, a button goes down or a drag starts. While
    // none is found, the controls are asked again on each frame after the delay.
    if (_hover_time < _tooltip_delay || !_tooltip_text.empty()) {
        return;
    }
    for (Control* c = _hovered; c != nullptr; c = c->parent_control()) {
        const std::string text = c->tooltip_at(c->to_local(to_layer_space(*c, _mouse)));
        if (!text.empty()) {
            _tooltip_text = text;
            _tooltip_at = _mouse + Vec2{14, 18};
            return;
        }
        // A control that stops the mouse also ends the climb, so its parents' tooltips do not show
        // over it.
        if (c->mouse_filter() == MouseFilter::stop) {
            return;
        }
    }
}

void Viewport::draw_overlay(Renderer& renderer, const Transform2D& base) {
    const auto tops = top_level_controls();
    for (Control* c : tops) {
        if (c->is_visible_in_tree() && !c->is_queued_for_deletion()) {
            c->draw_tree(renderer, base * layer_transform(*c), Color{1, 1, 1, 1});
        }
    }
    if (!_tooltip_text.empty() && _hovered != nullptr) {
        const auto panel = _hovered->get_theme_stylebox("panel", "TooltipPanel");
        const auto font = _hovered->get_theme_font("font", "TooltipLabel");
        const int size = _hovered->get_theme_font_size("font_size", "TooltipLabel");
        const Color color = _hovered->get_theme_color("font_color", "TooltipLabel");
        std::vector<std::string> lines;
        std::stringstream in(_tooltip_text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        float w = 0;
        for (const auto& line : lines) {
            w = std::max(w, font->text_width(line, size));
        }
        const float lh = static_cast<float>(font->line_height(size));
        const Vec2 content{std::ceil(w), lh * static_cast<float>(lines.size())};
        const Vec2 box = content + panel->minimum_size();
        Vec2 at = _tooltip_at;
        // The inner maximum keeps the upper limit from falling below 0 when the box is wider than
        // the viewport, as std::clamp needs. With a viewport of 320 and a box of 100, a start at
        // 300 moves back to 220.
        at.x = std::clamp(at.x, 0.0f, std::max(0.0f, _size.x - box.x));
        // Too low to fit, it goes above the pointer with a gap of 4, but no higher than the top
        // edge.
        if (at.y + box.y > _size.y) {
            at.y = std::max(0.0f, _mouse.y - box.y - 4);
        }
        at = at.floor();
        renderer.set_transform(base);
        renderer.set_modulate({1, 1, 1, 1});
        panel->draw(renderer, {at, box});
        TextStyle style;
        style.size = size;
        style.color = color;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            renderer.draw_text(*font, lines[i], at + panel->offset() + Vec2{0, lh * static_cast<float>(i)}, style);
        }
    }
    if (_drag_data && _drag_preview) {
        // The preview is held by the viewport and not by the tree, so layout() does not reach it
        // and it is laid out here for each frame.
        _drag_preview->layout_in(_size);
        _drag_preview->draw_tree(renderer, base.translated(_mouse), Color{1, 1, 1, 1});
    }
}

void Viewport::draw_world(Renderer& renderer, const Transform2D& world, Vec2 pixels) {
    const Color white{1, 1, 1, 1};
    for (CanvasItem* item : world_items()) {
        if (!item->is_top_level_item()) {
            item->draw_tree(renderer, world, white);
        }
    }
    // The tint multiplies everything drawn so far, over the whole target and in its own pixels,
    // hence the plain transform. Lights come after it, so it does not darken them. White would
    // change nothing and is skipped.
    if (_world_tint != white) {
        renderer.set_transform({});
        renderer.set_modulate(white);
        renderer.fill_rect({0, 0, pixels.x, pixels.y}, _world_tint, BlendMode::multiply);
    }
    if (!_lights_sorted) {
        sort_in_tree_order(
            _lights, [](const LightRef& l) { return l.light; }, [](const LightRef&, const LightRef&) { return false; });
        _lights_sorted = true;
    }
    for (const LightRef& l : _lights) {
        if (!l.in_layer && !l.light->is_queued_for_deletion()) {
            l.light->draw_light(renderer, world);
        }
    }
}

// Returns false, having drawn nothing, when there is no camera, the sizes do not work out or no
// target can be made; draw() then draws the world scaled.
bool Viewport::draw_world_picture(Renderer& renderer, bool below_world) {
    if (_camera == nullptr) {
        return false;
    }
    // The world at its own size, whole world pixels about the camera's (snapped) centre, rounded
    // out to cover the screen; one nearest copy scales it. Scaled blended pictures are what the
    // software renderer draws slowest, so nothing of the world is scaled but this copy.
    const Vec2 screen = renderer.output_size();
    // Screen pixels per world unit. With a 1280 x 720 screen, a total of 3 and the centre at (100,
    // 50), left is -114 and top is -70, and the picture is 428 x 240.
    const Vec2 k{_content_scale * _camera->zoom().x, _content_scale * _camera->zoom().y};
    if (screen.x <= 0 || screen.y <= 0 || k.x <= 0 || k.y <= 0) {
        return false;
    }
    const Vec2 c = _camera->snapped_center();
    const float left = std::floor(c.x - screen.x / 2 / k.x);
    const float top = std::floor(c.y - screen.y / 2 / k.y);
    const int w = static_cast<int>(std::ceil(c.x + screen.x / 2 / k.x) - left);
    const int h = static_cast<int>(std::ceil(c.y + screen.y / 2 / k.y) - top);
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        return false;
    }
    // The target is kept from frame to frame and made again only when the size needed changes.
    if (!_world_picture || _world_picture->width() != w || _world_picture->height() != h) {
        _world_picture = renderer.create_target(w, h);
        if (!_world_picture) {
            std::fprintf(stderr, "Viewport: no %d x %d render target for the world; drawing it scaled\n", w, h);
            return false;
        }
    }
    const Color white{1, 1, 1, 1};
    renderer.push_target(_world_picture);
    renderer.set_modulate(white);
    // Layers below the world show through where nothing of it is drawn. Opaque ground chunks
    // cover most of the picture, so only what they leave bare is cleared.
    renderer.clear_beneath(below_world ? Color{0, 0, 0, 0} : _clear_color);
    renderer.begin_world();
    // World point (left, top) lands on the picture's first pixel, at one pixel per world unit.
    draw_world(renderer, Transform2D{{1, 1}, {-left, -top}}, Vec2{static_cast<float>(w), static_cast<float>(h)});
    renderer.pop_target();
    // Whole screen pixels for the copy, so its scale and the camera's agree to the pixel. A
    // fractional zoom shows uneven pixels anyway: there the picture is fitted to the screen, a
    // scale off by under a pixel across it, since a copy reaching past the screen is clipped
    // on the software renderer's slow road.
    const bool whole_zoom = k.x == std::floor(k.x) && k.y == std::floor(k.y);
    float x0 = 0;
    float y0 = 0;
    float x1 = screen.x;
    float y1 = screen.y;
    // In the example above x runs from -2 to 1282 and y from 0 to 720: 428 pixels become 1284,
    // exactly three times as many, with the spare edge off screen.
    if (whole_zoom) {
        x0 = std::round((left - c.x) * k.x + screen.x / 2);
        y0 = std::round((top - c.y) * k.y + screen.y / 2);
        x1 = std::round((left + static_cast<float>(w) - c.x) * k.x + screen.x / 2);
        y1 = std::round((top + static_cast<float>(h) - c.y) * k.y + screen.y / 2);
    }
    renderer.set_transform({});
    renderer.set_modulate(white);
    renderer.draw_texture(*_world_picture, FRect{0, 0, static_cast<float>(w), static_cast<float>(h)},
                          FRect{x0, y0, x1 - x0, y1 - y0}, white, 0.0f, false, false,
                          below_world ? BlendMode::alpha : BlendMode::none);
    // Describes the copy just made, from picture pixels to screen pixels; in the example a scale
    // of 3 and an offset of (-2, 0).
    renderer.end_world(Transform2D{{(x1 - x0) / static_cast<float>(w), (y1 - y0) / static_cast<float>(h)}, {x0, y0}});
    renderer.set_transform({});
    renderer.set_modulate(white);
    return true;
}

void Viewport::draw(Renderer& renderer) {
    const double now = _tree.time();
    // The first frame has no earlier time and counts as no time passed, as does a clock that went
    // back.
    advance_tooltip(_last_time < 0 ? 0.0 : std::max(0.0, now - _last_time));
    _last_time = now;
    layout();
    renderer.set_transform({});
    renderer.set_modulate({1, 1, 1, 1});
    const Transform2D base{{_content_scale, _content_scale}, {}};
    const auto all = layers();
    const Color white{1, 1, 1, 1};
    const bool below_world = std::any_of(all.begin(), all.end(), [](const LayerRef& l) { return l.layer < 0 && l.node->is_visible(); });
    // The opaque world picture covers the whole screen; clearing it first would only be overdrawn.
    const bool screen_covered = _camera != nullptr && !below_world;
    if (!screen_covered) {
        // Opaque whole copies made first (a backdrop's sky) leave the clear nothing to do.
        renderer.clear_beneath(_clear_color);
    }
    const auto draw_layer = [&](const LayerRef& l) {
        if (!l.node->is_visible()) {
            return;
        }
        // The same transform as layer_transform() gives, with the content scale outside it, so
        // that drawing and hit testing agree.
        Transform2D t = base * l.node->transform();
        if (l.node->follows_camera() && _camera != nullptr) {
            t = t * _camera->world_transform(_size);
        }
        for (CanvasItem* item : items_of(*l.node)) {
            if (!item->is_top_level_item()) {
                item->draw_tree(renderer, t, white);
            }
        }
    };
    for (const LayerRef& l : all) {
        if (l.layer < 0) {
            draw_layer(l);
        }
    }
    if (!draw_world_picture(renderer, below_world)) {
        // The clear was left out above because the world picture was going to cover the screen. It
        // was not drawn, so the clear is made up for here.
        if (screen_covered) {
            renderer.clear(_clear_color);
        }
        const Transform2D world = base * (_camera != nullptr ? _camera->world_transform(_size) : Transform2D{});
        draw_world(renderer, world, renderer.output_size());
    }
    for (const LayerRef& l : all) {
        if (l.layer >= 0) {
            draw_layer(l);
        }
    }
    draw_overlay(renderer, base);
    renderer.set_transform({});
    renderer.set_modulate(white);
    // Comes last, so a captured frame includes the overlay.
    deliver_captures(renderer);
}

void Viewport::capture_next_frame(std::function<void(const Image&)> callback) {
    _captures.push_back(std::move(callback));
}

void Viewport::deliver_captures(Renderer& renderer) {
    if (_captures.empty()) {
        return;
    }
    // Callbacks may ask for another picture; that one waits for the next frame.
    const auto waiting = std::exchange(_captures, {});
    // The pixels are read once and shared by the waiting callbacks. The image ends with this call,
    // so a callback that wants to keep it must copy it.
    const Image frame = renderer.read_pixels();
    for (const auto& callback : waiting) {
        callback(frame);
    }
}

}  // namespace quelmar
