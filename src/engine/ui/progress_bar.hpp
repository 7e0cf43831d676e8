#pragma once

#include "engine/ui/range.hpp"

namespace quelmar {

// A bar that fills with the value: styles "background" and "fill"; no percentage text
// unless asked.
class ProgressBar : public Range {
public:
    explicit ProgressBar(std::string name = "");
    std::string_view theme_kind() const override { return "ProgressBar"; }
    bool show_percentage() const { return show_percentage_; }
    void set_show_percentage(bool show) { show_percentage_ = show; }
    Vec2 minimum_size() const override;
    void draw(Renderer& renderer) override;

private:
    bool show_percentage_ = false;
};

}  // namespace quelmar
