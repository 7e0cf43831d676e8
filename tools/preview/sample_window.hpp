#pragma once

#include <optional>

#include "engine/geometry.hpp"
#include "engine/image.hpp"

namespace quelmar::preview {

// A market window built from the shared look (frame, title, item cells of every rarity, rich
// text, a field, bars, a slider, buttons), drawn offscreen, with where its parts landed.
struct SampleWindow {
    static constexpr int WIDTH = 720;
    static constexpr int HEIGHT = 480;

    Image shot;
    FRect buy_button;
    FRect title;
    FRect name_field;
    FRect health_bar;
};

// Nothing when no window can be opened (the reason goes to standard error).
std::optional<SampleWindow> draw_sample_window();

}  // namespace quelmar::preview
