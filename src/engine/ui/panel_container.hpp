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

// A plain box drawing its "panel" style; children are placed by their anchors.
class Panel : public Control {
public:
    explicit Panel(std::string name = "");
    std::string_view theme_kind() const override { return "Panel"; }
    void draw(Renderer& renderer) override;
};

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
