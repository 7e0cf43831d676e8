// The quest journal: the story's stages by where the hero stands, and the side quests taken.
#include <gtest/gtest.h>

#include <string>

#include "data/main_story.hpp"
#include "data/npcs.hpp"
#include "data/quests.hpp"
#include "game/game.hpp"
#include "ui/hud/hud_windows_fixture.hpp"

namespace quelmar {
namespace {

using test::hud::HudTest;
using Access = HUDWindowsTestAccess;

// Counts matches that don't overlap, because each search resumes just past the last match: "aa" is
// found twice in "aaaa", not three times. `what` must hold at least one character, since the
// position moves on by its length.
int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

class HudJournalTest : public HudTest {
protected:
    std::string shown() { return Access::journal_text(*real).parsed_text(); }
    // Leaves out stages of type "done", which the journal is not expected to print. The tests
    // compare this number with the count of stage markers in the text.
    int listed_stages() const {
        int n = 0;
        for (const StoryStage& stage : MainStory::MAIN.stages) {
            n += stage.type == "done" ? 0 : 1;
        }
        return n;
    }
    // Looks for a kill quest that needs more than one kill, so a progress of 1 is still short of
    // the goal. The reference points into the quest table, not at a copy.
    const QuestDef& kill_quest() const {
        for (const QuestDef& q : Quests::QUESTS) {
            if (q.type == "kill" && q.count > 1) {
                return q;
            }
        }
        return Quests::QUESTS.begin()[0];
    }
};

TEST_F(HudJournalTest, NewHeroSeesTheFirstStageAndHiddenOnes) {
    start_hud();
    real->toggle_quests();
    const std::string text = shown();
    EXPECT_TRUE(Access::journal(*real).is_visible());
    // Searching backwards from position 0 can match only at index 0, so this checks that the text
    // begins with the story's title line.
    EXPECT_EQ(text.rfind("★ " + std::string(MainStory::MAIN.name) + "\n", 0), 0u);
    EXPECT_NE(text.find("➤ " + std::string(MainStory::MAIN.stages[0].text)), std::string::npos);
    EXPECT_EQ(occurrences(text, "• ???"), listed_stages() - 1);
    for (const char* heading : {"Ato I — O Despertar", "Ato II — Os Quatro Guardiões", "Ato III — A Coroa Sombria"}) {
        EXPECT_EQ(occurrences(text, heading), 1) << heading;
    }
    EXPECT_NE(text.find("Converse com os moradores das cidades para conseguir missões."), std::string::npos);
    real->toggle_quests();
    EXPECT_FALSE(Access::journal(*real).is_visible());
}

TEST_F(HudJournalTest, FinishedStoryAndQuestsDoneAndOpen) {
    const auto& stages = MainStory::MAIN.stages;
    // The last index puts the hero past all the listed stages. The next check makes sure that the
    // last stage really is the closing one.
    game.main_stage = static_cast<int>(stages.size()) - 1;
    ASSERT_EQ(stages.back().type, "done");
    const QuestDef& open_quest = kill_quest();
    const QuestDef* done_quest = nullptr;
    // The two quests must differ, because game.quests is keyed by id and a second entry with the
    // same id would overwrite the first.
    for (const QuestDef& q : Quests::QUESTS) {
        if (q.id != open_quest.id) {
            done_quest = &q;
            break;
        }
    }
    ASSERT_NE(done_quest, nullptr);
    game.quests[std::string(open_quest.id)] = QuestProgress{"active", 1};
    game.quests[std::string(done_quest->id)] = QuestProgress{"done", 0};
    start_hud();
    real->toggle_quests();
    std::string text = shown();
    EXPECT_EQ(occurrences(text, "✔ "), listed_stages() + 1);  // every stage and the done quest
    EXPECT_EQ(text.find("???"), std::string::npos);
    // Searching for an empty string finds it at position 0, so without this guard a closing stage
    // with no text would fail the check.
    if (!stages.back().text.empty()) {
        EXPECT_EQ(text.find(std::string(stages.back().text)), std::string::npos);
    }
    EXPECT_NE(text.find("✔ " + std::string(done_quest->name)), std::string::npos);
    // A finished quest carries no progress count and no longer repeats its offer. The open quest
    // below shows both.
    EXPECT_EQ(text.find(std::string(done_quest->name) + " ("), std::string::npos);
    EXPECT_EQ(text.find(std::string(done_quest->offer)), std::string::npos);
    EXPECT_NE(text.find("➤ " + std::string(open_quest.name) + " (1/" + std::to_string(open_quest.count) + ")"),
              std::string::npos);
    EXPECT_NE(text.find(std::string(Npcs::NPCS.get(open_quest.giver).name) + " — " + std::string(open_quest.offer)),
              std::string::npos);
    EXPECT_EQ(text.find("Converse com os moradores"), std::string::npos);

    // A kill while the journal is open shows within half a second.
    game.quests[std::string(open_quest.id)].progress = 2;
    // The progress was written straight into the game state and no HUD call follows, so the
    // journal has to notice it by itself. Running 0.6 s leaves a margin over the half second.
    run(0.6);
    text = shown();
    EXPECT_NE(text.find(" (2/" + std::to_string(open_quest.count) + ")"), std::string::npos);
}

}  // namespace
}  // namespace quelmar
