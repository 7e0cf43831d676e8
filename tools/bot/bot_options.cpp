/*
 * Turns the bot's command line into a checked BotOptions. read_bot_options hands the arguments in
 * order to read_one, which matches the prefix and leaves the harder values to tile_of, step_of,
 * call_of or read_number. These signal failure by an empty result or false with the reason in the
 * shared error string, and the first failure ends the reading. Checks across options wait until
 * the arguments are all read.
 */
#include "bot_options.hpp"

#include <cmath>
#include <sstream>
#include <string_view>

#include "engine/text.hpp"
#include "net/core/net.hpp"

namespace quelmar {

namespace {

std::optional<TilePos> tile_of(const std::string& text) {
    std::vector<int> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        const std::optional<int> n = parse_number<int>(part);
        if (!n) {
            return std::nullopt;
        }
        parts.push_back(*n);
    }
    // The count is tested first because the indexing after it needs three parts: "100,100,7" goes
    // on to the map check, "100,100" or an empty text stops here.
    if (parts.size() != 3 || !in_map_range(parts[0], parts[1], parts[2])) {
        return std::nullopt;
    }
    return TilePos{parts[0], parts[1], parts[2]};
}

std::optional<BotStep> step_of(const std::string& text, std::string& error) {
    const std::string_view body = trim(text);
    const std::size_t blank = body.find(' ');
    const std::optional<double> at = parse_number<double>(body.substr(0, blank));
    if (!at || !std::isfinite(*at) || *at < 0.0) {
        error = "a step starts with its time in seconds: \"" + text + "\"";
        return std::nullopt;
    }
    // Without a blank, npos + 1 would wrap to 0 and pass the time itself as the action, so an
    // empty text goes instead. "2.5 ACTION ARGS" passes "ACTION ARGS".
    std::optional<StepRun> run = prepare_step(blank == std::string_view::npos ? "" : body.substr(blank + 1), error);
    if (!run) {
        error = "the step \"" + text + "\": " + error;
        return std::nullopt;
    }
    return BotStep{*at, text, std::move(*run)};
}

std::optional<BotCall> call_of(const std::string& text, std::string& error) {
    // The first colon ends the target and the dot is sought only before it, so the JSON may hold
    // both: SERVICE.NAME:["x:1.5"] keeps its list whole.
    const std::size_t colon = text.find(':');
    const std::string target = text.substr(0, colon);
    const std::size_t dot = target.find('.');
    if (colon == std::string::npos || dot == 0 || dot == std::string::npos || dot + 1 == target.size()) {
        error = "a call reads SERVICE.NAME:JSON, not \"" + text + "\"";
        return std::nullopt;
    }
    std::string why;
    const std::optional<Json> args = parse_json(text.substr(colon + 1), &why);
    if (!args || !args->is_array()) {
        error = "the arguments of " + target + " must be a JSON list" + (why.empty() ? "" : " (" + why + ")");
        return std::nullopt;
    }
    return BotCall{target.substr(0, dot), target.substr(dot + 1), *args};
}

// The number after `prefix` within [low, high], or why not.
template <typename T>
bool read_number(const std::string& arg, std::string_view prefix, T low, T high, T& out, std::string& error) {
    const std::optional<T> n = parse_number<T>(std::string_view(arg).substr(prefix.size()));
    // Negating the inside test also refuses a NaN, which fails both comparisons. The bounds
    // themselves are allowed, and out is untouched on failure.
    if (!n || !(*n >= low && *n <= high)) {
        std::ostringstream text;
        text << prefix << " needs a number from " << low << " to " << high << ", not \"" << arg.substr(prefix.size())
             << "\"";
        error = text.str();
        return false;
    }
    out = *n;
    return true;
}

// Reads one argument into the options; false with `error` when it is not one of the bot's.
bool read_one(const std::string& arg, BotOptions& o, std::string& error) {
    const auto value = [&](std::string_view prefix) { return arg.substr(prefix.size()); };
    // Prefixes include the equals sign, so a bare "--port" ends as an unknown option. A repeated
    // option overwrites the earlier value, while --do= and --call= add to their lists.
    const auto is = [&](std::string_view prefix) { return std::string_view(arg).starts_with(prefix); };
    if (is("--acc=")) {
        o.acc = value("--acc=");
    } else if (is("--pw=")) {
        o.pw = value("--pw=");
    } else if (arg == "--create") {
        o.create = true;
    } else if (is("--host=")) {
        o.host = value("--host=");
    } else if (is("--port=")) {
        return read_number(arg, "--port=", 1, 65535, o.port, error);
    } else if (is("--name=")) {
        o.name = value("--name=");
    } else if (is("--seconds=")) {
        return read_number(arg, "--seconds=", 0.1, 86400.0, o.seconds, error);
    } else if (is("--at=")) {
        const std::optional<TilePos> at = tile_of(value("--at="));
        if (!at) {
            error = "--at= needs x,y,z inside the map, not \"" + value("--at=") + "\"";
            return false;
        }
        o.at = *at;
    } else if (is("--level=")) {
        return read_number(arg, "--level=", 1, 100000, o.level, error);
    } else if (is("--gold=")) {
        // The field is an optional, so the number goes through a plain local, and a refused value
        // leaves the field as it was.
        std::int64_t gold = 0;
        if (!read_number<std::int64_t>(arg, "--gold=", 0, 1'000'000'000'000, gold, error)) {
            return false;
        }
        o.gold = gold;
    } else if (arg == "--autoaccept") {
        o.autoaccept = true;
    } else if (is("--do=")) {
        std::optional<BotStep> step = step_of(value("--do="), error);
        if (!step) {
            return false;
        }
        o.steps.push_back(std::move(*step));
    } else if (is("--call=")) {
        std::optional<BotCall> call = call_of(value("--call="), error);
        if (!call) {
            return false;
        }
        o.calls.push_back(std::move(*call));
    } else {
        error = "unknown option \"" + arg + "\"";
        return false;
    }
    return true;
}

}  // namespace

std::optional<BotOptions> read_bot_options(const UserArgs& args, std::string& error) {
    BotOptions options;
    // Set before the loop so that a --port= argument replaces it.
    options.port = Net::PORT;
    for (const std::string& arg : args.all()) {
        if (!read_one(arg, options, error)) {
            return std::nullopt;
        }
    }
    if (options.acc.empty() || options.pw.empty()) {
        error = "--acc= and --pw= are needed";
        return std::nullopt;
    }
    // Done after the loop because --seconds= may follow the --do= it limits. With the default of
    // 30 seconds, a step at 30 is refused and one at 29.5 passes.
    for (const BotStep& step : options.steps) {
        if (step.at >= options.seconds) {
            std::ostringstream text;
            text << "the step \"" << step.text << "\" comes after the run ends (--seconds=" << options.seconds << ")";
            error = text.str();
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace quelmar
