// quelmar-bot --acc=NAME --pw=SECRET [--create] [--host=127.0.0.1] [--port=7171] [--name=Bot]
//             [--seconds=30]
// Logs into a Quelmar server, enters the world, walks a small square and prints every server
// message it hears as a "BOT" line; exits 1 when the login fails.
#include <charconv>
#include <chrono>
#include <iostream>
#include <thread>

#include "engine/clock.hpp"
#include "engine/user_args.hpp"
#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"

namespace {

using namespace quelmar;

int number_or(const UserArgs& args, std::string_view prefix, int fallback) {
    const std::string text = args.value(prefix);
    int value = fallback;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size() ? value : fallback;
}

// Prints what the server tells the world about the other players.
class PrintingWorld final : public NetWorldPort {
public:
    void net_player(int peer, const Json& data) override {
        std::cout << "BOT jogador " << peer << ": " << json_text(data, "name") << " em (" << json_int(data, "x") << ", "
                  << json_int(data, "y") << ", " << json_int(data, "z") << ")" << std::endl;
    }
    void net_move(int peer, const TilePos& t, int) override {
        std::cout << "BOT movimento " << peer << " -> (" << t.x << ", " << t.y << ", " << t.z << ")" << std::endl;
    }
    void net_gone(int peer) override { std::cout << "BOT saiu de vista: " << peer << std::endl; }
    void net_say(int peer, const std::string& text) override {
        std::cout << "BOT fala " << peer << ": " << text << std::endl;
    }
    void net_damage(int, std::int64_t, int) override {}
    void net_hurt(int, std::int64_t, std::int64_t, std::int64_t) override {}
    void net_death_penalty(const std::string&, const std::string&) override {}
    void show_message(const std::string& text, const Color&) override { std::cout << "BOT " << text << std::endl; }
    void gain_xp(std::int64_t) override {}
    int target_peer() const override { return 0; }
    void clear_target() override {}
    void set_player_mark(int skull, const std::string& guild) override {
        std::cout << "BOT marca " << skull << ", guilda \"" << guild << "\"" << std::endl;
    }
    void set_player_guild(int, const std::string&) override {}
};

int run(const UserArgs& args) {
    const std::string acc = args.value("--acc=");
    const std::string pw = args.value("--pw=");
    if (acc.empty() || pw.empty()) {
        std::cerr << "usage: quelmar-bot --acc=NAME --pw=SECRET [--create] [--host=H] [--port=N] [--name=N] "
                     "[--seconds=S]\n";
        return 2;
    }
    const std::string host = args.value("--host=").empty() ? "127.0.0.1" : args.value("--host=");
    const int port = number_or(args, "--port=", Net::PORT);
    const int seconds = number_or(args, "--seconds=", 30);
    const std::string name = args.value("--name=").empty() ? "Bot" : args.value("--name=");

    const SystemClock clock;
    Net net(UserArgs(), clock);
    PrintingWorld world;
    net.world = &world;
    bool answered = false;
    bool entered = false;
    const Connection on_login = net.login_result.connect([&](bool ok, const std::string& msg, const Json&) {
        answered = true;
        if (!ok) {
            std::cerr << "BOT login recusado: " << msg << '\n';
            return;
        }
        std::cout << "BOT login ok como " << acc << " (peer " << net.my_id << ")" << std::endl;
        net.set_online(true);
        net.send(RpcHost::SERVER_ID, protocol::Enter{Json{{"name", name}, {"pos", Json::array({100, 100, 7})}}});
        entered = true;
    });
    const Connection on_chat = net.chat.connect([](const std::string& channel, const std::string& from,
                                                   const std::string& text) {
        std::cout << "BOT [" << channel << "] " << (from.empty() ? "" : from + ": ") << text << std::endl;
    });
    const Connection on_notice = net.notice.connect([](const std::string& text) {
        std::cout << "BOT aviso: " << text << std::endl;
    });
    const Connection on_lost = net.connection_lost.connect([&] { answered = true; entered = false; });

    net.login(host, port, acc, pw, args.has("--create"));
    const auto start = std::chrono::steady_clock::now();
    int step = 0;
    auto next_step = start;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
        net.update(0.0);
        if (answered && !entered) {
            return 1;
        }
        if (entered && std::chrono::steady_clock::now() >= next_step) {
            // Around a 4 x 4 square: east, south, west, north.
            const int k = step % 4;
            const int side = (step / 4) % 4;
            const int xs[] = {k, 4, 4 - k, 0};
            const int ys[] = {0, k, 4, 4 - k};
            net.send_move(TilePos{100 + xs[side], 100 + ys[side], 7}, (side + 1) % 4);
            ++step;
            next_step += std::chrono::milliseconds(500);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    net.disconnect_from_server();
    return entered ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return run(UserArgs::from_main(argc, argv)); }
