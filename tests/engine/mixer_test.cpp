/*
 * Plays short hand-made streams on numbered voices and checks the exact samples the mixer
 * produces. Each voice walks its stream at a step set by the stream's rate and the pitch, is
 * scaled by its level, and is added to a sum that is clipped to 16 bits. Rendering advances the
 * voices, so consecutive render calls continue where the last one stopped, and the order of calls
 * within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio_device.hpp"
#include "engine/mixer.hpp"

namespace quelmar {
namespace {

// With equal samples, interpolation and position have no effect on the value, so only level and
// summing show in the output.
AudioStreamPtr constant_stream(std::int16_t value, std::size_t frames, int rate = 22050) {
    return make_audio_stream(std::vector<std::int16_t>(frames, value), rate);
}

std::vector<std::int16_t> render(Mixer& mixer, std::size_t frames) {
    std::vector<std::int16_t> out(frames);
    mixer.mix(out);
    return out;
}

TEST(Mixer, OneShotPlaysOnceThenStopsItsVoice) {
    Mixer mixer;
    mixer.play(3, make_audio_stream({100, 200, 300, 400}, 22050), 0.0);
    EXPECT_TRUE(mixer.is_playing(3));
    const auto out = render(mixer, 6);
    // Four samples fill four of the six frames. The rest is silence, and the voice is free by the
    // end of the same call.
    EXPECT_EQ(out, (std::vector<std::int16_t>{100, 200, 300, 400, 0, 0}));
    EXPECT_FALSE(mixer.is_playing(3));
}

// The sum buffer is sized up front (the audio thread never allocates): a request longer than
// it is mixed in pieces that join without a seam.
TEST(Mixer, LongRequestsMatchTheSameFramesMixedInSmallBlocks) {
    std::vector<std::int16_t> ramp(3 * Mixer::DEFAULT_BLOCK);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<std::int16_t>(i % 20000);
    }
    const AudioStreamPtr stream = make_audio_stream(ramp, 22050);
    Mixer whole;
    Mixer pieces;
    // At 0.73 samples per frame the position is rarely whole where two pieces meet, so losing its
    // fraction at a join would change the samples after it.
    whole.play(0, stream, -3.0, 0.73);
    pieces.play(0, stream, -3.0, 0.73);
    const auto long_block = render(whole, 2 * Mixer::DEFAULT_BLOCK + 77);
    std::vector<std::int16_t> joined;
    while (joined.size() < long_block.size()) {
        // The last piece is cut to what remains, so both results have the same length.
        const auto part = render(pieces, std::min<std::size_t>(500, long_block.size() - joined.size()));
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(long_block, joined);
}

TEST(Mixer, LevelInDecibelsScalesTheVoice) {
    struct Case {
        double db;
        double expected;
    };
    // The factor is 10^(dB / 20): -6.0206 halves the sample and -20 leaves a tenth. At -80 the
    // factor would be 0.0001, at most 1 out of 10000, which the tolerance accepts as silence.
    for (const Case c : {Case{0.0, 10000}, Case{-6.0206, 5000}, Case{-20.0, 1000}, Case{-80.0, 0}}) {
        Mixer mixer;
        mixer.play(0, constant_stream(10000, 64), c.db);
        const auto out = render(mixer, 8);
        EXPECT_NEAR(out[4], c.expected, 1.0) << c.db << " dB";
        EXPECT_DOUBLE_EQ(mixer.level_db(0), c.db);
    }
}

TEST(Mixer, LevelChangesWhilePlayingAndIsClampedToItsRange) {
    Mixer mixer;
    mixer.play(1, constant_stream(8000, 100), 0.0);
    // Starts the voice before the change, so the next check shows a new level taking hold on the
    // very first frame of the following render.
    render(mixer, 10);
    mixer.set_level_db(1, -6.0206);
    EXPECT_NEAR(render(mixer, 1)[0], 4000, 1.0);
    mixer.set_level_db(1, -500.0);
    EXPECT_DOUBLE_EQ(mixer.level_db(1), Mixer::MIN_DB);
    mixer.set_level_db(1, 500.0);
    EXPECT_DOUBLE_EQ(mixer.level_db(1), Mixer::MAX_DB);
}

TEST(Mixer, PitchResamplesAndHonoursTheStreamRate) {
    struct Case {
        int stream_rate;
        double rate_scale;
        double step;
    };
    // The step is stream rate / output rate * rate scale, with the output at 22050: 11025 gives
    // 0.5, and 44100 at half pitch gives 1.
    for (const Case c : {Case{22050, 1.0, 1.0}, Case{22050, 2.0, 2.0}, Case{11025, 1.0, 0.5}, Case{44100, 0.5, 1.0}}) {
        Mixer mixer;
        // The stream's 1000 samples outlast the fastest case, which reads 200 in 100 frames. A
        // voice that ended would not show the full distance.
        mixer.play(0, constant_stream(1000, 1000, c.stream_rate), 0.0, c.rate_scale);
        render(mixer, 100);
        EXPECT_NEAR(mixer.voice(0).position, 100 * c.step, 1e-9) << c.stream_rate << " x" << c.rate_scale;
    }
}

TEST(Mixer, HalfSpeedInterpolatesBetweenSamples) {
    Mixer mixer;
    mixer.play(0, make_audio_stream({0, 1000, 2000, 3000}, 22050), 0.0, 0.5);
    const auto out = render(mixer, 6);
    // Positions run 0, 0.5, 1 and so on. At 0.5 the value lies halfway between 0 and 1000, and the
    // last frame, at 2.5, lies between 2000 and 3000.
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 500, 1000, 1500, 2000, 2500}));
}

TEST(Mixer, ForwardLoopWrapsBetweenItsPointsAndKeepsPlaying) {
    auto stream = std::make_shared<AudioStream>();
    stream->samples = {10, 20, 30, 40, 10};  // the last one is the loop head copied past its end
    stream->loop = true;
    stream->loop_begin = 0;
    // The end is exclusive: samples 0 to 3 are heard, and position 4 becomes 0 again.
    stream->loop_end = 4;
    Mixer mixer;
    mixer.play(0, stream, 0.0);
    const auto out = render(mixer, 10);
    EXPECT_EQ(out, (std::vector<std::int16_t>{10, 20, 30, 40, 10, 20, 30, 40, 10, 20}));
    EXPECT_TRUE(mixer.is_playing(0));
    // Ten frames are two rounds of four plus two. The position is kept wrapped instead of growing
    // with the time played.
    EXPECT_DOUBLE_EQ(mixer.voice(0).position, 2.0);
}

TEST(Mixer, LoopWithAnInnerStartReturnsToIt) {
    auto stream = std::make_shared<AudioStream>();
    stream->samples = {1, 2, 3, 4, 5};
    stream->loop = true;
    // The first two samples are a lead-in heard once. After the 5 the voice goes back to index 2,
    // the sample 3.
    stream->loop_begin = 2;
    stream->loop_end = 5;
    Mixer mixer;
    mixer.play(0, stream, 0.0);
    EXPECT_EQ(render(mixer, 9), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 3, 4, 5, 3}));
}

TEST(Mixer, SumClipsAtTheOutput) {
    Mixer mixer;
    mixer.play(0, constant_stream(30000, 8), 0.0);
    mixer.play(1, constant_stream(30000, 8), 0.0);
    mixer.play(2, constant_stream(-30000, 8), 0.0);
    mixer.play(3, constant_stream(-30000, 8), 0.0);
    mixer.play(4, constant_stream(-30000, 8), 0.0);
    // 60000 - 90000 = -30000 comes out right only if the sum is clipped once, at the end. Clipping
    // after each voice would go 30000, 32767, 2767, -27233, -32768.
    EXPECT_EQ(render(mixer, 1)[0], -30000);
    mixer.stop(2);
    mixer.stop(3);
    mixer.stop(4);
    // The two voices left add up to 60000, beyond the 16-bit maximum.
    EXPECT_EQ(render(mixer, 1)[0], 32767);
    // +6 dB nearly doubles the sample to about -63800, so a single voice can reach the lower limit
    // too.
    mixer.play(5, constant_stream(-32000, 8), 6.0);
    mixer.stop(0);
    mixer.stop(1);
    EXPECT_EQ(render(mixer, 1)[0], -32768);
}

TEST(Mixer, PlayingAgainCutsOffAndStartsOver) {
    Mixer mixer;
    const auto stream = make_audio_stream({1, 2, 3, 4, 5, 6}, 22050);
    mixer.play(7, stream, 0.0);
    render(mixer, 4);
    mixer.play(7, stream, 0.0);
    // Playing on a busy voice replaces what it held and rewinds, even for the same stream. Without
    // the rewind the next samples would be 5 and 6.
    EXPECT_DOUBLE_EQ(mixer.voice(7).position, 0.0);
    EXPECT_EQ(render(mixer, 2), (std::vector<std::int16_t>{1, 2}));
}

TEST(Mixer, BadVoicesEmptyStreamsAndStopAreHarmless) {
    Mixer mixer;
    // Valid voices run from 0 to VOICES - 1, so these two lie just outside either end. Both calls
    // are ignored, as are a null stream and an empty one.
    mixer.play(-1, constant_stream(5, 4), 0.0);
    mixer.play(Mixer::VOICES, constant_stream(5, 4), 0.0);
    mixer.play(0, nullptr, 0.0);
    mixer.play(1, make_audio_stream({}, 22050), 0.0);
    EXPECT_FALSE(mixer.is_playing(0));
    EXPECT_FALSE(mixer.is_playing(1));
    EXPECT_FALSE(mixer.is_playing(Mixer::VOICES));
    EXPECT_EQ(render(mixer, 2), (std::vector<std::int16_t>{0, 0}));
    mixer.play(2, constant_stream(5, 4), 0.0);
    mixer.stop(2);
    EXPECT_FALSE(mixer.is_playing(2));
}

TEST(AudioDevice, RunsUnderTheDummyDriverAndWithoutAnyDevice) {
    {
        AudioDevice none(false);
        EXPECT_FALSE(none.has_device());
        none.mixer().play(0, constant_stream(100, 4), 0.0);
        // Without a device nothing pulls frames from the mixer, so the voice stays at its start
        // and still counts as playing.
        EXPECT_TRUE(none.mixer().is_playing(0));
    }
    AudioDevice device;  // SDL_AUDIODRIVER=dummy under ctest: it opens and nothing is heard
    device.mixer().play(0, constant_stream(100, 4), 0.0);
    // The rate does not depend on timing. Whether the four-sample voice is still playing would,
    // once a device pulls frames.
    EXPECT_EQ(device.mixer().output_rate(), AudioDevice::RATE);
}

}  // namespace
}  // namespace quelmar
