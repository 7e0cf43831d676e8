#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "audio/music.hpp"
#include "audio/sfx.hpp"
#include "engine/clock.hpp"
#include "engine/mixer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/thread_pool.hpp"
#include "engine/user_args.hpp"
#include "engine/viewport.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/things.hpp"
#include "net/core/net.hpp"
#include "net/core/net_children.hpp"
#include "world/world.hpp"

namespace quelmar::test {

// A realm the world tests steer: arena foes set by hand, actions recorded, and sent on as the
// real realm sends them when `to_wire` is set (the windows' tests read the wire).
class RigRealm final : public Realm {
public:
    std::vector<int> foes;
    std::vector<std::string> actions;
    bool to_wire = false;
    std::vector<int> arena_foes() const override { return foes; }
    bool send(const std::string& action, const std::string& text = "", std::int64_t number = 0,
              const Json& items = Json::array()) override {
        actions.push_back(action);
        return !to_wire || Realm::send(action, text, number, items);
    }
};

// The services a world stands on, with a manual clock, keeping their files in one folder. The
// sprite catalogue is left for the user to load.
struct WorldRig {
    explicit WorldRig(const std::filesystem::path& folder) : dir(folder) {}

    std::filesystem::path dir;
    ManualClock clock;
    SceneTree tree{clock};
    Things things;
    Mixer mixer;
    Sfx sfx{mixer, clock, Rng(3), dir / "sounds"};
    ThreadPool pool{1};
    Music music{mixer, clock, tree.main_queue(), Music::pool_spawn(pool, tree.main_queue()), dir / "music"};
    Game game{UserArgs(), dir};
    Settings settings{dir / "settings.cfg"};
    RigRealm* realm = nullptr;
    Net net{UserArgs(), clock, children(), &game, &settings};
    UserArgs args;
    // The world's dice, for runs that must meet the same monsters; unset, a secure seed.
    std::optional<std::uint64_t> seed;

    NetChildren children() {
        auto made = std::make_unique<RigRealm>();
        realm = made.get();
        return NetChildren{nullptr, std::move(made), nullptr, nullptr};
    }
    WorldServices services() { return WorldServices{game, settings, sfx, music, things, net, args, &pool, seed}; }
    // A scene holding the world (and `hud` beside it, first), entered at once.
    World* enter(std::unique_ptr<WorldBundle> bundle, std::unique_ptr<Node> hud = nullptr) {
        auto scene = std::make_unique<Node>("WorldScene");
        if (hud) {
            scene->add_child(std::move(hud));
        }
        World* world = scene->add<World>(services(), std::move(bundle));
        tree.root().add_child(std::move(scene));
        return world;
    }
    void leave(World* world) { tree.root().remove_child(world->parent()); }
    void advance(double seconds) {
        clock.advance_ms(static_cast<std::int64_t>(seconds * 1000.0 + 0.5));
        tree.frame();
    }
    // One frame of 1/60 s processed and drawn; its wall time in milliseconds.
    double drawn_frame(Viewport& viewport, Renderer& renderer) {
        const auto start = std::chrono::steady_clock::now();
        advance(1.0 / 60.0);
        viewport.draw(renderer);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

}  // namespace quelmar::test
