/*
 * Matches command-line arguments against a table of options and turns the hits into calls that run
 * later on a world. The calls point into the table, so it must outlive them.
 */
#include "world/dev/dev_options.hpp"

#include <ostream>

namespace quelmar {

// The first matching row wins, so a longer name must stand before a shorter one that begins it.
DevOptionHit match_dev_option(std::span<const DevOption> table, std::string_view arg) {
    for (const DevOption& option : table) {
        const bool hit = option.match == DevMatch::EXACT ? arg == option.name : arg.starts_with(option.name);
        if (hit) {
            const std::string_view rest = option.match == DevMatch::EXACT ? std::string_view{} : arg.substr(option.name.size());
            return DevOptionHit{&option, std::string(rest)};
        }
    }
    return {};
}

// A row with both actions set runs the one taking the path; a row with neither does nothing.
void DevCall::run(World& world) const {
    if (option->act_with_next != nullptr) {
        option->act_with_next(world, value, next);
    } else if (option->act != nullptr) {
        option->act(world, value);
    }
}

std::vector<DevCall> dev_calls(std::span<const DevOption> table, std::span<const std::string> args,
                               std::ostream& errors) {
    std::vector<DevCall> calls;
    for (std::size_t i = 0; i < args.size(); ++i) {
        DevOptionHit hit = match_dev_option(table, args[i]);
        if (hit.option == nullptr) {
            continue;
        }
        DevCall call{hit.option, std::move(hit.value), {}};
        if (hit.option->act_with_next != nullptr) {
            // An option standing next is no path: the path is missing, and that option still acts.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--")) {
                errors << "quelmar: " << hit.option->name << " wants the output path as the next argument; skipped\n";
                continue;
            }
            // Advancing i here consumes the path, so the loop does not try it as an option.
            call.next = args[++i];
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

}  // namespace quelmar
