/*
 * Keeps the viewport's list of layers in step with the tree: a layer registers on entering,
 * unregisters on leaving, and asks for a reorder when its number changes. A tree may have no
 * viewport, so these calls test for one first. Showing a hidden layer makes pictures kept inside
 * it paint again.
 */
#include "engine/canvas_layer.hpp"

#include "engine/canvas_item.hpp"
#include "engine/scene_tree.hpp"
#include "engine/viewport.hpp"

namespace quelmar {

CanvasLayer::CanvasLayer(int layer, std::string name) : Node(std::move(name)), _layer(layer) {}

void CanvasLayer::set_layer(int layer) {
    if (layer == _layer) {
        return;
    }
    _layer = layer;
    if (Viewport* vp = tree() != nullptr ? tree()->viewport() : nullptr) {
        vp->layers_reordered();
    }
}

namespace {
// Stops at the topmost item of a branch, whose visitor covers what lies below; nested layers are
// skipped.
void each_item(Node& node, void (*visit)(CanvasItem&)) {
    for (const auto& child : node.children()) {
        if (CanvasItem* item = child->as_canvas_item()) {
            visit(*item);
        } else if (child->as_canvas_layer() == nullptr) {
            each_item(*child, visit);
        }
    }
}
}  // namespace

void CanvasLayer::set_visible(bool visible) {
    if (visible == _visible) {
        return;
    }
    _visible = visible;
    if (visible) {
        // Changes while it was hidden reported nothing.
        each_item(*this, [](CanvasItem& item) { item.contents_changed_below(); });
    }
}

void CanvasLayer::enter_tree() {
    if (Viewport* vp = tree()->viewport()) {
        vp->layer_joined(*this);
    }
}

void CanvasLayer::exit_tree() {
    if (Viewport* vp = tree()->viewport()) {
        vp->layer_left(*this);
    }
}

}  // namespace quelmar
