#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio_stream.hpp"

namespace quelmar {

// Our software mixer: a fixed set of voices, each playing one stream at its own level and
// speed, summed into 16-bit mono with clipping. It needs no device: the audio device pulls
// from it on its own thread, and without one the voices can still be read and rendered.
// Every call is thread-safe.
class Mixer {
public:
    static constexpr int VOICES = 12;
    static constexpr double MIN_DB = -80.0;
    static constexpr double MAX_DB = 24.0;
    static constexpr double MIN_RATE = 0.01;
    static constexpr double MAX_RATE = 16.0;
    // Frames summed at a time before the device tells its own block size.
    static constexpr std::size_t DEFAULT_BLOCK = 4096;

    // What one voice is doing, as a copy.
    struct VoiceState {
        AudioStreamPtr stream;
        bool playing = false;
        double level_db = MIN_DB;
        double rate_scale = 1.0;
        double position = 0.0;  // in frames of the stream
    };

    explicit Mixer(int output_rate = 22050);

    int output_rate() const { return _output_rate; }

    // Starts the stream from its first frame, cutting off whatever the voice played. The rate
    // scale changes speed and pitch together; the stream's own rate is honoured.
    void play(int voice, AudioStreamPtr stream, double level_db, double rate_scale = 1.0);
    void stop(int voice);
    // The level may change every frame, also while nothing plays.
    void set_level_db(int voice, double level_db);
    double level_db(int voice) const;
    bool is_playing(int voice) const;
    VoiceState voice(int voice) const;

    // Sizes the sum buffer for blocks of that many frames; called when the device opens, so
    // the audio thread never allocates. Larger blocks are mixed in pieces.
    void set_block_frames(std::size_t frames);

    // Renders the next frames of every playing voice into out; a one-shot stream that ends
    // stops its voice.
    void mix(std::span<std::int16_t> out);

private:
    struct Voice {
        AudioStreamPtr stream;
        bool playing = false;
        double level_db = MIN_DB;
        float gain = 0.0f;
        double rate_scale = 1.0;
        double step = 1.0;
        double position = 0.0;
    };

    static bool valid(int voice) { return voice >= 0 && voice < VOICES; }
    static void render(Voice& voice, std::span<float> acc);
    static void set_level(Voice& voice, double level_db);

    const int _output_rate;
    mutable std::mutex _mutex;
    std::array<Voice, VOICES> _voices{};
    std::vector<float> _acc = std::vector<float>(DEFAULT_BLOCK);
};

}  // namespace quelmar
