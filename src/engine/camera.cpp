#include "engine/camera.hpp"

#include "engine/viewport.hpp"

namespace quelmar {

Camera::Camera(std::string name) : CanvasItem(std::move(name)) {}

Camera::~Camera() = default;

void Camera::make_current() {
    wants_current_ = true;
    if (Viewport* vp = viewport()) {
        vp->set_camera(this);
    }
}

bool Camera::is_current() const {
    const Viewport* vp = viewport();
    return vp != nullptr && vp->camera() == this;
}

void Camera::enter_tree() {
    if (wants_current_) {
        make_current();
    }
}

void Camera::exit_tree() {
    if (Viewport* vp = viewport(); vp != nullptr && vp->camera() == this) {
        vp->set_camera(nullptr);
    }
}

Vec2 Camera::center() const { return local_to_layer().apply(Vec2{}) + offset_; }

Transform2D Camera::world_transform(Vec2 screen_size) const {
    const Vec2 c = snapped_center();
    return Transform2D{zoom_, Vec2{screen_size.x / 2 - c.x * zoom_.x, screen_size.y / 2 - c.y * zoom_.y}};
}

}  // namespace quelmar
