// The player's input: held keys, the pointer, clicks, the one poll that picks the next action,
// the long press and gathering.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/sfx.hpp"
#include "data/crafting.hpp"
#include "data/items.hpp"
#include "engine/camera.hpp"
#include "engine/scene_tree.hpp"
#include "engine/viewport.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/effect_ids.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "world/combat_rules.hpp"
#include "world/house_deco.hpp"
#include "world/world.hpp"
#include "world/world_secrets.hpp"

namespace quelmar {

namespace {

constexpr double RUBY_CHANCE = 0.03;
constexpr double BLUE_HERB_CHANCE = 0.3;
constexpr float MOUSE_DEAD_ZONE = 0.6f;  // tiles
constexpr Color GATHER_TEXT{0.75f, 1.0f, 0.6f};

// Rounds the angle to the nearest eighth of a turn, then rounds cosine and sine to -1, 0 or 1. An
// angle of 0.5 rad is 0.64 eighths, so it snaps to 45 degrees; both parts are about 0.71 and round
// to {1, 1}, which is down and to the right, as y grows downwards.
World::Step unit_of_angle(double angle) {
    const double snapped = std::round(angle / (std::numbers::pi / 4.0)) * (std::numbers::pi / 4.0);
    return World::Step{static_cast<int>(std::lround(std::cos(snapped))),
                       static_cast<int>(std::lround(std::sin(snapped)))};
}

// The press a decorating owner made, if the event is one.
std::optional<HouseDeco::Button> deco_press(const InputEvent& event) {
    // A wheel event with no vertical movement fails this test and the next one, so it counts as no
    // press.
    if (event.type == InputEvent::Type::mouse_wheel && event.wheel.y != 0.0f) {
        return event.wheel.y > 0.0f ? HouseDeco::Button::wheel_up : HouseDeco::Button::wheel_down;
    }
    if (event.type != InputEvent::Type::mouse_button || !event.pressed) {
        return std::nullopt;
    }
    switch (event.button) {
        case MouseButton::left:
            return HouseDeco::Button::left;
        case MouseButton::right:
            return HouseDeco::Button::right;
        case MouseButton::middle:
            return HouseDeco::Button::middle;
        case MouseButton::none:
            break;
    }
    return std::nullopt;
}

}  // namespace

// The order matters: the first eight entries are the straight steps and the last eight the
// diagonals, and _held_dir starts its diagonal search at index 8. A new straight key has to go
// into the first half, and that index has to move with it.
const std::array<World::MoveKey, 16> World::MOVE_KEYS{{
    {keys::UP, {0, -1}},          {keys::KP_0 + 8, {0, -1}},  {keys::DOWN, {0, 1}},  {keys::KP_0 + 2, {0, 1}},
    {keys::LEFT, {-1, 0}},        {keys::KP_0 + 4, {-1, 0}},  {keys::RIGHT, {1, 0}}, {keys::KP_0 + 6, {1, 0}},
    {'Q', {-1, -1}},              {keys::KP_0 + 7, {-1, -1}}, {'E', {1, -1}},        {keys::KP_0 + 9, {1, -1}},
    {'Z', {-1, 1}},               {keys::KP_0 + 1, {-1, 1}},  {'C', {1, 1}},         {keys::KP_0 + 3, {1, 1}},
}};

std::int64_t World::_now_ms() const { return tree() != nullptr ? tree()->clock().ticks_ms() : 0; }

// Keycode 0 stands for an action without a key, as _held_dir's lookup returns it, and is never
// held.
bool World::_held(int keycode) const {
    const Viewport* vp = viewport();
    return vp != nullptr && keycode != 0 && vp->is_key_held(keycode);
}

// Adds up the straight keys, so up and left together give {-1, -1} while left and right cancel
// out. Several keys for one direction count once, because each direction is a single test.
World::Step World::_held_dir() const {
    const auto bound = [this](std::string_view action) {
        const auto it = settings().keys.find(action);
        return it != settings().keys.end() ? it->second : 0;
    };
    Step d;
    if (_held(keys::UP) || _held(bound("up")) || _held(keys::KP_0 + 8)) {
        d.y -= 1;
    }
    if (_held(keys::DOWN) || _held(bound("down")) || _held(keys::KP_0 + 2)) {
        d.y += 1;
    }
    if (_held(keys::LEFT) || _held(bound("left")) || _held(keys::KP_0 + 4)) {
        d.x -= 1;
    }
    if (_held(keys::RIGHT) || _held(bound("right")) || _held(keys::KP_0 + 6)) {
        d.x += 1;
    }
    if (d.none()) {
        // The diagonal keys, in table order (after the straight ones).
        for (std::size_t i = 8; i < MOVE_KEYS.size(); ++i) {
            if (_held(MOVE_KEYS[i].key)) {
                d = MOVE_KEYS[i].step;
                break;
            }
        }
    }
    // The touch direction counts only when the keyboard gives none. It is also the one source that
    // could exceed a single step, hence the clamp below.
    if (d.none()) {
        d = touch_dir;
    }
    return Step{std::clamp(d.x, -1, 1), std::clamp(d.y, -1, 1)};
}

// Turns one key event into a step. The fixed table is searched before the player's bindings, so a
// key listed there moves the hero whatever else it is bound to. No value tells _handle_input to
// try the key's other uses.
std::optional<World::Step> World::_move_vec(int keycode) const {
    for (const MoveKey& k : MOVE_KEYS) {
        if (k.key == keycode) {
            return k.step;
        }
    }
    const std::string action = settings().action_of(keycode);
    if (action == "up") {
        return Step{0, -1};
    }
    if (action == "down") {
        return Step{0, 1};
    }
    if (action == "left") {
        return Step{-1, 0};
    }
    if (action == "right") {
        return Step{1, 0};
    }
    return std::nullopt;
}

// Measures from the centre of the hero's tile, not its corner, so all eight directions are equally
// wide. Within 0.6 tiles of the centre there is no direction, which keeps the hero from jittering
// when the pointer rests on them.
std::optional<World::Step> World::_mouse_dir() const {
    const Viewport* vp = viewport();
    if (vp == nullptr || _cam == nullptr) {
        return std::nullopt;
    }
    const Vec2 at = _cam->screen_to_world(vp->mouse_position(), vp->size());
    const float dx = at.x - (static_cast<float>(player->tile.x) + 0.5f) * T;
    const float dy = at.y - (static_cast<float>(player->tile.y) + 0.5f) * T;
    if (std::hypot(dx, dy) < MOUSE_DEAD_ZONE * T) {
        return std::nullopt;
    }
    return unit_of_angle(std::atan2(dy, dx));
}

// The floor is the hero's own, since the screen gives only x and y. Rounding down rather than
// casting keeps tiles left of or above the origin right: -0.5 tiles is tile -1, where a cast would
// give 0. Without a viewport or camera the answer is the hero's tile.
TilePos World::tile_under(Vec2 screen) const {
    const Viewport* vp = viewport();
    if (vp == nullptr || _cam == nullptr) {
        return player->tile;
    }
    const Vec2 at = _cam->screen_to_world(screen, vp->size());
    return TilePos{static_cast<int>(std::floor(at.x / T)), static_cast<int>(std::floor(at.y / T)), player->tile.z};
}

// A blocked diagonal slides along the obstacle: {1, 1} is tried first, then {1, 0}, then {0, 1}.
// The result tells whether one of these steps was accepted.
bool World::_step_dir(Step dir) {
    if (dir.none()) {
        return false;
    }
    if (player->try_step(dir.x, dir.y)) {
        return true;
    }
    if (dir.x != 0 && dir.y != 0) {
        return player->try_step(dir.x, 0) || player->try_step(0, dir.y);
    }
    return false;
}

// Picks at most one action per call, by rank: a direction from keys, touch or the held pointer,
// then a pending gather, loot or talk, then chasing the target, then the planned path. Each stage
// returns once it has acted, so moving a block changes what wins. While the hero is moving, dead
// or stunned nothing is consumed, and a queued key waits for a later poll.
void World::_player_input() {
    if (player == nullptr || player->moving || player->dead || _player_dead || (rules != nullptr && rules->stunned())) {
        return;
    }
    const std::int64_t now = _now_ms();
    Step dir = _held_dir();
    // A key tapped during a step may be up again by now, so its direction is still honoured for
    // KEY_QUEUE_MS. A held direction replaces it, and it is dropped after this poll either way.
    if (dir.none() && _queued_dir && now - _queued_ms < KEY_QUEUE_MS) {
        dir = *_queued_dir;
    }
    _queued_dir.reset();

    // Ctrl with a direction turns the hero on the spot. The path and the pending requests are left
    // as they are.
    if (!dir.none() && (_held(keys::CTRL))) {
        player->dir = Creature::dir_from_vec(dir.x, dir.y);
        player->queue_redraw();
        return;
    }
    // A short click leaves the path from walk_to alone; only a button held longer than
    // MOUSE_STEER_MS steers. Inside the dead zone no direction comes back, so the path goes on.
    if (dir.none() && _mouse_walk && viewport() != nullptr && viewport()->is_button_held(MouseButton::left) &&
        now - _mouse_down_ms > MOUSE_STEER_MS) {
        if (const auto pointer = _mouse_dir()) {
            dir = *pointer;
            path.clear();
        }
    }
    if (!dir.none()) {
        path.clear();
        pending_talk.clear();
        pending_gather.reset();
        _step_dir(dir);
        return;
    }
    // Reach needs the same floor: a tile or NPC below a hole is not within reach.
    if (pending_gather && pending_gather->z == player->tile.z && _dist(*pending_gather, player->tile) <= USE_REACH) {
        const TilePos tile = *pending_gather;
        pending_gather.reset();
        path.clear();
        // Secrets share pending_gather with resources, and a tile that has both is treated as a
        // secret.
        if (!secret_kind_at(tile).empty()) {
            secrets->interact(tile);
        } else {
            _gather(tile);
        }
        return;
    }
    if (pending_loot && pending_loot->z == player->tile.z && _dist(*pending_loot, player->tile) <= USE_REACH) {
        const TilePos tile = *pending_loot;
        pending_loot.reset();
        path.clear();
        // The loot may be gone by the time the hero arrives, so it is looked up again before the
        // window opens.
        if (hud != nullptr && corpse_loot.contains(tile)) {
            hud->windows().open_loot(tile);
        }
        return;
    }
    if (!pending_talk.empty()) {
        // The NPC is looked up by id at each poll, so one that has gone ends the request and one
        // that has moved is measured where it now stands. If it is still too far off, control
        // falls through to the path below.
        const auto it = npcs.find(pending_talk);
        if (it == npcs.end()) {
            pending_talk.clear();
        } else if (it->second->tile.z == player->tile.z && _dist(it->second->tile, player->tile) <= TALK_REACH) {
            const std::string npc_id = pending_talk;
            pending_talk.clear();
            path.clear();
            open_dialog(npc_id);
            return;
        }
    }
    // A living target on the same floor ends the poll here even when no step is needed, so the
    // path is not followed meanwhile. The hero closes in when out of range or without a line of
    // sight: with a range of 4, a foe 3 tiles away behind a wall is approached, while an adjacent
    // one needs no sight check.
    if (Creature* foe = target.get(); foe != nullptr && !foe->dead && foe->tile.z == player->tile.z) {
        const int d = _dist(foe->tile, player->tile);
        if (d > game().attack_range() || (d > 1 && !map->has_los(player->tile, foe->tile))) {
            if (const Step s = _next_step_towards(player->tile, foe->tile); !s.none()) {
                player->try_step(s.x, s.y);
            }
        }
        return;
    }
    if (!path.empty()) {
        const TilePos next = path.front();
        path.erase(path.begin());
        // A path holds only while its next tile is on this floor and at most one tile away. If the
        // hero was displaced or the step is refused, the rest is thrown away rather than followed
        // from the wrong place.
        if (next.z != player->tile.z || std::abs(next.x - player->tile.x) > 1 || std::abs(next.y - player->tile.y) > 1 ||
            !player->try_step(next.x - player->tile.x, next.y - player->tile.y)) {
            path.clear();
        }
    }
}

// Automatic walking comes first and goes on even while input is locked; the lock holds back only
// the player's own input.
void World::continue_walking(Creature& creature) {
    if (&creature != player) {
        return;
    }
    if (_autowalk) {
        _auto_step();
        return;
    }
    if (!input_locked) {
        _player_input();
    }
}

void World::unhandled_input(InputEvent& event) {
    // Quitting saves even while input is locked, and the event is left unhandled.
    if (event.type == InputEvent::Type::quit) {
        if (player != nullptr) {
            save();
        }
        return;
    }
    if (player != nullptr && !input_locked && _handle_input(event)) {
        event.handled = true;
    }
}

// Returns true when the event is used up. The order sets the precedence: decorating, left release,
// examining, movement keys, clicks, digits, Escape and last the bound actions.
bool World::_handle_input(InputEvent& event) {
    if (deco != nullptr && deco->active) {
        if (const auto press = deco_press(event)) {
            // A press that the decorating mode does not take goes on as an ordinary click. Escape
            // leaves the mode first; only a further Escape clears the target.
            if (deco->click(tile_under(event.position), *press)) {
                return true;
            }
        } else if (event.is_key_press() && event.keycode == keys::ESCAPE) {
            deco->stop();
            return true;
        }
    }
    const bool button = event.type == InputEvent::Type::mouse_button;
    // The release ends both steering and the long press, and is not reported as used.
    if (button && !event.pressed && event.button == MouseButton::left) {
        _mouse_walk = false;
        _press.reset();
        return false;
    }
    if (button && event.pressed && event.button == MouseButton::left) {
        if (event.shift || _held(keys::SHIFT)) {
            examine_at(tile_under(event.position));
            return true;
        }
        // Arms the long press with the tile as it was when pressed. The event goes on to _click,
        // so the walk starts at once and _check_long_press cancels it if the press turns out to be
        // long.
        _press = Press{_now_ms(), tile_under(event.position), event.position};
    }
    if (event.is_key_press()) {
        if (const auto dir = _move_vec(event.keycode)) {
            // In mid-step the direction is only stored, the latest key replacing an earlier one; a
            // standing hero is polled at once.
            if (player->moving) {
                _queued_dir = *dir;
                _queued_ms = _now_ms();
            } else {
                _player_input();
            }
            return true;
        }
    }
    if (button && event.pressed && (event.button == MouseButton::left || event.button == MouseButton::right)) {
        _click(event);
        return true;
    }
    if (event.is_key_press()) {
        if (event.keycode >= '0' && event.keycode <= '9') {
            // Keys 1 to 9 are slots 0 to 8 and 0 is slot 9, as on the keyboard row. Shift adds
            // ten, so Shift with 3 gives slot 12.
            const int slot = event.keycode == '0' ? 9 : event.keycode - '1';
            activate_slot(_held(keys::SHIFT) ? slot + 10 : slot);
            return true;
        }
        if (event.keycode == keys::ESCAPE) {
            set_target(nullptr);
            return true;
        }
        const std::string action = settings().action_of(event.keycode);
        if (action == "target") {
            target_nearest();
            return true;
        }
        if (action == "mount") {
            toggle_mount();
            return true;
        }
        if (action == "guide") {
            toggle_guide();
            return true;
        }
        // The hotbar's digits join with the spells' hotbar.
    }
    return false;
}

// Resolves a click by rank: creature, corpse, resource or secret, then bare ground. Things to
// reach are stored as pending requests that _player_input carries out once the hero is close
// enough.
void World::_click(const InputEvent& event) {
    const TilePos tile = tile_under(event.position);
    const auto occupant = [this](TilePos at) -> Creature* {
        const auto it = occupied.find(at);
        return it != occupied.end() && it->second != player ? it->second : nullptr;
    };
    Creature* clicked = occupant(tile);
    // A creature on the clicked tile itself wins. Otherwise a click on {4, 7} finds the figure
    // standing on {5, 8}.
    if (clicked == nullptr) {
        // A figure's sprite reaches up and to the left of its own tile.
        clicked = occupant(TilePos{tile.x + 1, tile.y + 1, tile.z});
    }
    if (clicked != nullptr && clicked->is_remote) {
        if (event.button == MouseButton::right && hud != nullptr) {
            hud->player_menu(*clicked, event.position);
            return;
        }
    }
    if (clicked != nullptr && clicked->is_npc) {
        pending_talk = clicked->npc_id;
        // The target has to go, because the poll ranks chasing it above following the path to the
        // NPC.
        set_target(nullptr);
        if (_dist(clicked->tile, player->tile) > TALK_REACH) {
            path = _find_path(player->tile, clicked->tile, true);
        }
        return;
    }
    if (clicked != nullptr) {
        set_target(clicked);
        return;
    }
    if (corpse_loot.contains(tile)) {
        pending_talk.clear();
        pending_gather.reset();
        pending_loot = tile;
        // Out of reach, the hero walks there first. Within reach a standing hero is polled now,
        // and a moving one leaves the request for a later poll.
        if (_dist(tile, player->tile) > USE_REACH) {
            path = _find_path(player->tile, tile, true);
        } else if (!player->moving) {
            _player_input();
        }
        return;
    }
    if (!_gather_kind_at(tile).empty() || !secret_kind_at(tile).empty()) {
        pending_talk.clear();
        pending_gather = tile;
        if (_dist(tile, player->tile) > USE_REACH) {
            path = _find_path(player->tile, tile, true);
        } else if (!player->moving) {
            _player_input();
        }
        return;
    }
    if (event.button != MouseButton::left) {
        return;
    }
    pending_talk.clear();
    pending_gather.reset();
    pending_loot.reset();
    // Plans the walk, then notes when the button went down, from which _player_input tells a click
    // from a hold.
    walk_to(tile);
    _mouse_walk = true;
    _mouse_down_ms = _now_ms();
    if (!player->moving) {
        _player_input();
    }
}

// Examines the tile when the button stays down, nearly still, for longer than LONG_PRESS_MS with
// touch enabled. Letting go or drifting more than LONG_PRESS_SLOP disarms it until the next press.
void World::_check_long_press() {
    if (!_press || !settings().touch_enabled()) {
        return;
    }
    const Viewport* vp = viewport();
    if (vp == nullptr || !vp->is_button_held(MouseButton::left)) {
        _press.reset();
        return;
    }
    const Vec2 moved = vp->mouse_position() - _press->screen;
    if (std::hypot(moved.x, moved.y) > LONG_PRESS_SLOP) {
        _press.reset();
        return;
    }
    if (_now_ms() - _press->ms > LONG_PRESS_MS) {
        const TilePos pressed = _press->tile;
        _press.reset();
        // Undoes the walk that the same press began in _click.
        _mouse_walk = false;
        path.clear();
        examine_at(pressed);
    }
}

// The first item on the tile with a gather kind decides; an empty string means there is nothing to
// gather.
std::string World::_gather_kind_at(TilePos tile) const {
    for (const MapData::Id id : map->get_tile(tile)) {
        if (const std::string_view kind = Crafting::gather_kind(static_cast<int>(id)); !kind.empty()) {
            return std::string(kind);
        }
    }
    return "";
}

// The regrowth and tool checks come before anything is spent, so a rock tried without a pickaxe
// stays ready.
void World::_gather(TilePos tile) {
    const std::string kind = _gather_kind_at(tile);
    if (kind.empty()) {
        return;
    }
    player->turn_to(tile);
    const std::int64_t now = _now_ms();
    if (const auto it = _gathered.find(tile); it != _gathered.end() && it->second > now) {
        // Rounds up to whole seconds: 2001 ms left shows 3 and 1 ms shows 1, so the message never
        // says 0.
        const auto left = static_cast<int>((it->second - now + 999) / 1000);
        msg("Já foi coletado. Volta em " + std::to_string(left) + " s.");
        return;
    }
    Game& hero = game();
    std::vector<std::pair<std::string, int>> yields;
    if (kind == "rocha") {
        if (hero.count_item("picareta") <= 0) {
            msg("Você precisa de uma picareta (vende no ferreiro).");
            return;
        }
        sfx().play("block", 0.2);
        yields.emplace_back("minerio", static_cast<int>(rng.randi_range(1, 2)));
        // A separate roll, so a ruby comes on top of the ore and not in its place.
        if (rng.randf() < RUBY_CHANCE) {
            yields.emplace_back("rubi", 1);
        }
        FX::effect(*view, things(), tile, EffectIds::PUFF);
    } else {
        sfx().play("potion", 0.2);
        const std::string herb = rng.randf() < BLUE_HERB_CHANCE ? "erva_azul" : "erva";
        yields.emplace_back(herb, hero.count_item("foice") > 0 ? 2 : 1);
        FX::effect(*view, things(), tile, EffectIds::SPARKLE);
    }
    // Stores the moment of regrowth, with REGROW turned from seconds into milliseconds. It is set
    // before the items are handed over, so the tile is used up even when the bag is full.
    _gathered[tile] = now + static_cast<std::int64_t>(Crafting::REGROW * 1000.0);
    for (const auto& [key, count] : yields) {
        if (hero.add_item(key, count)) {
            show_text(*player, "+" + std::to_string(count) + " " + std::string(Items::get_item(key).name), GATHER_TEXT);
        } else {
            msg("Bolsa cheia.");
        }
    }
}

}  // namespace quelmar
