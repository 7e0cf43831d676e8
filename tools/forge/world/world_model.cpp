/*
 * Stores the world as stacks of ids per tile and converts them into the map writer's structure.
 * The surface lives in one flat array and other floors in an ordered map, with at giving write
 * access and find giving read access to both. The first id of a stack is its ground by position
 * alone, so the order in which ids are added matters. The flag tables are consulted only for
 * questions about blocking and ground.
 */
#include "world_model.hpp"

#include <algorithm>

#include "map/tile_geometry.hpp"

namespace quelmar::forge {

namespace {
constexpr int SURFACE = SURFACE_FLOOR;
}

// The sides are widened before multiplying, so the product is not computed in int.
WorldModel::WorldModel(int width, int height, const ItemFlagSource& flags)
    : _width(width), _height(height), _flags(flags),
      _surface(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

// Creates the tile when the ordered map lacks it, so even clearing an untouched place leaves an
// empty entry; find reports such an entry as absent and to_otbm skips it. On the surface the index
// is y * width + x: with a width of 1024, (5, 2) is slot 2053.
WorldModel::Tile& WorldModel::at(TilePos pos) {
    if (pos.z == SURFACE && inside(pos.x, pos.y)) {
        return _surface[static_cast<std::size_t>(pos.y) * static_cast<std::size_t>(_width) +
                        static_cast<std::size_t>(pos.x)];
    }
    return _other[{pos.z, pos.y, pos.x}];
}

// Null means no ids, not no data: a tile that has only flags is reported as absent here, yet
// to_otbm still writes it.
const WorldModel::Tile* WorldModel::find(TilePos pos) const {
    if (pos.z == SURFACE) {
        if (!inside(pos.x, pos.y)) {
            return nullptr;
        }
        const Tile& tile = _surface[static_cast<std::size_t>(pos.y) * static_cast<std::size_t>(_width) +
                                    static_cast<std::size_t>(pos.x)];
        return tile.ids.empty() ? nullptr : &tile;
    }
    const auto it = _other.find({pos.z, pos.y, pos.x});
    return it == _other.end() || it->second.ids.empty() ? nullptr : &it->second;
}

// 0 stands for a tile without ids.
int WorldModel::ground(TilePos pos) const {
    const Tile* tile = find(pos);
    return tile ? tile->ids.front() : 0;
}

int WorldModel::top(TilePos pos) const {
    const Tile* tile = find(pos);
    return tile ? tile->ids.back() : 0;
}

void WorldModel::set_ground(TilePos pos, int id) {
    Tile& tile = at(pos);
    if (tile.ids.empty()) {
        tile.ids.push_back(static_cast<std::uint16_t>(id));
    } else {
        tile.ids.front() = static_cast<std::uint16_t>(id);
    }
}

// On an empty tile the added id becomes the ground. Adding 5 and then setting the ground to 9
// leaves only 9, so the ground has to be laid first.
void WorldModel::add(TilePos pos, int id) { at(pos).ids.push_back(static_cast<std::uint16_t>(id)); }

void WorldModel::clear_items(TilePos pos) {
    Tile& tile = at(pos);
    if (tile.ids.size() > 1) {
        tile.ids.erase(tile.ids.begin() + 1, tile.ids.end());
    }
}

// Unlike clear_items, this also drops the flags and the house id.
void WorldModel::clear(TilePos pos) { at(pos) = Tile{}; }

bool WorldModel::has(TilePos pos, int id) const {
    const Tile* tile = find(pos);
    return tile && std::find(tile->ids.begin(), tile->ids.end(), id) != tile->ids.end();
}

// An id outside the table counts as not blocking instead of reading past its end.
bool WorldModel::blocks(int id) const {
    const auto table = _flags.block_flags();
    return id >= 0 && static_cast<std::size_t>(id) < table.size() && table[static_cast<std::size_t>(id)] != 0;
}

bool WorldModel::is_ground_id(int id) const {
    const auto table = _flags.ground_flags();
    return id >= 0 && static_cast<std::size_t>(id) < table.size() && table[static_cast<std::size_t>(id)] != 0;
}

// One blocking id anywhere in the stack rules the tile out; otherwise at least one id must be
// flagged as ground, and it need not be the first.
bool WorldModel::is_walkable(TilePos pos) const {
    const Tile* tile = find(pos);
    if (!tile) {
        return false;
    }
    bool ground = false;
    for (const std::uint16_t id : tile->ids) {
        if (blocks(id)) {
            return false;
        }
        ground = ground || is_ground_id(id);
    }
    return ground;
}

// Ids count from 1 in the order of the calls, so adding towns in another order renumbers them.
void WorldModel::add_town(std::string name, TilePos temple) {
    _towns.push_back({static_cast<std::uint32_t>(_towns.size() + 1), std::move(name), temple});
}

OtbmMap WorldModel::to_otbm(const std::string& spawn_file, const std::string& description) const {
    OtbmMap map;
    map.width = static_cast<std::uint16_t>(_width);
    map.height = static_cast<std::uint16_t>(_height);
    map.description = description;
    map.spawn_file = spawn_file;
    map.towns = _towns;
    const auto emit = [&map](TilePos pos, const Tile& tile) {
        // Ids or flags make a tile worth writing; a house id alone does not.
        if (tile.empty()) {
            return;
        }
        OtbmTile out;
        out.pos = pos;
        if (tile.flags != 0) {
            out.flags = tile.flags;
        }
        if (tile.house_id != 0) {
            out.house_id = tile.house_id;
        }
        // Splits the stack: the first id becomes the ground and the rest the items. A tile with
        // flags only has no first id to read, hence the test.
        if (!tile.ids.empty()) {
            out.ground = tile.ids.front();
            out.items.assign(tile.ids.begin() + 1, tile.ids.end());
        }
        map.tiles.push_back(std::move(out));
    };
    // Area by area, so the writer's 256-tile areas come out whole.
    constexpr int AREA = OtbmWriter::AREA_SIZE;
    // Counted first so that the tile list is allocated once; the size of the other floors is an
    // upper bound, since emit may skip some of them.
    std::size_t count = 0;
    for (const Tile& tile : _surface) {
        count += tile.empty() ? 0 : 1;
    }
    map.tiles.reserve(count + _other.size());
    for (int ay = 0; ay < _height; ay += AREA) {
        for (int ax = 0; ax < _width; ax += AREA) {
            // The bounds are clipped to the map, so a side that is not a multiple of the area size
            // ends in a smaller area.
            for (int y = ay; y < std::min(ay + AREA, _height); ++y) {
                for (int x = ax; x < std::min(ax + AREA, _width); ++x) {
                    emit({x, y, SURFACE}, _surface[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                                                   static_cast<std::size_t>(x)]);
                }
            }
        }
    }
    // Keys sort by floor, then y, then x, and are turned back into x, y, z order here.
    for (const auto& [key, tile] : _other) {
        emit({std::get<2>(key), std::get<1>(key), std::get<0>(key)}, tile);
    }
    return map;
}

}  // namespace quelmar::forge
