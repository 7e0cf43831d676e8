// Scripted scenarios of play: walking by synthetic keys and mouse, and the gathering check.
// They print what they measured and leave judging to whoever reads the lines.
#include <chrono>
#include <cstdio>

#include "data/crafting.hpp"
#include "engine/camera.hpp"
#include "engine/node_ref.hpp"
#include "engine/scene_tree.hpp"
#include "engine/viewport.hpp"
#include "game/game.hpp"
#include "world/dev/dev_report.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Movement per axis, with x growing to the east and y to the south: from (10,10) to (9,11) gives
// (-1,1).
TilePos delta(TilePos from, TilePos to) { return TilePos{to.x - from.x, to.y - from.y, to.z - from.z}; }

}  // namespace

// Puts the key into the viewport's input, so it takes the path of a real key press. Without a
// viewport nothing is sent.
void World::_key(int keycode, bool pressed) {
    if (Viewport* vp = viewport()) {
        vp->push_input(InputEvent::key(keycode, pressed));
    }
}

void World::_mouse(Vec2 screen, bool pressed) {
    if (Viewport* vp = viewport()) {
        // The motion goes first so that the pointer is already at the place when the button event
        // arrives, on the press and on the release alike.
        vp->push_input(InputEvent::mouse_motion(screen));
        vp->push_input(InputEvent::mouse_button(screen, MouseButton::left, pressed));
    }
}

// Holds a key for `hold` seconds, then waits `after` seconds.
Task World::_press_for(int keycode, double hold, double after) {
    // The world may go away while the key is held, and the release below needs it, hence the test
    // between the two.
    const NodeRef<World> self(this);
    _key(keycode, true);
    co_await wait(hold);
    if (self.get() == nullptr) {
        co_return;
    }
    _key(keycode, false);
    // Nothing of the world is touched after this wait, so a caller has to test its own reference
    // once this task returns.
    co_await wait(after);
}

// Plays a fixed series of key and mouse gestures and prints how far the hero moved in each. Every
// gesture first notes the starting tile, so its line does not include earlier movement.
Task World::_input_test() {
    const NodeRef<World> self(this);
    co_await wait(1.5);
    if (self.get() == nullptr) {
        co_return;
    }
    // Taken after the first wait, so the total at the end leaves out that second and a half but
    // includes the scripted waits after it.
    const auto began = std::chrono::steady_clock::now();

    TilePos from = player->tile;
    co_await _press_for('D', 1.0, 0.4);
    if (self.get() == nullptr) {
        co_return;
    }
    report_line("TESTE segurar D 1s: andou " + std::to_string(player->tile.x - from.x) + " tiles para leste (dir=" +
         std::to_string(static_cast<int>(player->dir)) + ")");

    from = player->tile;
    // S is held for 0.05 s and A goes down 0.08 s after its release, about 0.13 s after S was
    // pressed. The short gap is what puts the second tap inside the step begun by the first; a
    // longer one would test two separate steps.
    co_await _press_for('S', 0.05, 0.08);
    co_await _press_for('A', 0.05, 0.8);
    if (self.get() == nullptr) {
        co_return;
    }
    report_line("TESTE toque S e depois toque A no meio do passo: delta=" + to_text(delta(from, player->tile)) +
         " (esperado (-1,1))");

    from = player->tile;
    co_await _press_for('E', 0.7, 0.5);
    if (self.get() == nullptr) {
        co_return;
    }
    report_line("TESTE diagonal E (nordeste) 0,7s: delta=" + to_text(delta(from, player->tile)) +
         " dir=" + std::to_string(static_cast<int>(player->dir)));

    from = player->tile;
    // Ctrl goes down before W and comes up after it, so W is held with Ctrl throughout. The line
    // expects a turn to the north and no step.
    _key(keys::CTRL, true);
    _key('W', true);
    co_await wait(0.3);
    _key('W', false);
    _key(keys::CTRL, false);
    co_await wait(0.2);
    if (self.get() == nullptr) {
        co_return;
    }
    report_line("TESTE Ctrl+W: delta=" + to_text(delta(from, player->tile)) + " dir=" +
         std::to_string(static_cast<int>(player->dir)) + " (esperado 0,0 e dir 0=norte)");

    from = player->tile;
    // A point 80 to the left of the hero and 60 below. It is turned into screen coordinates
    // because mouse events carry those, and it is worked out once, so the pointer stays still on
    // the screen while the hero walks.
    Vec2 point = player->position() + Vec2{-80.0f, 60.0f};
    if (const Viewport* vp = viewport(); vp != nullptr && _cam != nullptr) {
        point = _cam->world_to_screen(point, vp->size());
    }
    _mouse(point, true);
    co_await wait(1.2);
    _mouse(point, false);
    co_await wait(0.4);
    if (self.get() == nullptr) {
        co_return;
    }
    report_line("TESTE segurar mouse a sudoeste 1,2s: delta=" + to_text(delta(from, player->tile)));

    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    report_line("TESTE fim em " + std::to_string(ms.count()) + " ms");
    tree()->quit(0);
}

// Counts the herb and rock tiles on the surface floor, then sends the hero to the closest one and
// leaves a task watching for the result.
void World::_gather_test() {
    int herbs = 0;
    int rocks = 0;
    // The optional marks that nothing has been found yet; nearest_d means something only once it
    // holds a tile.
    std::optional<TilePos> nearest;
    int nearest_d = 0;
    const TilePos at = player->tile;
    map->store().for_each_tile_on_floor(SURFACE_FLOOR, [&](TilePos pos, std::span<const MapData::Id> ids) {
        for (const MapData::Id id : ids) {
            const std::string_view kind = Crafting::gather_kind(static_cast<int>(id));
            if (kind.empty()) {
                continue;
            }
            (kind == "erva" ? herbs : rocks) += 1;
            // Distance is measured straight from the hero's tile and not along a path. The first
            // of several equally close tiles is kept.
            if (const int d = _dist(pos, at); !nearest || d < nearest_d) {
                nearest = pos;
                nearest_d = d;
            }
            // Stops at the first gatherable id, so a tile adds at most one to the counts.
            break;
        }
    });
    report_line("COLETA ervas=" + std::to_string(herbs) + " rochas=" + std::to_string(rocks) +
         " mais_perto=" + to_text(nearest.value_or(TilePos{-1, -1, -1})));
    // A full bag is reported and the run goes on, so the lines after it then show a try without
    // the new pickaxe.
    if (!game().add_item("picareta", 1, false)) {
        std::fprintf(stderr, "quelmar: --gathertest: no room in the bag for the pickaxe\n");
    }
    if (!nearest) {
        return;
    }
    // A talk still waiting is dropped, leaving the gathering as the errand for this walk. The
    // target and the path are set together because the watch tests both.
    pending_talk.clear();
    pending_gather = *nearest;
    path = _find_path(player->tile, *nearest, true, PATH_BOUND);
    report_line("COLETA caminho=" + std::to_string(path.size()));
    // The walk takes many frames, so the watching runs as its own task and this method returns at
    // once.
    tree()->start(_gather_watch(*nearest));
}

// Once the hero has walked there and gathered, where it stands and which way it faces, and
// the way to the node (0 north, 1 east, 2 south, 3 west).
Task World::_gather_watch(TilePos node) {
    const NodeRef<World> self(this);
    // The watch is bounded. If the time runs out it ends without a line, so a missing "colheu"
    // line means the gathering did not finish.
    for (double waited = 0; waited < GATHER_WATCH_SECONDS; waited += GATHER_WATCH_STEP) {
        co_await wait(GATHER_WATCH_STEP);
        if (self.get() == nullptr || player == nullptr) {
            co_return;
        }
        // All three are needed: the path can already be empty while the last step is still moving,
        // and the hero can have arrived with the gathering still pending.
        if (!pending_gather && path.empty() && !player->moving) {
            // Worked out from the hero's tile to the node and printed beside the hero's own
            // direction, so the two can be compared: a node one tile to the east gives 1.
            const Dir towards = Creature::dir_from_vec(node.x - player->tile.x, node.y - player->tile.y);
            report_line("COLETA colheu em " + to_text(node) + " de " + to_text(player->tile) +
                        " virado=" + std::to_string(static_cast<int>(player->dir)) +
                        " alvo=" + std::to_string(static_cast<int>(towards)));
            co_return;
        }
    }
}

}  // namespace quelmar
