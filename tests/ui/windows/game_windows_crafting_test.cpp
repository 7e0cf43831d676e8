// The crafting window over the fixture world: stations in and out of town, the rows, crafting.
#include <gtest/gtest.h>

#include "data/crafting.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "ui/windows/window_list.hpp"

namespace quelmar {
namespace {

using test::hud::ALVORADA;
using test::hud::OPEN_LAND;
using test::windows::find_text;
using test::windows::GameWindowsTest;

std::string hex(Color c) { return Color{c.r, c.g, c.b, 1}.to_html().substr(1, 6); }

class CraftingTest : public GameWindowsTest {
protected:
    std::vector<Button*> make_buttons() {
        std::vector<Button*> out;
        collect(*windows->craft_list, out);
        return out;
    }
    void open_tab(const std::string& station) {
        if (!windows->crafting.panel->is_visible()) {
            windows->toggle_crafting();
        }
        windows->craft_tabs.at(station)->press();
    }
    Label* warning() { return dynamic_cast<Label*>(windows->craft_list->rows().children().front().get()); }
    // Drawn disabled as the shop's buttons are; it still takes presses, to say why.
    static bool dimmed(const Button& b) { return b.modulate().a < 1 && !b.is_disabled(); }

private:
    static void collect(Node& node, std::vector<Button*>& out) {
        for (const auto& child : node.children()) {
            if (auto* b = dynamic_cast<Button*>(child.get()); b != nullptr && b->text() == "Criar") {
                out.push_back(b);
            }
            collect(*child, out);
        }
    }
};

TEST_F(CraftingTest, StationsWorkOnlyWhereTheyMay) {
    start_windows();
    move_to(OPEN_LAND);
    ASSERT_TRUE(game.add_item("minerio", 9));
    ASSERT_TRUE(game.add_item("carne", 3));
    ASSERT_TRUE(game.add_item("erva", 1));
    EXPECT_TRUE(windows->_station_ok("cozinha"));
    EXPECT_FALSE(windows->_station_ok("forja"));
    EXPECT_FALSE(windows->_station_ok("alquimia"));

    for (const std::string station : {"forja", "alquimia"}) {
        open_tab(station);
        ASSERT_NE(warning(), nullptr) << station;
        EXPECT_EQ(warning()->text(), "Vá até uma cidade para usar a " +
                                         std::string(station == "forja" ? "ferraria" : "alquimia") + ".");
        for (Button* b : make_buttons()) {
            EXPECT_TRUE(dimmed(*b)) << station;
        }
    }
    // A press on a dimmed "Criar" out of town says why and makes nothing.
    open_tab("forja");
    make_buttons().front()->press();
    EXPECT_NE(last_line().find("Vá até uma cidade para usar a ferraria."), std::string::npos);
    EXPECT_NE(last_line().find(hex(WindowList::REFUSAL)), std::string::npos);
    EXPECT_EQ(game.count_item("minerio"), 9);
    open_tab("cozinha");
    EXPECT_EQ(warning(), nullptr);
    // The pie's materials are held; the stew's are not.
    const auto buttons = make_buttons();
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_FALSE(dimmed(*buttons.front()));
    EXPECT_EQ(buttons.front()->modulate().a, 1);
    EXPECT_TRUE(dimmed(*buttons[1]));

    move_to(ALVORADA);
    EXPECT_TRUE(windows->_station_ok("forja"));
    open_tab("forja");
    EXPECT_EQ(warning(), nullptr);
    EXPECT_FALSE(dimmed(*make_buttons().front()));  // three ore make an iron bar
}

TEST_F(CraftingTest, RowsShowCountsAndLevelsAbove1) {
    start_windows();
    move_to(ALVORADA);
    ASSERT_TRUE(game.add_item("minerio", 2));
    open_tab("forja");
    // The iron bar (level 1): no level line; 2 of 3 ore, red.
    EXPECT_EQ(find_text<Label>(*windows->craft_list, "Nível 1"), nullptr);
    Label* held = find_text<Label>(*windows->craft_list, "2/3");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(hex(held->get_theme_color("font_color")), hex(Color{1.0f, 0.55f, 0.5f}));
    EXPECT_NE(find_text<Label>(*windows->craft_list, "Nível 15"), nullptr);
    EXPECT_NE(find_text<Label>(*windows->craft_list, "Barra de Ferro"), nullptr);
    // The material's cell carries no count of its own: "2/3" beside it says it once.
    for (ItemSlot* cell : test::windows::find_each<ItemSlot>(*windows->craft_list)) {
        if (cell->size_px == 28) {
            EXPECT_EQ(cell->count_label().text(), "") << cell->key;
        }
    }
    // The bag change refills the open list.
    ASSERT_TRUE(game.add_item("minerio", 1));
    held = find_text<Label>(*windows->craft_list, "3/3");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(hex(held->get_theme_color("font_color")), hex(Color{0.6f, 1.0f, 0.6f}));
}

TEST_F(CraftingTest, CraftingMakesTheItemAndRefills) {
    start_windows();
    move_to(ALVORADA);
    ASSERT_TRUE(game.add_item("minerio", 3));
    open_tab("forja");
    make_buttons().front()->press();
    EXPECT_EQ(game.count_item("barra_ferro"), 1);
    EXPECT_EQ(game.count_item("minerio"), 0);
    EXPECT_NE(last_line().find("Você criou: "), std::string::npos);
    EXPECT_NE(last_line().find(hex(WindowList::CONFIRM)), std::string::npos);
    EXPECT_NE(find_text<Label>(*windows->craft_list, "0/3"), nullptr);
    frame();
    // Refused: materials missing; the dimmed button says so in orange.
    ASSERT_TRUE(dimmed(*make_buttons().front()));
    make_buttons().front()->press();
    EXPECT_NE(last_line().find("Faltam materiais."), std::string::npos);
    EXPECT_NE(last_line().find(hex(WindowList::REFUSAL)), std::string::npos);
}

TEST_F(CraftingTest, WalkingOutOfTownThenPressingMakesNothing) {
    start_windows();
    move_to(ALVORADA);
    ASSERT_TRUE(game.add_item("minerio", 3));
    open_tab("forja");
    Button* make = make_buttons().front();
    ASSERT_FALSE(dimmed(*make));
    move_to(OPEN_LAND);
    make->press();
    EXPECT_EQ(game.count_item("minerio"), 3);
    EXPECT_NE(last_line().find("Vá até uma cidade"), std::string::npos);
    // The refill shows the warning and the dimmed buttons.
    ASSERT_NE(warning(), nullptr);
    EXPECT_TRUE(dimmed(*make_buttons().front()));
}

TEST_F(CraftingTest, EscapeClosesIt) {
    start_windows();
    key(settings.key_of("crafting"));
    EXPECT_TRUE(windows->crafting.panel->is_visible());
    key(keys::ESCAPE);
    EXPECT_FALSE(windows->any_open());
    EXPECT_TRUE(last_handled);
}

}  // namespace
}  // namespace quelmar
