#pragma once

#include "engine/ui/control.hpp"

namespace quelmar {

// A plain box drawing its "panel" style; children are placed by their anchors.
class Panel : public Control {
public:
    explicit Panel(std::string name = "");
    std::string_view theme_kind() const override { return "Panel"; }
    void draw(Renderer& renderer) override;
};

}  // namespace quelmar
