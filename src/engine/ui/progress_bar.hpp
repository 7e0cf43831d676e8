#pragma once

#include "engine/ui/range.hpp"

namespace quelmar {

// A bar that fills with the value: styles "background" and "fill"; no percentage text
// unless asked.
class ProgressBar : public Range {
public:
    explicit ProgressBar(std::string name = "");
    std::string_view theme_kind() const override { return "ProgressBar"; }
    bool show_percentage() const { return _show_percentage; }
    void set_show_percentage(bool show) {
        if (show != _show_percentage) {
            _show_percentage = show;
            update_minimum_size();
        }
    }
    Vec2 minimum_size() const override;
    void draw(Renderer& renderer) override;

private:
    bool _show_percentage = false;
};

}  // namespace quelmar
