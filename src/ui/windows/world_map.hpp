#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/tile_pos.hpp"
#include "engine/ui/control.hpp"
#include "ui/fog_cache.hpp"

namespace quelmar {

// What the world map shows: always the surface, whatever the player's floor.
struct WorldMapView {
    struct Dungeon {
        TilePos entrance;
        std::string name;
        int lvl = 0;
        bool sealed = false;
        bool explored = false;
    };
    struct Town {
        TilePos temple;
        std::string name;
    };
    const MinimapCache* surface = nullptr;  // null or empty: nothing is drawn
    const FogCache* fog = nullptr;
    std::vector<Dungeon> dungeons;
    std::vector<Town> towns;
    std::optional<TilePos> player;  // only while the player is on the surface
};

// The whole surface fitted to the control under the same fog, with the towns and the dungeons
// the hero has found. Drawn every frame while its window shows.
class WorldMap : public Control {
public:
    static constexpr Vec2 SIZE{540, 500};
    static constexpr int LABEL_SIZE = 12;

    WorldMap();
    void set_view(WorldMapView view) {
        _view = std::move(view);
        queue_redraw();
    }
    const WorldMapView& view() const { return _view; }

    void draw(Renderer& renderer) override;

    // The image's scale and top-left corner in the control.
    struct Fit {
        float scale = 0;
        Vec2 corner;
    };
    static Fit fit(Vec2 area, int image_width, int image_height);

private:
    void _label(Renderer& renderer, const std::string& text, Vec2 at, Color color) const;

    WorldMapView _view;
};

}  // namespace quelmar
