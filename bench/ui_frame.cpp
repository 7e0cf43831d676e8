// Frame cost of a busy interface on the software renderer: 200 labels, 40 item cells and a
// rich-text log, laid out and drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/canvas_layer.hpp"
#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "ui/ui_style.hpp"

namespace {

using namespace quelmar;

// A software-rendered window, offscreen unless the caller chose a video driver.
auto open_window() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Window::Options options;
    options.software = true;
    return Window::open(options);
}

// A scene tree drawn into the window.
struct Stage {
    // The members are built before this body runs, in the order they are declared: the tree needs
    // the clock and the viewport needs the tree, so that order must stay.
    explicit Stage(Window& window) { viewport.set_size(window.size()); }
    ManualClock clock;
    SceneTree tree{clock};
    Viewport viewport{tree};
};

void BM_InterfaceFrame(benchmark::State& state) {
    const auto window = open_window();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    // Declared after the window, so it is destroyed first and the window outlives everything drawn
    // into it.
    Stage stage(*window);
    SceneTree& tree = stage.tree;
    Viewport& viewport = stage.viewport;
    auto* layer = tree.root().add<CanvasLayer>(1);
    auto* root = layer->add<Control>();
    root->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    root->set_theme(UIStyle::theme());

    // A bit mask of what is visible: 1 the labels, 2 the item cells, 4 the log. With 2, only the
    // test for the cells is non-zero. Hidden parts are still built, so the tree has the same nodes
    // for every argument.
    const int parts = static_cast<int>(state.range(0));
    auto* labels = root->add<GridContainer>(10);
    labels->set_visible((parts & 1) != 0);
    labels->set_position({10, 10});
    for (int i = 0; i < 200; ++i) {
        labels->add_child(UIStyle::label("Item " + std::to_string(i) + " ◆", 12));
    }
    auto* cells_panel = root->add<PanelContainer>();
    cells_panel->add_theme_stylebox_override("panel", UIStyle::frame("window"));
    cells_panel->set_position({700, 300});
    cells_panel->set_visible((parts & 2) != 0);
    auto* cells = cells_panel->add<GridContainer>(8);
    Image icon(32, 32, Rgba8{200, 60, 60, 255});
    // One texture serves all forty cells and is made before the timed loop.
    const auto texture = Texture::from_image(icon);
    for (int i = 0; i < 40; ++i) {
        auto* cell = cells->add<PanelContainer>();
        // Even cells take one style and odd cells the other, twenty of each.
        cell->add_theme_stylebox_override("panel", i % 2 == 0 ? UIStyle::slot_box() : UIStyle::frame("slot"));
        cell->set_custom_minimum_size({46, 46});
        auto* pic = cell->add<TextureRect>(texture);
        pic->set_expand(true);
        pic->set_stretch(TextureRect::Stretch::keep_aspect_centered);
        cell->add_child(UIStyle::label(std::to_string(i), 11));
    }
    auto* log = root->add<RichTextLabel>();
    log->set_rect({10, 420, 420, 200});
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += "[color=#ffcc66]Zeca[/color] ganhou [b]" + std::to_string(i * 7) + "[/b] de ouro ☀\n";
    }
    log->set_text(text);
    // Thirty lines in a box 200 high leave under 7 units a line, so the text overflows at ordinary
    // font sizes and the view follows its end.
    log->set_scroll_following(true);
    log->set_visible((parts & 4) != 0);

    // Nothing in the loop changes a node or advances the clock, so the iterations repeat the same
    // picture.
    for (auto _ : state) {
        viewport.draw(window->renderer());
        window->renderer().present();
    }
}
// The whole interface runs first, then each part alone, to show which one a change in the total
// comes from.
BENCHMARK(BM_InterfaceFrame)->Arg(7)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The same without the interface: what the clear and present alone cost.
void BM_EmptyFrame(benchmark::State& state) {
    const auto window = open_window();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    // The tree stays empty, which makes this the baseline: if the full interface takes 3.0 ms and
    // this 0.5 ms, the interface itself costs about 2.5 ms.
    Stage stage(*window);
    for (auto _ : state) {
        stage.viewport.draw(window->renderer());
        window->renderer().present();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

