#include "app/app.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "audio/sfx.hpp"
#include "engine/sound_player.hpp"
#include "engine/version.hpp"
#include "net/server_main.hpp"
#include "app/world_scene.hpp"
#include "ui/hud.hpp"
#include "ui/menu.hpp"
#include "ui/skill_icons.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

namespace {

constexpr auto FRAME = std::chrono::microseconds(1'000'000 / 60);
constexpr Color CLEAR{0.03f, 0.035f, 0.05f, 1.0f};

}  // namespace

class App::ClickSound final : public SoundPlayer {
public:
    explicit ClickSound(Sfx& sfx) : sfx_(sfx) {}
    void play(std::string_view name, bool vary_pitch) override { sfx_.play(name, vary_pitch ? 0.08 : 0.0); }

private:
    Sfx& sfx_;
};

App::App(UserArgs args, const Clock* clock)
    : args_(std::move(args)), clock_(clock != nullptr ? *clock : system_clock_), tree_(clock_) {
    services_ = std::make_unique<Services>(args_, clock_, tree_);
    services_->net().fallback_ip = std::string(FALLBACK_IP);
}

App::~App() {
    if (services_ && !services_->server()) {
        services_->attach_platform(nullptr);
        UIStyle::set_sfx(nullptr);
        UIStyle::set_things(nullptr);
        SkillIcons::set_things(nullptr);
    }
    // A load still running reads into the services; then the scene goes before the services
    // it leans on (Services' destructor removes it), and the viewport after the scene.
    loader_.reset();
    services_.reset();
    tree_.set_viewport(nullptr);
    viewport_.reset();
}

std::string App::start() {
    if (services_->server()) {
        tree_.change_scene(std::make_unique<ServerMain>(services_->net(), args_));
        return "";
    }
    Window::Options options;
    options.title = GAME_TITLE;
    window_ = Window::open(options);
    if (!window_) {
        return "cannot open the game window";
    }
    viewport_ = std::make_unique<Viewport>(tree_);
    viewport_->set_window(window_.get());
    viewport_->set_clear_color(CLEAR);
    viewport_->set_size(window_->size());
    tree_.set_viewport(viewport_.get());
    platform_ = std::make_unique<WindowPlatform>(*window_);
    services_->attach_platform(platform_.get());
    click_ = std::make_shared<ClickSound>(services_->sfx());
    UIStyle::set_sound_player(click_);
    UIStyle::set_things(&services_->things());
    SkillIcons::set_things(&services_->things());
    tree_.change_scene(make_title());
    return "";
}

std::unique_ptr<Node> App::make_title() {
    TitleLinks links;
    links.request_load = [this] { _request_load(); };
    links.load_status = [this] {
        using Status = TitleLinks::LoadStatus;
        if (!loader_) {
            return Status::none;
        }
        switch (loader_->status()) {
            case WorldLoader::Status::loading:
                return Status::loading;
            case WorldLoader::Status::ready:
                return Status::loaded;
            case WorldLoader::Status::failed:
                return Status::failed;
            case WorldLoader::Status::idle:
            case WorldLoader::Status::taken:
                break;
        }
        return Status::none;
    };
    links.load_progress = [this] { return loader_ ? loader_->progress() : 0.0f; };
    links.take_world = [this](std::string& error) -> std::unique_ptr<Node> {
        if (!loader_) {
            return nullptr;
        }
        auto bundle = loader_->take();
        loader_.reset();
        return _make_world(std::move(bundle), error);
    };
    links.load_world_direct = [this](std::string& error) {
        return _make_world(WorldLoader::load_now(WorldLoader::default_map_path(), &services_->things()), error);
    };
    links.capture_frame = [this](std::function<void(const Image&)> callback) {
        if (viewport_) {
            viewport_->capture_next_frame(std::move(callback));
        }
    };
    links.is_phone = [] { return false; };
    links.enter_world_now = first_title_ && std::any_of(args_.all().begin(), args_.all().end(), [](const std::string& a) {
                                return a.starts_with("--new=") || a == "--load";
                            });
    first_title_ = false;
    links.version = VERSION;
    links.default_server = std::string(DEFAULT_SERVER);
    TitleServices services{services_->game(), services_->things(), services_->net(), &services_->music(), click_};
    return std::make_unique<Menu>(std::move(services), std::move(links), args_);
}

void App::_request_load() {
    if (loader_ && loader_->status() != WorldLoader::Status::taken) {
        return;
    }
    loader_ = std::make_unique<WorldLoader>(services_->pool());
    loader_->start(WorldLoader::default_map_path(), &services_->things());
}

std::unique_ptr<Node> App::_make_world(std::unique_ptr<WorldBundle> bundle, std::string& error) {
    if (!bundle) {
        error = "no world was loaded";
        return nullptr;
    }
    if (!bundle->map) {
        error = bundle->error.empty() ? bundle->map_path.string() + ": no map" : bundle->error;
        return nullptr;
    }
    const WorldServices world{services_->game(),   services_->settings(), services_->sfx(),
                              services_->music(),  services_->things(),   services_->net(), args_,
                              &services_->pool()};
    auto hud = std::make_unique<HUD>();
    // The scene change waits for the frame's end, so the button that asks for it finishes first.
    hud->to_title = [this] { tree_.change_scene(make_title()); };
    hud->is_phone = [this] { return platform_ != nullptr && platform_->is_phone(); };
    return std::make_unique<WorldScene>(world, std::move(bundle), std::move(hud));
}

void App::frame() {
    if (window_) {
        viewport_->set_size(window_->size());
        for (InputEvent& event : window_->poll_events()) {
            if (event.type == InputEvent::Type::quit) {
                tree_.quit(0);
            }
            viewport_->push_input(std::move(event));
        }
    }
    tree_.frame();
    if (!window_ || tree_.quit_requested()) {
        return;
    }
    viewport_->set_size(window_->size());
    Renderer& renderer = window_->renderer();
    viewport_->draw(renderer);
    renderer.present();
    window_->set_text_input(viewport_->wants_text_input());
}

int App::run() {
    while (!tree_.quit_requested()) {
        const auto begin = std::chrono::steady_clock::now();
        frame();
        std::this_thread::sleep_until(begin + FRAME);
    }
    return tree_.exit_status();
}

}  // namespace quelmar
