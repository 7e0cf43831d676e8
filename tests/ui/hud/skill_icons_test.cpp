// Spell icons: the pack pictures, the drawn icons' layout, the cache, and a sheet of every
// class's spells written to "artifacts/" for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/files.hpp"
#include "engine/font.hpp"
#include "engine/window.hpp"
#include "map/pack_paths.hpp"
#include "map/sprite_cache.hpp"
#include "support/temp_dir.hpp"
#include "ui/hud/skill_icons.hpp"

namespace quelmar {

// Checks spell icons pixel by pixel against the real game data. Drawn icons are compared with the
// same icon drawn without a catalogue, so that what differs is the picture and not the gradient
// behind it. Pack icons are compared with the bytes of their files, then with the drawn icon once
// the pack folder is empty. The tests share one catalogue, whose sprite cache holds the finished
// icons, and one static pack folder, so both are put back before each test.
struct SkillIconsTestAccess {
    static Image missile(const Things& things, int id) { return SkillIcons::_missile_picture(things, id); }
    static Image effect(const Things& things, int id) { return SkillIcons::_effect_picture(things, id); }
};

namespace {

// Loaded on the first call and kept for the whole run. A load error is recorded as a failure of
// the test that called first, but the catalogue is still returned, so later tests carry on with
// whatever was loaded.
const Things& catalogue() {
    static const std::unique_ptr<Things> things = [] {
        auto t = std::make_unique<Things>();
        if (const std::string e = t->load(data_dir()); !e.empty()) {
            ADD_FAILURE() << e;
        }
        return t;
    }();
    return *things;
}

// The rectangle of pixels the pictures changed over the bare gradient.
IntRect drawn_area(const Image& icon, const Image& bare, IntRect within = {0, 0, 48, 48}) {
    // The minimum starts above the last index of a 48-pixel icon and the maximum below zero, so
    // the first changed pixel sets all four. If nothing changed, x1 is still -1 and the result is
    // an empty rectangle, which callers recognise by w == 0.
    int x0 = 99, y0 = 99, x1 = -1, y1 = -1;
    for (int y = within.y; y < within.y + within.h; ++y) {
        for (int x = within.x; x < within.x + within.w; ++x) {
            if (icon.get_pixel(x, y) != bare.get_pixel(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    // Both ends are inclusive, hence the + 1: changes in columns 3 to 23 give a width of 21.
    return x1 < 0 ? IntRect{} : IntRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

const SpellDef& spell_named(std::string_view key) {
    for (const ClassDef& cls : Classes::CLASSES) {
        for (const SpellDef& sp : cls.spells) {
            if (sp.key == key) {
                return sp;
            }
        }
    }
    // An unknown key gets a reference to this empty record, which outlives the call; callers test
    // it with empty().
    static const SpellDef none{};
    return none;
}

class SkillIconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalogue().sprite_cache().spell_icons.clear();
        // The folder is static and outlives a test, and one test below points it at an empty
        // directory, so it is set again each time.
        SkillIcons::set_pack_folder(data_dir() / pack_paths::SPELL_ICON_PACK);
    }
    void TearDown() override { catalogue().sprite_cache().spell_icons.clear(); }
};

TEST_F(SkillIconsTest, DrawnIconsPlaceTheirPictures) {
    struct Case {
        std::string_view key;
        Rgba8 corner;        // the gradient's dark tone, base x 0.3
        bool centred;        // the main picture sits in the middle
        int min_side;        // of the changed area
        bool mark_low_left;  // a small missile 3 px from the lower left
    };
    const Case cases[] = {
        {"furia", {63, 14, 9, 255}, true, 12, false},
        {"perfurante", {34, 47, 14, 255}, true, 20, false},
        {"chuva", {14, 40, 34, 255}, false, 12, true},
        {"corrida_g", {38, 38, 42, 255}, true, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SpellDef spell = spell_named(c.key);
        // A key that no class has still makes a case: the bare key is enough for the drawing.
        if (spell.empty()) {
            spell.key = c.key;
        }
        spell.picon.reset();
        const Image icon = SkillIcons::draw(spell, &catalogue());
        // Without a catalogue there are no pictures to place, which leaves the background alone
        // for comparison.
        const Image bare = SkillIcons::draw(spell, nullptr);
        ASSERT_EQ(icon.width(), SkillIcons::SIZE);
        EXPECT_EQ(icon.get_pixel(0, 47), c.corner);
        const IntRect area = drawn_area(icon, bare);
        ASSERT_GT(area.w, 0);
        EXPECT_GE(std::max(area.w, area.h), c.min_side);
        if (c.centred) {
            // The margins on both sides may differ by one pixel because an odd width cannot sit
            // evenly: 21 pixels starting at 13 leave 13 on the left and 14 on the right.
            EXPECT_LE(std::abs(area.x - (48 - area.x - area.w)), 1);
            EXPECT_LE(std::abs(area.y - (48 - area.y - area.h)), 1);
        }
        if (c.mark_low_left) {
            // Nothing in the 3-pixel margins, the mark touching them.
            EXPECT_EQ(drawn_area(icon, bare, {0, 0, 3, 48}).w, 0);
            EXPECT_EQ(drawn_area(icon, bare, {0, 45, 48, 3}).w, 0);
            // Checked first, so that a missing missile picture fails here and not as a wrong
            // position in the strips below.
            ASSERT_FALSE(SkillIconsTestAccess::missile(catalogue(), 1).empty());
            // Row 44 is the last one above the lower margin of rows 45 to 47, and column 3 is the
            // first one right of the left margin. The two strips are the bottom and left edges of
            // a 21-pixel square at columns 3 to 23 and rows 24 to 44.
            EXPECT_GT(drawn_area(icon, bare, {3, 44, 21, 1}).w, 0);
            EXPECT_GT(drawn_area(icon, bare, {3, 24, 1, 21}).w, 0);
        }
    }
}

// Small effects grow by exactly 3, larger ones to 36 pixels on their longer side.
TEST_F(SkillIconsTest, EffectsScaleToTheirShare) {
    int checked = 0;
    for (const auto& [id, entry] : catalogue().effects()) {
        const Image picture = SkillIconsTestAccess::effect(catalogue(), id);
        if (picture.empty()) {
            continue;
        }
        const int side = std::max(picture.width(), picture.height());
        // An 8-pixel effect could grow 4.5 times but is held to 3 and becomes 24 pixels; one of 64
        // pixels shrinks by 0.5625 to 36. The two limits meet at 12 pixels.
        const float s = std::min(36.0f / static_cast<float>(side), 3.0f);
        SpellDef spell;
        spell.key = "test_effect";
        spell.effect = id;
        const IntRect area = drawn_area(SkillIcons::draw(spell, &catalogue()), SkillIcons::draw(spell, nullptr));
        // The cast drops the fraction instead of rounding, and the 1 keeps a very thin result
        // visible. The changed area can match only if the picture's visible pixels reach both ends
        // of its longer side.
        EXPECT_EQ(std::max(area.w, area.h), std::max(1, static_cast<int>(static_cast<float>(side) * s)))
            << "effect " << id << " of " << side << " px";
        ++checked;
    }
    // Effects without a picture are skipped above, so this keeps the test from passing with hardly
    // anything compared.
    EXPECT_GT(checked, 5);
}

TEST_F(SkillIconsTest, PackPicturesAndTheirStandIns) {
    const SpellDef& with_picon = spell_named("cura");
    ASSERT_TRUE(with_picon.picon.has_value());
    const auto packed = SkillIcons::icon(with_picon, catalogue());
    char name[32];
    // The number is padded to three digits: 7 gives tile007.png.
    std::snprintf(name, sizeof name, "tile%03d.png", *with_picon.picon);
    const auto file = Image::load_png(data_dir() / pack_paths::SPELL_ICON_PACK / "Icons" / name);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(packed->image().bytes(), file->bytes());
    // The cache is keyed by spell key alone: a second record with the key gets the same icon.
    SpellDef same_key;
    same_key.key = with_picon.key;
    EXPECT_EQ(SkillIcons::icon(same_key, catalogue()).get(), packed.get());

    // Without the file the spell is drawn.
    const test::TempDir empty;
    // Without this the cache would hand back the pack picture under the same key, and the empty
    // folder would never be consulted.
    catalogue().sprite_cache().spell_icons.clear();
    SkillIcons::set_pack_folder(empty.path());
    const auto drawn = SkillIcons::icon(with_picon, catalogue());
    EXPECT_EQ(drawn->width(), SkillIcons::SIZE);
    EXPECT_EQ(drawn->image().bytes(), SkillIcons::draw(with_picon, &catalogue()).bytes());
}

TEST_F(SkillIconsTest, EveryForgedPictureLoads) {
    for (const int k : {0, 2, 3, 5, 6, 7, 8, 9}) {
        char name[32];
        std::snprintf(name, sizeof name, "tile%03d.png", k);
        EXPECT_TRUE(Image::load_png(data_dir() / pack_paths::SPELL_ICON_PACK / "Icons" / name).has_value()) << name;
    }
}

TEST_F(SkillIconsTest, SheetOfEveryClass) {
    std::size_t most = 0;
    for (const ClassDef& cls : Classes::CLASSES) {
        most = std::max(most, cls.spells.size());
    }
    Window::Options options;
    // Icons start at x = 110 and stand 54 apart, so ten spells need 660 pixels: the last icon
    // covers 596 to 644. Rows start at y = 10 and stand 58 apart in the same way.
    options.width = 120 + 54 * static_cast<int>(most);
    options.height = 20 + 58 * static_cast<int>(Classes::CLASSES.size());
    options.software = true;
    const auto window = Window::open(options);
    ASSERT_NE(window, nullptr);
    Renderer& r = window->renderer();
    r.clear({0.05f, 0.055f, 0.075f, 1});
    const auto font = Font::sans();
    float y = 10;
    int drawn = 0;
    for (const ClassDef& cls : Classes::CLASSES) {
        r.draw_text(*font, cls.name, {10, y + 16}, TextStyle{.size = 13});
        float x = 110;
        for (const SpellDef& sp : cls.spells) {
            const auto tex = SkillIcons::icon(sp, catalogue());
            // The whole texture is the source and the target is fixed, so a pack picture of
            // another size still fills its 48-pixel place.
            r.draw_texture(*tex, FRect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                           FRect{x, y, 48, 48});
            x += 54;
            ++drawn;
        }
        y += 58;
    }
    const Image shot = r.read_pixels();
    const char* dir = std::getenv("QUELMAR_ARTIFACTS");
    const std::filesystem::path out = std::filesystem::path(dir != nullptr ? dir : "artifacts") / "spell_icons.png";
    std::filesystem::create_directories(out.parent_path());
    ASSERT_EQ(shot.save_png(out), "");
    EXPECT_GT(drawn, 20);
    // The first icon is not the background.
    EXPECT_NE(shot.get_pixel(134, 34), shot.get_pixel(5, 5));
}

}  // namespace
}  // namespace quelmar
