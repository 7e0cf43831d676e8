/*
 * Holds one colour and paints the control's area with it; setting the colour it already has asks
 * for no redraw.
 */
#pragma once

#include "engine/ui/control.hpp"

namespace quelmar {

// A filled rectangle.
class ColorRect : public Control {
public:
    explicit ColorRect(Color color = {1, 1, 1, 1}, std::string name = "");
    Color color() const { return _color; }
    void set_color(Color color) {
        if (!(color == _color)) {
            _color = color;
            queue_redraw();
        }
    }
    void draw(Renderer& renderer) override;

private:
    Color _color;
};

}  // namespace quelmar
