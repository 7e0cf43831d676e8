#pragma once

#include <atomic>
#include <cstdint>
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

    // Grows whenever any theme, override or control's place in a tree changes, so widgets
    // may keep what they looked up until it moves.
    static std::uint64_t generation() { return _generation.load(std::memory_order_relaxed); }
    static void touch() { _generation.fetch_add(1, std::memory_order_relaxed); }

private:
    template <typename T>
    using Table = std::map<std::string, std::map<std::string, T, std::less<>>, std::less<>>;
    template <typename T>
    static const T* find(const Table<T>& table, std::string_view kind, std::string_view name);
    template <typename T>
    static void put(Table<T>& table, std::string_view kind, std::string_view name, T value);

    Table<std::shared_ptr<StyleBox>> _styles;
    Table<Color> _colors;
    Table<int> _font_sizes;
    Table<std::shared_ptr<Font>> _fonts;
    Table<int> _constants;
    Table<std::shared_ptr<Texture>> _icons;
    // Widgets may be built on the loading thread, so the counter is atomic.
    static inline std::atomic<std::uint64_t> _generation{1};
};

}  // namespace quelmar
