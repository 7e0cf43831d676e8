#pragma once

#include <optional>
#include <span>

#include "engine/geometry.hpp"

namespace quelmar {

// Where a window may stand beside the HUD's fixed panels: inside the screen and clear of
// every panel, as near as it can be to the place its layout wants.
class WindowPlacement {
public:
    // Kept free round every panel and along the screen's edges.
    static constexpr float GAP = 4;

    // The whole-pixel top-left corner nearest `wanted` at which a window of `size` is free;
    // none when no place is.
    static std::optional<Vec2> nearest(Vec2 size, Vec2 wanted, Vec2 screen, std::span<const FRect> panels);
    // The greatest whole height a window `width` wide can have and still find a free place;
    // 0 when none.
    static float room(float width, Vec2 screen, std::span<const FRect> panels);

private:
    static bool _free(const FRect& window, Vec2 screen, std::span<const FRect> panels);
};

}  // namespace quelmar
