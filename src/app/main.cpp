// quelmar: the single-player game, the online client and, with --server, the online server.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "app/services.hpp"
#include "app/world_scene.hpp"
#include "engine/clock.hpp"
#include "engine/node.hpp"
#include "engine/scene_tree.hpp"
#include "engine/user_args.hpp"
#include "engine/version.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "net/server_main.hpp"

namespace {

constexpr auto FRAME = std::chrono::microseconds(1'000'000 / 60);

// Until the menu exists, the title is a stand-in: a hero made by the user arguments (--new=,
// --load), or the save when the game starts without arguments, goes straight into the world.
std::unique_ptr<quelmar::Node> make_title_scene(quelmar::Services& services, const quelmar::UserArgs& args) {
    const bool made = std::any_of(args.all().begin(), args.all().end(), [](const std::string& arg) {
        return arg.starts_with("--new=") || arg == "--load";
    });
    quelmar::Game& game = services.game();
    const bool loaded = !made && args.empty() && game.has_save() && game.load_game();
    if (!made && !loaded) {
        return std::make_unique<quelmar::Node>("Title");
    }
    auto bundle = quelmar::WorldLoader::load_now(quelmar::WorldLoader::default_map_path(), &services.things());
    const quelmar::WorldServices world_services{services.game(),   services.settings(), services.sfx(),
                                                services.music(),  services.things(),   services.net(),
                                                args};
    return std::make_unique<quelmar::WorldScene>(world_services, std::move(bundle));
}

int run_headless(quelmar::SceneTree& tree) {
    while (!tree.quit_requested()) {
        const auto start = std::chrono::steady_clock::now();
        tree.frame();
        std::this_thread::sleep_until(start + FRAME);
    }
    return tree.exit_status();
}

int run_windowed(quelmar::SceneTree& tree, quelmar::Window& window) {
    quelmar::Viewport viewport(tree);
    viewport.set_window(&window);
    viewport.set_clear_color({0.03f, 0.035f, 0.05f, 1.0f});
    while (!tree.quit_requested()) {
        const auto start = std::chrono::steady_clock::now();
        viewport.set_size(window.size());
        for (quelmar::InputEvent& event : window.poll_events()) {
            if (event.type == quelmar::InputEvent::Type::quit) {
                tree.quit(0);
            }
            viewport.push_input(std::move(event));
        }
        tree.frame();
        if (tree.quit_requested()) {
            break;
        }
        viewport.set_size(window.size());
        viewport.draw(window.renderer());
        window.renderer().present();
        window.set_text_input(viewport.wants_text_input());
        std::this_thread::sleep_until(start + FRAME);
    }
    return tree.exit_status();
}

int run(const quelmar::UserArgs& args) {
    if (args.has("--version")) {
        std::cout << quelmar::GAME_TITLE << ' ' << quelmar::VERSION << '\n';
        return 0;
    }
    const quelmar::SystemClock clock;
    quelmar::SceneTree tree(clock);
    quelmar::Services services(args, clock, tree);
    // The server never opens a window.
    if (services.server()) {
        tree.change_scene(std::make_unique<quelmar::ServerMain>(services.net(), args));
        return run_headless(tree);
    }
    tree.change_scene(make_title_scene(services, args));
    quelmar::Window::Options options;
    options.title = quelmar::GAME_TITLE;
    const auto window = quelmar::Window::open(options);
    if (!window) {
        std::cerr << "quelmar: cannot open the game window\n";
        return 1;
    }
    return run_windowed(tree, *window);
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
