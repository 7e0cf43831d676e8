#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/game_client_row.hpp"

namespace quelmar::test {

// Checks on what the programs of a game-client row printed; each failure names the role and
// shows its last lines.

// The first line of `out` matching `pattern`, or nothing.
std::optional<std::string> line_of(const std::string& out, const std::string& pattern);

// Lines matching each pattern, one after the other; a missing one fails naming it.
void expect_in_order(const ClientRowRun& run, const std::string& role, const std::vector<std::string>& patterns);

// The whole number after "<key>=" in the role's first line matching `pattern`; 0, and a
// failure, when there is none.
long long value_in(const ClientRowRun& run, const std::string& role, const std::string& pattern, const std::string& key);

// How much `key` grew from the role's line matching `from` to its line matching `to`.
long long growth(const ClientRowRun& run, const std::string& role, const std::string& from, const std::string& to,
                 const std::string& key);

}  // namespace quelmar::test
