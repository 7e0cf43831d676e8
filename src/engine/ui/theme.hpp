#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/color.hpp"
#include "engine/font.hpp"
#include "engine/texture.hpp"
#include "engine/ui/style_box.hpp"

namespace quelmar {

// Looks by widget kind ("Button", "Label", ...) and item name ("normal", "font_color", ...):
// styles, colours, font sizes, fonts, constants and icons. Set on a control, a theme holds for
// it and every control below it that has no closer theme with that item.
class Theme {
public:
    void set_stylebox(std::string_view kind, std::string_view name, std::shared_ptr<StyleBox> style);
    void set_color(std::string_view kind, std::string_view name, Color color);
    void set_font_size(std::string_view kind, std::string_view name, int size);
    void set_font(std::string_view kind, std::string_view name, std::shared_ptr<Font> font);
    void set_constant(std::string_view kind, std::string_view name, int value);
    void set_icon(std::string_view kind, std::string_view name, std::shared_ptr<Texture> icon);
    void remove_color(std::string_view kind, std::string_view name);

    std::shared_ptr<StyleBox> stylebox(std::string_view kind, std::string_view name) const;
    std::optional<Color> color(std::string_view kind, std::string_view name) const;
    std::optional<int> font_size(std::string_view kind, std::string_view name) const;
    std::shared_ptr<Font> font(std::string_view kind, std::string_view name) const;
    std::optional<int> constant(std::string_view kind, std::string_view name) const;
    std::shared_ptr<Texture> icon(std::string_view kind, std::string_view name) const;

    // Used when no theme on the way up has the item: plain, readable widgets.
    static const Theme& fallback();

private:
    static std::string key(std::string_view kind, std::string_view name);
    std::map<std::string, std::shared_ptr<StyleBox>, std::less<>> styles_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, int, std::less<>> font_sizes_;
    std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts_;
    std::map<std::string, int, std::less<>> constants_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> icons_;
};

}  // namespace quelmar
