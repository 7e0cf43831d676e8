#pragma once

#include <string>

#include "engine/ui/line_edit.hpp"
#include "engine/ui/range.hpp"

namespace quelmar {

// A number with a step up and down (the arrows at the right, the wheel, the Up and Down keys)
// and a suffix; typing a number and pressing Enter sets it.
class SpinBox : public Range {
public:
    static constexpr float ARROWS_WIDTH = 16.0f;

    explicit SpinBox(std::string name = "");
    std::string_view theme_kind() const override { return "SpinBox"; }

    const std::string& suffix() const { return _suffix; }
    void set_suffix(std::string suffix);
    const std::string& prefix() const { return _prefix; }
    void set_prefix(std::string prefix);
    LineEdit& line_edit() { return *_edit; }
    // The text shown for the current value.
    std::string value_text() const;

    Vec2 minimum_size() const override;
    void gui_input(InputEvent& event) override;
    void draw(Renderer& renderer) override;

private:
    void refresh_text();
    void apply_text();

    LineEdit* _edit;
    std::string _suffix;
    std::string _prefix;
};

}  // namespace quelmar
