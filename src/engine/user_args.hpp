#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

// The user arguments: every command-line argument after the program's name.
class UserArgs {
public:
    UserArgs() = default;
    explicit UserArgs(std::vector<std::string> args) : _args(std::move(args)) {}
    static UserArgs from_main(int argc, const char* const* argv);

    // True when the exact argument was given ("--server").
    bool has(std::string_view arg) const;
    // What follows the prefix ("--port=") in the last argument that starts with it; "" if none.
    std::string value(std::string_view prefix) const;
    bool empty() const { return _args.empty(); }
    const std::vector<std::string>& all() const { return _args; }

private:
    std::vector<std::string> _args;
};

}  // namespace quelmar
