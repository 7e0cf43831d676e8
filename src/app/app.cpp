/*
 * Runs the program as a chain of scenes in one tree: a server scene alone, or a window whose title
 * scene leads to the world and back. The title knows nothing of the App; it gets a set of
 * callbacks that start a background load, poll it and turn its bundle into a world scene. Those
 * callbacks capture the App, so the scenes must be gone before it is, which the destructor's order
 * ensures. start must succeed before run or frame is called. Each frame passes input to the
 * viewport, processes the tree and then draws.
 */
#include "app/app.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "audio/sfx.hpp"
#include "engine/sound_player.hpp"
#include "engine/version.hpp"
#include "net/core/server_main.hpp"
#include "app/world_scene.hpp"
#include "ui/hud/hud.hpp"
#include "ui/menu/menu.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

namespace {

// Whole microseconds: 1,000,000 / 60 is cut to 16,666.
constexpr auto FRAME = std::chrono::microseconds(1'000'000 / 60);
constexpr Color CLEAR{0.03f, 0.035f, 0.05f, 1.0f};

}  // namespace

// Lets the interface play sounds through Sfx while knowing only SoundPlayer. It holds a reference,
// so it must not be played once the services are gone.
class App::ClickSound final : public SoundPlayer {
public:
    explicit ClickSound(Sfx& sfx) : _sfx(sfx) {}
    void play(std::string_view name, bool vary_pitch) override { _sfx.play(name, vary_pitch ? 0.08 : 0.0); }

private:
    Sfx& _sfx;
};

// Without a clock the App uses its own. A clock passed in is kept by reference and must outlive
// the App.
App::App(UserArgs args, const Clock* clock)
    : _args(std::move(args)), _clock(clock != nullptr ? *clock : _system_clock), _tree(_clock) {
    _services = std::make_unique<Services>(_args, _clock, _tree);
    _services->net().fallback_ip = std::string(FALLBACK_IP);
}

App::~App() {
    // The server role never attached a platform or the styles. Otherwise these pointers are
    // cleared while their targets still exist.
    if (_services && !_services->server()) {
        _services->attach_platform(nullptr);
        UIStyle::set_sfx(nullptr);
        UIStyle::set_things(nullptr);
    }
    // A load still running reads into the services; then the scene goes before the services
    // it leans on (Services' destructor removes it), and the viewport after the scene.
    _loader.reset();
    _services.reset();
    _tree.set_viewport(nullptr);
    _viewport.reset();
}

std::string App::start() {
    // Returns before any window is made, so window, viewport and platform stay null for the whole
    // server run, and frame relies on that.
    if (_services->server()) {
        _tree.change_scene(std::make_unique<ServerMain>(_services->net(), _args));
        return "";
    }
    Window::Options options;
    options.title = GAME_TITLE;
    _window = Window::open(options);
    if (!_window) {
        return "cannot open the game window";
    }
    _viewport = std::make_unique<Viewport>(_tree);
    _viewport->set_window(_window.get());
    _viewport->set_clear_color(CLEAR);
    _viewport->set_size(_window->size());
    _tree.set_viewport(_viewport.get());
    _platform = std::make_unique<WindowPlatform>(*_window);
    _services->attach_platform(_platform.get());
    _click = std::make_shared<ClickSound>(_services->sfx());
    UIStyle::set_sound_player(_click);
    UIStyle::set_things(&_services->things());
    // Last, because the title is given the click sound and services prepared above.
    _tree.change_scene(make_title());
    return "";
}

std::unique_ptr<Node> App::make_title() {
    TitleLinks links;
    links.request_load = [this] { _request_load(); };
    links.load_status = [this] {
        using Status = TitleLinks::LoadStatus;
        if (!_loader) {
            return Status::none;
        }
        switch (_loader->status()) {
            case WorldLoader::Status::loading:
                return Status::loading;
            case WorldLoader::Status::ready:
                return Status::loaded;
            case WorldLoader::Status::failed:
                return Status::failed;
            // Neither state has anything to wait for, so the title sees them as if no load had
            // been asked for.
            case WorldLoader::Status::idle:
            case WorldLoader::Status::taken:
                break;
        }
        return Status::none;
    };
    links.load_progress = [this] { return _loader ? _loader->progress() : 0.0f; };
    // Without a loader this returns null and leaves error untouched. The loader is dropped even
    // when the load failed, which is what lets the title request another.
    links.take_world = [this](std::string& error) -> std::unique_ptr<Node> {
        if (!_loader) {
            return nullptr;
        }
        auto bundle = _loader->take();
        _loader.reset();
        return _make_world(std::move(bundle), error);
    };
    // Reads the map on the calling thread, so no frame runs until it is done.
    links.load_world_direct = [this](std::string& error) {
        return _make_world(WorldLoader::load_now(WorldLoader::default_map_path(), &_services->things()), error);
    };
    links.capture_frame = [this](std::function<void(const Image&)> callback) {
        if (_viewport) {
            _viewport->capture_next_frame(std::move(callback));
        }
    };
    links.is_phone = [] { return false; };
    // Worked out before the flag is cleared below. Only the first title can jump straight into the
    // world; coming back from the world shows the menu even with --load given.
    links.enter_world_now = _first_title && std::any_of(_args.all().begin(), _args.all().end(), [](const std::string& a) {
                                return a.starts_with("--new=") || a == "--load";
                            });
    _first_title = false;
    links.version = VERSION;
    links.default_server = std::string(DEFAULT_SERVER);
    TitleServices services{_services->game(), _services->things(), _services->net(), &_services->music(), _click};
    return std::make_unique<Menu>(std::move(services), std::move(links), _args);
}

void App::_request_load() {
    // A load that is running, ready or failed is kept, so repeated requests do not start a second
    // one.
    if (_loader && _loader->status() != WorldLoader::Status::taken) {
        return;
    }
    _loader = std::make_unique<WorldLoader>(_services->pool());
    _loader->start(WorldLoader::default_map_path(), &_services->things());
}

std::unique_ptr<Node> App::_make_world(std::unique_ptr<WorldBundle> bundle, std::string& error) {
    if (!bundle) {
        error = "no world was loaded";
        return nullptr;
    }
    if (!bundle->map) {
        // The loader's own reason is preferred; the path is the fallback when it gave none.
        error = bundle->error.empty() ? bundle->map_path.string() + ": no map" : bundle->error;
        return nullptr;
    }
    const WorldServices world{_services->game(),   _services->settings(), _services->sfx(),
                              _services->music(),  _services->things(),   _services->net(), _args,
                              &_services->pool(),  std::nullopt};
    auto hud = std::make_unique<HUD>();
    // The scene change waits for the frame's end, so the button that asks for it finishes first.
    hud->to_title = [this] { _tree.change_scene(make_title()); };
    hud->is_phone = [this] { return _platform != nullptr && _platform->is_phone(); };
    hud->has_touchscreen = [this] { return _platform != nullptr && _platform->has_touchscreen(); };
    return std::make_unique<WorldScene>(world, std::move(bundle), std::move(hud));
}

void App::frame() {
    if (_window) {
        _viewport->set_size(_window->size());
        for (InputEvent& event : _window->poll_events()) {
            if (event.type == InputEvent::Type::quit) {
                _tree.quit(0);
            }
            _viewport->push_input(std::move(event));
        }
    }
    _tree.frame();
    // The server stops here every frame, having nothing to draw, and a frame that asked to quit is
    // not drawn either.
    if (!_window || _tree.quit_requested()) {
        return;
    }
    // Taken again, since the tree has run since the size was read for the input.
    _viewport->set_size(_window->size());
    Renderer& renderer = _window->renderer();
    _viewport->draw(renderer);
    renderer.present();
    _window->set_text_input(_viewport->wants_text_input());
}

int App::run() {
    while (!_tree.quit_requested()) {
        const auto begin = std::chrono::steady_clock::now();
        frame();
        // Measured from the frame's start: 5 ms of work sleeps about 11.7 ms, while 20 ms does not
        // sleep at all. Lost time is not caught up.
        std::this_thread::sleep_until(begin + FRAME);
    }
    return _tree.exit_status();
}

}  // namespace quelmar
