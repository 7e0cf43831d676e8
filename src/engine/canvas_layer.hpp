#pragma once

#include "engine/geometry.hpp"
#include "engine/node.hpp"

namespace quelmar {

// A drawing layer: its canvas items draw above those of lower layers with the layer's own
// transform, so the interface (layer 1 and up) stays put while the camera moves the world
// (the items outside any layer). Negative layers draw behind the world. The viewport keeps a
// list of the layers in its tree as they join and leave.
class CanvasLayer : public Node {
public:
    explicit CanvasLayer(int layer = 1, std::string name = "");

    CanvasLayer* as_canvas_layer() override { return this; }
    const CanvasLayer* as_canvas_layer() const override { return this; }

    int layer() const { return _layer; }
    void set_layer(int layer);
    const Transform2D& transform() const { return _transform; }
    void set_transform(const Transform2D& transform) { _transform = transform; }
    // With the camera, the layer moves with the world (name tags, effects over the map).
    bool follows_camera() const { return _follow_camera; }
    void set_follow_camera(bool follow) { _follow_camera = follow; }
    bool is_visible() const { return _visible; }
    void set_visible(bool visible);

protected:
    void enter_tree() override;
    void exit_tree() override;

private:
    int _layer;
    Transform2D _transform;
    bool _follow_camera = false;
    bool _visible = true;
};

}  // namespace quelmar
