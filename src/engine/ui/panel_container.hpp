#pragma once

#include "engine/ui/container.hpp"

namespace quelmar {

// Draws its "panel" style and keeps its children inside the style's content margins.
class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = "");
    std::string_view theme_kind() const override { return "PanelContainer"; }
    Vec2 minimum_size() const override;
    void draw(Renderer& renderer) override;

protected:
    void sort_children() override;
};

}  // namespace quelmar
