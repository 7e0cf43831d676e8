/*
 * Builds mono 16-bit streams from samples in memory, raw bytes or WAV files. The WAV path loads
 * the file through SDL, runs it through a converter and hands the result to make_audio_stream().
 */
#include "engine/audio_stream.hpp"

#include <SDL.h>

#include <cstring>

namespace quelmar {

AudioStreamPtr make_audio_stream(std::vector<std::int16_t> samples, int rate) {
    auto stream = std::make_shared<AudioStream>();
    stream->rate = rate;
    stream->samples = std::move(samples);
    // Measured on the stream's own vector, since the parameter has been moved from.
    stream->loop_end = stream->samples.size();
    return stream;
}

std::vector<std::int16_t> pcm16_from_bytes(const std::string& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Going through unsigned char keeps bytes of 0x80 and above from sign-extending into the
        // other half. Bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF gives -1.
        const auto lo = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]));
        const auto hi = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i + 1]));
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8u)));
    }
    return samples;
}

namespace {

// Frees SDL's buffer on whichever return load_wav_stream() takes.
struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

struct ConverterDeleter {
    void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

}  // namespace

AudioStreamPtr load_wav_stream(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& what) -> AudioStreamPtr {
        if (error != nullptr) {
            *error = path.string() + ": " + what;
        }
        return nullptr;
    };
    SDL_AudioSpec spec{};
    WavBuffer wav;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.string().c_str(), &spec, &wav.data, &length) == nullptr) {
        return fail(SDL_GetError());
    }
    // Input and output rates are equal, so only the sample format and channel count change.
    const std::unique_ptr<SDL_AudioStream, ConverterDeleter> converter(
        SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, spec.freq));
    // The flush makes the converter release samples it still holds back; without it the end of the
    // sound could be missing.
    if (!converter || SDL_AudioStreamPut(converter.get(), wav.data, static_cast<int>(length)) != 0 ||
        SDL_AudioStreamFlush(converter.get()) != 0) {
        return fail(std::string("cannot convert: ") + SDL_GetError());
    }
    // Counted in bytes, hence the halving: 2000 bytes are 1000 samples.
    const int available = SDL_AudioStreamAvailable(converter.get());
    std::vector<std::int16_t> samples(static_cast<std::size_t>(available) / 2);
    if (available > 0 &&
        SDL_AudioStreamGet(converter.get(), samples.data(), static_cast<int>(samples.size() * 2)) < 0) {
        return fail(std::string("cannot convert: ") + SDL_GetError());
    }
    if (samples.empty()) {
        return fail("no audio in the file");
    }
    return make_audio_stream(std::move(samples), spec.freq);
}

}  // namespace quelmar
