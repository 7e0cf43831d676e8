// The bestiary over the fixture world: what each kill count reveals, the text lines, the title.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/monster_db.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "ui/windows/window_list.hpp"

namespace quelmar {
namespace {

using test::windows::GameWindowsTest;

// Checks the bestiary window by writing kill counts into the game, reopening the window and
// reading labels, tint and border back from its node tree. Rows are found by position:
// species_index gives a species' place in MonsterDB::DEFS and row_of takes the list child at that
// place, so the list must keep the table's order. The last test opens no window and calls the two
// text builders on a hand-made MonsterDef. Colours are compared through hex, which drops alpha.
std::string hex(Color c) { return Color{c.r, c.g, c.b, 1}.to_html().substr(1, 6); }

// An unknown name records a failure but does not stop here: the result is then one past the last
// definition.
std::size_t species_index(std::string_view name) {
    const auto rows = MonsterDB::DEFS.rows();
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const MonsterEntry& e) { return e.name == name; });
    EXPECT_NE(it, rows.end()) << name;
    return static_cast<std::size_t>(it - rows.begin());
}

class BestiaryTest : public GameWindowsTest {
protected:
    // Borrowed pointers into the window's tree, which owns the nodes; call row_of again after
    // reopening.
    struct Row {
        PanelContainer* panel = nullptr;
        TextureRect* picture = nullptr;
        std::vector<Label*> lines;
        std::vector<std::string> texts() const {
            std::vector<std::string> out;
            for (const Label* line : lines) {
                out.push_back(line->text());
            }
            return out;
        }
    };
    // Depends on the row's layout: the panel's first child is a box holding the picture, then a
    // column of labels. Every child of that column must be a Label, since texts() dereferences
    // each one.
    Row row_of(std::string_view species) {
        Row row;
        row.panel = dynamic_cast<PanelContainer*>(
            windows->bestiary_list->rows().children().at(species_index(species)).get());
        Node& box = *row.panel->children().front();
        row.picture = dynamic_cast<TextureRect*>(box.children().at(0).get());
        for (const auto& child : box.children().at(1)->children()) {
            row.lines.push_back(dynamic_cast<Label*>(child.get()));
        }
        return row;
    }
    // Replaces all counts, so a species left out has no entry at all. An open window is toggled
    // shut first; otherwise the final toggle would close it instead of showing the new counts.
    void open_with_kills(std::initializer_list<std::pair<const char*, std::int64_t>> kills) {
        game.kills.clear();
        for (const auto& [name, count] : kills) {
            game.kills[name] = count;
        }
        if (windows->bestiary.panel->is_visible()) {
            windows->toggle_bestiary();
        }
        windows->toggle_bestiary();
    }
};

TEST_F(BestiaryTest, KillCountsRevealTierByTier) {
    start_windows();
    const MonsterDef& goblin = MonsterDB::get_def("Goblin");
    // Built from the definition, so new goblin stats need no edit here; the element and loot lines
    // below are literals and do.
    const std::string figures = "Nível " + std::to_string(goblin.lvl) + " • Vida " + std::to_string(goblin.hp) +
                                " • Dano até " + std::to_string(goblin.dmg) + " • Armadura " +
                                std::to_string(goblin.arm) + " • XP " + std::to_string(goblin.xp);
    const std::string elements = "Fraco a: —   •   Resiste a: —";
    const std::string loot = "Loot: Maçã (30%), Espada Curta (5%), Capuz de Couro (6%), Calça de Couro (5%)";
    const std::string bonus = "+5% de dano contra esta espécie";
    struct Case {
        std::int64_t kills;
        std::vector<std::string> lines;
        bool gold_border;
    };
    // Pairs straddle each threshold. At 24 kills only the name and progress show; at 25 the
    // figures and elements join them and the next goal becomes 250.
    const Case cases[] = {
        {0, {"???", "0 mortes — próxima etapa em 25"}, false},
        {24, {"Goblin", "24 mortes — próxima etapa em 25"}, false},
        {25, {"Goblin", "25 mortes — próxima etapa em 250", figures, elements}, false},
        {249, {"Goblin", "249 mortes — próxima etapa em 250", figures, elements}, false},
        {250, {"Goblin", "250 mortes — próxima etapa em 1000", figures, elements, loot}, false},
        {999, {"Goblin", "999 mortes — próxima etapa em 1000", figures, elements, loot}, false},
        {1000, {"Goblin", "1000 mortes — completo", figures, elements, loot, bonus}, true},
    };
    for (const Case& c : cases) {
        open_with_kills({{"Goblin", c.kills}});
        const Row row = row_of("Goblin");
        EXPECT_EQ(row.texts(), c.lines) << c.kills;
        const auto* style = dynamic_cast<const StyleBoxFlat*>(row.panel->get_theme_stylebox("panel").get());
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->border_color == UIStyle::GOLD, c.gold_border) << c.kills;
        // The fixture's sprites have the goblin's look: a silhouette until the first kill.
        ASSERT_NE(row.picture->texture(), nullptr);
        // Black at 0.8 alpha makes the silhouette. Alpha needs its own check because hex ignores
        // it.
        const Color tint = row.picture->modulate();
        EXPECT_EQ(hex(tint), c.kills > 0 ? "ffffff" : "000000") << c.kills;
        EXPECT_FLOAT_EQ(tint.a, c.kills > 0 ? 1.0f : 0.8f) << c.kills;
    }
    // The window still shows the last case, 1000 kills, so the last line is the damage bonus.
    EXPECT_EQ(hex(row_of("Goblin").lines.back()->get_theme_color("font_color")), hex(UIStyle::GOLD));
}

TEST_F(BestiaryTest, BossesConditionsAndTheTitle) {
    start_windows();
    // A species never met keeps its boss mark; the wolf's line lists both sides and its bleeding.
    open_with_kills({{"Lobo", 25}, {"Porco", 3}, {"Corvo", 0}});
    const Row boss = row_of("Capitão Ratazana");
    EXPECT_EQ(boss.texts(), (std::vector<std::string>{"???  (chefe)", "0 mortes — próxima etapa em 25"}));
    EXPECT_EQ(hex(boss.lines.front()->get_theme_color("font_color")), hex(Color{1.0f, 0.8f, 0.5f}));
    // Index 3 follows name, progress and figures; it exists because the wolf has the 25 kills that
    // reveal it.
    EXPECT_EQ(row_of("Lobo").texts().at(3),
              "Fraco a: fogo +15%   •   Resiste a: terra -10%   •   causa sangramento");
    EXPECT_TRUE(row_of("Lobo").lines.at(3)->autowrap());
    // Species with a kill, not species at a tier; a recorded zero is no kill.
    EXPECT_EQ(windows->bestiary.title->text(), "Bestiário  2/" + std::to_string(MonsterDB::DEFS.size()));
    EXPECT_EQ(windows->bestiary_list->rows().children().size(), MonsterDB::DEFS.size());
}

TEST(BestiaryLines, LootChancesAndNames) {
    MonsterDef def;
    EXPECT_EQ(GameWindows::_bestiary_loot(def), "Loot: ouro");
    // Percentages are cut, not rounded: 0.035 gives 3% and 0.999 gives 99%. An id without an item
    // is printed as it stands.
    const LootRow rows[] = {{"carne", 0.035, 1, 1}, {"sem_tal_item", 1.0, 1, 1}, {"osso", 0.999, 1, 1}};
    def.loot.assign(std::begin(rows), std::end(rows));
    EXPECT_EQ(GameWindows::_bestiary_loot(def), "Loot: Carne (3%), sem_tal_item (100%), Osso (99%)");
    // Factors become differences from 1: 1.25 is +25% on the weak side, 0.7 is -30% on the
    // resisting side, and 1.0 appears on neither.
    def.res = {{"gelo", 1.25}, {"fisico", 0.7}, {"terra", 1.0}, {"morte", 0.5}};
    EXPECT_EQ(GameWindows::_bestiary_elements(def), "Fraco a: gelo +25%   •   Resiste a: físico -30%, morte -50%");
}

}  // namespace
}  // namespace quelmar
