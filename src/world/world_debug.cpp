// Developer options of the world scene: placing the hero, the zoom, the automatic walk and
// the screenshot.
#include <iostream>
#include <optional>

#include "engine/camera.hpp"
#include "engine/node_ref.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "engine/viewport.hpp"
#include "game/settings.hpp"
#include "map/map_view.hpp"
#include "world/content_validator.hpp"
#include "world/dev_options.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Turns the command line into actions on the running world. _dev_options holds one row per option,
// with its name, how the name is matched, when it runs and the function to call; _debug_args looks
// up each argument there and runs the row at once, deferred or after a delay. _debug_screenshot
// stands apart from the table: it reads its own two options, waits, saves one frame and ends the
// program with an exit code that tells a script whether the picture was written.
constexpr double DEFAULT_SHOT_DELAY = 2.5;
// How far from the tile given to --at= the search for walkable ground may go, so the hero can land
// beside the requested tile.
constexpr int AT_RADIUS = 12;

// "x,y" or "x,y,z" (z defaults to the surface).
std::optional<TilePos> tile_of(const std::string& text) {
    // Cuts the text at each comma and stops at the first piece that is not a whole number. "10,20"
    // gives two parts and the surface floor, "10,20,3" gives floor 3, and "10" or "1,2,3,4" is
    // refused by the count check below.
    std::vector<int> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // The last piece has no comma after it, so its length is npos and it takes the rest of the
        // text.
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

// A family's tail without its "=": "=cb" is "cb".
std::string family_mode(const std::string& tail) { return tail.starts_with('=') ? tail.substr(1) : tail; }

}  // namespace

// Does nothing without a hud or when no story is open, so a test can call it without checking
// first.
void World::_close_prologue() {
    if (hud != nullptr && hud->story_shown()) {
        hud->close_story();
    }
}

// The rows are static, so the returned span stays valid after the call. The functions get the
// world as a parameter because the table is shared and holds no world of its own. A row that sets
// act_with_next leaves act null, and it must then be AT_ONCE or FLAG, since the delayed timings
// call act alone.
std::span<const DevOption> World::_dev_options() {
    // In the order of the developer's list; no name begins with another row's name.
    static const DevOption TABLE[] = {
        {"--at=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string& value) {
             // Text that does not parse prints a message and leaves the hero where he is; the run
             // goes on.
             const auto at = tile_of(value);
             if (!at) {
                 std::cerr << "quelmar: --at= wants x,y or x,y,z in whole numbers, not \"" << value << "\"\n";
                 return;
             }
             w.view->set_floor(at->z);
             w.change_floor(w._walkable_near(*at, {}, AT_RADIUS));
         }},
        {"--zoom=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string& value) {
             const auto zoom = parse_number<double>(value);
             // Zero and negative numbers are refused along with text that is no number, so the
             // camera keeps its earlier zoom.
             if (!zoom || *zoom <= 0.0) {
                 std::cerr << "quelmar: --zoom= wants a number above 0, not \"" << value << "\"\n";
                 return;
             }
             w.debug_zoom = *zoom;
             // The same factor on both axes keeps the tiles' proportions.
             w._cam->set_zoom(Vec2{static_cast<float>(*zoom), static_cast<float>(*zoom)});
         }},
        {"--autofight", DevMatch::EXACT, DevTiming::FLAG, 0.0, false,
         [](World& w, const std::string&) { w._autofight = true; }},
        {"--autowalk", DevMatch::EXACT, DevTiming::FLAG, 0.0, false,
         [](World& w, const std::string&) { w._autowalk = true; }},
        {"--choose=", DevMatch::PREFIX, DevTiming::AFTER, 1.0, false,
         [](World& w, const std::string& key) { w._choose_test(key); }},
        {"--validate", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string&) { w._validate(); }},
        // Sheet exporters and asset checks.
        {"--itemsheet=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false, nullptr,
         [](World& w, const std::string& range, const std::string& path) { w._item_sheet(range, path); }},
        {"--looksheet", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, false, nullptr,
         [](World& w, const std::string&, const std::string& path) { w._look_sheet(path); }},
        {"--facetest=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string& path) { w._face_test(path); }},
        {"--furni=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string& range) { w._furni_gallery(range); }},
        {"--musictest", DevMatch::FAMILY, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string& tail) { w._music_test(tail.starts_with('=') ? tail.substr(1) : ""); }},
        {"--sfxtest", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string&) { w._sfx_test(); }},
        {"--groundstats", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string&) { w._ground_stats(); }},
        {"--memtest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.tree()->start(w._mem_test()); }},
        {"--inputtest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.tree()->start(w._input_test()); }},
        {"--spelltest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.tree()->start(w._spell_test()); }},
        {"--killtest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) {
             // The prologue goes first, so the test does not begin with the story window still
             // open.
             w._close_prologue();
             w.tree()->start(w._kill_test());
         }},
        {"--loottest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) {
             w._close_prologue();
             w.tree()->start(w._loot_test());
         }},
        {"--gathertest", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, false,
         [](World& w, const std::string&) { w._gather_test(); }},
        // Interface features, poses, effects, the recall and the factions.
        {"--b8test", DevMatch::FAMILY, DevTiming::AFTER, 1.2, false,
         [](World& w, const std::string& tail) { w._interface_test(family_mode(tail)); }},
        {"--posetest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w._pose_test(); }},
        {"--fxtest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.tree()->start(w._fx_test()); }},
        {"--hqtest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) { w.tree()->start(w._hq_test()); }},
        {"--factest", DevMatch::FAMILY, DevTiming::AFTER, 1.2, false,
         [](World& w, const std::string& tail) { w._faction_test(family_mode(tail)); }},
        // The world's hidden content: each closes the prologue first.
        {"--secrettest=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& mode) {
             // mode is whatever follows the "=", handed on unchecked: the test itself decides what
             // it means.
             w._close_prologue();
             w.tree()->start(w._secret_test(mode));
         }},
        {"--puzzletest=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& value) {
             w._close_prologue();
             w.tree()->start(w._puzzle_test(value));
         }},
        {"--towertest=", DevMatch::PREFIX, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& value) {
             w._close_prologue();
             w.tree()->start(w._tower_test(value));
         }},
        {"--traveltest", DevMatch::EXACT, DevTiming::AFTER, 1.0, false,
         [](World& w, const std::string&) { w._travel_test(); }},
        {"--storytest", DevMatch::EXACT, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string&) {
             w._close_prologue();
             w.tree()->start(w._story_test());
         }},
        // House furnishing, left open on the furnished house.
        {"--decotest", DevMatch::FAMILY, DevTiming::DEFERRED, 0.0, false,
         [](World& w, const std::string& tail) { w._deco_test(family_mode(tail)); }},
        // Touch controls on, for a desktop run.
        {"--touch", DevMatch::EXACT, DevTiming::AT_ONCE, 0.0, true,
         [](World& w, const std::string&) {
             // This row sets needs_hud, so _debug_args passes over it when the world has no hud.
             // The mode is stored first because apply() then puts the settings into effect.
             w.settings().touch_mode = "on";
             w.settings().apply();
         }},
    };
    return TABLE;
}

// Goes through the arguments from left to right, so options that run at once act in the order they
// were typed. An argument that matches no row is skipped in silence, which leaves room for options
// read elsewhere, such as --shot=.
void World::_debug_args() {
    const std::vector<std::string>& args = _services.args.all();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const DevOptionHit hit = match_dev_option(_dev_options(), args[i]);
        if (hit.option == nullptr || (hit.option->needs_hud && hud == nullptr)) {
            continue;
        }
        const DevOption& option = *hit.option;
        switch (option.timing) {
            case DevTiming::AT_ONCE:
            case DevTiming::FLAG:
                if (option.act_with_next != nullptr) {
                    // Some options take a path as the next argument, as in "--looksheet out.png";
                    // when nothing follows they get an empty string. The index does not move past
                    // the path, so the next turn of the loop looks it up as an option too.
                    option.act_with_next(*this, hit.value, i + 1 < args.size() ? args[i + 1] : std::string());
                } else {
                    option.act(*this, hit.value);
                }
                break;
            case DevTiming::DEFERRED: {
                // The call runs later, so it carries a handle and does nothing if the world is
                // gone by then. act and value are copied because hit lasts only for this turn of
                // the loop.
                const NodeRef<World> self(this);
                tree()->call_deferred([self, act = option.act, value = hit.value] {
                    if (World* w = self.get()) {
                        act(*w, value);
                    }
                });
                break;
            }
            case DevTiming::AFTER:
                // Here the lambda holds a plain this, and the world is also handed to the timer as
                // its last argument. Keep the two together when changing this call.
                tree()->create_timer(
                    option.after_seconds, [this, act = option.act, value = hit.value] { act(*this, value); }, this);
                break;
        }
    }
}

// Works in two waits: a timer gives the scene time to settle, then the capture takes the next
// frame drawn. Without --shot= it does nothing and the run goes on as usual.
void World::_debug_screenshot() {
    const std::string shot = _services.args.value("--shot=");
    if (shot.empty()) {
        return;
    }
    double delay = DEFAULT_SHOT_DELAY;
    if (const std::string text = _services.args.value("--delay="); !text.empty()) {
        // "--delay=0" is accepted, while "--delay=-1" or a word prints the warning and keeps 2.5
        // seconds. A bad delay does not cancel the picture.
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
            // A run without a viewport has no frame to capture, so it ends here with code 1
            // instead of waiting for one.
            if (vp == nullptr) {
                std::cerr << "quelmar: screenshot " << shot << " not taken: nothing is drawn in this run\n";
                scene_tree->quit(1);
                return;
            }
            // Holds the tree and the file name by value, so the callback needs neither the world
            // nor the timer's locals once they are gone.
            vp->capture_next_frame([scene_tree, shot](const Image& image) {
                // save_png answers with an error text, empty on success. The exit code follows it:
                // 1 when the file was not written, 0 when it was.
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
