#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/image.hpp"
#include "map/item_flag_source.hpp"
#include "map/tile_geometry.hpp"
#include "map/tile_pos.hpp"
#include "map/tile_store.hpp"

namespace quelmar {

struct OtbNode;
struct MapCache;
struct CacheSignature;

// A floor's minimap: one pixel per tile, its top-left pixel at tile `origin`.
struct MinimapImage {
    Image image;
    int origin_x = 0;
    int origin_y = 0;
    bool empty() const { return image.empty(); }
};

// The world map in memory: the ids stacked on every tile, the tile flags, the towns with their
// temples, the map's size, its spawn file and the surface bounds. Read from an OTBM file, or
// from its cache when that is still valid.
class MapData {
public:
    static constexpr std::uint8_t NODE_MAP_DATA = 2;
    static constexpr std::uint8_t NODE_TILE_AREA = 4;
    static constexpr std::uint8_t NODE_TILE = 5;
    static constexpr std::uint8_t NODE_ITEM = 6;
    static constexpr std::uint8_t NODE_TOWNS = 12;
    static constexpr std::uint8_t NODE_TOWN = 13;
    static constexpr std::uint8_t NODE_HOUSETILE = 14;

    static constexpr std::uint8_t ATTR_DESCRIPTION = 1;
    static constexpr std::uint8_t ATTR_TILE_FLAGS = 3;
    static constexpr std::uint8_t ATTR_ITEM = 9;
    static constexpr std::uint8_t ATTR_SPAWN_FILE = 11;
    static constexpr std::uint8_t ATTR_HOUSE_FILE = 13;

    static constexpr int CACHE_VERSION = 1;
    static constexpr int DEFAULT_GROUND_SPEED = 150;
    static constexpr std::uint32_t FLAG_PROTECTION_ZONE = 1;
    // The id translation file, in the sprite pack's folder of the packaged data.
    static constexpr std::string_view TRANSLATION_FILE = "server_to_client.json";
    static constexpr std::string_view SPRITE_PACK_FOLDER = "assets/sprites";

    using Id = TileStore::Id;
    // Hears the share of a read done so far, 0 to 1, on the reading thread.
    using Progress = std::function<void(float)>;

    struct Town {
        std::string name;
        TilePos temple;
        bool operator==(const Town&) const = default;
    };

    MapData() = default;
    MapData(const MapData&) = delete;
    MapData& operator=(const MapData&) = delete;

    // data_dir()/assets/sprites/server_to_client.json
    static std::filesystem::path default_translation_path();

    // The map: from its cache when one is valid, else from the OTBM file (then cached). Nothing
    // when the map file is missing, empty or unusable; the reason is on standard error.
    static std::unique_ptr<MapData> load_file(
        const std::filesystem::path& map_path,
        const std::filesystem::path& translation_path = default_translation_path(), const Progress& progress = {});
    // Only the OTBM file, or only a valid cache of it; nothing otherwise. load_file's halves.
    static std::unique_ptr<MapData> read_otbm_file(const std::filesystem::path& map_path,
                                                   const std::filesystem::path& translation_path,
                                                   const Progress& progress = {});
    static std::unique_ptr<MapData> read_cache_file(const std::filesystem::path& map_path);
    // The map in OTBM bytes, file ids translated through `translation` (index = file id; ids
    // beyond it keep their value). False, store empty, when there is no usable root.
    [[nodiscard]] bool read_otbm(std::string_view bytes, const std::vector<Id>& translation,
                                 const Progress& progress = {});
    // The translation table of a file: identity where the file has no entry.
    static std::vector<Id> read_translation(const std::filesystem::path& path);

    // The sprite catalogue's flag tables, set before any query and before worker threads read;
    // without them no id has a flag.
    void set_item_flags(const ItemFlagSource* flags) { _flags = flags; }

    // Tiles. The world changes a tile by giving it a whole new list; an empty list removes it.
    // Safe against readers on other threads. False for a position outside the map format.
    std::vector<Id> get_tile(TilePos pos) const { return _tiles.get(pos); }
    bool has_tile(TilePos pos) const { return _tiles.has(pos); }
    bool set_tile(TilePos pos, const std::vector<Id>& ids) { return _tiles.set(pos, ids); }
    bool erase_tile(TilePos pos) { return _tiles.erase(pos); }
    std::size_t tile_count() const { return _tiles.tile_count(); }
    // The flag word of a tile whose record carries one.
    std::optional<std::uint32_t> tile_flags(TilePos pos) const { return _tiles.flags(pos); }
    bool set_tile_flags(TilePos pos, std::uint32_t flags) { return _tiles.set_flags(pos, flags); }
    std::size_t flag_count() const { return _tiles.flag_count(); }
    const TileStore& store() const { return _tiles; }

    // Ground and nothing blocking.
    bool is_walkable(TilePos pos) const;
    int ground_speed(TilePos pos) const;
    bool is_protection_zone(TilePos pos) const;
    // Whether a missile or a look passes from a to b; the end tiles themselves never block.
    bool has_los(TilePos from, TilePos to) const;
    MinimapImage build_minimap(int z) const;

    int width() const { return _width; }
    int height() const { return _height; }
    const std::string& spawn_file() const { return _spawn_file; }
    // Towns in file order; a later town of the same name moves the temple of the earlier one.
    const std::vector<Town>& towns() const { return _towns; }
    std::optional<TilePos> town_temple(std::string_view name) const;
    // The town whose temple is nearest the tile by |dx| + |dy|, the earlier at equal distance;
    // "" when the map has none. The market and the house list both go by it.
    std::string nearest_town(const TilePos& tile) const;
    // The smallest rectangle holding every surface tile with ids; empty when there is none.
    IntRect bounds() const { return _bounds; }

    std::size_t memory_bytes() const;

    // Fills the map from a whole cache file (header and body) whatever map it was made for;
    // false, with the map left empty, when the bytes are not a cache this program wrote.
    bool read_cache(std::string_view bytes);

private:
    bool _load_cache(const std::filesystem::path& map_path);
    void _save_cache(const std::filesystem::path& map_path) const;
    static CacheSignature _signature(const std::filesystem::path& map_path);
    static std::vector<std::filesystem::path> _cache_paths(const std::filesystem::path& map_path);
    bool _fill_from_cache(MapCache&& cache);
    void _read_map_data(const OtbNode& node, const std::vector<Id>& translation, const Progress& progress);
    void _add_town(std::string name, TilePos temple);
    void _print_summary() const;
    bool _blocks_missile(TilePos pos) const;
    // The smallest rectangle holding every tile of the floor; empty when it has none.
    IntRect _floor_extent(int z) const;

    TileStore _tiles;
    std::vector<Town> _towns;
    // Name -> place in _towns: a map with many towns must not load in quadratic time.
    std::unordered_map<std::string, std::size_t> _town_index;
    std::string _spawn_file;
    int _width = 0;
    int _height = 0;
    IntRect _bounds;
    const ItemFlagSource* _flags = nullptr;
};

}  // namespace quelmar
