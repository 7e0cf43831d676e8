/*
 * Drives the UI widgets through the same Viewport calls a window would use, then reads back their
 * values, text and signals. The Widgets fixture supplies a clock, a scene tree and a 400 by 300
 * viewport. Most tests add a widget to the tree root, give it a size, push mouse, touch or key
 * events and compare the outcome with numbers worked out from that size. Where positions come from
 * a container or a themed widget, layout() runs before the events. Range and LineEdit are also
 * tested as bare objects outside the tree, and the last test checks the drawing order of canvas
 * items.
 */
#include <gtest/gtest.h>

#include "engine/canvas_layer.hpp"
#include "engine/clock.hpp"
#include "engine/font.hpp"
#include "engine/scene_tree.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/range.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/spin_box.hpp"
#include "engine/viewport.hpp"
#include "engine/ui/h_slider.hpp"

namespace quelmar {
namespace {

class Widgets : public ::testing::Test {
protected:
    Widgets() { viewport.set_size({400, 300}); }
    // Sends the motion first, so the viewport has the pointer at the spot before the button goes
    // down, then presses and releases at the same point, which makes a full click.
    void click(Vec2 at) {
        viewport.push_input(InputEvent::mouse_motion(at));
        viewport.push_input(InputEvent::mouse_button(at, MouseButton::left, true));
        viewport.push_input(InputEvent::mouse_button(at, MouseButton::left, false));
    }
    // The order of these three members matters: the tree is built from the clock and the viewport
    // from the tree, and they are destroyed in the reverse order.
    ManualClock clock;
    SceneTree tree{clock};
    Viewport viewport{tree};
};

TEST_F(Widgets, RangeClampsAndSnaps) {
    Range range;
    range.set_min(0);
    range.set_max(10);
    range.set_step(0.5);
    std::vector<double> seen;
    auto c = range.value_changed.connect([&](double v) { seen.push_back(v); });
    // With a step of 0.5, 3.3 is 6.6 steps and rounds to 7, giving 3.5, while 7.74 is 15.48 steps
    // and rounds to 15, giving 7.5. The values -4 and 42 lie outside 0 to 10 and land on the ends.
    const struct {
        double asked, kept;
    } cases[] = {{3.3, 3.5}, {3.6, 3.5}, {-4, 0}, {42, 10}, {7.74, 7.5}};
    for (const auto& k : cases) {
        range.set_value(k.asked);
        EXPECT_DOUBLE_EQ(range.value(), k.kept) << k.asked;
    }
    // Five values were set but four signals came: 3.6 snaps to the 3.5 already held, and a value
    // that does not change is not reported.
    EXPECT_EQ(seen, (std::vector<double>{3.5, 0, 10, 7.5}));
    EXPECT_DOUBLE_EQ(range.ratio(), 0.75);
}

TEST_F(Widgets, SpinBoxStepsAndReadsTypedNumbers) {
    auto* spin = tree.root().add<SpinBox>();
    spin->set_min(1);
    spin->set_max(20);
    spin->set_step(1);
    spin->set_value(5);
    spin->set_suffix("s");
    spin->set_size({120, 30});
    // The suffix is joined to the number with a space, for display only; value() stays a plain
    // number.
    EXPECT_EQ(spin->line_edit().text(), "5 s");
    viewport.layout();
    // The arrows sit at the right edge of the 120-pixel box. A click at y 5 of 30 steps up, 5 to
    // 6, and two at y 25 step down, 6 to 4.
    click({115, 5});
    EXPECT_EQ(spin->value(), 6);
    click({115, 25});
    click({115, 25});
    EXPECT_EQ(spin->value(), 4);
    // A positive wheel movement over the box raises the value by one step, 4 to 5.
    viewport.push_input(InputEvent::mouse_wheel({50, 15}, {0, 1}));
    EXPECT_EQ(spin->value(), 5);
    spin->line_edit().grab_focus();
    // The field still shows a number with its suffix, so it is emptied before typing; otherwise
    // the keys would add to the old text.
    spin->line_edit().set_text("");
    for (const char* ch : {"1", "7"}) {
        viewport.push_input(InputEvent::key(ch[0], true, ch));
    }
    // Enter turns the typed text into the value and writes the field again with its suffix, so
    // "17" becomes "17 s".
    viewport.push_input(InputEvent::key(keys::ENTER, true));
    EXPECT_EQ(spin->value(), 17);
    EXPECT_EQ(spin->line_edit().text(), "17 s");
    // A typed number obeys the same limits as set_value: 99 is over the maximum and becomes 20.
    spin->line_edit().set_text("99");
    viewport.push_input(InputEvent::key(keys::ENTER, true));
    EXPECT_EQ(spin->value(), 20);
    // The focus is still in the line edit after Enter, and the Down key there steps the spin box
    // from 20 to 19.
    viewport.push_input(InputEvent::key(keys::DOWN, true));
    EXPECT_EQ(spin->value(), 19);
}

TEST_F(Widgets, SliderFollowsThePointerInSteps) {
    auto* slider = tree.root().add<HSlider>();
    slider->set_min(0);
    slider->set_max(100);
    slider->set_step(10);
    // A width of 212 less the 12-pixel knob leaves 200 pixels of travel for 100 units, so 2 pixels
    // make one unit. Pointer x 106 is 100 pixels along, which gives 50.
    slider->set_size({212, 16});
    viewport.layout();
    // The knob's middle runs from 6 to 206 (a 12-pixel knob without a theme).
    click({106, 8});
    EXPECT_EQ(slider->value(), 50);
    viewport.push_input(InputEvent::mouse_button({6, 8}, MouseButton::left, true));
    // The drag ends 184 pixels along the travel, which is 92 units, and the step of 10 snaps that
    // to 90.
    viewport.push_input(InputEvent::mouse_motion({190, 8}));
    viewport.push_input(InputEvent::mouse_button({190, 8}, MouseButton::left, false));
    EXPECT_EQ(slider->value(), 90);
    viewport.push_input(InputEvent::mouse_wheel({50, 8}, {0, -1}));
    EXPECT_EQ(slider->value(), 80);
}

TEST_F(Widgets, LineEditLimitsAndSecretText) {
    LineEdit edit;
    // The limit cuts text as it is set: "abcdefg" keeps its first four characters and the caret
    // ends up behind them.
    edit.set_max_length(4);
    edit.set_text("abcdefg");
    EXPECT_EQ(edit.text(), "abcd");
    EXPECT_EQ(edit.caret_column(), 4u);
    // A maximum of 0 means no limit, which lets the next insertion grow the text to seven
    // characters.
    edit.set_max_length(0);
    edit.set_caret_column(1);
    // The inserted text has three characters but takes more bytes in UTF-8. The caret moves from 1
    // to 4, so columns count characters, not bytes.
    edit.insert_text_at_caret("ção");
    EXPECT_EQ(edit.text(), "açãobcd");
    EXPECT_EQ(edit.caret_column(), 4u);
    edit.set_secret(true);
    EXPECT_TRUE(edit.is_secret());
    EXPECT_TRUE(edit.wants_text_input());
    // Hiding the text does not stop the field from asking for text input, but making it read-only
    // does.
    edit.set_editable(false);
    EXPECT_FALSE(edit.wants_text_input());
}

TEST_F(Widgets, APlaceholderWiderThanTheFieldIsDrawnSmallerToFit) {
    auto* edit = tree.root().add<LineEdit>();
    edit->set_placeholder("Enter para falar • @nome = privado");
    edit->set_size({400, 28});
    const int own = edit->get_theme_font_size();
    // At 400 pixels the placeholder fits, so it keeps the theme's own size; only the narrower
    // field below makes it shrink.
    EXPECT_EQ(edit->placeholder_font_size(), own);
    edit->set_size({200, 28});
    const int fitted = edit->placeholder_font_size();
    EXPECT_LT(fitted, own);
    EXPECT_GE(fitted, LineEdit::PLACEHOLDER_MIN_SIZE);
    // The text has to fit inside the style box's content area, not the full 200 pixels, so the
    // margins are taken off before comparing.
    const float room = edit->get_theme_stylebox("normal")->content_rect({0, 0, 200, 28}).w;
    EXPECT_LE(edit->get_theme_font()->text_width(edit->placeholder(), fitted), room);
}

TEST_F(Widgets, ScrollContainerScrollsOverButtons) {
    auto* scroll = tree.root().add<ScrollContainer>();
    scroll->set_size({100, 100});
    auto* list = scroll->add<VBoxContainer>();
    list->set_separation(0);
    // Ten rows of 30 pixels with no gap make a list 300 high. The window shows 100 of it, which
    // leaves 200 to scroll.
    for (int i = 0; i < 10; ++i) {
        list->add<Button>("linha")->set_custom_minimum_size({0, 30});
    }
    viewport.layout();
    EXPECT_EQ(scroll->max_v_scroll(), 200);
    viewport.push_input(InputEvent::mouse_wheel({50, 50}, {0, -1}));
    EXPECT_EQ(scroll->v_scroll(), ScrollContainer::WHEEL_STEP);
    // The further notches ask for more than is left, and the offset stops at 200 instead of
    // running past the end.
    for (int i = 0; i < 10; ++i) {
        viewport.push_input(InputEvent::mouse_wheel({50, 50}, {0, -1}));
    }
    EXPECT_EQ(scroll->v_scroll(), 200);
    // Lays the rows out at the new offset before clicks are aimed at them.
    viewport.layout();
    // The last button is now the one at the bottom, and clicks reach it there.
    auto* last = static_cast<Button*>(list->child_controls().back());
    int presses = 0;
    auto c = last->pressed.connect([&] { ++presses; });
    // Window y 90 plus the offset of 200 is list y 290, inside the last row, which covers 270 to
    // 300.
    click({50, 90});
    EXPECT_EQ(presses, 1);
    // Clicks outside the visible window do not reach hidden rows.
    auto* first = static_cast<Button*>(list->child_controls().front());
    int hidden_presses = 0;
    auto c2 = first->pressed.connect([&] { ++hidden_presses; });
    click({50, 150});
    EXPECT_EQ(hidden_presses, 0);
}

TEST_F(Widgets, FittingScrollGrowsWithItsChildUntilItsCapThenScrolls) {
    auto* scroll = tree.root().add<ScrollContainer>();
    // With fit_content the container asks for its child's full minimum size, 120 by 300, rather
    // than a small window onto it.
    scroll->set_fit_content(true);
    auto* child = scroll->add<Control>();
    child->set_custom_minimum_size({120, 300});
    EXPECT_EQ(scroll->combined_minimum_size(), (Vec2{120, 300}));
    scroll->set_height_cap(100);
    // Held shorter, it makes room for its bar beside the child.
    EXPECT_EQ(scroll->combined_minimum_size(), (Vec2{120 + ScrollContainer::BAR_WIDTH + 2, 100}));
    // Takes the capped minimum as the real size. The child still needs 300 in a window of 100, so
    // 200 can be scrolled.
    scroll->reset_size();
    viewport.layout();
    EXPECT_EQ(scroll->max_v_scroll(), 200);
}

TEST_F(Widgets, AFingerPressesAPlainButtonAsItLifts) {
    auto* b = tree.root().add<Button>("Salvar");
    b->set_size({80, 30});
    int presses = 0;
    auto c = b->pressed.connect([&] { ++presses; });
    // Touching down alone does not press. The press comes at the lift, and the finger may drift a
    // little, here 2 pixels, as long as it is still on the button.
    viewport.push_input(InputEvent::touch({10, 10}, 0, true));
    EXPECT_EQ(presses, 0);
    viewport.push_input(InputEvent::touch({12, 10}, 0, false));
    EXPECT_EQ(presses, 1);
    // Lifted away from the button: no press.
    viewport.push_input(InputEvent::touch({10, 10}, 0, true));
    viewport.push_input(InputEvent::touch({200, 200}, 0, false));
    EXPECT_EQ(presses, 1);
    // A disabled button takes the finger and does nothing.
    b->set_disabled(true);
    viewport.push_input(InputEvent::touch({10, 10}, 0, true));
    viewport.push_input(InputEvent::touch({10, 10}, 0, false));
    EXPECT_EQ(presses, 1);
}

TEST_F(Widgets, ToggleButtonsFlipAndReport) {
    auto* b = tree.root().add<Button>("Som");
    b->set_toggle_mode(true);
    b->set_size({60, 30});
    std::vector<bool> states;
    // The signal carries the new state, so two clicks report true and then false.
    auto c = b->toggled.connect([&](bool on) { states.push_back(on); });
    click({10, 10});
    click({10, 10});
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    // Released outside: no press.
    viewport.push_input(InputEvent::mouse_button({10, 10}, MouseButton::left, true));
    viewport.push_input(InputEvent::mouse_button({200, 200}, MouseButton::left, false));
    EXPECT_EQ(states.size(), 2u);
}

TEST(CanvasOrder, ZThenYWhenAsked) {
    CanvasItem parent;
    parent.set_y_sort(true);
    const struct {
        const char* name;
        float y;
        int z;
    } items[] = {{"low", 50, 0}, {"high", 10, 0}, {"top", 90, 1}, {"under", 70, -1}};
    for (const auto& i : items) {
        auto* c = parent.add<CanvasItem>(i.name);
        c->set_position({0, i.y});
        c->set_z_index(i.z);
    }
    // Plain nodes are looked through.
    parent.add<Node>("group")->add<CanvasItem>("nested")->set_position({0, 30});
    std::vector<std::string> order;
    for (const CanvasItem* c : parent.canvas_children()) {
        order.push_back(c->name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"under", "high", "nested", "low", "top"}));
}

}  // namespace
}  // namespace quelmar
