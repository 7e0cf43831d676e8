/*
 * Loads a world map and answers questions about its tiles and towns. load_file() tries the cache
 * first; only when none fits does it parse the map file and then write a cache for the next start.
 * Both ways fill the same tile store, towns, bounds and spawn file name. The queries look up a
 * tile's ids in the tables behind _flags, and without those tables they work with empty spans: no
 * tile is walkable, none stops a missile and the speed is the default.
 */
#include "map/map_data.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <utility>

#include "engine/files.hpp"
#include "engine/json_util.hpp"
#include "map/map_cache.hpp"
#include "map/otb_reader.hpp"

namespace quelmar {

namespace {

// One entry for each value a 16-bit file id can take, so a full table covers any id read from the
// map.
constexpr std::size_t FILE_IDS = 1 << 16;
// Four bytes that are skipped, then width and height with two bytes each.
constexpr std::size_t ROOT_HEADER_BYTES = 8;
// A minimap wider or taller than this would be a picture of a broken map, not of a floor.
constexpr int MAX_MINIMAP_SIDE = 4096;

// Reads little-endian fields from a node's data and never past its end.
class FieldReader {
public:
    explicit FieldReader(std::string_view data) : _data(data) {}

    // _pos never passes the end, because the readers check this before they move; the subtraction
    // therefore can't wrap.
    std::size_t remaining() const { return _data.size() - _pos; }
    // Like the other readers, a failed read changes neither the value nor the position.
    bool u8(std::uint8_t& value) {
        if (remaining() < 1) {
            return false;
        }
        value = static_cast<std::uint8_t>(_data[_pos++]);
        return true;
    }
    bool u16(std::uint16_t& value) {
        if (remaining() < 2) {
            return false;
        }
        // The low byte comes first: 0x34 0x12 reads as 0x1234.
        value = static_cast<std::uint16_t>(byte(0) | (byte(1) << 8));
        _pos += 2;
        return true;
    }
    bool u32(std::uint32_t& value) {
        if (remaining() < 4) {
            return false;
        }
        value = byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
        _pos += 4;
        return true;
    }
    bool skip(std::size_t count) {
        if (remaining() < count) {
            return false;
        }
        _pos += count;
        return true;
    }
    bool text(std::size_t length, std::string& value) {
        if (remaining() < length) {
            return false;
        }
        value.assign(_data.substr(_pos, length));
        _pos += length;
        return true;
    }

private:
    // The step through uint8_t stops sign extension: where char is signed, a byte of 0xFF would
    // otherwise widen to 0xFFFFFFFF and spoil the bits above it.
    std::uint32_t byte(std::size_t offset) const { return static_cast<std::uint8_t>(_data[_pos + offset]); }
    std::string_view _data;
    std::size_t _pos = 0;
};

int elapsed_ms(std::chrono::steady_clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

std::filesystem::path MapData::default_translation_path() {
    return data_dir() / SPRITE_PACK_FOLDER / TRANSLATION_FILE;
}

// Starts from a table that maps each id to itself and overwrites the pairs it can read. A missing
// or broken file thus still gives a full table, only without translation.
std::vector<MapData::Id> MapData::read_translation(const std::filesystem::path& path) {
    std::vector<Id> table(FILE_IDS);
    for (std::size_t id = 0; id < FILE_IDS; ++id) {
        table[id] = static_cast<Id>(id);
    }
    std::string error;
    const auto text = read_file(path, &error);
    if (!text) {
        std::cerr << "Tradução de ids não lida (" << path.string() << "): " << error
                  << "; ids do mapa usados como estão\n";
        return table;
    }
    const auto json = parse_json(*text, &error);
    if (!json || !json->is_object()) {
        std::cerr << "Tradução de ids inválida (" << path.string() << "): " << (json ? "não é um objeto" : error)
                  << "; ids do mapa usados como estão\n";
        return table;
    }
    for (const auto& [key, value] : json->items()) {
        unsigned file_id = 0;
        const auto [end, status] = std::from_chars(key.data(), key.data() + key.size(), file_id);
        // The whole key must be a number within the table: "12a", an empty key and "65536" are
        // passed over, and the other pairs still count.
        if (status != std::errc{} || end != key.data() + key.size() || file_id >= FILE_IDS || !value.is_number()) {
            continue;
        }
        const std::int64_t catalogue_id = as_int(value, -1);
        // Checked before the cast, which would otherwise wrap a large number onto some other id.
        if (catalogue_id < 0 || catalogue_id > std::numeric_limits<Id>::max()) {
            continue;
        }
        table[file_id] = static_cast<Id>(catalogue_id);
    }
    return table;
}

// A cache that can't be written doesn't fail the load, since _save_cache() only reports it. Null
// means that neither a cache nor the map file could be read.
std::unique_ptr<MapData> MapData::load_file(const std::filesystem::path& map_path,
                                            const std::filesystem::path& translation_path, const Progress& progress) {
    const auto start = std::chrono::steady_clock::now();
    if (auto cached = read_cache_file(map_path)) {
        if (progress) {
            progress(1.0f);
        }
        std::printf("Mapa do cache em %d ms (%d tiles)\n", elapsed_ms(start), static_cast<int>(cached->tile_count()));
        return cached;
    }
    auto map = read_otbm_file(map_path, translation_path, progress);
    if (!map) {
        return nullptr;
    }
    std::printf("Mapa lido do .otbm em %d ms\n", elapsed_ms(start));
    map->_save_cache(map_path);
    return map;
}

std::unique_ptr<MapData> MapData::read_cache_file(const std::filesystem::path& map_path) {
    auto map = std::make_unique<MapData>();
    if (!map->_load_cache(map_path)) {
        return nullptr;
    }
    return map;
}

// The map is filled in a fresh object, so a failed read hands out nothing half filled. An empty
// file is treated like a missing one.
std::unique_ptr<MapData> MapData::read_otbm_file(const std::filesystem::path& map_path,
                                                 const std::filesystem::path& translation_path,
                                                 const Progress& progress) {
    const std::vector<Id> translation = read_translation(translation_path);
    const auto bytes = read_file(map_path);
    if (!bytes || bytes->empty()) {
        std::cerr << "Mapa não encontrado: " << map_path.string() << '\n';
        return nullptr;
    }
    auto map = std::make_unique<MapData>();
    if (!map->read_otbm(*bytes, translation, progress)) {
        std::cerr << "Mapa ilegível: " << map_path.string() << " (sem nó raiz de " << ROOT_HEADER_BYTES << " bytes)\n";
        return nullptr;
    }
    return map;
}

// Replaces what the map held, and the old content is gone even when the bytes turn out unreadable.
// _flags is left alone.
bool MapData::read_otbm(std::string_view bytes, const std::vector<Id>& translation, const Progress& progress) {
    _tiles.clear();
    _towns.clear();
    _town_index.clear();
    _spawn_file.clear();
    _width = 0;
    _height = 0;
    _bounds = {};

    const auto root = OTBReader::parse(bytes, 4);
    if (!root || root->data.size() < ROOT_HEADER_BYTES) {
        return false;
    }
    FieldReader header(root->data);
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    // These results need no check, because the root was just found to hold at least the eight
    // bytes read here.
    header.skip(4);
    header.u16(width);
    header.u16(height);
    _width = width;
    _height = height;

    for (const OtbNode& child : root->children) {
        if (child.type == NODE_MAP_DATA) {
            _read_map_data(child, translation, progress);
        }
    }

    // The bounds come from the tiles really present on the surface floor, not from the header's
    // width and height. With no tile there they stay empty.
    if (const IntRect extent = _floor_extent(SURFACE_FLOOR); extent.w > 0) {
        _bounds = extent;
    }
    _tiles.shrink_to_fit();
    _print_summary();
    if (progress) {
        progress(1.0f);
    }
    return true;
}

// Goes through the children of the map node once, storing tiles and towns as they come. A record
// too short to read is counted and passed over, so one bad tile doesn't cost the rest of the map;
// the counts are reported at the end.
void MapData::_read_map_data(const OtbNode& node, const std::vector<Id>& translation, const Progress& progress) {
    // The node tree is parsed first; the areas are the rest of the work.
    constexpr float PARSED = 0.3f;
    constexpr std::size_t REPORT_EVERY = 64;
    if (progress) {
        progress(PARSED);
    }
    std::size_t done = 0;
    // An id past the end of the table is kept as it is, so a short or empty table is allowed.
    const auto translate = [&translation](std::uint16_t file_id) -> Id {
        return file_id < translation.size() ? translation[file_id] : file_id;
    };
    int skipped = 0;
    int skipped_floors = 0;

    FieldReader attributes(node.data);
    std::uint8_t attribute = 0;
    std::uint16_t length = 0;
    std::string text;
    // An attribute is a type byte, a 16-bit length and that many bytes. The length lets unknown
    // types be passed over; the first incomplete one ends the loop.
    while (attributes.u8(attribute) && attributes.u16(length) && attributes.text(length, text)) {
        if (attribute == ATTR_SPAWN_FILE) {
            _spawn_file = text;
        }
    }

    std::vector<Id> ids;
    for (const OtbNode& child : node.children) {
        if (progress && ++done % REPORT_EVERY == 0) {
            // The areas share the span from 0.3 to 1: after 640 of 1000 children this reports 0.3
            // + 0.7 * 0.64 = 0.748.
            progress(PARSED + (1.0f - PARSED) * static_cast<float>(done) / static_cast<float>(node.children.size()));
        }
        if (child.type == NODE_TILE_AREA) {
            FieldReader area(child.data);
            std::uint16_t base_x = 0;
            std::uint16_t base_y = 0;
            std::uint8_t z = 0;
            if (!area.u16(base_x) || !area.u16(base_y) || !area.u8(z)) {
                ++skipped;
                continue;
            }
            if (z > MAX_TILE_Z) {
                ++skipped_floors;
                continue;
            }
            for (const OtbNode& tile : child.children) {
                if (tile.type != NODE_TILE && tile.type != NODE_HOUSETILE) {
                    continue;
                }
                FieldReader fields(tile.data);
                std::uint8_t dx = 0;
                std::uint8_t dy = 0;
                // A house tile carries four more bytes between its offsets and its attributes.
                // They must be skipped, or they would be read as attributes.
                if (!fields.u8(dx) || !fields.u8(dy) || (tile.type == NODE_HOUSETILE && !fields.skip(4))) {
                    ++skipped;
                    continue;
                }
                // A tile stores only its offset within the area: base 1000 and offset 5 give x =
                // 1005.
                const TilePos pos{base_x + dx, base_y + dy, z};
                if (!TileStore::in_range(pos)) {
                    ++skipped;
                    continue;
                }
                ids.clear();
                std::uint8_t tile_attribute = 0;
                // Tile attributes carry no length, so after an unknown type the next one can't be
                // found and the loop must stop. The child items below are still read.
                while (fields.u8(tile_attribute)) {
                    if (tile_attribute == ATTR_TILE_FLAGS) {
                        std::uint32_t flags = 0;
                        if (!fields.u32(flags)) {
                            break;
                        }
                        // Flags are stored at once and apart from the items, so a tile can have
                        // flags without any item.
                        _tiles.set_flags(pos, flags);
                    } else if (tile_attribute == ATTR_ITEM) {
                        std::uint16_t file_id = 0;
                        if (!fields.u16(file_id)) {
                            break;
                        }
                        ids.push_back(translate(file_id));
                    } else {
                        break;
                    }
                }
                // Items written inside the tile come before those in child nodes. This order must
                // stay, because ground_speed() looks at the first id and the minimap takes its
                // colour from the last one that has any.
                for (const OtbNode& item : tile.children) {
                    if (item.type != NODE_ITEM) {
                        continue;
                    }
                    FieldReader item_fields(item.data);
                    std::uint16_t file_id = 0;
                    if (!item_fields.u16(file_id)) {
                        ++skipped;
                        continue;
                    }
                    ids.push_back(translate(file_id));
                }
                if (!ids.empty()) {
                    _tiles.set(pos, ids);
                }
            }
        } else if (child.type == NODE_TOWNS) {
            for (const OtbNode& town : child.children) {
                if (town.type != NODE_TOWN) {
                    continue;
                }
                FieldReader fields(town.data);
                std::uint16_t name_length = 0;
                std::string name;
                std::uint16_t x = 0;
                std::uint16_t y = 0;
                std::uint8_t z = 0;
                // The order of the reads is the layout of the record: four bytes not used here,
                // the name's length, the name, then x, y and z.
                if (!fields.skip(4) || !fields.u16(name_length) || !fields.text(name_length, name) || !fields.u16(x) ||
                    !fields.u16(y) || !fields.u8(z)) {
                    ++skipped;
                    continue;
                }
                _add_town(std::move(name), TilePos{x, y, z});
            }
        }
    }
    if (skipped > 0) {
        std::cerr << "Mapa: " << skipped << " registros curtos ou fora da área ignorados\n";
    }
    if (skipped_floors > 0) {
        std::cerr << "Mapa: " << skipped_floors << " áreas em andares fora de 0-" << MAX_TILE_Z << " ignoradas\n";
    }
}

// A name that comes again moves the temple of the town already listed and adds no second entry.
// The index stores the position the new town is about to take, so it must be worked out before the
// push_back.
void MapData::_add_town(std::string name, TilePos temple) {
    const auto [it, added] = _town_index.try_emplace(name, _towns.size());
    if (!added) {
        _towns[it->second].temple = temple;
        return;
    }
    _towns.push_back(Town{std::move(name), temple});
}

void MapData::_print_summary() const {
    std::string names = "[";
    for (std::size_t i = 0; i < _towns.size(); ++i) {
        names += i == 0 ? "" : ", ";
        names += _towns[i].name;
    }
    names += "]";
    std::string area = "(";
    for (const int value : {_bounds.x, _bounds.y, _bounds.w, _bounds.h}) {
        area += area.size() > 1 ? ", " : "";
        area += std::to_string(value);
    }
    area += ')';
    std::printf("Mapa: %d tiles, área %s, cidades %s\n", static_cast<int>(tile_count()), area.c_str(), names.c_str());
}

// Distance is the sum of the steps in x and y; the floor doesn't count. From (10, 10) a temple at
// (13, 14) is 7 away and one at (10, 16) is 6, so the second wins. On a tie the town listed first
// stays, and without towns the name is empty.
std::string MapData::nearest_town(const TilePos& tile) const {
    std::string best;
    std::int64_t best_distance = -1;
    for (const Town& town : _towns) {
        const std::int64_t distance = std::llabs(static_cast<long long>(town.temple.x) - tile.x) +
                                      std::llabs(static_cast<long long>(town.temple.y) - tile.y);
        if (best_distance < 0 || distance < best_distance) {
            best_distance = distance;
            best = town.name;
        }
    }
    return best;
}

std::optional<TilePos> MapData::town_temple(std::string_view name) const {
    const auto it = _town_index.find(std::string(name));
    if (it == _town_index.end()) {
        return std::nullopt;
    }
    return _towns[it->second].temple;
}

// One blocking item is enough to refuse the tile, wherever it lies in the list, and at least one
// item must be ground. An empty list is therefore not walkable.
bool MapData::is_walkable(TilePos pos) const {
    const std::span<const std::uint8_t> block = _flags ? _flags->block_flags() : std::span<const std::uint8_t>{};
    const std::span<const std::uint8_t> ground = _flags ? _flags->ground_flags() : std::span<const std::uint8_t>{};
    return _tiles.visit(pos, [&](std::span<const Id> ids) {
        bool has_ground = false;
        for (const Id id : ids) {
            // An id beyond the table counts as having no flag; the size test must come before the
            // index.
            if (id < block.size() && block[id] != 0) {
                return false;
            }
            if (id < ground.size() && ground[id] != 0) {
                has_ground = true;
            }
        }
        return has_ground;
    });
}

// Only the first id of the list decides. An empty list, an id beyond the table and a speed of zero
// or less all give DEFAULT_GROUND_SPEED.
int MapData::ground_speed(TilePos pos) const {
    const std::span<const std::int32_t> speeds = _flags ? _flags->ground_speeds() : std::span<const std::int32_t>{};
    return _tiles.visit(pos, [&](std::span<const Id> ids) {
        if (ids.empty() || ids.front() >= speeds.size() || speeds[ids.front()] <= 0) {
            return DEFAULT_GROUND_SPEED;
        }
        return static_cast<int>(speeds[ids.front()]);
    });
}

bool MapData::is_protection_zone(TilePos pos) const {
    const auto flags = _tiles.flags(pos);
    return flags && (*flags & FLAG_PROTECTION_ZONE) != 0;
}

bool MapData::_blocks_missile(TilePos pos) const {
    const std::span<const std::uint8_t> blocking =
        _flags ? _flags->missile_block_flags() : std::span<const std::uint8_t>{};
    return _tiles.visit(pos, [&](std::span<const Id> ids) {
        return std::any_of(ids.begin(), ids.end(), [&](Id id) { return id < blocking.size() && blocking[id] != 0; });
    });
}

// Walks a Bresenham line and asks _blocks_missile() about the tiles strictly between the two ends.
// From (0, 0) to (3, 1) those are (1, 0) and (2, 1). Tiles on different floors never see each
// other, and a tile sees itself.
bool MapData::has_los(TilePos from, TilePos to) const {
    if (from.z != to.z) {
        return false;
    }
    // 64-bit steps: any two int positions give a finite walk without overflow.
    std::int64_t x = from.x;
    std::int64_t y = from.y;
    const std::int64_t dx = std::abs(static_cast<std::int64_t>(to.x) - from.x);
    // Kept negative so that one error term can weigh both axes: a step in x adds dy to it, a step
    // in y adds dx.
    const std::int64_t dy = -std::abs(static_cast<std::int64_t>(to.y) - from.y);
    const std::int64_t sx = from.x < to.x ? 1 : -1;
    const std::int64_t sy = from.y < to.y ? 1 : -1;
    std::int64_t error = dx + dy;
    while (true) {
        // Arrival is tested before blocking, so items on the target tile don't hide it.
        if (x == to.x && y == to.y) {
            return true;
        }
        if ((x != from.x || y != from.y) &&
            _blocks_missile(TilePos{static_cast<int>(x), static_cast<int>(y), from.z})) {
            return false;
        }
        // Taken once for both tests below. Both can hold in the same turn, which makes a diagonal
        // step: from (0, 0) to (2, 2) only (1, 1) is asked about, not the tiles beside it.
        const std::int64_t e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

IntRect MapData::_floor_extent(int z) const {
    // The limits start the wrong way round, so the first tile sets all four. If they are still
    // crossed afterwards, the floor has no tiles.
    int min_x = INT_MAX;
    int min_y = INT_MAX;
    int max_x = INT_MIN;
    int max_y = INT_MIN;
    _tiles.for_each_tile_on_floor(z, [&](TilePos pos, std::span<const Id>) {
        min_x = std::min(min_x, pos.x);
        min_y = std::min(min_y, pos.y);
        max_x = std::max(max_x, pos.x);
        max_y = std::max(max_y, pos.y);
    });
    if (min_x > max_x) {
        return {};
    }
    // Both ends belong to the floor, hence the + 1: tiles from x = 10 to 14 are 5 wide.
    return IntRect{min_x, min_y, max_x - min_x + 1, max_y - min_y + 1};
}

MinimapImage MapData::build_minimap(int z) const {
    const IntRect extent = _floor_extent(z);
    if (extent.w <= 0) {
        return {};
    }
    const int min_x = extent.x;
    const int min_y = extent.y;
    const int width = extent.w;
    const int height = extent.h;
    // Tested before the image is made, because two tiles far apart are enough to ask for a huge
    // one.
    if (width > MAX_MINIMAP_SIDE || height > MAX_MINIMAP_SIDE) {
        std::cerr << "Minimapa do andar " << z << " não gerado: " << width << " x " << height
                  << " tiles passa do limite de " << MAX_MINIMAP_SIDE << '\n';
        return {};
    }
    // One pixel per tile, with the floor's lowest x and y at pixel (0, 0). The two offsets go
    // along so that a pixel can be traced back to its tile.
    MinimapImage minimap{Image(width, height), min_x, min_y};
    const std::span<const std::int32_t> colors = _flags ? _flags->minimap_colors() : std::span<const std::int32_t>{};
    _tiles.for_each_tile_on_floor(z, [&](TilePos pos, std::span<const Id> ids) {
        int color = -1;
        for (const Id id : ids) {
            if (id < colors.size() && colors[id] >= 0) {
                // No break here: a later item with a colour replaces an earlier one, and items
                // without a colour change nothing.
                color = colors[id];
            }
        }
        if (color < 0) {
            return;
        }
        // The colour number is three base-6 digits, and a digit of 0 to 5 becomes 0 to 255 in
        // steps of 51. Colour 100 has the digits 2, 4 and 4, so red is 102 and green and blue are
        // 204.
        const auto channel = [](int level) { return static_cast<std::uint8_t>((level % 6) * 51); };
        minimap.image.set_pixel(pos.x - min_x, pos.y - min_y,
                                Rgba8{channel(color / 36), channel(color / 6), channel(color), 255});
    });
    return minimap;
}

// Strings are counted by capacity, the room they hold, rather than by their length.
std::size_t MapData::memory_bytes() const {
    std::size_t bytes = sizeof(*this) - sizeof(TileStore) + _tiles.memory_bytes() + _spawn_file.capacity();
    for (const Town& town : _towns) {
        bytes += sizeof(Town) + town.name.capacity();
    }
    return bytes;
}

CacheSignature MapData::_signature(const std::filesystem::path& map_path) {
    return MapCache::signature_of(map_path, CACHE_VERSION);
}

// In order of preference, for reading and writing alike: maps/world.otbm gives maps/world.cache,
// then map_cache/world.cache in the user's folder.
std::vector<std::filesystem::path> MapData::_cache_paths(const std::filesystem::path& map_path) {
    std::filesystem::path beside = map_path;
    beside.replace_extension(".cache");
    std::filesystem::path in_user_dir = user_dir() / "map_cache" / map_path.stem();
    // Appended rather than set with replace_extension(), which would cut a stem such as world.v2
    // down to world.
    in_user_dir += ".cache";
    return {beside, in_user_dir};
}

// Takes the first cache that fits the map file as it is now. An outdated one is passed over in
// silence; only a matching header with an unusable body is reported, and then the next path gets
// its turn.
bool MapData::_load_cache(const std::filesystem::path& map_path) {
    const CacheSignature signature = _signature(map_path);
    // A missing or empty map is a failed load, never a cached empty world.
    if (signature.size == 0) {
        return false;
    }
    for (const auto& path : _cache_paths(map_path)) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            continue;
        }
        const auto header = MapCache::read_header(in);
        if (!header || header->signature.version != signature.version || header->signature.size != signature.size) {
            continue;
        }
        // A time of 0 means unknown, so the times are compared only when both sides have one.
        // Otherwise version and size alone decide.
        if (header->signature.mtime != 0 && signature.mtime != 0 && header->signature.mtime != signature.mtime) {
            continue;
        }
        auto body = MapCache::read_body(in, header->body_bytes);
        if (!body || !_fill_from_cache(std::move(*body))) {
            std::cerr << "Cache do mapa corrompido, ignorado: " << path.string() << '\n';
            continue;
        }
        return true;
    }
    return false;
}

// Takes the cache from memory and compares no signature, since there is no map file to hold it
// against. On failure the tiles and towns held before are dropped too.
bool MapData::read_cache(std::string_view bytes) {
    std::istringstream in{std::string(bytes)};
    const auto header = MapCache::read_header(in);
    auto body = header ? MapCache::read_body(in, header->body_bytes) : std::nullopt;
    if (!body || !_fill_from_cache(std::move(*body))) {
        _tiles.clear();
        _towns.clear();
        _town_index.clear();
        return false;
    }
    return true;
}

// The tiles go first, as only they can be refused; towns, bounds and the rest are replaced after
// the store has accepted everything.
bool MapData::_fill_from_cache(MapCache&& cache) {
    const bool placed = _tiles.load(std::move(cache.ids), cache.keys.size(), [&cache](TileStore::Builder& builder) {
        // The loops below index all these arrays by the position in the keys, so the lengths must
        // agree first.
        if (cache.zs.size() != cache.keys.size() || cache.counts.size() != cache.keys.size() ||
            cache.flag_zs.size() != cache.flag_keys.size() || cache.flag_vals.size() != cache.flag_keys.size()) {
            return false;
        }
        for (std::size_t i = 0; i < cache.keys.size(); ++i) {
            const TilePos pos{MapCache::key_x(cache.keys[i]), MapCache::key_y(cache.keys[i]), cache.zs[i]};
            // Only the count is passed, not the ids, so the tiles must come in the order in which
            // their lists were joined.
            if (!builder.add_tile(pos, cache.counts[i])) {
                return false;
            }
        }
        for (std::size_t i = 0; i < cache.flag_keys.size(); ++i) {
            const TilePos pos{MapCache::key_x(cache.flag_keys[i]), MapCache::key_y(cache.flag_keys[i]),
                              cache.flag_zs[i]};
            if (!builder.add_flags(pos, cache.flag_vals[i])) {
                return false;
            }
        }
        return true;
    });
    if (!placed) {
        return false;
    }
    _towns.clear();
    _town_index.clear();
    for (CachedTown& town : cache.towns) {
        // Going through _add_town() also rebuilds the index that town_temple() searches.
        _add_town(std::move(town.name), town.temple);
    }
    _spawn_file = std::move(cache.spawn_file);
    _width = cache.width;
    _height = cache.height;
    _bounds = cache.bounds;
    return true;
}

// Collects the map into flat arrays and writes them to the first path that takes them. A tile the
// format can't hold stops the whole cache, and the map is then read from its own file again at the
// next start.
void MapData::_save_cache(const std::filesystem::path& map_path) const {
    MapCache cache;
    std::string refusal;
    _tiles.for_each_tile([&](TilePos pos, std::span<const Id> ids) {
        // The walk over the tiles isn't broken off from here, so after the first refusal the
        // remaining calls return at once and the first reason is kept.
        if (!refusal.empty()) {
            return;
        }
        // The key keeps x in its upper 16 bits as a signed number: 32768 would turn it negative,
        // and read_body() rejects such keys.
        if (pos.x > MapCache::MAX_KEY_X) {
            refusal = "tile " + to_text(pos) + " além de x = " + std::to_string(MapCache::MAX_KEY_X);
            return;
        }
        // Cutting a list would bring back a different map from the cache than from the file.
        if (ids.size() > MapCache::MAX_COUNT) {
            refusal = "tile " + to_text(pos) + " com " + std::to_string(ids.size()) + " itens (máximo " +
                      std::to_string(MapCache::MAX_COUNT) + ")";
            return;
        }
        cache.keys.push_back(MapCache::pack_key(pos.x, pos.y));
        cache.zs.push_back(static_cast<std::uint8_t>(pos.z));
        cache.counts.push_back(static_cast<std::uint8_t>(ids.size()));
        cache.ids.insert(cache.ids.end(), ids.begin(), ids.end());
    });
    _tiles.for_each_flag([&](TilePos pos, std::uint32_t flags) {
        if (!refusal.empty()) {
            return;
        }
        // Tested again because a tile with flags but no items doesn't pass through the item lists
        // above.
        if (pos.x > MapCache::MAX_KEY_X) {
            refusal = "tile " + to_text(pos) + " além de x = " + std::to_string(MapCache::MAX_KEY_X);
            return;
        }
        cache.flag_keys.push_back(MapCache::pack_key(pos.x, pos.y));
        cache.flag_zs.push_back(static_cast<std::uint8_t>(pos.z));
        cache.flag_vals.push_back(flags);
    });
    if (!refusal.empty()) {
        std::cerr << "Cache do mapa não gravado: " << refusal << '\n';
        return;
    }
    for (const Town& town : _towns) {
        cache.towns.push_back(CachedTown{town.name, town.temple});
    }
    cache.spawn_file = _spawn_file;
    cache.width = _width;
    cache.height = _height;
    cache.bounds = _bounds;

    const std::string bytes = cache.encode(_signature(map_path));
    // The map's own folder is often read-only; the user's folder is the fallback. Only when
    // neither takes the cache is it a failure, and then every reason is told.
    std::string failures;
    // An error here isn't final, as the path beside the map may still work; it is only kept for
    // the message.
    if (std::string error = make_dirs(user_dir() / "map_cache"); !error.empty()) {
        failures += "\n  " + error;
    }
    for (const auto& path : _cache_paths(map_path)) {
        const std::string error = write_file_atomic(path, bytes);
        if (error.empty()) {
            std::printf("Cache do mapa salvo em %s\n", path.string().c_str());
            // One written copy is enough, and reasons gathered before it are not shown.
            return;
        }
        failures += "\n  " + error;
    }
    std::cerr << "MapData: the map cache of " << map_path.string() << " was not saved (the next start reads the map "
              << "again):" << failures << '\n';
}

}  // namespace quelmar
