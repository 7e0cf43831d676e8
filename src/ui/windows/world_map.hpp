#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/tile_pos.hpp"
#include "engine/ui/control.hpp"
#include "ui/fog_cache.hpp"

namespace quelmar {

class Font;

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
    void set_view(WorldMapView view) { _view = std::move(view); }
    const WorldMapView& view() const { return _view; }

    void draw(Renderer& renderer) override;

    // The image's scale and top-left corner in the control.
    struct Fit {
        float scale = 0;
        Vec2 corner;
    };
    static Fit fit(Vec2 area, int image_width, int image_height);

    // A name beside its dot, `beside` right of it and down, or under it where the right has
    // no room; always whole inside the area, never cut at its edge.
    static constexpr Vec2 TOWN_BESIDE{8, 5};
    static constexpr Vec2 DUNGEON_BESIDE{7, 4};
    static constexpr float LABEL_MARGIN = 2;
    static FRect label_box(const Font& font, const std::string& text, Vec2 dot, Vec2 beside, Vec2 area);
    struct Label {
        std::string text;
        FRect box;  // the text with its outline, in the control
        Color color;
    };
    // The names drawn now: the dungeons found, then every town.
    std::vector<Label> labels() const;

private:
    void _label(Renderer& renderer, const std::string& text, Vec2 at, Color color) const;
    const Font& _font() const;
    static Vec2 _place(const Fit& fit, const MinimapCache& minimap, const TilePos& tile);

    WorldMapView _view;
};

}  // namespace quelmar
