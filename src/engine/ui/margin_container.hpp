#pragma once

#include "engine/ui/container.hpp"

namespace quelmar {

// Children fill it less the margins (theme constants margin_left, _top, _right, _bottom).
class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = "");
    std::string_view theme_kind() const override { return "MarginContainer"; }
    void set_margins(int left, int top, int right, int bottom);
    void set_margin_all(int margin) { set_margins(margin, margin, margin, margin); }
    Vec2 minimum_size() const override;

protected:
    void sort_children() override;

private:
    FRect inner() const;
};

}  // namespace quelmar
