/*
 * Sums a fixed set of voices into 16-bit mono, resampling each stream by linear interpolation.
 * play fills a voice's state, and mix later advances it through render, piece by piece, in a float
 * buffer. One mutex guards voices and buffer, and mix holds it for its whole output, so a level
 * change or stop lands between two mix calls. A voice number out of range is ignored or answered
 * with a default.
 */
#include "engine/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace quelmar {

namespace {

// Twenty decibels are a factor of ten: -20 gives 0.1 and 0 gives 1. The lowest level gives exact
// silence instead of 0.0001.
float gain_of(double level_db) {
    return level_db <= Mixer::MIN_DB ? 0.0f : static_cast<float>(std::pow(10.0, level_db / 20.0));
}

}  // namespace

// The caller must hold _mutex. Level and gain change together, so render needs no pow per sample.
void Mixer::set_level(Voice& v, double level_db) {
    v.level_db = std::clamp(level_db, MIN_DB, MAX_DB);
    v.gain = gain_of(v.level_db);
}

// A rate of at least 1 keeps the division in play valid.
Mixer::Mixer(int output_rate) : _output_rate(std::max(output_rate, 1)) {}

void Mixer::play(int voice, AudioStreamPtr stream, double level_db, double rate_scale) {
    if (!valid(voice)) {
        return;
    }
    const std::lock_guard lock(_mutex);
    Voice& v = _voices[static_cast<std::size_t>(voice)];
    set_level(v, level_db);
    v.rate_scale = std::clamp(rate_scale, MIN_RATE, MAX_RATE);
    v.position = 0.0;
    v.playing = stream != nullptr && !stream->samples.empty();
    if (v.playing) {
        // Stream frames per output frame: a 44100 Hz stream on a 22050 Hz output at scale 1 steps
        // by 2.
        v.step = static_cast<double>(stream->rate) / _output_rate * v.rate_scale;
    }
    v.stream = std::move(stream);
}

void Mixer::stop(int voice) {
    if (!valid(voice)) {
        return;
    }
    const std::lock_guard lock(_mutex);
    _voices[static_cast<std::size_t>(voice)].playing = false;
}

void Mixer::set_level_db(int voice, double level_db) {
    if (!valid(voice)) {
        return;
    }
    const std::lock_guard lock(_mutex);
    set_level(_voices[static_cast<std::size_t>(voice)], level_db);
}

double Mixer::level_db(int voice) const {
    if (!valid(voice)) {
        return MIN_DB;
    }
    const std::lock_guard lock(_mutex);
    return _voices[static_cast<std::size_t>(voice)].level_db;
}

bool Mixer::is_playing(int voice) const {
    if (!valid(voice)) {
        return false;
    }
    const std::lock_guard lock(_mutex);
    return _voices[static_cast<std::size_t>(voice)].playing;
}

Mixer::VoiceState Mixer::voice(int voice) const {
    if (!valid(voice)) {
        return {};
    }
    const std::lock_guard lock(_mutex);
    const Voice& v = _voices[static_cast<std::size_t>(voice)];
    return {v.stream, v.playing, v.level_db, v.rate_scale, v.position};
}

void Mixer::render(Voice& voice, std::span<float> acc) {
    const AudioStream& s = *voice.stream;
    const std::size_t size = s.samples.size();
    // A loop needs a non-empty span inside the data; anything else plays once.
    const bool loops = s.loop && s.loop_begin < s.loop_end && s.loop_end <= size;
    const auto span = static_cast<double>(loops ? s.loop_end - s.loop_begin : 0);
    const double end = loops ? static_cast<double>(s.loop_end) : static_cast<double>(size);
    for (float& out : acc) {
        const auto index = static_cast<std::size_t>(voice.position);
        const auto frac = static_cast<float>(voice.position - static_cast<double>(index));
        const float a = s.samples[index];
        const float b = index + 1 < size ? s.samples[index + 1] : (loops ? s.samples[s.loop_begin] : 0.0f);
        out += (a + (b - a) * frac) * voice.gain;
        voice.position += voice.step;
        if (voice.position >= end) {
            if (!loops) {
                voice.playing = false;
                return;
            }
            // fmod also covers a step longer than the loop. With a loop from 100 to 300, position
            // 305.5 becomes 5.5 + 100 = 105.5, so the fraction survives.
            voice.position = std::fmod(voice.position - static_cast<double>(s.loop_begin), span) +
                             static_cast<double>(s.loop_begin);
        }
    }
}

void Mixer::set_block_frames(std::size_t frames) {
    const std::lock_guard lock(_mutex);
    if (_acc.size() < frames) {
        _acc.resize(frames);
    }
}

void Mixer::mix(std::span<std::int16_t> out) {
    const std::lock_guard lock(_mutex);
    for (std::size_t done = 0; done < out.size();) {
        // With a buffer of 4096, a request for 10000 frames is mixed as 4096, 4096 and 1808.
        const std::size_t count = std::min(_acc.size(), out.size() - done);
        const std::span<float> acc(_acc.data(), count);
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (Voice& v : _voices) {
            if (v.playing && v.stream) {
                render(v, acc);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            // Clamped before the cast, because converting an out-of-range float to an integer is
            // undefined.
            out[done + i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768.0f, 32767.0f));
        }
        done += count;
    }
}

}  // namespace quelmar
