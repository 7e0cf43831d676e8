// The HUD and its windows keep their pictures: a frame where nothing changed neither lays out
// nor paints a kept panel again, and hovering a button repaints only the window it is in, whose
// next frame shows the hover.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/cached_panel.hpp"
#include "engine/window.hpp"
#include "ui/hud/hud_fixture.hpp"
#include "ui/hud/hud_windows_fixture.hpp"

namespace quelmar {
namespace {

using test::hud::HudTest;

// Walks the tree depth first and appends to both lists without clearing them. Panels are taken
// even when hidden, while buttons count only if they are visible, since a hidden one can't be
// hovered.
void collect(Node& node, std::vector<CachedPanel*>& panels, std::vector<Button*>& buttons) {
    if (auto* panel = dynamic_cast<CachedPanel*>(&node)) {
        panels.push_back(panel);
    }
    if (auto* button = dynamic_cast<Button*>(&node); button != nullptr && button->is_visible_in_tree()) {
        buttons.push_back(button);
    }
    for (const auto& child : node.children()) {
        collect(*child, panels, buttons);
    }
}

// Finds the nearest kept panel, starting with the node itself and climbing through its parents.
// With nested panels the innermost one wins; null means that there is none.
CachedPanel* kept_layer_of(Node* node) {
    for (; node != nullptr; node = node->parent()) {
        if (auto* panel = dynamic_cast<CachedPanel*>(node)) {
            return panel;
        }
    }
    return nullptr;
}

TEST_F(HudTest, AStillFrameCostsNothingAndAHoverRepaintsItsWindowOnly) {
    const auto window = test::hud::open_render_window();
    ASSERT_NE(window, nullptr);
    start_hud();
    real->toggle_inventory();
    // The short run and the two draws let the opened bag settle and the first paints happen, so
    // that the counters compared below start from a HUD at rest.
    run(0.3);
    viewport->draw(window->renderer());
    viewport->draw(window->renderer());

    std::vector<CachedPanel*> panels;
    std::vector<Button*> buttons;
    std::vector<CachedPanel*> bag_panels;
    collect(tree.root(), panels, buttons);
    // The first walk covered the whole tree, so its buttons are dropped and collected again from
    // the bag alone. The bag's panels go to a separate list, because adding them to `panels` would
    // enter them twice.
    buttons.clear();
    collect(HUDWindowsTestAccess::inventory(*real), bag_panels, buttons);
    ASSERT_GE(panels.size(), 3u) << "the HUD's panels and the bag keep pictures";
    ASSERT_FALSE(buttons.empty()) << "the bag has a button to hover";
    // Reads the paint counters in the order of `panels`, so that two snapshots can be compared
    // index by index.
    const auto paints = [&panels] {
        std::vector<int> out;
        for (const CachedPanel* panel : panels) {
            out.push_back(panel->paints());
        }
        return out;
    };

    const std::uint64_t layouts = viewport->layout_runs();
    const std::vector<int> before = paints();
    viewport->draw(window->renderer());
    EXPECT_EQ(viewport->layout_runs(), layouts) << "nothing changed, nothing laid out";
    EXPECT_EQ(paints(), before) << "nothing changed, nothing painted";

    Button* button = buttons.front();
    const CachedPanel* bag = kept_layer_of(button);
    ASSERT_NE(bag, nullptr);
    const FRect at = button->global_rect();
    const Vec2 centre{at.x + at.w / 2, at.y + at.h / 2};
    // Has to be read before the pointer moves, as the unhovered colour to compare with. For a
    // button at (100, 50) of 80 x 24, the pointer goes to (140, 62) and the pixel read is (143,
    // 52).
    const Rgba8 plain = window->renderer().read_pixels().get_pixel(static_cast<int>(centre.x) + 3,
                                                                   static_cast<int>(at.y) + 2);
    viewport->push_input(InputEvent::mouse_motion(centre));
    viewport->draw(window->renderer());
    const std::vector<int> after = paints();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        // The hovered button's panel gains exactly one paint and the others none. More than one
        // would mean repeated work within a single frame.
        EXPECT_EQ(after[i] - before[i], panels[i] == bag ? 1 : 0) << panels[i]->name();
    }
    const Rgba8 lit = window->renderer().read_pixels().get_pixel(static_cast<int>(centre.x) + 3,
                                                                 static_cast<int>(at.y) + 2);
    EXPECT_FALSE(lit == plain) << "the hover shows in the next frame's pixels";
}

}  // namespace
}  // namespace quelmar
