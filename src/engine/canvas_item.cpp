#include "engine/canvas_item.hpp"

#include <algorithm>

#include "engine/canvas_layer.hpp"
#include "engine/scene_tree.hpp"

namespace quelmar {

Color operator*(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

CanvasItem::CanvasItem(std::string name) : Node(std::move(name)) {}

void CanvasItem::set_visible(bool visible) {
    if (_visible == visible) {
        return;
    }
    _visible = visible;
    visibility_changed();
}

bool CanvasItem::is_visible_in_tree() const {
    for (const Node* n = this; n != nullptr; n = n->parent()) {
        if (const auto* item = dynamic_cast<const CanvasItem*>(n); item != nullptr && !item->_visible) {
            return false;
        }
        if (const auto* layer = dynamic_cast<const CanvasLayer*>(n); layer != nullptr && !layer->is_visible()) {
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
        if (dynamic_cast<const CanvasLayer*>(n) != nullptr) {
            break;
        }
        if (const auto* item = dynamic_cast<const CanvasItem*>(n)) {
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
void collect_canvas(const Node& node, std::vector<CanvasItem*>& out) {
    for (const auto& child : node.children()) {
        if (child->is_queued_for_deletion() || dynamic_cast<CanvasLayer*>(child.get()) != nullptr) {
            continue;
        }
        if (auto* item = dynamic_cast<CanvasItem*>(child.get())) {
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
    std::stable_sort(out.begin(), out.end(),
                     [](const CanvasItem* a, const CanvasItem* b) { return a->z_index() < b->z_index(); });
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
    const Transform2D t = parent_transform * own_transform();
    const Color inherited = parent_modulate * _modulate;
    if (inherited.a <= 0.001f) {
        return;
    }
    renderer.set_transform(t);
    renderer.set_modulate(inherited * _self_modulate);
    draw(renderer);
    renderer.set_transform(t);
    renderer.set_modulate(inherited);
    begin_children(renderer);
    if (!draw_children_instead(renderer, t, inherited)) {
        draw_children(renderer, t, inherited);
    }
    renderer.set_transform(t);
    end_children(renderer);
}

void CanvasItem::draw_children(Renderer& renderer, const Transform2D& transform, Color modulate) {
    for (CanvasItem* child : canvas_children()) {
        if (!child->is_top_level_item()) {
            child->draw_tree(renderer, transform, modulate);
        }
    }
}

}  // namespace quelmar
