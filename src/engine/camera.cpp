/*
 * Registers a camera with its viewport while it is in the tree and turns its position, offset and
 * zoom into the world's drawing transform.
 */
#include "engine/camera.hpp"

#include "engine/viewport.hpp"

namespace quelmar {

Camera::Camera(std::string name) : CanvasItem(std::move(name)) {}

Camera::~Camera() = default;

void Camera::make_current() {
    // Remembered so that a call made outside the tree takes effect in enter_tree().
    _wants_current = true;
    if (Viewport* vp = viewport()) {
        vp->set_camera(this);
    }
}

bool Camera::is_current() const {
    const Viewport* vp = viewport();
    return vp != nullptr && vp->camera() == this;
}

void Camera::enter_tree() {
    if (_wants_current) {
        make_current();
    }
}

void Camera::exit_tree() {
    // Leaves a camera that has since taken over in place.
    if (Viewport* vp = viewport(); vp != nullptr && vp->camera() == this) {
        vp->set_camera(nullptr);
    }
}

Vec2 Camera::center() const { return local_to_layer().apply(Vec2{}) + _offset; }

Transform2D Camera::world_transform(Vec2 screen_size) const {
    const Vec2 c = snapped_center();
    // On an 800-wide screen with zoom 2 and centre 100, the shift is 400 - 200 = 200, so world x
    // 100 lands on 400.
    return Transform2D{_zoom, Vec2{screen_size.x / 2 - c.x * _zoom.x, screen_size.y / 2 - c.y * _zoom.y}};
}

}  // namespace quelmar
