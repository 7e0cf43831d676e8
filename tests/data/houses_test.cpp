/*
 * Checks how house descriptions are read from a JSON file and found again by id or by tile. The
 * loaded list is shared by the whole program: use_file selects the file, and the lookups answer
 * from it until use_file is called again. Each test therefore writes its own file in a temporary
 * folder, selects it and leaves an empty list behind.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "data/houses.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// Two houses: "a1" without a floor (7) and "b1" on floor 8; a second "a1" comes later.
constexpr std::string_view FIXTURE = R"({
  "houses": [
    {"id": "a1", "city": "Aurora", "n": 1, "rect": [10, 10, 4, 4],
     "inside": [[11, 11], [12, 11], [11, 12], [12, 12]], "door": [11, 13], "size": 4, "rent": 500},
    {"id": "b1", "city": "Lunaria", "n": 2, "rect": [20, 20, 3, 3],
     "inside": [[21, 21]], "door": [21, 22], "z": 8, "size": 1, "rent": 300},
    {"id": "a1", "city": "Khazmor", "n": 9, "rect": [40, 40, 3, 3],
     "inside": [[41, 41]], "door": [41, 42], "size": 1, "rent": 1}
  ]
})";

void write(const std::filesystem::path& path, std::string_view text) {
    // The stream closes when the function returns, so the text is on disk before use_file is
    // called.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class HousesTest : public ::testing::Test {
protected:
    // Pointing at a file that does not exist empties the shared list, so no house leaks into the
    // next test.
    void TearDown() override { Houses::use_file(_dir / "none.json"); }
    test::TempDir _dir;
};

TEST_F(HousesTest, ReadsTheDescriptionInOrder) {
    write(_dir / "world.json", FIXTURE);
    Houses::use_file(_dir / "world.json");
    ASSERT_EQ(Houses::all().size(), 3u);
    const HouseDef& a1 = Houses::by_id("a1");
    EXPECT_EQ(a1.city, "Aurora") << "the first of two equal ids";
    EXPECT_EQ(a1.n, 1);
    EXPECT_EQ(a1.z, 7) << "no z means the surface";
    EXPECT_EQ(a1.rect, (IntRect{10, 10, 4, 4}));
    EXPECT_EQ(a1.door, (GridPoint{11, 13}));
    EXPECT_EQ(a1.inside.size(), 4u);
    EXPECT_EQ(a1.size, 4);
    EXPECT_EQ(a1.rent, 500);
    EXPECT_EQ(Houses::by_id("b1").z, 8);
    EXPECT_TRUE(Houses::by_id("zz").empty());
}

// Only the listed inside tiles on the house's own floor match; walls and the door belong to no
// house.
TEST_F(HousesTest, AtFindsInsideTilesOnly) {
    write(_dir / "world.json", FIXTURE);
    Houses::use_file(_dir / "world.json");
    struct Case {
        const char* what;
        int x, y, z;
        std::string_view house;
    };
    const Case cases[] = {
        {"inside", 11, 11, 7, "a1"},      {"inside corner", 12, 12, 7, "a1"}, {"door", 11, 13, 7, ""},
        {"wall", 10, 11, 7, ""},          {"wall corner", 10, 10, 7, ""},     {"inside, other floor", 11, 11, 8, ""},
        {"lower floor house", 21, 21, 8, "b1"}, {"lower floor house on 7", 21, 21, 7, ""},
        {"later duplicate", 41, 41, 7, "a1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Houses::at(c.x, c.y, c.z).id, c.house) << c.what;
    }
    // The id alone cannot tell the two a1 houses apart. A tile search reaches the later one, while
    // by_id stops at the first.
    EXPECT_EQ(Houses::at(41, 41, 7).city, "Khazmor");
    EXPECT_EQ(Houses::at(TilePos{12, 11, 7}).id, "a1");
}

// A failed read is remembered as an empty list. Only another use_file call, even with the same
// path, makes the file be read again.
TEST_F(HousesTest, MissingFileIsReadOnce) {
    const auto path = _dir / "later.json";
    Houses::use_file(path);
    EXPECT_TRUE(Houses::all().empty());
    EXPECT_TRUE(Houses::at(11, 11, 7).empty());
    // The file appearing later changes nothing: the description is packaged data.
    write(path, FIXTURE);
    EXPECT_TRUE(Houses::all().empty());
    Houses::use_file(path);
    EXPECT_EQ(Houses::all().size(), 3u);
}

// Broken JSON and wrong shapes all end as an empty list and raise nothing. The file is overwritten
// for each row, so use_file must be called again each time.
TEST_F(HousesTest, NotAnObjectOrNoHouses) {
    const std::pair<const char*, std::string_view> cases[] = {
        {"list", "[1, 2]"}, {"broken", "{\"houses\": ["}, {"no houses", "{\"dungeons\": []}"},
        {"houses not a list", "{\"houses\": 3}"}};
    for (const auto& [what, text] : cases) {
        write(_dir / "odd.json", text);
        Houses::use_file(_dir / "odd.json");
        EXPECT_TRUE(Houses::all().empty()) << what;
    }
}

TEST_F(HousesTest, EarlierReferencesSurviveAReload) {
    write(_dir / "world.json", FIXTURE);
    Houses::use_file(_dir / "world.json");
    // Callers may hold such a reference across a reload: the old record stays readable and keeps
    // its values.
    const HouseDef& before = Houses::by_id("b1");
    Houses::use_file(_dir / "world.json");
    EXPECT_EQ(Houses::all().size(), 3u);
    EXPECT_EQ(before.city, "Lunaria");
}

}  // namespace
}  // namespace quelmar
