#pragma once

#include <optional>
#include <vector>

#include "engine/color.hpp"
#include "engine/geometry.hpp"
#include "map/map_data.hpp"
#include "map/things.hpp"

namespace quelmar {

class Renderer;

// What stands on the floor above one tile, seen as a piece of a pitched roof.
struct RoofCell {
    int place_x = 0;  // pixel place inside the chunk
    int place_y = 0;
    int roof_sprite = 0;
    int tx = 0;
    int ty = 0;
    int up = 0;    // filled tiles directly north on the floor above, up to 20
    int down = 0;  // the same southwards
    bool east_open = false;
    bool west_open = false;
    int wall_sprite = 0;

    int depth() const { return up + down + 1; }
    bool operator==(const RoofCell&) const = default;
};

// Procedural roofs: what is on the floor above a tile becomes a pitched roof with its ridge
// halfway across the building, an eave to the south, an overhang to the west and a gable wall
// with boards and a window to the east.
class Roofs {
public:
    static constexpr Color GABLE{0.87f, 0.78f, 0.6f};
    static constexpr int EAVE_DROP = 20;
    static constexpr int MAX_RUN = 20;
    // Roof pixels reach this far beyond their chunk: 12 left (overhang), a tile right (gable),
    // the eave and gable below.
    static constexpr int PAD_LEFT = 16;
    static constexpr int PAD_RIGHT = 40;
    static constexpr int PAD_BOTTOM = 72;

    // The roof cell of a tile of floor z placed at a pixel place, or nothing when the tile or
    // the tile above is empty, or the floor has no roofs (underground, floor 0).
    static std::optional<RoofCell> gather(const MapData& map, int tx, int ty, int z, int place_x, int place_y);
    // The mean opaque colour of the item's picture, or the gable colour; held per id.
    static Color wall_color(const Things& things, int id);
    static Color darkened(Color c, float amount);
    // A gable wall gets a window on the middle row of a building at least four tiles deep.
    static bool has_gable_window(const RoofCell& cell) {
        return cell.east_open && cell.depth() >= 4 && cell.up == cell.depth() / 2;
    }

    // Draws a chunk's roof cells in the two passes (gables, then surfaces), relative to the
    // chunk's top-left pixel.
    static void draw_cells(Renderer& renderer, const Things& things, const std::vector<RoofCell>& cells);
};

}  // namespace quelmar
