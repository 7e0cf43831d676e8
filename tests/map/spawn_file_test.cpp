/*
 * Feeds spawn XML to SpawnFile::parse and compares the whole list of spawn points, order included.
 * Most rules live in one parameterised table, where each row becomes a test named after its
 * description. Separate tests cover the nesting limit, loading from disk and how the spawn file's
 * path follows from the map's.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/files.hpp"
#include "map/spawn_file.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

struct SpawnCase {
    // Serves as failure text and as the source of the test name, so two rows must still differ
    // once their punctuation has become underscores.
    const char* what;
    const char* xml;
    std::vector<SpawnPoint> expected;
};

// Listings and failures name the case rather than dumping its bytes.
void PrintTo(const SpawnCase& c, std::ostream* out) { *out << c.what; }

// GoogleTest accepts only letters, digits and underscores in a parameter name, so every other
// character is replaced: "radius 0 and 1 wander 2" becomes "radius_0_and_1_wander_2".
std::string case_name(const ::testing::TestParamInfo<SpawnCase>& info) {
    std::string name;
    for (const char ch : std::string_view(info.param.what)) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold for non-ASCII text.
        name += std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
    }
    return name;
}

class SpawnFileCases : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(SpawnFileCases, ReadsAsTheRulesSay) {
    const SpawnCase& c = GetParam();
    EXPECT_EQ(SpawnFile::parse(c.xml), c.expected) << c.what;
}

// An expected entry reads position, name, radius, spawn time. In the first row the offsets -1 and
// 2 turn the centre (100, 200) into (99, 202). A spawn without a radius ends up at 2, as a radius
// of 0 does, while a monster before any spawn gets 3. In the last row x = 65535 is still accepted,
// but 65535 + 1 is skipped, as is floor 16, and 2147483647 + 1 must not wrap round into a valid
// tile.
INSTANTIATE_TEST_SUITE_P(
    Rules, SpawnFileCases,
    ::testing::Values(
        SpawnCase{"offsets from the centre, floor of the centre",
                  R"(<spawns><spawn centerx="100" centery="200" centerz="7" radius="4">
                     <monster name="Porco" x="-1" y="2" spawntime="90"/></spawn></spawns>)",
                  {{{99, 202, 7}, "Porco", 4, 90}}},
        SpawnCase{"z gives the absolute floor",
                  R"(<spawn centerx="10" centery="10" centerz="7" radius="3"><monster name="Porco" x="0" y="0" z="8"/></spawn>)",
                  {{{10, 10, 8}, "Porco", 3, 60}}},
        SpawnCase{"radius 0 and 1 wander 2",
                  R"(<spawn centerx="1" centery="1" centerz="7" radius="0"><monster name="Porco"/></spawn>
                     <spawn centerx="2" centery="2" centerz="7" radius="1"><monster name="Porco"/></spawn>)",
                  {{{1, 1, 7}, "Porco", 2, 60}, {{2, 2, 7}, "Porco", 2, 60}}},
        SpawnCase{"empty spawntime is 60",
                  R"(<spawn centerx="5" centery="5" centerz="7" radius="3"><monster name="Porco" spawntime=""/></spawn>)",
                  {{{5, 5, 7}, "Porco", 3, 60}}},
        SpawnCase{"a monster before any spawn uses (0,0,0) and radius 3",
                  R"(<spawns><monster name="Porco" x="4" y="5"/></spawns>)", {{{4, 5, 0}, "Porco", 3, 60}}},
        SpawnCase{"aliases map to the game's names",
                  R"(<spawn centerx="0" centery="0" centerz="7" radius="3"><monster name="Pig"/><monster name="Cat"/></spawn>)",
                  {{{0, 0, 7}, "Porco", 3, 60}, {{0, 0, 7}, "Gato Selvagem", 3, 60}}},
        SpawnCase{"unknown names are skipped",
                  R"(<spawn centerx="0" centery="0" centerz="7" radius="3"><monster name="Dragão Rosa"/><monster name="Porco"/></spawn>)",
                  {{{0, 0, 7}, "Porco", 3, 60}}},
        SpawnCase{"a spawn sets the centre for every monster until the next, nesting not examined",
                  R"(<spawns><spawn centerx="10" centery="10" centerz="7" radius="5"/>
                     <monster name="Porco" x="1"/><npc name="Porco"/>
                     <spawn centerx="50" centery="50" centerz="8" radius="2"/><monster name="Porco" y="1"/></spawns>)",
                  {{{11, 10, 7}, "Porco", 5, 60}, {{50, 51, 8}, "Porco", 2, 60}}},
        SpawnCase{"missing numbers read as 0", R"(<spawn radius="3"><monster name="Porco" x="abc"/></spawn>)",
                  {{{0, 0, 0}, "Porco", 3, 60}}},
        SpawnCase{"a centre plus offset outside the map is skipped, not wrapped",
                  R"(<spawn centerx="2147483647" centery="9" centerz="7"><monster name="Porco" x="1"/></spawn>
                     <spawn centerx="65535" centery="9" centerz="7"><monster name="Porco" x="1"/><monster name="Porco"/></spawn>
                     <spawn centerx="5" centery="9" centerz="15"><monster name="Porco" z="16"/></spawn>)",
                  {{{65535, 9, 7}, "Porco", 2, 60}}}),
    case_name);

TEST(SpawnFile, NestingPastTheLimitIsRefusedAndDeepButSaneNestingIsRead) {
    // Wraps one spawn in the given number of elements. The spawn and its monster add two more
    // levels, so MAX_DEPTH - 2 wrappers put the monster exactly at the limit.
    const auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i) {
            xml += "<a>";
        }
        xml += R"(<spawn centerx="3" centery="4" centerz="7"><monster name="Porco"/></spawn>)";
        for (int i = 0; i < depth; ++i) {
            xml += "</a>";
        }
        return xml;
    };
    EXPECT_EQ(SpawnFile::parse(nested(SpawnFile::MAX_DEPTH - 2)).size(), 1u);
    // Capturing has to begin before the parse that prints the message; GetCapturedStderr then ends
    // it and hands back the text. Only a fragment of the message is matched, so the rest of its
    // wording may change.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SpawnFile::parse(nested(12000)).empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("aninhados"), std::string::npos);
}

TEST(SpawnFile, MissingFileGivesNothingAndPathsFollowTheMap) {
    const test::TempDir dir;
    EXPECT_TRUE(SpawnFile::load(dir / "none.xml").empty());
    // An ASSERT, because the load that follows means nothing if the file could not be written.
    ASSERT_EQ(write_file_atomic(dir / "s.xml", R"(<spawn centerx="3" centery="4" centerz="7"><monster name="Porco"/></spawn>)"), "");
    EXPECT_EQ(SpawnFile::load(dir / "s.xml").size(), 1u);
    // The spawn file sits in the map's own folder, with "-spawn.xml" in place of the map's
    // extension.
    EXPECT_EQ(SpawnFile::path_for_map("data/maps/quelmar.otbm"), std::filesystem::path("data/maps/quelmar-spawn.xml"));
}

}  // namespace
}  // namespace quelmar
