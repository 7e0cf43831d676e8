#include "engine/file_writer.hpp"

#include <algorithm>

#include "engine/files.hpp"

namespace quelmar {

FileWriter::FileWriter(WriteFile write) : _write(std::move(write)) {
    if (!_write) {
        _write = [](const std::filesystem::path& path, const std::string& text) {
            return write_file_atomic(path, text);
        };
    }
    _thread = std::thread([this] { run(); });
}

FileWriter::~FileWriter() {
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void FileWriter::submit(std::vector<Snapshot> set) {
    {
        const std::lock_guard lock(_mutex);
        for (Snapshot& snapshot : set) {
            const auto same = std::find_if(_pending.begin(), _pending.end(),
                                           [&](const Snapshot& waiting) { return waiting.first == snapshot.first; });
            if (same != _pending.end()) {
                same->second = std::move(snapshot.second);
            } else {
                _pending.push_back(std::move(snapshot));
            }
        }
    }
    _wake.notify_all();
}

void FileWriter::flush() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _pending.empty() && !_busy; });
}

std::vector<std::string> FileWriter::take_failures() {
    const std::lock_guard lock(_mutex);
    return std::exchange(_failures, {});
}

std::uint64_t FileWriter::sets_written() const {
    const std::lock_guard lock(_mutex);
    return _sets;
}

void FileWriter::run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_pending.empty(); });
        if (_pending.empty()) {
            return;  // stopping, and nothing left to write
        }
        std::vector<Snapshot> set = std::exchange(_pending, {});
        _busy = true;
        ++_sets;
        lock.unlock();
        std::vector<std::string> failed;
        for (const auto& [path, text] : set) {
            if (const std::string error = _write(path, text); !error.empty()) {
                failed.push_back(path.string() + ": " + error);
            }
        }
        lock.lock();
        _busy = false;
        _failures.insert(_failures.end(), failed.begin(), failed.end());
        _idle.notify_all();
    }
}

}  // namespace quelmar
