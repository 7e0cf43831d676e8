// The corpse loot window over the fixture world, and over a fake world that records its calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "data/items.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "ui/windows/window_list.hpp"
#include "world/dev/world_dev_seam.hpp"

namespace quelmar {
namespace {

using test::windows::find_all;
using test::windows::find_text;
using test::windows::GameWindowsTest;

// Presses the real buttons of the corpse loot window and checks what it then shows against what
// the world and the character hold. A test calls start, which fixes the corpse tile, then drop,
// which lays goods on it, and then opens the window there. That order matters because drop and
// held both read the tile. After a press the window may fill itself again, so the helpers search
// the panel afresh on every call. The last test swaps the window's world calls for lambdas and
// looks only at what is asked of them.
class LootWindowTest : public GameWindowsTest {
protected:
    TilePos corpse{};

    // The player exists only after start_windows, so the tile is worked out afterwards. The
    // default of 1 puts the corpse beside the player, within reach; 2 is already too far to take
    // from.
    void start(int east = 1) {
        start_windows();
        corpse = world->player->tile;
        corpse.x += east;
    }
    // Erasing first makes a second drop on the same tile replace the earlier goods, which is how a
    // test swaps a corpse's contents behind an open window.
    void drop(std::vector<World::CorpseItem> items, std::int64_t gold) {
        world->corpse_loot.erase(corpse);
        WorldDevSeam::corpse_add(*world, corpse, "Porco", items, gold);
    }
    // The order counts, as tests pick rows by position: meat is entry 0, hide 1 and the tier 2
    // sword 2. With gold on the corpse its button comes first and each item's button moves up by
    // one.
    static std::vector<World::CorpseItem> pig() {
        ItemExtra tier2;
        tier2.tier = 2;
        return {{"carne", 1, {}}, {"couro", 1, {}}, {"espada_longa", 1, tier2}};
    }
    bool shown() const { return windows->loot.panel != nullptr && windows->loot.panel->is_visible(); }
    std::vector<Button*> buttons(const std::string& text) { return find_all<Button>(*windows->loot.panel, text); }
    Button& take_all() {
        Button* button = find_text<Button>(*windows->loot.panel, "Pegar tudo");
        EXPECT_NE(button, nullptr);
        return *button;
    }
    // Null once the corpse is gone. The pointer leads into the world's own container, so ask again
    // after a press instead of keeping it.
    const World::CorpseLoot* held() const {
        const auto it = world->corpse_loot.find(corpse);
        return it != world->corpse_loot.end() ? &it->second : nullptr;
    }
    // Fills the empty cells from the front and leaves taken ones alone. With 20 cells and
    // free_cells 1 it covers cells 0 to 18, so exactly one stays free provided the last cell was
    // empty.
    void fill_bag_but(int free_cells) {
        const int last = game.bag_capacity() - free_cells;
        for (int i = 0; i < last; ++i) {
            if (!game.bag[static_cast<std::size_t>(i)]) {
                game.bag[static_cast<std::size_t>(i)] = BagEntry{"capuz_couro", 1, {}};
            }
        }
    }
    static std::string name(const char* key) { return std::string(Items::get_item(key).name); }
};

TEST_F(LootWindowTest, ShowsGoldItemsAndMarks) {
    start();
    game.loot_marks = {"couro"};
    drop(pig(), 10);
    windows->open_loot(corpse);
    ASSERT_TRUE(shown());
    EXPECT_TRUE(windows->any_open());
    EXPECT_EQ(windows->loot.title->text(), "Loot");
    EXPECT_NE(find_text<Label>(*windows->loot.panel, "Corpo de Porco"), nullptr);
    EXPECT_NE(find_text<Label>(*windows->loot.panel, "◉ 10 ouro"), nullptr);
    for (const char* key : {"carne", "couro", "espada_longa"}) {
        EXPECT_NE(find_text<Label>(*windows->loot.panel, name(key)), nullptr) << key;
    }
    // The gold's own button, then one per item.
    EXPECT_EQ(buttons("Pegar").size(), 4u);
    // Only the hide was marked before opening, so it has the one filled star and the meat and the
    // sword have the hollow ones.
    ASSERT_EQ(buttons("★").size(), 1u);
    ASSERT_EQ(buttons("☆").size(), 2u);
    EXPECT_EQ(buttons("☆")[0]->tooltip_text(), "Auto-loot (modo \"ouro e marcados\") sempre pega este item");

    // Marking changes no corpse; the mark lives on the character.
    buttons("☆")[0]->press();
    EXPECT_EQ(game.loot_marks, (std::vector<std::string>{"couro", "carne"}));
    EXPECT_EQ(buttons("★").size(), 2u);
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->items.size(), 3u);
    // Stars follow the corpse's order, not the order of marking: the first filled one is now the
    // meat's, and pressing it leaves the hide marked.
    buttons("★")[0]->press();
    EXPECT_EQ(game.loot_marks, (std::vector<std::string>{"couro"}));
}

TEST_F(LootWindowTest, GoldOnlyShowsTheGoldLineAndTakeAll) {
    start();
    drop({}, 10);
    windows->open_loot(corpse);
    ASSERT_TRUE(shown());
    EXPECT_NE(find_text<Label>(*windows->loot.panel, "◉ 10 ouro"), nullptr);
    // The search matches a button's whole text, so "Pegar tudo" is not counted here.
    EXPECT_EQ(buttons("Pegar").size(), 1u);
    EXPECT_EQ(buttons("Pegar tudo").size(), 1u);
    const std::int64_t gold = game.gold;
    buttons("Pegar")[0]->press();
    EXPECT_EQ(game.gold - gold, 10);
    // Taking the last thing left removes the corpse itself, and the window hides with it.
    EXPECT_EQ(held(), nullptr);
    EXPECT_FALSE(shown());
}

TEST_F(LootWindowTest, TakeAllWithAFullBagStopsAtTheFirstMisfit) {
    start();
    fill_bag_but(1);
    drop(pig(), 10);
    windows->open_loot(corpse);
    const std::int64_t gold = game.gold;
    take_all().press();
    // Last to first: the sword fits the one free cell, the hide does not.
    EXPECT_EQ(game.gold - gold, 10);
    // Gold needs no cell, so it is paid in full even though the bag has room for a single item.
    EXPECT_EQ(game.count_item("espada_longa"), 1);
    EXPECT_NE(last_line().find("Mochila cheia."), std::string::npos) << last_line();
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->items.size(), 2u);
    ASSERT_TRUE(shown());
    EXPECT_EQ(find_text<Label>(*windows->loot.panel, "◉ 10 ouro"), nullptr);
    EXPECT_NE(find_text<Label>(*windows->loot.panel, name("carne")), nullptr);
    EXPECT_NE(find_text<Label>(*windows->loot.panel, name("couro")), nullptr);
    // Four buttons became two: those of the gold and the sword went when the window refilled.
    EXPECT_EQ(buttons("Pegar").size(), 2u);
}

TEST_F(LootWindowTest, TwoTilesAwayTakesNothing) {
    start(2);
    drop(pig(), 10);
    windows->open_loot(corpse);
    const std::int64_t gold = game.gold;
    // Each press refills, so the buttons are found again.
    for (std::size_t i = 0; i < 4; ++i) {
        // Index 0 is the gold and 1 to 3 are the items, so every single take is refused before
        // take-all is tried.
        buttons("Pegar").at(i)->press();
    }
    take_all().press();
    EXPECT_EQ(game.gold, gold);
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->items.size(), 3u);
    EXPECT_EQ(held()->gold, 10);
    EXPECT_NE(last_line().find("Chegue perto do corpo para pegar."), std::string::npos) << last_line();
    EXPECT_TRUE(shown());
}

TEST_F(LootWindowTest, TheNextPressAfterExpiryHides) {
    start();
    drop(pig(), 10);
    windows->open_loot(corpse);
    // Index 0 would be the gold's button; 1 is the meat's.
    Button* take = buttons("Pegar")[1];
    // What the expiry timer does once the 45 s have passed.
    world->corpse_loot.erase(corpse);
    // Losing the corpse does not close the window by itself; it notices at the next press.
    EXPECT_TRUE(shown());
    take->press();
    EXPECT_FALSE(shown());
    EXPECT_EQ(game.count_item("carne"), 0);
    EXPECT_FALSE(windows->any_open());
}

TEST_F(LootWindowTest, AChangedEntryTakesNothingAndRefills) {
    start();
    // No gold this time, so button 0 belongs to item 0.
    drop(pig(), 0);
    windows->open_loot(corpse);
    std::vector<Button*> rows = buttons("Pegar");
    ASSERT_EQ(rows.size(), 3u);
    // The corpse expired and a new kill on the tile left other goods before the press.
    drop({{"couro", 2, {}}, {"carne", 1, {}}}, 0);
    // This button was made for one meat at entry 0, where two hides now lie. Going by the index
    // alone would hand over the hides.
    rows[0]->press();
    EXPECT_EQ(game.count_item("carne"), 0);
    EXPECT_EQ(game.count_item("couro"), 0);
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->items.size(), 2u);
    // Refilled: the rows now match the corpse, and their presses take.
    rows = buttons("Pegar");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(find_text<Label>(*windows->loot.panel, name("espada_longa")), nullptr);
    rows[1]->press();
    EXPECT_EQ(game.count_item("carne"), 1);
    EXPECT_EQ(game.count_item("couro"), 0);
}

TEST_F(LootWindowTest, EscapeWithOnlyTheLootWindowOpenClosesIt) {
    start();
    drop(pig(), 10);
    windows->open_loot(corpse);
    ASSERT_TRUE(shown());
    key(keys::ESCAPE);
    EXPECT_FALSE(shown());
    // The same key opens the settings when no window is open, so one press must not do both.
    EXPECT_FALSE(windows->settings.panel->is_visible());
    EXPECT_NE(held(), nullptr);
}

TEST_F(LootWindowTest, TakeAllGoesThroughTheWorld) {
    start();
    std::optional<World::CorpseLoot> fake = World::CorpseLoot{"Porco", pig(), 10, 0};
    std::vector<std::pair<TilePos, int>> taken;
    // Hands out a pointer into the optional, and null once take_loot has reset it, which is what
    // makes the window hide after the press.
    windows->calls.corpse_loot = [&fake](TilePos) { return fake ? &*fake : nullptr; };
    windows->calls.take_loot = [&](TilePos tile, int index) {
        taken.emplace_back(tile, index);
        fake.reset();
    };
    // The fake ignores the tile, so any will do; it only has to come back unchanged in the
    // recorded call.
    const TilePos tile{7, 8, 1};
    windows->open_loot(tile);
    ASSERT_TRUE(shown());
    take_all().press();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, tile);
    // Take-all is one call with the index -2, not a call for each item.
    EXPECT_EQ(taken[0].second, -2);
    EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace quelmar
