/*
 * Pins the story table to fixed numbers: how many stages there are of which type, where the acts
 * change, and which stage an index reaches. Two index rules are kept apart: stage() clamps an
 * index into the table, while migrate_stage() turns an old number into a new one and hands back 15
 * and -1 unchanged. The last test counts the paragraphs of the long texts by their blank lines.
 */
#include <gtest/gtest.h>

#include <map>

#include "data/main_story.hpp"

namespace quelmar {
namespace {

TEST(MainStory, StagesInThreeActs) {
    ASSERT_EQ(MainStory::MAIN.stages.size(), 30u);
    EXPECT_EQ(MainStory::MAIN.name, "O Coração Partido");
    std::map<std::string_view, int> kinds;
    for (const StoryStage& s : MainStory::MAIN.stages) {
        ++kinds[s.type];
    }
    EXPECT_EQ(kinds["talk"], 22);
    EXPECT_EQ(kinds["kill"], 6);
    EXPECT_EQ(kinds["fragments"], 1);
    EXPECT_EQ(kinds["done"], 1);
    EXPECT_EQ(MainStory::stage(9).act, 1);
    EXPECT_EQ(MainStory::stage(10).act, 2);
    EXPECT_EQ(MainStory::stage(17).act, 2);
    EXPECT_EQ(MainStory::stage(18).act, 3);
    EXPECT_EQ(MainStory::stage(28).say, "end");
    // The flag has to be set on stages 10 to 14 inclusive and nowhere else, so 9 and 15 are
    // checked for its absence too.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(MainStory::stage(i).frag, i >= 10 && i <= 14) << i;
    }
}

TEST(MainStory, StageIsClamped) {
    struct Case {
        int index;
        int expected;
    };
    const Case cases[] = {{-1, 0}, {-50, 0}, {0, 0}, {14, 14}, {29, 29}, {30, 29}, {99, 29}};
    for (const Case& c : cases) {
        // Compares addresses, so stage() must return a reference into the table and not a copy.
        // Index 30 is one past the end and resolves to stage 29.
        EXPECT_EQ(&MainStory::stage(c.index), &MainStory::MAIN.stages[static_cast<std::size_t>(c.expected)]) << c.index;
    }
    EXPECT_EQ(MainStory::stage(99).type, "done");
    EXPECT_EQ(MainStory::stage(1).boss, "Capitão Ratazana");
    EXPECT_EQ(MainStory::stage(14).type, "fragments");
}

TEST(MainStory, OldNumberingCarriesOver) {
    struct Case {
        int old_index;
        int expected;
    };
    const Case cases[] = {{0, 0}, {3, 6}, {6, 14}, {9, 20}, {14, 29}, {15, 15}, {-1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(MainStory::migrate_stage(c.old_index), c.expected) << c.old_index;
    }
    EXPECT_EQ(MainStory::stage(MainStory::migrate_stage(6)).type, "fragments");
    EXPECT_EQ(MainStory::STORY_VERSION, 2);
}

TEST(MainStory, PrologueAndEpilogueParagraphs) {
    auto paragraphs = [](std::string_view text) {
        int count = 1;
        // Resuming at at + 2 steps over both newlines of the break just found, so breaks do not
        // overlap. Two breaks make three paragraphs.
        for (std::size_t at = text.find("\n\n"); at != std::string_view::npos; at = text.find("\n\n", at + 2)) {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(paragraphs(MainStory::INTRO), 3);
    EXPECT_EQ(paragraphs(MainStory::ENDING), 5);
    EXPECT_NE(MainStory::INTRO.find("[color=#"), std::string_view::npos);
    EXPECT_NE(MainStory::INTRO.find("Porto Alvorada"), std::string_view::npos);
}

}  // namespace
}  // namespace quelmar
