#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "map/tile_pos.hpp"

namespace quelmar {

// One tile as the map file stores it: optional flag word and inline ground, item records above.
struct OtbmTile {
    TilePos pos;
    std::optional<std::uint32_t> flags;
    // A house tile carries its house id.
    std::optional<std::uint32_t> house_id;
    std::optional<std::uint16_t> ground;
    std::vector<std::uint16_t> items;
    // Raw attribute bytes written after the known ones (attributes this writer does not model).
    std::string extra_attributes;
};

struct OtbmTown {
    std::uint32_t id = 0;
    std::string name;
    TilePos temple;
};

// A whole map file's content, in the order it is written.
struct OtbmMap {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::string description;
    std::string spawn_file;
    std::string house_file;
    std::vector<OtbmTile> tiles;
    std::vector<OtbmTown> towns;
};

// Writes maps in the OTBM format that `MapData` reads: the world forge's map and the tests' fixtures.
class OtbmWriter {
public:
    static constexpr std::uint32_t FORMAT_VERSION = 2;
    static constexpr int AREA_SIZE = 256;

    // The file's bytes; nothing, with the reason in *error, when a position or text does not fit.
    // Tiles are grouped into 256 x 256 areas in order of first appearance, keeping their order.
    [[nodiscard]] static std::optional<std::string> encode(const OtbmMap& map, std::string* error = nullptr);
    // Encodes and writes the file whole; "" on success, else what failed.
    [[nodiscard]] static std::string save(const OtbmMap& map, const std::filesystem::path& path);
};

}  // namespace quelmar
