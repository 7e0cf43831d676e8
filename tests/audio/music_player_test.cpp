/*
 * Drives the music player with time and background work under the test's control. A request passes
 * from set_mood() to the fake workers, which compose at once but hold the result until finish()
 * hands it to the player. Turning the main queue lets prefetching begin, and moving the manual
 * clock followed by update() advances the fades. The tests then read the mixer's levels, the
 * streams in memory and the cache files. The last test uses a real thread pool and the player's
 * own composer instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/music.hpp"
#include "engine/files.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

// Compositions that end only when the test says so, in any order.
struct FakeWorkers {
    struct Job {
        std::string mood;
        std::string bytes;
        std::function<void(std::string)> done;
    };
    std::vector<std::string> started;
    std::vector<Job> pending;
    // Carries the mood's name from the composer to the spawner, which receives only an unnamed
    // function. This works because the work runs synchronously inside spawn().
    std::string last_composed;

    Music::Composer composer() {
        return [this](std::string_view mood) {
            last_composed = std::string(mood);
            const std::size_t frames = Music::loop_frames(*Music::find_mood(mood));
            // Not music, only text of the length the player expects for the mood. The fill byte
            // depends on the length of the name: campo gives 1 + 5 = 6.
            return std::string(2 * frames, static_cast<char>(1 + mood.size()));
        };
    }
    Music::Spawn spawn() {
        return [this](std::function<std::string()> work, std::function<void(std::string)> done) {
            // The work must run before `last_composed` is read, since the composer sets it. Only
            // the delivery through `done` is put off.
            std::string bytes = work();
            started.push_back(last_composed);
            pending.push_back({last_composed, std::move(bytes), std::move(done)});
            std::promise<void> ended;
            // The future is ready from the start, so waiting on it returns at once even while the
            // job is still in `pending`.
            ended.set_value();
            return ended.get_future();
        };
    }
    bool finish(const std::string& mood) {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->mood == mood) {
                // The job is moved out and erased before `done` is called, because the end of a
                // prefetch can start the next composition. That adds to `pending` and would make
                // the iterator invalid.
                Job job = std::move(*it);
                pending.erase(it);
                job.done(std::move(job.bytes));
                return true;
            }
        }
        return false;
    }
};

// Member order matters: `music` comes last, so it is built after the things it refers to and
// destroyed before them. The functions from `workers` hold its address, so it must stay in place.
struct Rig {
    test::TempDir dir;
    Mixer mixer;
    ManualClock clock;
    MainQueue queue;
    FakeWorkers workers;
    Music music{mixer, clock, queue, workers.spawn(), dir / "music", workers.composer()};

    // "set X" asks for a mood, "done X" ends its composition, "turn" runs the main loop once.
    void run(const std::vector<std::string>& steps) {
        for (const std::string& step : steps) {
            // "turn" has no space, so find() gives npos, adding 1 wraps to 0 and `arg` is the
            // whole word, which goes unused. "set " yields an empty name.
            const std::string arg = step.substr(step.find(' ') + 1);
            if (step.starts_with("set ")) {
                music.set_mood(arg);
            } else if (step.starts_with("done ")) {
                // A failed ASSERT leaves only this function: the remaining steps are skipped, but
                // the calling test goes on.
                ASSERT_TRUE(workers.finish(arg)) << "no composition of " << arg << " is running";
            } else {
                queue.run_pending();
            }
        }
    }
    void settle(std::int64_t ms) {
        clock.advance_ms(ms);
        music.update();
    }
    // The two slots trade places when a new mood starts, so a test that follows one channel across
    // a change must keep its number.
    int current() const { return music.voices()[0]; }
    int other() const { return music.voices()[1]; }
};

TEST(MusicPlayer, RequestSequences) {
    // `started` lists the exact order of compositions, an empty `playing` means silence, and
    // `ready` names moods that must be in memory without ruling out others.
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        std::vector<std::string> started;
        std::string playing;
        std::vector<std::string> ready;
    };
    // Prefetching begins on a turn of the queue when nothing is being composed. After campo is
    // done, a turn starts cidade, the first mood in the table; when that ends, floresta follows
    // because campo is already there.
    const std::vector<Case> cases = {
        {"a repeated request starts one composition", {"set campo", "set campo"}, {"campo"}, "", {}},
        {"a name that is not a mood is ignored", {"set praia", "set "}, {}, "", {}},
        {"A, B, then A again: A plays once ready and B only waits in memory",
         {"set campo", "set cidade", "set campo", "done campo", "done cidade"},
         {"campo", "cidade"},
         "campo",
         {"campo", "cidade"}},
        {"a late result for an older mood never wins",
         {"set campo", "set cidade", "done cidade", "turn", "done campo"},
         {"campo", "cidade"},
         "cidade",
         {"campo", "cidade"}},
        {"no prefetch while a composition runs", {"set campo", "set neve", "done campo", "turn"}, {"campo", "neve"}, "", {"campo"}},
        {"prefetch follows the table, one mood at a time",
         {"set campo", "done campo", "turn", "turn", "done cidade"},
         {"campo", "cidade", "floresta"},
         "campo",
         {"campo"}},
        {"asking for the mood being prefetched starts nothing and plays it when done",
         {"set campo", "done campo", "turn", "set cidade", "done cidade"},
         {"campo", "cidade", "floresta"},
         "cidade",
         {"campo", "cidade"}},
        {"a ready mood plays again at once",
         {"set campo", "done campo", "set chefe", "done chefe", "set campo"},
         {"campo", "chefe"},
         "campo",
         {"campo", "chefe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case also means an empty cache folder, so no case finds moods
        // composed by another.
        Rig rig;
        rig.run(c.steps);
        EXPECT_EQ(rig.workers.started, c.started);
        EXPECT_EQ(rig.music.mood(), c.playing);
        for (const std::string& mood : c.ready) {
            EXPECT_TRUE(rig.music.has_stream(mood)) << mood;
        }
    }
}

TEST(MusicPlayer, FirstRunFillsTheCacheWithEveryMood) {
    Rig rig;
    rig.run({"set campo", "done campo", "turn"});
    while (!rig.workers.pending.empty()) {
        ASSERT_EQ(rig.workers.pending.size(), 1u) << "prefetch composes one mood at a time";
        // The step text is built as a new string first, so it outlives the job that finish()
        // removes.
        rig.run({"done " + rig.workers.pending.front().mood, "turn"});
    }
    EXPECT_EQ(rig.workers.started.size(), 12u);
    for (const MoodEntry& entry : Music::MOODS) {
        const auto path = rig.dir / "music" / (std::string(entry.name) + "_v2.pcm");
        EXPECT_EQ(rig.music.cache_path(entry.name), path);
        EXPECT_EQ(file_size_bytes(path), static_cast<std::int64_t>(2 * Music::loop_frames(entry.def))) << entry.name;
    }
    EXPECT_FALSE(rig.music.has_stream("chefe")) << "a prefetched mood stays on disk only";
    EXPECT_EQ(rig.music.mood(), "campo");
}

TEST(MusicPlayer, CachedMoodPlaysAtOnceAsALoopWithItsHeadCopiedPastTheEnd) {
    Rig rig;
    const std::size_t frames = Music::loop_frames(*Music::find_mood("costa"));
    std::string bytes(2 * frames, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A changing pattern gives the comparison of the copied head something to detect; constant
        // bytes would match at any offset.
        bytes[i] = static_cast<char>(i * 7);
    }
    ASSERT_EQ(write_file_atomic(rig.music.cache_path("costa"), bytes), "");
    ASSERT_EQ(write_file_atomic(rig.dir / "music" / "costa_v1.pcm", "old"), "");
    rig.music.set_mood("costa");
    EXPECT_TRUE(rig.workers.started.empty());
    EXPECT_EQ(rig.music.mood(), "costa");
    const auto voice = rig.mixer.voice(rig.current());
    ASSERT_TRUE(voice.playing);
    const AudioStream& s = *voice.stream;
    EXPECT_TRUE(s.loop);
    EXPECT_EQ(s.loop_begin, 0u);
    EXPECT_EQ(s.loop_end, frames);
    ASSERT_EQ(s.samples.size(), frames + Music::LOOP_PAD);
    // The samples after `loop_end` repeat the beginning, so a reader that looks slightly past the
    // end of the loop meets the same waveform as after the jump back.
    EXPECT_TRUE(std::equal(s.samples.begin(), s.samples.begin() + Music::LOOP_PAD, s.samples.begin() + frames));
    EXPECT_TRUE(exists(rig.dir / "music" / "costa_v1.pcm")) << "older versions are left alone";
}

TEST(MusicPlayer, TruncatedCacheFileIsComposedAgainAndRewrittenWhole) {
    // The sizes cover an empty file, half a sample and a partial loop. The full length for campo
    // is 2 * 504000 = 1008000 bytes.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{5000}}) {
        Rig rig;
        ASSERT_EQ(write_file_atomic(rig.music.cache_path("campo"), std::string(size, 'x')), "");
        rig.music.set_mood("campo");
        EXPECT_EQ(rig.workers.started, std::vector<std::string>{"campo"}) << size << " bytes";
        rig.run({"done campo"});
        EXPECT_EQ(file_size_bytes(rig.music.cache_path("campo")), 1008000);
        EXPECT_FALSE(exists(rig.dir / "music" / "campo_v2.pcm.tmp"));
        EXPECT_EQ(rig.music.mood(), "campo");
    }
}

TEST(MusicPlayer, UnwritableCacheStillPlaysFromMemory) {
    test::TempDir dir;
    // An ordinary file stands where a parent folder is needed, so the cache folder cannot be
    // created, even by a user who may write anywhere.
    ASSERT_EQ(write_file_atomic(dir / "blocker", "a file where the folder should be"), "");
    Mixer mixer;
    ManualClock clock;
    MainQueue queue;
    FakeWorkers workers;
    Music music(mixer, clock, queue, workers.spawn(), dir / "blocker" / "music", workers.composer());
    music.set_mood("neve");
    ASSERT_TRUE(workers.finish("neve"));
    EXPECT_EQ(music.mood(), "neve");
    EXPECT_TRUE(mixer.is_playing(music.voices()[0]));
}

TEST(MusicFade, FirstMoodRisesFromMinus60ToThePlayingLevel) {
    Rig rig;
    rig.music.set_volume(1.0);
    rig.run({"set campo", "done campo"});
    EXPECT_FALSE(rig.mixer.is_playing(rig.other()));
    struct Step {
        std::int64_t ms;
        double db;
    };
    // The times are steps, not moments: checks fall at 0, 1250, 2500 and 3500 ms. The rise is
    // linear in decibels over 2500 ms, so halfway is (-60 - 10) / 2 = -35, and the last step shows
    // the level holding.
    for (const Step s : {Step{0, -60.0}, Step{1250, -35.0}, Step{1250, -10.0}, Step{1000, -10.0}}) {
        rig.settle(s.ms);
        EXPECT_NEAR(rig.mixer.level_db(rig.current()), s.db, 1e-9) << rig.clock.ticks_ms() << " ms";
        EXPECT_TRUE(rig.mixer.is_playing(rig.current()));
    }
}

TEST(MusicFade, CrossFadeMovesBothChannelsAndStopsTheOldOne) {
    Rig rig;
    rig.music.set_volume(1.0);
    rig.run({"set campo", "done campo"});
    // 3000 ms outlasts the 2500 ms fade, so the first mood is at its full level before the change.
    rig.settle(3000);
    const int first = rig.current();
    rig.run({"set cidade", "done cidade"});
    const int second = rig.current();
    ASSERT_NE(first, second);
    rig.settle(1250);
    EXPECT_NEAR(rig.mixer.level_db(second), -35.0, 1e-9);
    EXPECT_NEAR(rig.mixer.level_db(first), -35.0, 1e-9);
    rig.settle(1250);
    EXPECT_NEAR(rig.mixer.level_db(second), -10.0, 1e-9);
    EXPECT_NEAR(rig.mixer.level_db(first), -60.0, 1e-9);
    EXPECT_FALSE(rig.mixer.is_playing(first));
    EXPECT_TRUE(rig.mixer.is_playing(second));
}

TEST(MusicFade, NewerFadeTakesOverBothChannels) {
    Rig rig;
    rig.music.set_volume(1.0);
    rig.run({"set campo", "done campo"});
    rig.settle(3000);
    rig.run({"set cidade", "done cidade"});
    rig.settle(1000);
    // There are two channels, so floresta takes the one campo was fading out on. The earlier fade
    // had 1500 ms left and would have stopped that very channel at its end.
    rig.run({"set floresta", "done floresta"});
    const int newest = rig.current();
    rig.settle(1500);  // the earlier fade would end here: it must not stop the new mood
    EXPECT_TRUE(rig.mixer.is_playing(newest));
    EXPECT_TRUE(rig.mixer.is_playing(rig.other()));
    // 1500 + 1000 ms completes the newest fade, counted from its own start.
    rig.settle(1000);
    EXPECT_EQ(rig.music.mood(), "floresta");
    EXPECT_NEAR(rig.mixer.level_db(newest), -10.0, 1e-9);
    EXPECT_TRUE(rig.mixer.is_playing(newest));
    EXPECT_FALSE(rig.mixer.is_playing(rig.other()));
}

TEST(MusicVolume, LevelsFollowTheVolume) {
    struct Case {
        double volume;
        double db;
    };
    // The level is -10 + 20 * log10(volume): 0.5 gives -16.021. At 0.01 the formula would give
    // -50, but from there down the result is the silent -80.
    for (const Case c : {Case{1.0, -10.0}, Case{0.6, -14.437}, Case{0.5, -16.021}, Case{0.011, -49.172},
                         Case{0.01, -80.0}, Case{0.0, -80.0}}) {
        Rig rig;
        rig.music.set_volume(c.volume);
        EXPECT_DOUBLE_EQ(rig.music.volume(), c.volume);
        rig.run({"set campo", "done campo"});
        rig.settle(2500);
        EXPECT_NEAR(rig.mixer.level_db(rig.current()), c.db, 1e-3) << "volume " << c.volume;
        // Even a silent mood keeps playing, so raising the volume later does not need a new start.
        EXPECT_TRUE(rig.mixer.is_playing(rig.current()));
    }
}

TEST(MusicVolume, ChangeWhilePlayingIsImmediateAndDuringAFadeIsNotLost) {
    Rig rig;
    rig.music.set_volume(1.0);
    rig.music.set_volume(0.5);  // nothing plays yet: stored only
    EXPECT_DOUBLE_EQ(rig.mixer.level_db(rig.current()), Music::SILENT_DB);
    rig.music.set_volume(1.0);
    rig.run({"set campo", "done campo"});
    rig.settle(1250);
    rig.music.set_volume(0.5);
    EXPECT_NEAR(rig.mixer.level_db(rig.current()), -35.0, 1e-9) << "the fade goes on from where it is";
    rig.settle(1250);
    // The volume changed in mid-fade moves the end point: the rise now stops at -16.0206 instead
    // of -10.
    EXPECT_NEAR(rig.mixer.level_db(rig.current()), -16.0206, 1e-4);
    rig.music.set_volume(1.0);
    EXPECT_NEAR(rig.mixer.level_db(rig.current()), -10.0, 1e-9);
    rig.music.set_volume(0.0);
    EXPECT_DOUBLE_EQ(rig.mixer.level_db(rig.current()), -80.0);
}

TEST(MusicPlayer, ComposesOnTheWorkerPoolAndWaitsForItAtShutdown) {
    test::TempDir dir;
    Mixer mixer;
    ManualClock clock;
    MainQueue queue;
    {
        // The inner scope destroys the player first and the pool next, while the queue, mixer and
        // clock outside it still exist.
        ThreadPool pool(2);
        Music music(mixer, clock, queue, Music::pool_spawn(pool, queue), dir / "music");
        music.set_mood("chefe");
        EXPECT_TRUE(music.is_building("chefe"));
        // The result reaches the player through the queue, so the loop has to keep running it. It
        // gives up after about 2000 * 5 ms = 10 seconds.
        for (int i = 0; i < 2000 && music.mood().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            queue.run_pending();
        }
        ASSERT_EQ(music.mood(), "chefe");
        EXPECT_EQ(file_size_bytes(music.cache_path("chefe")), 641454);
        queue.run_pending();  // the prefetch of "cidade" starts and is left running
    }
    queue.run_pending();  // its result arrives after the player is gone and is dropped
    EXPECT_FALSE(exists(dir / "music" / "cidade_v2.pcm"));
}

}  // namespace
}  // namespace quelmar
