#pragma once

#include "engine/canvas_item.hpp"

namespace quelmar {

// The world's eye: its position (in the world) is the centre of the screen, scaled by zoom.
// The current camera of a viewport decides how the world layer is drawn.
class Camera : public CanvasItem {
public:
    explicit Camera(std::string name = "Camera");
    ~Camera() override;

    Vec2 zoom() const { return _zoom; }
    void set_zoom(Vec2 zoom) { _zoom = zoom; }
    // Shifts what is centred, in world pixels (shakes, look-ahead).
    Vec2 offset() const { return _offset; }
    void set_offset(Vec2 offset) { _offset = offset; }

    // Becomes the camera of the viewport it is drawn in.
    void make_current();
    bool is_current() const;

    // The world point at the screen centre.
    Vec2 center() const;
    // The centre on whole world pixels, as the world is drawn: figures sliding between pixels
    // and the ground under them move together, so nothing shimmers.
    Vec2 snapped_center() const { return center().floor(); }
    // World to interface coordinates for a screen of that size, and back.
    Transform2D world_transform(Vec2 screen_size) const;
    Vec2 world_to_screen(Vec2 world, Vec2 screen_size) const { return world_transform(screen_size).apply(world); }
    Vec2 screen_to_world(Vec2 screen, Vec2 screen_size) const { return world_transform(screen_size).inverse(screen); }

protected:
    void enter_tree() override;
    void exit_tree() override;

private:
    Vec2 _zoom{1.0f, 1.0f};
    Vec2 _offset{};
    bool _wants_current = false;
};

}  // namespace quelmar
