// A cached panel looks like the panel drawn in place and paints again only when something in it
// changed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/canvas_layer.hpp"
#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/ui/cached_panel.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"

namespace quelmar {
namespace {

TEST(CachedPanel, PaintsOnceUntilAChildChangesAndScales) {
    Window::Options options;
    options.width = 200;
    options.height = 120;
    options.software = true;
    const auto window = Window::open(options);
    ASSERT_NE(window, nullptr);
    ManualClock clock;
    SceneTree tree(clock);
    Viewport viewport(tree);
    viewport.set_size({200, 120});
    auto* layer = tree.root().add<CanvasLayer>(1);
    auto* panel = layer->add<CachedPanel>();
    auto style = std::make_shared<StyleBoxFlat>();
    style->bg_color = Color{0.2f, 0.4f, 0.8f, 1};
    panel->add_theme_stylebox_override("panel", style);
    panel->set_position({20, 10});
    panel->set_custom_minimum_size({100, 60});
    auto* inner = panel->add<ColorRect>(Color{1, 0, 0, 1});
    inner->set_custom_minimum_size({10, 10});

    viewport.draw(window->renderer());
    Image shot = window->renderer().read_pixels();
    EXPECT_EQ(shot.get_pixel(25, 15), (Rgba8{255, 0, 0, 255}));  // the child, where it stands
    EXPECT_EQ(shot.get_pixel(5, 5).b, 0);                        // nothing outside the panel
    viewport.draw(window->renderer());
    EXPECT_EQ(panel->paints(), 1);

    // A child's change reaches the panel's picture on the next frame.
    inner->set_color(Color{0, 1, 0, 1});
    viewport.draw(window->renderer());
    EXPECT_EQ(window->renderer().read_pixels().get_pixel(25, 15), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(panel->paints(), 2);

    // A new interface scale paints again at the new size.
    viewport.set_size({100, 60});
    viewport.set_content_scale(2);
    viewport.draw(window->renderer());
    EXPECT_EQ(panel->paints(), 3);
    EXPECT_EQ(window->renderer().read_pixels().get_pixel(45, 25), (Rgba8{0, 255, 0, 255}));
}

}  // namespace
}  // namespace quelmar
