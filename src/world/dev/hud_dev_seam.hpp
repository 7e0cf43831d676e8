#pragma once

#include "engine/geometry.hpp"
#include "engine/image.hpp"
#include "engine/json_util.hpp"

namespace quelmar {

// What only tests and the developer scenarios ask of the interface: presses and drags on its
// cells as the pointer would make them, the story screen closed, faces cut for a sheet. The
// HUD offers it beside the port; a world without one skips those scenario steps.
class HudDevSeam {
public:
    virtual ~HudDevSeam() = default;

    // A press on the bag window's cell of that bag index, as a click would.
    virtual void press_bag_cell(int bag_index) = 0;
    // What dragging the bag window's cell of that bag index would carry (null for an empty
    // cell), whether that cell takes a payload, and the drop on it, as the pointer makes them.
    virtual Json bag_drag_data(int bag_index) = 0;
    virtual bool bag_can_drop(int bag_index, const Json& payload) = 0;
    virtual void bag_drop(int bag_index, const Json& payload) = 0;
    virtual bool hot_can_drop(Vec2 point, const Json& payload, int hotbar_index) = 0;
    virtual void hot_drop(Vec2 point, const Json& payload, int hotbar_index) = 0;
    virtual bool story_shown() const = 0;
    // Frees the story screen, as the developer scenarios close it.
    virtual void close_story() = 0;
    // The round portrait face the interface cuts from a figure's picture, `size` pixels square.
    virtual Image face_image(const Image& figure, int size) = 0;
};

}  // namespace quelmar
