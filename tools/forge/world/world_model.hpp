#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "map/item_flag_source.hpp"
#include "map/otbm_writer.hpp"
#include "map/tile_pos.hpp"

namespace quelmar::forge {

// The forged world before it becomes a map file: ids stacked on every tile (ground first),
// tile flags, house ids and the towns. The surface is held densely, the other floors sparsely.
class WorldModel {
public:
    struct Tile {
        std::vector<std::uint16_t> ids;
        std::uint32_t flags = 0;
        std::uint32_t house_id = 0;
        bool empty() const { return ids.empty() && flags == 0; }
    };

    WorldModel(int width, int height, const ItemFlagSource& flags);

    int width() const { return _width; }
    int height() const { return _height; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

    Tile& at(TilePos pos);
    const Tile* find(TilePos pos) const;
    int ground(TilePos pos) const;
    int top(TilePos pos) const;
    // Replaces the ground (the first id), keeping what stands on it.
    void set_ground(TilePos pos, int id);
    void add(TilePos pos, int id);
    // Takes everything off the ground.
    void clear_items(TilePos pos);
    void clear(TilePos pos);
    bool has(TilePos pos, int id) const;

    bool is_walkable(TilePos pos) const;
    bool blocks(int id) const;
    bool is_ground_id(int id) const;

    void add_town(std::string name, TilePos temple);
    const std::vector<OtbmTown>& towns() const { return _towns; }

    // The map file's content: surface tiles row by row, then the other floors in order.
    OtbmMap to_otbm(const std::string& spawn_file, const std::string& description) const;

private:
    int _width;
    int _height;
    const ItemFlagSource& _flags;
    std::vector<Tile> _surface;
    std::map<std::tuple<int, int, int>, Tile> _other;  // keyed (z, y, x) so the file order is stable
    std::vector<OtbmTown> _towns;
};

}  // namespace quelmar::forge
