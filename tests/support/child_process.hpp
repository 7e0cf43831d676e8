#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quelmar::test {

// Another program run beside the test: its environment set on top of ours, its standard output
// and error kept in files of `capture_dir` (inherited when that is empty), and a stop that asks
// with SIGTERM before it forces with SIGKILL.
class ChildProcess {
public:
    using Env = std::vector<std::pair<std::string, std::string>>;

    ChildProcess(const std::string& program, const std::vector<std::string>& args, const Env& env = {},
                 const std::filesystem::path& capture_dir = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return _pid > 0; }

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

private:
    bool _reap(double seconds, int& status);
    Result _result(int status, bool timed_out) const;

    pid_t _pid = -1;
    std::filesystem::path _capture_dir;
};

}  // namespace quelmar::test
