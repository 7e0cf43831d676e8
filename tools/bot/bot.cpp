/*
 * Plays one hero from the command's options: it logs in, enters the world, sends the listed raw
 * calls, then runs the timed steps and their repeats until the time is up, a step quits or the
 * connection fails. `run` holds the loop, and the handlers it connects mostly leave flags and
 * times for that loop to act on. Calls heard from the server are printed and also fill the maps of
 * peers and monsters, where steps look up their targets. Step times count from entering the world,
 * while the limit on the whole run counts from the login.
 */
#include "bot.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "net/core/all_calls.hpp"
#include "net/pve/pve_calls.hpp"
#include "call_check.hpp"

namespace quelmar {

namespace {

// The level travels as the game's own start-up argument, so the hero's skills and health fit it.
UserArgs hero_args(const BotOptions& options) {
    return options.level > 1 ? UserArgs({"--lvl=" + std::to_string(options.level)}) : UserArgs();
}

// The peer and name of a call that carries both first ([peer, name, ...]).
template <typename Call>
void learn_name(const RpcCall& call, std::map<std::string, int, std::less<>>& peers) {
    // A call that does not decode teaches nothing and is passed over.
    if (const std::optional<Call> c = protocol::decode<Call>(call.args)) {
        // The latest call wins, so a player who returns under another peer is found by the new
        // one.
        peers[c->name.value] = c->peer.value;
    }
}

}  // namespace

// `hero_args` reads the member because the parameter has been moved from. Members are built in the
// order they are declared, so `_options` must stand before `_game` in the class.
Bot::Bot(BotOptions options) : _options(std::move(options)), _game(hero_args(_options)), _net(UserArgs(), _clock, &_game) {
    _game.char_name = _options.name;
    _game.pos = _options.at;
    // Without the option the hero keeps the gold the game starts it with.
    if (_options.gold) {
        _game.gold = *_options.gold;
    }
}

int Bot::peer_named(std::string_view name) const {
    const auto it = _peers.find(name);
    return it == _peers.end() ? 0 : it->second;
}

int Bot::monster_near(int reach) const {
    const TilePos& at = _game.pos;
    // The first match is returned, so the lowest id comes out only while the map runs in ascending
    // order of id.
    for (const auto& [sid, tile] : _monsters) {
        // The reach is a square, tested on each axis alone. With reach 9 and the hero at
        // (100,100), a monster at (109,91) counts and one at (110,100) does not.
        if (tile.z == at.z && std::abs(tile.x - at.x) <= reach && std::abs(tile.y - at.y) <= reach) {
            return sid;
        }
    }
    return 0;
}

void Bot::repeat(double every, int times, StepRun run) {
    // The first run is due at the step's own time, so it happens in the same pass, once the due
    // steps are done. The text is copied for the error messages, as `_running` is cleared when the
    // step ends.
    _repeats.push_back(Repeat{_running != nullptr ? _running->text : "", _since, every, times, std::move(run)});
}

void Bot::_run_repeats(double since) {
    for (std::size_t i = 0; i < _repeats.size(); ++i) {
        Repeat& r = _repeats[i];
        // Catches up after a slow pass: with runs due at 10, 10.5 and 11, a pass at 11.1 makes all
        // three. A quit stops the rest.
        while (!_quit && r.left > 0 && r.next <= since) {
            // The count and the next time move on before the run, so a run that fails has used its
            // turn and is not tried again.
            --r.left;
            r.next += r.every;
            if (const std::string why = r.run(*this); !why.empty()) {
                std::cerr << "quelmar-bot: the step \"" << r.text << "\" did not run: " << why << '\n';
            }
        }
    }
    // Finished repeats are dropped after the loop, since erasing inside it would shift the entries
    // under the index.
    std::erase_if(_repeats, [](const Repeat& r) { return r.left <= 0; });
}

// The ids and tiles the server's monster calls give, for the steps that aim at a monster.
void Bot::_keep_monsters(const RpcCall& call) {
    if (call.name == protocol::MobAdd::INFO.name) {
        if (const auto c = protocol::decode<protocol::MobAdd>(call.args)) {
            for (const MobAddEntry& e : c->entries.value) {
                _monsters[e.id] = e.pos;
            }
        }
    } else if (call.name == protocol::MobUpd::INFO.name) {
        if (const auto c = protocol::decode<protocol::MobUpd>(call.args)) {
            for (const MobUpdEntry& e : c->entries.value) {
                // Only monsters already held are moved, so an update that comes after a removal
                // does not bring the monster back.
                if (const auto it = _monsters.find(e.id); it != _monsters.end()) {
                    it->second = e.pos;
                }
            }
        }
    } else if (call.name == protocol::MobDel::INFO.name) {
        if (const auto c = protocol::decode<protocol::MobDel>(call.args)) {
            for (const int id : c->ids.value) {
                _monsters.erase(id);
            }
        }
    } else if (call.name == protocol::MobDie::INFO.name) {
        if (const auto c = protocol::decode<protocol::MobDie>(call.args)) {
            _monsters.erase(c->sid.value);
        }
    }
}

void Bot::_hear(const RpcCall& call) {
    // `std::endl` flushes, so whoever reads the output sees the call at once.
    std::cout << "BOT " << call.name << ' ' << to_compact_json(call.args) << std::endl;
    // Calls of this service end here and are not compared with the player calls below.
    if (call.service == "Pve") {
        _keep_monsters(call);
        return;
    }
    if (call.name == protocol::Player::INFO.name) {
        if (const std::optional<protocol::Player> c = protocol::decode<protocol::Player>(call.args)) {
            // This call carries the name inside its info object, so `learn_name` does not fit it.
            _peers[json_text(c->info.value, "name")] = c->peer.value;
        }
    } else if (call.name == protocol::TradeRequest::INFO.name) {
        learn_name<protocol::TradeRequest>(call, _peers);
    } else if (call.name == protocol::DuelRequest::INFO.name) {
        learn_name<protocol::DuelRequest>(call, _peers);
    } else if (call.name == protocol::PartyInvite::INFO.name) {
        learn_name<protocol::PartyInvite>(call, _peers);
    }
}

void Bot::_on_login(bool ok, const std::string& msg) {
    if (ok) {
        std::cout << "BOT login ok como " << _options.acc << " (peer " << _net.my_id << ")" << std::endl;
        _enter();
        return;
    }
    // The same command line works on a second run: the account is there, so log into it.
    if (_options.create && !_relogin_done && msg == "Essa conta já existe.") {
        std::cout << "BOT a conta " << _options.acc << " já existe: entrando nela" << std::endl;
        // Only a flag is set, because this runs inside the network's update; the loop in `run`
        // does the reconnecting.
        _relogin = true;
        return;
    }
    std::cout << "BOT login recusado: " << msg << std::endl;
    _failed = true;
}

void Bot::_enter() {
    _net.enter_world();
    // This moment is second 0 for the steps, and until it is set the loop runs none.
    _entered_at = std::chrono::steady_clock::now();
    std::cout << "BOT entrou" << std::endl;
    _send_calls();
}

void Bot::_send_calls() {
    for (const BotCall& call : _options.calls) {
        const std::string target = call.service + "." + call.name;
        const std::optional<CallVerdict> verdict = CallLookup<protocol::AllCalls>::check(call.service, call.name, call.args);
        // The check only warns. The call is sent either way, which lets a run show how the server
        // takes a bad one.
        if (!verdict) {
            std::cerr << "quelmar-bot: " << target << " is no declared call; sent as given\n";
        } else if (!verdict->accepted) {
            std::cerr << "quelmar-bot: the decoder of " << target << " refuses " << to_compact_json(call.args)
                      << "; sent as given\n";
        }
        // A declared call goes the way its declaration says; an undeclared one is sent as
        // reliable.
        _net.send_raw(RpcCall{call.service, call.name, call.args}, !verdict || verdict->reliable);
    }
}

void Bot::_run_due_steps(Moment now) {
    const double since = std::chrono::duration<double>(now - *_entered_at).count();
    // Steps run in list order, and one that is not due holds back those behind it. The list
    // therefore has to be in order of time.
    while (!_quit && _next_step < _options.steps.size() && _options.steps[_next_step].at <= since) {
        const BotStep& step = _options.steps[_next_step++];
        _running = &step;
        // `repeat` reads these two fields while the step runs. The planned time is kept, not the
        // present one, so a late pass does not shift the repeats.
        _since = step.at;
        if (const std::string why = step.run(*this); !why.empty()) {
            std::cerr << "quelmar-bot: the step \"" << step.text << "\" did not run: " << why << '\n';
        }
        _running = nullptr;
    }
    // Called even when no step was due, since repeats outlast the step that started them.
    _run_repeats(since);
}

void Bot::_accept_requests() {
    _links.push_back(_net.trade_request.connect([this](int peer, const std::string&) { _net.trade("accept", peer); }));
    _links.push_back(_net.duel_request.connect([this](int peer, const std::string&) { _net.duel("accept", peer); }));
    _links.push_back(_net.party_invite.connect([this](int peer, const std::string&) { _net.party("accept", peer); }));
    _links.push_back(
        _net.guild_invite.connect([this](const std::string& guild, const std::string&) { _net.guild("accept", guild); }));
    _links.push_back(_net.trade_state.connect([this](const Json& state) { _answer_trade(state); }));
}

// Items offered to us get 100 gold (what the hero has, if less) once per trade; then the bot
// confirms whenever its confirmation is not standing.
void Bot::_answer_trade(const Json& state) {
    // The end of a trade clears the mark, so the next one gets its own offer.
    if (!json_bool(state, "active")) {
        _trade_answered = false;
        return;
    }
    const Json& mine = json_object(state, "mine");
    const bool offered_nothing = json_list(mine, "items").empty() && json_int(mine, "gold") == 0;
    if (!_trade_answered && offered_nothing && !json_list(json_object(state, "theirs"), "items").empty()) {
        _trade_answered = true;
        // Gold of 250 offers 100 and gold of 40 offers 40. The confirmation waits for a later
        // state, one that follows the offer.
        _net.trade("offer", 0, Json::array(), std::clamp<std::int64_t>(_game.gold, 0, 100));
        return;
    }
    // Confirms after its own offer, or once the other side has confirmed. The second case covers a
    // trade where they put in no items, which gets no offer from the bot.
    if (!json_bool(state, "my_ok") && (_trade_answered || json_bool(state, "their_ok"))) {
        _net.trade("confirm");
    }
}

int Bot::run() {
    // The tap and the handlers are set before the login, so the first answers are already heard.
    _net.set_call_tap([this](int, const RpcCall& call) { _hear(call); });
    _links.push_back(_net.login_result.connect([this](bool ok, const std::string& msg, const Json&) { _on_login(ok, msg); }));
    _links.push_back(_net.connection_lost.connect([this] {
        std::cout << "BOT conexão perdida" << std::endl;
        _failed = true;
    }));
    if (_options.autoaccept) {
        _accept_requests();
    }
    _net.login(_options.host, _options.port, _options.acc, _options.pw, _options.create);
    const Moment start = std::chrono::steady_clock::now();
    const Moment end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(_options.seconds));
    Moment last = start;
    while (!_quit && !_failed) {
        const Moment now = std::chrono::steady_clock::now();
        if (now >= end) {
            break;
        }
        _net.update(std::chrono::duration<double>(now - last).count());
        last = now;
        // Not from inside the poll that told us: the connection goes and comes back here.
        if (_relogin) {
            _relogin = false;
            _relogin_done = true;
            _net.disconnect_from_server();
            _net.login(_options.host, _options.port, _options.acc, _options.pw, false);
        }
        if (_entered_at) {
            // The clock is read again because the world may have been entered during the update
            // above, after `now` was taken; with `now` the time since entering could be negative.
            _run_due_steps(std::chrono::steady_clock::now());
        }
        // A pass comes about every 10 ms at best, so a step can start that much after its time.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (_failed) {
        return 1;
    }
    // Running out of time before entering the world counts as a failure, as a refused login does.
    if (!_entered_at) {
        std::cout << "BOT sem resposta do servidor em " << _options.seconds << " s" << std::endl;
        return 1;
    }
    _net.disconnect_from_server();
    std::cout << "BOT fim" << std::endl;
    return 0;
}

}  // namespace quelmar
