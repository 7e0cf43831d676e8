/*
 * Turns a map held in memory into the bytes of a map file. Encoding first checks every tile
 * position, temple and town name, so the narrowing casts further down lose nothing, then groups
 * tiles into areas and writes header, texts, areas and towns as nested nodes. Failures travel back
 * as an empty result with a reason that the caller may choose not to receive. Saving wraps
 * encoding and starts writing the file only once the bytes are complete.
 */
#include "map/otbm_writer.hpp"

#include <limits>
#include <string_view>
#include <unordered_map>

#include "engine/files.hpp"
#include "map/map_data.hpp"
#include "map/otb_writer.hpp"

namespace quelmar {

namespace {

constexpr std::uint32_t ITEMS_MAJOR_VERSION = 3;
constexpr std::uint32_t ITEMS_MINOR_VERSION = 0;

bool fits_u16(int value) {
    return value >= 0 && value <= std::numeric_limits<std::uint16_t>::max();
}
bool fits_u8(int value) {
    return value >= 0 && value <= std::numeric_limits<std::uint8_t>::max();
}

// Returns false so that a caller can report and give up in one statement; a null error just drops
// the reason.
bool fail(std::string* error, const std::string& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

// A map attribute: [attribute, 16-bit length in bytes, text].
bool add_text_attribute(OtbWriter& writer, std::uint8_t attribute, const std::string& text, std::string* error) {
    if (text.size() > std::numeric_limits<std::uint16_t>::max()) {
        return fail(error, "map attribute " + std::to_string(attribute) + " is longer than 65535 bytes");
    }
    writer.add_u8(attribute);
    // The length counts the text before escaping, so a marker byte in it counts once even though
    // two bytes are written.
    writer.add_u16(static_cast<std::uint16_t>(text.size()));
    writer.add_bytes(text);
    return true;
}

void add_tile(OtbWriter& writer, const OtbmTile& tile) {
    // The test is on presence, not value: a house id of 0 still makes a house tile.
    writer.begin_node(static_cast<std::uint8_t>(tile.house_id ? MapData::NODE_HOUSETILE : MapData::NODE_TILE));
    writer.add_u8(static_cast<std::uint8_t>(tile.pos.x % OtbmWriter::AREA_SIZE));
    writer.add_u8(static_cast<std::uint8_t>(tile.pos.y % OtbmWriter::AREA_SIZE));
    if (tile.house_id) {
        writer.add_u32(*tile.house_id);
    }
    if (tile.flags) {
        writer.add_u8(MapData::ATTR_TILE_FLAGS);
        writer.add_u32(*tile.flags);
    }
    if (tile.ground) {
        writer.add_u8(MapData::ATTR_ITEM);
        writer.add_u16(*tile.ground);
    }
    // The raw attributes are escaped here, so they must be held unescaped; they have to precede
    // the item nodes because a node's data comes before its children.
    writer.add_bytes(tile.extra_attributes);
    for (const std::uint16_t item : tile.items) {
        writer.begin_node(MapData::NODE_ITEM);
        writer.add_u16(item);
        writer.end_node();
    }
    writer.end_node();
}

}  // namespace

std::optional<std::string> OtbmWriter::encode(const OtbmMap& map, std::string* error) {
    for (const OtbmTile& tile : map.tiles) {
        if (!fits_u16(tile.pos.x) || !fits_u16(tile.pos.y) || !fits_u8(tile.pos.z)) {
            fail(error, "tile " + to_text(tile.pos) + " lies outside the map format's range");
            return std::nullopt;
        }
    }
    for (const OtbmTown& town : map.towns) {
        if (!fits_u16(town.temple.x) || !fits_u16(town.temple.y) || !fits_u8(town.temple.z)) {
            fail(error, "temple of " + town.name + " " + to_text(town.temple) + " lies outside the map format's range");
            return std::nullopt;
        }
        if (town.name.size() > std::numeric_limits<std::uint16_t>::max()) {
            fail(error, "town name longer than 65535 bytes");
            return std::nullopt;
        }
    }

    // Areas in order of their first tile; each keeps its tiles' order.
    std::vector<std::vector<const OtbmTile*>> areas;
    std::unordered_map<std::uint64_t, std::size_t> area_of;
    for (const OtbmTile& tile : map.tiles) {
        // One number per area and floor. Division by 256 leaves at most 255 for x and y, so the
        // 16-bit fields cannot overlap: position (1000, 500, 7) gives 3 for x, 1 for y and 7 for
        // the floor.
        const std::uint64_t key = (static_cast<std::uint64_t>(tile.pos.z) << 32) |
                                  (static_cast<std::uint64_t>(tile.pos.x / AREA_SIZE) << 16) |
                                  static_cast<std::uint64_t>(tile.pos.y / AREA_SIZE);
        // areas.size() is the index the new area will get; for a known key the stored index is
        // kept and nothing is added.
        const auto [it, added] = area_of.try_emplace(key, areas.size());
        if (added) {
            areas.emplace_back();
        }
        areas[it->second].push_back(&tile);
    }

    OtbWriter writer;
    writer.begin_node(0);
    writer.add_u32(FORMAT_VERSION);
    writer.add_u16(map.width);
    writer.add_u16(map.height);
    writer.add_u32(ITEMS_MAJOR_VERSION);
    writer.add_u32(ITEMS_MINOR_VERSION);

    writer.begin_node(MapData::NODE_MAP_DATA);
    if (!map.description.empty() && !add_text_attribute(writer, MapData::ATTR_DESCRIPTION, map.description, error)) {
        return std::nullopt;
    }
    if (!map.spawn_file.empty() && !add_text_attribute(writer, MapData::ATTR_SPAWN_FILE, map.spawn_file, error)) {
        return std::nullopt;
    }
    if (!map.house_file.empty() && !add_text_attribute(writer, MapData::ATTR_HOUSE_FILE, map.house_file, error)) {
        return std::nullopt;
    }
    for (const auto& area : areas) {
        // An area is created only together with its first tile, so front() exists.
        const TilePos& first = area.front()->pos;
        writer.begin_node(MapData::NODE_TILE_AREA);
        // Rounds down to the area's corner: x 1000 is stored as 768 here and as 232 in its tile,
        // which add up again.
        writer.add_u16(static_cast<std::uint16_t>(first.x / AREA_SIZE * AREA_SIZE));
        writer.add_u16(static_cast<std::uint16_t>(first.y / AREA_SIZE * AREA_SIZE));
        writer.add_u8(static_cast<std::uint8_t>(first.z));
        for (const OtbmTile* tile : area) {
            add_tile(writer, *tile);
        }
        writer.end_node();
    }
    if (!map.towns.empty()) {
        writer.begin_node(MapData::NODE_TOWNS);
        for (const OtbmTown& town : map.towns) {
            writer.begin_node(MapData::NODE_TOWN);
            writer.add_u32(town.id);
            writer.add_u16(static_cast<std::uint16_t>(town.name.size()));
            writer.add_bytes(town.name);
            writer.add_u16(static_cast<std::uint16_t>(town.temple.x));
            writer.add_u16(static_cast<std::uint16_t>(town.temple.y));
            writer.add_u8(static_cast<std::uint8_t>(town.temple.z));
            writer.end_node();
        }
        writer.end_node();
    }
    // Closes the map data node, then the root.
    writer.end_node();
    writer.end_node();
    return writer.take();
}

std::string OtbmWriter::save(const OtbmMap& map, const std::filesystem::path& path) {
    std::string error;
    const auto bytes = encode(map, &error);
    if (!bytes) {
        return "cannot write the map " + path.string() + ": " + error;
    }
    return write_file_atomic(path, *bytes);
}

}  // namespace quelmar
