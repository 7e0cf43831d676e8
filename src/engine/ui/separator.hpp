#pragma once

#include "engine/ui/control.hpp"

namespace quelmar {

// A thin line between rows ("separator" style, height from the constant "separation").
class Separator : public Control {
public:
    explicit Separator(bool vertical = false, std::string name = "");
    std::string_view theme_kind() const override { return _vertical ? "VSeparator" : "HSeparator"; }
    Vec2 minimum_size() const override;
    void draw(Renderer& renderer) override;

private:
    bool _vertical;
};

}  // namespace quelmar
