#include "engine/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace quelmar {

namespace fs = std::filesystem;

namespace {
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
    out << in.rdbuf();
    if (in.bad()) {
        if (error != nullptr) {
            *error = errno_text("cannot read", path);
        }
        return std::nullopt;
    }
    return std::move(out).str();
}

std::string write_file_atomic(const fs::path& path, std::string_view contents) {
    const fs::path tmp = fs::path(path.string() + ".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno_text("cannot create", tmp);
    }
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::string failure = errno_text("cannot write", tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return failure;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0) {
        std::string failure = errno_text("cannot flush", tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return failure;
    }
    if (::close(fd) != 0) {
        std::string failure = errno_text("cannot close", tmp);
        ::unlink(tmp.c_str());
        return failure;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string failure = errno_text("cannot rename " + tmp.string() + " over", path);
        ::unlink(tmp.c_str());
        return failure;
    }
    return "";
}

std::string make_dirs(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        return "cannot create folder " + path.string() + ": " + ec.message();
    }
    return "";
}

std::int64_t file_size_bytes(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

std::int64_t modified_time(const fs::path& path) {
    std::error_code ec;
    const auto stamp = fs::last_write_time(path, ec);
    if (ec) {
        return -1;
    }
    const auto system = std::chrono::file_clock::to_sys(stamp);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace quelmar
