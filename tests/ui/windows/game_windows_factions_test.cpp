// The factions, mounts and titles window over the fixture world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/factions.hpp"
#include "data/npcs.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/texture_rect.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows_fixture.hpp"

namespace quelmar {
namespace {

using test::windows::find_text;
using test::windows::GameWindowsTest;

// Opens the factions window on reputation, mounts and titles written straight into the game, then
// checks the texts, bars, tints and buttons it shows. Tests find a row by a label's text: row_of
// climbs from the label to the whole row, and part searches down from there for the bar, picture
// or button beside it. Presses go through those buttons, and the results are read back from the
// game, the recorded saves and the rows, which are looked up again after a change.
class FactionsWindowTest : public GameWindowsTest {
protected:
    Control& panel() { return *windows->factions.panel; }
    Label* label(const std::string& text) { return find_text<Label>(panel(), text); }
    // The row (its box of parts) holding the label with this text.
    Node* row_of(const std::string& text) {
        Node* node = label(text);
        // Stops just inside the nearest PanelContainer, which frames the row. An unknown text
        // gives null, and part cannot take null, so a row that may be missing is asserted first.
        while (node != nullptr && node->parent() != nullptr &&
               dynamic_cast<PanelContainer*>(node->parent()) == nullptr) {
            node = node->parent();
        }
        return node;
    }
    // Depth-first search below the row: a child is tested before its own descendants, and the
    // first match wins. The row itself is not tested, and null means that it holds no such
    // control.
    template <typename T>
    T* part(Node* row) {
        for (const auto& child : row->children()) {
            if (auto* hit = dynamic_cast<T*>(child.get())) {
                return hit;
            }
            if (T* deeper = part<T>(child.get())) {
                return deeper;
            }
        }
        return nullptr;
    }
};

TEST_F(FactionsWindowTest, StandingRowsAndTheirBars) {
    start_windows();
    game.rep["coroa"] = -50;     // lowest rank
    game.rep["circulo"] = 750;   // 250 into Amigável's 1000
    game.rep["elfos"] = 9500;    // highest rank
    windows->toggle_factions();
    ASSERT_TRUE(panel().is_visible());
    EXPECT_EQ(windows->factions.title->text(), "Facções e Montarias");
    EXPECT_TRUE(windows->any_open());
    EXPECT_NE(label("Reputação vem das missões e tarefas de cada facção. Honrado abre a loja, Reverenciado dá a "
                    "montaria, Exaltado dá o título."),
              nullptr);
    struct Case {
        const char* line;
        double value;
        double max;
    };
    // The bar shows progress inside the current rank, not total reputation: 750 is 250 past the
    // 500 where Amigável starts. The lowest and highest ranks show a full bar of 1 out of 1.
    // Khazmor's reputation is not set here and reads as 0 of Neutro's 500.
    const Case cases[] = {
        {"Coroa de Aurora  —  Inimigo", 1, 1},
        {"Círculo de Aethra  —  Amigável", 250, 1000},
        {"Elfos de Lunaria  —  Exaltado", 1, 1},
        {"Clãs de Khazmor  —  Neutro", 0, 500},
    };
    for (const Case& c : cases) {
        Node* row = row_of(c.line);
        ASSERT_NE(row, nullptr) << c.line;
        const auto* bar = part<ProgressBar>(row);
        ASSERT_NE(bar, nullptr) << c.line;
        EXPECT_DOUBLE_EQ(bar->value(), c.value) << c.line;
        EXPECT_DOUBLE_EQ(bar->max_value(), c.max) << c.line;
    }
    EXPECT_EQ(label("Coroa de Aurora  —  Inimigo")->get_theme_color("font_color"), Factions::faction("coroa").color);
    EXPECT_NE(label("-50 de reputação  •  O reino humano, aliado principal."), nullptr);
    EXPECT_NE(label("Base: Aurora (fale com " + std::string(Npcs::NPCS.get("sera").name) + ")"), nullptr);
    // The enemy faction has no base to visit.
    Node* veu = row_of("Ordem do Véu  —  Neutro");
    ASSERT_NE(veu, nullptr);
    EXPECT_EQ(find_text<Label>(*veu, "Base: escondida (fale com )"), nullptr);
    // Counts the factions whose base line is shown. The total must be one short of the full list,
    // so the hidden base is the single exception.
    std::size_t bases = 0;
    for (const std::string_view key : Factions::ORDER) {
        const FactionDef& f = Factions::faction(key);
        bases += label("Base: " + std::string(f.base) + " (fale com " + std::string(Npcs::NPCS.get(f.npc).name) + ")") !=
                         nullptr
                     ? 1
                     : 0;
    }
    EXPECT_EQ(bases, Factions::ORDER.size() - 1);
    // No titles earned: no heading.
    EXPECT_EQ(label("Títulos conquistados"), nullptr);
    // Its key closes it as it opens it.
    key(settings.key_of("factions"));
    EXPECT_FALSE(windows->any_open());
    key(settings.key_of("factions"));
    EXPECT_TRUE(panel().is_visible());
}

TEST_F(FactionsWindowTest, OwnedMountsRideAndSwitch) {
    start_windows();
    // Two mounts are owned and one is ridden, while javali_de_guerra's row stands for a mount not
    // owned, which gives the three row states compared below.
    game.mounts = {"tigre_real", "urso_polar"};
    game.mount = "tigre_real";
    windows->toggle_factions();
    EXPECT_NE(label("Montarias  (V monta e desce)"), nullptr);
    Node* tiger = row_of("Tigre Real");
    Node* bear = row_of("Urso Polar");
    Node* boar = row_of("Javali de Guerra");
    ASSERT_TRUE(tiger != nullptr && bear != nullptr && boar != nullptr);
    EXPECT_EQ(part<Button>(tiger)->text(), "Descer");
    EXPECT_EQ(part<Button>(bear)->text(), "Montar");
    // A mount the hero does not own is still listed, but without a button.
    EXPECT_EQ(part<Button>(boar), nullptr);
    EXPECT_NE(label("+30 de velocidade  •  Clãs de Khazmor (Reverenciado)"), nullptr);
    // The picture of an unowned mount is darkened with a fixed tint, while an owned one takes the
    // tint from its data.
    EXPECT_EQ(part<TextureRect>(boar)->modulate(), (Color{0.25f, 0.25f, 0.3f}));
    EXPECT_EQ(part<TextureRect>(tiger)->modulate(), Factions::mount("tigre_real").tint);

    // Riding the second owned mount switches to it (the world's rule); the window follows.
    part<Button>(bear)->press();
    EXPECT_EQ(game.mount, "urso_polar");
    // The rows are searched again because the refresh may have replaced the ones held in tiger and
    // bear.
    EXPECT_EQ(part<Button>(row_of("Urso Polar"))->text(), "Descer");
    EXPECT_EQ(part<Button>(row_of("Tigre Real"))->text(), "Montar");
    // Pressing the button of the mount being ridden dismounts, which leaves the mount name empty.
    part<Button>(row_of("Urso Polar"))->press();
    EXPECT_EQ(game.mount, "");
}

TEST_F(FactionsWindowTest, EarnedTitlesAreChosenAndSaved) {
    start_windows();
    game.titles = {"Cavaleiro da Coroa", "Lobo do Mar"};
    game.title = "Lobo do Mar";
    windows->toggle_factions();
    EXPECT_NE(label("Títulos conquistados"), nullptr);
    Button* used = part<Button>(row_of("Lobo do Mar"));
    EXPECT_EQ(used->text(), "Usando");
    // The title in use cannot be picked again, so its button is disabled.
    EXPECT_TRUE(used->is_disabled());
    int looks = 0;
    // Counts the signal from here on: choosing a title must raise inventory_changed exactly once.
    const Connection link = game.inventory_changed.connect([&] { ++looks; });
    part<Button>(row_of("Cavaleiro da Coroa"))->press();
    EXPECT_EQ(game.title, "Cavaleiro da Coroa");
    EXPECT_EQ(looks, 1);
    // One choice, one save.
    EXPECT_EQ(calls, (std::vector<std::string>{"save"}));
    EXPECT_EQ(part<Button>(row_of("Cavaleiro da Coroa"))->text(), "Usando");
    EXPECT_EQ(part<Button>(row_of("Lobo do Mar"))->text(), "Usar");
    // The hero's name line carries the title.
    EXPECT_EQ(world->player->display_name, game.char_name + " — Cavaleiro da Coroa");
}

}  // namespace
}  // namespace quelmar
