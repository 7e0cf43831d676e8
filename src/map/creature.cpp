/*
 * Moves a map figure from tile to tile, tracks its health and looks, and paints it with everything
 * attached to it. A step changes the logical tile at once and stores the pixel distance still to
 * cover; `process` shrinks that distance to zero and then announces the arrival. Local steps ask
 * the world for entry first, while remote steps are taken as given. Drawing runs from the ground
 * up: mount, figure and target frame in the world, then bar, name and marks through a callback at
 * screen resolution. Whitened mounts, shadows and marks are kept as finished pictures, so each
 * needs a key covering whatever changes its pixels.
 */
#include "map/creature.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>

#include "engine/font.hpp"
#include "engine/renderer.hpp"
#include "map/map_view.hpp"
#include "map/mark_pictures.hpp"
#include "map/sprite_cache.hpp"

namespace quelmar {

namespace {

// Straight blend of all four channels, alpha included: t = 0 gives a, t = 1 gives b. t is not
// clamped.
Color mix(Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color with_alpha(Color c, float a) { return Color{c.r, c.g, c.b, a}; }

// Kinds of kept mark picture, in the top bits of their look.
constexpr std::uint64_t EMBLEM_LOOK = std::uint64_t{1} << 60;
// The kinds use bits 60 and 61. What lies below them, the skull number or the emblem's radius and
// value, stays under bit 56, so a skull and an emblem can't share a key.
constexpr std::uint64_t SKULL_LOOK = std::uint64_t{2} << 60;

// A disc squashed vertically about its centre.
void fill_squashed_disc(Renderer& renderer, Vec2 center, float radius, float squash, Color color) {
    // The disc is drawn at the origin, so the squash works about its own centre and leaves
    // `center` where it is. The old transform must go back, or later drawing would be squashed
    // too.
    const Transform2D saved = renderer.transform();
    renderer.set_transform(saved * Transform2D{{1.0f, squash}, center});
    renderer.fill_circle(Vec2{}, radius, color, false);  // soft shadows need no smoothing
    renderer.set_transform(saved);
}

// Black discs squashed to 0.4 of their height, stacked about one centre and drawn once into a
// picture: a figure's shadow is then one plain copy instead of three shapes rasterised.
struct ShadowDisc {
    // Measured across the width; the height is 0.4 of it.
    float radius;
    float alpha;
};

// `key` does not affect the pixels; it is stored so the caller can tell when the picture no longer
// fits. Discs of radius 12 and 10 give a 26 x 12 picture centred at (13, 6), which leaves a clear
// border of at least one pixel.
ShadowPicture make_shadow(std::initializer_list<ShadowDisc> discs, float key) {
    constexpr float SQUASH = 0.4f;
    float reach = 1.0f;
    for (const ShadowDisc& d : discs) {
        reach = std::max(reach, d.radius);
    }
    const int w = 2 * static_cast<int>(std::ceil(reach)) + 2;
    const int h = 2 * static_cast<int>(std::ceil(reach * SQUASH)) + 2;
    const Vec2 centre{static_cast<float>(w) / 2, static_cast<float>(h) / 2};
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centre.x;
            // Dividing by the squash stretches the row back, so a plain circle test below yields
            // an ellipse.
            const float dy = (static_cast<float>(y) + 0.5f - centre.y) / SQUASH;
            float clear = 1.0f;  // what the stacked discs let through
            for (const ShadowDisc& d : discs) {
                // The radius is squared below, so without the first test a negative one would
                // count as a real disc.
                if (d.radius > 0 && dx * dx + dy * dy <= d.radius * d.radius) {
                    // Overlapping discs multiply what they let through. With alphas 0.14 and 0.26,
                    // 0.86 x 0.74 = 0.636 remains, so the pixel gets alpha 0.364, stored as 93.
                    clear *= 1.0f - d.alpha;
                }
            }
            image.set_pixel(x, y, Rgba8{0, 0, 0, static_cast<std::uint8_t>(std::lround((1.0f - clear) * 255))});
        }
    }
    return ShadowPicture{key, Texture::from_image(std::move(image)), centre};
}

// `at` is where the middle of the shadow lands. A picture not made yet has no texture and draws
// nothing.
void draw_shadow(Renderer& renderer, const ShadowPicture& shadow, Vec2 at) {
    if (shadow.texture) {
        renderer.draw_texture(*shadow.texture, at - shadow.centre);
    }
}

void fill_outlined_polygon(Renderer& renderer, const std::vector<Vec2>& points, Color color) {
    renderer.fill_polygon(points, color);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The modulo joins the last point to the first and so closes the outline.
        renderer.draw_line(points[i], points[(i + 1) % points.size()], Color{0, 0, 0, 1}, 1.0f);
    }
}

// Accepts colour text, an array of three or four numbers, or an object with r, g, b and a. A
// missing alpha or object channel counts as 1; a shorter array or another type gives nullopt, and
// the caller picks the fallback.
std::optional<Color> color_from_json(const Json& value) {
    if (value.is_string()) {
        return Color::parse(value.get<std::string>());
    }
    if (value.is_array() && value.size() >= 3) {
        const float a = value.size() > 3 ? static_cast<float>(as_real(value[3])) : 1.0f;
        return Color{static_cast<float>(as_real(value[0])), static_cast<float>(as_real(value[1])),
                     static_cast<float>(as_real(value[2])), a};
    }
    if (value.is_object()) {
        return Color{static_cast<float>(json_real(value, "r", 1.0)), static_cast<float>(json_real(value, "g", 1.0)),
                     static_cast<float>(json_real(value, "b", 1.0)), static_cast<float>(json_real(value, "a", 1.0))};
    }
    return std::nullopt;
}

// A facing beyond the stored ones uses the last one, so a look with a single facing serves all
// four. The frame is clamped as well. The pointer leads into `frames` and is valid only while
// those live; null means there is nothing to draw.
const SpriteView* frame_of(const OutfitFrames& frames, Dir dir, int frame) {
    // With no facings this index wraps to a huge value; the emptiness test below must come before
    // its first use.
    const auto d = static_cast<std::size_t>(std::min(static_cast<int>(dir), static_cast<int>(frames.dirs.size()) - 1));
    if (frames.dirs.empty() || frames.dirs[d].empty()) {
        return nullptr;
    }
    const auto f = static_cast<std::size_t>(std::clamp(frame, 0, static_cast<int>(frames.dirs[d].size()) - 1));
    return &frames.dirs[d][f];
}

// Picks the facing by the same fallback as `frame_of`, so the count belongs to the frames that
// will be drawn.
int frame_count(const OutfitFrames& frames, Dir dir) {
    const auto d = static_cast<std::size_t>(std::min(static_cast<int>(dir), static_cast<int>(frames.dirs.size()) - 1));
    return frames.dirs.empty() ? 0 : static_cast<int>(frames.dirs[d].size());
}

// A look's frames turned to pale white, keeping the shading (ghost mounts).
std::shared_ptr<const OutfitFrames> whiten(const std::shared_ptr<const OutfitFrames>& plain) {
    std::shared_ptr<const OutfitFrames> result;
    if (plain && !plain->empty()) {
        // Works on a copy because the plain frames are shared. Sizes, offsets and feet come along
        // unchanged, so the white figure stands exactly where the plain one would.
        auto white = std::make_shared<OutfitFrames>(*plain);
        for (auto& dir_frames : white->dirs) {
            for (SpriteView& view : dir_frames) {
                if (view.empty()) {
                    continue;
                }
                Image picture = view.to_image();
                for (int y = 0; y < picture.height(); ++y) {
                    for (int x = 0; x < picture.width(); ++x) {
                        const Rgba8 p = picture.get_pixel(x, y);
                        if (p.a == 0) {
                            continue;
                        }
                        const double lum = (0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b) / 255.0;
                        // Black rises to 0.45 and a brightness of 0.5 or more becomes full white.
                        // A grey of 51 has brightness 0.2, so w = 0.67 and the pixel becomes (164,
                        // 167, 170), slightly blue.
                        const double w = std::clamp(0.45 + 1.1 * lum, 0.0, 1.0);
                        auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(v * 255.0, 0.0, 255.0)); };
                        picture.set_pixel(x, y, Rgba8{channel(0.96 * w), channel(0.98 * w), channel(w), p.a});
                    }
                }
                const IntRect whole{0, 0, picture.width(), picture.height()};
                // The new view owns its recoloured picture, so its rectangle starts at 0, 0
                // whatever part of a larger picture the old one showed.
                view = SpriteView{std::make_shared<const Image>(std::move(picture)), whole};
            }
        }
        result = white;
    }
    return result;
}

}  // namespace

// `things` is kept by reference and must outlive the creature. `owner` may be null: such a figure
// can be placed and drawn, but `try_step` refuses to move it.
Creature::Creature(Things& things, CreatureWorld* owner, int look_id)
    : CanvasItem("Creature"), world(owner), look(look_id), _things(things) {
    outfit = _things.build_outfit(look, colors, addons);
    set_position(rest_position(tile));
}

// The floor plays no part. Figures are drawn upward from this point, with negative y.
Vec2 Creature::rest_position(TilePos t) {
    return Vec2{static_cast<float>(T * t.x), static_cast<float>(T * t.y + T)};
}

// Ties go to the horizontal, so a diagonal step faces east or west: (1, -1) gives EAST. A zero
// vector gives WEST, which is why `turn_to` skips the creature's own tile.
Dir Creature::dir_from_vec(int x, int y) {
    if (std::abs(x) >= std::abs(y)) {
        return x > 0 ? Dir::EAST : Dir::WEST;
    }
    return y > 0 ? Dir::SOUTH : Dir::NORTH;
}

// Ground 100 at speed 220 gives 0.36, or 0.51 on a diagonal. The diagonal factor comes after the
// clamp, so a slow diagonal can last up to 1.27. Speeds below 1 count as 1, which avoids dividing
// by zero.
double Creature::step_duration(int ground_speed, int step_speed, bool diagonal) {
    const double base =
        std::clamp(static_cast<double>(ground_speed) / std::max(step_speed, 1) * 0.8, 0.15, 0.9);
    return diagonal ? base * 1.41 : base;
}

// Four flat bands, where a limit belongs to the band above it: exactly 0.25 is already the mid and
// low blend. The pure mid colour never appears by itself.
Color Creature::health_color(double q, const HealthColors& p) {
    if (q < 0.25) {
        return p.low;
    }
    if (q < 0.5) {
        return mix(p.mid, p.low, 0.5f);
    }
    if (q < 0.75) {
        return mix(p.full, p.mid, 0.5f);
    }
    return p.full;
}

// Jumps without a slide and drops any step under way. Neither the world nor the `stepped`
// listeners hear of it.
void Creature::set_tile(TilePos target) {
    tile = target;
    moving = false;
    _elapsed = 0.0;
    _start_offset = Vec2{};
    set_position(rest_position(tile));
    _redraw();
}

void Creature::_start_slide(TilePos target, int ground_speed, int step_speed, bool diagonal) {
    const Vec2 from = position();
    tile = target;
    // The figure stays where it is on screen although its tile has changed: a step east starts
    // with an offset of one tile to the left, which `process` scales down to nothing.
    _start_offset = from - rest_position(tile);
    _elapsed = 0.0;
    _duration = step_duration(ground_speed, step_speed, diagonal);
    moving = true;
    _redraw();
}

// Returns true only if a slide began. A refused step still turns the figure, so it faces what
// blocks it; while moving or dead it doesn't even turn.
bool Creature::try_step(int dx, int dy) {
    if (moving || dead) {
        return false;
    }
    dir = dir_from_vec(dx, dy);
    const TilePos target{tile.x + dx, tile.y + dy, tile.z};
    if (world == nullptr || !world->can_enter(target, *this)) {
        _redraw();
        return false;
    }
    // Called before `tile` changes, so the world gets the creature with its old tile along with
    // the target.
    world->move_creature(*this, target);
    const MapData* map = world->map();
    const int ground = map != nullptr ? map->ground_speed(target) : MapData::DEFAULT_GROUND_SPEED;
    _start_slide(target, ground, speed, dx != 0 && dy != 0);
    return true;
}

// Follows a move decided elsewhere: the world is neither asked for entry nor told of the new tile.
void Creature::remote_step(TilePos target, Dir facing) {
    if (moving) {
        moving = false;
        // Cuts an unfinished slide short, so the next one starts from a whole tile. `stepped` is
        // not emitted for the step cut off.
        set_position(rest_position(tile));
    }
    dir = facing;
    // A change of floor or more than one tile on either axis can't be shown as a step, so the
    // figure jumps.
    if (target.z != tile.z || std::abs(target.x - tile.x) > 1 || std::abs(target.y - tile.y) > 1) {
        set_tile(target);
        return;
    }
    const MapData* map = world != nullptr ? world->map() : nullptr;
    const int ground = map != nullptr ? map->ground_speed(target) : MapData::DEFAULT_GROUND_SPEED;
    _start_slide(target, ground, std::max(speed, 1), target.x != tile.x && target.y != tile.y);
}

void Creature::turn_to(TilePos target) {
    if (moving || (target.x == tile.x && target.y == tile.y)) {
        return;
    }
    dir = dir_from_vec(target.x - tile.x, target.y - tile.y);
    _redraw();
}

// Fields missing from the record are treated in two ways: look, colours and addons keep their
// current values, while aura and mount are removed.
void Creature::apply_appearance(const Json& appearance) {
    if (!appearance.is_object()) {
        return;
    }
    look = static_cast<int>(json_int(appearance, "look", look));
    if (const auto it = appearance.find("colors"); it != appearance.end() && it->is_array()) {
        std::vector<Color> read;
        for (const Json& c : *it) {
            // An unreadable colour still fills its place with the default, so those after it keep
            // their positions.
            read.push_back(color_from_json(c).value_or(Color{}));
        }
        // There are always four colours afterwards: short lists are filled up and extra entries
        // dropped.
        read.resize(4, Color{});
        colors = read;
    }
    addons = static_cast<int>(json_int(appearance, "addons", addons));
    // Must follow the reading of look, colours and addons, since the frames are built from all
    // three.
    outfit = _things.build_outfit(look, colors, addons);
    const auto aura_it = appearance.find("aura");
    aura = aura_it != appearance.end() ? color_from_json(*aura_it).value_or(Color{0, 0, 0, 0}) : Color{0, 0, 0, 0};
    const int mount = static_cast<int>(json_int(appearance, "mount", 0));
    const std::string tint_text = json_text(appearance, "mount_tint", "ffffff");
    set_mount(mount, Color::parse(tint_text).value_or(Color{}));
}

std::shared_ptr<const OutfitFrames> Creature::whitened_outfit(Things& things, int mount) {
    return things.sprite_cache().whitened_outfits.get(mount, [&] { return whiten(things.build_outfit(mount)); });
}

// The sign picks the style: 12 rides look 12 as it is, -12 rides its whitened form, 0 dismounts.
// `mount_look` keeps only the number, 12 in both cases.
void Creature::set_mount(int value, Color mount_tint_colour) {
    mount_look = std::abs(value);
    mount_tint = mount_tint_colour;
    if (value > 0) {
        _mount = _things.build_outfit(value);
    } else if (value < 0) {
        _mount = whitened_outfit(_things, -value);
    } else {
        _mount.reset();
    }
    // The drawing code takes a non-null `_mount` to mean riding, so a look without frames must not
    // leave the figure lifted over nothing.
    if (_mount && _mount->empty()) {
        _mount.reset();
    }
    _redraw();
}

void Creature::take_damage(int amount, Creature* /*attacker*/) {
    if (dead) {
        return;
    }
    // A negative amount would heal through the damage path; damage never heals.
    const int taken = std::max(amount, 0);
    // Health stops at 0, but the world is given the full hit: 20 damage on 5 hp shows 20.
    hp = std::max(hp - taken, 0);
    if (world != nullptr) {
        world->show_damage(*this, taken);
    }
    _redraw();
    if (hp == 0) {
        // Set before the signal, so a listener that deals damage again returns at the top and
        // `died` goes out once.
        dead = true;
        died.emit(this);
    }
}

// The figure is at rest on its tile before listeners run, so one of them may start the next step
// right away.
void Creature::_end_step() {
    moving = false;
    set_position(rest_position(tile));
    stepped.emit(this);
}

void Creature::process(double dt) {
    // The aura's clock runs while standing too, so this comes before the early return.
    if (aura.a > 0.0f) {
        _aura_time += dt;
        _redraw();
    }
    if (!moving) {
        return;
    }
    _elapsed += dt;
    _walk_time += dt;
    if (_elapsed >= _duration) {
        // Time left over from the finished step is credited to the player's next one, so walking
        // keeps its pace at any frame rate. A step of 0.30 that reaches 0.32 hands on 0.02.
        const double overshoot = _elapsed - _duration;
        _end_step();
        if (is_player && world != nullptr) {
            world->continue_walking(*this);
            if (moving) {
                // `_duration` already belongs to the new step here. The limit of half a step keeps
                // one long frame from swallowing most of it.
                _elapsed = std::min(overshoot, _duration * 0.5);
            }
        }
    }
    // Tested again because the step may have ended above and another begun. The share left runs
    // from 1 to 0, so halfway through the figure is half the start offset from its tile.
    if (moving) {
        const float rest = static_cast<float>(1.0 - _elapsed / _duration);
        set_position(rest_position(tile) + _start_offset * rest);
    } else {
        // Reset only when walking stops; across chained steps the legs carry on instead of
        // restarting.
        _walk_time = 0.0;
    }
    _redraw();
}

// Frame 0 is standing and the rest are the walk cycle, each shown for half a step but at least
// 0.06. With 3 frames and a step of 0.4, a walk time of 0.25 gives frame 2 and 0.5 gives frame 1
// again. A `pose_frame` of 0 or more overrides this, limited to the last frame.
int Creature::walk_frame(int frames) const {
    int frame = 0;
    if (moving && frames > 1) {
        const double period = std::max(0.5 * _duration, 0.06);
        frame = 1 + static_cast<int>(_walk_time / period) % (frames - 1);
    }
    if (pose_frame >= 0) {
        frame = std::min(pose_frame, std::max(frames - 1, 0));
    }
    return frame;
}

// Where the feet fall relative to the resting position. Pictures are anchored by their
// bottom-right corner at x = 32, then moved by the outfit's offset. Feet of 0, 0 count as not
// given and become the bottom centre: a 32 x 32 picture without offset gives (16, -2).
Vec2 Creature::_feet_point(const OutfitFrames& frames, int size_w, int size_h) {
    const float sw = frames.size_w > 0 ? static_cast<float>(frames.size_w) : static_cast<float>(size_w);
    const float sh = frames.size_h > 0 ? static_cast<float>(frames.size_h) : static_cast<float>(size_h);
    const bool has_feet = frames.feet_x != 0.0f || frames.feet_y != 0.0f;
    const float fx = has_feet ? frames.feet_x : sw / 2;
    const float fy = has_feet ? frames.feet_y : sh;
    return Vec2{32.0f - sw - frames.offset_x + fx, -sh - frames.offset_y + fy - 2.0f};
}

void Creature::_draw_aura(Renderer& renderer, Vec2 feet) {
    const float t = static_cast<float>(_aura_time);
    const float pulse = 0.5f + 0.5f * std::sin(3.0f * t);
    for (int i = 0; i < 4; ++i) {
        // Each smaller disc is more opaque and lies over the larger ones, so the glow strengthens
        // toward the middle. The pulse, between 0 and 1, widens all four by up to 2 pixels.
        fill_squashed_disc(renderer, feet, 15.0f - 3.0f * static_cast<float>(i) + 2.0f * pulse, 0.42f,
                           with_alpha(aura, 0.07f + 0.035f * static_cast<float>(i)));
    }
    for (int i = 0; i < 5; ++i) {
        const float fi = static_cast<float>(i);
        float phase = 0.55f * t + 0.2f * fi;
        // Keeping only the fraction makes a spark start again at the feet once it reaches the top.
        // The five are a fifth of a cycle apart; at phase 0.5 one is 13 pixels up with alpha 0.45.
        phase -= std::floor(phase);
        const float angle = 2.4f * fi + 0.8f * t;
        renderer.fill_circle(feet + Vec2{10.0f * std::cos(angle), 3.5f * std::sin(angle) - 26.0f * phase}, 1.2f,
                             with_alpha(aura, (1.0f - phase) * 0.9f));
    }
}

void Creature::_draw_mount(Renderer& renderer, const OutfitFrames& frames) {
    const SpriteView* view = frame_of(frames, dir, walk_frame(frame_count(frames, dir)));
    if (view == nullptr || view->empty()) {
        return;
    }
    const Vec2 feet = _feet_point(frames, view->width(), view->height());
    // Moves the mount so its feet land on (16, -3) whatever its size or offset. The picture below
    // needs the same shift to stay over its shadow.
    const Vec2 shift = Vec2{16, -3} - feet;
    const Vec2 at = feet + shift;
    if (aura.a > 0.0f) {
        _draw_aura(renderer, at);
    }
    const float r = (frames.foot_w > 0 ? frames.foot_w : 12.0f) + 4.0f;
    // Rebuilt only when the radius changes. A new `ShadowPicture` has key -1, which no positive
    // radius matches, so the first draw makes it.
    if (_mount_shadow.key != r) {
        _mount_shadow = make_shadow({{r + 2, 0.14f}, {r, 0.26f}}, r);
    }
    draw_shadow(renderer, _mount_shadow, at);
    const Vec2 top_left = Vec2{32.0f - static_cast<float>(view->width()), -static_cast<float>(view->height())} -
                          Vec2{frames.offset_x, frames.offset_y} + shift;
    _things.sprite_cache().textures.draw_at(renderer, *view, top_left, mount_tint);
}

void Creature::_draw_figure(Renderer& renderer, const OutfitFrames& frames, Vec2 lift) {
    const SpriteView* view = frame_of(frames, dir, walk_frame(frame_count(frames, dir)));
    if (view == nullptr || view->empty()) {
        return;
    }
    const bool riding = _mount != nullptr;
    const Vec2 offset{frames.offset_x, frames.offset_y};
    const Vec2 top_left =
        Vec2{32.0f - static_cast<float>(view->width()), -static_cast<float>(view->height())} - offset + lift;
    const Vec2 feet = _feet_point(frames, view->width(), view->height()) + lift;
    // When riding, `_draw_mount` has already put aura and shadow on the ground; here they would
    // float at saddle height.
    if (!riding) {
        if (aura.a > 0.0f) {
            _draw_aura(renderer, feet);
        }
        const float r = frames.foot_w;
        if (_shadow.key != r) {
            _shadow = make_shadow({{r + 2, 0.14f}, {r, 0.26f}, {r * 0.55f, 0.18f}}, r);
        }
        draw_shadow(renderer, _shadow, feet);
    }
    _things.sprite_cache().textures.draw_at(renderer, *view, top_left, tint);
}

void Creature::draw(Renderer& renderer) {
    if (!outfit || outfit->empty()) {
        return;
    }
    // Figures off screen (with room for big sprites and the name above) draw nothing.
    const FRect reach = renderer.transform().apply(FRect{-48, -112, 128, 136});
    // The rectangle is already in output pixels through the transform, so it compares directly
    // with the output size.
    const Vec2 out = renderer.output_size();
    if (reach.x > out.x || reach.y > out.y || reach.x + reach.w < 0 || reach.y + reach.h < 0) {
        return;
    }
    const bool riding = _mount != nullptr;
    if (riding) {
        // Painted before the figure, so the rider covers the mount.
        _draw_mount(renderer, *_mount);
    }
    const float lift = riding ? static_cast<float>(RIDE_LIFT) : 0.0f;
    _draw_figure(renderer, *outfit, Vec2{0, -lift});
    if (targeted) {
        // Marks the tile, not the figure, so it isn't lifted with a rider. The half-pixel inset
        // keeps the one pixel line inside the tile.
        renderer.draw_rect(FRect{0.5f, -31.5f, 31, 31}, Color{1, 0, 0, 1}, 1.0f);
    }
    // Names and bars keep the screen's resolution; a roof over the figure hides them too.
    if (const auto* view = dynamic_cast<const MapView*>(parent()); view != nullptr && view->roof_covers(tile.x, tile.y)) {
        return;
    }
    const Vec2 offset{outfit->offset_x, outfit->offset_y};
    // `offset` and `lift` are copied into the callback, but the creature is held by pointer and
    // must live until the renderer has run it.
    renderer.draw_over_world([this, offset, lift](Renderer& r) { _draw_status(r, offset, lift); });
}

void Creature::_draw_status(Renderer& renderer, Vec2 offset, float lift) {
    const Vec2 top = Vec2{16, -46} - offset - Vec2{0, lift};
    // At least 1 below the line, so a `max_hp` of 0 doesn't divide by zero.
    const double q = static_cast<double>(hp) / std::max(max_hp, 1);
    const HealthColors palette = world != nullptr ? world->health_colors() : HealthColors{};
    const Color health = health_color(q, palette);
    Color status = health;
    if (is_npc) {
        status = Color{0.55f, 0.85f, 1.0f};
    } else if (is_boss) {
        status = Color{0.85f, 0.55f, 1.0f};
    }
    if (!is_npc) {
        const float width = is_boss ? 34.0f : 26.0f;
        const FRect bar{top.x - width / 2, top.y, width, 4};
        renderer.fill_rect(bar, Color{0, 0, 0, 0.85f});
        // The fill sits inside a one pixel border: of a bar 26 wide, half health fills 12 of 24.
        // The clamp keeps health above the maximum from running past the end.
        renderer.fill_rect(FRect{bar.x + 1, bar.y + 1, static_cast<float>((width - 2) * std::clamp(q, 0.0, 1.0)), 2},
                           health);
    }
    const auto font = Font::sans();
    // The bar is already drawn by now; without a usable font, names and the marks placed beside
    // them are left out.
    if (!font || !font->ok()) {
        return;
    }
    // Centres the text over the figure with its baseline `baseline` pixels above `top`. Returns
    // the left end of that baseline, from which the emblem and skull are placed.
    auto outlined = [&](const std::string& text, int size, float baseline, Color colour) -> Vec2 {
        const float w = font->text_width(text, size);
        const Vec2 at{top.x - w / 2, top.y - baseline - static_cast<float>(font->ascent(size))};
        renderer.draw_text(*font, text, at, TextStyle{.size = size, .color = colour, .edge_color = Color{0, 0, 0, 1}});
        return Vec2{at.x, top.y - baseline};
    };
    if (!display_name.empty()) {
        const Color colour = (is_player || is_remote) ? name_color : status;
        const Vec2 start = outlined(display_name, 8, 2, colour);
        // 0 is a valid emblem; only negative values mean none.
        if (guild_emblem >= 0) {
            draw_emblem_mark(renderer, start + Vec2{-8, -3}, guild_emblem, 3.6f);
        }
        // Keeps the colour lookup within the table's four entries and skips entry 0, which is
        // transparent.
        if (skull > 0 && skull < 4) {
            const Vec2 c = start + Vec2{font->text_width(display_name, 8) + 6, -3};
            // Skull 3's table colour is almost black and would vanish into the black rim, so a
            // lighter grey is painted.
            const Color face = skull == 3 ? BLACK_SKULL_DRAWN : SKULL_COLORS[static_cast<std::size_t>(skull)];
            // The number alone is enough of a key, since the radius is fixed and the colour
            // follows from it.
            const std::uint64_t look = SKULL_LOOK | static_cast<std::uint64_t>(skull);
            renderer.kept<MarkPictures>().draw(renderer, look, c, 3.6f, [face](Renderer& r) {
                r.fill_circle(Vec2{}, 3.6f, Color{0, 0, 0, 1});
                r.fill_circle(Vec2{}, 2.8f, face);
                r.fill_rect(FRect{-1.5f, -0.8f, 1, 1}, Color{0, 0, 0, 1});
                r.fill_rect(FRect{0.5f, -0.8f, 1, 1}, Color{0, 0, 0, 1});
            });
        }
    }
    // Sits 9 pixels above the name's baseline and is drawn even if the name is empty.
    if (!guild_name.empty()) {
        outlined(guild_name, 7, 11, Color{0.75f, 0.9f, 1.0f});
    }
}

// The radius goes into the key by its exact bits, in 24 to 55, with the emblem in the 24 below.
// The same emblem at two sizes thus gets two pictures.
void Creature::draw_emblem_mark(Renderer& renderer, Vec2 center, int emblem, float radius) {
    const std::uint64_t look = EMBLEM_LOOK | (std::uint64_t{std::bit_cast<std::uint32_t>(radius)} << 24) |
                               (static_cast<std::uint64_t>(emblem) & 0xFFFFFFu);
    // The star's points and the outlines reach past the radius.
    renderer.kept<MarkPictures>().draw(renderer, look, center, 1.2f * radius + 1.5f, [emblem, radius](Renderer& r) {
        draw_emblem(r, Vec2{}, emblem, radius);
    });
}

void Creature::draw_emblem(Renderer& renderer, Vec2 c, int emblem, float r) {
    // Emblem 35 is 2 x 16 + 3: shape 2, the diamond, in colour 3. The 16 colour codes fold onto 8
    // colours, so 25 is shape 1 in colour 1.
    const Color colour = emblem_color(emblem);
    const int shape = emblem_shape(emblem);
    auto at = [&](float x, float y) { return c + Vec2{x, y}; };
    switch (shape) {
        case 0:
            fill_outlined_polygon(renderer, {at(-r, -r), at(r, -r), at(r, 0), at(0, 1.2f * r), at(-r, 0)}, colour);
            break;
        case 1:
            renderer.fill_circle(c, r + 1, Color{0, 0, 0, 1});
            renderer.fill_circle(c, r, colour);
            renderer.fill_circle(c, 0.4f * r, mix(colour, Color{1, 1, 1, colour.a}, 0.5f));
            break;
        case 2:
            fill_outlined_polygon(renderer, {at(0, -1.2f * r), at(r, 0), at(0, 1.2f * r), at(-r, 0)}, colour);
            break;
        case 3: {
            std::vector<Vec2> star;
            for (int i = 0; i < 10; ++i) {
                // Ten corners 36 degrees apart; y grows downward, so -90 puts the first point at
                // the top. Even corners are tips and odd ones the notches between them.
                const float angle = static_cast<float>((-90.0 + 36.0 * i) * std::numbers::pi / 180.0);
                const float d = i % 2 == 0 ? 1.2f * r : 0.5f * r;
                star.push_back(at(d * std::cos(angle), d * std::sin(angle)));
            }
            fill_outlined_polygon(renderer, star, colour);
            break;
        }
        case 4:
            fill_outlined_polygon(renderer,
                                  {at(-r, 0.7f * r), at(-r, -0.6f * r), at(-0.5f * r, 0), at(0, -r), at(0.5f * r, 0),
                                   at(r, -0.6f * r), at(r, 0.7f * r)},
                                  colour);
            break;
        // Shape 5, the moon: a dark disc set up and to the right covers part of the coloured one
        // and leaves a crescent.
        default:
            renderer.fill_circle(c, r + 1, Color{0, 0, 0, 1});
            renderer.fill_circle(c, r, colour);
            renderer.fill_circle(at(0.45f * r, -0.3f * r), 0.8f * r, Color{0.08f, 0.08f, 0.1f, 1});
            break;
    }
}

}  // namespace quelmar
