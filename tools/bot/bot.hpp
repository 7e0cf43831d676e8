#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "actions.hpp"
#include "bot_options.hpp"
#include "engine/clock.hpp"
#include "engine/signal.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"

namespace quelmar {

// A headless client: logs in (an account `--create` finds taken is logged into instead),
// enters as its own hero, sends its calls, runs its steps on time and prints every call the
// server sends it as "BOT <call> <arguments as JSON>".
class Bot final : public BotContext {
public:
    explicit Bot(BotOptions options);
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Until the time is up or a step quits: 0, or 1 when the login was refused or the
    // connection lost.
    int run();

    Net& net() override { return _net; }
    Game& game() override { return _game; }
    int peer_named(std::string_view name) const override;
    int monster_near(int reach) const override;
    void repeat(double every, int times, StepRun run) override;
    void quit() override { _quit = true; }

private:
    using Moment = std::chrono::steady_clock::time_point;

    // A step's action that runs again until its count is spent.
    struct Repeat {
        std::string text;
        double next = 0.0;  // seconds after entering
        double every = 0.0;
        int left = 0;
        StepRun run;
    };

    void _hear(const RpcCall& call);
    void _keep_monsters(const RpcCall& call);
    void _run_repeats(double since);
    void _on_login(bool ok, const std::string& msg);
    void _enter();
    void _send_calls();
    void _run_due_steps(Moment now);
    void _accept_requests();
    void _answer_trade(const Json& state);

    const BotOptions _options;
    const SystemClock _clock;
    Game _game;
    Net _net;
    std::vector<Connection> _links;
    std::map<std::string, int, std::less<>> _peers;  // name -> peer, as the server gave them
    std::map<int, TilePos> _monsters;                 // server monsters in view, by id
    std::vector<Repeat> _repeats;
    const BotStep* _running = nullptr;
    double _since = 0.0;
    bool _failed = false;
    bool _relogin = false;  // the account existed: log into it after this poll
    bool _relogin_done = false;
    bool _quit = false;
    std::optional<Moment> _entered_at;
    std::size_t _next_step = 0;
    bool _trade_answered = false;
};

}  // namespace quelmar
