#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quelmar {

// Writes one folder's files as generations, on one thread of its own, so that the main loop only
// takes the snapshot and never waits for the disk. A set is one whole generation N: each file
// goes to "<name>.g<N>" (flushed), then "commit.json" names N and the files (the commit point),
// then each file is renamed over its name; the folder is flushed after every step. A kill at
// any moment leaves the last committed generation whole, and the next start rolls it forward.
// A set not yet begun gives way to a newer one, so a busy loop writes the latest state and
// never a backlog. A set with any failed write commits nothing: the generation before stays
// whole. Failures wait in a list that the main loop collects; destruction writes what waits.
class FileWriter {
public:
    // One file of a set: its name in the folder and the maker of its text, run on this thread.
    struct File {
        std::string name;
        std::function<std::string()> text;
    };
    // Writes one file whole; "" on success, else what failed. Tests give a slow or failing fake.
    using WriteFile = std::function<std::string(const std::filesystem::path&, const std::string&)>;

    static constexpr std::string_view COMMIT_FILE = "commit.json";

    // Generations go on from `last_generation`, the one the folder's commit names.
    FileWriter(std::filesystem::path dir, std::uint64_t last_generation, WriteFile write = {});
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void submit(std::vector<File> set);
    // Returns once everything handed over so far is on disk (or has failed).
    void flush();
    // The failures since the last call, each naming the file and the reason.
    std::vector<std::string> take_failures();
    // Sets begun by the thread so far (a set given way to never begins).
    std::uint64_t sets_written() const;
    // The last generation whose commit point is on disk.
    std::uint64_t committed() const { return _committed.load(); }

    // "<name>.g<N>".
    static std::string generation_name(std::string_view name, std::uint64_t generation);
    // The generation of a name of that form, with the name it stands for.
    static std::optional<std::pair<std::string, std::uint64_t>> parse_generation_name(std::string_view name);
    // The commit point's text: {"files": [...], "generation": N}.
    static std::string commit_text(std::uint64_t generation, const std::vector<std::string>& files);

private:
    void run();
    // "" when the generation is committed and in place, else the first failure.
    std::string write_generation(const std::vector<File>& set, std::uint64_t generation);

    const std::filesystem::path _dir;
    WriteFile _write;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::optional<std::vector<File>> _pending;
    // Sets that gave way, freed by the thread: what they hold can be large.
    std::vector<std::vector<File>> _discarded;
    bool _busy = false;
    bool _stopping = false;
    std::uint64_t _sets = 0;
    std::uint64_t _generation;
    std::atomic<std::uint64_t> _committed;
    std::vector<std::string> _failures;
    std::thread _thread;
};

}  // namespace quelmar
