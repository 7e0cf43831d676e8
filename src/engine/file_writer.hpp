#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quelmar {

// Writes whole files on one thread of its own, so that the main loop only takes the snapshot
// (the text) and never waits for the disk. Files handed over together form one set, written in
// their order; a set not yet begun absorbs newer ones, a newer text of a file replacing the one
// waiting, so a busy loop writes the latest state and never a backlog. Failures wait in a list
// that the main loop collects; destruction writes everything still waiting first.
class FileWriter {
public:
    using Snapshot = std::pair<std::filesystem::path, std::string>;
    // "" on success, else what failed. Tests give a slow or failing fake.
    using WriteFile = std::function<std::string(const std::filesystem::path&, const std::string&)>;

    explicit FileWriter(WriteFile write = {});
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void submit(std::vector<Snapshot> set);
    // Returns once everything handed over so far is on disk (or has failed).
    void flush();
    // The failures since the last call, each naming the file and the reason.
    std::vector<std::string> take_failures();
    // Sets begun by the thread so far (coalesced sets count once).
    std::uint64_t sets_written() const;

private:
    void run();

    WriteFile _write;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::vector<Snapshot> _pending;
    bool _busy = false;
    bool _stopping = false;
    std::uint64_t _sets = 0;
    std::vector<std::string> _failures;
    std::thread _thread;
};

}  // namespace quelmar
