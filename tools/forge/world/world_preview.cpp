/*
 * Draws a forged world as pictures for judging it by eye. One half rebuilds a map in memory and
 * saves minimaps, plain, marked and enlarged around towns; the other draws real sprites from the
 * model for towns, some dungeon entrances and puzzle doors. Both take positions from the towns and
 * the world description, and both stop at the first picture that fails to save, leaving the
 * earlier ones in the folder.
 */
#include "world_preview.hpp"

#include <algorithm>

#include "data/walls.hpp"
#include "engine/files.hpp"
#include "engine/image.hpp"
#include "map/map_data.hpp"
#include "map/things.hpp"

namespace quelmar::forge {

namespace {

// Draws a hollow square with sides of 2 * half + 1 pixels, so half 3 gives 7 by 7. Each pixel is
// tested against the image, so a mark that crosses the border is cut off rather than written
// outside.
void mark(Image& image, int cx, int cy, int half, Rgba8 colour) {
    for (int y = cy - half; y <= cy + half; ++y) {
        for (int x = cx - half; x <= cx + half; ++x) {
            const bool edge = x == cx - half || x == cx + half || y == cy - half || y == cy + half;
            if (edge && x >= 0 && y >= 0 && x < image.width() && y < image.height()) {
                image.set_pixel(x, y, colour);
            }
        }
    }
}

}  // namespace

std::string WorldPreview::write(const ForgedWorld& world, const ItemFlagSource& flags, const std::filesystem::path& folder) {
    if (std::string error = make_dirs(folder); !error.empty()) {
        return error;
    }
    // The spawn file name and description stay empty because this map is used only in memory.
    const OtbmMap otbm = world.model->to_otbm("", "");
    MapData map;
    map.set_item_flags(&flags);
    for (const OtbmTile& tile : otbm.tiles) {
        // Joins again what to_otbm split, with the ground first so that the stack order is kept.
        std::vector<MapData::Id> ids;
        if (tile.ground) {
            ids.push_back(*tile.ground);
        }
        ids.insert(ids.end(), tile.items.begin(), tile.items.end());
        map.set_tile(tile.pos, ids);
    }
    const MinimapImage surface = map.build_minimap(7);
    if (std::string error = surface.image.save_png(folder / "minimap-7.png"); !error.empty()) {
        return error;
    }
    // Marks go on a copy, because the town close-ups below are cut from the unmarked image.
    Image marked = surface.image;
    for (const OtbmTown& town : otbm.towns) {
        // The image starts at the origin tile rather than at 0, so the origin is subtracted to
        // turn map positions into pixels. With an origin of 100, a temple at x 340 is marked at
        // pixel 240.
        mark(marked, town.temple.x - surface.origin_x, town.temple.y - surface.origin_y, 6, {255, 255, 255, 255});
    }
    for (const Json& d : world.info["dungeons"]) {
        const int x = static_cast<int>(as_int(d["entrance"][0])) - surface.origin_x;
        const int y = static_cast<int>(as_int(d["entrance"][1])) - surface.origin_y;
        // Two nested squares, 7 and 9 pixels wide, form one border two pixels thick, which tells
        // dungeons from the single line around a temple.
        mark(marked, x, y, 3, {255, 0, 255, 255});
        mark(marked, x, y, 4, {255, 0, 255, 255});
    }
    if (std::string error = marked.save_png(folder / "minimap-7-marked.png"); !error.empty()) {
        return error;
    }
    // Close-ups of every town, six times larger, to judge streets, houses and doors.
    for (std::size_t i = 0; i < otbm.towns.size(); ++i) {
        const TilePos t = otbm.towns[i].temple;
        // 69 is 34 tiles on either side plus the temple's own, which puts the temple in the exact
        // centre; the enlarged picture is 414 pixels wide.
        const IntRect box{t.x - 34 - surface.origin_x, t.y - 34 - surface.origin_y, 69, 69};
        const Image close = surface.image.region(box).scaled_nearest(69 * 6, 69 * 6);
        // Numbered from 1, which matches the ids that add_town gives.
        if (std::string error = close.save_png(folder / ("town-" + std::to_string(i + 1) + ".png")); !error.empty()) {
            return error;
        }
    }
    const MinimapImage deep = map.build_minimap(8);
    // A world with nothing on floor 8 is no error: the picture is left out and success returned.
    return deep.empty() ? "" : deep.image.save_png(folder / "minimap-8.png");
}

namespace {

// Draws the tiles of a rectangle of one floor, row by row, every id in stack order; without the
// gables' wall pieces, which the game draws as the gable of the roof and not over it.
void draw_floor(Image& canvas, const WorldModel& model, const Things& things, int left, int top, int z, int cols,
                int rows, bool gables = true) {
    // Runs two rows and columns past the requested size. Those tiles start beyond the right and
    // bottom edges, so they can add only what their sprites draw to the left of or above their own
    // tile.
    for (int row = 0; row < rows + 2; ++row) {
        for (int col = 0; col < cols + 2; ++col) {
            const TilePos pos{left + col, top + row, z};
            const WorldModel::Tile* tile = model.find(pos);
            if (!tile) {
                continue;
            }
            // Later ids are painted over earlier ones, so the ground has to come first in the
            // stack.
            for (const std::uint16_t id : tile->ids) {
                if (!gables && Walls::is_back_wall(id)) {
                    continue;
                }
                things.draw_item(canvas, id, col * Things::TILE, row * Things::TILE, pos.x, pos.y);
            }
        }
    }
}

}  // namespace

// Each town or dungeon view gives two pictures, one of the bare surface and one with the floor
// above laid over it. The catalogue passed in must have its sprites loaded, since every tile is
// drawn through it.
std::string WorldPreview::write_views(const ForgedWorld& world, const Things& things, const std::filesystem::path& folder) {
    if (std::string error = make_dirs(folder); !error.empty()) {
        return error;
    }
    const OtbmMap otbm = world.model->to_otbm("", "");
    struct View {
        std::string name;
        int x;
        int y;
    };
    std::vector<View> views;
    for (std::size_t i = 0; i < otbm.towns.size(); ++i) {
        // 20 and 14 are half of COLS and ROWS below, which centres the view on the temple: a
        // temple at (500, 300) gives a view starting at (480, 286). The dungeon views use the same
        // offsets, so all of these change together.
        views.push_back({"view-town-" + std::to_string(i + 1), otbm.towns[i].temple.x - 20, otbm.towns[i].temple.y - 14});
    }
    // Takes every fourth dungeon to keep the number of pictures down; the names keep the dungeon's
    // own place, so indices 0, 4 and 8 give 1, 5 and 9.
    for (std::size_t i = 0; i < world.info["dungeons"].size(); i += 4) {
        const Json& d = world.info["dungeons"][i];
        views.push_back({"view-dungeon-" + std::to_string(i + 1), static_cast<int>(as_int(d["entrance"][0])) - 20,
                         static_cast<int>(as_int(d["entrance"][1])) - 14});
    }
    constexpr int COLS = 40;
    constexpr int ROWS = 28;
    // The first floor of a dungeon, drawn whole.
    if (!world.info["dungeons"].empty()) {
        const Json& d = world.info["dungeons"][3];
        const int ex = static_cast<int>(as_int(d["entrance"][0]));
        const int ey = static_cast<int>(as_int(d["entrance"][1]));
        Image deep(64 * Things::TILE, 64 * Things::TILE, {0, 0, 0, 255});
        draw_floor(deep, *world.model, things, ex - 32, ey - 32, 8, 64, 64);
        if (std::string error = deep.scaled_nearest(deep.width() / 2, deep.height() / 2).save_png(folder / "view-floor-8.png");
            !error.empty()) {
            return error;
        }
    }
    // The first vault of each puzzle kind, close up, to judge the sealed door in its rock.
    for (const char* kind : {"torches", "plates"}) {
        const Json& puzzles = world.info["puzzles"];
        const auto it = std::find_if(puzzles.begin(), puzzles.end(),
                                     [kind](const Json& p) { return json_text(p, "type") == kind; });
        // A world without a puzzle of this kind just gets no picture for it.
        if (it == puzzles.end()) {
            continue;
        }
        constexpr int SIDE = 16;
        const Json& door = (*it)["door"];
        Image close(SIDE * Things::TILE, SIDE * Things::TILE, {0, 0, 0, 255});
        // Half of SIDE is taken off both coordinates, so the door lands on column and row 8 of the
        // 16. Its third value is the floor to draw.
        draw_floor(close, *world.model, things, static_cast<int>(as_int(door[0])) - SIDE / 2,
                   static_cast<int>(as_int(door[1])) - SIDE / 2, static_cast<int>(as_int(door[2])), SIDE, SIDE);
        if (std::string error = close.save_png(folder / ("view-vault-" + std::string(kind) + ".png")); !error.empty()) {
            return error;
        }
    }
    for (const View& v : views) {
        Image canvas(COLS * Things::TILE, ROWS * Things::TILE, {0, 0, 0, 255});
        draw_floor(canvas, *world.model, things, v.x, v.y, 7, COLS, ROWS);
        if (std::string error = canvas.save_png(folder / (v.name + ".png")); !error.empty()) {
            return error;
        }
        // Roofs: the floor above drawn one tile left and half a tile up, as the game lays them.
        Image roofed = canvas;
        // This canvas starts fully transparent, unlike the black ones, so that the blend leaves
        // the ground visible wherever no roof is drawn.
        Image roofs(COLS * Things::TILE, ROWS * Things::TILE, {0, 0, 0, 0});
        draw_floor(roofs, *world.model, things, v.x, v.y, 6, COLS, ROWS, false);
        roofed.blend(roofs, {0, 0, roofs.width(), roofs.height()}, -32, -16);
        if (std::string error = roofed.save_png(folder / (v.name + "-roofs.png")); !error.empty()) {
            return error;
        }
    }
    return "";
}

}  // namespace quelmar::forge
