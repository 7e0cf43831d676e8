#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_stream.hpp"
#include "engine/clock.hpp"
#include "engine/mixer.hpp"
#include "engine/rng.hpp"
#include "engine/thread_pool.hpp"

namespace quelmar {

// One mood of the music: key, scale, tempo, chord per bar, timbres and how busy it is.
struct MoodDef {
    int root = 60;               // MIDI note of the tonic
    std::span<const int> scale;  // semitones above the tonic, ascending
    int bpm = 90;
    std::span<const int> prog;   // scale degree of each bar's chord
    std::string_view lead;
    std::string_view pad;
    std::string_view bass;
    double perc = 0.0;
    double density = 0.5;
    int oct = 12;
    bool swing = false;
};

struct MoodEntry {
    std::string_view name;
    MoodDef def;
};

// The game's music: twelve moods, each composed from its seed into one seamless loop of
// eight bars, cached on disk, and cross-faded on two mixer voices when the place changes.
class Music {
public:
    static constexpr int RATE = 22050;
    // Seeds every mood and names its cache file. Raise it whenever the composer, our Rng or
    // hash32 changes what a seed yields, so stale caches are never played.
    static constexpr int VERSION = 2;
    static constexpr int TBL = 2048;
    static constexpr std::size_t LOOP_PAD = 4096;
    static constexpr std::int64_t FADE_MS = 2500;
    static constexpr double FADE_FLOOR_DB = -60.0;
    static constexpr double SILENT_DB = -80.0;

    static const std::array<MoodEntry, 12> MOODS;

    // What compose renders, before mixing: exposed so the composition can be checked note
    // by note. Times are in seconds.
    struct Score {
        enum class Layer { pad, bass, lead };
        struct Note {
            Layer layer = Layer::pad;
            double start = 0.0;
            double duration = 0.0;
            int midi = 0;
            std::string_view timbre;
            double volume = 0.0;
            int degree = 0;        // scale degree, before the octave shift
            double beat = 0.0;     // lead only: start in beats within its two-bar section
            double slot = 0.0;     // lead only: length in beats of the phrase slot it sounds in
        };
        struct Hit {
            double start = 0.0;
            double volume = 0.0;
            std::vector<float> noise;  // shaker only: its first-difference source
        };
        std::size_t frames = 0;
        std::vector<Note> notes;
        std::vector<Hit> kicks;
        std::vector<Hit> shakers;
    };

    // Composes a mood into its loop bytes; a pure function of the name.
    using Composer = std::function<std::string(std::string_view mood)>;
    // Runs work off the main loop, then hands its result to done on the main loop. The
    // future is ready when the work has ended.
    using Spawn = std::function<std::future<void>(std::function<std::string()> work,
                                                  std::function<void(std::string)> done)>;

    static Spawn pool_spawn(ThreadPool& pool, MainQueue& queue);
    // The user data folder's "music".
    static std::filesystem::path default_cache_dir();

    // Uses mixer voices first_voice and first_voice + 1. queue is the main loop's.
    Music(Mixer& mixer, const Clock& clock, MainQueue& queue, Spawn spawn, std::filesystem::path cache_dir,
          Composer composer = &Music::compose, int first_voice = 0);
    // Waits for every composition it started.
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    void set_mood(std::string_view name);
    void set_volume(double volume);
    double volume() const { return _volume; }
    // The mood now playing, "" before the first.
    const std::string& mood() const { return _mood; }
    // Moves the cross-fade on; call once a frame.
    void update();

    bool has_stream(std::string_view mood) const { return _streams.find(mood) != _streams.end(); }
    bool is_building(std::string_view mood) const { return _building.find(mood) != _building.end(); }
    std::filesystem::path cache_path(std::string_view mood) const;
    // The two mixer voices, the current one first.
    std::array<int, 2> voices() const { return {_players[_cur], _players[1 - _cur]}; }

    static const MoodDef* find_mood(std::string_view name);
    static std::size_t loop_frames(const MoodDef& def);
    static void init_tables();
    static Score score(std::string_view mood);
    static std::string compose(std::string_view mood);

private:
    struct Segment {
        int voice = -1;
        double from_db = 0.0;
        double to_db = 0.0;
        std::int64_t start_ms = 0;
        std::int64_t end_ms = 0;
        double level_at(std::int64_t now) const;
    };
    struct Fade {
        Segment in;
        std::optional<Segment> out;
    };

    double _db() const;
    void _request(std::string_view name);
    void _finish(const std::string& mood, const std::string& bytes, bool save);
    void _finish_saving(const std::string& mood, const std::string& bytes);
    void _prefetch();
    void _store(const std::string& mood, const std::string& bytes);
    void _play(const std::string& mood);
    void _start(const std::string& mood, void (Music::*on_done)(const std::string&, const std::string&));
    std::optional<std::string> _read_cache(const std::string& mood) const;
    bool _cache_valid(std::string_view mood) const;
    void _write_cache(const std::string& mood, const std::string& bytes) const;

    Mixer& _mixer;
    const Clock& _clock;
    MainQueue& _queue;
    Spawn _spawn;
    Composer _composer;
    std::filesystem::path _cache_dir;
    std::shared_ptr<char> _alive = std::make_shared<char>();

    double _volume = 0.6;
    std::string _mood;
    std::string _want;
    std::map<std::string, AudioStreamPtr, std::less<>> _streams;
    std::set<std::string, std::less<>> _building;
    std::set<std::string, std::less<>> _prefetched;
    std::array<int, 2> _players{};
    int _cur = 0;
    std::vector<std::future<void>> _tasks;
    std::optional<Fade> _fade;
};

}  // namespace quelmar
