/*
 * Drives Sfx through a Mixer and a hand-advanced ManualClock, then reads the mixer's voices to see
 * what each request did. A play request passes the mute switch and a repeat guard kept per name,
 * picks a packaged sample if one was loaded for that name or else the synthesised stream, and
 * takes the next voice of a ring that starts at voice 2. The tests compute voice numbers from the
 * count of accepted plays, so one dropped or additional play shifts the later indices. For the
 * same reason the clock has to move at least 45 ms before a name is repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "audio/sfx.hpp"
#include "engine/files.hpp"
#include "engine/image.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// Member order matters: sfx is built from mixer, clock and the path of sounds, so it has to be
// declared after them, and it is destroyed before them. Nothing is written to sounds, so with a
// Rig the synthesised streams are heard.
struct Rig {
    test::TempDir sounds;
    Mixer mixer;
    ManualClock clock;
    Sfx sfx{mixer, clock, Rng(7), sounds.path()};

    // Counts just the voices that belong to sfx. Without a mix() call a started voice does not run
    // out, so between mixes the count grows with each accepted play until the ring wraps.
    int playing() const {
        int count = 0;
        for (const int v : sfx.voices()) {
            count += mixer.is_playing(v) ? 1 : 0;
        }
        return count;
    }
};

TEST(Sfx, VocabularyInTableOrderAllSynthesised) {
    const std::vector<std::string> names = {
        "hit",       "hit_heavy",  "miss",      "block",      "bow",       "spell",    "fire",
        "ice",       "heal",       "potion",    "coin",       "click",     "hurt",     "death",
        "monster_die", "levelup",  "portal",    "step_grass", "step_dirt", "step_sand", "step_stone",
        "step_snow", "step_ash",   "step_mud",  "step_mount", "step_wood"};
    // Asserted rather than expected, because the loop below indexes SAMPLES by the length of
    // names.
    ASSERT_EQ(Sfx::SAMPLES.size(), names.size());
    Rig rig;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(Sfx::SAMPLES[i].name, names[i]);
        EXPECT_TRUE(rig.sfx.streams().contains(names[i])) << names[i];
    }
    EXPECT_EQ(rig.sfx.streams().size(), 26u);
    EXPECT_TRUE(rig.sfx.samples().empty());
    EXPECT_EQ(Sfx::SAMPLES[3].prefixes.size(), 2u);
    // Entry 16 is "portal"; its -5 dB comes back in the level expected of the packaged portal
    // sample further down.
    EXPECT_DOUBLE_EQ(Sfx::SAMPLES[16].pitch, 0.7);
    EXPECT_DOUBLE_EQ(Sfx::SAMPLES[16].db, -5.0);
}

TEST(Sfx, SynthesisedLengthsWithSilenceAppended) {
    struct Case {
        const char* name;
        std::size_t frames;
    };
    // Frames of sound before the silent tail. The counts are exact, so a change to a sound's
    // duration or to how it is rounded to frames has to be made here too.
    const Case cases[] = {{"click", 661},       {"death", 15434},     {"levelup", 17419},  {"portal", 13230},
                          {"step_wood", 1984},  {"hit", 2646},        {"fire", 9922},      {"step_stone", 1102},
                          {"step_snow", 3087},  {"step_mud", 3307},   {"miss", 1764}};
    Rig rig;
    for (const Case& c : cases) {
        const AudioStream& s = *rig.sfx.streams().at(c.name);
        EXPECT_EQ(s.frames(), c.frames + Sfx::SILENCE_FRAMES) << c.name;
        EXPECT_EQ(s.rate, Sfx::RATE);
        EXPECT_FALSE(s.loop);
        EXPECT_TRUE(std::all_of(s.samples.end() - Sfx::SILENCE_FRAMES, s.samples.end(),
                                [](std::int16_t v) { return v == 0; }))
            << c.name;
        EXPECT_TRUE(std::any_of(s.samples.begin(), s.samples.begin() + static_cast<std::ptrdiff_t>(c.frames),
                                [](std::int16_t v) { return v != 0; }))
            << c.name << " makes a sound";
    }
}

TEST(Sfx, SynthesisStaysWithinItsScales) {
    Rig rig;
    for (const auto& [name, stream] : rig.sfx.streams()) {
        // The fifteen names listed may reach 32000; the rest, which are levelup, portal and the
        // nine steps, must stay within 30000. A new sound falls under the lower limit unless it is
        // added to the set.
        const int limit = std::set<std::string>{"hit", "hit_heavy", "miss", "block", "bow", "spell", "fire", "ice",
                                                "heal", "potion", "coin", "click", "hurt", "death", "monster_die"}
                                  .contains(name)
                              ? 32000
                              : 30000;
        int peak = 0;
        for (const std::int16_t v : stream->samples) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        EXPECT_LE(peak, limit) << name;
    }
    // The level-up chord's notes: the first arrives at once, the last at 0.33 s.
    const auto& levelup = rig.sfx.streams().at("levelup")->samples;
    EXPECT_EQ(levelup[0], 0);
    EXPECT_NE(levelup[100], 0);
}

TEST(Sfx, RepeatGuardIsPerNameAt45Milliseconds) {
    Rig rig;
    rig.clock.advance_ms(3);  // right after start: never dropped
    rig.sfx.play("hit");
    EXPECT_EQ(rig.playing(), 1);
    // A dropped request does not restart the interval. The hit refused at 44 ms leaves the first
    // one as the reference, so 1 ms later 45 ms have passed and the name plays again.
    rig.clock.advance_ms(44);
    rig.sfx.play("hit");
    EXPECT_EQ(rig.playing(), 1) << "44 ms later: dropped";
    rig.sfx.play("miss");
    EXPECT_EQ(rig.playing(), 2) << "another name is not held back";
    rig.clock.advance_ms(1);
    rig.sfx.play("hit");
    EXPECT_EQ(rig.playing(), 3) << "45 ms after the first: plays";
}

TEST(Sfx, RoundRobinOverTenVoicesCutsOffTheOldest) {
    Rig rig;
    for (int i = 0; i < Sfx::POOL; ++i) {
        rig.sfx.play("death");
        EXPECT_TRUE(rig.mixer.is_playing(2 + i));
        // 50 ms clears the 45 ms guard; a shorter step would drop the repeats of "death" and leave
        // voices unused.
        rig.clock.advance_ms(50);
    }
    EXPECT_EQ(rig.playing(), 10);
    // Moves the voices well into their streams, so that a restart shows as a position back near 0.
    // "death" has 15434 frames of sound, so it is still running after this mix.
    std::vector<std::int16_t> out(2000);
    rig.mixer.mix(out);
    EXPECT_GT(rig.mixer.voice(2).position, 1000.0);
    rig.sfx.play("click");
    EXPECT_LT(rig.mixer.voice(2).position, 1.0) << "the eleventh sound takes the first voice over";
    EXPECT_EQ(rig.mixer.voice(2).stream, rig.sfx.streams().at("click"));
    EXPECT_FALSE(rig.mixer.is_playing(0));
    EXPECT_FALSE(rig.mixer.is_playing(1));
}

TEST(Sfx, LevelAndRate) {
    struct Case {
        double volume_db;
        double variation;
        double extra_db;
        double level;
        double rate_lo;
        double rate_hi;
    };
    // The expected level is volume_db plus extra_db, as in -7.94 - 9.0 = -16.94, and the rate
    // stays within 1 plus or minus the variation. In the last row 1 - 5 would be -4, so MIN_RATE
    // is the lower bound while the upper one stays at 6.
    const Case cases[] = {
        {-8.0, 0.0, 0.0, -8.0, 1.0, 1.0},
        {-7.94, 0.08, -9.0, -16.94, 0.92, 1.08},
        {-6.0, 0.2, -10.5, -16.5, 0.8, 1.2},
        {-46.0, 5.0, 3.0, -43.0, Sfx::MIN_RATE, 6.0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.sfx.volume_db = c.volume_db;
        double lo = 100.0;
        double hi = 0.0;
        for (int i = 0; i < 200; ++i) {
            rig.sfx.play("coin", c.variation, c.extra_db);
            // Holds because no play is dropped: the clock moves exactly the 45 ms the guard asks
            // for, so request i lands on voice 2 + i % POOL.
            const auto v = rig.mixer.voice(2 + i % Sfx::POOL);
            EXPECT_NEAR(v.level_db, c.level, 1e-9);
            lo = std::min(lo, v.rate_scale);
            hi = std::max(hi, v.rate_scale);
            rig.clock.advance_ms(45);
        }
        EXPECT_GE(lo, c.rate_lo - 1e-12);
        EXPECT_LE(hi, c.rate_hi + 1e-12);
        if (c.variation > 0.0) {
            EXPECT_LT(lo, hi) << "the pitch varies";
        }
    }
}

TEST(Sfx, MutedOrUnknownPlaysNothing) {
    Rig rig;
    rig.sfx.play("trovao");
    EXPECT_EQ(rig.playing(), 0);
    rig.sfx.muted = true;
    rig.sfx.play("hit");
    EXPECT_EQ(rig.playing(), 0);
    rig.sfx.muted = false;
    // Comes at the same clock time as the muted request. Had that one been noted by the guard,
    // this would be dropped; had either request used up a turn, this would land on voice 3 or
    // later.
    rig.sfx.play("hit");
    EXPECT_TRUE(rig.mixer.is_playing(2)) << "neither took a voice or a turn of the guard";
}

TEST(Sfx, PackagedWavSamplesReplaceTheirNames) {
    test::TempDir sounds;
    const std::vector<std::int16_t> tone(2000, 1234);
    // The files share the same samples but differ in rate, so a voice's stream->rate tells which
    // hit file was picked.
    ASSERT_EQ(write_wav_mono16(sounds / "impactPunch_medium_000.wav", tone, 11025), "");
    ASSERT_EQ(write_wav_mono16(sounds / "impactPunch_medium_001.wav", tone, 44100), "");
    ASSERT_EQ(write_wav_mono16(sounds / "footstep_grass_000.wav", tone, 22050), "");
    ASSERT_EQ(write_wav_mono16(sounds / "forceField_000.wav", tone, 22050), "");
    ASSERT_EQ(write_wav_mono16(sounds / "forceField_010.wav", tone, 22050), "");
    // This file and the next two match by name but yield no sample: the first has no WAV content,
    // the others have another extension.
    ASSERT_EQ(write_file_atomic(sounds / "click_000.wav", "not a sound"), "");
    ASSERT_EQ(write_file_atomic(sounds / "drop_000.ogg", "OggS"), "");
    ASSERT_EQ(write_file_atomic(sounds / "coin_notes.txt", "x"), "");
    Mixer mixer;
    ManualClock clock;
    Sfx sfx(mixer, clock, Rng(3), sounds.path());
    struct Case {
        const char* name;
        std::size_t samples;
    };
    for (const Case c : {Case{"hit", 2}, Case{"step_grass", 1}, Case{"step_mud", 1}, Case{"spell", 2},
                         Case{"portal", 1}, Case{"click", 0}, Case{"potion", 0}, Case{"coin", 0}}) {
        // A name with no usable file may have no entry, which counts as zero samples.
        const auto found = sfx.samples().find(c.name);
        EXPECT_EQ(found == sfx.samples().end() ? 0u : found->second.size(), c.samples) << c.name;
    }
    // Compares the stream pointers, as equal content would prove nothing when the files hold the
    // same tone.
    EXPECT_EQ(sfx.samples().at("step_grass").front(), sfx.samples().at("step_mud").front()) << "shared files load once";
    EXPECT_EQ(sfx.streams().size(), 26u) << "synthesised streams stay";

    sfx.volume_db = -8.0;
    sfx.play("step_mud", 0.0, -9.0);
    auto v = mixer.voice(2);
    EXPECT_EQ(v.stream, sfx.samples().at("step_mud").front());
    // A packaged sample gets 4 dB on top of volume, extra and its own table level: -8 - 9 + 0 + 4
    // = -13 here, and -8 - 5 + 4 = -9 for portal.
    EXPECT_NEAR(v.level_db, -8.0 - 9.0 + 0.0 + 4.0, 1e-9);
    EXPECT_NEAR(v.rate_scale, 0.7, 1e-12);
    sfx.play("portal", 0.0);
    v = mixer.voice(3);
    EXPECT_NEAR(v.level_db, -8.0 - 5.0 + 4.0, 1e-9);
    EXPECT_EQ(v.stream->samples.size(), 2000u);
    std::set<int> rates;
    for (int i = 0; i < 40; ++i) {
        clock.advance_ms(50);
        sfx.play("hit", 0.1);
        // step_mud and portal took the first two turns, so hit number i is on turn 2 + i: voice 4
        // for i = 0, and voice 2 again for i = 8.
        const auto hit = mixer.voice(2 + (2 + i) % Sfx::POOL);
        // A variation of 0.1 may move a packaged sample by no more than 0.06, a narrower band than
        // the full variation allowed to synthesised sounds.
        EXPECT_GE(hit.rate_scale, 1.0 - 0.06 - 1e-12);
        EXPECT_LE(hit.rate_scale, 1.0 + 0.06 + 1e-12);
        rates.insert(hit.stream->rate);
    }
    EXPECT_EQ(rates, (std::set<int>{11025, 44100})) << "both samples are chosen, each at its own rate";
    sfx.play("click", 0.0);
    // Two plays and forty hits came before, so this is turn 42 and lands on voice 2 + 42 % 10 = 4.
    EXPECT_EQ(mixer.voice(2 + 42 % Sfx::POOL).stream, sfx.streams().at("click")) << "a broken file leaves it synthesised";
}

}  // namespace
}  // namespace quelmar
