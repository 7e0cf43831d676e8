#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/tile_pos.hpp"
#include "map/tile_geometry.hpp"
#include "engine/ui/control.hpp"
#include "ui/fog_cache.hpp"

namespace quelmar {

// What the minimap shows at one redraw; the HUD gathers it from the world.
struct MiniMapView {
    struct Dungeon {
        TilePos entrance;
        bool sealed = false;
    };
    TilePos player;
    const MinimapCache* minimap = nullptr;  // null: the floor has no tiles
    const FogCache* fog = nullptr;
    std::vector<TilePos> towns;
    std::vector<Dungeon> dungeons;
    std::vector<TilePos> monsters;
    std::vector<TilePos> npcs;
    // The guide's route on the player's floor, when the guide is on and has one.
    std::vector<std::pair<int, int>> route;
    std::optional<TilePos> boss;
    std::vector<TilePos> party;
};

// The map of the player's surroundings, two pixels per tile, centred on the player, with the
// fog and the markers. It paints into its own picture when asked (a step, every 0.3 s, a new
// floor) and copies that picture every frame.
class MiniMap : public Control {
public:
    static constexpr float SCALE_PX = 2.0f;
    static constexpr Vec2 SIZE{176, 150};
    static constexpr int SURFACE_Z = SURFACE_FLOOR;
    static constexpr Color BACKGROUND{0.02f, 0.02f, 0.03f, 1.0f};
    static constexpr Color ROUTE_GOLD{1.0f, 0.86f, 0.25f, 1.0f};
    static constexpr std::size_t DOT_KINDS = 9;

    MiniMap();

    // The view is used by the next draw; the pointed-to caches must live until then.
    void redraw(MiniMapView view);
    int redraws() const { return _redraws; }
    // What the next or last draw shows.
    const MiniMapView& view() const { return _view; }

    void draw(Renderer& renderer) override;

    // Where the edge arrow's tip sits for a direction (unit vector) from the centre.
    static Vec2 arrow_tip(Vec2 size, Vec2 direction);
    // Draws part of a picture, cutting source and destination together where the source
    // leaves the picture, so what is shown stays where it belongs.
    static void draw_cut(Renderer& renderer, const Texture& texture, FRect source, FRect dest);

private:
    void _paint(Renderer& renderer) const;
    void _paint_route(Renderer& renderer, Vec2 centre) const;
    // One dot of a kind centred at a whole pixel: a copy of its picture, or painted without one.
    void _dot(Renderer& renderer, Vec2 at, std::size_t kind) const;

    std::shared_ptr<Texture> _target;
    std::array<std::shared_ptr<Texture>, DOT_KINDS> _dots;
    MiniMapView _view;
    bool _dirty = true;
    int _redraws = 0;
};

}  // namespace quelmar
