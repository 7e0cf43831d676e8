/*
 * Draws a tree of canvas items and tells them when what they show has changed. Setters report a
 * change either to the item itself or to its nearest canvas ancestor, depending on whose drawing
 * it alters, and queue_redraw() carries the report upwards. Drawing runs the other way:
 * draw_tree() combines transform and colour with those inherited, draws the item, then its sorted
 * children. Plain nodes are looked through on both paths, while canvas layers separate one drawing
 * from another.
 */
#include "engine/canvas_item.hpp"

#include <algorithm>

#include "engine/canvas_layer.hpp"
#include "engine/scene_tree.hpp"

namespace quelmar {

Color operator*(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

CanvasItem::CanvasItem(std::string name) : Node(std::move(name)) {}

void CanvasItem::set_position(Vec2 position) {
    if (position == _position) {
        return;
    }
    _position = position;
    // Moving alters where the parent's drawing places this item, not the item's own contents, so
    // the report starts at the parent.
    parent_redraw();
}

void CanvasItem::set_scale(Vec2 scale) {
    if (scale == _scale) {
        return;
    }
    _scale = scale;
    parent_redraw();
}

void CanvasItem::set_visible(bool visible) {
    if (_visible == visible) {
        return;
    }
    _visible = visible;
    parent_redraw();
    if (visible) {
        // What changed while it was hidden reported nothing.
        contents_changed_below();
    }
    visibility_changed();
}

void CanvasItem::set_modulate(Color modulate) {
    if (modulate == _modulate) {
        return;
    }
    _modulate = modulate;
    parent_redraw();
}

void CanvasItem::set_self_modulate(Color modulate) {
    if (modulate == _self_modulate) {
        return;
    }
    _self_modulate = modulate;
    // This tint applies to the item's own drawing and not its children's, so the item itself has
    // changed.
    queue_redraw();
}

void CanvasItem::set_z_index(int z) {
    if (z == _z_index) {
        return;
    }
    _z_index = z;
    parent_redraw();
}

void CanvasItem::set_y_sort(bool enabled) {
    if (enabled == _y_sort) {
        return;
    }
    _y_sort = enabled;
    queue_redraw();
}

void CanvasItem::set_draw_callback(DrawCallback callback) {
    _draw_callback = std::move(callback);
    queue_redraw();
}

void CanvasItem::set_drawn_every_frame(bool live) {
    if (live == _drawn_every_frame) {
        return;
    }
    _drawn_every_frame = live;
    // The parent's drawing either includes this item or sets it aside, so the parent must be
    // redone when that switches.
    parent_redraw();
}

void CanvasItem::queue_redraw() {
    if (!is_inside_tree()) {
        return;
    }
    // Only what shows: under a hidden item or layer the change waits for it to show, and an
    // item drawn every frame shows its change anyway.
    const auto walk = [this](auto&& mark) {
        for (Node* n = this; n != nullptr; n = n->parent()) {
            if (CanvasItem* item = n->as_canvas_item()) {
                if (!item->_visible || item->_drawn_every_frame) {
                    return false;
                }
                mark(*item);
                if (item->is_top_level_item()) {
                    // Drawn by the viewport, not by what holds it.
                    return true;
                }
            } else if (const CanvasLayer* layer = n->as_canvas_layer()) {
                return layer->is_visible();
            }
        }
        return true;
    };
    // The first walk only checks that the whole way up shows. Marking during it would notify lower
    // items before a hidden ancestor was found.
    if (walk([](CanvasItem&) {})) {
        walk([](CanvasItem& item) { item.contents_changed(); });
    }
}

namespace {
// Every canvas item of the branch, looking through plain nodes but not into other layers.
template <typename Visit>
void each_below(Node& node, Visit visit) {
    for (const auto& child : node.children()) {
        if (CanvasItem* item = child->as_canvas_item()) {
            visit(*item);
        } else if (child->as_canvas_layer() == nullptr) {
            each_below(*child, visit);
        }
    }
}
}  // namespace

// Descends without checking visibility, so hidden items in the branch are told as well.
void CanvasItem::contents_changed_below() {
    contents_changed();
    each_below(*this, [](CanvasItem& item) { item.contents_changed_below(); });
}

void CanvasItem::parent_redraw() {
    for (Node* n = parent(); n != nullptr; n = n->parent()) {
        if (CanvasItem* item = n->as_canvas_item()) {
            item->queue_redraw();
            return;
        }
        if (n->as_canvas_layer() != nullptr) {
            return;
        }
    }
}

void CanvasItem::child_added(Node& child) {
    if (child.as_canvas_item() != nullptr) {
        queue_redraw();
    }
}

void CanvasItem::child_removed(Node& child) {
    if (child.as_canvas_item() != nullptr) {
        queue_redraw();
    }
}

// Goes on past layers and top-level items up to the root, so hiding an outer ancestor hides them
// too.
bool CanvasItem::is_visible_in_tree() const {
    for (const Node* n = this; n != nullptr; n = n->parent()) {
        if (const auto* item = n->as_canvas_item(); item != nullptr && !item->_visible) {
            return false;
        }
        if (const auto* layer = n->as_canvas_layer(); layer != nullptr && !layer->is_visible()) {
            return false;
        }
    }
    return true;
}

Transform2D CanvasItem::local_to_layer() const {
    Transform2D t = own_transform();
    if (is_top_level_item()) {
        return t;
    }
    for (const Node* n = parent(); n != nullptr; n = n->parent()) {
        if (n->as_canvas_layer() != nullptr) {
            break;
        }
        if (const auto* item = n->as_canvas_item()) {
            // Ancestors multiply from the left, outermost last. An item at 5 under a parent at 10
            // with scale 2 ends at 10 + 2 * 5 = 20.
            t = item->own_transform() * t;
            if (item->is_top_level_item()) {
                break;
            }
        }
    }
    return t;
}

Viewport* CanvasItem::viewport() const { return tree() != nullptr ? tree()->viewport() : nullptr; }

namespace {
// Stops at the first canvas item on each path, since that item collects its own children. Nodes
// queued for deletion are left out with their branches.
void collect_canvas(const Node& node, std::vector<CanvasItem*>& out) {
    for (const auto& child : node.children()) {
        if (child->is_queued_for_deletion() || child->as_canvas_layer() != nullptr) {
            continue;
        }
        if (CanvasItem* item = child->as_canvas_item()) {
            out.push_back(item);
        } else {
            collect_canvas(*child, out);
        }
    }
}
}  // namespace

std::vector<CanvasItem*> CanvasItem::canvas_children() const {
    std::vector<CanvasItem*> out;
    collect_canvas(*this, out);
    if (_y_sort) {
        std::stable_sort(out.begin(), out.end(),
                         [](const CanvasItem* a, const CanvasItem* b) { return a->position().y < b->position().y; });
    }
    // Sorting by z after y, and stably, keeps the y order among equal z. Items (y 30, z 0), (y 10,
    // z 1), (y 20, z 0) come out with y 20, 30, 10. The test avoids the sort when all z are 0.
    if (std::any_of(out.begin(), out.end(), [](const CanvasItem* c) { return c->z_index() != 0; })) {
        std::stable_sort(out.begin(), out.end(),
                         [](const CanvasItem* a, const CanvasItem* b) { return a->z_index() < b->z_index(); });
    }
    return out;
}

void CanvasItem::draw(Renderer& renderer) {
    if (_draw_callback) {
        _draw_callback(renderer);
    }
}

void CanvasItem::draw_tree(Renderer& renderer, const Transform2D& parent_transform, Color parent_modulate) {
    if (!_visible || is_light()) {
        return;
    }
    // While a live list is being gathered, the item is put on it with the state needed to draw it
    // later. Returning here keeps its children out of this pass too. The clip is copied because
    // the renderer's current one may change.
    if (_drawn_every_frame && _live_draws != nullptr) {
        const FRect* clip = renderer.current_clip();
        _live_draws->push_back(
            LiveDraw{this, parent_transform, parent_modulate, clip != nullptr ? std::optional<FRect>(*clip) : std::nullopt});
        return;
    }
    const Transform2D t = parent_transform * own_transform();
    const Color inherited = parent_modulate * _modulate;
    // Self-modulate is left out of this test: an item made transparent by it alone must still draw
    // its children.
    if (inherited.a <= 0.001f) {
        return;
    }
    renderer.set_transform(t);
    renderer.set_modulate(inherited * _self_modulate);
    draw(renderer);
    // draw() may have changed the renderer's state, so it is set again, this time without
    // self-modulate, which children don't inherit.
    renderer.set_transform(t);
    renderer.set_modulate(inherited);
    begin_children(renderer);
    // An override that returns true has dealt with the children itself, so the usual loop is
    // skipped.
    if (!draw_children_instead(renderer, t, inherited)) {
        draw_children(renderer, t, inherited);
    }
    renderer.set_transform(t);
    end_children(renderer);
}

void CanvasItem::draw_children(Renderer& renderer, const Transform2D& transform, Color modulate) {
    for (CanvasItem* child : canvas_children()) {
        // Top-level items are drawn by the viewport; drawing them here as well would show them
        // twice.
        if (!child->is_top_level_item()) {
            child->draw_tree(renderer, transform, modulate);
        }
    }
}

}  // namespace quelmar
