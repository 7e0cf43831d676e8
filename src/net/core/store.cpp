/*
 * Loads and saves the server's data files as numbered generations. `open` reads the commit record
 * and sorts the folder's files into those still to rename and those to remove, `load` reads
 * through that list, and `roll_forward` applies it and creates the writer. From then on `persist`
 * runs the hooks, which stage files into one set, and submits the set whole. `_writer` is null
 * outside the writing phase, and `_staging` holds a set only while the hooks run.
 */
#include "net/core/store.hpp"

#include <algorithm>
#include <iostream>
#include <set>
#include <system_error>

#include "engine/files.hpp"

namespace quelmar {

namespace fs = std::filesystem;

namespace {

template <typename J>
std::string kind_of(const J& value) {
    if (value.is_array()) {
        return "uma lista";
    }
    if (value.is_number()) {
        return "um número";
    }
    if (value.is_string()) {
        return "um texto";
    }
    if (value.is_boolean()) {
        return "um booleano";
    }
    // `read_object` asks only about values that are not objects, so null is what remains here.
    return "null";
}

// The file as a JSON object; an empty one when it is missing. Otherwise nothing, and *why says
// what is wrong with it.
template <typename J>
std::optional<J> read_object(const fs::path& path, std::string* why) {
    std::error_code ec;
    // Only a file known to be missing counts as empty. When the check itself fails, the code goes
    // on to the read, which reports the error.
    if (!fs::exists(path, ec) && !ec) {
        return J::object();
    }
    std::string error;
    const std::optional<std::string> text = read_file(path, &error);
    if (!text) {
        *why = "não foi possível ler (" + error + ")";
        return std::nullopt;
    }
    // Depth is measured on the raw text, so a file nested too deeply is refused before any value
    // is built from it.
    if (json_depth(*text) > MAX_JSON_DEPTH) {
        *why = "não é JSON válido (aninhado além de " + std::to_string(MAX_JSON_DEPTH) + " níveis)";
        return std::nullopt;
    }
    J value;
    try {
        value = J::parse(*text);
    } catch (const typename J::exception& e) {
        *why = std::string("não é JSON válido (") + e.what() + ")";
        return std::nullopt;
    }
    if (!value.is_object()) {
        *why = "é " + kind_of(value) + ", não um objeto JSON";
        return std::nullopt;
    }
    return value;
}

// The reason, which names the file, on its line.
std::string refuse(const std::string& name, const std::string& why) {
    const std::string reason = name + ": " + why;
    std::cerr << "SERVIDOR " << reason << " (o arquivo foi mantido; corrija-o ou remova-o)\n";
    return reason;
}

// A name a commit may give: a file of this folder, not a path.
bool plain_file_name(const std::string& name) {
    // The explicit length 3 keeps the NUL in the set of refused characters; a plain literal would
    // end before it. The commit file's own name is refused too, so a commit cannot list itself.
    return !name.empty() && name != "." && name != ".." && name != FileWriter::COMMIT_FILE &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace

Store::~Store() = default;

std::string Store::open(const fs::path& dir) {
    // An earlier session is finished first, since its writer may still have sets waiting.
    _close();
    _dir = dir;
    _opened = false;
    _generation = 0;
    _unrenamed.clear();
    _leftovers.clear();

    std::set<std::string> named;
    const std::string commit_name(FileWriter::COMMIT_FILE);
    std::string why;
    const std::optional<Json> commit = read_object<Json>(_dir / commit_name, &why);
    if (!commit) {
        return refuse(commit_name, why);
    }
    std::error_code exists_ec;
    // `read_object` gives an empty object for a missing file as well, so existence is checked
    // separately: no commit file means generation 0 with no names, while one that lacks its fields
    // is refused.
    if (fs::exists(_dir / commit_name, exists_ec)) {
        const auto generation = commit->find("generation");
        const auto files = commit->find("files");
        const bool shaped = generation != commit->end() && generation->is_number_unsigned() && files != commit->end() &&
                            files->is_array() && std::all_of(files->begin(), files->end(), [](const Json& file) {
                                return file.is_string() && plain_file_name(file.get<std::string>());
                            });
        if (!shaped) {
            return refuse(commit_name, "não traz \"generation\" (número inteiro) e \"files\" (lista de nomes de arquivo)");
        }
        _generation = generation->get<std::uint64_t>();
        for (const Json& file : *files) {
            named.insert(file.get<std::string>());
        }
    }

    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(_dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    if (ec) {
        std::cerr << "SERVIDOR não foi possível listar " << _dir.string() << ": " << ec.message() << '\n';
        return _dir.string() + ": " + ec.message();
    }
    // Directory order is unspecified; sorting makes the printed lines and the first refusal the
    // same on each run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (const auto generation = FileWriter::parse_generation_name(name)) {
            // With generation 7 committed and naming accounts.json, that file's generation 7 copy
            // is waiting for its rename, while a generation 8 copy was never committed and becomes
            // a leftover.
            if (generation->second == _generation && named.contains(generation->first)) {
                _unrenamed[generation->first] = name;
                continue;
            }
            // Our writer makes every generation file whole: one that is not is not ours to remove.
            if (!read_object<Json>(_dir / name, &why)) {
                return refuse(name, why);
            }
            _leftovers.emplace_back(name, "geração não confirmada");
        } else if (is_temp_file_name(name)) {
            _leftovers.emplace_back(name, "gravação interrompida");
        }
    }
    _opened = true;
    return "";
}

template <typename J>
std::optional<J> Store::_load(const std::string& file, std::string* why) const {
    std::string reason;
    std::optional<J> value;
    if (!_opened) {
        reason = file + ": a pasta de dados não foi aberta";
        std::cerr << "SERVIDOR " << reason << '\n';
    } else {
        // Between `open` and `roll_forward` the committed data may still sit under its generation
        // name, so that name is read instead of the older plain file.
        const auto unrenamed = _unrenamed.find(file);
        const std::string name = unrenamed != _unrenamed.end() ? unrenamed->second : file;
        value = read_object<J>(_dir / name, &reason);
        if (!value) {
            reason = refuse(name, reason);
        }
    }
    if (!value && why != nullptr) {
        *why = reason;
    }
    return value;
}

std::optional<Json> Store::load(const std::string& file, std::string* why) const { return _load<Json>(file, why); }

std::optional<Store::OrderedJson> Store::load_ordered(const std::string& file, std::string* why) const {
    return _load<OrderedJson>(file, why);
}

std::string Store::roll_forward() {
    if (!_opened) {
        return "a pasta de dados não foi aberta";
    }
    bool changed = false;
    for (const auto& [file, name] : _unrenamed) {
        // A failed rename ends the start before any leftover is removed and before a writer
        // exists, so nothing can be written over the folder.
        if (const std::string error = rename_file(_dir / name, _dir / file); !error.empty()) {
            std::cerr << "SERVIDOR " << error << '\n';
            return error;
        }
        std::cout << "SERVIDOR geração " << _generation << " completada: " << name << " -> " << file << std::endl;
        changed = true;
    }
    _unrenamed.clear();
    for (const auto& [name, why] : _leftovers) {
        std::error_code ec;
        // A file already gone returns false without an error and is passed over; a failed removal
        // is printed but does not stop the start.
        if (fs::remove(_dir / name, ec)) {
            std::cout << "SERVIDOR removido " << name << " (" << why << ")" << std::endl;
            changed = true;
        } else if (ec) {
            std::cerr << "SERVIDOR não foi possível remover " << name << ": " << ec.message() << '\n';
        }
    }
    _leftovers.clear();
    if (changed) {
        if (const std::string error = sync_dir(_dir); !error.empty()) {
            std::cerr << "SERVIDOR " << error << '\n';
        }
    }
    // The writer continues from the committed generation. Until this line `persist` has nothing to
    // write to and returns early.
    _writer = std::make_unique<FileWriter>(_dir, _generation, _write_file);
    return "";
}

void Store::_close() {
    if (_writer) {
        _writer->flush();
        report_failures();
        // Taken before the writer goes, so `committed` still answers correctly without it.
        _generation = _writer->committed();
        _writer.reset();
    }
    _opened = false;
}

void Store::on_persist(std::function<void()> hook) { _hooks.push_back(std::move(hook)); }

void Store::persist() {
    // Cleared before the hooks run, so a `persist_soon` made by one of them asks for another point
    // instead of being lost.
    _persist_due = false;
    if (!_writer) {
        return;
    }
    _staging.emplace();
    try {
        for (const auto& hook : _hooks) {
            hook();
        }
    } catch (const std::exception& e) {
        // A generation missing a file would not be whole: none this time.
        _staging.reset();
        ++_failures;
        std::cerr << "SERVIDOR a gravação foi abandonada: " << e.what() << '\n';
        return;
    }
    std::vector<FileWriter::File> set = std::move(*_staging);
    // Closes the set before it is submitted; a later `stage` call then counts as outside a
    // persistence point.
    _staging.reset();
    _writer->submit(std::move(set));
}

bool Store::stage(const std::string& file, std::string text) {
    return _stage(file, [text = std::move(text)] { return text; });
}

bool Store::stage(const std::string& file, RecordTable::Snapshot snapshot) {
    // The lambda owns the snapshot and joins it only when the writer asks for the text, so staging
    // a table costs the main loop no serialising.
    return _stage(file, [snapshot = std::move(snapshot)] { return snapshot.join(); });
}

bool Store::_stage(const std::string& file, std::function<std::string()> text) {
    if (!_staging) {
        persist_soon();
        return false;
    }
    const auto same = std::find_if(_staging->begin(), _staging->end(),
                                   [&](const FileWriter::File& staged) { return staged.name == file; });
    // Staging a name twice in one point keeps its place in the set and takes the newer text, so a
    // generation holds each file once.
    if (same != _staging->end()) {
        same->text = std::move(text);
    } else {
        _staging->push_back(FileWriter::File{file, std::move(text)});
    }
    return true;
}

void Store::flush() {
    // The due point goes first, so that the wait below covers its set too.
    if (_persist_due) {
        persist();
    }
    if (_writer) {
        _writer->flush();
        report_failures();
    }
}

void Store::report_failures() {
    if (!_writer) {
        return;
    }
    for (const std::string& failure : _writer->take_failures()) {
        ++_failures;
        std::cerr << "SERVIDOR não foi possível gravar " << failure << "; a próxima gravação tenta de novo\n";
    }
}

// Without a writer the answer is the generation read by `open` or kept by `_close`.
std::uint64_t Store::committed() const { return _writer ? _writer->committed() : _generation; }

}  // namespace quelmar
