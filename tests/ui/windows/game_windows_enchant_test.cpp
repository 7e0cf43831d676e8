// Enchanting and the spell trainer over the fixture world, with a recorder in place of saving.
#include <gtest/gtest.h>

#include "data/classes.hpp"
#include "data/rarity.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/windows/window_list.hpp"

namespace quelmar {
namespace {

using test::windows::find_text;
using test::windows::GameWindowsTest;

// Drives the enchanting and spell trainer windows and checks the game state, the log and the
// recorded saves that follow. Both suites set equipment, essences, gold or level straight on the
// shared game object and then toggle the window, because opening it fills the rows from that
// state. A button press or a direct _learn call leaves its outcome in the last log line, whose
// colour tells success from refusal. Colours are compared as six hex digits with alpha forced to
// 1, since the log carries them inside its text.
std::string hex(Color c) { return Color{c.r, c.g, c.b, 1}.to_html().substr(1, 6); }

class EnchantTest : public GameWindowsTest {
protected:
    void SetUp() override {
        GameWindowsTest::SetUp();
        start_windows();
        // Both maps are emptied together: equip names the item in a slot and equip_extra holds its
        // roll, so a leftover in either could add or alter rows.
        game.equip.clear();
        game.equip_extra.clear();
        game.equip["body"] = "tunica_mago";  // plain: never listed
    }
    // Leaves the window open and freshly filled. A visible one is toggled shut first, since a
    // single toggle would only close it.
    void open() {
        if (windows->enchanting.panel->is_visible()) {
            windows->toggle_enchant();
        }
        windows->toggle_enchant();
    }
};

TEST_F(EnchantTest, OnlyRolledItemsAreListed) {
    open();
    EXPECT_NE(find_text<Label>(*windows->enchant_list, "Essências: 0"), nullptr);
    EXPECT_NE(find_text<Label>(*windows->enchant_list,
                               "Nenhum item equipado com bônus. Itens incomuns ou melhores caem dos monstros e saem da forja."),
              nullptr);
    EXPECT_EQ(find_text<Button>(*windows->enchant_list, "Encantar (4)"), nullptr);

    // The roll is stored in equip_extra under the same slot name as the item. Having one is what
    // brings the weapon into the list, while the body item has none.
    game.equip["weapon"] = "espada_longa";
    game.equip_extra["weapon"] = Rarity::make("espada_longa", 2, game.rng());
    ASSERT_TRUE(game.add_item("essencia", 12));
    open();
    EXPECT_NE(find_text<Label>(*windows->enchant_list, "Essências: 12"), nullptr);
    const std::string described = Rarity::describe(game.equip_extra["weapon"]);
    ASSERT_NE(described.find('\n'), std::string::npos);
    std::string flat = described;
    // The description has line breaks but the row shows it on one line, with two spaces for each
    // break. The search restarts from the beginning each time and ends because the replacement
    // adds no new break.
    for (std::size_t at; (at = flat.find('\n')) != std::string::npos;) {
        flat.replace(at, 1, "  ");
    }
    Label* line = find_text<Label>(*windows->enchant_list, "Espada Longa " + flat);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(hex(line->get_theme_color("font_color")), hex(Rarity::color(game.equip_extra["weapon"])));
    Button* button = find_text<Button>(*windows->enchant_list, "Encantar (6)");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->is_disabled());
    EXPECT_EQ(find_text<Label>(*windows->enchant_list, "Nenhum item equipado com bônus. Itens incomuns ou melhores "
                                                       "caem dos monstros e saem da forja."),
              nullptr);
}

// With 5 essences against a price of 6 the press is refused, so roll and count stay as they were.
// Seven more make 12, and the second press takes 6 and leaves 6.
TEST_F(EnchantTest, TooFewEssencesChangeNothingEnoughReRollsAndSaves) {
    game.equip["weapon"] = "espada_longa";
    game.equip_extra["weapon"] = Rarity::make("espada_longa", 2, game.rng());
    const ItemExtra before = game.equip_extra["weapon"];
    ASSERT_TRUE(game.add_item("essencia", 5));
    open();
    find_text<Button>(*windows->enchant_list, "Encantar (6)")->press();
    EXPECT_EQ(game.equip_extra["weapon"], before);
    EXPECT_EQ(game.count_item("essencia"), 5);
    EXPECT_NE(last_line().find("Faltam essências espectrais (precisa de 6)."), std::string::npos);
    EXPECT_NE(last_line().find(hex(WindowList::REFUSAL)), std::string::npos);
    EXPECT_TRUE(calls.empty());

    frame();
    ASSERT_TRUE(game.add_item("essencia", 7));
    // Looked up afresh instead of keeping the first pointer, so the test does not depend on the
    // old row still existing.
    find_text<Button>(*windows->enchant_list, "Encantar (6)")->press();
    EXPECT_EQ(game.count_item("essencia"), 6);
    EXPECT_NE(last_line().find("Encantamento feito!"), std::string::npos);
    EXPECT_NE(last_line().find(hex(Color{0.8f, 0.6f, 1.0f})), std::string::npos);
    // One entry after two presses: the refused one did not save.
    EXPECT_EQ(calls, std::vector<std::string>{"save"});
    // Refilled with the new count.
    EXPECT_NE(find_text<Label>(*windows->enchant_list, "Essências: 6"), nullptr);
}

TEST_F(EnchantTest, FailedSaveAfterEnchantingShowsInOrange) {
    game.equip["weapon"] = "espada_longa";
    game.equip_extra["weapon"] = Rarity::make("espada_longa", 2, game.rng());
    // Exactly the price, which is enough for the enchantment to go ahead and reach the save.
    ASSERT_TRUE(game.add_item("essencia", 6));
    // The save recorder returns this text, and a non-empty answer counts as a failed save. It is
    // read when the save is called, so it can be set after start_windows.
    save_failure = "disco cheio";
    open();
    find_text<Button>(*windows->enchant_list, "Encantar (6)")->press();
    EXPECT_NE(last_line().find("Não foi possível salvar o jogo: disco cheio"), std::string::npos);
    EXPECT_NE(last_line().find(hex(WindowList::REFUSAL)), std::string::npos);
}

class TrainerTest : public GameWindowsTest {
protected:
    void SetUp() override {
        GameWindowsTest::SetUp();
        start_windows();
        game.cls = "mago";
        game.learned.clear();
        // An empty bar makes it predictable which slot the next learned spell takes.
        game.hotbar.fill("");
    }
    void open() {
        if (windows->trainer.panel->is_visible()) {
            windows->toggle_trainer();
        }
        windows->toggle_trainer();
    }
};

TEST_F(TrainerTest, RefusalsComeInOrderLevelPromotionGold) {
    struct Case {
        const char* spell;
        int level;
        bool promoted;
        std::int64_t gold;
        std::string refusal;  // "" learns
        std::int64_t gold_after;
    };
    // The level and promotion refusals are tried with the later requirements unmet too, which
    // fixes the order: at level 89, unpromoted and with 0 gold, the level is named. Prices are
    // tested at their edges: 97349 is one short of 97350, 97351 leaves 1, and exactly 4950 buys
    // escudo_mana and leaves 0.
    const Case cases[] = {
        {"inferno_maior", 89, false, 0, "Exige nível 90.", 0},
        {"inferno_maior", 90, false, 0, "Exige a promoção da classe.", 0},
        {"inferno_maior", 90, true, 97349, "Ouro insuficiente.", 97349},
        {"inferno_maior", 90, true, 97351, "", 1},
        {"bola_fogo", 1, false, 0, "", 0},
        {"escudo_mana", 20, false, 4949, "Ouro insuficiente.", 4949},
        {"escudo_mana", 20, false, 4950, "", 0},
    };
    for (const Case& c : cases) {
        // escudo_mana is both refused and bought in the table, and saves are counted per case, so
        // knowledge and recorded calls must not carry over.
        game.learned.clear();
        game.level = c.level;
        game.promoted = c.promoted;
        game.gold = c.gold;
        calls.clear();
        // The return value is the refusal text, empty on success, so this one column also decides
        // the expected knowledge, save count and line colour.
        EXPECT_EQ(windows->_learn(c.spell), c.refusal) << c.spell << " " << c.level;
        EXPECT_EQ(game.knows(c.spell), c.refusal.empty()) << c.spell;
        EXPECT_EQ(game.gold, c.gold_after) << c.spell;
        EXPECT_EQ(calls.size(), c.refusal.empty() ? 1u : 0u) << c.spell;
        EXPECT_NE(last_line().find(c.refusal.empty() ? hex(WindowList::CONFIRM) : hex(WindowList::REFUSAL)),
                  std::string::npos);
    }
    EXPECT_EQ(Classes::price(Classes::spell("mago", "bola_fogo")), 0);
    EXPECT_EQ(Classes::price(Classes::spell("mago", "escudo_mana")), 4950);
}

TEST_F(TrainerTest, ListsEveryClassSpellAndLearnsFromItsButton) {
    game.level = 30;
    game.gold = 12000;
    game.learn("bola_fogo");
    // Slot 0 is taken, so the spell learned below has to land on slot 1.
    game.hotbar[0] = "spell:bola_fogo";
    open();
    EXPECT_NE(find_text<Label>(*windows->trainer_list, "Magias de Mago  •  ouro: 12000"), nullptr);
    EXPECT_NE(find_text<Label>(*windows->trainer_list, "nível 20 • 4950 ouro • mana " +
                                                           std::to_string(Classes::spell("mago", "escudo_mana").mana)),
              nullptr);
    EXPECT_NE(find_text<Label>(*windows->trainer_list,
                               "nível 90 • exige promoção • 97350 ouro • mana " +
                                   std::to_string(Classes::spell("mago", "inferno_maior").mana)),
              nullptr);
    // Children that are not labels are the spell rows, which leaves out the heading. Their number
    // must match the class data, so spells above the hero's level 30 are listed as well.
    std::size_t rows = 0;
    for (const auto& child : windows->trainer_list->rows().children()) {
        rows += dynamic_cast<Label*>(child.get()) == nullptr ? 1 : 0;
    }
    EXPECT_EQ(rows, Classes::CLASSES.get("mago").spells.size());
    Button* learned = find_text<Button>(*windows->trainer_list, "Aprendida");
    ASSERT_NE(learned, nullptr);
    EXPECT_TRUE(learned->is_disabled());

    // The first "Aprender" is Faísca's (level 3): it goes on the first free slot.
    Button* learn = find_text<Button>(*windows->trainer_list, "Aprender");
    ASSERT_NE(learn, nullptr);
    learn->press();
    EXPECT_TRUE(game.knows("faisca"));
    EXPECT_EQ(game.hotbar[1], "spell:faisca");
    EXPECT_NE(last_line().find("Você aprendeu Faísca! (já está na sua barra)"), std::string::npos);
    EXPECT_EQ(calls, std::vector<std::string>{"save"});
    // The heading must show 12000 less this price, which proves that the press refilled the list.
    const std::int64_t cost = Classes::price(Classes::spell("mago", "faisca"));
    EXPECT_NE(find_text<Label>(*windows->trainer_list, "Magias de Mago  •  ouro: " + std::to_string(12000 - cost)),
              nullptr);
}

}  // namespace
}  // namespace quelmar
