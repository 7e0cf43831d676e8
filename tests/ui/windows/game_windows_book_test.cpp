// The spell book over the fixture world: which rows show, the preselected slot, "Pôr".
#include <gtest/gtest.h>

#include "engine/ui/option_button.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "ui/windows/window_list.hpp"

namespace quelmar {
namespace {

using test::windows::find_text;
using test::windows::GameWindowsTest;

class BookTest : public GameWindowsTest {
protected:
    void SetUp() override {
        GameWindowsTest::SetUp();
        start_windows();
        game.cls = "mago";
        game.learned = {"bola_fogo", "explosao", "giratorio"};  // the last is a warrior's
        game.hotbar.fill("");
        for (auto& cell : game.bag) {
            cell.reset();
        }
    }
    void open() {
        if (windows->book.panel->is_visible()) {
            windows->toggle_book();
        }
        windows->toggle_book();
    }
    struct Row {
        std::string name;
        std::string line;
        OptionButton* choice = nullptr;
        Button* put = nullptr;
    };
    // The rows with a slot choice, in order; headings and notes are skipped.
    std::vector<Row> rows() {
        std::vector<Row> out;
        for (const auto& child : windows->book_list->rows().children()) {
            if (child->children().empty() || dynamic_cast<HBoxContainer*>(child->children().front().get()) == nullptr) {
                continue;
            }
            const auto& parts = child->children().front()->children();
            Row row;
            row.name = static_cast<Label*>(parts[1]->children()[0].get())->text();
            row.line = static_cast<Label*>(parts[1]->children()[1].get())->text();
            row.choice = static_cast<OptionButton*>(parts[2].get());
            row.put = static_cast<Button*>(parts[3].get());
            out.push_back(row);
        }
        return out;
    }
    Row row(const std::string& name) {
        for (const Row& r : rows()) {
            if (r.name == name) {
                return r;
            }
        }
        ADD_FAILURE() << "no row " << name;
        return {};
    }
    void put(const std::string& name, int slot) {
        Row r = row(name);
        ASSERT_NE(r.choice, nullptr);
        r.choice->select(slot);
        r.put->press();
    }
};

TEST_F(BookTest, RowsAreTheClassesLearnedSpellsThenQuickItems) {
    ASSERT_TRUE(game.add_item("pocao_vida", 2));
    game.bag[7] = BagEntry{"pocao_vida", 3, {}};
    ASSERT_TRUE(game.add_item("runa_fogo", 1));
    ASSERT_TRUE(game.add_item("osso", 1));
    ASSERT_TRUE(game.add_item("maca", 4));
    open();
    std::vector<std::string> names;
    for (const Row& r : rows()) {
        names.push_back(r.name);
    }
    // No warrior spell although learned, no unlearned mage spell, one row for two potion cells,
    // a rune even for a hero who cannot use it, no bone.
    EXPECT_EQ(names, (std::vector<std::string>{"Bola de Fogo", "Explosão Arcana", "Poção de Vida",
                                               "Runa de Bola de Fogo", "Maçã"}));
    EXPECT_EQ(row("Bola de Fogo").line, "ataque em alvo • mana 20 • recarga 2s • fogo");
    EXPECT_EQ(row("Poção de Vida").line, "na mochila: 5");
    EXPECT_NE(find_text<Label>(*windows->book_list, "Magias aprendidas"), nullptr);
    EXPECT_NE(find_text<Label>(*windows->book_list, "Itens de uso rápido"), nullptr);

    const OptionButton& choice = *row("Maçã").choice;
    ASSERT_EQ(choice.item_count(), 20u);
    EXPECT_EQ(choice.item_text(0), "Barra 1 — tecla 1");
    EXPECT_EQ(choice.item_text(9), "Barra 1 — tecla 0");
    EXPECT_EQ(choice.item_text(10), "Barra 2 — Shift+1");
    EXPECT_EQ(choice.item_text(19), "Barra 2 — Shift+0");
}

TEST_F(BookTest, PreselectsTheHoldingSlotElseTheFirstEmptyElseTheFirst) {
    game.hotbar[0] = "item:x";
    game.hotbar[1] = "item:y";
    game.hotbar[5] = "spell:explosao";
    game.hotbar[7] = "spell:explosao";  // a drop onto the bar can make a second copy
    open();
    EXPECT_EQ(row("Explosão Arcana").choice->selected(), 5);
    EXPECT_EQ(row("Bola de Fogo").choice->selected(), 2);
    for (std::string& slot : game.hotbar) {
        if (slot.empty()) {
            slot = "item:z";
        }
    }
    open();
    EXPECT_EQ(row("Bola de Fogo").choice->selected(), 0);
}

TEST_F(BookTest, PutMovesTheEntryAndReplacesWhatTheSlotHeld) {
    game.hotbar[3] = "spell:bola_fogo";
    game.hotbar[12] = "item:maca";
    open();
    put("Bola de Fogo", 12);
    EXPECT_EQ(game.hotbar[3], "");
    EXPECT_EQ(game.hotbar[12], "spell:bola_fogo");
    EXPECT_EQ(std::count(game.hotbar.begin(), game.hotbar.end(), "item:maca"), 0);
    // Refilled: the row now preselects where the spell went.
    EXPECT_EQ(row("Bola de Fogo").choice->selected(), 12);
    // Onto an occupied slot: the old entry leaves the bar.
    put("Explosão Arcana", 12);
    EXPECT_EQ(game.hotbar[12], "spell:explosao");
    EXPECT_EQ(std::count(game.hotbar.begin(), game.hotbar.end(), "spell:bola_fogo"), 0);
    // Twice on the bar: the first, preselected copy moves; the other stays.
    game.hotbar[4] = "spell:explosao";
    open();
    put("Explosão Arcana", 15);
    EXPECT_EQ(game.hotbar[4], "");
    EXPECT_EQ(game.hotbar[12], "spell:explosao");
    EXPECT_EQ(game.hotbar[15], "spell:explosao");
    // Onto the slot that holds it: it stays there.
    put("Explosão Arcana", 12);
    EXPECT_EQ(game.hotbar[12], "spell:explosao");
    EXPECT_EQ(game.hotbar[15], "spell:explosao");
    EXPECT_TRUE(calls.empty());  // nothing saved at once
}

}  // namespace
}  // namespace quelmar
