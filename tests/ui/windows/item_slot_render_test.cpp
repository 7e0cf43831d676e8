// A row of item cells drawn offscreen for people to look at: an empty equipment cell with its
// placeholder, a stack, a rare-priced ring, a rolled tier-2 sword and a hovered cell.
#include <gtest/gtest.h>

#include "map/sprite_cache.hpp"

#include <cstdlib>
#include <filesystem>

#include "data/items.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/clock.hpp"
#include "engine/files.hpp"
#include "engine/scene_tree.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/things.hpp"
#include "map/things_item_images.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {
namespace {

// One cell stands for each look named above. The picture is judged by eye, and the checks cover
// the sprite load, the saved file, the stack's icon and its count.
TEST(ItemSlotRender, DrawsTheCells) {
    Things things;
    ASSERT_EQ(things.load(data_dir()), "");
    Items::set_image_source(std::make_shared<ThingsItemImages>(things));
    Window::Options options;
    options.width = 340;
    options.height = 90;
    options.software = true;
    const auto window = Window::open(options);
    ASSERT_NE(window, nullptr);

    ManualClock clock;
    SceneTree tree(clock);
    Viewport viewport(tree);
    viewport.set_size({340, 90});
    viewport.set_clear_color({0.08f, 0.085f, 0.11f, 1});
    auto* layer = tree.root().add<CanvasLayer>(1);
    auto* root = layer->add<Control>("Root");
    root->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    root->set_theme(UIStyle::theme());
    auto* row = root->add<HBoxContainer>();
    row->set_position({16, 16});
    row->set_separation(12);
    auto* placeholder = row->add<ItemSlot>(things.sprite_cache());
    placeholder->set_placeholder(std::string(Items::SLOT_NAMES.get("shield").label));
    // An empty key leaves the cell without an item, which is the state in which the placeholder
    // shows.
    placeholder->set_item("");
    auto* stack = row->add<ItemSlot>(things.sprite_cache());
    stack->set_item("pocao_vida", 7);
    auto* rare = row->add<ItemSlot>(things.sprite_cache());
    rare->set_item("anel_prata");
    auto* tier2 = row->add<ItemSlot>(things.sprite_cache());
    // The extra holds the tier and then the rolled bonuses: tier 2 with 3 atk and 20 hp.
    tier2->set_item("espada_curta", 1, ItemExtra{2, {{"atk", 3}, {"hp", 20}}});
    auto* hovered = row->add<ItemSlot>(things.sprite_cache());
    hovered->set_item("espada_curta", 1, ItemExtra{2, {{"atk", 3}}});
    // Nothing moves a pointer over this window, so the hover state is set by calling the handler
    // directly.
    hovered->notify_mouse_entered();

    // Layout has to run before drawing, because it gives the row's cells their places.
    viewport.layout();
    viewport.draw(window->renderer());
    const Image shot = window->renderer().read_pixels();
    // The variable picks the output folder. Without it the picture goes to
    // "artifacts/item_cells.png" under the working directory.
    const char* dir = std::getenv("QUELMAR_ARTIFACTS");
    const std::filesystem::path out = std::filesystem::path(dir != nullptr ? dir : "artifacts") / "item_cells.png";
    std::filesystem::create_directories(out.parent_path());
    EXPECT_EQ(shot.save_png(out), "");
    EXPECT_NE(stack->icon().texture(), nullptr);
    EXPECT_EQ(stack->count_label().text(), "7");
    // The image source was built over the local things, so Items drops it before things is
    // destroyed.
    Items::set_image_source(nullptr);
}

}  // namespace
}  // namespace quelmar
