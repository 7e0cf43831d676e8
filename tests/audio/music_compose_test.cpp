/*
 * Checks the music generator at two levels: the score, with its timed notes, kicks and shakers,
 * and the rendered 16-bit samples. One table of expected loop lengths feeds both parameterised
 * suites, so each mood meets the same checks. The score tests work out times from the mood's own
 * tempo and compare them with what was generated. The render tests look at length, peak,
 * repeatability and the seam of the loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <ostream>
#include <string>

#include "audio/music.hpp"
#include "engine/audio_stream.hpp"

namespace quelmar {
namespace {

struct LoopCase {
    const char* mood;
    std::size_t frames;
};

// googletest finds this overload by the argument's type and prints the mood's name in place of raw
// bytes.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.mood; }

// Rows must keep the order of `Music::MOODS`, since the two are compared by index. A frame is one
// sample of two bytes: 504000 frames for campo make 1008000 bytes.
constexpr LoopCase LOOPS[] = {
    {"cidade", 460173}, {"campo", 504000},   {"floresta", 557052}, {"costa", 423360},
    {"deserto", 481090}, {"pantano", 661500}, {"montanha", 529200}, {"neve", 604800},
    {"vulcao", 407076}, {"abismo", 705600},   {"masmorra", 641454}, {"chefe", 320727},
};

TEST(MusicMoods, TableOrderAndLoopLengths) {
    ASSERT_EQ(Music::MOODS.size(), std::size(LOOPS));
    for (std::size_t i = 0; i < Music::MOODS.size(); ++i) {
        EXPECT_EQ(Music::MOODS[i].name, LOOPS[i].mood);
        EXPECT_EQ(Music::loop_frames(Music::MOODS[i].def), LOOPS[i].frames) << LOOPS[i].mood;
    }
    EXPECT_EQ(Music::find_mood("praia"), nullptr);
    EXPECT_TRUE(Music::score("praia").notes.empty());
}

using Layer = Music::Score::Layer;

int count_layer(const Music::Score& s, Layer layer) {
    return static_cast<int>(std::count_if(s.notes.begin(), s.notes.end(),
                                          [layer](const Music::Score::Note& n) { return n.layer == layer; }));
}

class MoodScore : public ::testing::TestWithParam<LoopCase> {};

TEST_P(MoodScore, PadBassAndPercussionFollowTheMood) {
    const MoodDef& m = *Music::find_mood(GetParam().mood);
    const Music::Score s = Music::score(GetParam().mood);
    // Seconds per beat. At 80 bpm it is 0.75, so a pad note lasts 4.2 * 0.75 = 3.15 seconds.
    const double beat = 60.0 / m.bpm;
    EXPECT_EQ(s.frames, GetParam().frames);
    EXPECT_EQ(count_layer(s, Layer::pad), 24);
    // From 80 bpm up the bass plays twice as often with shorter notes: 16 of 1.8 beats instead of
    // 8 of 3.8.
    EXPECT_EQ(count_layer(s, Layer::bass), m.bpm >= 80 ? 16 : 8);
    for (const auto& n : s.notes) {
        if (n.layer == Layer::pad) {
            EXPECT_NEAR(n.duration, 4.2 * beat, 1e-9);
            EXPECT_EQ(n.timbre, m.pad);
        } else if (n.layer == Layer::bass) {
            EXPECT_NEAR(n.duration, (m.bpm >= 80 ? 1.8 : 3.8) * beat, 1e-9);
            EXPECT_EQ(n.timbre, m.bass);
        }
    }
    if (m.perc == 0.0) {
        EXPECT_TRUE(s.kicks.empty());
        EXPECT_TRUE(s.shakers.empty());
        return;
    }
    // Both patterns span 32 beats: 16 kicks two beats apart or 8 kicks four apart. A `perc` of
    // exactly 0.5 takes the sparse one, with volume 0.28 * 0.5 + 0.1 = 0.24.
    const bool on_two_and_four = m.perc > 0.5;
    ASSERT_EQ(s.kicks.size(), on_two_and_four ? 16u : 8u);
    for (std::size_t i = 0; i < s.kicks.size(); ++i) {
        EXPECT_NEAR(s.kicks[i].start, static_cast<double>(i) * (on_two_and_four ? 2.0 : 4.0) * beat, 1e-9);
        EXPECT_NEAR(s.kicks[i].volume, 0.28 * m.perc + 0.1, 1e-12);
    }
    for (const auto& shaker : s.shakers) {
        EXPECT_EQ(shaker.noise.size(), 1323u);
        const double beats = shaker.start / beat;
        // Shakers fall halfway between beats, whatever the tempo.
        EXPECT_NEAR(beats - std::floor(beats), 0.5, 1e-9);
    }
}

TEST_P(MoodScore, MelodyStaysOnTheScaleAndFollowsTheChords) {
    const MoodDef& m = *Music::find_mood(GetParam().mood);
    const Music::Score s = Music::score(GetParam().mood);
    const double beat = 60.0 / m.bpm;
    const int top = 2 * static_cast<int>(m.scale.size());
    const std::set<int> scale(m.scale.begin(), m.scale.end());
    int previous = 4;
    int section = -1;
    int notes_at_zero = 0;
    for (const auto& n : s.notes) {
        if (n.layer != Layer::lead) {
            continue;
        }
        EXPECT_EQ(n.timbre, m.lead);
        EXPECT_GE(n.degree, 0);
        EXPECT_LE(n.degree, top);
        // `%` keeps the sign in C++, so 12 is added for notes below the root: -3 becomes 9.
        EXPECT_TRUE(scale.contains(((n.midi - m.root) % 12 + 12) % 12)) << "midi " << n.midi;
        EXPECT_GE(n.midi, m.root + m.oct - 12) << "register";
        EXPECT_NEAR(n.duration, n.slot * 0.95 * beat, 1e-9);
        EXPECT_LE(n.beat + n.slot, 8.0 + 1e-9);
        // The section is counted in blocks of eight beats. The small addend keeps a start that
        // rounding puts just under beat 8 in section 1 rather than 0.
        const int f = static_cast<int>(std::floor(n.start / beat / 8.0 + 1e-9));
        if (f != section) {
            section = f;
            EXPECT_EQ(n.beat, 0.0) << "every section begins with a note";
            ++notes_at_zero;
        }
        const double frac = n.beat - std::floor(n.beat);
        if (m.swing) {
            EXPECT_NE(frac, 0.5);
        } else {
            EXPECT_TRUE(frac == 0.0 || frac == 0.5) << n.beat;
        }
        // Beats 0, 2, 4 and 6 must land on a degree of the bar's chord. In section 1, beat 4
        // belongs to bar 2 * 1 + 1 = 3.
        if (frac == 0.0 && static_cast<int>(n.beat) % 2 == 0) {
            const int bar = std::min(2 * f + static_cast<int>(n.beat / 4), 7);
            const int c = m.prog[static_cast<std::size_t>(bar)];
            EXPECT_TRUE(n.degree == c || n.degree == c + 2 || n.degree == c + 4 || n.degree == c + 7)
                << "degree " << n.degree << " over chord " << c;
        } else {
            // Between chord notes the melody moves at most two degrees from the lead note before
            // it, which may itself be a chord note.
            EXPECT_LE(std::abs(n.degree - previous), 2);
        }
        previous = n.degree;
    }
    EXPECT_EQ(notes_at_zero, 4);
}

INSTANTIATE_TEST_SUITE_P(AllMoods, MoodScore, ::testing::ValuesIn(LOOPS),
                         [](const auto& info) { return std::string(info.param.mood); });

TEST(MusicScore, OnlyCostaSwingsAndNeveSitsAnOctaveHigher) {
    int swung = 0;
    for (const auto& n : Music::score("costa").notes) {
        // A swung note sits 0.66 into its beat; the tolerance absorbs the error of the
        // subtraction.
        if (n.layer == Layer::lead && std::abs(n.beat - std::floor(n.beat) - 0.66) < 1e-9) {
            ++swung;
        }
    }
    EXPECT_GT(swung, 0);
    const MoodDef& neve = *Music::find_mood("neve");
    for (const auto& n : Music::score("neve").notes) {
        if (n.layer == Layer::lead) {
            EXPECT_GE(n.midi, neve.root + 12);
        }
    }
}

class MoodRender : public ::testing::TestWithParam<LoopCase> {};

TEST_P(MoodRender, LengthAndPeak) {
    const std::string bytes = Music::compose(GetParam().mood);
    ASSERT_EQ(bytes.size(), 2 * GetParam().frames);
    const auto samples = pcm16_from_bytes(bytes);
    int peak = 0;
    for (const std::int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // Two neighbouring values are accepted, which leaves one step for rounding.
    EXPECT_TRUE(peak == 25499 || peak == 25500) << peak;
}

INSTANTIATE_TEST_SUITE_P(AllMoods, MoodRender, ::testing::ValuesIn(LOOPS),
                         [](const auto& info) { return std::string(info.param.mood); });

TEST(MusicCompose, SameMoodGivesTheSameBytesAndMoodsDiffer) {
    const std::string first = Music::compose("chefe");
    EXPECT_EQ(first, Music::compose("chefe"));
    // Equal-length prefixes are compared, so a difference in loop length alone cannot make this
    // pass.
    EXPECT_NE(first.substr(0, 4000), Music::compose("vulcao").substr(0, 4000));
}

TEST(MusicCompose, LoopSeamIsNoLouderThanTheLoopItself) {
    // Notes that run past the end are folded back to the start, so the jump from the last
    // sample to the first is an ordinary step of the waveform.
    for (const char* mood : {"pantano", "chefe"}) {
        const auto s = pcm16_from_bytes(Music::compose(mood));
        int largest_step = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            // The samples widen to int before the subtraction, so even a jump across the full
            // 16-bit range does not overflow.
            largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_LE(std::abs(s.front() - s.back()), largest_step) << mood;
        EXPECT_NE(s.front(), 0) << mood << ": the tails of the last bar sound at the start";
    }
}

}  // namespace
}  // namespace quelmar
