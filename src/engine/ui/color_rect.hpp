#pragma once

#include "engine/ui/control.hpp"

namespace quelmar {

// A filled rectangle.
class ColorRect : public Control {
public:
    explicit ColorRect(Color color = {1, 1, 1, 1}, std::string name = "");
    Color color() const { return color_; }
    void set_color(Color color) { color_ = color; }
    void draw(Renderer& renderer) override;

private:
    Color color_;
};

}  // namespace quelmar
