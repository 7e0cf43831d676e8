#pragma once

#include <string>

#include "engine/canvas_item.hpp"

namespace quelmar {

// A small number that stays where it was put over the map, as the item gallery names its
// cells; drawn at the screen's resolution like the other texts over the world.
class IdLabel : public CanvasItem {
public:
    static constexpr int SIZE = 8;
    static constexpr int ORDER = 10;

    IdLabel(std::string text, Vec2 top_left);

    const std::string& text() const { return _text; }
    void draw(Renderer& renderer) override;

private:
    std::string _text;
};

}  // namespace quelmar
