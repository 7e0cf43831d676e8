/*
 * Composes looping music from a mood's name and plays it, cross-fading between two mixer voices. A
 * mood's table row becomes a score of timed notes and drum hits, which is then rendered to 16-bit
 * bytes on a worker. The player half runs on the main loop: a requested mood is looked for in
 * memory, then on disk, and is otherwise composed, its result returning through the main queue.
 * _want holds the mood last asked for and _mood the one playing, so a late result never interrupts
 * newer music. Once a mood is ready, uncached ones are composed one at a time for the disk.
 */
#include "audio/music.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <utility>

#include "engine/files.hpp"

namespace quelmar {

namespace mood_tables {
// A SCALE row holds semitones above the root; a PROG row holds one chord degree per bar, as an
// index into the scale. A degree may pass the scale's end: 5 in a five-note scale is the tonic an
// octave up. The moods hold only spans over these arrays, so they need static storage.
constexpr int CIDADE_SCALE[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int CIDADE_PROG[] = {0, 4, 5, 3, 0, 4, 3, 4};
constexpr int CAMPO_SCALE[] = {0, 2, 4, 7, 9};
constexpr int CAMPO_PROG[] = {0, 3, 4, 0, 5, 3, 4, 0};
constexpr int FLORESTA_SCALE[] = {0, 2, 3, 5, 7, 9, 10};
constexpr int FLORESTA_PROG[] = {0, 6, 3, 4, 0, 6, 5, 4};
constexpr int COSTA_SCALE[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int COSTA_PROG[] = {0, 3, 4, 0, 5, 3, 1, 4};
constexpr int DESERTO_SCALE[] = {0, 1, 4, 5, 7, 8, 10};
constexpr int DESERTO_PROG[] = {0, 0, 1, 0, 6, 5, 1, 0};
constexpr int PANTANO_SCALE[] = {0, 2, 3, 5, 7, 8, 10};
constexpr int PANTANO_PROG[] = {0, 5, 3, 4, 0, 5, 6, 4};
constexpr int MONTANHA_SCALE[] = {0, 2, 3, 5, 7, 9, 10};
constexpr int MONTANHA_PROG[] = {0, 3, 0, 6, 0, 3, 4, 0};
constexpr int NEVE_SCALE[] = {0, 2, 3, 7, 8};
constexpr int NEVE_PROG[] = {0, 5, 3, 4, 0, 5, 3, 0};
constexpr int VULCAO_SCALE[] = {0, 1, 3, 5, 7, 8, 10};
constexpr int VULCAO_PROG[] = {0, 0, 5, 1, 0, 0, 6, 1};
constexpr int ABISMO_SCALE[] = {0, 1, 3, 6, 7, 8, 10};
constexpr int ABISMO_PROG[] = {0, 1, 0, 6, 0, 1, 3, 1};
constexpr int MASMORRA_SCALE[] = {0, 2, 3, 5, 7, 8, 11};
constexpr int MASMORRA_PROG[] = {0, 0, 5, 4, 0, 0, 3, 4};
constexpr int CHEFE_SCALE[] = {0, 2, 3, 5, 7, 8, 11};
constexpr int CHEFE_PROG[] = {0, 0, 5, 4, 0, 0, 6, 4};
}  // namespace mood_tables

// Constant-initialised, so code that runs before main may read it.
constinit const std::array<MoodEntry, 12> Music::MOODS = {{
    {"cidade", {60, mood_tables::CIDADE_SCALE, 92, mood_tables::CIDADE_PROG, "pluck", "soft", "round", 0.25, 0.55, 12, false}},
    {"campo", {62, mood_tables::CAMPO_SCALE, 84, mood_tables::CAMPO_PROG, "flute", "soft", "round", 0.0, 0.45, 12, false}},
    {"floresta", {57, mood_tables::FLORESTA_SCALE, 76, mood_tables::FLORESTA_PROG, "flute", "warm", "round", 0.0, 0.4, 12, false}},
    {"costa", {65, mood_tables::COSTA_SCALE, 100, mood_tables::COSTA_PROG, "pluck", "soft", "round", 0.3, 0.5, 12, true}},
    {"deserto", {62, mood_tables::DESERTO_SCALE, 88, mood_tables::DESERTO_PROG, "reed", "drone", "round", 0.45, 0.5, 12, false}},
    {"pantano", {55, mood_tables::PANTANO_SCALE, 64, mood_tables::PANTANO_PROG, "bell", "dark", "deep", 0.0, 0.3, 12, false}},
    {"montanha", {57, mood_tables::MONTANHA_SCALE, 80, mood_tables::MONTANHA_PROG, "reed", "warm", "deep", 0.35, 0.4, 12, false}},
    {"neve", {64, mood_tables::NEVE_SCALE, 70, mood_tables::NEVE_PROG, "bell", "soft", "round", 0.0, 0.3, 24, false}},
    {"vulcao", {52, mood_tables::VULCAO_SCALE, 104, mood_tables::VULCAO_PROG, "reed", "dark", "deep", 0.7, 0.45, 12, false}},
    {"abismo", {50, mood_tables::ABISMO_SCALE, 60, mood_tables::ABISMO_PROG, "bell", "drone", "deep", 0.15, 0.25, 12, false}},
    {"masmorra", {52, mood_tables::MASMORRA_SCALE, 66, mood_tables::MASMORRA_PROG, "bell", "drone", "deep", 0.2, 0.25, 12, false}},
    {"chefe", {50, mood_tables::CHEFE_SCALE, 132, mood_tables::CHEFE_PROG, "reed", "dark", "deep", 0.9, 0.6, 12, false}},
}};

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double RATE_D = Music::RATE;
constexpr std::size_t KICK_FRAMES = 5512;    // 0.25 s
constexpr std::size_t SHAKER_FRAMES = 1323;  // 0.06 s

// The eight wave tables, in the order of this enum.
enum WaveTable { SIN, FLUTE, REED, SOFT, WARM, DEEP, PLUCK, DRONE, TABLE_COUNT };
// Must follow the enum's order, since timbre_of casts an index in this list to a WaveTable.
constexpr std::array<std::string_view, TABLE_COUNT> TABLE_NAMES = {"sin",  "flute", "reed",  "soft",
                                                                   "warm", "deep",  "pluck", "drone"};

using Tables = std::array<std::array<float, Music::TBL>, TABLE_COUNT>;

// Triangle wave over one period: -1 at u = 0, 0 at 0.25, 1 at 0.5 and back to -1 at 1.
double tri(double u) { return 1.0 - 4.0 * std::abs(u - 0.5); }

// Each table holds exactly one period, so a reader can wrap its phase from 1 to 0 without a jump.
Tables build_tables() {
    Tables t{};
    for (int i = 0; i < Music::TBL; ++i) {
        const double u = static_cast<double>(i) / Music::TBL;
        const double s1 = std::sin(TWO_PI * u);
        const double s2 = std::sin(2.0 * TWO_PI * u);
        const double s3 = std::sin(3.0 * TWO_PI * u);
        const auto at = static_cast<std::size_t>(i);
        t[SIN][at] = static_cast<float>(s1);
        t[FLUTE][at] = static_cast<float>(0.85 * s1 + 0.1 * s2);
        t[REED][at] = static_cast<float>(0.6 * tri(u) + 0.15 * s3);
        t[SOFT][at] = static_cast<float>(0.7 * s1 + 0.15 * s2);
        t[WARM][at] = static_cast<float>(0.5 * tri(u) + 0.3 * s1);
        t[DEEP][at] = static_cast<float>(0.8 * s1 + 0.2 * tri(u));
        t[PLUCK][at] = static_cast<float>(0.6 * s1 + 0.25 * s2);
        t[DRONE][at] = static_cast<float>(0.5 * s2 + 0.3 * s1 + 0.1 * s3);
    }
    return t;
}

// Built once, on first use, and only read afterwards; the static's initialisation is
// thread-safe, so workers may race to it.
const Tables& tables() {
    static const Tables built = build_tables();
    return built;
}

// What add_note does beyond reading the table: dark, bell and pluck mix in further sine partials,
// drone halves the phase step, and flute adds vibrato.
enum class Extra { none, dark, drone, pluck, bell, flute };

// Attack and release are in seconds. Decay is an exponential rate per second: at 3.0 a note is
// down to about 5% after one second. A decay of 0 means the note holds its level for its duration
// and then falls over the release.
struct Timbre {
    std::string_view name;
    WaveTable table = SIN;
    double attack = 0.01;
    double release = 0.25;
    double decay = 0.0;
    Extra extra = Extra::none;
};

constexpr std::array<Timbre, 10> TIMBRES = {{
    {"soft", SOFT, 0.35, 0.6, 0.0, Extra::none},
    {"warm", WARM, 0.35, 0.6, 0.0, Extra::none},
    {"dark", SIN, 0.35, 0.6, 0.0, Extra::dark},
    {"drone", DRONE, 0.35, 0.6, 0.0, Extra::drone},
    {"pluck", PLUCK, 0.004, 0.4, 3.0, Extra::pluck},
    {"bell", SIN, 0.002, 1.2, 1.6, Extra::bell},
    {"flute", FLUTE, 0.06, 0.25, 0.0, Extra::flute},
    {"reed", REED, 0.03, 0.2, 0.0, Extra::none},
    {"deep", DEEP, 0.01, 0.2, 0.0, Extra::none},
    {"round", DEEP, 0.01, 0.2, 0.0, Extra::none},
}};

// A listed timbre wins over a table of the same name. "sin" is only a table, so it gets the
// default envelope; a name found in neither list gets that envelope over the sine.
Timbre timbre_of(std::string_view name) {
    for (const Timbre& t : TIMBRES) {
        if (t.name == name) {
            return t;
        }
    }
    // Unlisted: a plain envelope over the table of the same name.
    Timbre plain{name};
    for (std::size_t i = 0; i < TABLE_NAMES.size(); ++i) {
        if (TABLE_NAMES[i] == name) {
            plain.table = static_cast<WaveTable>(i);
        }
    }
    return plain;
}

// The mask works because TBL is a power of two. It also folds a phase of exactly 1.0 back to the
// start: 2048 & 2047 is 0.
std::size_t table_index(double phase) {
    return static_cast<std::size_t>(static_cast<int>(phase * Music::TBL) & (Music::TBL - 1));
}

// Equal temperament with note 69 at 440 Hz; twelve notes down, 57 gives 220 Hz.
double midi_freq(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Splits the degree into whole octaves and a scale step, rounding towards minus infinity so that
// the step is never negative. With root 62 and the scale {0, 2, 4, 7, 9}, degree 5 gives 62 + 0 +
// 12 = 74, and degree -1 gives 62 + 9 - 12 = 59. The scale must not be empty.
int degree_note(const MoodDef& m, int degree, int octave_shift) {
    const int s = static_cast<int>(m.scale.size());
    const int q = degree >= 0 ? degree / s : -((-degree + s - 1) / s);
    const int r = degree - q * s;
    return m.root + m.scale[static_cast<std::size_t>(r)] + 12 * (q + octave_shift);
}

struct PhraseEvent {
    double start = 0.0;   // beats from the phrase's first beat
    double length = 0.0;  // sounding length in beats
    double slot = 0.0;    // the slot it sounds in
};

// Walks eight beats slot by slot; a slot that fails its draw becomes a rest. How many random
// numbers are taken depends on density, and the melody and shakers draw from the same generator
// afterwards, so an added or reordered draw changes the whole piece.
std::vector<PhraseEvent> make_phrase(Rng& rng, double density, bool swing) {
    static constexpr std::array<double, 5> SLOTS = {0.5, 1.0, 1.0, 1.5, 2.0};
    std::vector<PhraseEvent> events;
    double t = 0.0;
    while (t < 8.0) {
        double length = SLOTS[rng.next_u32() % 5];
        if (density > 0.5 && rng.randf() < 0.4) {
            length = 0.5;
        }
        if (density < 0.35 && rng.randf() < 0.5) {
            length = 2.0;
        }
        // Cuts the last slot so that the phrase fills its two bars exactly.
        if (t + length > 8.0) {
            length = 8.0 - t;
        }
        const double r = rng.randf();
        // The first slot always sounds, so a phrase is never empty. At density 0.55, later slots
        // sound about three times in four.
        if (r < density + 0.2 || events.empty()) {
            double start = t;
            // The exact comparison holds because every slot is a multiple of 0.5, which a double
            // stores without error. A note at beat 1.5 moves to 1.66; t itself stays on the grid.
            if (swing && t - std::floor(t) == 0.5) {
                start += 0.16;
            }
            events.push_back({start, length * 0.95, length});
        }
        t += length;
    }
    return events;
}

// Adds one note into the loop, wrapping past its end. A tail that outlasts the last bar therefore
// sounds over the first one, as it would on a repeat, and the seam is not heard as a cut.
void add_note(std::vector<float>& buf, double t0, double duration, double freq, std::string_view timbre_name,
              double volume) {
    const std::size_t n = buf.size();
    if (n == 0) {
        return;
    }
    const Timbre tb = timbre_of(timbre_name);
    const Tables& all = tables();
    const auto& table = all[tb.table];
    const auto& sine = all[SIN];
    const auto s0 = static_cast<std::size_t>(t0 * RATE_D);
    const auto span = static_cast<std::size_t>((duration + tb.release) * RATE_D);
    // At least one frame, so the envelope never divides by zero.
    const double attack = std::max(tb.attack * RATE_D, 1.0);
    const double held = duration * RATE_D;
    const double release = tb.release * RATE_D;
    const bool decays = tb.decay > 0.0;
    // Per-frame factors that replace an exp call for each sample: after RATE frames e1 has reached
    // exp(-decay). The faster e2 and e3 are applied on top of e1, so the bell's partials fade at
    // 1.6 + 2.6 = 4.2 and 1.6 + 4.6 = 6.2 per second, well before its fundamental.
    const double k1 = std::exp(-tb.decay / RATE_D);
    const double k2 = std::exp(-(tb.decay + 1.0) / RATE_D);
    const double k3 = std::exp(-(tb.decay + 3.0) / RATE_D);
    double e1 = 1.0;
    double e2 = 1.0;
    double e3 = 1.0;
    // The drone table is strongest in its second harmonic, so at half speed that harmonic sounds
    // at the written pitch, with the fundamental an octave below.
    const double step = freq / RATE_D * (tb.extra == Extra::drone ? 0.5 : 1.0);
    // A ratio of 1.005 makes a slow beat: 220 Hz against 221.1 Hz swells about once a second. The
    // bell's 2.76 and 5.4 are not whole multiples, which gives it a metallic sound.
    const double ratio2 = tb.extra == Extra::dark ? 1.005 : tb.extra == Extra::bell ? 2.76 : 3.0;
    const double step2 = freq / RATE_D * ratio2;
    const double step3 = freq / RATE_D * 5.4;
    constexpr double VIBRATO_STEP = 5.5 / RATE_D;
    double p = 0.0;
    double p2 = 0.0;
    double p3 = 0.0;
    double vibrato = 0.0;
    std::size_t at = s0 % n;
    for (std::size_t i = 0; i < span; ++i) {
        const auto fi = static_cast<double>(i);
        double env = std::min(1.0, fi / attack);
        if (decays) {
            e1 *= k1;
            e2 *= k2;
            e3 *= k3;
            env *= e1;
            // Stops once the note is inaudible. The attack test is needed because the envelope
            // starts at 0, which would otherwise end the note on its first frame.
            if (env < 0.0005 && fi > attack) {
                break;
            }
        } else if (fi > held) {
            // Falls in a straight line from the end of the held part: half-way through the release
            // the factor is 0.5.
            env *= 1.0 - (fi - held) / release;
            if (env <= 0.0) {
                break;
            }
        }
        double inc = step;
        if (tb.extra == Extra::flute) {
            vibrato += VIBRATO_STEP;
            if (vibrato >= 1.0) {
                vibrato -= 1.0;
            }
            // Sways the pitch by up to 0.4% either way, 5.5 times a second.
            inc *= 1.0 + 0.004 * sine[table_index(vibrato)];
        }
        p += inc;
        // One subtraction is enough while the step stays below 1, that is, while freq is under
        // RATE. The upper partials use floor instead, which copes with a step of any size.
        if (p >= 1.0) {
            p -= 1.0;
        }
        double value = table[table_index(p)];
        switch (tb.extra) {
        case Extra::dark:
            p2 += step2;
            p2 -= std::floor(p2);
            value = 0.6 * value + 0.3 * sine[table_index(p2)];
            break;
        case Extra::bell:
            p2 += step2;
            p2 -= std::floor(p2);
            p3 += step3;
            p3 -= std::floor(p3);
            value = 0.6 * value + 0.25 * e2 * sine[table_index(p2)] + 0.1 * e3 * sine[table_index(p3)];
            break;
        case Extra::pluck:
            p2 += step2;
            p2 -= std::floor(p2);
            value += 0.1 * e3 * sine[table_index(p2)];
            break;
        default:
            break;
        }
        buf[at] += static_cast<float>(value * env * volume);
        if (++at == n) {
            at = 0;
        }
    }
}

// Adds a sine that drops from 110 to 45 Hz within 0.12 s. The phase is summed frame by frame so
// that the changing frequency leaves no jumps. The buffer must not be empty, because of the
// modulo; compose returns before this for an empty one.
void add_kick(std::vector<float>& buf, double t0, double volume) {
    const std::size_t n = buf.size();
    const auto start = static_cast<std::size_t>(t0 * RATE_D);
    double phase = 0.0;
    for (std::size_t i = 0; i < KICK_FRAMES; ++i) {
        const double t = static_cast<double>(i) / RATE_D;
        const double glide = std::min(t / 0.12, 1.0);
        phase += (110.0 + (45.0 - 110.0) * glide) / RATE_D;
        buf[(start + i) % n] += static_cast<float>(std::sin(TWO_PI * phase) * std::exp(-14.0 * t) * volume);
    }
}

// Uses the difference between neighbouring noise samples, which takes out the low frequencies and
// leaves a hiss. The noise was drawn in score, so rendering takes no random numbers. Like
// add_kick, it needs a buffer that is not empty.
void add_shaker(std::vector<float>& buf, const Music::Score::Hit& hit) {
    const std::size_t n = buf.size();
    const auto start = static_cast<std::size_t>(hit.start * RATE_D);
    double previous = 0.0;
    for (std::size_t i = 0; i < hit.noise.size(); ++i) {
        const double t = static_cast<double>(i) / RATE_D;
        const double w = hit.noise[i];
        buf[(start + i) % n] += static_cast<float>((w - previous) * std::exp(-60.0 * t) * hit.volume);
        previous = w;
    }
}

}  // namespace

// Matches the exact name. The pointer leads into the static table, so it stays valid; an unknown
// name gives null.
const MoodDef* Music::find_mood(std::string_view name) {
    for (const MoodEntry& entry : MOODS) {
        if (entry.name == name) {
            return &entry.def;
        }
    }
    return nullptr;
}

// Whole numbers, so a tempo that divides evenly gives its exact length.
std::size_t Music::loop_frames(const MoodDef& def) {
    // Four beats a bar. Eight bars at 100 bpm give 32 * 60 * 22050 / 100 = 423360 frames, or 19.2
    // s; an uneven division drops the fraction. The rendered buffer and the cache check both take
    // their length from here, so they agree.
    const auto beats = static_cast<std::int64_t>(def.prog.size()) * 4;
    return static_cast<std::size_t>(beats * 60 * RATE / std::max(def.bpm, 1));
}

// Builds the tables ahead of the first composition, which then finds them ready.
void Music::init_tables() { tables(); }

// Random numbers are drawn in a fixed order: both phrases, then the lead's steps, then the
// shakers; pad and bass draw none. An unknown mood gives a score of zero frames, which compose
// turns into an empty string.
Music::Score Music::score(std::string_view mood) {
    Score out;
    const MoodDef* found = find_mood(mood);
    if (found == nullptr) {
        return out;
    }
    const MoodDef& m = *found;
    Rng rng(static_cast<std::uint32_t>(hash32(mood) + static_cast<std::uint32_t>(VERSION)));
    const double beat = 60.0 / m.bpm;
    const int bars = static_cast<int>(m.prog.size());
    out.frames = loop_frames(m);
    // start is already in seconds, while beats is converted here.
    auto add = [&](Score::Layer layer, double start, double beats, int degree, int midi, std::string_view timbre,
                   double volume) {
        out.notes.push_back({layer, start, beats * beat, midi, timbre, volume, degree, 0.0, 0.0});
    };

    for (int b = 0; b < bars; ++b) {
        const int c = m.prog[static_cast<std::size_t>(b)];
        const double t0 = 4.0 * b * beat;
        // Every other scale step makes the chord: degree 0 on root 60 in the seven-note major
        // scale gives 48, 52 and 55, an octave down. At 4.2 beats it reaches into the next bar, so
        // the chords overlap.
        for (const int d : {c, c + 2, c + 4}) {
            add(Score::Layer::pad, t0, 4.2, d, degree_note(m, d, -1), m.pad, 0.075);
        }
        // From 80 bpm up, the bass plays the chord's root on the first beat and its fifth step on
        // the third. Slower moods hold the root for nearly the whole bar.
        if (m.bpm >= 80) {
            add(Score::Layer::bass, t0, 1.8, c, degree_note(m, c, -2), m.bass, 0.2);
            add(Score::Layer::bass, t0 + 2.0 * beat, 1.8, c + 4, degree_note(m, c + 4, -2), m.bass, 0.16);
        } else {
            add(Score::Layer::bass, t0, 3.8, c, degree_note(m, c, -2), m.bass, 0.2);
        }
    }

    // A braced list is evaluated from left to right, so the first phrase always draws first.
    const std::array<std::vector<PhraseEvent>, 2> phrases = {make_phrase(rng, m.density, m.swing),
                                                             make_phrase(rng, m.density, m.swing)};
    static constexpr std::array<int, 4> FORM = {0, 0, 1, 0};  // A A B A
    // Has no zero, so a stepped note moves unless the clamp holds it; single steps are twice as
    // likely as double ones.
    static constexpr std::array<int, 6> STEPS = {-2, -1, -1, 1, 1, 2};
    const int top = 2 * static_cast<int>(m.scale.size());
    int pos = 4;
    // Each pass covers two bars. A repeated phrase keeps its rhythm, but its pitches may differ,
    // as pos carries on and the steps are drawn anew.
    for (int f = 0; f < 4; ++f) {
        for (const PhraseEvent& ev : phrases[static_cast<std::size_t>(FORM[static_cast<std::size_t>(f % 4)])]) {
            // Section 2 with an event at beat 5 falls in bar 5. The min keeps a progression
            // shorter than eight bars in range.
            const int bar = std::min(2 * f + static_cast<int>(std::floor(ev.start / 4.0)), bars - 1);
            const int c = m.prog[static_cast<std::size_t>(bar)];
            // On beats 0, 2, 4 and 6 the lead moves to the nearest chord degree; elsewhere it
            // takes a random step. On a tie the earlier candidate stays: from 4 over chord 3, both
            // 3 and 5 are one away, and 3 is kept.
            if (ev.start == std::floor(ev.start) && static_cast<int>(ev.start) % 2 == 0) {
                int best = c;
                for (const int candidate : {c, c + 2, c + 4, c + 7}) {
                    if (std::abs(candidate - pos) < std::abs(best - pos)) {
                        best = candidate;
                    }
                }
                pos = best;
            } else {
                pos += STEPS[rng.next_u32() % 6];
            }
            pos = std::clamp(pos, 0, top);
            // An oct of 12 leaves the lead at the root's own octave; 24 raises it by one.
            out.notes.push_back({Score::Layer::lead, (8.0 * f + ev.start) * beat, ev.length * beat,
                                 degree_note(m, pos, 0) + m.oct - 12, m.lead, 0.16, pos, ev.start, ev.slot});
        }
    }

    if (m.perc > 0.0) {
        for (int k = 0; k < bars * 4; ++k) {
            const double time = k * beat;
            // A kick falls on the first beat of each bar, and on the third too when perc is above
            // 0.5.
            if (k % 4 == 0 || (m.perc > 0.5 && k % 2 == 0)) {
                out.kicks.push_back({time, 0.28 * m.perc + 0.1, {}});
            }
            // Shakers fall half a beat after the beat. Noise is drawn only for those that sound,
            // so one hit more or less shifts all later draws.
            if (rng.randf() < m.perc) {
                Score::Hit shaker{time + 0.5 * beat, 0.05 * m.perc + 0.02, {}};
                shaker.noise.resize(SHAKER_FRAMES);
                for (float& w : shaker.noise) {
                    w = static_cast<float>(rng.randf_range(-1.0, 1.0));
                }
                out.shakers.push_back(std::move(shaker));
            }
        }
    }
    return out;
}

std::string Music::compose(std::string_view mood) {
    const Score s = score(mood);
    std::vector<float> buf(s.frames, 0.0f);
    if (buf.empty()) {
        return {};
    }
    for (const Score::Note& note : s.notes) {
        add_note(buf, note.start, note.duration, midi_freq(note.midi), note.timbre, note.volume);
    }
    for (const Score::Hit& kick : s.kicks) {
        add_kick(buf, kick.start, kick.volume);
    }
    for (const Score::Hit& shaker : s.shakers) {
        add_shaker(buf, shaker);
    }
    // The floor keeps the gain finite when the buffer is silent.
    float peak = 0.001f;
    for (const float x : buf) {
        peak = std::max(peak, std::abs(x));
    }
    const double gain = 0.85 / peak;
    std::string bytes(buf.size() * 2, '\0');
    for (std::size_t i = 0; i < buf.size(); ++i) {
        // The loudest sample lands at 0.85 * 30000 = 25500, which leaves room below the 16-bit
        // limit.
        const auto sample = static_cast<std::int16_t>(std::clamp(buf[i] * gain, -1.0, 1.0) * 30000.0);
        const auto bits = static_cast<std::uint16_t>(sample);
        // Low byte first on any machine: -2 is 0xFFFE and is stored as FE FF.
        bytes[2 * i] = static_cast<char>(bits & 0xFFu);
        bytes[2 * i + 1] = static_cast<char>(bits >> 8u);
    }
    return bytes;
}

// ---- the player ----

Music::Spawn Music::pool_spawn(ThreadPool& pool, MainQueue& queue) {
    // The future becomes ready once the result is queued, before done has run. The queue is held
    // by reference and must outlive the submitted work.
    return [&pool, &queue](std::function<std::string()> work, std::function<void(std::string)> done) {
        return pool.submit([work = std::move(work), done = std::move(done), &queue]() {
            // Shared, so copying the posted closure does not copy the loop's bytes.
            auto bytes = std::make_shared<std::string>(work());
            queue.post([done, bytes]() { done(std::move(*bytes)); });
        });
    };
}

std::filesystem::path Music::default_cache_dir() { return user_dir() / "music"; }

Music::Music(Mixer& mixer, const Clock& clock, MainQueue& queue, Spawn spawn, std::filesystem::path cache_dir,
             Composer composer, int first_voice)
    : _mixer(mixer),
      _clock(clock),
      _queue(queue),
      _spawn(std::move(spawn)),
      _composer(std::move(composer)),
      _cache_dir(std::move(cache_dir)),
      _players{first_voice, first_voice + 1} {
    init_tables();
    if (const std::string error = make_dirs(_cache_dir); !error.empty()) {
        std::cerr << "Music: cannot create the cache folder " << _cache_dir << ": " << error
                  << "; music is composed afresh each run\n";
    }
    for (const int voice : _players) {
        _mixer.stop(voice);
        _mixer.set_level_db(voice, SILENT_DB);
    }
}

Music::~Music() {
    // Must come first: callbacks still in the queue hold weak pointers to this and then do
    // nothing. Waiting on the main thread cannot block on those callbacks, since the futures cover
    // only the work.
    _alive.reset();
    for (auto& task : _tasks) {
        if (task.valid()) {
            task.wait();
        }
    }
}

// With VERSION at 2, "campo" maps to campo_v2.pcm.
std::filesystem::path Music::cache_path(std::string_view mood) const {
    return _cache_dir / (std::string(mood) + "_v" + std::to_string(VERSION) + ".pcm");
}

// Full volume gives -10 dB and the default 0.6 about -14.4 dB; 0.01 or less counts as silence.
double Music::_db() const {
    if (_volume <= 0.01) {
        return SILENT_DB;
    }
    return 20.0 * std::log10(std::max(_volume, 0.001)) - 10.0;
}

void Music::set_mood(std::string_view name) { _request(name); }

// Touches only the current voice; an outgoing one keeps falling to the floor. With nothing
// playing, the value is just kept for the next _play.
void Music::set_volume(double volume) {
    _volume = volume;
    const double level = _db();
    const int current = _players[_cur];
    const std::int64_t now = _clock.ticks_ms();
    if (_fade && now < _fade->in.end_ms) {
        // Keep fading, but towards the new level, so the change is not undone when it ends.
        _fade->in = {current, _fade->in.level_at(now), level, now, _fade->in.end_ms};
        return;
    }
    if (_mixer.is_playing(current)) {
        _mixer.set_level_db(current, level);
    }
}

// Ignores unknown names and repeats of the last request, so it can be called often with the same
// mood.
void Music::_request(std::string_view name) {
    if (find_mood(name) == nullptr || name == _want) {
        return;
    }
    _want = std::string(name);
    if (has_stream(_want)) {
        _play(_want);
        return;
    }
    // The running composition will find this mood in _want when it ends and play it, even if it
    // began as a prefetch.
    if (is_building(_want)) {
        return;
    }
    if (const auto bytes = _read_cache(_want)) {
        _finish(_want, *bytes, false);
        return;
    }
    _building.insert(_want);
    _start(_want, &Music::_finish_saving);
}

// The worker gets copies of the composer and the name and touches no member; this is used only in
// the callback, after the check that the object still exists.
void Music::_start(const std::string& mood, void (Music::*on_done)(const std::string&, const std::string&)) {
    std::weak_ptr<char> alive = _alive;
    _tasks.push_back(_spawn([composer = _composer, mood]() { return composer(mood); },
                            [this, alive, mood, on_done](std::string bytes) {
                                if (!alive.expired()) {
                                    (this->*on_done)(mood, bytes);
                                }
                            }));
}

void Music::_finish_saving(const std::string& mood, const std::string& bytes) { _finish(mood, bytes, true); }

void Music::_finish(const std::string& mood, const std::string& bytes, bool save) {
    _building.erase(mood);
    if (save) {
        _write_cache(mood, bytes);
    }
    auto stream = std::make_shared<AudioStream>();
    stream->rate = RATE;
    stream->samples = pcm16_from_bytes(bytes);
    const std::size_t frames = stream->samples.size();
    // A copy of the loop's head after its end lets the resampler read across the seam.
    stream->samples.insert(stream->samples.end(), stream->samples.begin(),
                           stream->samples.begin() + static_cast<std::ptrdiff_t>(std::min(LOOP_PAD, frames)));
    stream->loop = true;
    stream->loop_begin = 0;
    stream->loop_end = frames;
    _streams[mood] = std::move(stream);
    // If another mood has been asked for meanwhile, the stream is only kept for later.
    if (mood == _want) {
        _play(mood);
    }
    std::weak_ptr<char> alive = _alive;
    _queue.post([this, alive]() {
        if (!alive.expired()) {
            _prefetch();
        }
    });
}

// Starts at most one composition and only when none is running; _store calls back here, which
// carries the chain on through the moods.
void Music::_prefetch() {
    if (!_building.empty()) {
        return;
    }
    for (const MoodEntry& entry : MOODS) {
        const std::string name(entry.name);
        if (has_stream(name) || _prefetched.contains(name) || _cache_valid(name)) {
            continue;
        }
        // Marks the mood as tried, so a failing cache write cannot make the chain compose it over
        // and over.
        _prefetched.insert(name);
        _building.insert(name);
        _start(name, &Music::_store);
        return;
    }
}

void Music::_store(const std::string& mood, const std::string& bytes) {
    // Must precede the _prefetch below, which stops at once while anything is marked as building.
    _building.erase(mood);
    _write_cache(mood, bytes);
    if (mood == _want) {
        // The bytes are already on disk, hence no second save. Other prefetched moods are not held
        // in memory.
        _finish(mood, bytes, false);
    }
    _prefetch();
}

void Music::_play(const std::string& mood) {
    const auto found = _streams.find(mood);
    // A return to the mood already playing, after a request that never started, needs no new fade.
    if (mood == _mood || found == _streams.end()) {
        return;
    }
    _mood = mood;
    const int old_voice = _players[_cur];
    _cur = 1 - _cur;
    const int new_voice = _players[_cur];
    _mixer.play(new_voice, found->second, FADE_FLOOR_DB);
    const std::int64_t now = _clock.ticks_ms();
    // A newer fade takes both channels over; the older one simply stops being applied.
    Fade fade{{new_voice, FADE_FLOOR_DB, _db(), now, now + FADE_MS}, std::nullopt};
    // Starts from the voice's present level, so a change in the middle of a fade causes no jump.
    if (_mixer.is_playing(old_voice)) {
        fade.out = Segment{old_voice, _mixer.level_db(old_voice), FADE_FLOOR_DB, now, now + FADE_MS};
    }
    _fade = fade;
}

// Linear in decibels: from -60 to -14.4 dB over 2500 ms, the level after 1250 ms is -37.2 dB. A
// segment without length gives its target, which avoids a division by zero.
double Music::Segment::level_at(std::int64_t now) const {
    if (end_ms <= start_ms || now >= end_ms) {
        return to_db;
    }
    const double t = std::clamp(static_cast<double>(now - start_ms) / static_cast<double>(end_ms - start_ms), 0.0, 1.0);
    return from_db + (to_db - from_db) * t;
}

void Music::update() {
    if (!_fade) {
        return;
    }
    const std::int64_t now = _clock.ticks_ms();
    _mixer.set_level_db(_fade->in.voice, _fade->in.level_at(now));
    if (_fade->out) {
        _mixer.set_level_db(_fade->out->voice, _fade->out->level_at(now));
    }
    const std::int64_t end = std::max(_fade->in.end_ms, _fade->out ? _fade->out->end_ms : 0);
    // The final levels have been set above, so the old voice is stopped only once it is down at
    // the floor.
    if (now >= end) {
        if (_fade->out) {
            _mixer.stop(_fade->out->voice);
        }
        _fade.reset();
    }
}

// Compares sizes only, at two bytes a sample: a 100 bpm mood needs 846720 bytes.
bool Music::_cache_valid(std::string_view mood) const {
    const MoodDef* def = find_mood(mood);
    return def != nullptr &&
           file_size_bytes(cache_path(mood)) == static_cast<std::int64_t>(2 * loop_frames(*def));
}

// The mood must be a known one, as the message about a wrong size reads its table row; _request
// has checked that. A missing file is the normal first-run case and is not logged.
std::optional<std::string> Music::_read_cache(const std::string& mood) const {
    const std::filesystem::path path = cache_path(mood);
    const std::int64_t size = file_size_bytes(path);
    if (size < 0) {
        return std::nullopt;
    }
    if (!_cache_valid(mood)) {
        // A cut-short file (a crash mid-write in an older build, a full disk) would play
        // short or silent for good; compose it again instead.
        std::cerr << "Music: cache file " << path << " has " << size << " bytes, not the loop's "
                  << 2 * loop_frames(*find_mood(mood)) << "; composing it again\n";
        return std::nullopt;
    }
    std::string error;
    auto bytes = read_file(path, &error);
    if (!bytes) {
        std::cerr << "Music: cannot read " << path << ": " << error << "; composing it again\n";
    }
    return bytes;
}

// A failed write is only logged: the music can still play from memory, and the mood is composed
// again on a later run.
void Music::_write_cache(const std::string& mood, const std::string& bytes) const {
    if (const std::string error = write_file_atomic(cache_path(mood), bytes); !error.empty()) {
        std::cerr << "Music: cannot write the cache of " << mood << ": " << error << '\n';
    }
}

}  // namespace quelmar
