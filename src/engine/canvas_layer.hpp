#pragma once

#include "engine/geometry.hpp"
#include "engine/node.hpp"

namespace quelmar {

// A drawing layer: its canvas items draw above those of lower layers with the layer's own
// transform, so the interface (layer 1 and up) stays put while the camera moves the world
// (the items outside any layer). Negative layers draw behind the world.
class CanvasLayer : public Node {
public:
    explicit CanvasLayer(int layer = 1, std::string name = "");

    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }
    const Transform2D& transform() const { return transform_; }
    void set_transform(const Transform2D& transform) { transform_ = transform; }
    // With the camera, the layer moves with the world (name tags, effects over the map).
    bool follows_camera() const { return follow_camera_; }
    void set_follow_camera(bool follow) { follow_camera_ = follow; }
    bool is_visible() const { return visible_; }
    void set_visible(bool visible) { visible_ = visible; }

private:
    int layer_;
    Transform2D transform_;
    bool follow_camera_ = false;
    bool visible_ = true;
};

}  // namespace quelmar
