/*
 * Matches a command-line argument against a table of options, whole or by prefix, and returns the
 * row with the text that follows the prefix.
 */
#include "world/dev_options.hpp"

namespace quelmar {

DevOptionHit match_dev_option(std::span<const DevOption> table, std::string_view arg) {
    // The first fitting row wins, so a prefix placed early hides longer names that begin with it.
    for (const DevOption& option : table) {
        const bool hit = option.match == DevMatch::EXACT ? arg == option.name : arg.starts_with(option.name);
        if (hit) {
            const std::string_view rest = option.match == DevMatch::EXACT ? std::string_view{} : arg.substr(option.name.size());
            return DevOptionHit{&option, std::string(rest)};
        }
    }
    return {};
}

}  // namespace quelmar
