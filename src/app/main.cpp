// quelmar: the single-player game, the online client and, with --server, the online server.
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "engine/clock.hpp"
#include "engine/node.hpp"
#include "engine/scene_tree.hpp"
#include "engine/user_args.hpp"
#include "engine/version.hpp"
#include "net/net.hpp"
#include "net/server_main.hpp"

namespace {

// Until the menu exists, the title scene is an empty node.
std::unique_ptr<quelmar::Node> make_title_scene() { return std::make_unique<quelmar::Node>("Title"); }

int run(const quelmar::UserArgs& args) {
    if (args.has("--version")) {
        std::cout << quelmar::GAME_TITLE << ' ' << quelmar::VERSION << '\n';
        return 0;
    }
    const quelmar::SystemClock clock;
    quelmar::SceneTree tree(clock);
    // The process-wide services live under the root, before and across every scene.
    auto* net = tree.root().add<quelmar::Net>(args, clock);
    if (args.has("--server")) {
        tree.change_scene(std::make_unique<quelmar::ServerMain>(*net, args));
    } else {
        tree.change_scene(make_title_scene());
    }
    constexpr auto FRAME = std::chrono::microseconds(1'000'000 / 60);
    while (!tree.quit_requested()) {
        const auto start = std::chrono::steady_clock::now();
        tree.frame();
        std::this_thread::sleep_until(start + FRAME);
    }
    return tree.exit_status();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(quelmar::UserArgs::from_main(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "quelmar: " << e.what() << '\n';
        return 1;
    }
}
