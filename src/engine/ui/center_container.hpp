#pragma once

#include "engine/ui/container.hpp"

namespace quelmar {

// Its children sit in its middle at their minimum size, floored to whole pixels.
class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = "");
    std::string_view theme_kind() const override { return "CenterContainer"; }
    Vec2 minimum_size() const override;

protected:
    void sort_children() override;
};

}  // namespace quelmar
