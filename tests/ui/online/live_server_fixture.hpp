#pragma once

// The real server on loopback with bots beside it, and the pictured client in this process: the
// forged map's world, the HUD with its online layer, the software renderer at 1280 x 720. The
// client's clock follows the wall clock, as the server's does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/items.hpp"
#include "engine/files.hpp"
#include "engine/signal.hpp"
#include "engine/text.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/things_item_images.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"
#include "support/test_server.hpp"
#include "ui/hud/hud.hpp"
#include "ui/hud/hud_fixture.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "world/world_rig.hpp"

namespace quelmar::test::online {

class LiveServerTest : public ::testing::Test {
protected:
    static constexpr double STEP = 0.01;

    TempDir root;
    int port = 0;
    std::unique_ptr<ChildProcess> server;
    std::unique_ptr<WorldRig> rig;
    std::unique_ptr<Window> window;
    std::unique_ptr<Viewport> viewport;
    World* world = nullptr;
    HUD* hud = nullptr;
    OnlineUI* online = nullptr;

    void TearDown() override {
        if (world != nullptr) {
            rig->net.disconnect_from_server();
            rig->leave(world);
            world = nullptr;
        }
        if (server != nullptr) {
            const ChildProcess::Result end = server->stop();
            if (HasFailure()) {
                std::cerr << "the server said:\n" << end.out << end.err;
            }
        }
        Items::set_image_source(nullptr);
        viewport.reset();
        rig.reset();
    }

    // The server's own folder of the test server, where its files are read at start.
    std::filesystem::path server_data() const { return root.path() / "server" / "server_test"; }
    // A file the server reads at start, written before it starts.
    void server_file(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(server_data());
        std::ofstream(server_data() / name, std::ios::binary) << text;
    }

    // The server on a free port once it says it is open; "" or why not.
    std::string start_server() {
        TestServer started =
            start_test_server({QUELMAR_BINARY, root.path() / "server", data_dir(), root.path() / "server_log"}, 60.0);
        server = std::move(started.process);
        port = started.port;
        return started.failure;
    }

    // The bot as a player would run it, on this server, for `seconds`.
    std::unique_ptr<ChildProcess> bot(const std::string& name, std::vector<std::string> args, double seconds) {
        args.insert(args.end(), {"--acc=" + to_lower(name), "--pw=segredo", "--create", "--name=" + name,
                                 "--port=" + std::to_string(port), "--seconds=" + std::to_string(seconds)});
        const std::filesystem::path logs = root.path() / ("bot_" + name + "_" + std::to_string(++_bots));
        std::filesystem::create_directories(logs);
        return std::make_unique<ChildProcess>(QUELMAR_BOT_BINARY, args, headless_env(root.path() / "server", data_dir()),
                                              logs);
    }

    // The client's network and frames for `seconds` of wall time, or until `done` holds.
    bool pump_until(const std::function<bool()>& done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (done && done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(STEP));
            const double dt = _wall_step();
            rig->net.update(dt);
            rig->advance(dt);
        }
        return done && done();
    }
    void pump(double seconds) { pump_until(nullptr, seconds); }

    // Logs a new account in and enters the forged map at the temple of `town`, with the hero
    // `outfit` makes; "" or why not.
    std::string enter(const std::string& name, const std::string& town, const std::function<void(Game&)>& outfit) {
        rig = std::make_unique<WorldRig>(root.path() / "client");
        std::filesystem::create_directories(rig->dir);
        rig->seed = 11;
        if (const std::string error = rig->things.load(data_dir()); !error.empty()) {
            return "the sprite catalogue: " + error;
        }
        UIStyle::set_things(&rig->things);
        Items::set_image_source(std::make_shared<ThingsItemImages>(rig->things));
        window = hud::open_render_window();
        if (window == nullptr) {
            return "no software window";
        }
        viewport = std::make_unique<Viewport>(rig->tree);
        viewport->set_size({1280, 720});
        auto bundle = WorldLoader::load_now(WorldLoader::default_map_path(), &rig->things);
        if (!bundle || !bundle->map) {
            return "the forged map did not load";
        }

        bool answered = false;
        std::string refusal;
        const Connection link = rig->net.login_result.connect([&](bool ok, const std::string& msg, const Json&) {
            answered = true;
            refusal = ok ? "" : msg;
        });
        rig->net.login("127.0.0.1", port, to_lower(name), "segredo", true);
        if (!_pump_network([&] { return answered; }, 20.0)) {
            return "no login answer";
        }
        if (!refusal.empty()) {
            return "login refused: " + refusal;
        }
        Game& game = rig->game;
        game.new_game(name, "aprendiz");
        game.seen_intro = true;
        game.home_city = town;
        if (outfit) {
            outfit(game);
        }
        rig->net.set_online(true);
        auto owned = std::make_unique<HUD>();
        hud = owned.get();
        world = rig->enter(std::move(bundle), std::move(owned));
        online = hud->online_ui;
        pump(0.5);
        return online != nullptr ? "" : "the HUD made no online layer";
    }

    // The screen as the player sees it now, into artifacts/.
    Image shoot(const std::string& name) {
        pump(0.1);
        return hud::shoot(*viewport, *window, name);
    }

    // The hero set down on the tile, the zone line following.
    void move_hero(TilePos tile) {
        world->place_creature(*world->player, tile);
        rig->game.pos = tile;
        hud->set_zone(world->map->is_protection_zone(tile) ? world->town_name_at(tile) : "");
    }

private:
    // Before the world exists, only the network and the clock run.
    bool _pump_network(const std::function<bool()>& done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(STEP));
            const double dt = _wall_step();
            rig->clock.advance_ms(static_cast<std::int64_t>(dt * 1000.0 + 0.5));
            rig->net.update(dt);
        }
        return done();
    }

    // The wall time since the last step, whole milliseconds, so the client's clock keeps up
    // with the server's however slow a frame is.
    double _wall_step() {
        const auto now = std::chrono::steady_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - _last_step).count();
        _last_step += std::chrono::milliseconds(ms);
        return static_cast<double>(std::clamp<std::int64_t>(ms, 1, 1000)) / 1000.0;
    }

    int _bots = 0;
    std::chrono::steady_clock::time_point _last_step = std::chrono::steady_clock::now();
};

}  // namespace quelmar::test::online
