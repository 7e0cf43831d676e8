// Controls report their own changes: a new value repaints the kept picture above them and, when
// it changes what they need, lays out again; the value they already hold, or a change while
// hidden, costs nothing; a frame where nothing changed neither lays out nor paints.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/canvas_layer.hpp"
#include "engine/clock.hpp"
#include "engine/image.hpp"
#include "engine/scene_tree.hpp"
#include "engine/texture.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/cached_panel.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"

namespace quelmar {
namespace {

// The picture's side becomes the texture's natural size, so swapping an 8 for a 24 also changes
// what a control showing it needs.
std::shared_ptr<Texture> square(int side) {
    Image image(side, side);
    image.fill(Rgba8{200, 100, 50, 255});
    return Texture::from_image(std::move(image));
}

// The clock, tree and viewport are declared in this order because each one takes the one before it
// by reference. The constructor checks no window, so a test must assert that the window is not
// null before its first frame(), which dereferences it.
class ChangeProtocol : public ::testing::Test {
protected:
    ChangeProtocol() {
        Window::Options options;
        options.width = 320;
        options.height = 200;
        options.software = true;
        window = Window::open(options);
        viewport.set_size({320, 200});
        auto* layer = tree.root().add<CanvasLayer>(1);
        panel = layer->add<CachedPanel>();
        auto style = std::make_shared<StyleBoxFlat>();
        style->bg_color = Color{0.1f, 0.1f, 0.2f, 1};
        panel->add_theme_stylebox_override("panel", style);
        panel->set_position({10, 10});
        // Tests add their controls here, inside the cached panel, so that both a layout and a
        // repaint of the panel's picture can be counted for them.
        column = panel->add<VBoxContainer>();
    }
    // Draws a frame; what it cost in layouts and paints.
    struct Cost {
        std::uint64_t layouts;
        int paints;
    };
    // Takes both counters before the draw and returns how far they moved. Only work done inside
    // draw() is counted: a layout forced between two frames would not show up in either cost.
    Cost frame() {
        const std::uint64_t layouts = viewport.layout_runs();
        const int paints = panel->paints();
        viewport.draw(window->renderer());
        return {viewport.layout_runs() - layouts, panel->paints() - paints};
    }

    ManualClock clock;
    SceneTree tree{clock};
    Viewport viewport{tree};
    std::unique_ptr<Window> window;
    CachedPanel* panel = nullptr;
    VBoxContainer* column = nullptr;
};

// Each kind of control, a way to set one property to the value it holds and to a new one, and
// whether the new value changes what the control needs (so a layout runs) or only its looks.
struct Case {
    std::string kind;
    // Adds the control to the column and returns it already holding the value that same() will set
    // again, so the two must be kept in step.
    std::function<Control*(VBoxContainer&)> make;
    std::function<void(Control&)> same;
    std::function<void(Control&)> change;
    // Expected layouts after change(): one if true, none if false. The expected paint is one
    // either way.
    bool lays_out;
};

TEST_F(ChangeProtocol, ANewValueMarksWhatItShouldAndTheSameValueNothing) {
    ASSERT_NE(window, nullptr);
    // The lambdas below capture these two by reference, so they must live as long as the table
    // does.
    const std::shared_ptr<Texture> small = square(8);
    const std::shared_ptr<Texture> big = square(24);
    const Case cases[] = {
        {"label text", [](VBoxContainer& c) { return c.add<Label>("um"); },
         [](Control& c) { static_cast<Label&>(c).set_text("um"); },
         [](Control& c) { static_cast<Label&>(c).set_text("um texto maior"); }, true},
        {"colour", [](VBoxContainer& c) { return c.add<ColorRect>(Color{1, 0, 0, 1}); },
         [](Control& c) { static_cast<ColorRect&>(c).set_color(Color{1, 0, 0, 1}); },
         [](Control& c) { static_cast<ColorRect&>(c).set_color(Color{0, 1, 0, 1}); }, false},
        {"texture",
         [&small](VBoxContainer& c) {
             auto* rect = c.add<TextureRect>();
             rect->set_texture(small);
             return rect;
         },
         [&small](Control& c) { static_cast<TextureRect&>(c).set_texture(small); },
         [&big](Control& c) { static_cast<TextureRect&>(c).set_texture(big); }, true},
        {"bar value",
         [](VBoxContainer& c) {
             auto* bar = c.add<ProgressBar>();
             // A fixed minimum, with 3 and 7 both within the maximum of 10, leaves the filled part
             // as the only thing that changes.
             bar->set_custom_minimum_size({100, 10});
             bar->set_max(10);
             bar->set_value(3);
             return bar;
         },
         [](Control& c) { static_cast<ProgressBar&>(c).set_value(3); },
         [](Control& c) { static_cast<ProgressBar&>(c).set_value(7); }, false},
        {"button text", [](VBoxContainer& c) { return c.add<Button>("Ok"); },
         [](Control& c) { static_cast<Button&>(c).set_text("Ok"); },
         [](Control& c) { static_cast<Button&>(c).set_text("Cancelar tudo"); }, true},
        {"button disabled", [](VBoxContainer& c) { return c.add<Button>("Ok"); },
         [](Control& c) { static_cast<Button&>(c).set_disabled(false); },
         [](Control& c) { static_cast<Button&>(c).set_disabled(true); }, false},
        {"field text",
         [](VBoxContainer& c) {
             auto* edit = c.add<LineEdit>();
             // The fixed width keeps the typed text from deciding the field's size, so going from
             // empty to "abc" is expected to repaint without a layout.
             edit->set_custom_minimum_size({120, 0});
             return edit;
         },
         [](Control& c) { static_cast<LineEdit&>(c).set_text(""); },
         [](Control& c) { static_cast<LineEdit&>(c).set_text("abc"); }, false},
        {"minimum size",
         [](VBoxContainer& c) {
             auto* rect = c.add<ColorRect>(Color{0, 0, 1, 1});
             rect->set_custom_minimum_size({20, 20});
             return rect;
         },
         [](Control& c) { c.set_custom_minimum_size({20, 20}); },
         [](Control& c) { c.set_custom_minimum_size({40, 30}); }, true},
        {"scroll",
         [](VBoxContainer& c) {
             auto* scroll = c.add<ScrollContainer>();
             // A view 40 high over a child 200 high leaves 160 to scroll, so an offset of 30 is
             // within range. The case expects a layout even though the container's own minimum
             // stays 100 by 40.
             scroll->set_custom_minimum_size({100, 40});
             auto* tall = scroll->add<ColorRect>(Color{0, 1, 1, 1});
             tall->set_custom_minimum_size({80, 200});
             return scroll;
         },
         [](Control& c) { static_cast<ScrollContainer&>(c).set_v_scroll(0); },
         [](Control& c) { static_cast<ScrollContainer&>(c).set_v_scroll(30); }, true},
        {"visibility", [](VBoxContainer& c) { return c.add<ColorRect>(Color{1, 1, 0, 1}); },
         [](Control& c) { c.set_visible(true); }, [](Control& c) { c.set_visible(false); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        // A sibling keeps the column's minimum its own when the control hides.
        Control* control = k.make(*column);
        // Raises each side of the minimum to at least 4 and leaves larger sides alone: the bar
        // keeps 100 by 10, while the field's 120 by 0 becomes 120 by 4. It runs before the first
        // frame, so its own cost is never measured.
        control->set_custom_minimum_size(
            {std::max(control->custom_minimum_size().x, 4.0f), std::max(control->custom_minimum_size().y, 4.0f)});
        // The first frame pays for adding the control. Only the second one can show that an
        // unchanged tree costs nothing.
        frame();
        const Cost settled = frame();
        EXPECT_EQ(settled.layouts, 0u) << "nothing changed";
        EXPECT_EQ(settled.paints, 0);

        k.same(*control);
        const Cost same = frame();
        EXPECT_EQ(same.layouts, 0u) << "the value it already held";
        EXPECT_EQ(same.paints, 0);

        k.change(*control);
        // Exactly one paint is wanted: none would leave a stale picture, and two would mean the
        // change was drawn twice.
        const Cost changed = frame();
        EXPECT_EQ(changed.paints, 1) << "a new value shows in the next picture";
        EXPECT_EQ(changed.layouts, k.lays_out ? 1u : 0u);
        // The removal itself changes the column, so a frame is drawn here to keep its cost apart
        // from the next case. The control is not touched again after this.
        column->remove_child(control);
        frame();
    }
}

TEST_F(ChangeProtocol, AHiddenControlsChangesCostNothingUntilItShows) {
    ASSERT_NE(window, nullptr);
    auto* label = column->add<Label>("visível");
    auto* hidden = column->add<Label>("escondido");
    auto* bar = column->add<ProgressBar>();
    bar->set_custom_minimum_size({80, 8});
    // Both are hidden before the first frame, and two frames then let the additions and the hiding
    // settle before anything is measured.
    hidden->hide();
    bar->hide();
    frame();
    frame();
    // One change that would alter the needed size and one that would alter only the looks, so both
    // kinds are tried while hidden.
    hidden->set_text("um texto bem mais comprido");
    bar->set_value(50);
    const Cost unseen = frame();
    EXPECT_EQ(unseen.layouts, 0u);
    EXPECT_EQ(unseen.paints, 0);

    // The text set while hidden has to be picked up now, in a single layout and a single paint.
    // The bar stays hidden.
    hidden->show();
    const Cost shown = frame();
    EXPECT_EQ(shown.layouts, 1u);
    EXPECT_EQ(shown.paints, 1);
    // At least, not equal, since the panel must also hold the other label and may be wider than
    // this text.
    EXPECT_GE(panel->size().x, hidden->combined_minimum_size().x) << "it takes the size of its new text";
    EXPECT_EQ(label->text(), "visível");
}

}  // namespace
}  // namespace quelmar
