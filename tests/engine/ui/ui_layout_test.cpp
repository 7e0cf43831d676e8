/*
 * Checks the exact sizes and positions that containers and anchors give their children. Minimum
 * sizes are added up from the children to their parents, and viewport.layout() then hands out
 * rectangles from the top down, so sizes are read only after it has run. Most cases use plain
 * boxes with fixed minimums, which lets the expected numbers be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/viewport.hpp"
#include "engine/ui/center_container.hpp"

namespace quelmar {
namespace {

// Controls go straight under the root of an 800 by 600 viewport, which is therefore the area that
// anchors refer to until a test resizes it.
class UiLayout : public ::testing::Test {
protected:
    UiLayout() { viewport.set_size({800, 600}); }
    template <typename T, typename... Args>
    T* add(Args&&... args) {
        return tree.root().add<T>(std::forward<Args>(args)...);
    }
    // A bare control with nothing but a minimum size. By default it fills the room it is given
    // across without asking for a share of what is left over.
    static Control* box(Node& parent, Vec2 min, int h_flags = size_flags::FILL) {
        auto* c = parent.add<Control>();
        c->set_custom_minimum_size(min);
        c->set_h_size_flags(h_flags);
        return c;
    }

    ManualClock clock;
    SceneTree tree{clock};
    Viewport viewport{tree};
};

TEST_F(UiLayout, PanelMarginsAndBoxSeparationGiveTheSizes) {
    auto* panel = add<PanelContainer>();
    auto style = std::make_shared<StyleBoxFlat>();
    style->set_content_margin(SIDE_LEFT, 10);
    style->set_content_margin(SIDE_RIGHT, 10);
    style->set_content_margin(SIDE_TOP, 8);
    style->set_content_margin(SIDE_BOTTOM, 8);
    panel->add_theme_stylebox_override("panel", style);
    auto* column = panel->add<VBoxContainer>();
    column->set_separation(6);
    Control* a = box(*column, {100, 20});
    Control* b = box(*column, {60, 30}, size_flags::SHRINK_CENTER);
    Control* c = box(*column, {40, 10}, size_flags::SHRINK_END);

    // The width is that of the widest child, and the heights add up with two gaps of 6 to 72. The
    // panel then adds 20 across and 16 down for its margins.
    EXPECT_EQ(column->combined_minimum_size(), (Vec2{100, 20 + 6 + 30 + 6 + 10}));
    EXPECT_EQ(panel->combined_minimum_size(), (Vec2{120, 72 + 16}));
    viewport.layout();
    EXPECT_EQ(panel->size(), (Vec2{120, 88}));
    EXPECT_EQ(column->rect(), (FRect{10, 8, 100, 72}));
    EXPECT_EQ(a->rect(), (FRect{0, 0, 100, 20}));
    // Centred in the 100 wide column, a width of 60 starts at x 20. The next child, aligned to the
    // end, starts at 100 - 40 = 60, below 26 + 30 + 6.
    EXPECT_EQ(b->rect(), (FRect{20, 26, 60, 30}));
    EXPECT_EQ(c->rect(), (FRect{60, 62, 40, 10}));
    EXPECT_EQ(a->global_position(), (Vec2{10, 8}));
}

TEST_F(UiLayout, ExpandingChildrenShareTheRestByRatio) {
    auto* row = add<HBoxContainer>();
    row->set_separation(0);
    row->set_size({300, 20});
    Control* fixed = box(*row, {60, 10});
    Control* one = box(*row, {0, 10}, size_flags::EXPAND_FILL);
    Control* two = box(*row, {0, 10}, size_flags::EXPAND_FILL);
    two->set_stretch_ratio(2);
    // A child whose share would fall below its minimum keeps the minimum.
    Control* big = box(*row, {150, 10}, size_flags::EXPAND_FILL);
    viewport.layout();
    EXPECT_EQ(fixed->size().x, 60);
    EXPECT_EQ(big->size().x, 150);
    EXPECT_EQ(one->size().x, 30);
    EXPECT_EQ(two->size().x, 60);
    EXPECT_EQ(big->position().x, 150);
}

TEST_F(UiLayout, CentringFloorsToWholePixels) {
    auto* centre = add<CenterContainer>();
    centre->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    Control* child = box(*centre, {101, 51});
    auto* anchored = add<Control>();
    anchored->set_custom_minimum_size({33, 11});
    anchored->set_anchors_and_offsets_preset(LayoutPreset::center);
    // Resized after the presets were set, so the controls must follow the new height as well.
    viewport.set_size({800, 601});
    viewport.layout();
    // (800 - 101) / 2 is 349.5 and becomes 349, while (601 - 51) / 2 is exactly 275. The anchored
    // control rounds the same way, from 383.5 to 383.
    EXPECT_EQ(child->position(), (Vec2{349, 275}));
    EXPECT_EQ(anchored->position(), (Vec2{383, 295}));
    EXPECT_EQ(anchored->size(), (Vec2{33, 11}));
}

TEST_F(UiLayout, AnchorsFollowTheParentAndShrinkToContent) {
    auto* corner = add<Control>();
    corner->set_custom_minimum_size({50, 20});
    // The 14 is the gap kept to the right and bottom edges, and it stays the same when the
    // viewport shrinks to 400 by 300.
    corner->set_anchors_and_offsets_preset(LayoutPreset::bottom_right, 14);
    auto* full = add<MarginContainer>();
    full->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    full->set_margin_all(5);
    Control* inner = box(*full, {10, 10});
    viewport.layout();
    EXPECT_EQ(corner->rect(), (FRect{800 - 14 - 50, 600 - 14 - 20, 50, 20}));
    EXPECT_EQ(inner->rect(), (FRect{5, 5, 790, 590}));
    viewport.set_size({400, 300});
    viewport.layout();
    EXPECT_EQ(corner->position(), (Vec2{400 - 64, 300 - 34}));

    auto* panel = add<PanelContainer>();
    panel->set_size({500, 500});
    panel->add<Label>("Oi");
    // The large size set by hand is given up for what the short label needs. The position set
    // afterwards must survive a layout.
    panel->reset_size();
    EXPECT_LT(panel->size().x, 100);
    panel->set_position({12, 7});
    viewport.layout();
    EXPECT_EQ(panel->position(), (Vec2{12, 7}));
}

TEST_F(UiLayout, GridColumnsTakeTheWidestChild) {
    auto* grid = add<GridContainer>(2);
    grid->add_theme_constant_override("h_separation", 4);
    grid->add_theme_constant_override("v_separation", 2);
    Control* a = box(*grid, {10, 10});
    box(*grid, {30, 5});
    Control* c = box(*grid, {20, 8});
    Control* d = box(*grid, {5, 12});
    // The columns are as wide as their widest child, 20 and 30, and the rows as high as their
    // tallest, 10 and 12.
    EXPECT_EQ(grid->combined_minimum_size(), (Vec2{20 + 4 + 30, 10 + 2 + 12}));
    viewport.layout();
    EXPECT_EQ(a->rect(), (FRect{0, 0, 20, 10}));
    EXPECT_EQ(c->rect(), (FRect{0, 12, 20, 12}));
    // The last child asks for only 5 across but fills its cell, which starts after the first
    // column and its gap, at 20 + 4.
    EXPECT_EQ(d->rect(), (FRect{24, 12, 30, 12}));
}

TEST_F(UiLayout, HiddenChildrenTakeNoRoom) {
    auto* column = add<VBoxContainer>();
    column->set_separation(4);
    box(*column, {10, 10});
    Control* gone = box(*column, {10, 50});
    box(*column, {10, 10});
    gone->hide();
    // Two boxes of 10 and one gap of 4. Counting the hidden child would add its 50 and a second
    // gap, giving 78.
    EXPECT_EQ(column->combined_minimum_size().y, 24);
}

TEST_F(UiLayout, WrappedLabelGrowsDownward) {
    auto* label = add<Label>("uma frase bem comprida que precisa quebrar em linhas");
    label->set_autowrap(true);
    label->set_custom_minimum_size({90, 0});
    const float one_line = Label("x").combined_minimum_size().y;
    // The line breaks depend on the width, so the layout must run before the lines are counted.
    viewport.layout();
    EXPECT_GE(label->lines().size(), 3u);
    EXPECT_EQ(label->combined_minimum_size().y, one_line * static_cast<float>(label->lines().size()));
    for (const auto& line : label->lines()) {
        // Measured with the same font at size 13, so no line may be wider than the 90 it was
        // wrapped to.
        EXPECT_LE(Font::sans()->text_width(line, 13), 90.0f) << line;
    }
}

}  // namespace
}  // namespace quelmar
