#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quelmar {

// The user's data folder: QUELMAR_USER_DIR, else $XDG_DATA_HOME/quelmar, else ~/.local/share/quelmar.
std::filesystem::path user_dir();
// The packaged data folder: QUELMAR_DATA, else "data" beside the executable.
std::filesystem::path data_dir();

// The whole file, or nothing when it cannot be read (the reason goes to *error when given).
std::optional<std::string> read_file(const std::filesystem::path& path, std::string* error = nullptr);

// Writes to a temporary file of its own beside the path (so writers of the same file at once
// never share one), flushes it to disk and renames it over the old file. Returns "" on
// success, else what failed; on failure the old file is left as it was and no temporary stays.
[[nodiscard]] std::string write_file_atomic(const std::filesystem::path& path, std::string_view contents);
// Whether a file name has the form of write_file_atomic's temporary files ("<name>.<pid>-<n>.tmp").
bool is_temp_file_name(std::string_view name);

// Flushes the folder's entries (names made, renamed or removed in it) to disk; "" or what failed.
[[nodiscard]] std::string sync_dir(const std::filesystem::path& dir);
// Renames within one folder, replacing the target; "" or what failed.
[[nodiscard]] std::string rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates the folder and its parents; "" on success, else what failed.
[[nodiscard]] std::string make_dirs(const std::filesystem::path& path);

// Size in bytes, or -1 when the file is missing.
std::int64_t file_size_bytes(const std::filesystem::path& path);
// Last modification as Unix seconds, or -1 when the file is missing.
std::int64_t modified_time(const std::filesystem::path& path);

}  // namespace quelmar
