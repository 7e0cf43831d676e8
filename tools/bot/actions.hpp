#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

class Game;
class Net;

// What a step reaches: the connection, the bot's hero, and the players the server has named.
class BotContext {
public:
    virtual ~BotContext() = default;
    virtual Net& net() = 0;
    virtual Game& game() = 0;
    // The peer the server last named so, or 0.
    virtual int peer_named(std::string_view name) const = 0;
    // The lowest id of the server monsters in view within `reach` tiles of the hero on its
    // floor, or 0.
    virtual int monster_near(int reach) const = 0;
    // Runs `run` now and then `times` - 1 times more, `every` seconds apart, beside the steps
    // that follow.
    virtual void repeat(double every, int times, std::function<std::string(BotContext& bot)> run) = 0;
    virtual void quit() = 0;
};

// A step read and checked when the options are: run later, it says "" or why it could not
// run (a player not seen yet, a wager the hero cannot pay).
using StepRun = std::function<std::string(BotContext& bot)>;

// One action of `--do=`: its name, how its words read, and how many words it takes (`max_words`
// -1 for no limit). `prepare` turns the words after the name into the step, or says why not.
struct BotAction {
    std::string_view name;
    std::string_view usage;
    int min_words = 0;
    int max_words = 0;
    std::optional<StepRun> (*prepare)(const std::vector<std::string>& words, std::string& error);
};

const std::vector<BotAction>& bot_actions();

// "ACTION ARGS" made ready, or nothing with the reason in `error`.
std::optional<StepRun> prepare_step(std::string_view text, std::string& error);

}  // namespace quelmar
