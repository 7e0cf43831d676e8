// The tailor's cosmetics window over the fixture world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/cosmetics.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "ui/windows/window_list.hpp"

namespace quelmar {
namespace {

using test::windows::find_text;
using test::windows::GameWindowsTest;

// Presses the real buttons of the tailor's window and checks what follows in the game: gold,
// tokens, ownership, the worn look and title, the log and the recorded saves. The first test runs
// a table of cases through one game, resetting the state and reopening the window for each. The
// second keeps the window open and follows the button texts as outfits and titles change. Both
// reach a row's button through action_of and set the token count with set_tokens; start_windows
// comes before either.
std::string hex(Color c) { return Color{c.r, c.g, c.b, 1}.to_html().substr(1, 6); }

class CosmeticsWindowTest : public GameWindowsTest {
protected:
    // The button on the row of the cosmetic with this name.
    Button* action_of(const std::string& name) {
        // Two parents up from the name label is the row, whose last child is the button. The
        // result is null when the name is not shown or that child is no Button.
        Label* label = find_text<Label>(*windows->cosmetics.panel, name);
        if (label == nullptr) {
            return nullptr;
        }
        return dynamic_cast<Button*>(label->parent()->parent()->children().back().get());
    }
    // Sets an exact count, not an addition: all held tokens go first, and removing zero must
    // succeed too. A failed ASSERT leaves only this helper, not the calling test.
    void set_tokens(std::int64_t count) {
        ASSERT_TRUE(game.remove_item(Cosmetics::TOKEN_ITEM, game.count_item(Cosmetics::TOKEN_ITEM)));
        if (count > 0) {
            ASSERT_TRUE(game.add_item(Cosmetics::TOKEN_ITEM, count));
        }
    }
};

TEST_F(CosmeticsWindowTest, PurchasesStopAtTheFirstRefusal) {
    struct Case {
        const char* key;
        int level;
        std::int64_t gold;
        std::int64_t tokens;
        bool owned;
        const char* line;  // what the log ends with; "" for a purchase
        std::int64_t gold_after;
        std::int64_t tokens_after;
    };
    // The refusals sit just under the limits: 14999 gold is one short of the 15000 price, so 15500
    // leaves 500; 11 tokens are one short of 12, so 13 leave 1. A token price takes no gold, and
    // the reverse.
    const Case cases[] = {
        // The level comes first, even with too little gold.
        {"look_nobre", 10, 0, 0, false, "Exige nível 20.", 0, 0},
        {"look_nobre", 20, 14999, 0, false, "Ouro insuficiente.", 14999, 0},
        {"look_nobre", 20, 15500, 0, false, "", 500, 0},
        {"look_arcano", 29, 0, 40, false, "Exige nível 30.", 0, 40},
        {"look_arcano", 30, 99999, 11, false, "Insígnias do Véu insuficientes (ganhe nas invasões).", 99999, 11},
        {"look_arcano", 30, 0, 13, false, "", 0, 1},
        // Owned: worn at any level and never charged again.
        {"title_lenda", 1, 5, 0, true, "", 5, 0},
        {"look_sombras", 2, 0, 3, true, "", 0, 3},
    };
    start_windows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(" at level ") + std::to_string(c.level));
        game.level = c.level;
        game.gold = c.gold;
        set_tokens(c.tokens);
        // The same game serves every case, so an outfit bought earlier would otherwise count as
        // owned and cost nothing.
        game.owned_cosmetics.clear();
        if (c.owned) {
            game.owned_cosmetics.push_back(c.key);
        }
        game.cosmetic_look = 0;
        game.title.clear();
        // Cleared after the setup, so that only what the press causes is compared below.
        calls.clear();
        const CosmeticDef& item = Cosmetics::get(c.key);
        const bool refused = *c.line != '\0';
        // Opened afresh, so the row shows this case's state.
        windows->close_all();
        windows->toggle_cosmetics();
        Button* action = action_of(std::string(item.name));
        ASSERT_NE(action, nullptr);
        action->press();
        EXPECT_EQ(game.gold, c.gold_after);
        EXPECT_EQ(game.count_item(Cosmetics::TOKEN_ITEM), c.tokens_after);
        const bool owns = !game.owned_cosmetics.empty();
        // After a refusal the list must still be empty; otherwise it holds the item, bought now or
        // owned before.
        EXPECT_EQ(owns, !refused || c.owned);
        if (refused) {
            EXPECT_NE(last_line().find(c.line), std::string::npos) << last_line();
            EXPECT_NE(last_line().find(hex(WindowList::REFUSAL)), std::string::npos);
            EXPECT_EQ(game.cosmetic_look, 0);
            EXPECT_TRUE(calls.empty());
            continue;
        }
        if (!c.owned) {
            EXPECT_NE(last_line().find("Comprado: " + std::string(item.name) + "."), std::string::npos) << last_line();
        }
        // A title leaves the look at 0. An outfit must have an empty text, as the title was
        // cleared and is compared with it next.
        EXPECT_EQ(game.cosmetic_look, item.is_look() ? item.look : 0);
        EXPECT_EQ(game.title, std::string(item.text));
        // Exactly one save, for a purchase and for putting on something already owned alike.
        EXPECT_EQ(calls, (std::vector<std::string>{"save"}));
    }
}

TEST_F(CosmeticsWindowTest, RowsShowPricesAndWhatIsWorn) {
    start_windows();
    game.gold = 1234;
    set_tokens(7);
    game.owned_cosmetics = {"look_viajante", "title_heroi", "look_nobre"};
    game.cosmetic_look = Cosmetics::get("look_viajante").look;
    // A faction title that no cosmetic carries marks nothing.
    game.title = "Cavaleiro da Coroa";
    windows->toggle_cosmetics();
    ASSERT_TRUE(windows->cosmetics.panel->is_visible());
    EXPECT_EQ(windows->cosmetics.title->text(), "Alfaiate — Roupas e Títulos");
    EXPECT_NE(find_text<Label>(*windows->cosmetics.panel, "Ouro: 1234  •  Insígnias do Véu: 7"), nullptr);
    EXPECT_NE(find_text<Label>(*windows->cosmetics.panel, "2000 ouro  •  nível 1"), nullptr);
    EXPECT_NE(find_text<Label>(*windows->cosmetics.panel, "12 insígnias  •  nível 30"), nullptr);
    struct Row {
        const char* name;
        const char* button;
        bool disabled;
    };
    // Looks each button up again on every call, so it can be used after a press has changed the
    // rows.
    const auto check = [&](std::initializer_list<Row> rows) {
        for (const Row& row : rows) {
            Button* action = action_of(row.name);
            ASSERT_NE(action, nullptr) << row.name;
            EXPECT_EQ(action->text(), row.button) << row.name;
            EXPECT_EQ(action->is_disabled(), row.disabled) << row.name;
        }
    };
    // Worn is "Usando" and disabled, owned is "Usar", not owned is "Comprar". The last stays
    // enabled though 7 tokens cannot pay 12: the refusal comes on the press.
    check({{"Roupa de Viajante", "Usando", true},
           {"Traje de Nobre", "Usar", false},
           {"Manto Arcano", "Comprar", false},
           {"Título: o Destemido", "Usar", false}});

    // Wearing a title keeps the outfit, and wearing an outfit keeps the title.
    action_of("Título: o Destemido")->press();
    EXPECT_EQ(game.title, "o Destemido");
    EXPECT_EQ(game.cosmetic_look, Cosmetics::get("look_viajante").look);
    action_of("Traje de Nobre")->press();
    EXPECT_EQ(game.cosmetic_look, Cosmetics::get("look_nobre").look);
    EXPECT_EQ(game.title, "o Destemido");
    // Read without reopening: a press must update the open window, including the row that has just
    // stopped being worn.
    check({{"Roupa de Viajante", "Usar", false}, {"Traje de Nobre", "Usando", true}, {"Título: o Destemido", "Usando", true}});

    // Back to normal: both go, saved only with the world's next save.
    calls.clear();
    // Wearing records a save, hence the clear before this press, which must add none.
    find_text<Button>(*windows->cosmetics.panel, "Tirar roupa e título (voltar ao normal)")->press();
    EXPECT_EQ(game.cosmetic_look, 0);
    EXPECT_EQ(game.title, "");
    EXPECT_TRUE(calls.empty());
    check({{"Traje de Nobre", "Usar", false}, {"Título: o Destemido", "Usar", false}});
    windows->toggle_cosmetics();
    EXPECT_FALSE(windows->any_open());
    // The tailor's dialogue option opens it.
    EXPECT_TRUE(world->dialog_action("ilda", "cosmetics").empty());
    // The toggle above closed the window, so only the dialogue action can have opened it.
    EXPECT_TRUE(windows->cosmetics.panel->is_visible());
}

}  // namespace
}  // namespace quelmar
