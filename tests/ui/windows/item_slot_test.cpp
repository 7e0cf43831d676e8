// The item cell: what it shows, its border, and how it answers the pointer (clicks, long
// presses, drags and the wheel).
#include <gtest/gtest.h>

#include <vector>

#include "data/items.hpp"
#include "data/rarity.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/viewport.hpp"
#include "game/settings.hpp"
#include "map/sprite_cache.hpp"
#include "support/temp_dir.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {
namespace {

// Every sprite is a small square, so every catalogue item has an icon.
class SquareImages : public ItemImageSource {
public:
    // A sprite number of zero or less gives no image, which is how a cell can end up without an
    // icon.
    std::shared_ptr<const Image> item_sprite(int sprite) const override {
        return sprite > 0 ? std::make_shared<const Image>(8, 8) : nullptr;
    }
};

// Two cells sit in a scrollable list, and their signals are written into plain vectors and a
// counter. The tests send input or call a cell, then read those records.
class ItemSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        Items::set_image_source(std::make_shared<SquareImages>());
        viewport.set_size({400, 300});
        auto* layer = tree.root().add<CanvasLayer>(1);
        auto* root = layer->add<Control>("Root");
        root->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
        // The root covers the whole viewport, so it ignores the mouse and leaves the pointer to
        // the list and its cells.
        root->set_mouse_filter(MouseFilter::ignore);
        scroll = root->add<ScrollContainer>();
        scroll->set_position({0, 0});
        scroll->set_size({200, 100});
        auto* list = scroll->add<VBoxContainer>();
        cell = list->add<ItemSlot>(icons);
        other = list->add<ItemSlot>(icons);
        // Enough below the cells that the list has somewhere to scroll.
        list->add<Control>()->set_custom_minimum_size({10, 400});
        // Both cells read the same settings object, so a test switches touch mode for the two of
        // them at once.
        cell->settings = &settings;
        other->settings = &settings;
        keep.push_back(cell->clicked.connect([this](ItemSlot*, MouseButton b) { clicks.push_back(b); }));
        keep.push_back(cell->examined.connect([this](ItemSlot*) { ++examined; }));
        keep.push_back(other->dropped.connect([this](const Json& src, ItemSlot* dst) {
            drops.push_back(src);
            drop_targets.push_back(dst);
        }));
        keep.push_back(cell->dropped.connect([this](const Json& src, ItemSlot* dst) {
            drops.push_back(src);
            drop_targets.push_back(dst);
        }));
        // The cells get their rectangles here. centre() reads those rectangles, so pointer tests
        // depend on this call.
        viewport.layout();
    }
    // The image source belongs to Items and not to the fixture, so it is reset to keep it from
    // reaching the next test.
    void TearDown() override { Items::set_image_source(nullptr); }
    Vec2 centre(const Control& c) const { return c.global_rect().center(); }
    // The event enters through the viewport instead of the cell, so finding the control under the
    // point is part of what is tested.
    void press(Vec2 at, bool down, MouseButton b = MouseButton::left) {
        viewport.push_input(InputEvent::mouse_button(at, b, down));
    }

    // Declaration order matters from here on: settings takes its path from dir, tree takes clock
    // and viewport takes tree. Members are destroyed in the reverse order.
    test::TempDir dir;
    Settings settings{dir / "settings.cfg"};
    SpriteCache icons;
    ManualClock clock;
    SceneTree tree{clock};
    Viewport viewport{tree};
    ScrollContainer* scroll = nullptr;
    ItemSlot* cell = nullptr;
    ItemSlot* other = nullptr;
    std::vector<MouseButton> clicks;
    int examined = 0;
    std::vector<Json> drops;
    // Filled in step with drops: entry i here is the cell that received drops[i].
    std::vector<ItemSlot*> drop_targets;
    // Declared last, so the connections are destroyed first, while the vectors their handlers
    // write to still exist.
    std::vector<Connection> keep;
};

// One cell goes through all the rows without a reset, so a row also fails if text or an icon is
// left over from the row before.
TEST_F(ItemSlotTest, ShowsCountTooltipAndIcon) {
    struct Case {
        const char* key;
        int count;
        const char* count_text;
        bool has_icon;
        bool sale_line;
        bool empty_tip;
    };
    // The count shows for a stackable item or for an amount above one, so "espada_curta" gives ""
    // for 1 and "3" for 3. It does not depend on the key being known: "nao_existe" shows "2" with
    // neither icon nor tooltip.
    const Case cases[] = {
        {"pocao_vida", 1, "1", true, true, false},      // stackable one
        {"espada_curta", 1, "", true, true, false},     // not stackable
        {"pocao_vida", 0, "0", true, true, false},      // stackable none
        {"espada_curta", 3, "3", true, true, false},    // more than one always counts
        {"frag_floresta", 1, "", true, false, false},   // quest item: not for sale
        {"nao_existe", 2, "2", false, false, true},     // unknown key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        cell->set_item(c.key, c.count);
        EXPECT_EQ(cell->count_label().text(), c.count_text);
        EXPECT_EQ(cell->icon().texture() != nullptr, c.has_icon);
        const std::string& tip = cell->tooltip_text();
        EXPECT_EQ(tip.find("Valor de venda") != std::string::npos, c.sale_line);
        EXPECT_EQ(tip.empty(), c.empty_tip);
        if (!c.empty_tip) {
            // Searching backwards from position 0 can match at the very start and nowhere else, so
            // this checks that the tooltip begins with the item's description.
            EXPECT_EQ(tip.rfind(Items::describe(c.key), 0), 0u);
        }
    }
    cell->set_item("espada_curta");
    // The expected price is asked of Items, so a change to the item's price does not break the
    // test.
    EXPECT_NE(cell->tooltip_text().find("Valor de venda: " + std::to_string(Items::sell_price("espada_curta")) + " ouro"),
              std::string::npos);
    const ItemExtra rolled{2, {{"atk", 3}}};
    cell->set_item("espada_curta", 1, rolled);
    EXPECT_NE(cell->tooltip_text().find(Rarity::describe(rolled)), std::string::npos);
    // The icon is made once per key and kept.
    const auto icon = cell->icon().texture();
    other->set_item("espada_curta");
    // The pointers are compared, so a second texture with equal pixels would fail.
    EXPECT_EQ(other->icon().texture(), icon);
    // Emptying clears it all and shows the placeholder again.
    cell->set_placeholder("Arma");
    // The cell still holds the sword here: setting a placeholder must not clear the item.
    EXPECT_FALSE(cell->tooltip_text().empty());
    cell->set_item("");
    EXPECT_EQ(cell->icon().texture(), nullptr);
    EXPECT_EQ(cell->count_label().text(), "");
    EXPECT_EQ(cell->tooltip_text(), "");
    EXPECT_EQ(cell->placeholder(), "Arma");
}

// The rows fix an order of precedence: hover beats a rolled tier, a rolled tier beats the price
// colour, and the faint frame is left for the rest. The width goes with the winner, so a tier 2
// ring has a border of 2 that drops to 1 while hovered.
TEST_F(ItemSlotTest, BorderFollowsTierPriceAndHover) {
    const Color rare = UIStyle::rarity_color("rare");
    const ItemExtra tier2{2, {{"atk", 3}}};
    struct Case {
        const char* name;
        const char* key;
        ItemExtra extra;
        bool hovered;
        Color border;
        float width;
    };
    const Case cases[] = {
        {"priced rare", "anel_prata", {}, false, Color{rare.r, rare.g, rare.b, ItemSlot::PRICE_BORDER_ALPHA}, 1},
        {"rolled tier wins", "anel_prata", tier2, false, Rarity::color(tier2), 2},
        {"cheap keeps the faint frame", "pocao_vida", {}, false, UIStyle::slot_flat()->border_color, 1},
        {"empty keeps the faint frame", "", {}, false, UIStyle::slot_flat()->border_color, 1},
        {"hover is gold", "anel_prata", tier2, true, UIStyle::GOLD, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hovered) {
            // The hover starts before the item is set, so the row also shows that set_item keeps
            // the gold border.
            cell->notify_mouse_entered();
        }
        cell->set_item(c.key, 1, c.extra);
        EXPECT_EQ(cell->frame().border_color, c.border);
        EXPECT_FLOAT_EQ(cell->frame().border_width[SIDE_TOP], c.width);
        if (c.hovered) {
            cell->notify_mouse_exited();
            // The previous row left the cell empty and the ring arrived during the hover, so
            // leaving must work out the border from the current item and not bring back an older
            // colour.
            EXPECT_EQ(cell->frame().border_color, Rarity::color(tier2));
        }
    }
}

TEST_F(ItemSlotTest, PointerClicksLongPressesDragsAndWheel) {
    const Json bag{{"kind", "bag"}, {"i", 0}};
    struct Case {
        const char* name;
        bool draggable;
        const char* key;
        bool touch;
        int held_ms;
        std::vector<MouseButton> clicks_at_press;
        std::vector<MouseButton> clicks_after;
        int examined;
    };
    const std::vector<MouseButton> left{MouseButton::left};
    // The limit for a long press lies between the two hold times: 300 ms still clicks and 600 ms
    // can examine. Examining also needs touch mode and an item in the cell. Without either, the
    // same 600 ms ends as a click on release.
    const Case cases[] = {
        {"plain answers on the press", false, "pocao_vida", false, 0, left, left, 0},
        {"draggable answers on the release", true, "pocao_vida", false, 300, {}, left, 0},
        {"long press with touch examines", true, "pocao_vida", true, 600, {}, {}, 1},
        {"long press without touch clicks", true, "pocao_vida", false, 600, {}, left, 0},
        {"long press on an empty cell clicks", true, "", true, 600, {}, left, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        examined = 0;
        settings.touch_mode = c.touch ? "on" : "off";
        // A null source makes a plain cell, which can answer on the press. With a source the press
        // might become a drag, so the click has to wait for the release.
        cell->drag_src = c.draggable ? bag : Json();
        cell->set_item(c.key);
        press(centre(*cell), true);
        EXPECT_EQ(clicks, c.clicks_at_press);
        // The manual clock moves by exactly the hold time, so the test does not really wait.
        clock.advance_ms(c.held_ms);
        press(centre(*cell), false);
        EXPECT_EQ(clicks, c.clicks_after);
        EXPECT_EQ(examined, c.examined);
    }

    // A press that becomes a drag gives no click; the drop lands on the other draggable cell.
    clicks.clear();
    settings.touch_mode = "off";
    cell->drag_src = bag;
    cell->set_item("pocao_vida", 4);
    // The target needs a drag source of its own, because a cell without one refuses drops.
    other->drag_src = Json{{"kind", "bag"}, {"i", 1}};
    const Vec2 from = centre(*cell);
    const Vec2 to = centre(*other);
    press(from, true);
    // The pointer moves twice while the button is down, first 20 units down and then onto the
    // target, and the release comes there.
    viewport.push_input(InputEvent::mouse_motion(from + Vec2{0, 20}));
    viewport.push_input(InputEvent::mouse_motion(to));
    press(to, false);
    EXPECT_TRUE(clicks.empty());
    ASSERT_EQ(drops.size(), 1u);
    // The receiver hears the source cell's drag_src itself, without the payload wrapped around it.
    EXPECT_EQ(drops[0], bag);
    EXPECT_EQ(drop_targets[0], other);

    // The wheel over a cell is no click and scrolls the list under it.
    clicks.clear();
    // A plain cell clicks on the press, so a wheel event mistaken for a button would show up in
    // clicks at once.
    cell->drag_src = Json();
    viewport.push_input(InputEvent::mouse_wheel(centre(*cell), {0, -1}));
    EXPECT_TRUE(clicks.empty());
    EXPECT_GT(scroll->v_scroll(), 0);
}

TEST_F(ItemSlotTest, DropsNeedADragSourceAndAnItemPayload) {
    const Json bag{{"kind", "bag"}, {"i", 0}};
    const Json payload = ItemSlot::drag_data(bag, "pocao_vida");
    EXPECT_EQ(payload, (Json{{"item_drag", true}, {"src", bag}, {"key", "pocao_vida"}}));
    EXPECT_FALSE(other->can_drop_data({}, payload));  // plain cells take nothing
    // Called without asking can_drop_data first: drop_data has to refuse by itself as well.
    other->drop_data({}, payload);
    EXPECT_TRUE(drops.empty());
    cell->drag_src = bag;
    // The target is draggable now, so the payload alone decides. The first lacks the "item_drag"
    // mark, and the second is an array and has no keys to read.
    EXPECT_FALSE(cell->can_drop_data({}, Json{{"src", bag}}));
    EXPECT_FALSE(cell->can_drop_data({}, Json::array()));
    // Back on its own cell: the owner hears it with that cell as the target.
    cell->drop_data({}, payload);
    ASSERT_EQ(drop_targets.size(), 1u);
    EXPECT_EQ(drop_targets[0], cell);
    // An empty cell starts no drag.
    cell->set_item("");
    // The drag source is still set, so the missing item is the one reason left to refuse.
    EXPECT_FALSE(cell->get_drag_data({}).has_value());
}

}  // namespace
}  // namespace quelmar
