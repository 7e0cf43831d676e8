#include "audio_check.hpp"

#include <gtest/gtest.h>

#include "audio/music.hpp"
#include "engine/audio_stream.hpp"
#include "engine/files.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::preview {
namespace {

// Every checked mood and effect becomes a WAV file of a header and its 16-bit samples.
TEST(AudioCheck, WritesAWavFileOfEveryMoodAndEffect) {
    const test::TempDir dir;
    ASSERT_EQ(write_audio_check(dir.path()), "");
    for (const std::string_view mood : CHECKED_MOODS) {
        const auto samples = pcm16_from_bytes(Music::compose(mood));
        EXPECT_EQ(file_size_bytes(dir / (std::string(mood) + ".wav")), static_cast<std::int64_t>(44 + 2 * samples.size()))
            << mood;
    }
    for (const std::string_view effect : CHECKED_EFFECTS) {
        EXPECT_GT(file_size_bytes(dir / (std::string(effect) + ".wav")), 44) << effect;
    }
}

}  // namespace
}  // namespace quelmar::preview
