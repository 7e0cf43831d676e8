/*
 * Checks how a JSON document and its page images become items, outfits and effects, and which
 * pixels come out when they are drawn. Two fixtures paint small pages whose pixel values tell
 * which cell a drawing came from and load them through load_json in SetUp; their tests then read
 * single pixels back from a canvas or from built outfit frames. The other tests call the static
 * index and palette functions, or load unusable entries into a catalogue of their own.
 */
#include "map/things.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quelmar {
namespace {

constexpr Rgba8 RED{255, 0, 0, 255};
constexpr Rgba8 GREEN{0, 255, 0, 255};
constexpr Rgba8 BLUE{0, 0, 255, 255};

// The order is page, x, y, width, height; page -1 marks a slot without a sprite.
Json rect(int page, int x, int y, int w = 32, int h = 32) { return Json::array({page, x, y, w, h}); }

// One page of 32 x 32 cells, cell i at (32 i, 0), each filled with its own grey level i + 1.
Image numbered_page(int cells) {
    // The cells fill only the top 32 rows. The extra height lets item 40 use a 64 x 64 rectangle
    // without leaving the sheet.
    Image page(32 * cells, 64);
    for (int i = 0; i < cells; ++i) {
        // Levels start at 1, so a red value of 0 on a canvas means that nothing was drawn there.
        const auto v = static_cast<std::uint8_t>(i + 1);
        page.fill_rect(IntRect{32 * i, 0, 32, 32}, Rgba8{v, v, v, 255});
    }
    return page;
}

// googletest builds a new fixture object for each test, so clock ticks added in one test do not
// reach another.
class ThingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Json doc = Json::object();
        doc["pages"] = Json::array({"p0.png"});
        Json items = Json::object();
        // A 3-frame animated item: frame f is cell f.
        items["10"] = {{"w", 1}, {"h", 1}, {"px", 1}, {"py", 1}, {"pz", 1}, {"layers", 1}, {"frames", 3},
                       {"r", Json::array({rect(0, 0, 0), rect(0, 32, 0), rect(0, 64, 0)})}};
        // A 2 x 2 pattern ground, numbers read as reals.
        items["20"] = {{"w", 1.0}, {"h", 1.0}, {"px", 2.0}, {"py", 2.0}, {"pz", 1.0}, {"layers", 1.0},
                       {"frames", 1.0}, {"ground", true}, {"speed", 120.0}, {"minimap", 24.0},
                       {"r", Json::array({rect(0, 0, 0), rect(0, 32, 0), rect(0, 64, 0), rect(0, 96, 0)})}};
        // Page -1 gives an item that has flags and light but no picture, so its record can be
        // found while drawing it leaves the canvas empty.
        items["30"] = {{"w", 1}, {"h", 1}, {"px", 1}, {"py", 1}, {"pz", 1}, {"layers", 1}, {"frames", 1},
                       {"block", true}, {"light", Json::array({5, 215})}, {"r", Json::array({rect(-1, 0, 0)})}};
        items["40"] = {{"w", 2}, {"h", 2}, {"px", 1}, {"py", 1}, {"pz", 1}, {"layers", 1}, {"frames", 1},
                       {"offset", Json::array({4, 2})}, {"r", Json::array({rect(0, 0, 0, 64, 64)})}};
        doc["items"] = items;
        doc["outfits"] = Json::object();
        doc["effects"] = {{"3", {{"w", 1}, {"h", 1}, {"px", 1}, {"py", 1}, {"pz", 1}, {"layers", 1}, {"frames", 3},
                                 {"r", Json::array({rect(0, 0, 0), rect(-1, 0, 0), rect(0, 64, 0)})}}}};
        doc["missiles"] = Json::object();
        std::vector<Image> pages;
        pages.push_back(numbered_page(6));
        // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs on a
        // catalogue that did not load.
        ASSERT_EQ(things.load_json(doc, std::move(pages)), "");
    }

    // The grey level of the pixel at the canvas's bottom-right tile corner after drawing.
    int drawn_level(int id, int tile_x, int tile_y, int forced = -1) {
        // The canvas is exactly one tile, so a 32 x 32 sprite drawn at (0, 0) covers it. The
        // result is the cell number plus 1, or 0 if nothing was drawn; a forced value of -1 leaves
        // the frame to the clock.
        Image canvas(32, 32);
        things.draw_item(canvas, id, 0, 0, tile_x, tile_y, 0, Color(), forced);
        return canvas.get_pixel(31, 31).r;
    }

    Things things;
};

TEST(ThingsRectIndex, FollowsTheIndexRule) {
    ThingEntry e;
    e.px = 4;
    e.py = 2;
    e.pz = 2;
    e.layers = 2;
    e.frames = 3;
    struct Case {
        int frame, x, y, layer, z, expected;
    };
    // The layer runs fastest, then x, y, z and the frame, with weights 1, 2, 8, 16 and 32. The
    // last case is 2 x 32 + 16 + 8 + 3 x 2 + 1 = 95, the last of 96 slots.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},   {0, 1, 0, 0, 0, 2},   {0, 0, 1, 0, 0, 8},  {0, 0, 0, 1, 0, 1},
        {0, 0, 0, 0, 1, 16},  {1, 0, 0, 0, 0, 32},  {2, 3, 1, 1, 1, 95},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Things::rect_index(e, c.frame, c.x, c.y, c.layer, c.z), c.expected) << c.frame << c.x << c.y;
    }
    e.outfit_pz1 = true;  // pz counts as 1
    EXPECT_EQ(Things::rect_index(e, 1, 0, 0), 16);
    // A frame now takes 4 x 2 x 2 = 16 slots, so this is 2 x 16 + 8 + 3 x 2 + 1 = 47.
    EXPECT_EQ(Things::rect_index(e, 2, 3, 1, 1), 47);
}

// Sizes past the ceilings or rectangles past their sheet would drive unbounded work: the entry
// is skipped with a message, and the rest of the catalogue loads.
TEST(ThingsLimits, EntriesThatCannotBeDrawnSafelyAreSkipped) {
    const Json good = {{"r", Json::array({rect(0, 0, 0)})}};
    struct Case {
        const char* what;
        Json entry;
    };
    // Narrow arithmetic would hide some of these sizes: 4294967297 is 2^32 + 1 and becomes 1 frame
    // when cut to 32 bits. 64 x 64 x 2 fits an int easily but asks for 8192 slots. In the edge
    // case 48 + 32 = 80 lies past the page width of 64.
    const Case cases[] = {
        {"pattern index past int", {{"px", 1048576}, {"py", 1048576}, {"layers", 1000}, {"r", Json::array({rect(0, 0, 0)})}}},
        {"directions times frames", {{"px", 2000000000}, {"frames", 2000000000}, {"r", Json::array({rect(0, 0, 0)})}}},
        {"a huge number stays huge", {{"frames", 4294967297LL}, {"r", Json::array({rect(0, 0, 0)})}}},
        {"too many slots", {{"px", 64}, {"py", 64}, {"frames", 2}, {"r", Json::array({rect(0, 0, 0)})}}},
        {"rectangle past the sheet", {{"r", Json::array({rect(0, 0, 0, 704, 381004)})}}},
        {"rectangle off the sheet's edge", {{"r", Json::array({rect(0, 48, 0, 32, 32)})}}},
        {"negative origin", {{"r", Json::array({rect(0, -32, 0)})}}},
        {"tiles wide", {{"w", 100000}, {"r", Json::array({rect(0, 0, 0)})}}},
    };
    for (const Case& c : cases) {
        Things things;
        std::vector<Image> pages;
        pages.emplace_back(64, 32);
        testing::internal::CaptureStderr();
        // The same entry goes in as an item and as an outfit, as both must be refused. The
        // returned error stays empty, because a skipped entry is reported on stderr and does not
        // fail the load.
        ASSERT_EQ(things.load_json({{"items", {{"1", c.entry}, {"2", good}}}, {"outfits", {{"1", c.entry}}}},
                                   std::move(pages)),
                  "");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(things.item(1).empty()) << c.what;
        EXPECT_FALSE(things.item(2).empty()) << c.what;
        EXPECT_NE(log.find("skipping items 1"), std::string::npos) << c.what << ": " << log;
        EXPECT_NE(log.find("skipping outfits 1"), std::string::npos) << c.what << ": " << log;
        // A refused outfit still gives a result that can be dereferenced, only without directions.
        EXPECT_TRUE(things.build_outfit(1, {}, 0)->dirs.empty()) << c.what;
    }
}

TEST(ThingsPalette, ColourCube) {
    EXPECT_EQ(Things::palette_color(0), Color(0, 0, 0));
    EXPECT_EQ(Things::palette_color(215), Color(1, 1, 1));
    // The index is 36 r + 6 g + b with steps from 0 to 5, each worth 0.2. Here 94 splits into 2, 3
    // and 4; the top index is 36 x 5 + 6 x 5 + 5 = 215.
    const Color c = Things::palette_color(36 * 2 + 6 * 3 + 4);
    EXPECT_FLOAT_EQ(c.r, 0.4f);
    EXPECT_FLOAT_EQ(c.g, 0.6f);
    EXPECT_FLOAT_EQ(c.b, 0.8f);
}

TEST_F(ThingsFixture, EmptyRecordsForMissingIds) {
    // 41 is one past the highest id and 15 lies in a gap between records, so both the range check
    // and the empty slot are covered.
    for (const int id : {-1, 41, 100000, 15, 0}) {
        EXPECT_TRUE(things.item(id).empty()) << id;
        EXPECT_FALSE(things.is_ground(id));
        EXPECT_FALSE(things.blocks(id));
        EXPECT_EQ(drawn_level(id, 0, 0), 0) << "nothing is drawn for " << id;
        EXPECT_TRUE(things.item_texture(id).empty());
    }
}

TEST_F(ThingsFixture, FlagTables) {
    // The tables are indexed by item id, so the highest id, 40, makes 41 slots, gaps included.
    ASSERT_EQ(things.lut_block().size(), 41u);
    EXPECT_TRUE(things.blocks(30));
    EXPECT_FALSE(things.blocks(20));
    EXPECT_TRUE(things.is_ground(20));
    EXPECT_EQ(things.lut_speed()[20], 120);
    EXPECT_EQ(things.lut_minimap()[20], 24);
    EXPECT_EQ(things.lut_minimap()[10], -1);
    EXPECT_EQ(things.lut_minimap()[11], -1);
    EXPECT_EQ(things.lut_light()[30], 5);
    EXPECT_EQ(things.lut_light_color()[30], 215);
}

TEST_F(ThingsFixture, FramesAndPatterns) {
    EXPECT_EQ(drawn_level(10, 0, 0, 5), 3) << "forced frame 5 of 3 is frame 2";
    EXPECT_EQ(drawn_level(10, 0, 0, 1), 2);
    EXPECT_EQ(drawn_level(10, 0, 0), 1) << "tick 0";
    // A call gives one tick at most, so tick 4 takes four calls; 4 % 3 = 1 then selects cell 1,
    // grey 2.
    for (int i = 0; i < 4; ++i) {
        things.process(0.45);
    }
    EXPECT_EQ(things.anim_tick(), 4);
    EXPECT_EQ(drawn_level(10, 0, 0), 2) << "tick 4 of 3 frames";
    EXPECT_EQ(drawn_level(20, 0, 0), 1) << "a single-frame item ignores the clock";
    struct Case {
        int tx, ty, level;
    };
    // The level is (y mod 2) x 2 + (x mod 2) + 1. Negative tiles must wrap to 0 or 1, whereas C++
    // gives -1 % 2 = -1; tile (-3, -1) is pattern (1, 1) and so level 4.
    const Case cases[] = {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 1, 4}, {-1, 0, 2}, {-3, -1, 4}, {5, 6, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(drawn_level(20, c.tx, c.ty), c.level) << c.tx << "," << c.ty;
    }
    EXPECT_EQ(drawn_level(30, 0, 0), 0) << "a slot without sprite draws nothing";
}

TEST_F(ThingsFixture, AnimationClockTicksOncePerFrame) {
    int steps = 0;
    const Connection link = things.anim_step.connect([&steps] { ++steps; });
    things.process(0.2);
    EXPECT_EQ(steps, 0);
    // The time of the calls adds up: 0.2 + 0.3 = 0.5 is enough for the first tick.
    things.process(0.3);
    EXPECT_EQ(steps, 1);
    things.process(2.0);  // a long frame still gives one tick, the rest waits
    EXPECT_EQ(steps, 2);
    // No time passes here. The tick comes from what is left of the 2.0, which is carried over and
    // not dropped.
    things.process(0.0);
    EXPECT_EQ(steps, 3);
}

TEST_F(ThingsFixture, LargeSpritesReachUpAndLeftLessOffsetAndElevation) {
    Image canvas(128, 128);
    things.draw_item(canvas, 40, 64, 64);
    // 64 x 64 sprite (its upper half filled), bottom-right on (96, 96) less the offset (4, 2):
    // spans x 28..91, y 30..93.
    EXPECT_EQ(canvas.get_pixel(28, 30).a, 255);
    // Probes on neighbouring pixels pin the edge exactly. Rows 30 and 40 both lie in the filled
    // half, y 30..61.
    EXPECT_EQ(canvas.get_pixel(27, 30).a, 0);
    EXPECT_EQ(canvas.get_pixel(91, 40).a, 255);
    EXPECT_EQ(canvas.get_pixel(92, 40).a, 0);
    Image raised(64, 64);
    // Elevation 8 moves the sprite up and left, from 32..63 to 24..55 on both axes.
    things.draw_item(raised, 10, 32, 32, 0, 0, 8);
    EXPECT_EQ(raised.get_pixel(55, 55).a, 255);
    EXPECT_EQ(raised.get_pixel(56, 56).a, 0);
}

TEST_F(ThingsFixture, EffectFramesSkipMissingSprites) {
    EXPECT_EQ(things.effect_frames(3).size(), 2u);
    EXPECT_TRUE(things.effect_frames(99).empty());
    EXPECT_EQ(things.region_image(SpriteRect{}), nullptr);
    const auto image = things.region_image(SpriteRect{0, 32, 0, 32, 32});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->get_pixel(0, 0).r, 2);
}

// An outfit page: base sprites at row 0, masks at row 1; each cell a 32 x 32 square.
class OutfitFixture : public ::testing::Test {
protected:
    static constexpr Rgba8 GREY{160, 160, 160, 255};

    void SetUp() override {
        // Cells 3 to 6 stay empty and serve as the blank frames of look 5.
        Image page(32 * 8, 64);
        // Cell 0: the base figure, grey, a 10 x 20 body at x 11..20, y 10..29.
        page.fill_rect(IntRect{11, 10, 10, 20}, GREY);
        // Cell 0 mask at (0, 32): a row of test colours at y = 32 + 12.
        const Rgba8 mask_row[] = {{255, 255, 0, 255}, RED,  GREEN,  BLUE,   {255, 255, 255, 255},
                                  {0, 255, 255, 255}, {255, 0, 255, 255}, {0, 0, 0, 255}, {255, 0, 0, 127},
                                  {255, 0, 0, 128}};
        // A mask pixel at (11 + i, 44) acts on the body pixel at (11 + i, 12), because look 1
        // pairs the rectangles at y 0 and y 32.
        for (int i = 0; i < 10; ++i) {
            page.set_pixel(11 + i, 32 + 12, mask_row[i]);
        }
        // A very bright pixel under a red mask.
        page.set_pixel(11, 20, Rgba8{255, 255, 255, 255});
        page.set_pixel(11, 32 + 20, RED);
        // Cell 1: addon row 1 (a helmet pixel at the top); cell 2: addon row 2.
        page.set_pixel(32 + 15, 5, Rgba8{10, 20, 30, 255});
        // The addon pixels lie above the body, which starts at y 10, so they are opaque only if
        // their row was drawn.
        page.set_pixel(64 + 15, 6, Rgba8{40, 50, 60, 255});
        // Both rows cover (20, 5): row 2 goes on last.
        page.set_pixel(32 + 20, 5, Rgba8{1, 1, 1, 255});
        page.set_pixel(64 + 20, 5, Rgba8{2, 2, 2, 255});

        Json doc = Json::object();
        doc["items"] = Json::object();
        Json outfits = Json::object();
        // Look 1: one direction, one frame, two layers, one row.
        outfits["1"] = {{"w", 1}, {"h", 1}, {"px", 1}, {"py", 1}, {"pz", 1}, {"layers", 2}, {"frames", 1},
                        {"r", Json::array({rect(0, 0, 0), rect(0, 0, 32)})}};
        // Look 2: one layer (no masks), three rows: base, addon 1, addon 2.
        outfits["2"] = {{"w", 1}, {"h", 1}, {"px", 1}, {"py", 3}, {"pz", 1}, {"layers", 1}, {"frames", 1},
                        {"r", Json::array({rect(0, 0, 0), rect(0, 32, 0), rect(0, 64, 0)})}};
        // Look 3: two rows only.
        outfits["3"] = {{"w", 1}, {"h", 1}, {"px", 1}, {"py", 2}, {"pz", 1}, {"layers", 1}, {"frames", 1},
                        {"r", Json::array({rect(0, 0, 0), rect(0, 32, 0)})}};
        // Look 4: one row only.
        outfits["4"] = {{"w", 1}, {"h", 1}, {"px", 1}, {"py", 1}, {"pz", 1}, {"layers", 1}, {"frames", 1},
                        {"r", Json::array({rect(0, 0, 0)})}};
        // Look 5: outfit_pz1 with pz 2, four directions, two frames; direction d of frame f at cell.
        Json r5 = Json::array();
        // The order matches index f x 4 + d. Eight rectangles are enough only while pz counts as
        // 1; counted as 2 it would call for 16.
        for (int f = 0; f < 2; ++f) {
            for (int d = 0; d < 4; ++d) {
                r5.push_back(f == 0 && d == 2 ? rect(0, 0, 0) : rect(0, 32 * (3 + d), 0));
            }
        }
        outfits["5"] = {{"w", 1}, {"h", 1}, {"px", 4}, {"py", 1}, {"pz", 2}, {"layers", 1}, {"frames", 2},
                        {"outfit_pz1", true}, {"r", r5}};
        doc["outfits"] = outfits;
        doc["effects"] = Json::object();
        doc["missiles"] = Json::object();
        std::vector<Image> pages;
        pages.push_back(std::move(page));
        ASSERT_EQ(things.load_json(doc, std::move(pages)), "");
    }

    // Gives the first frame of one direction. at() throws when the direction or frame is missing,
    // so an empty result ends the test instead of reading out of range.
    Image frame(int look, const std::vector<Color>& colors, int addons = 0, int dir = 0) {
        const auto frames = things.build_outfit(look, colors, addons);
        EXPECT_FALSE(frames->empty());
        return frames->dirs.at(static_cast<std::size_t>(dir)).at(0).to_image();
    }

    Things things;
};

TEST_F(OutfitFixture, ColorizeByMask) {
    const std::vector<Color> colours = {Color(1.0f, 0.5f, 0.0f), Color(0.2f, 0.4f, 0.6f), Color(0.5f, 0.5f, 0.5f),
                                        Color(0.0f, 1.0f, 0.25f)};
    const Image out = frame(1, colours);
    // Grey 160: L = 160 / 255, F = L x 1.45.
    const double f = (0.3 * 160 + 0.59 * 160 + 0.11 * 160) / 255.0 * 1.45;
    // The product is truncated, not rounded: with F about 0.91 the body colour (0.2, 0.4, 0.6)
    // gives 46, 92 and 139, although 92.8 would round to 93.
    auto expect = [f](float c) { return static_cast<int>(c * f * 255.0); };
    struct Case {
        int x;
        int r, g, b;
        const char* what;
    };
    const Case cases[] = {
        {11, expect(1.0f), expect(0.5f), expect(0.0f), "yellow: head"},
        {12, expect(0.2f), expect(0.4f), expect(0.6f), "red: body"},
        {13, expect(0.5f), expect(0.5f), expect(0.5f), "green: legs"},
        {14, expect(0.0f), expect(1.0f), expect(0.25f), "blue: feet"},
        {15, 160, 160, 160, "white leaves it"},
        {16, 160, 160, 160, "cyan leaves it"},
        {17, 160, 160, 160, "magenta leaves it"},
        {18, 160, 160, 160, "black leaves it"},
        {19, 160, 160, 160, "alpha 127 leaves it"},
        {20, expect(0.2f), expect(0.4f), expect(0.6f), "alpha 128 colours"},
    };
    for (const Case& c : cases) {
        const Rgba8 p = out.get_pixel(c.x, 12);
        EXPECT_EQ(p.r, c.r) << c.what;
        EXPECT_EQ(p.g, c.g) << c.what;
        EXPECT_EQ(p.b, c.b) << c.what;
        EXPECT_EQ(p.a, 255) << c.what;
    }
    // White under the body mask: F is capped at 1.25.
    const Rgba8 bright = out.get_pixel(11, 20);
    // White has L = 1, so F would be 1.45 without the cap. With it red is 63.75, cut to 63, and
    // blue 191.25, cut to 191.
    EXPECT_EQ(bright.r, static_cast<int>(0.2f * 1.25 * 255.0));
    EXPECT_EQ(bright.b, static_cast<int>(0.6f * 1.25 * 255.0));
    // 1.0 x 1.25 x 255 = 318.75 does not fit in 8 bits, hence the limit. The alpha of 0.5 keeps
    // the body colour different from Color(), which leaves pixels as they are.
    const Image capped = frame(1, {Color(1, 1, 1), Color(1.0f, 1.0f, 1.0f, 0.5f)});
    EXPECT_EQ(capped.get_pixel(11, 20).r, 255) << "limited to 255";
}

TEST_F(OutfitFixture, WhiteOrSingleLayerLeavesPixels) {
    // In look 1 this pixel lies under the red mask, so a body colour would change it.
    EXPECT_EQ(frame(1, {}).get_pixel(12, 12), GREY);
    EXPECT_EQ(frame(1, {Color(), Color(), Color(), Color()}).get_pixel(12, 12), GREY);
    EXPECT_EQ(frame(4, {Color(1, 0, 0), Color(1, 0, 0)}).get_pixel(12, 12), GREY);
}

TEST_F(OutfitFixture, AddonRows) {
    struct Case {
        int look, addons;
        bool row1, row2;
    };
    // addons is a bit set: 1 asks for row 1, 2 for row 2 and 3 for both. A bit whose row the look
    // lacks is ignored, as for look 3, which ends at row 1.
    const Case cases[] = {
        {2, 0, false, false}, {2, 1, true, false}, {2, 2, false, true}, {2, 3, true, true},
        {3, 2, false, false}, {3, 3, true, false}, {4, 3, false, false},
    };
    for (const Case& c : cases) {
        const Image out = frame(c.look, {}, c.addons);
        EXPECT_EQ(out.get_pixel(15, 5).a == 255, c.row1) << c.look << " addons " << c.addons;
        EXPECT_EQ(out.get_pixel(15, 6).a == 255, c.row2) << c.look << " addons " << c.addons;
    }
    EXPECT_EQ(frame(2, {}, 3).get_pixel(20, 5).r, 2) << "row 1 first, then row 2 over it";
    EXPECT_EQ(frame(2, {}, 1).get_pixel(20, 5).r, 1);
}

TEST_F(OutfitFixture, FeetSizeAndPz1) {
    const auto frames = things.build_outfit(5);
    ASSERT_EQ(frames->dirs.size(), 4u);
    ASSERT_EQ(frames->dirs[2].size(), 2u);
    // South frame 0 is the grey body at x 11..20, y 10..29: feet at its bottom middle.
    EXPECT_FLOAT_EQ(frames->feet_x, 15.5f);
    EXPECT_FLOAT_EQ(frames->feet_y, 30.0f);
    EXPECT_FLOAT_EQ(frames->foot_w, 6.0f) << "10 x 0.32 is limited to 6";
    EXPECT_EQ(frames->size_w, 32);
    EXPECT_EQ(frames->size_h, 32);
    // Frame 1 of direction 0 sits at index 4 when pz counts as 1 (cell 3, empty).
    EXPECT_EQ(frames->dirs[0][1].region.x, 96);
    const auto blank = things.build_outfit(2);
    EXPECT_FLOAT_EQ(blank->foot_w, 6.0f);
}

TEST_F(OutfitFixture, SameRequestSameFramesAndMissingLook) {
    const auto a = things.build_outfit(1, {Color(1, 0, 0)}, 0);
    const auto b = things.build_outfit(1, {Color(1, 0, 0)}, 0);
    // This compares the handles, not the pixels: an equal request must return the very same cached
    // frames.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, things.build_outfit(1, {Color(0, 1, 0)}, 0));
    EXPECT_TRUE(things.build_outfit(77)->empty());
}

TEST_F(OutfitFixture, CacheStaysBounded) {
    const auto kept = things.build_outfit(1, {Color(0.5f, 0.5f, 0.5f)});
    // i / 1000 gives each round a colour of its own, so the loop asks for 20 looks more than the
    // limit.
    for (std::size_t i = 0; i < Things::OUTFIT_CACHE_LIMIT + 20; ++i) {
        things.build_outfit(1, {Color(static_cast<float>(i) / 1000.0f, 0, 0)});
        if (i % 8 == 0) {
            // Asking again every 8 rounds counts as use. If the oldest entry were dropped
            // regardless of use, this look would be rebuilt and the handle would differ.
            EXPECT_EQ(things.build_outfit(1, {Color(0.5f, 0.5f, 0.5f)}), kept) << "a look in use stays cached";
        }
    }
    // Frames already handed out stay valid after eviction.
    EXPECT_EQ(kept->dirs[0][0].to_image().get_pixel(12, 12).a, 255);
}

}  // namespace
}  // namespace quelmar
