#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

// An option's action: a keyword and its arguments, all separated by ":".
struct DialogAction {
    std::string keyword;
    std::vector<std::string> args;

    static DialogAction parse(std::string_view text);
    // The argument at `index`, "" when absent.
    std::string arg(std::size_t index) const;
    // The argument as a whole decimal number; none when absent or not wholly a number.
    std::optional<std::int64_t> number(std::size_t index) const;
};

}  // namespace quelmar
