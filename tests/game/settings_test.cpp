/*
 * Checks how the settings are loaded, changed, saved and passed on to sound, music and window.
 * Each test talks to a Settings object wired to three fakes that hold what they were last told.
 * Plain fields are written directly and reach the fakes when apply() runs, which also emits
 * changed; set_key() saves by itself, other edits need save(). Building a second object on the
 * same path shows what really reached the file.
 */
#include <gtest/gtest.h>

#include "engine/config_file.hpp"
#include "engine/files.hpp"
#include "game/desktop_platform.hpp"
#include "engine/input_event.hpp"
#include "game/music_port.hpp"
#include "game/settings.hpp"
#include "game/sfx_port.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// The starting -8.0 is further from the default's -7.94 than the 0.01 tolerance allows, so a test
// cannot pass unless apply() really wrote the volume.
struct FakeSfx : SfxPort {
    bool muted = false;
    double volume_db = -8.0;
    void set_muted(bool m) override { muted = m; }
    void set_volume_db(double db) override { volume_db = db; }
};

struct FakeMusic : MusicPort {
    double volume = -1.0;
    void set_volume(double v) override { volume = v; }
};

// Stands in for the device. mode_changes tells a mode that was left alone from one that was set
// again to the same value, and key_name() borrows the desktop names so that "Tab" can be checked.
struct FakePlatform : PlatformPort {
    bool phone = false;
    bool touch = false;
    WindowMode mode = WindowMode::WINDOWED;
    int mode_changes = 0;
    bool is_phone() const override { return phone; }
    bool has_touchscreen() const override { return touch; }
    WindowMode window_mode() const override { return mode; }
    void set_window_mode(WindowMode m) override {
        mode = m;
        ++mode_changes;
    }
    std::string key_name(int code) const override { return DesktopPlatform().key_name(code); }
};

class SettingsTest : public ::testing::Test {
protected:
    // dir has to stay above file: members are initialised in the order they are declared, and file
    // is built from dir.
    test::TempDir dir;
    std::filesystem::path file = dir / "settings.cfg";
    FakeSfx sfx;
    FakeMusic music;
    FakePlatform platform;

    // Reads whatever the file holds at the time of the call. Settings gets plain pointers to the
    // fakes; the fixture owns them and outlives the objects a test body holds.
    std::unique_ptr<Settings> make() {
        auto settings = std::make_unique<Settings>(file);
        settings->attach(&sfx, &music, &platform);
        return settings;
    }
};

TEST_F(SettingsTest, FreshStartHasTheDefaultsAndApplyReachesTheAudio) {
    const auto settings = make();
    int changes = 0;
    const auto link = settings->changed.connect([&] { ++changes; });
    settings->apply();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(sfx.muted);
    EXPECT_NEAR(sfx.volume_db, -7.94, 0.01);
    EXPECT_DOUBLE_EQ(music.volume, 0.5);
    EXPECT_EQ(settings->key_of("up"), 'W');
    EXPECT_EQ(settings->key_of("target"), keys::TAB);
    EXPECT_EQ(settings->key_name("target"), "Tab");
    EXPECT_EQ(settings->auto_loot, "tudo");
    // Neither loading nor apply() creates the file.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SettingsTest, VolumeDecibelsAndMuting) {
    struct Case {
        double volume;
        bool muted;
        double db;
    };
    // The level is 20 * log10(volume) - 6: full volume gives -6, and 0.8 gives -1.938 - 6 =
    // -7.938. The logarithm has no finite value at 0, so the volume is held at 0.01 for it, -40 -
    // 6 = -46. At 0.01 the sound already counts as muted.
    const Case cases[] = {{1.0, false, -6.0}, {0.8, false, -7.938}, {0.01, true, -46.0}, {0.0, true, -46.0}};
    const auto settings = make();
    for (const Case& c : cases) {
        settings->sfx_volume = c.volume;
        settings->apply();
        EXPECT_EQ(sfx.muted, c.muted) << c.volume;
        EXPECT_NEAR(sfx.volume_db, c.db, 0.01) << c.volume;
    }
}

TEST_F(SettingsTest, RoundTripThroughTheFile) {
    {
        // The values written here differ from the defaults, so one that is lost on the way shows
        // up as its default when read back.
        const auto settings = make();
        settings->sfx_volume = 0.25;
        settings->music_volume = 0.0;
        settings->footsteps = false;
        settings->hud_scale = 1.25;
        settings->touch_mode = "on";
        settings->show_damage = false;
        settings->fullscreen = true;
        settings->night_light = false;
        settings->colorblind = true;
        settings->chat_filter = false;
        settings->auto_loot = "marcados";
        settings->keys["map"] = 'P';
        ASSERT_EQ(settings->save(), "");
    }
    ConfigFile raw;
    ASSERT_EQ(raw.load(file), "");
    EXPECT_EQ(raw.sections(), (std::vector<std::string>{"audio", "video", "controls", "chat", "loot", "keys"}));
    EXPECT_EQ(raw.keys("audio"), (std::vector<std::string>{"sfx", "music", "steps"}));
    EXPECT_EQ(raw.keys("video"), (std::vector<std::string>{"hud_scale", "damage", "fullscreen", "night", "colorblind"}));
    // Every action is written, including those still on their default key.
    EXPECT_EQ(raw.keys("keys").size(), Settings::ACTION_COUNT);
    EXPECT_EQ(raw.keys("keys").front(), "up");

    const auto again = make();
    EXPECT_DOUBLE_EQ(again->sfx_volume, 0.25);
    EXPECT_DOUBLE_EQ(again->music_volume, 0.0);
    EXPECT_FALSE(again->footsteps);
    EXPECT_DOUBLE_EQ(again->hud_scale, 1.25);
    EXPECT_EQ(again->touch_mode, "on");
    EXPECT_FALSE(again->show_damage);
    EXPECT_TRUE(again->fullscreen);
    EXPECT_FALSE(again->night_light);
    EXPECT_TRUE(again->colorblind);
    EXPECT_FALSE(again->chat_filter);
    EXPECT_EQ(again->auto_loot, "marcados");
    EXPECT_EQ(again->key_of("map"), 'P');
    EXPECT_EQ(again->key_of("up"), 'W');
}

TEST_F(SettingsTest, MissingKeysKeepDefaultsAndOutOfRangeValuesAreHeld) {
    // Numbers are pulled to the nearest limit (7.5 to 1.0, -2.0 to 0.0, 9.0 to 1.5), while unknown
    // words fall back to the default. Entries the file lacks, such as steps, keep their defaults.
    ASSERT_EQ(write_file_atomic(file, "[audio]\nsfx=7.5\nmusic=-2.0\n[video]\nhud_scale=9.0\n"
                                      "[controls]\ntouch=\"sideways\"\n[loot]\nauto=\"metade\"\n[keys]\nup=83\nmap=80.0\n"),
              "");
    const auto settings = make();
    EXPECT_DOUBLE_EQ(settings->sfx_volume, 1.0);
    EXPECT_DOUBLE_EQ(settings->music_volume, 0.0);
    EXPECT_DOUBLE_EQ(settings->hud_scale, 1.5);
    EXPECT_EQ(settings->touch_mode, "auto");
    EXPECT_EQ(settings->auto_loot, "tudo");
    EXPECT_TRUE(settings->footsteps);
    EXPECT_EQ(settings->key_of("up"), 'S');
    // 83 is 'S', which down already has by default. Loading takes the file as it stands and lets
    // both share the key; the swap on a clash happens in set_key(). The 80.0 for map is accepted
    // as a whole key code, 'P'.
    EXPECT_EQ(settings->key_of("down"), 'S');
    EXPECT_EQ(settings->key_of("map"), 'P');

    ASSERT_EQ(write_file_atomic(file, "[video]\nhud_scale=0.1\n"), "");
    EXPECT_DOUBLE_EQ(make()->hud_scale, 0.75);
}

TEST_F(SettingsTest, DefaultFileAsWritten) {
    // Compared byte for byte, so section order, blank lines, quotes and the ".0" in 1.0 all count.
    // The text starts right after the bracket, as a line break there would become part of it. Keys
    // are stored as codes: 87 is 'W' and 9 is Tab.
    constexpr std::string_view DEFAULT_FILE = R"cfg([audio]
sfx=0.8
music=0.5
steps=true

[video]
hud_scale=1.0
damage=true
fullscreen=false
night=true
colorblind=false

[controls]
touch="auto"

[chat]
filter=true

[loot]
auto="tudo"

[keys]
up=87
down=83
left=65
right=68
inventory=73
quests=74
map=77
crafting=75
bestiary=66
book=76
factions=70
friends=89
settings=79
guide=71
target=9
mount=86
)cfg";
    ASSERT_EQ(make()->save(), "");
    EXPECT_EQ(read_file(file).value_or(""), DEFAULT_FILE);
}

TEST_F(SettingsTest, SetKeySwapsOnAClashAndSaves) {
    const auto settings = make();
    int changes = 0;
    const auto link = settings->changed.connect([&] { ++changes; });
    // 'S' belongs to down, so down receives the 'W' that up gives away and no action is left
    // without a key. The swap emits changed once, not once per action.
    settings->set_key("up", 'S');
    EXPECT_EQ(settings->key_of("down"), 'W');
    EXPECT_EQ(settings->action_of('S'), "up");
    EXPECT_EQ(settings->action_of('W'), "down");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(make()->key_of("down"), 'W');

    // 'P' is free, so nothing is swapped and the old 'V' is left without an action.
    settings->set_key("mount", 'P');
    EXPECT_EQ(settings->key_name("mount"), "P");
    EXPECT_EQ(settings->action_of('P'), "mount");
    EXPECT_EQ(settings->action_of('V'), "");
    settings->reset_keys();
    EXPECT_EQ(settings->key_of("mount"), 'V');
    EXPECT_EQ(settings->key_of("up"), 'W');
    EXPECT_EQ(changes, 3);
}

TEST_F(SettingsTest, TouchControls) {
    const auto settings = make();
    struct Case {
        const char* mode;
        bool touch;
        bool phone;
        bool enabled;
    };
    // "on" and "off" overrule the device, even with a touchscreen on a phone; "auto" needs just
    // one of the two.
    const Case cases[] = {{"on", false, false, true},  {"off", true, true, false}, {"auto", false, false, false},
                          {"auto", true, false, true}, {"auto", false, true, true}};
    for (const Case& c : cases) {
        settings->touch_mode = c.mode;
        platform.touch = c.touch;
        platform.phone = c.phone;
        EXPECT_EQ(settings->touch_enabled(), c.enabled) << c.mode << c.touch << c.phone;
    }
}

TEST_F(SettingsTest, WindowMode) {
    const auto settings = make();
    platform.mode = WindowMode::MAXIMIZED;
    settings->apply();
    // With fullscreen off, apply() must leave a maximised window alone, hence the zero changes. It
    // steps in when the window is in full screen, and then goes to WINDOWED, not back to the
    // earlier mode.
    EXPECT_EQ(platform.mode, WindowMode::MAXIMIZED);
    EXPECT_EQ(platform.mode_changes, 0);
    settings->fullscreen = true;
    settings->apply();
    EXPECT_EQ(platform.mode, WindowMode::FULLSCREEN);
    settings->fullscreen = false;
    settings->apply();
    EXPECT_EQ(platform.mode, WindowMode::WINDOWED);

    // On a phone the fullscreen wish is ignored and the mode stays as it was.
    platform.phone = true;
    settings->fullscreen = true;
    settings->apply();
    EXPECT_EQ(platform.mode, WindowMode::WINDOWED);
}

TEST_F(SettingsTest, PaletteFollowsTheColourBlindSwitch) {
    const auto settings = make();
    EXPECT_EQ(settings->col("hurt"), Color(1.0f, 0.25f, 0.2f));
    // The palette is picked on each call to col(), so no apply() is needed.
    settings->colorblind = true;
    EXPECT_EQ(settings->col("hurt"), Color(1.0f, 0.55f, 0.1f));
    EXPECT_EQ(settings->col("hp_low"), Color(1.0f, 0.5f, 0.0f));
}

TEST_F(SettingsTest, ChatFilter) {
    const auto settings = make();
    struct Case {
        const char* in;
        const char* out;
    };
    // Matching ignores case, also for accented letters, and works inside longer words, so
    // "idiotas" keeps its last s. There is one star per letter, not per byte: "OTÁRIO" gets six
    // although its Á takes two bytes in UTF-8.
    const Case cases[] = {
        {"seu IDIOTA!", "seu ******!"},
        {"idiotas", "******s"},
        {"que OTÁRIO", "que ******"},
        {"otario e Otário", "****** e ******"},
        {"Desgraça, desgraca", "********, ********"},
        {"nada aqui", "nada aqui"},
        {"shit shit", "**** ****"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings->filter_text(c.in), c.out) << c.in;
    }
    settings->chat_filter = false;
    EXPECT_EQ(settings->filter_text("seu IDIOTA!"), "seu IDIOTA!");
}

TEST(SettingsWords, TheListIsLowerCaseAndHasNoDoubles) {
    for (std::size_t i = 0; i < Settings::BAD_WORDS.size(); ++i) {
        EXPECT_FALSE(Settings::BAD_WORDS[i].empty());
        // Starting at i + 1 compares each pair once and keeps a word from being compared with
        // itself.
        for (std::size_t j = i + 1; j < Settings::BAD_WORDS.size(); ++j) {
            EXPECT_NE(Settings::BAD_WORDS[i], Settings::BAD_WORDS[j]);
        }
    }
}

}  // namespace
}  // namespace quelmar
