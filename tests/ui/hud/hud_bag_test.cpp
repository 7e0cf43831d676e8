// The character and bag window over the fixture world: clicks, drops, the visible cells and
// what the window writes.
#include <gtest/gtest.h>

#include "game/game.hpp"
#include "ui/hud/hud_windows_fixture.hpp"

namespace quelmar {
namespace {

using test::hud::HudTest;
using Access = HUDWindowsTestAccess;

class HudBagTest : public HudTest {
protected:
    void open() {
        game.cls = "guerreiro";
        start_hud();
        real->toggle_inventory();
        frame();
    }
    Json bag_src(int i) const { return Json{{"kind", "bag"}, {"i", i}}; }
    Json equip_src(const std::string& s) const { return Json{{"kind", "equip"}, {"s", s}}; }
    ItemSlot& bag_cell(int i) const { return *real->inv_bag.at(static_cast<std::size_t>(i)); }
    std::string key_at(int i) const {
        const auto& e = game.bag[static_cast<std::size_t>(i)];
        return e ? e->key : "";
    }
    std::string worn(const std::string& slot) const {
        const auto it = game.equip.find(slot);
        return it != game.equip.end() ? it->second : "";
    }
    void clear_bag() { game.bag.fill(std::nullopt); }
    // The log's last line as shown.
    std::string last_line() const {
        std::string shown = real->log_box->parsed_text();
        while (!shown.empty() && shown.back() == '\n') {
            shown.pop_back();
        }
        return shown.substr(shown.rfind('\n') + 1);
    }
};

TEST_F(HudBagTest, DropsEquipMoveAndRefuse) {
    open();
    clear_bag();
    game.equip["weapon"] = "espada_curta";
    game.bag[0] = BagEntry{"elmo_ferro", 1, {}};
    game.bag[2] = BagEntry{"machado", 1, {}};
    game.bag[3] = BagEntry{"pocao_vida", 4, {}};
    real->_on_inventory();
    const auto bag_before = game.bag;

    // A helmet onto the ring: the character state's refusal, nothing moves.
    real->_on_item_dropped(bag_src(0), Access::equip_cell(*real, "ring"));
    EXPECT_EQ(last_line(), "Isso não vai nesse lugar (Anel).");
    EXPECT_EQ(game.bag, bag_before);
    EXPECT_EQ(worn("ring"), "");

    // A drop on its own cell and equipment onto equipment change nothing.
    const std::size_t messages = Access::lines(*real).size();
    real->_on_item_dropped(bag_src(3), bag_cell(3));
    real->_on_item_dropped(equip_src("weapon"), Access::equip_cell(*real, "shield"));
    EXPECT_EQ(game.bag, bag_before);
    EXPECT_EQ(worn("weapon"), "espada_curta");
    EXPECT_EQ(Access::lines(*real).size(), messages);

    // The worn weapon onto a cell holding another weapon: that one is worn instead.
    real->_on_item_dropped(equip_src("weapon"), bag_cell(2));
    EXPECT_EQ(worn("weapon"), "machado");
    EXPECT_EQ(key_at(2), "espada_curta");
    EXPECT_EQ(bag_cell(2).key, "espada_curta");

    // Onto an empty cell it lands exactly there.
    real->_on_item_dropped(equip_src("weapon"), bag_cell(7));
    EXPECT_EQ(worn("weapon"), "");
    EXPECT_EQ(key_at(7), "machado");
    EXPECT_EQ(Access::equip_cell(*real, "weapon").key, "");
    EXPECT_EQ(Access::equip_cell(*real, "weapon").placeholder(), "Arma");
}

TEST_F(HudBagTest, PortLendsTheCellsPayloadAndDrop) {
    open();
    clear_bag();
    game.bag[1] = BagEntry{"espada_curta", 1, {}};
    game.bag[5] = BagEntry{"pocao_vida", 2, {}};
    real->_on_inventory();
    HudDevSeam& port = *real;

    const Json sword = port.bag_drag_data(1);
    EXPECT_EQ(sword, (Json{{"item_drag", true}, {"src", bag_src(1)}, {"key", "espada_curta"}}));
    EXPECT_TRUE(port.bag_can_drop(3, sword));
    port.bag_drop(3, sword);
    EXPECT_EQ(key_at(1), "");
    EXPECT_EQ(key_at(3), "espada_curta");
    EXPECT_EQ(bag_cell(3).key, "espada_curta");

    // An empty cell carries nothing, and nothing lands from it; cells past the bag take nothing.
    EXPECT_TRUE(port.bag_drag_data(1).is_null());
    EXPECT_FALSE(port.bag_can_drop(2, port.bag_drag_data(1)));
    EXPECT_FALSE(port.bag_can_drop(Game::BAG_SIZE, sword));
    EXPECT_TRUE(port.bag_drag_data(-1).is_null());
    port.bag_drop(Game::BAG_SIZE, sword);

    // The potion's payload goes on the hotbar as the pointer would put it.
    const Json potion = port.bag_drag_data(5);
    EXPECT_TRUE(port.hot_can_drop(Vec2{}, potion, 3));
    port.hot_drop(Vec2{}, potion, 3);
    EXPECT_EQ(game.hotbar[3], "item:pocao_vida");
}

TEST_F(HudBagTest, ClicksEquipUnequipAndLeaveLootAlone) {
    open();
    clear_bag();
    game.bag[0] = BagEntry{"minerio", 3, {}};
    game.bag[1] = BagEntry{"elmo_ferro", 1, {}};
    real->_on_inventory();
    const std::size_t messages = Access::lines(*real).size();
    real->press_bag_cell(0);
    EXPECT_EQ(Access::lines(*real).size(), messages);
    EXPECT_EQ(key_at(0), "minerio");

    real->press_bag_cell(1);
    EXPECT_EQ(worn("head"), "elmo_ferro");
    EXPECT_EQ(last_line(), "Equipado: Elmo de Ferro");
    EXPECT_EQ(Access::equip_cell(*real, "head").key, "elmo_ferro");

    real->_on_equip_clicked("head");
    EXPECT_EQ(worn("head"), "");
    EXPECT_EQ(Access::equip_cell(*real, "head").key, "");
    // An empty cell and an index outside the bag do nothing.
    real->press_bag_cell(39);
    real->press_bag_cell(40);
    real->press_bag_cell(-1);
}

TEST_F(HudBagTest, VisibleCellsFollowTheBackpackAndKeepStrandedItems) {
    open();
    clear_bag();
    auto visible = [this] {
        int n = 0;
        for (ItemSlot* cell : real->inv_bag) {
            n += cell->is_visible() ? 1 : 0;
        }
        return n;
    };
    game.equip.erase("backpack");
    real->_on_inventory();
    EXPECT_EQ(visible(), Game::BAG_BASE);
    game.equip["backpack"] = "mochila_aventureiro";  // 15 more cells
    game.bag[30] = BagEntry{"minerio", 1, {}};
    game.bag[0] = BagEntry{"mochila", 1, {}};          // 10 more cells: too few
    real->_on_inventory();
    EXPECT_EQ(visible(), 35);
    real->press_bag_cell(0);
    EXPECT_EQ(worn("backpack"), "mochila_aventureiro");
    EXPECT_EQ(visible(), 35);
    // An item beyond the capacity stays in sight.
    game.equip.erase("backpack");
    real->_on_inventory();
    EXPECT_EQ(visible(), Game::BAG_BASE + 1);
    EXPECT_TRUE(bag_cell(30).is_visible());
}

TEST_F(HudBagTest, WritesTheBagLineAndTheNameAsTyped) {
    game.char_name = "[b]Teste[/b] [color=red]";
    open();
    clear_bag();
    game.gold = 1234;
    for (int i = 0; i < 5; ++i) {
        game.bag[static_cast<std::size_t>(i)] = BagEntry{"minerio", 1, {}};
    }
    game.equip.erase("backpack");
    real->_on_inventory();
    EXPECT_EQ(Access::bag_line(*real).text(), "5/20  •  ◉ 1234 ouro");
    const std::string shown = Access::stats(*real).parsed_text();
    EXPECT_EQ(shown.rfind("[b]Teste[/b] [color=red]\n", 0), 0u);
    EXPECT_NE(shown.find("Ataque: " + std::to_string(game.attack())), std::string::npos);
    EXPECT_NE(shown.find(", nível " + std::to_string(game.level)), std::string::npos);
    // Toggling hides and shows again.
    EXPECT_TRUE(Access::inventory(*real).is_visible());
    real->toggle_inventory();
    EXPECT_FALSE(Access::inventory(*real).is_visible());
}

}  // namespace
}  // namespace quelmar
