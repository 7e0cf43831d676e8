/*
 * Checks how boss names lead to dungeons and when killing a boss advances the story. Both lookups
 * go by the boss's name, so the names in the dungeon table must be distinct.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dungeons.hpp"

namespace quelmar {
namespace {

TEST(Dungeons, DungeonForBoss) {
    EXPECT_EQ(Dungeons::dungeon_for_boss("Lamento").key, "cripta");
    EXPECT_TRUE(Dungeons::dungeon_for_boss("Titã de Pedra").empty());
    // The match is exact: a lower-case first letter is enough to miss.
    EXPECT_TRUE(Dungeons::dungeon_for_boss("lamento").empty());
    EXPECT_TRUE(Dungeons::dungeon_for_boss("").empty());
    EXPECT_EQ(Dungeons::DUNGEONS.size(), 10u);
    EXPECT_EQ(Dungeons::DUNGEONS.get("abismo").requires_stage, 27);
    EXPECT_TRUE(Dungeons::DUNGEONS.get("nowhere").empty());
}

struct StoryKillCase {
    std::string boss;
    int stage;
    bool counts;
};

// The opening stage itself counts: Morwen is refused at 15 and accepted at 16. A boss outside the
// story, such as Titã de Pedra, does not count however far the hero has come.
TEST(Dungeons, StoryKillFromTheOpeningStage) {
    const std::vector<StoryKillCase> cases{
        {"Morwen, a Feiticeira", 15, false}, {"Morwen, a Feiticeira", 16, true},
        {"Capitão Ratazana", 0, true},       {"Mestre do Véu", 0, true},
        {"Pyrrha, General do Fogo", 20, true}, {"Pyrrha, General do Fogo", 19, false},
        {"Vorthak, o Devorador", 26, false}, {"Vorthak, o Devorador", 27, true},
        {"Titã de Pedra", 100, false},
    };
    for (const StoryKillCase& c : cases) {
        EXPECT_EQ(Dungeons::is_story_kill(c.boss, c.stage), c.counts) << c.boss << " at stage " << c.stage;
    }
}

TEST(Dungeons, OnePerRegionAndNoSharedBoss) {
    for (std::size_t i = 0; i < Dungeons::DUNGEONS.size(); ++i) {
        EXPECT_EQ(Dungeons::DUNGEONS[i].region, static_cast<int>(i));
        // Starting at i + 1 compares each pair once and never a dungeon with itself.
        for (std::size_t j = i + 1; j < Dungeons::DUNGEONS.size(); ++j) {
            EXPECT_NE(Dungeons::DUNGEONS[i].boss, Dungeons::DUNGEONS[j].boss);
        }
    }
}

}  // namespace
}  // namespace quelmar
