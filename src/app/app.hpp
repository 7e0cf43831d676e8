#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/services.hpp"
#include "app/window_platform.hpp"
#include "engine/clock.hpp"
#include "engine/image.hpp"
#include "engine/scene_tree.hpp"
#include "engine/user_args.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "world/world_loader.hpp"

namespace quelmar {

class SoundPlayer;

// The program: the services, the window and the scene loop, with the title and world scenes
// it makes. main() only builds one and runs it; benchmarks and tests drive it frame by frame.
class App {
public:
    // Project settings.
    static constexpr std::string_view DEFAULT_SERVER = "127.0.0.1:7171";
    static constexpr std::string_view FALLBACK_IP = "";

    explicit App(UserArgs args, const Clock* clock = nullptr);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Builds the first scene and, outside the server role, opens the window. "" or what failed.
    std::string start();
    // Frames until the tree quits; the exit status.
    int run();
    // One frame: input, processing, drawing, frame captures, present.
    void frame();

    SceneTree& tree() { return _tree; }
    Services& services() { return *_services; }
    Window* window() const { return _window.get(); }
    Viewport* viewport() const { return _viewport.get(); }

    // The background world load has finished and waits to be taken.
    bool world_ready() const { return _loader && _loader->status() == WorldLoader::Status::ready; }
    // The title scene with the program's links.
    std::unique_ptr<Node> make_title();

private:
    class ClickSound;

    // The world scene from a read bundle; null with the map's path and reason when it has no map.
    std::unique_ptr<Node> _make_world(std::unique_ptr<WorldBundle> bundle, std::string& error);
    void _request_load();

    const UserArgs _args;
    const SystemClock _system_clock;
    const Clock& _clock;
    SceneTree _tree;
    std::unique_ptr<Services> _services;
    std::unique_ptr<Window> _window;
    std::unique_ptr<Viewport> _viewport;
    std::unique_ptr<WindowPlatform> _platform;
    std::shared_ptr<SoundPlayer> _click;
    std::unique_ptr<WorldLoader> _loader;
    bool _first_title = true;
};

}  // namespace quelmar
