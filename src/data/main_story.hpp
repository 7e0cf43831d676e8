#pragma once

#include <array>
#include <span>
#include <string_view>

namespace quelmar {

struct StoryStage {
    int act = 1;
    std::string_view type{};  // "talk", "kill", "fragments" or "done"
    std::string_view npc{};   // talk and fragments stages
    std::string_view boss{};  // kill stages
    std::string_view text{};  // the objective
    std::string_view say{};   // the NPC's words on completing a talk or fragments stage
    bool frag = false;      // fragments can drop while this stage is current
};

struct StoryLine {
    std::string_view name{};
    std::span<const StoryStage> stages{};
};

// The main story: one fixed line of 30 stages in three acts.
class MainStory {
public:
    MainStory() = delete;

    static const StoryLine MAIN;
    static constexpr std::array<std::string_view, 4> FRAGMENTS{"frag_floresta", "frag_costa",
                                                                "frag_deserto", "frag_pantano"};
    static constexpr int STORY_VERSION = 2;
    // A stage index of the first numbering (15 stages) to the same point in this one.
    static constexpr std::array<int, 15> OLD_STAGE_MAP{0, 1, 2, 6, 8, 9, 14, 16, 17, 20, 23, 26, 27, 28, 29};
    static const std::string_view INTRO;
    static const std::string_view ENDING;

    // The stage at this index, clamped to the list: any stored index yields a stage.
    static const StoryStage& stage(int index);
    // A first-numbering index carried over; an index the map lacks stays as it is.
    static int migrate_stage(int old_index);
};

}  // namespace quelmar
