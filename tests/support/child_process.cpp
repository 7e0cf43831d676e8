/*
 * Runs a program with fork and execv, and polls it with waitpid until it ends or a deadline
 * passes. The child's output goes to files rather than pipes, so the line search and the final
 * results read the same files independently. `_pid` is positive only while there is a child to
 * reap; once it is reaped, `_status` holds the answer and later calls reuse it. Waiting, stopping
 * and killing all end in `_reap`.
 */
#include "support/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "support/report_lines.hpp"

namespace quelmar::test {

namespace {

// A file that can't be opened gives an empty string, the same as an empty file.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs in the child before execv. If the file can't be opened, `fd` stays as inherited.
void redirect(const std::filesystem::path& path, int fd) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
        dup2(file, fd);
        close(file);
    }
}

// Exit code 3 gives 3; an end by SIGKILL (9) gives 137.
int status_of(int raw) {
    if (WIFEXITED(raw)) {
        return WEXITSTATUS(raw);
    }
    return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, const Env& env,
                           const std::filesystem::path& capture_dir, const std::string& log_name)
    : _capture_dir(capture_dir) {
    if (!_capture_dir.empty()) {
        _out_path = _capture_dir / (log_name.empty() ? "stdout.txt" : log_name + ".log");
        _err_path = _capture_dir / (log_name.empty() ? "stderr.txt" : log_name + ".err.log");
    }
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    // These pointers lead into `argv_text`, so they are taken only once it has stopped growing.
    // execv needs the closing null.
    std::vector<char*> argv;
    for (std::string& arg : argv_text) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    _pid = fork();
    if (_pid == 0) {
        for (const auto& [name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        if (!_capture_dir.empty()) {
            redirect(_out_path, STDOUT_FILENO);
            redirect(_err_path, STDERR_FILENO);
        }
        execv(program.c_str(), argv.data());
        // Reached only when execv fails, so a program that can't be run shows up as status 127.
        // `_exit` skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
}

// Polls at least once, so zero seconds means a single look.
bool ChildProcess::_reap(double seconds, int& status) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        int raw = 0;
        // Must come before waitpid: after a reap `_pid` is -1, which waitpid takes to mean any
        // child.
        if (_status) {
            status = *_status;
            return true;
        }
        if (waitpid(_pid, &raw, WNOHANG) == _pid) {
            _pid = -1;
            _status = status_of(raw);
            status = *_status;
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ChildProcess::Result ChildProcess::_result(int status, bool timed_out) const {
    Result result{status, timed_out, "", ""};
    if (!_capture_dir.empty()) {
        result.out = read_all(_out_path);
        result.err = read_all(_err_path);
    }
    return result;
}

std::optional<int> ChildProcess::ended() {
    int status = -1;
    // Without a child or a stored status, `_reap` would call waitpid with -1 and could take
    // another object's child.
    if (_pid <= 0 && !_status) {
        return std::nullopt;
    }
    return _reap(0.0, status) ? std::optional<int>(status) : std::nullopt;
}

// `timed_out` stays true even if the program ends during the grace period.
ChildProcess::Result ChildProcess::wait(double timeout_seconds, double grace_seconds) {
    int status = -1;
    if (_pid <= 0) {
        return _result(_status.value_or(status), false);
    }
    if (_reap(timeout_seconds, status)) {
        return _result(status, false);
    }
    kill(_pid, SIGTERM);
    if (!_reap(grace_seconds, status)) {
        kill(_pid, SIGKILL);
        _reap(grace_seconds, status);
    }
    return _result(status, true);
}

// Lines passed over are dropped for good, while those after a match wait in `_partial` for the
// next call. With "a\nready\nmore" and a pattern matching "ready", 8 bytes go and "more" stays.
bool ChildProcess::_next_line_matching(std::string_view pattern, bool at_end, std::string& line) {
    std::ifstream in(_out_path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(_read_at));
    std::stringstream fresh;
    fresh << in.rdbuf();
    const std::string text = fresh.str();
    _read_at += text.size();
    _partial += text;
    std::size_t begin = 0;
    for (std::size_t end = _partial.find('\n'); end != std::string::npos; end = _partial.find('\n', begin)) {
        const std::string candidate = _partial.substr(begin, end - begin);
        begin = end + 1;
        if (line_matches(candidate, pattern)) {
            _partial.erase(0, begin);
            line = candidate;
            return true;
        }
    }
    _partial.erase(0, begin);
    // A program that ended may leave its last line without an end.
    if (at_end && !_partial.empty() && line_matches(_partial, pattern)) {
        line = std::exchange(_partial, "");
        return true;
    }
    return false;
}

std::optional<std::string> ChildProcess::wait_for_line(std::string_view pattern, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string line;
    while (true) {
        // Whether it has ended is asked first, so that its last words are read before giving up.
        const bool at_end = ended().has_value();
        if (_next_line_matching(pattern, at_end, line)) {
            return line;
        }
        // Tested after the read, so zero seconds still searches what is already written.
        if (at_end || std::chrono::steady_clock::now() >= until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string ChildProcess::output() const { return _capture_dir.empty() ? "" : read_all(_out_path); }

ChildProcess::Result ChildProcess::stop(double grace_seconds) {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
    }
    // With a grace of 10, a program ignoring SIGTERM gets 10 seconds, a second SIGTERM, 10 more,
    // then SIGKILL.
    return wait(grace_seconds, grace_seconds);
}

ChildProcess::Result ChildProcess::kill_now() {
    if (_pid > 0) {
        kill(_pid, SIGKILL);
    }
    return wait(10.0, 1.0);
}

}  // namespace quelmar::test
