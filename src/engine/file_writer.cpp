#include "engine/file_writer.hpp"

#include <algorithm>

#include "engine/files.hpp"

namespace quelmar {

FileWriter::FileWriter(WriteFile write) : write_(std::move(write)) {
    if (!write_) {
        write_ = [](const std::filesystem::path& path, const std::string& text) {
            return write_file_atomic(path, text);
        };
    }
    thread_ = std::thread([this] { run(); });
}

FileWriter::~FileWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void FileWriter::submit(std::vector<Snapshot> set) {
    {
        const std::lock_guard lock(mutex_);
        for (Snapshot& snapshot : set) {
            const auto same = std::find_if(pending_.begin(), pending_.end(),
                                           [&](const Snapshot& waiting) { return waiting.first == snapshot.first; });
            if (same != pending_.end()) {
                same->second = std::move(snapshot.second);
            } else {
                pending_.push_back(std::move(snapshot));
            }
        }
    }
    wake_.notify_all();
}

void FileWriter::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

std::vector<std::string> FileWriter::take_failures() {
    const std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

std::uint64_t FileWriter::sets_written() const {
    const std::lock_guard lock(mutex_);
    return sets_;
}

void FileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) {
            return;  // stopping, and nothing left to write
        }
        std::vector<Snapshot> set = std::exchange(pending_, {});
        busy_ = true;
        ++sets_;
        lock.unlock();
        std::vector<std::string> failed;
        for (const auto& [path, text] : set) {
            if (const std::string error = write_(path, text); !error.empty()) {
                failed.push_back(path.string() + ": " + error);
            }
        }
        lock.lock();
        busy_ = false;
        failures_.insert(failures_.end(), failed.begin(), failed.end());
        idle_.notify_all();
    }
}

}  // namespace quelmar
