/*
 * Keeps the command line as plain strings and answers lookups by exact match or by prefix.
 */
#include "engine/user_args.hpp"

#include <algorithm>

namespace quelmar {

UserArgs UserArgs::from_main(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return UserArgs(std::move(args));
}

bool UserArgs::has(std::string_view arg) const {
    return std::find(_args.begin(), _args.end(), arg) != _args.end();
}

std::string UserArgs::value(std::string_view prefix) const {
    // Searched from the back: with --port=1 --port=2, the prefix --port= gives 2.
    for (auto it = _args.rbegin(); it != _args.rend(); ++it) {
        if (it->starts_with(prefix)) {
            return it->substr(prefix.size());
        }
    }
    return "";
}

}  // namespace quelmar
