// The dialogue box and the shop over the fixture world, with a recording stand-in for the
// world's dialogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/items.hpp"
#include "game/game.hpp"
#include "ui/hud/hud_windows_fixture.hpp"

namespace quelmar {
namespace {

using test::hud::HudTest;
using Access = HUDWindowsTestAccess;

// Answers dialogue actions as the world would, recording them: "more" gives a screen with
// more options, "shop" opens Mara's shop, anything else ends the talk.
struct FakeDialogue {
    HUD* hud = nullptr;
    std::vector<std::string> actions;
    DialogView operator()(const std::string& npc, const std::string& action) {
        actions.push_back(npc + " " + action);
        if (action == "more") {
            DialogView view{"Capitão Brann", 17, "Mais coisas.", {}};
            for (int i = 0; i < 6; ++i) {
                view.options.push_back({"Opção " + std::to_string(i), "more"});
            }
            return view;
        }
        if (action == "shop") {
            hud->open_shop("mara");
        }
        return {};
    }
};

class HudDialogShopTest : public HudTest {
protected:
    FakeDialogue fake;
    void open() {
        game.cls = "guerreiro";
        start_hud();
        fake.hud = real;
        real->dialog_action = [this](const std::string& npc, const std::string& action) { return fake(npc, action); };
    }
    DialogView greeting() const {
        return {"Capitão Brann", 17, "Bem-vindo ao [color=#ffd080]porto[/color].",
                {{"Quero negociar.", "shop"}, {"Conte mais.", "more"}, {"Aceito a missão.", "quest_accept:x"},
                 {"Até logo.", "bye"}}};
    }
    float bottom_gap() const {
        const Control& box = Access::dialog(*real);
        return viewport->size().y - (box.position().y + box.size().y);
    }
};

TEST_F(HudDialogShopTest, TalkShopAndEscapeHoldInputWhileShown) {
    open();
    real->open_dialog("brann", greeting());
    frame();
    ASSERT_TRUE(Access::dialog(*real).is_visible());
    EXPECT_TRUE(world->input_locked);
    EXPECT_EQ(Access::dialog_name(*real).text(), "Capitão Brann");
    auto options = Access::dialog_options(*real);
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[0]->text(), "  Quero negociar.");
    EXPECT_EQ(options[3]->text(), "  Até logo.");
    EXPECT_EQ(options[0]->alignment(), HAlign::left);
    // 100 px above the bottom would cover the hotbar and the log: the box stands just above
    // them instead, as near the middle as that leaves it.
    const Control& box = Access::dialog(*real);
    EXPECT_GT(bottom_gap(), 100);
    EXPECT_TRUE(test::hud::clear_of_fixed_panels(*real, box));
    EXPECT_LT(std::abs(box.position().x - std::floor((viewport->size().x - box.size().x) / 2)), 20);

    // "Quero negociar.": the box gives way to the shop; input stays held.
    options[0]->press();
    frame();
    EXPECT_EQ(fake.actions, (std::vector<std::string>{"brann shop"}));
    EXPECT_FALSE(Access::dialog(*real).is_visible());
    EXPECT_TRUE(Access::shop(*real).is_visible());
    EXPECT_EQ(Access::shop_title(*real).text(), "Mara, a Comerciante");
    EXPECT_TRUE(world->input_locked);

    // Escape closes the shop without a word to the world, and input comes back.
    key(keys::ESCAPE);
    frame();
    EXPECT_TRUE(last_handled);
    EXPECT_FALSE(Access::shop(*real).is_visible());
    EXPECT_FALSE(world->input_locked);
    EXPECT_EQ(fake.actions.size(), 1u);
}

TEST_F(HudDialogShopTest, ScreensGrowUpwardAndAnEmptyReplyCloses) {
    open();
    real->open_dialog("brann", greeting());
    frame();
    frame();
    const float short_top = Access::dialog(*real).position().y;
    const float short_gap = bottom_gap();
    Access::dialog_options(*real)[1]->press();  // six options now
    frame();
    frame();
    EXPECT_EQ(Access::dialog_options(*real).size(), 6u);
    EXPECT_LT(Access::dialog(*real).position().y, short_top);
    EXPECT_FLOAT_EQ(bottom_gap(), short_gap);
    // Escape hides the box without telling the world.
    key(keys::ESCAPE);
    EXPECT_FALSE(Access::dialog(*real).is_visible());
    EXPECT_EQ(fake.actions.size(), 1u);

    real->open_dialog("brann", greeting());
    Access::dialog_options(*real)[3]->press();  // "Até logo.": the world ends the talk
    frame();
    EXPECT_FALSE(Access::dialog(*real).is_visible());
    EXPECT_FALSE(world->input_locked);
}

TEST_F(HudDialogShopTest, FacesFromTheLook) {
    open();
    DialogView view = greeting();
    view.look = test::view::HERO_LOOK;  // an outfit the fixture's catalogue holds
    real->open_dialog("brann", view);
    EXPECT_NE(Access::dialog_face(*real).face(), nullptr);
    view.look = 99999;  // no such outfit
    real->open_dialog("brann", view);
    EXPECT_EQ(Access::dialog_face(*real).face(), nullptr);
    EXPECT_TRUE(Access::dialog(*real).is_visible());
}

TEST_F(HudDialogShopTest, BuyAndSellEdgeCases) {
    open();
    game.bag.fill(std::nullopt);
    game.equip.erase("backpack");
    game.gold = 19;
    real->open_shop("mara");
    auto rows = Access::shop_rows(*real);
    ASSERT_FALSE(rows.empty());
    // Warrior goods first, others after and marked.
    bool others = false;
    for (const auto& row : rows) {
        const bool usable = game.can_use_class(row.cell->key);
        EXPECT_FALSE(others && usable) << row.cell->key << " after another class's item";
        others = others || !usable;
        EXPECT_EQ(row.line->text().ends_with("  (outra classe)"), !usable) << row.cell->key;
        EXPECT_EQ(row.cell->count_label().text().empty() || row.cell->count_label().text() == "1", true);
        const int price = Items::get_item(row.cell->key).price;
        EXPECT_EQ(row.price->text(), std::to_string(price) + " ◉");
        EXPECT_EQ(row.action->is_disabled(), price > 19) << row.cell->key;
        EXPECT_FLOAT_EQ(row.action->modulate().a, price > 19 ? 0.45f : 1.0f);
    }
    EXPECT_TRUE(others);
    EXPECT_EQ(Access::shop_gold(*real).text(), "◉ 19 ouro");

    auto row_of = [this](const std::string& key) {
        for (const auto& row : Access::shop_rows(*real)) {
            if (row.cell != nullptr && row.cell->key == key) {
                return row;
            }
        }
        return Access::ShopRow{};
    };
    // Too dear: pressing does nothing.
    row_of("espada_curta").action->press();
    EXPECT_EQ(game.gold, 19);
    // A full bag keeps the gold.
    game.gold = 100;
    real->_fill_shop();
    for (auto& cell : game.bag) {
        cell = BagEntry{"minerio", 1, {}};
    }
    row_of("pocao_vida").action->press();
    EXPECT_EQ(game.gold, 100);
    game.bag.fill(std::nullopt);
    row_of("pocao_vida").action->press();
    EXPECT_EQ(game.gold, 100 - Items::get_item("pocao_vida").price);

    // Selling: counts, prices by the sale rule, quest items never listed, last unit removes
    // the row, and nothing left reads "Nada para vender.".
    game.bag.fill(std::nullopt);
    game.bag[0] = BagEntry{"pocao_vida", 7, {}};
    game.bag[1] = BagEntry{"flechas", 1, {}};
    game.bag[2] = BagEntry{"frag_floresta", 1, {}};
    game.bag[3] = BagEntry{"minerio", 1, {}};
    real->_set_shop_mode("sell");
    rows = Access::shop_rows(*real);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cell->count_label().text(), "7");
    EXPECT_EQ(rows[1].price->text(), "1 ◉");
    EXPECT_EQ(rows[2].price->text(), std::to_string(Items::get_item("minerio").price) + " ◉");
    EXPECT_EQ(Access::shop_mode_button(*real, true).get_theme_color("font_color"), UIStyle::GOLD);
    row_of("pocao_vida").action->press();
    EXPECT_EQ(row_of("pocao_vida").cell->count_label().text(), "6");
    row_of("flechas").action->press();
    EXPECT_EQ(row_of("flechas").cell, nullptr);
    row_of("minerio").action->press();
    game.bag[0].reset();
    real->_fill_shop();
    rows = Access::shop_rows(*real);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].line->text(), "Nada para vender.");

    // Opening again starts in buy mode.
    real->open_shop("mara");
    EXPECT_EQ(real->shop_mode, "buy");
    EXPECT_NE(Access::shop_rows(*real).front().cell, nullptr);
}

}  // namespace
}  // namespace quelmar
