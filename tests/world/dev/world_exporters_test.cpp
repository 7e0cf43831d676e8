/*
 * Exercises the developer export options in two ways. The plain helpers of DevExporters (range
 * parsing, sound measuring, ground counting) are called directly, while the sheets, the gallery
 * and the printed reports are reached by starting a world with command-line options. ExportersTest
 * puts those options into rig.args and then calls start(), so output capture has to begin before
 * that call. Results are read back from PNG files, captured text, map tiles or the tree's quit
 * flag and exit status.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/sfx.hpp"
#include "map/map_view.hpp"
#include "map/tile_store.hpp"
#include "world/dev/dev_exporters.hpp"
#include "world/dev/id_label.hpp"
#include "world/world_fixture.hpp"

namespace quelmar::test::world {
namespace {

TEST(DevExportersRange, TakesFirstAndLastInOrderAndNothingElse) {
    struct Case {
        std::string text;
        std::optional<IdRange> range;
    };
    // Both ends are inclusive, so 7-7 is a range of one. Text that is not exactly two numbers
    // gives nothing at all, not a half-filled range.
    const std::vector<Case> cases{
        {"100-118", IdRange{100, 118}},
        {"7-7", IdRange{7, 7}},
        {"0-65535", IdRange{0, 65535}},
        {"0-65536", std::nullopt},  // past what an item id can be
        {"118-100", std::nullopt},  // reversed: a sheet of negative height
        {"100", std::nullopt},
        {"100-", std::nullopt},
        {"-100", std::nullopt},
        {"a-b", std::nullopt},
        {"1-2-3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DevExporters::parse_range(c.text), c.range) << c.text;
    }
}

TEST(DevExportersPcm, PeakLooksAtEveryThirtySecondSampleAndLengthAtTheRate) {
    std::string bytes(2 * 100, '\0');
    // Writes one 16-bit sample, low byte first. Going through the unsigned type keeps the sign out
    // of the shift: -1200 is 0xFB50 and is stored as 0x50, 0xFB.
    const auto put = [&](std::size_t sample, std::int16_t value) {
        const auto word = static_cast<std::uint16_t>(value);
        bytes[2 * sample] = static_cast<char>(word & 0xff);
        bytes[2 * sample + 1] = static_cast<char>(word >> 8);
    };
    put(1, 30000);    // between the looked-at samples: not seen
    // Of the 100 samples, numbers 0, 32, 64 and 96 are looked at. The peak is a magnitude, so
    // -1200 beats 900 and comes out as 1200.
    put(32, -1200);
    put(64, 900);
    EXPECT_EQ(DevExporters::pcm_peak(bytes), 1200);
    // 32768 does not fit a signed 16-bit value, so the peak has to be negated in a wider type.
    put(96, -32768);
    EXPECT_EQ(DevExporters::pcm_peak(bytes), 32768);
    EXPECT_EQ(DevExporters::pcm_samples(bytes)[32], -1200);
    EXPECT_EQ(DevExporters::pcm_samples(bytes + "x").size(), 100u) << "an odd byte is dropped";
    // Two bytes a sample: 132300 bytes are 66150 samples, which last 3 seconds at 22050 a second.
    EXPECT_DOUBLE_EQ(DevExporters::pcm_seconds(std::string(2 * 22050 * 3, '\0'), 22050), 3.0);
}

TEST(DevExportersGround, CountsTheFirstIdOfEveryTileOnEveryFloorMostCommonFirst) {
    TileStore tiles;
    // ASSERT_TRUE leaves just this lambda, so a refused tile is recorded as a failure while the
    // test body goes on.
    const auto put = [&](TilePos pos, std::vector<TileStore::Id> ids) { ASSERT_TRUE(tiles.set(pos, ids)); };
    for (int x = 0; x < 5; ++x) {
        put({x, 0, 7}, {100, 300});
    }
    put({0, 1, 7}, {101});
    // Adds to 101 alone. Were stacked ids counted too, 100 would reach 6 and 300 would show up
    // with 5.
    put({1, 1, 8}, {101, 100});
    put({2, 1, 9}, {101});
    put({3, 1, 3}, {102});
    const std::vector<GroundCount> counts = DevExporters::ground_counts(tiles);
    EXPECT_EQ(counts, (std::vector<GroundCount>{{100, 5}, {101, 3}, {102, 1}}));
}

class ExportersTest : public WorldTest {
protected:
    // The options must be in rig.args before start(), because the exporters act on them while the
    // world starts.
    World& start_with(std::vector<std::string> options) {
        rig.args = UserArgs(std::move(options));
        return start();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(ExportersTest, TheItemSheetGrowsARowPerTwentyAndKeepsBareCellsAsBackground) {
    struct Case {
        std::string range;
        int height;
    };
    // The height is 44 pixels times (count / 20 + 1): 19 ids give 44, but 20 ids already give 88,
    // a full row followed by a bare one, and 40 ids give 132. The width stays at 20 cells of 40
    // pixels.
    for (const Case& c : std::vector<Case>{{"100-118", 44}, {"100-119", 88}, {"100-139", 132}}) {
        const std::string file = path("items_" + c.range + ".png");
        start_with({"--itemsheet=" + c.range, file});
        // The next round starts another world on the same tree, so the old scene has to go first,
        // and the pointer must not outlive it.
        tree.root().remove_child(scene);
        scene = nullptr;
        const auto sheet = Image::load_png(file);
        ASSERT_TRUE(sheet) << c.range;
        EXPECT_EQ(sheet->width(), 800) << c.range;
        EXPECT_EQ(sheet->height(), c.height) << c.range;
        EXPECT_EQ(sheet->get_pixel(0, 0), DevExporters::SHEET_BACKGROUND);
        EXPECT_EQ(sheet->get_pixel(799, c.height - 1), DevExporters::SHEET_BACKGROUND) << "the last row stays bare";
    }
    const auto sheet = Image::load_png(path("items_100-118.png"));
    ASSERT_TRUE(sheet);
    // The grass ground (id 100) lies 4 right and 8 down in the first cell; id 117 has no picture.
    const IntRect grass{4, 8, 32, 32};
    EXPECT_NE(sheet->get_pixel(grass.x + 10, grass.y + 10), DevExporters::SHEET_BACKGROUND);
    // Id 117 is cell 17 counted from 0, so this is the pixel at (700, 24), in the middle of where
    // its picture would lie.
    EXPECT_EQ(sheet->get_pixel(17 * 40 + 20, 8 + 16), DevExporters::SHEET_BACKGROUND);
}

TEST_F(ExportersTest, SheetOptionsWithoutTheirValuesAreReportedAndSkipped) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // Covers a reversed range, a missing path, an option standing where the path belongs, and an
    // empty value. Each must be named on stderr without ending the run.
    const std::vector<Case> cases{
        {{"--itemsheet=118-100", path("a.png")}, "--itemsheet="},
        {{"--itemsheet=100-118"}, "--itemsheet="},
        {{"--looksheet"}, "--looksheet"},
        {{"--looksheet", "--validate"}, "--looksheet"},
        {{"--facetest="}, "--facetest="},
        {{"--furni=9-1"}, "--furni="},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        start_with(c.args);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(err.find(c.named), std::string::npos) << c.args.front() << "\n" << err;
        EXPECT_FALSE(tree.quit_requested()) << c.args.front();
        EXPECT_FALSE(std::filesystem::exists(path("a.png")));
        EXPECT_EQ(out.find("LOOKS"), std::string::npos);
        if (c.args.back() == "--validate") {
            EXPECT_NE(out.find("VALIDACAO"), std::string::npos) << "an option where the path should be still acts";
        }
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

// Each case on a tree of its own: a quit, once asked for, stays.
class UnwritableTest : public ExportersTest, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(UnwritableTest, APictureThatCannotBeWrittenEndsTheRunWithStatusOne) {
    // The parent folders do not exist in the temporary directory, so opening the file for writing
    // fails.
    const std::string blocked = path("no/such/folder/sheet.png");
    std::vector<std::string> args = GetParam();
    // The parameters are built before the fixture has a directory, so they carry a marker of 7
    // letters that is swapped here. "--facetest=BLOCKED" keeps its option name in front of the
    // path; a bare "BLOCKED" becomes the path alone.
    for (std::string& arg : args) {
        if (arg.ends_with("BLOCKED")) {
            arg = arg.substr(0, arg.size() - 7) + blocked;
        }
    }
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    start_with(args);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(tree.quit_requested());
    EXPECT_EQ(tree.exit_status(), 1);
    EXPECT_NE(err.find(blocked), std::string::npos) << err;
    EXPECT_EQ(out.find("LOOKS"), std::string::npos) << "no list for a sheet that is not there";
}

// The range is valid, which leaves the path as the one thing that can fail.
INSTANTIATE_TEST_SUITE_P(Sheets, UnwritableTest,
                         testing::Values(std::vector<std::string>{"--itemsheet=100-101", "BLOCKED"},
                                         std::vector<std::string>{"--looksheet", "BLOCKED"},
                                         std::vector<std::string>{"--facetest=BLOCKED"}));

TEST_F(ExportersTest, TheLookSheetNamesItsCellsInTextOrder) {
    testing::internal::CaptureStdout();
    start_with({"--looksheet", path("looks.png")});
    const std::string out = testing::internal::GetCapturedStdout();
    // As text "20" comes before "7", since '2' sorts before '7'; by number the order would be
    // reversed.
    EXPECT_NE(out.find("LOOKS [20, 7]\n"), std::string::npos) << out;
    const auto sheet = Image::load_png(path("looks.png"));
    ASSERT_TRUE(sheet);
    // A row is 16 cells of 72 pixels and keeps that width although two looks fill just two cells.
    EXPECT_EQ(sheet->width(), 1152);
    EXPECT_EQ(sheet->height(), 80);
    // The goblin stands in the first cell, the hero in the second.
    const Image first = sheet->region(IntRect{0, 0, 72, 80});
    const Image second = sheet->region(IntRect{72, 0, 72, 80});
    Image bare(72, 80, DevExporters::SHEET_BACKGROUND);
    EXPECT_NE(first.bytes(), bare.bytes());
    EXPECT_NE(second.bytes(), bare.bytes());
}

TEST_F(ExportersTest, TheFaceSheetEndsTheRunEvenWithAScenarioAfterIt) {
    start_with({"--facetest=" + path("faces.png"), "--inputtest"});
    EXPECT_TRUE(tree.quit_requested());
    EXPECT_EQ(tree.exit_status(), 0);
    const auto sheet = Image::load_png(path("faces.png"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 1680);
    EXPECT_EQ(sheet->height(), 210);
    // Of the twelve looks only the goblin (the sixth) is in this catalogue.
    ASSERT_EQ(hud->faces.size(), 1u);
    // The sixth look has index 5. Within its column the face starts at (30, 140), and 32 pixels
    // further in lies inside it.
    const int goblin = 5 * DevExporters::FACE_COLUMN_W;
    EXPECT_EQ(sheet->get_pixel(goblin + 30 + 32, 140 + 32), RecordingHud::FACE_COLOUR);
    EXPECT_EQ(sheet->get_pixel(30 + 32, 140 + 32), DevExporters::FACE_BACKGROUND) << "a missing look leaves its column";
    const Image figure = sheet->region(IntRect{goblin, 0, 2 * hud->faces.front(), 2 * hud->faces.front()});
    EXPECT_NE(figure.bytes(), Image(figure.width(), figure.height(), DevExporters::FACE_BACKGROUND).bytes());
}

TEST_F(ExportersTest, TheGalleryLaysCellsOnTheMapWithTheirNumbersAndHidesTheHero) {
    World& w = start_with({"--furnig=105", "--furni=111-117"});
    const TilePos origin{ALVORADA.x - 12, ALVORADA.y - 6, 7};
    EXPECT_EQ(w.map->get_tile(origin), (std::vector<MapData::Id>{105, 111}));
    EXPECT_EQ(w.map->get_tile(TilePos{origin.x + 1, origin.y + 1, 7}), (std::vector<MapData::Id>{105}));
    // Id 116 is the sixth of the range, so it lands 5 * 4 = 20 tiles to the right; 117 then opens
    // the second row, 4 tiles down. Each number gets a 2 x 2 block of the given ground.
    EXPECT_EQ(w.map->get_tile(TilePos{origin.x + 20, origin.y, 7}), (std::vector<MapData::Id>{105, 116}));
    EXPECT_EQ(w.map->get_tile(TilePos{origin.x, origin.y + 4, 7}), (std::vector<MapData::Id>{105, 117}))
        << "six a row, four tiles apart";
    EXPECT_EQ(w.map->get_tile(TilePos{origin.x + 2, origin.y, 7}), (std::vector<MapData::Id>{GRASS}))
        << "between the blocks the map stays";
    std::vector<std::pair<std::string, Vec2>> labels;
    for (const auto& child : w.view->children()) {
        if (const auto* label = dynamic_cast<const IdLabel*>(child.get())) {
            labels.emplace_back(label->text(), label->position());
        }
    }
    // One label for each id from 111 to 117. The first sits one tile below its item's tile, plus
    // one pixel.
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels.front().first, "111");
    EXPECT_EQ(labels.front().second, (Vec2{origin.x * 32.0f, (origin.y + 1) * 32.0f + 1}));
    EXPECT_FALSE(w.player->is_visible());
}

TEST_F(ExportersTest, TheGalleryGroundDefaultsWhenNoneIsGiven) {
    World& w = start_with({"--furni=111-111"});
    EXPECT_EQ(w.map->get_tile(TilePos{ALVORADA.x - 12, ALVORADA.y - 6, 7}),
              (std::vector<MapData::Id>{168, 111}));
}

TEST_F(ExportersTest, GroundStatsPrintOneLinePerKind) {
    testing::internal::CaptureStdout();
    start_with({"--groundstats"});
    const std::string out = testing::internal::GetCapturedStdout();
    // Grass on two floors of 100 x 50, and nothing else as a ground.
    EXPECT_NE(out.find("CHAO 100 n=10000 mm="), std::string::npos) << out;
    // Equal positions mean that no further CHAO line follows the one for 100.
    EXPECT_EQ(out.find("CHAO 100"), out.rfind("CHAO "));
}

TEST_F(ExportersTest, TheSoundCheckNamesEverySoundOnceAndPlaysThem) {
    testing::internal::CaptureStdout();
    start_with({"--sfxtest"});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::size_t recorded = out.find("SFX gravados: []\n");
    const std::size_t missing = out.find("SFX faltando: [hit, ");
    EXPECT_NE(recorded, std::string::npos) << out;
    ASSERT_NE(missing, std::string::npos) << out;
    // Cut at the line's end so that commas printed later are not counted; names are then commas
    // plus one.
    const std::string list = out.substr(missing, out.find('\n', missing) - missing);
    EXPECT_EQ(std::count(list.begin(), list.end(), ',') + 1, static_cast<long>(Sfx::SAMPLES.size())) << list;
}

TEST_F(ExportersTest, TheMemoryWatchJumpsTwentyFourTimesThenEndsTheRun) {
    testing::internal::CaptureStdout();
    World& w = start_with({"--memtest"});
    std::vector<TilePos> spots{w.player->tile};
    // The cap of 2000 steps, 200 simulated seconds, keeps the test from hanging if the quit never
    // comes.
    for (int i = 0; i < 2000 && !tree.quit_requested(); ++i) {
        rig.advance(0.1);
        if (!(spots.back() == w.player->tile)) {
            spots.push_back(w.player->tile);
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(tree.quit_requested());
    EXPECT_EQ(tree.exit_status(), 0);
    std::size_t lines = 0;
    for (std::size_t at = out.find("MEM t="); at != std::string::npos; at = out.find("MEM t=", at + 1)) {
        ++lines;
    }
    // One report every 5 seconds from 0 on puts the 24th at 23 * 5 = 115 seconds.
    EXPECT_EQ(lines, 24u) << out;
    EXPECT_NE(out.find("MEM t=  0s objetos="), std::string::npos) << out;
    EXPECT_NE(out.find("MEM t=115s objetos="), std::string::npos) << out;
    EXPECT_GT(spots.size(), 10u) << "the hero jumps about";
}

}  // namespace
}  // namespace quelmar::test::world
