#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

class World;

// How an argument picks its row: the whole argument, its beginning up to and with "=", or a
// family name followed by an optional tail.
enum class DevMatch { EXACT, PREFIX, FAMILY };

// When a row acts: inside the dispatcher, at the end of the start-up frame, from a one-shot
// timer, or by setting a switch the frame loop reads.
enum class DevTiming { AT_ONCE, DEFERRED, AFTER, FLAG };

// One developer option. `act` gets the world and the value (the rest of the argument).
struct DevOption {
    std::string_view name;
    DevMatch match = DevMatch::EXACT;
    DevTiming timing = DevTiming::AT_ONCE;
    double after_seconds = 0.0;
    bool needs_hud = false;
    void (*act)(World& world, const std::string& value) = nullptr;
    // Rows that write to the path standing after them on the command line act through this
    // one instead of `act`; that argument is theirs and is not read as an option.
    void (*act_with_next)(World& world, const std::string& value, const std::string& next) = nullptr;
};

// The row an argument matches, with its value; none when the argument is no option.
struct DevOptionHit {
    const DevOption* option = nullptr;
    std::string value;
};

DevOptionHit match_dev_option(std::span<const DevOption> table, std::string_view arg);

// One row called by the arguments: its value and, for a row that takes it, the next argument.
struct DevCall {
    const DevOption* option = nullptr;
    std::string value;
    std::string next;

    void run(World& world) const;
};

// The calls the arguments make, in their order: twice is two calls, an argument that matches
// no row is none. A row whose path is missing (no next argument, or an option there) is
// reported on `errors` and skipped.
std::vector<DevCall> dev_calls(std::span<const DevOption> table, std::span<const std::string> args,
                               std::ostream& errors);

}  // namespace quelmar
