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
        bool operator==(const Dungeon&) const = default;
    };
    struct Town {
        TilePos temple;
        std::string name;
        bool operator==(const Town&) const = default;
    };
    const MinimapCache* surface = nullptr;  // null or empty: nothing is drawn
    const FogCache* fog = nullptr;
    std::vector<Dungeon> dungeons;
    std::vector<Town> towns;
    std::optional<TilePos> player;  // only while the player is on the surface
};

// The whole surface fitted to the control under the same fog, with the towns and the dungeons
// the hero has found. The map, the fog, the dots and the labels are painted once into a picture
// at the control's pixel size, again only when the fog, a found place or the size changes; the
// hero's mark is drawn over it every frame.
class WorldMap : public Control {
public:
    static constexpr Vec2 SIZE{540, 500};
    static constexpr int LABEL_SIZE = 12;

    WorldMap();
    void set_view(WorldMapView view);
    const WorldMapView& view() const { return _view; }
    // Times the picture was painted, for tests.
    int paints() const { return _paints; }

    void draw(Renderer& renderer) override;

    // The image's scale, its top-left corner in the control and the whole pixels it covers
    // there (its size at that scale, rounded down), so its copy is a whole-pixel one.
    struct Fit {
        float scale = 0;
        Vec2 corner;
        Vec2 drawn;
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
    void draw_label(Renderer& renderer, const Label& label) const;

private:
    // What the picture shows; a view that differs only in the hero's place paints nothing.
    struct Shown {
        const Texture* surface = nullptr;
        std::uint64_t surface_version = 0;
        const Texture* fog = nullptr;
        std::uint64_t fog_version = 0;
        std::vector<WorldMapView::Dungeon> dungeons;
        std::vector<WorldMapView::Town> towns;
        bool operator==(const Shown&) const = default;
    };
    Shown _shown_of(const WorldMapView& view) const;
    void _paint(Renderer& renderer) const;
    const Font& _font() const;

    WorldMapView _view;
    Shown _painted;
    std::shared_ptr<Texture> _picture;
    Vec2 _painted_size{};
    Vec2 _painted_scale{};
    Vec2 _painted_phase{};
    bool _stale = true;
    int _paints = 0;
};

}  // namespace quelmar
