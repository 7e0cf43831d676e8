/*
 * Passes file sets from the submitting thread to one writer thread through a single waiting slot,
 * and puts them on disk in two phases. submit fills the slot and wakes run, which takes the set
 * out under the mutex, writes it unlocked and then records the outcome. write_generation writes
 * the files under generation names, then the commit file, and only then renames them to their
 * plain names. A failure before the commit file is written can be undone; afterwards the files
 * must stay.
 */
#include "engine/file_writer.hpp"

#include <charconv>
#include <exception>
#include <system_error>
#include <utility>

#include "engine/files.hpp"
#include "engine/json_util.hpp"

namespace quelmar {

namespace fs = std::filesystem;

FileWriter::FileWriter(fs::path dir, std::uint64_t last_generation, WriteFile write)
    : _dir(std::move(dir)), _write(std::move(write)), _generation(last_generation), _committed(last_generation) {
    if (!_write) {
        _write = [](const fs::path& path, const std::string& text) { return write_file_atomic(path, text); };
    }
    // Started last, since run uses _write and the other members at once.
    _thread = std::thread([this] { run(); });
}

FileWriter::~FileWriter() {
    {
        const std::lock_guard lock(_mutex);
        // Changed under the mutex, or the thread could test its condition, miss the change and
        // sleep through the notification.
        _stopping = true;
    }
    _wake.notify_all();
    // Waits for the set in progress and the waiting one too, as run returns only when _pending is
    // empty.
    _thread.join();
}

void FileWriter::submit(std::vector<File> set) {
    if (set.empty()) {
        return;
    }
    {
        const std::lock_guard lock(_mutex);
        // Every set is whole: a waiting one has nothing the newer one lacks.
        if (_pending) {
            _discarded.push_back(std::move(*_pending));
        }
        _pending = std::move(set);
    }
    _wake.notify_all();
}

void FileWriter::flush() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return !_pending && !_busy; });
}

std::vector<std::string> FileWriter::take_failures() {
    const std::lock_guard lock(_mutex);
    return std::exchange(_failures, {});
}

std::uint64_t FileWriter::sets_written() const {
    const std::lock_guard lock(_mutex);
    return _sets;
}

std::string FileWriter::generation_name(std::string_view name, std::uint64_t generation) {
    return std::string(name) + ".g" + std::to_string(generation);
}

std::optional<std::pair<std::string, std::uint64_t>> FileWriter::parse_generation_name(std::string_view name) {
    // The last mark counts, so "a.g1.g12" gives "a.g1" and 12. An empty name or missing digits are
    // refused.
    const std::size_t mark = name.rfind(".g");
    if (mark == std::string_view::npos || mark == 0 || mark + 2 == name.size()) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(mark + 2);
    std::uint64_t generation = 0;
    // from_chars reports a number beyond 64 bits as an error, and the end check refuses trailing
    // text such as "a.g12x".
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), generation);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return std::pair{std::string(name.substr(0, mark)), generation};
}

std::string FileWriter::commit_text(std::uint64_t generation, const std::vector<std::string>& files) {
    return to_compact_json(Json{{"generation", generation}, {"files", files}});
}

void FileWriter::run() {
    for (;;) {
        std::vector<File> set;
        std::vector<std::vector<File>> discarded;
        std::uint64_t generation = 0;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || _pending.has_value(); });
            if (!_pending) {
                return;  // stopping, and nothing left to write
            }
            set = std::move(*_pending);
            _pending.reset();
            discarded = std::exchange(_discarded, {});
            // Set in the same locked section that empties _pending; otherwise flush could find
            // both clear while the set is still unwritten.
            _busy = true;
            ++_sets;
            // If A and then B are submitted while generation 7 is being written, only B is left
            // and becomes 8: a replaced set uses up no number.
            generation = ++_generation;  // a failed generation's number is never used again
        }
        // What the sets hold is freed here, outside the lock the main loop takes.
        discarded.clear();
        const std::string failure = write_generation(set, generation);
        // Cleared before _busy falls, so the set's closures are gone once flush returns, and
        // outside the lock.
        set.clear();
        const std::lock_guard lock(_mutex);
        _busy = false;
        if (!failure.empty()) {
            _failures.push_back(failure);
        }
        _idle.notify_all();
    }
}

std::string FileWriter::write_generation(const std::vector<File>& set, std::uint64_t generation) {
    std::vector<fs::path> written;
    // Before the commit point the set is nothing: what it wrote goes.
    const auto abandon = [&](std::string failure) {
        for (const fs::path& path : written) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
        return failure;
    };
    std::vector<std::string> names;
    for (const File& file : set) {
        const fs::path path = _dir / generation_name(file.name, generation);
        std::string error;
        try {
            error = _write(path, file.text());
        } catch (const std::exception& e) {
            // An exception leaving the thread's function would end the process, so it becomes an
            // ordinary failure of this set.
            error = std::string("cannot make the text: ") + e.what();
        }
        if (!error.empty()) {
            return abandon(path.string() + ": " + error);
        }
        written.push_back(path);
        names.push_back(file.name);
    }
    // The new names must be durable before a commit can list them, or a power cut could leave a
    // commit naming absent files.
    if (std::string error = sync_dir(_dir); !error.empty()) {
        return abandon(std::move(error));
    }
    const fs::path commit = _dir / COMMIT_FILE;
    if (const std::string error = _write(commit, commit_text(generation, names)); !error.empty()) {
        return abandon(commit.string() + ": " + error);
    }
    // From here nothing is removed, because a commit that did reach the disk needs these files.
    // _committed keeps its old value on failure.
    if (std::string error = sync_dir(_dir); !error.empty()) {
        return error;  // the commit may be on disk or not: the next start settles it either way
    }
    _committed.store(generation);
    // Committed: a rename that fails now is finished by the next start.
    std::string failure;
    for (std::size_t i = 0; i < written.size(); ++i) {
        // Later renames still go ahead after a failure; only the first error is kept.
        if (std::string error = rename_file(written[i], _dir / names[i]); !error.empty() && failure.empty()) {
            failure = std::move(error);
        }
    }
    if (std::string error = sync_dir(_dir); !error.empty() && failure.empty()) {
        failure = std::move(error);
    }
    return failure.empty() ? "" : "generation " + std::to_string(generation) + " is committed, but " + failure;
}

}  // namespace quelmar
