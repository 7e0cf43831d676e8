/*
 * Puts short-lived pictures into the world as nodes that free themselves: effects that play in
 * place and missiles that fly between tiles. The FX functions fetch frames through the sprite
 * cache of Things, build a node and give it to the parent, which owns it from then on; process
 * moves its time on and draw shows the matching frame. A missile's callback travels in an
 * ArrivalCall, and when there is nothing to fly the FX function calls it at once, so the caller
 * need not handle that case. A pack missile also starts its impact effect on landing.
 */
#include "map/fx.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "engine/canvas_item.hpp"
#include "engine/files.hpp"
#include "engine/renderer.hpp"
#include "map/pack_paths.hpp"
#include "map/sprite_cache.hpp"

namespace quelmar {

// The ranges are inclusive and count from zero, so {5, 9} means 006.png to 010.png when every file
// loads. Rows without ranges can only play in place; pack_missile calls back at once for them.
const std::array<PackFxDef, 10> FX::PACK_FX{{
    {"fireball", "Fire_Ball", 10, std::pair{0, 4}, std::pair{5, 9}},
    {"water", "Water", 10, std::pair{0, 4}, std::pair{5, 9}},
    {"rocks", "Rocks", 10, std::pair{0, 4}, std::pair{5, 9}},
    {"wind", "Wind", 10, std::pair{0, 4}, std::pair{5, 9}},
    {"explosion", "Explosion", 7, std::nullopt, std::nullopt},
    {"portal", "Portal", 10, std::nullopt, std::nullopt},
    {"molten_spear", "Molten_Spear", 12, std::nullopt, std::nullopt},
    {"earth_spike", "Earth_Spike", 9, std::nullopt, std::nullopt},
    {"geyser", "Water_Geyser", 13, std::nullopt, std::nullopt},
    {"tornado", "Tornado", 9, std::nullopt, std::nullopt},
}};

namespace {

Vec2 tile_pixel(TilePos t) { return Vec2{static_cast<float>(FX::T * t.x), static_cast<float>(FX::T * t.y)}; }

// Straight-line distance in tiles, so one diagonal step counts as 1.41; both missile durations are
// based on it.
double tile_distance(TilePos a, TilePos b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

int sign(int v) { return (v > 0) - (v < 0); }

// Runs a callback exactly once: on arrival, or when the flight is dropped before it lands
// (its parent freed), so damage that a missile carries is never lost.
class ArrivalCall {
public:
    explicit ArrivalCall(FX::Callback callback) : _callback(std::move(callback)) {}
    ~ArrivalCall() { fire(); }
    // A copy would hold the same callback and run it a second time.
    ArrivalCall(const ArrivalCall&) = delete;
    ArrivalCall& operator=(const ArrivalCall&) = delete;
    void fire() {
        if (_callback) {
            // The member is emptied before the call, so a callback that leads back here, for
            // instance by destroying the flight, finds nothing left to run. Moving alone need not
            // leave it empty, hence the explicit null.
            auto call = std::move(_callback);
            _callback = nullptr;
            call();
        }
    }

private:
    FX::Callback _callback;
};

// Frames shown one after another from tile `tile`, after `delay`; freed after the last one.
class FrameAnimation : public CanvasItem {
public:
    // Time starts at minus the delay, so a delay of 0.3 needs 0.3 seconds of process calls before
    // the first frame shows.
    FrameAnimation(const char* name, SpriteTextures& textures, TilePos tile, std::vector<SpriteView> frames,
                   double frame_time, double delay)
        : CanvasItem(name), _textures(textures), _frames(std::move(frames)), _frame_time(frame_time), _elapsed(-delay) {
        set_position(tile_pixel(tile));
        set_z_index(FX::EFFECT_ORDER);
    }
    void process(double dt) override {
        _elapsed += dt;
        // Lifetime is the delay plus frames x frame time. With no frames and no delay the node
        // goes at its first process.
        if (_elapsed >= static_cast<double>(_frames.size()) * _frame_time) {
            queue_free();
        }
    }

protected:
    // The frame to show now; null before the delay has passed.
    const SpriteView* current_frame() const {
        if (_elapsed < 0.0 || _frames.empty()) {
            return nullptr;
        }
        // With 0.1 seconds per frame, 0.25 elapsed gives frame 2. The cap keeps the index valid if
        // the node is drawn once more after its time has run out.
        return &_frames[std::min(static_cast<std::size_t>(_elapsed / _frame_time), _frames.size() - 1)];
    }
    // Held by reference, so the texture store must outlive every node that draws from it.
    SpriteTextures& _textures;

private:
    std::vector<SpriteView> _frames;
    double _frame_time;
    double _elapsed;
};

class Effect final : public FrameAnimation {
public:
    Effect(SpriteTextures& textures, TilePos tile, std::vector<SpriteView> frames)
        : FrameAnimation("Effect", textures, tile, std::move(frames), FX::EFFECT_FRAME, 0.0) {}
    void draw(Renderer& renderer) override {
        if (const SpriteView* view = current_frame()) {
            // Lines the picture's bottom right corner up with the point 32, 32 of the tile. A 64 x
            // 64 picture starts at -32, -32 and so reaches over the tiles above and to the left.
            _textures.draw_at(renderer, *view,
                              Vec2{32.0f - static_cast<float>(view->width()), 32.0f - static_cast<float>(view->height())});
        }
    }
};

// Something that flies in a straight line from one tile to another over `duration` seconds,
// then calls back exactly once and frees itself.
class Flight : public CanvasItem {
public:
    // The duration must be above zero because process divides by it; the FX duration functions
    // guarantee that with their lower bounds.
    Flight(const char* name, SpriteTextures& textures, TilePos from, TilePos to, double duration,
           FX::Callback callback)
        : CanvasItem(name),
          _textures(textures),
          _start(tile_pixel(from)),
          _end(tile_pixel(to)),
          _duration(duration),
          _arrival(std::move(callback)) {
        set_position(_start);
        set_z_index(FX::MISSILE_ORDER);
    }
    void process(double dt) override {
        _elapsed += dt;
        // The share is capped at 1, so a long frame stops the missile exactly on the target tile
        // and not beyond it.
        set_position(_start + (_end - _start) * static_cast<float>(std::min(_elapsed / _duration, 1.0)));
        // Keeps a further process call, should one come before the node is really gone, from
        // repeating on_arrival; the callback already guards itself.
        if (_elapsed >= _duration && !_arrived) {
            _arrived = true;
            // The impact is added before the callback runs, so it is already under the parent
            // whatever the callback then does.
            on_arrival();
            _arrival.fire();
            queue_free();
        }
    }

protected:
    // Called only on a real landing. A flight destroyed on the way still runs its callback but
    // skips this hook, so no impact appears.
    virtual void on_arrival() {}
    Vec2 travel() const { return _end - _start; }
    double elapsed() const { return _elapsed; }
    SpriteTextures& _textures;

private:
    Vec2 _start;
    Vec2 _end;
    double _duration;
    double _elapsed = 0.0;
    bool _arrived = false;
    // If the flight is dropped early, this fires while the object is being destroyed and the
    // derived part is already gone, so a callback must not rely on the missile itself.
    ArrivalCall _arrival;
};

class Missile final : public Flight {
public:
    Missile(SpriteTextures& textures, TilePos from, TilePos to, SpriteView picture, double duration,
            FX::Callback callback)
        : Flight("Missile", textures, from, to, duration, std::move(callback)), _picture(std::move(picture)) {}
    void draw(Renderer& renderer) override {
        // An empty picture makes the missile invisible, but it still flies and calls back on time.
        if (!_picture.empty()) {
            _textures.draw_at(renderer, _picture,
                              Vec2{32.0f - static_cast<float>(_picture.width()),
                                   32.0f - static_cast<float>(_picture.height())});
        }
    }

private:
    SpriteView _picture;
};

class PackEffect final : public FrameAnimation {
public:
    PackEffect(SpriteTextures& textures, TilePos tile, std::vector<SpriteView> frames, float scale, double delay)
        : FrameAnimation("PackEffect", textures, tile, std::move(frames), FX::PACK_FRAME, delay), _scale(scale) {}
    void draw(Renderer& renderer) override {
        if (const SpriteView* view = current_frame()) {
            const float w = static_cast<float>(view->width()) * _scale;
            const float h = static_cast<float>(view->height()) * _scale;
            // Centred across the tile's point 16 and raised by 18 percent of the height. A 100 x
            // 100 frame at scale 1 starts at x = 16 - 50 = -34 and y = 16 - 18 - 50 = -52.
            _textures.draw(renderer, *view, FRect{16.0f - w / 2, 16.0f - 0.18f * h - h / 2, w, h});
        }
    }

private:
    float _scale;
};

class PackMissile final : public Flight {
public:
    PackMissile(Node& parent, const Things& things, TilePos from, TilePos to, std::string name,
                std::vector<SpriteView> flight, std::pair<int, int> impact, FX::Callback callback)
        : Flight("PackMissile", things.sprite_cache().textures, from, to, FX::pack_missile_duration(from, to),
                 std::move(callback)),
          _parent(parent),
          _things(things),
          _to(to),
          _name(std::move(name)),
          _flight(std::move(flight)),
          _impact(impact) {
        const Vec2 d = travel();
        // In degrees, with y growing downwards: a flight to the right gives 0, straight down gives
        // 90. The path is straight, so working it out once is enough.
        _angle = static_cast<float>(std::atan2(d.y, d.x) * 180.0 / std::numbers::pi);
    }
    void draw(Renderer& renderer) override {
        if (_flight.empty()) {
            return;
        }
        // The flight frames repeat for as long as it flies: with five frames, step 7 shows frame
        // 2.
        const auto f = static_cast<std::size_t>(elapsed() / FX::PACK_FLIGHT_FRAME) % _flight.size();
        const SpriteView& view = _flight[f];
        const float w = static_cast<float>(view.width());
        const float h = static_cast<float>(view.height());
        _textures.draw(renderer, view, FRect{16.0f - w / 2, 16.0f - h / 2, w, h}, Color{}, _angle);
    }

protected:
    // Plays the impact range at the target tile, under the same parent as the missile. An empty
    // range adds nothing.
    void on_arrival() override { FX::pack_effect(_parent, _things, _to, _name, _impact); }

private:
    // The parent owns this node and so is there when it lands; the things must outlive the flight.
    Node& _parent;
    const Things& _things;
    TilePos _to;
    std::string _name;
    std::vector<SpriteView> _flight;
    std::pair<int, int> _impact;
    float _angle = 0.0f;
};

// Both ends are included and cut to what exists: {5, 9} of eight frames gives 5, 6 and 7, while
// {0, -1} gives none.
std::vector<SpriteView> frame_range(const std::vector<SpriteView>& frames, std::pair<int, int> range) {
    std::vector<SpriteView> out;
    const int last = std::min(range.second, static_cast<int>(frames.size()) - 1);
    for (int i = std::max(range.first, 0); i <= last; ++i) {
        out.push_back(frames[static_cast<std::size_t>(i)]);
    }
    return out;
}

// The numbered pictures of one animation of the effect pack; a missing file is left out.
std::vector<SpriteView> load_pack_frames(const PackFxDef& def) {
    std::vector<SpriteView> frames;
    const auto folder = data_dir() / std::string(pack_paths::EFFECT_PACK) / std::string(def.folder);
    for (int i = 1; i <= def.frames; ++i) {
        char file[16];
        std::snprintf(file, sizeof file, "%03d.png", i);
        // A file that fails to load shifts the later ones down by one, so ranges count loaded
        // pictures, not file numbers.
        if (auto image = Image::load_png(folder / file)) {
            const IntRect whole{0, 0, image->width(), image->height()};
            // The view shares ownership of the image, so copying frame lists copies no pixels.
            frames.push_back(SpriteView{std::make_shared<const Image>(std::move(*image)), whole});
        }
    }
    return frames;
}

}  // namespace

// Null for an unknown name; otherwise it points into the static table and stays valid.
const PackFxDef* FX::pack_def(std::string_view name) {
    for (const PackFxDef& def : PACK_FX) {
        if (def.name == name) {
            return &def;
        }
    }
    return nullptr;
}

// Picks the picture for one of eight directions, as a column and row from 0 to 2. An axis more
// than 2.4 times longer than the other wins alone: a step of (5, 2) gives {2, 1}, straight right,
// while (4, 2) gives {2, 2}, the diagonal. The same tile gives the middle, {1, 1}. The clamp keeps
// the result valid for missiles with fewer patterns, so with px = 1 the column is always 0.
std::pair<int, int> FX::missile_pattern(TilePos from, TilePos to, int px, int py) {
    const int vx = to.x - from.x;
    const int vy = to.y - from.y;
    int dx = sign(vx);
    int dy = sign(vy);
    if (std::abs(vx) > 2.4 * std::abs(vy)) {
        dy = 0;
    } else if (std::abs(vy) > 2.4 * std::abs(vx)) {
        dx = 0;
    }
    return {std::clamp(dx + 1, 0, std::max(px - 1, 0)), std::clamp(dy + 1, 0, std::max(py - 1, 0))};
}

// Four tiles take 0.18 seconds; a single tile is held at 0.08 and seven or more at 0.3.
double FX::missile_duration(TilePos from, TilePos to) { return std::clamp(tile_distance(from, to) * 0.045, 0.08, 0.3); }

double FX::pack_missile_duration(TilePos from, TilePos to) {
    return std::clamp(tile_distance(from, to) * 0.06, 0.12, 0.4);
}

void FX::effect(Node& parent, const Things& things, TilePos tile, int id) {
    SpriteCache& cache = things.sprite_cache();
    parent.add_child(std::make_unique<Effect>(cache.textures, tile,
                                              cache.effect_frames.get(id, [&] { return things.effect_frames(id); })));
}

SpriteView FX::missile_texture(const Things& things, int id, int pattern_x, int pattern_y) {
    // The pattern is part of the key, since each direction has its own picture. An unknown id
    // gives an empty view.
    return things.sprite_cache().missile_views.get(std::tuple{id, pattern_x, pattern_y}, [&] {
        SpriteView view;
        if (const auto m = things.missiles().find(id); m != things.missiles().end()) {
            view = things.region_view(m->second.rect(Things::rect_index(m->second, 0, pattern_x, pattern_y)));
        }
        return view;
    });
}

void FX::missile(Node& parent, const Things& things, TilePos from, TilePos to, int id, Callback callback) {
    const auto m = things.missiles().find(id);
    if (m == things.missiles().end()) {
        // Without a missile of this id nothing can land later, so the callback runs now and its
        // effect on the game is kept.
        if (callback) {
            callback();
        }
        return;
    }
    const auto [px, py] = missile_pattern(from, to, m->second.px, m->second.py);
    parent.add_child(std::make_unique<Missile>(things.sprite_cache().textures, from, to,
                                               missile_texture(things, id, px, py),
                                               missile_duration(from, to), std::move(callback)));
}

std::vector<SpriteView> FX::pack_frames(const Things& things, std::string_view name) {
    const PackFxDef* def = pack_def(name);
    if (def == nullptr) {
        return {};
    }
    // Returned by value, so callers can cut the list down without touching the cached one.
    return things.sprite_cache().pack_frames.get(name, [def] { return load_pack_frames(*def); });
}

void FX::pack_effect(Node& parent, const Things& things, TilePos tile, std::string_view name,
                     std::optional<std::pair<int, int>> range, float scale, double delay) {
    std::vector<SpriteView> frames = pack_frames(things, name);
    if (range) {
        frames = frame_range(frames, *range);
    }
    // An unknown name, missing files or a range past the end all finish here, without adding a
    // node.
    if (frames.empty()) {
        return;
    }
    parent.add_child(std::make_unique<PackEffect>(things.sprite_cache().textures, tile, std::move(frames), scale,
                                                  delay));
}

void FX::pack_missile(Node& parent, const Things& things, TilePos from, TilePos to, std::string_view name,
                      Callback callback) {
    const PackFxDef* def = pack_def(name);
    const std::vector<SpriteView> frames = pack_frames(things, name);
    std::vector<SpriteView> flight;
    if (def != nullptr && def->flight) {
        flight = frame_range(frames, *def->flight);
    }
    // Getting past this check also proves that def is not null, which the use of def->impact below
    // relies on.
    if (flight.empty()) {
        if (callback) {
            callback();
        }
        return;
    }
    // The name is copied into a string because the caller's view may not last as long as the
    // flight. A missing impact becomes {0, -1}, the empty range, so that missile lands without a
    // picture.
    parent.add_child(std::make_unique<PackMissile>(parent, things, from, to, std::string(name), std::move(flight),
                                                   def->impact.value_or(std::pair{0, -1}), std::move(callback)));
}

}  // namespace quelmar
