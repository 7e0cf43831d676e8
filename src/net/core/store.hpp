#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_writer.hpp"
#include "engine/json_util.hpp"
#include "net/core/record_table.hpp"

namespace quelmar {

// The server's data folder. Every persistence point writes one generation of every file (the
// FileWriter's commit point makes it whole or nothing), and the start rolls a generation that
// a kill cut short forward. A file that is damaged, or valid JSON of another shape, stops the
// start: it is never read as empty, so nothing overwrites it. Main loop only.
class Store {
public:
    using OrderedJson = nlohmann::ordered_json;

    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // --- the start, in three steps; the folder changes only in the last
    // Reads commit.json and looks at every file of a generation that it does not name. "" or
    // why the start cannot go on; the line is printed.
    [[nodiscard]] std::string open(const std::filesystem::path& dir);
    // A data file as the last commit has it; an empty object when it is missing. A file that
    // cannot be read, is not JSON or not an object gives nothing: its line is printed and the
    // reason, which names the file, goes to *why.
    std::optional<Json> load(const std::string& file, std::string* why = nullptr) const;
    // The same with the keys in the file's order.
    std::optional<OrderedJson> load_ordered(const std::string& file, std::string* why = nullptr) const;
    // Finishes the last commit's renames and removes every generation file it does not name and
    // every temporary file of a cut-short write, each named on one line. Writing may begin.
    [[nodiscard]] std::string roll_forward();
    // --- persistence points
    // At each persistence point the hooks, in the order given, stage the generation's files.
    void on_persist(std::function<void()> hook);
    // One persistence point: one generation of every file, handed to the writer thread. Before
    // the start's roll forward nothing is written.
    void persist();
    // Inside a persistence point the file joins its set. Outside one nothing is written (a file
    // never goes alone): a persistence point is asked for, and the answer is false.
    bool stage(const std::string& file, std::string text);
    bool stage(const std::string& file, RecordTable::Snapshot snapshot);
    void persist_soon() { _persist_due = true; }
    bool persist_due() const { return _persist_due; }
    // Takes a persistence point still due, returns once every set handed over is written, and
    // tells the failures.
    void flush();
    // Tells the writer's failures on standard error (main loop) and counts them.
    void report_failures();
    std::uint64_t failures() const { return _failures; }
    // The last generation whose commit point is on disk.
    std::uint64_t committed() const;
    // Tests give the writer a failing disk; takes effect at the next roll forward.
    void set_write_file(FileWriter::WriteFile write) { _write_file = std::move(write); }

private:
    // Writes what waits and stops writing until the next start.
    void _close();
    template <typename J>
    std::optional<J> _load(const std::string& file, std::string* why) const;
    bool _stage(const std::string& file, std::function<std::string()> text);

    std::filesystem::path _dir;
    bool _opened = false;
    std::uint64_t _generation = 0;
    // The last commit's files still under their generation name: file -> its ".g<N>" name.
    std::map<std::string, std::string> _unrenamed;
    // Files no commit names, with why each goes.
    std::vector<std::pair<std::string, std::string>> _leftovers;
    std::vector<std::function<void()>> _hooks;
    std::optional<std::vector<FileWriter::File>> _staging;
    bool _persist_due = false;
    std::uint64_t _failures = 0;
    FileWriter::WriteFile _write_file;
    std::unique_ptr<FileWriter> _writer;
};

}  // namespace quelmar
