/*
 * Locates the program's folders and reads, replaces, renames and flushes files through
 * std::filesystem and POSIX calls. Failed file operations are reported as a message, an empty
 * optional or -1, and errno_text adds the system's reason, so it has to run before another call
 * changes errno. write_file_atomic leaves the life of its temporary to TempFile, whose destructor
 * cleans up on every early return. It flushes the contents but not the folder, so a caller that
 * needs the rename itself to be durable must follow it with sync_dir.
 */
#include "engine/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace quelmar {

namespace fs = std::filesystem;

namespace {
// Unset and empty variables give the same result, so callers move on to their next choice in both
// cases.
std::string env_or_empty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string errno_text(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}
}  // namespace

fs::path user_dir() {
    if (const std::string dir = env_or_empty("QUELMAR_USER_DIR"); !dir.empty()) {
        return dir;
    }
    if (const std::string xdg = env_or_empty("XDG_DATA_HOME"); !xdg.empty()) {
        return fs::path(xdg) / "quelmar";
    }
    return fs::path(env_or_empty("HOME")) / ".local" / "share" / "quelmar";
}

fs::path data_dir() {
    if (const std::string dir = env_or_empty("QUELMAR_DATA"); !dir.empty()) {
        return dir;
    }
    std::error_code ec;
    // On Linux this link names the running executable, so the result does not depend on the
    // working folder, which serves only when the link cannot be read.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return fs::current_path(ec) / "data";
    }
    return exe.parent_path() / "data";
}

std::optional<std::string> read_file(const fs::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) {
            *error = errno_text("cannot open", path);
        }
        return std::nullopt;
    }
    std::ostringstream out;
    // An empty file sets the fail bit on out, not on in, so it is returned as an empty string
    // rather than as nothing.
    out << in.rdbuf();
    if (in.bad()) {
        if (error != nullptr) {
            *error = errno_text("cannot read", path);
        }
        return std::nullopt;
    }
    return std::move(out).str();
}

namespace {

// A temporary file beside the target with a name no other writer uses (this process's id and a
// count of its writes), created exclusively. It is removed unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(const fs::path& target) {
        static std::atomic<std::uint64_t> writes{0};
        // For target "a.json", process 41 and count 0 the name is "a.json.41-0.tmp". Process ids
        // recur, so a file left by a killed process can already hold it; O_EXCL then fails with
        // EEXIST and the next count is tried.
        for (int attempt = 0; attempt < 16 && _fd < 0; ++attempt) {
            _path = fs::path(target.string() + "." + std::to_string(::getpid()) + "-" +
                             std::to_string(writes.fetch_add(1)) + ".tmp");
            _fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (_fd < 0 && errno != EEXIST) {
                break;  // a left-over name is worth another try, nothing else is
            }
        }
    }
    ~TempFile() {
        close();
        if (!_renamed) {
            ::unlink(_path.c_str());
        }
    }
    // A copy would close the same descriptor and unlink the same file a second time.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return _fd; }
    const fs::path& path() const { return _path; }
    bool close() {
        // _fd becomes -1 before closing, so the destructor's later call does nothing and cannot
        // close a descriptor number that has since been reused.
        const int fd = std::exchange(_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }
    bool rename_to(const fs::path& target) {
        _renamed = ::rename(_path.c_str(), target.c_str()) == 0;
        return _renamed;
    }

private:
    fs::path _path;
    int _fd = -1;
    bool _renamed = false;
};

}  // namespace

std::string write_file_atomic(const fs::path& path, std::string_view contents) {
    TempFile tmp(path);
    if (tmp.fd() < 0) {
        // The message is built before tmp is destroyed, so the cleanup calls cannot disturb the
        // errno it reports. The returns below rely on this too.
        return errno_text("cannot create", tmp.path());
    }
    const char* data = contents.data();
    std::size_t left = contents.size();
    // write may take only part of the data: if 4 of 10 bytes go out, data moves by 4 and 6 are
    // left. Empty contents skip the loop and still produce an empty file.
    while (left > 0) {
        const ssize_t written = ::write(tmp.fd(), data, left);
        if (written < 0) {
            // A signal arrived before anything was written; the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            return errno_text("cannot write", tmp.path());
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Must come before the rename, or a power cut could leave the new name in place without its
    // contents and the old file gone.
    if (::fsync(tmp.fd()) != 0) {
        return errno_text("cannot flush", tmp.path());
    }
    // Checked because some file systems report a delayed write error only on close.
    if (!tmp.close()) {
        return errno_text("cannot close", tmp.path());
    }
    if (!tmp.rename_to(path)) {
        return errno_text("cannot rename " + tmp.path().string() + " over", path);
    }
    return "";
}

bool is_temp_file_name(std::string_view name) {
    constexpr std::string_view SUFFIX = ".tmp";
    if (!name.ends_with(SUFFIX)) {
        return false;
    }
    name.remove_suffix(SUFFIX.size());
    const auto is_digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // "a.json.41-0.tmp" without its suffix has the last dash at 9 and the last dot before it at 6,
    // leaving "41" and "0" to test as digits.
    const std::size_t dash = name.rfind('-');
    const std::size_t dot = name.rfind('.', dash == std::string_view::npos ? 0 : dash);
    // The npos tests come first because the substr arithmetic needs both positions; dot > 0
    // refuses an empty target name.
    return dash != std::string_view::npos && dot != std::string_view::npos && dot > 0 &&
           is_digits(name.substr(dot + 1, dash - dot - 1)) && is_digits(name.substr(dash + 1));
}

std::string sync_dir(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno_text("cannot open folder", dir);
    }
    const bool synced = ::fsync(fd) == 0;
    // The text is made before close, which may change errno.
    const std::string error = synced ? "" : errno_text("cannot flush folder", dir);
    ::close(fd);
    return error;
}

std::string rename_file(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return errno_text("cannot rename " + from.string() + " over", to);
    }
    return "";
}

std::string make_dirs(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // An existing folder is a success: create_directories then returns false but leaves ec clear,
    // so ec is what counts.
    if (ec) {
        return "cannot create folder " + path.string() + ": " + ec.message();
    }
    return "";
}

std::int64_t file_size_bytes(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // Any error gives -1, not just a missing file.
    return ec ? -1 : static_cast<std::int64_t>(size);
}

std::int64_t modified_time(const fs::path& path) {
    std::error_code ec;
    const auto stamp = fs::last_write_time(path, ec);
    if (ec) {
        return -1;
    }
    // file_clock may count from another epoch, so the stamp is converted before its seconds are
    // taken.
    const auto system = std::chrono::file_clock::to_sys(stamp);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace quelmar
