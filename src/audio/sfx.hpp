#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_stream.hpp"
#include "engine/clock.hpp"
#include "engine/mixer.hpp"
#include "engine/rng.hpp"

namespace quelmar {

// One name of the sound vocabulary with the file-name prefixes of its recorded samples and
// the pitch and gain those samples play at.
struct SfxSample {
    std::string_view name;
    std::span<const std::string_view> prefixes;
    double pitch = 1.0;
    double db = 0.0;
};

// The game's sound effects: 26 names, all synthesised at start so the game needs no sound
// files, optionally replaced by packaged samples; played round-robin on ten mixer voices.
class Sfx {
public:
    static constexpr int RATE = 22050;
    static constexpr int POOL = 10;
    static constexpr std::size_t SILENCE_FRAMES = 1024;
    static constexpr std::int64_t REPEAT_GUARD_MS = 45;
    static constexpr double MIN_RATE = 0.05;

    static const std::array<SfxSample, 26> SAMPLES;

    // The packaged data folder's "assets/sounds".
    static std::filesystem::path default_sounds_dir();

    // Uses mixer voices first_voice to first_voice + POOL - 1. The generator drives the
    // noise of the synthesised sounds, the choice of sample and the pitch variation.
    Sfx(Mixer& mixer, const Clock& clock, Rng rng, const std::filesystem::path& sounds_dir, int first_voice = 2);

    // Plays the named sound once on the next voice, cutting off what that voice played.
    void play(std::string_view name, double variation = 0.08, double extra_db = 0.0);

    // Written by the settings.
    double volume_db = -8.0;
    bool muted = false;

    const std::map<std::string, AudioStreamPtr, std::less<>>& streams() const { return _streams; }
    const std::map<std::string, std::vector<AudioStreamPtr>, std::less<>>& samples() const { return _samples; }
    const std::array<int, POOL>& voices() const { return _players; }

private:
    struct Tune {
        double pitch = 1.0;
        double db = 0.0;
    };

    std::vector<std::int16_t> _make(std::string_view shape, double f0, double f1, double duration, double vol,
                                    double attack, double noise_mix);
    std::vector<std::int16_t> _make_levelup() const;
    std::vector<std::int16_t> _make_portal() const;
    std::vector<std::int16_t> _step(double duration, double bright, double vol, int bursts, double wobble);
    std::vector<std::int16_t> _step_wood();
    void _wav(std::string_view name, std::vector<std::int16_t> samples);
    void _load_samples(const std::filesystem::path& folder);

    Mixer& _mixer;
    const Clock& _clock;
    Rng _rng;
    std::map<std::string, AudioStreamPtr, std::less<>> _streams;
    std::map<std::string, std::vector<AudioStreamPtr>, std::less<>> _samples;
    std::map<std::string, Tune, std::less<>> _tune;
    std::array<int, POOL> _players{};
    int _next = 0;
    std::map<std::string, std::int64_t, std::less<>> _last_play;
};

}  // namespace quelmar
