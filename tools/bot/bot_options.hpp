#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "actions.hpp"
#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"
#include "engine/user_args.hpp"

namespace quelmar {

// A `--do=` step: when it runs (seconds after entering), its text for the log, and the action.
struct BotStep {
    double at = 0.0;
    std::string text;
    StepRun run;
};

// A `--call=` sent as given right after entering.
struct BotCall {
    std::string service;
    std::string name;
    Json args = Json::array();
};

// Everything the bot was told, checked before it connects.
struct BotOptions {
    std::string acc;
    std::string pw;
    bool create = false;
    std::string host = "127.0.0.1";
    int port = 0;  // the game's own port when not given
    std::string name = "Bot";
    double seconds = 30.0;  // from the start, login included
    TilePos at{100, 100, 7};
    int level = 1;
    std::optional<std::int64_t> gold;  // the new hero's own when not given
    bool autoaccept = false;
    std::vector<BotStep> steps;  // in the order given; each waits for the one before
    std::vector<BotCall> calls;
};

inline constexpr const char* BOT_USAGE =
    "usage: quelmar-bot --acc=NAME --pw=SECRET [--create] [--host=H] [--port=N] [--name=NAME] [--seconds=S]\n"
    "                   [--at=X,Y,Z] [--level=N] [--gold=N] [--autoaccept] [--do=\"T ACTION ARGS\"]...\n"
    "                   [--call=SERVICE.NAME:JSON]...\n";

// The options, or nothing with what is wrong in `error`; an option the bot does not know is
// wrong too, so that a mistyped step never passes unseen.
std::optional<BotOptions> read_bot_options(const UserArgs& args, std::string& error);

}  // namespace quelmar
