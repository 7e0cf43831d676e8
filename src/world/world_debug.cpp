// Developer options of the world scene: placing the hero, the zoom, the automatic walk and
// the screenshot.
#include <iostream>
#include <optional>

#include "engine/camera.hpp"
#include "engine/node_ref.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "engine/viewport.hpp"
#include "map/map_view.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr double DEFAULT_SHOT_DELAY = 2.5;
constexpr int AT_RADIUS = 12;

// "x,y" or "x,y,z" (z defaults to the surface).
std::optional<TilePos> tile_of(const std::string& text) {
    std::vector<int> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        const auto part = parse_number<int>(
            std::string_view(text).substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (!part) {
            return std::nullopt;
        }
        parts.push_back(*part);
        if (comma == std::string::npos) {
            break;
        }
        from = comma + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) {
        return std::nullopt;
    }
    return TilePos{parts[0], parts[1], parts.size() == 3 ? parts[2] : SURFACE_FLOOR};
}

}  // namespace

void World::_debug_args() {
    for (const std::string& arg : _services.args.all()) {
        if (arg.starts_with("--at=")) {
            const std::string value = arg.substr(5);
            const auto at = tile_of(value);
            if (!at) {
                std::cerr << "quelmar: --at= wants x,y or x,y,z in whole numbers, not \"" << value << "\"\n";
                continue;
            }
            view->set_floor(at->z);
            change_floor(_walkable_near(*at, {}, AT_RADIUS));
        } else if (arg.starts_with("--zoom=")) {
            const std::string value = arg.substr(7);
            const auto zoom = parse_number<double>(value);
            if (!zoom || *zoom <= 0.0) {
                std::cerr << "quelmar: --zoom= wants a number above 0, not \"" << value << "\"\n";
                continue;
            }
            debug_zoom = *zoom;
            _cam->set_zoom(Vec2{static_cast<float>(*zoom), static_cast<float>(*zoom)});
        } else if (arg == "--autowalk") {
            _autowalk = true;
        } else if (arg == "--inputtest") {
            const NodeRef<World> self(this);
            tree()->call_deferred([self] {
                if (World* w = self.get()) {
                    w->tree()->start(w->_input_test());
                }
            });
        } else if (arg == "--autofight") {
            _autofight = true;
        } else if (arg == "--spelltest") {
            const NodeRef<World> self(this);
            tree()->call_deferred([self] {
                if (World* w = self.get()) {
                    w->tree()->start(w->_spell_test());
                }
            });
        } else if (arg == "--gathertest") {
            _gather_test();
        } else if (arg == "--killtest" || arg == "--loottest" || arg == "--storytest") {
            const NodeRef<World> self(this);
            tree()->call_deferred([self, arg] {
                World* w = self.get();
                if (w == nullptr) {
                    return;
                }
                if (w->hud != nullptr && w->hud->story_shown()) {
                    w->hud->close_story();
                }
                w->tree()->start(arg == "--killtest" ? w->_kill_test()
                                 : arg == "--loottest" ? w->_loot_test()
                                                       : w->_story_test());
            });
        } else if (arg == "--traveltest") {
            tree()->create_timer(1.0, [this] { _travel_test(); }, this);
        } else if (arg.starts_with("--choose=")) {
            const std::string key = arg.substr(9);
            tree()->create_timer(1.0, [this, key] { _choose_test(key); }, this);
        }
    }
}

void World::_debug_screenshot() {
    const std::string shot = _services.args.value("--shot=");
    if (shot.empty()) {
        return;
    }
    double delay = DEFAULT_SHOT_DELAY;
    if (const std::string text = _services.args.value("--delay="); !text.empty()) {
        if (const auto value = parse_number<double>(text); value && *value >= 0.0) {
            delay = *value;
        } else {
            std::cerr << "quelmar: --delay= wants seconds, not \"" << text << "\"; waiting " << delay << " s\n";
        }
    }
    tree()->create_timer(
        delay,
        [this, shot] {
            SceneTree* scene_tree = tree();
            Viewport* vp = viewport();
            if (vp == nullptr) {
                std::cerr << "quelmar: screenshot " << shot << " not taken: nothing is drawn in this run\n";
                scene_tree->quit(1);
                return;
            }
            vp->capture_next_frame([scene_tree, shot](const Image& image) {
                if (const std::string error = image.save_png(shot); !error.empty()) {
                    std::cerr << "quelmar: screenshot not written to " << shot << ": " << error << '\n';
                    scene_tree->quit(1);
                    return;
                }
                scene_tree->quit(0);
            });
        },
        this);
}

}  // namespace quelmar
