#include <gtest/gtest.h>

#include <filesystem>

#include "audio/music.hpp"
#include "audio/sfx.hpp"
#include "engine/files.hpp"
#include "engine/image.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// Leaves WAV files of two moods and a few effects in the build folder, for listening and
// for measuring with outside tools.
TEST(AudioCheck, WritesWavFilesForInspection) {
    const std::filesystem::path out = std::filesystem::current_path() / "audio_check";
    ASSERT_EQ(make_dirs(out), "");
    for (const char* mood : {"campo", "chefe"}) {
        const auto samples = pcm16_from_bytes(Music::compose(mood));
        ASSERT_EQ(write_wav_mono16(out / (std::string(mood) + ".wav"), samples, Music::RATE), "");
        EXPECT_EQ(file_size_bytes(out / (std::string(mood) + ".wav")), static_cast<std::int64_t>(44 + 2 * samples.size()));
    }
    const test::TempDir no_sounds;
    Mixer mixer;
    ManualClock clock;
    const Sfx sfx(mixer, clock, Rng(1), no_sounds.path());
    for (const char* name : {"hit", "levelup", "portal", "step_grass", "step_sand", "step_mud", "step_wood"}) {
        ASSERT_EQ(write_wav_mono16(out / (std::string(name) + ".wav"), sfx.streams().at(name)->samples, Sfx::RATE), "");
    }
}

}  // namespace
}  // namespace quelmar
