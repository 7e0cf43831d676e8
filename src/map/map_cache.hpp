#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "map/tile_pos.hpp"

namespace quelmar {

// What ties a cache to one map file: the cache format's version, the file's size and its
// modification time (0 where unknown).
struct CacheSignature {
    std::int64_t version = 0;
    std::int64_t size = 0;
    std::int64_t mtime = 0;
    bool operator==(const CacheSignature&) const = default;
};

struct CacheHeader {
    CacheSignature signature;
    std::uint64_t body_bytes = 0;
};

struct CachedTown {
    std::string name;
    TilePos temple;
    bool operator==(const CachedTown&) const = default;
};

// The finished store of a map in flat arrays, as the cache file holds it after its signature.
// The file is little-endian: a 32-byte header, then the body, every array in one piece.
struct MapCache {
    std::vector<std::int32_t> keys;  // (x << 16) | y per tile
    std::vector<std::uint8_t> zs;
    std::vector<std::uint8_t> counts;
    std::vector<std::uint32_t> ids;  // every tile's list, joined in the order of `keys`
    std::vector<std::int32_t> flag_keys;
    std::vector<std::uint8_t> flag_zs;
    std::vector<std::uint32_t> flag_vals;
    std::vector<CachedTown> towns;
    std::string spawn_file;
    int width = 0;
    int height = 0;
    IntRect bounds;

    static constexpr int MAX_KEY_X = 32767;
    static constexpr int MAX_COUNT = 255;
    static constexpr std::size_t HEADER_BYTES = 32;

    static std::int32_t pack_key(int x, int y) {
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(x) << 16) |
                                         static_cast<std::uint32_t>(y & 0xFFFF));
    }
    static int key_x(std::int32_t key) { return key >> 16; }
    static int key_y(std::int32_t key) { return key & 0xFFFF; }

    // The signature of the map file as it is now, for a cache of format `version`.
    static CacheSignature signature_of(const std::filesystem::path& map_path, std::int64_t version);

    // The whole cache file: header, then body.
    std::string encode(const CacheSignature& signature) const;
    // The header at the stream's position; nothing when it is not a cache header.
    static std::optional<CacheHeader> read_header(std::istream& in);
    // The body that follows a header of `body_bytes`; nothing when the file holds another
    // length, or the body runs past its arrays or is otherwise not one this program wrote.
    static std::optional<MapCache> read_body(std::istream& in, std::uint64_t body_bytes);
};

}  // namespace quelmar
