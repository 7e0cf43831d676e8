#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quelmar {

// Decoded 16-bit mono PCM at its own rate, shared read-only between the owner and the mixer.
// A looping stream plays forward from loop_begin up to loop_end and jumps back; samples past
// loop_end are only read by the resampler, so a copy of the loop's head placed there keeps
// the seam smooth.
struct AudioStream {
    int rate = 22050;
    std::vector<std::int16_t> samples;
    bool loop = false;
    std::size_t loop_begin = 0;
    std::size_t loop_end = 0;

    std::size_t frames() const { return samples.size(); }
};

using AudioStreamPtr = std::shared_ptr<const AudioStream>;

// A one-shot stream of the given samples.
AudioStreamPtr make_audio_stream(std::vector<std::int16_t> samples, int rate);

// Little-endian 16-bit samples from raw bytes; an odd last byte is dropped.
std::vector<std::int16_t> pcm16_from_bytes(const std::string& bytes);

// Reads a WAV file and converts it to 16-bit mono at the file's own rate. Empty on failure,
// with the reason in *error when given.
AudioStreamPtr load_wav_stream(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace quelmar
