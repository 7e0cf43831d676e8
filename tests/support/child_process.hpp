#pragma once

#include <sys/types.h>

#include <cstdint>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quelmar::test {

// Another program run beside the test: its environment set on top of ours, its standard output
// and error kept in files of `capture_dir` (inherited when that is empty) named "stdout.txt" and
// "stderr.txt", or "<log_name>.log" and "<log_name>.err.log", and a stop that asks with SIGTERM
// before it forces with SIGKILL.
class ChildProcess {
public:
    using Env = std::vector<std::pair<std::string, std::string>>;

    ChildProcess(const std::string& program, const std::vector<std::string>& args, const Env& env = {},
                 const std::filesystem::path& capture_dir = {}, const std::string& log_name = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return _pid > 0 || _status.has_value(); }
    // The exit status once the program has ended (128 + the signal that ended it), without
    // waiting for it.
    std::optional<int> ended();

    struct Result {
        int status = -1;      // the exit status, or 128 + the signal that ended it
        bool timed_out = false;
        std::string out;
        std::string err;
    };
    // Waits up to `timeout_seconds` for the program to end; past it, SIGTERM, then SIGKILL
    // after `grace_seconds`.
    Result wait(double timeout_seconds, double grace_seconds = 3.0);
    // SIGTERM now, then as `wait`.
    Result stop(double grace_seconds = 10.0);
    // SIGKILL now, as a crash would end it, and the program reaped.
    Result kill_now();

    // Follows the captured standard output as it grows, from just after the last line this
    // found, until a line matches `pattern` (see line_matches): that line, or nothing when
    // `seconds` pass or the program ends without it.
    std::optional<std::string> wait_for_line(std::string_view pattern, double seconds);
    // The captured standard output so far.
    std::string output() const;
    // Where the standard output and error are kept (empty paths when inherited).
    std::filesystem::path out_path() const { return _out_path; }
    std::filesystem::path err_path() const { return _err_path; }

private:
    bool _reap(double seconds, int& status);
    Result _result(int status, bool timed_out) const;

    // Reads what the program wrote since the last read; true when a whole line matched.
    bool _next_line_matching(std::string_view pattern, bool at_end, std::string& line);

    pid_t _pid = -1;
    std::optional<int> _status;
    std::filesystem::path _capture_dir;
    std::filesystem::path _out_path;
    std::filesystem::path _err_path;
    std::uintmax_t _read_at = 0;  // bytes of standard output already read into lines
    std::string _partial;         // a line still being written
};

}  // namespace quelmar::test
