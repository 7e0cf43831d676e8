#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/node.hpp"
#include "map/sprite_view.hpp"
#include "map/things.hpp"
#include "map/tile_geometry.hpp"
#include "map/tile_pos.hpp"

namespace quelmar {

// One animation of the pixel-art effect pack; ranges are inclusive frame numbers from 0.
struct PackFxDef {
    std::string_view name;
    std::string_view folder;
    int frames = 0;
    std::optional<std::pair<int, int>> flight;
    std::optional<std::pair<int, int>> impact;
};

// Short-lived pictures on the map: effect animations on a tile and missiles that fly from one
// tile to another and then call back. Each object removes itself when done.
class FX {
public:
    static constexpr int T = TILE_SIDE;
    static constexpr int EFFECT_ORDER = 5;
    static constexpr int MISSILE_ORDER = 6;
    static constexpr double EFFECT_FRAME = 0.09;
    static constexpr double PACK_FRAME = 0.07;
    static constexpr double PACK_FLIGHT_FRAME = 0.06;
    static const std::array<PackFxDef, 10> PACK_FX;

    using Callback = std::function<void()>;

    static void effect(Node& parent, const Things& things, TilePos tile, int id);
    static void missile(Node& parent, const Things& things, TilePos from, TilePos to, int id, Callback callback = {});
    // The pictures of an effect-pack animation, read once and held in the catalogue's cache.
    static std::vector<SpriteView> pack_frames(const Things& things, std::string_view name);
    static void pack_effect(Node& parent, const Things& things, TilePos tile, std::string_view name,
                            std::optional<std::pair<int, int>> range = std::nullopt, float scale = 1.0f,
                            double delay = 0.0);
    static void pack_missile(Node& parent, const Things& things, TilePos from, TilePos to, std::string_view name,
                             Callback callback = {});

    static const PackFxDef* pack_def(std::string_view name);
    // The pattern (x, y) of a missile's picture for a flight between two tiles.
    static std::pair<int, int> missile_pattern(TilePos from, TilePos to, int px, int py);
    static double missile_duration(TilePos from, TilePos to);
    static double pack_missile_duration(TilePos from, TilePos to);
    // The picture of a missile's pattern, held per (id, pattern); empty without sprite.
    static SpriteView missile_texture(const Things& things, int id, int pattern_x, int pattern_y);
};

}  // namespace quelmar
