/*
 * Turns sound-effect names into mixer playback, building the sound data once and choosing pitch
 * and level at each call. The constructor runs the synthesisers, whose 16-bit samples _wav pads
 * and stores in _streams; _load_samples then fills _samples and _tune for names that have usable
 * WAV files. play() prefers a recording to a synthesised stream, drops quick repeats through
 * _last_play and takes the voices in turn. Synthesis and playback share _rng, so the draws made in
 * the constructor affect what play() picks later.
 */
#include "audio/sfx.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <system_error>

#include "engine/files.hpp"

namespace quelmar {

namespace sample_prefixes {
// SAMPLES holds spans into these arrays, not copies, so they must keep static storage.
constexpr std::string_view HIT[] = {"impactPunch_medium_"};
constexpr std::string_view HIT_HEAVY[] = {"impactPunch_heavy_"};
constexpr std::string_view MISS[] = {"cloth"};
constexpr std::string_view BLOCK[] = {"impactPlate_medium_", "impactMetal_medium_"};
constexpr std::string_view BOW[] = {"pluck_"};
constexpr std::string_view SPELL[] = {"forceField_"};
constexpr std::string_view FIRE[] = {"explosionCrunch_"};
constexpr std::string_view ICE[] = {"impactGlass_light_"};
constexpr std::string_view HEAL[] = {"confirmation_00"};
constexpr std::string_view POTION[] = {"drop_00"};
constexpr std::string_view COIN[] = {"handleCoins"};
constexpr std::string_view CLICK[] = {"click_00"};
constexpr std::string_view HURT[] = {"impactSoft_heavy_"};
constexpr std::string_view DEATH[] = {"lowFrequency_explosion_"};
constexpr std::string_view MONSTER_DIE[] = {"impactSoft_medium_"};
constexpr std::string_view LEVELUP[] = {"jingles_PIZZI00"};
// A file with this prefix also starts with forceField_, so a recording found for portal is in the
// spell list too; SAMPLES gives it pitch 0.7 here and 1.2 there.
constexpr std::string_view PORTAL[] = {"forceField_00"};
constexpr std::string_view STEP_GRASS[] = {"footstep_grass_"};
// The digit keeps this from matching the other footstep files, which have an underscore at that
// place.
constexpr std::string_view STEP_DIRT[] = {"footstep0"};
constexpr std::string_view STEP_SAND[] = {"footstep_carpet_"};
constexpr std::string_view STEP_STONE[] = {"footstep_concrete_"};
constexpr std::string_view STEP_SNOW[] = {"footstep_snow_"};
constexpr std::string_view STEP_ASH[] = {"footstep_snow_"};
constexpr std::string_view STEP_MUD[] = {"footstep_grass_"};
constexpr std::string_view STEP_MOUNT[] = {"impactWood_light_"};
constexpr std::string_view STEP_WOOD[] = {"footstep_wood_"};
}  // namespace sample_prefixes

// Constant-initialised, so code that runs before main may read it.
constinit const std::array<SfxSample, 26> Sfx::SAMPLES = {{
    {"hit", sample_prefixes::HIT, 1.0, 0},
    {"hit_heavy", sample_prefixes::HIT_HEAVY, 0.9, 2},
    {"miss", sample_prefixes::MISS, 1.15, -4},
    {"block", sample_prefixes::BLOCK, 1.0, -3},
    {"bow", sample_prefixes::BOW, 0.8, 0},
    {"spell", sample_prefixes::SPELL, 1.2, -6},
    {"fire", sample_prefixes::FIRE, 1.1, -7},
    {"ice", sample_prefixes::ICE, 1.0, -3},
    {"heal", sample_prefixes::HEAL, 1.0, -2},
    {"potion", sample_prefixes::POTION, 0.85, 0},
    {"coin", sample_prefixes::COIN, 1.0, -2},
    {"click", sample_prefixes::CLICK, 1.0, -8},
    {"hurt", sample_prefixes::HURT, 0.85, 1},
    {"death", sample_prefixes::DEATH, 0.8, 0},
    {"monster_die", sample_prefixes::MONSTER_DIE, 0.7, 2},
    {"levelup", sample_prefixes::LEVELUP, 1.0, -2},
    {"portal", sample_prefixes::PORTAL, 0.7, -5},
    {"step_grass", sample_prefixes::STEP_GRASS, 1.0, 0},
    {"step_dirt", sample_prefixes::STEP_DIRT, 1.0, -2},
    {"step_sand", sample_prefixes::STEP_SAND, 0.9, 0},
    {"step_stone", sample_prefixes::STEP_STONE, 1.0, -1},
    {"step_snow", sample_prefixes::STEP_SNOW, 1.0, 0},
    {"step_ash", sample_prefixes::STEP_ASH, 0.8, -2},
    {"step_mud", sample_prefixes::STEP_MUD, 0.7, 0},
    {"step_mount", sample_prefixes::STEP_MOUNT, 0.6, -2},
    {"step_wood", sample_prefixes::STEP_WOOD, 1.0, 0},
}};

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double RATE_D = Sfx::RATE;

// One sound for _make: a glide from f0 to f1 in hertz over duration seconds. attack is in seconds
// too, and noise_mix is the share of the tone replaced by white noise, from 0 to 1. With the shape
// "noise" the frequencies steer a low-pass filter instead and noise_mix is not used.
struct Sweep {
    std::string_view name;
    std::string_view shape;
    double f0, f1, duration, vol, attack, noise_mix;
};

// Names here must also occur in SAMPLES, because play() refuses a name without a _last_play entry.
constexpr std::array<Sweep, 15> SWEEPS = {{
    {"hit", "noise", 900, 200, 0.12, 0.8, 0.002, 0},
    {"hit_heavy", "square", 140, 60, 0.18, 0.6, 0.002, 0.6},
    {"miss", "noise", 3000, 1500, 0.08, 0.35, 0.01, 0},
    {"block", "square", 520, 480, 0.07, 0.4, 0.001, 0.2},
    {"bow", "tri", 700, 250, 0.12, 0.5, 0.001, 0.25},
    {"spell", "saw", 300, 900, 0.3, 0.45, 0.02, 0.3},
    {"fire", "noise", 400, 120, 0.45, 0.7, 0.03, 0},
    {"ice", "sine", 1400, 2200, 0.3, 0.4, 0.01, 0.15},
    {"heal", "sine", 500, 1000, 0.45, 0.45, 0.04, 0},
    {"potion", "sine", 300, 650, 0.2, 0.45, 0.01, 0.05},
    {"coin", "square", 1300, 1900, 0.12, 0.3, 0.001, 0},
    {"click", "square", 900, 900, 0.03, 0.25, 0.001, 0},
    {"hurt", "saw", 260, 120, 0.18, 0.55, 0.002, 0.3},
    {"death", "saw", 220, 50, 0.7, 0.55, 0.01, 0.2},
    {"monster_die", "noise", 500, 80, 0.3, 0.6, 0.005, 0},
}};

// Filtered noise for _step. A higher bright lets more treble through; wobble counts in steps of 10
// Hz, so the 9 of step_mud sways the filter at 90 Hz.
struct Footstep {
    std::string_view name;
    double duration, bright, vol;
    int bursts;
    double wobble;
};

constexpr std::array<Footstep, 8> FOOTSTEPS = {{
    {"step_grass", 0.11, 0.25, 0.35, 1, 0},
    {"step_dirt", 0.08, 0.12, 0.5, 1, 0},
    {"step_sand", 0.12, 0.35, 0.4, 3, 0},
    {"step_stone", 0.05, 0.75, 0.55, 1, 0},
    {"step_snow", 0.14, 0.45, 0.45, 6, 0},
    {"step_ash", 0.1, 0.3, 0.45, 5, 0},
    {"step_mud", 0.15, 0.1, 0.5, 2, 9},
    {"step_mount", 0.12, 0.08, 0.7, 1, 0},
}};

// Takes the phase p in cycles, not radians. A shape not tested for, "sine" included, falls through
// to the sine.
double osc(std::string_view shape, double p) {
    const double q = p - std::floor(p);
    if (shape == "square") {
        return q < 0.5 ? 1.0 : -1.0;
    }
    if (shape == "saw") {
        return 2.0 * q - 1.0;
    }
    if (shape == "tri") {
        // Rises from -1 at q = 0 through 0 at 0.25 to 1 at 0.5, then falls back the same way.
        return 1.0 - 4.0 * std::abs(q - 0.5);
    }
    return std::sin(TWO_PI * p);
}

std::int16_t to_pcm(double value, double scale) {
    // The clamp comes before the cast because converting a double outside the range of int16_t is
    // undefined. scale must therefore not exceed 32767.
    return static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * scale);
}

bool starts_with_any(const std::string& file, std::span<const std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&file](std::string_view prefix) { return file.starts_with(prefix); });
}

}  // namespace

std::filesystem::path Sfx::default_sounds_dir() { return data_dir() / "assets" / "sounds"; }

Sfx::Sfx(Mixer& mixer, const Clock& clock, Rng rng, const std::filesystem::path& sounds_dir, int first_voice)
    : _mixer(mixer), _clock(clock), _rng(rng) {
    for (int i = 0; i < POOL; ++i) {
        _players[static_cast<std::size_t>(i)] = first_voice + i;
    }
    for (const Sweep& s : SWEEPS) {
        _wav(s.name, _make(s.shape, s.f0, s.f1, s.duration, s.vol, s.attack, s.noise_mix));
    }
    _wav("levelup", _make_levelup());
    _wav("portal", _make_portal());
    for (const Footstep& f : FOOTSTEPS) {
        _wav(f.name, _step(f.duration, f.bright, f.vol, f.bursts, f.wobble));
    }
    _wav("step_wood", _step_wood());
    _load_samples(sounds_dir);
    // Filled now so that playing never allocates; never played counts as long ago.
    for (const SfxSample& entry : SAMPLES) {
        // -1000 lies further back than REPEAT_GUARD_MS, so a first play at clock time 0 passes: 0
        // - (-1000) is 1000, not below 45.
        _last_play.emplace(std::string(entry.name), -1000);
    }
}

std::vector<std::int16_t> Sfx::_make(std::string_view shape, double f0, double f1, double duration, double vol,
                                     double attack, double noise_mix) {
    // The cast drops the fraction: the 0.03 s of click give 661.5, hence 661 frames.
    const auto n = static_cast<std::size_t>(duration * RATE_D);
    std::vector<std::int16_t> out(n);
    const bool noise = shape == "noise";
    double phase = 0.0;
    double lp = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double f = f0 + (f1 - f0) * t;
        // Adding up small steps keeps the wave continuous while f changes; multiplying f by the
        // elapsed time would bend the pitch away from the intended glide.
        phase += f / RATE_D;
        double value = 0.0;
        if (noise) {
            // The filter follows the sweep: for hit, 900 Hz gives 900 / 22050 * 6, about 0.24, and
            // 200 Hz about 0.05, so the noise grows duller. The lower bound keeps the filter
            // moving at very low frequencies.
            const double a = std::clamp(f / RATE_D * 6.0, 0.02, 1.0);
            lp += (_rng.randf_range(-1.0, 1.0) - lp) * a;
            value = 1.6 * lp;
        } else {
            // Pure tones draw no random number and so leave the sequence for later sounds as it
            // was.
            const double u = noise_mix > 0.0 ? _rng.randf_range(-1.0, 1.0) : 0.0;
            value = osc(shape, phase) * (1.0 - noise_mix) + u * noise_mix;
        }
        // A linear attack times a squared fade, which is 0.5 * 0.5 = 0.25 halfway through. The +
        // 1.0 keeps the divisor above zero for an attack of 0.
        const double env = std::min(1.0, static_cast<double>(i) / (attack * RATE_D + 1.0)) * (1.0 - t) * (1.0 - t);
        out[i] = to_pcm(value * env * vol, 32000.0);
    }
    return out;
}

// Four notes start 0.11 s apart and ring over each other. The length leaves the last one, begun at
// 0.33 s, another 0.46 s, in which exp(-4 * 0.46) brings it down to about 16 percent.
std::vector<std::int16_t> Sfx::_make_levelup() const {
    static constexpr std::array<double, 4> NOTES = {523.25, 659.25, 783.99, 1046.5};
    constexpr double GAP = 0.11;
    const auto n = static_cast<std::size_t>((GAP * 4 + 0.35) * RATE_D);
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE_D;
        double sum = 0.0;
        for (std::size_t k = 0; k < NOTES.size(); ++k) {
            const double begin = GAP * static_cast<double>(k);
            if (t < begin) {
                continue;
            }
            const double l = t - begin;
            const double f = NOTES[k];
            // The ramp 200 * l reaches 1 after 5 ms, which softens the click of each entry. The
            // triangle runs an octave above the sine.
            sum += (0.7 * std::sin(TWO_PI * f * l) + 0.3 * osc("tri", 2.0 * f * l)) * std::min(1.0, 200.0 * l) *
                   std::exp(-4.0 * l) * 0.3;
        }
        out[i] = to_pcm(sum, 30000.0);
    }
    return out;
}

std::vector<std::int16_t> Sfx::_make_portal() const {
    const auto n = static_cast<std::size_t>(0.6 * RATE_D);
    std::vector<std::int16_t> out(n);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        // The pitch climbs from 200 towards 800 Hz with a vibrato of up to 80 Hz either way; as t
        // runs from 0 to 1, sin(40 t) makes a little over six swings.
        phase += (200.0 + 600.0 * t + 80.0 * std::sin(40.0 * t)) / RATE_D;
        // This needs no clamp, since the product cannot exceed 0.35 * 30000 = 10500.
        out[i] = static_cast<std::int16_t>(std::sin(TWO_PI * phase) * std::sin(std::numbers::pi * t) * 0.35 * 30000.0);
    }
    return out;
}

// Shapes low-passed noise with one or more decaying bursts. The burst times are drawn before the
// noise, so changing bursts alters the noise for a given seed too.
std::vector<std::int16_t> Sfx::_step(double duration, double bright, double vol, int bursts, double wobble) {
    const auto n = static_cast<std::size_t>(duration * RATE_D);
    std::vector<double> starts = {0.0};
    for (int b = 1; b < bursts; ++b) {
        // Later bursts fall in the first 60 percent to leave them time to decay; for step_snow
        // that is the first 0.084 s of 0.14.
        starts.push_back(_rng.randf_range(0.0, 0.6 * duration));
    }
    const double k = bursts > 1 ? 70.0 : 38.0;
    std::vector<std::int16_t> out(n);
    double lp = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE_D;
        double env = 0.0;
        for (const double start : starts) {
            if (t >= start) {
                env += std::exp(-(t - start) * k);
            }
        }
        double a = bright;
        if (wobble > 0.0) {
            // Swings the coefficient between 0.4 and 1.6 times bright, for step_mud from 0.04 to
            // 0.16.
            a *= 1.0 + 0.6 * std::sin(TWO_PI * 10.0 * wobble * t);
        }
        lp += (_rng.randf_range(-1.0, 1.0) - lp) * std::clamp(a, 0.02, 1.0);
        // Overlapping bursts add up; the cap of 1.2 limits the pile-up.
        out[i] = to_pcm(2.2 * lp * std::min(env, 1.2) * vol, 30000.0);
    }
    return out;
}

// Unlike _step this has a pitch, a triangle falling from 210 to 150 Hz under a little noise. It
// starts without an attack ramp, and exp(-45 * 0.09) leaves under 2 percent at the end.
std::vector<std::int16_t> Sfx::_step_wood() {
    constexpr double DURATION = 0.09;
    const auto n = static_cast<std::size_t>(DURATION * RATE_D);
    std::vector<std::int16_t> out(n);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / RATE_D;
        phase += (210.0 + (150.0 - 210.0) * (t / DURATION)) / RATE_D;
        const double value = 0.7 * osc("tri", phase) + 0.15 * _rng.randf_range(-1.0, 1.0);
        out[i] = to_pcm(value * std::exp(-45.0 * t) * 0.55, 30000.0);
    }
    return out;
}

void Sfx::_wav(std::string_view name, std::vector<std::int16_t> samples) {
    // Trailing silence keeps the resampler's last reads inside the sound.
    samples.resize(samples.size() + SILENCE_FRAMES, 0);
    _streams[std::string(name)] = make_audio_stream(std::move(samples), RATE);
}

void Sfx::_load_samples(const std::filesystem::path& folder) {
    std::error_code ec;
    // The error_code form returns false for a missing folder instead of throwing, and the
    // synthesised sounds stay in use.
    if (!std::filesystem::is_directory(folder, ec)) {
        return;
    }
    std::vector<std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (item.is_regular_file(ec)) {
            files.push_back(item.path().filename().string());
        }
    }
    // Directory order is unspecified; sorting gives the same list order, and so the same sample
    // for a given random index, wherever the files are the same.
    std::sort(files.begin(), files.end());
    // Caches across entries, so a file wanted by two names is read once. A failed load stays as
    // null, so its message appears once as well.
    std::map<std::string, AudioStreamPtr> loaded;
    bool told_vorbis = false;
    for (const SfxSample& entry : SAMPLES) {
        std::vector<AudioStreamPtr> list;
        for (const std::string& file : files) {
            if (!starts_with_any(file, entry.prefixes)) {
                continue;
            }
            if (file.ends_with(".ogg")) {
                if (!told_vorbis) {
                    std::cerr << "Sfx: " << (folder / file) << " is Ogg Vorbis, which this build cannot decode; "
                              << "package the samples as WAV\n";
                    told_vorbis = true;
                }
                continue;
            }
            if (!file.ends_with(".wav")) {
                continue;
            }
            auto found = loaded.find(file);
            if (found == loaded.end()) {
                std::string error;
                found = loaded.emplace(file, load_wav_stream(folder / file, &error)).first;
                if (!found->second) {
                    std::cerr << "Sfx: skipping a sample: " << error << '\n';
                }
            }
            if (found->second && std::find(list.begin(), list.end(), found->second) == list.end()) {
                list.push_back(found->second);
            }
        }
        // play() reads _tune unchecked whenever _samples has the name, so both must be written
        // together.
        if (!list.empty()) {
            const std::string name(entry.name);
            _samples[name] = std::move(list);
            _tune[name] = {entry.pitch, entry.db};
        }
    }
}

// Calls that are muted, unknown or too early return before the voice index, the play time or _rng
// changes.
void Sfx::play(std::string_view name, double variation, double extra_db) {
    if (muted) {
        return;
    }
    const auto synthesised = _streams.find(name);
    const auto recorded = _samples.find(name);
    const bool has_samples = recorded != _samples.end() && !recorded->second.empty();
    if (synthesised == _streams.end() && !has_samples) {
        return;
    }
    const auto last = _last_play.find(name);
    const std::int64_t now = _clock.ticks_ms();
    // The gap counts from the last accepted play: of calls at 0, 30 and 50 ms the second is
    // dropped and the third sounds, since 50 - 0 is not below 45.
    if (last == _last_play.end() || now - last->second < REPEAT_GUARD_MS) {
        return;
    }
    last->second = now;
    const int voice = _players[static_cast<std::size_t>(_next)];
    _next = (_next + 1) % POOL;
    // A negative variation would otherwise give the generator a range with its ends swapped.
    const double spread = std::abs(variation);
    const double r = _rng.randf_range(-spread, spread);
    AudioStreamPtr stream;
    double level = volume_db + extra_db;
    double rate = 1.0 + r;
    if (has_samples) {
        const auto& list = recorded->second;
        stream = list[static_cast<std::size_t>(_rng.randi_range(0, static_cast<std::int64_t>(list.size()) - 1))];
        const Tune tune = _tune.find(name)->second;
        // For hit_heavy at the default volume this gives -8 + 0 + 2 + 4 = -2 dB.
        level += tune.db + 4.0;
        // Recordings vary 60 percent as much as synthesised sounds: with r = 0.05, hit_heavy plays
        // at 0.9 * 1.03 = 0.927 instead of 1.05.
        rate = tune.pitch * (1.0 + r * 0.6);
    } else {
        stream = synthesised->second;
    }
    // A variation of 1 or more could bring the rate to zero or below, so MIN_RATE is the floor.
    _mixer.play(voice, stream, level, std::max(rate, MIN_RATE));
}

}  // namespace quelmar
