/*
 * Writes a map's flat arrays to one block of bytes and reads them back only if the lengths and
 * counts agree. encode() emits the header and then the body; a reader calls read_header(),
 * compares the signature itself, and passes the body length on to read_body(). Writer and reader
 * share one fixed order of fields, so a change to either side needs the same change in the other
 * and a new format version.
 */
#include "map/map_cache.hpp"

#include <bit>
#include <chrono>
#include <cstring>
#include <numeric>
#include <system_error>

namespace quelmar {

// Arrays go to and from the file as they lie in memory.
static_assert(std::endian::native == std::endian::little, "the map cache is written little-endian");

namespace {

constexpr std::uint32_t MAGIC = 0x50414D51;  // "QMAP"
// Six signed values (width, height and the four of bounds) and five counts open the body.
constexpr std::size_t FIXED_WORDS = 11;
// A town's record is x, y and z of its temple and the byte length of its name.
constexpr std::size_t TOWN_WORDS = 4;

// Copies the object's bytes as they are, so T must be a plain value without pointers or padding.
template <typename T>
void append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

template <typename T>
void append_array(std::string& out, const std::vector<T>& values) {
    out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

template <typename T>
bool read_value(std::istream& in, T& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof(T)));
}

// The vector is sized before anything is read, so the caller must have checked count against the
// file's length first.
template <typename T>
bool read_array(std::istream& in, std::vector<T>& values, std::size_t count) {
    values.resize(count);
    if (count == 0) {
        return true;
    }
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(count * sizeof(T))));
}

}  // namespace

// Reading the file's state never throws: a size or time that can't be read stays 0. The caller
// takes a size of 0 as no usable map.
CacheSignature MapCache::signature_of(const std::filesystem::path& map_path, std::int64_t version) {
    CacheSignature signature;
    signature.version = version;
    std::error_code error;
    const auto size = std::filesystem::file_size(map_path, error);
    signature.size = error ? 0 : static_cast<std::int64_t>(size);
    const auto stamp = std::filesystem::last_write_time(map_path, error);
    if (!error) {
        const auto since_epoch = std::chrono::file_clock::to_sys(stamp).time_since_epoch();
        signature.mtime = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    }
    return signature;
}

std::string MapCache::encode(const CacheSignature& signature) const {
    std::size_t name_bytes = 0;
    for (const CachedTown& town : towns) {
        name_bytes += town.name.size();
    }
    const std::size_t byte_area = zs.size() + counts.size() + flag_zs.size() + spawn_file.size() + name_bytes;
    // Rounds the byte area up to a multiple of four: 10 bytes get 2 more, and the outer % 4 turns
    // 4 into 0 when 12 bytes already fit.
    const std::size_t padding = (4 - byte_area % 4) % 4;
    const std::size_t body_bytes =
        4 * (FIXED_WORDS + keys.size() + ids.size() + flag_keys.size() + flag_vals.size() + TOWN_WORDS * towns.size()) +
        byte_area + padding;

    std::string out;
    out.reserve(HEADER_BYTES + body_bytes);
    append(out, MAGIC);
    append(out, static_cast<std::uint32_t>(signature.version));
    append(out, signature.size);
    append(out, signature.mtime);
    append(out, static_cast<std::uint64_t>(body_bytes));

    for (const std::int32_t value : {width, height, bounds.x, bounds.y, bounds.w, bounds.h}) {
        append(out, value);
    }
    // read_body() takes these counts by position as sizes[0] to sizes[4]. flag_vals has no count
    // of its own because it is as long as flag_keys.
    for (const std::size_t count : {keys.size(), ids.size(), flag_keys.size(), towns.size(), spawn_file.size()}) {
        append(out, static_cast<std::uint32_t>(count));
    }
    // The four-byte arrays and town records go first and the single-byte data last, which keeps
    // the wide values at multiples of four within the body.
    append_array(out, keys);
    append_array(out, ids);
    append_array(out, flag_keys);
    append_array(out, flag_vals);
    for (const CachedTown& town : towns) {
        append(out, static_cast<std::int32_t>(town.temple.x));
        append(out, static_cast<std::int32_t>(town.temple.y));
        append(out, static_cast<std::int32_t>(town.temple.z));
        append(out, static_cast<std::uint32_t>(town.name.size()));
    }
    append_array(out, zs);
    append_array(out, counts);
    append_array(out, flag_zs);
    out += spawn_file;
    for (const CachedTown& town : towns) {
        out += town.name;
    }
    out.append(padding, '\0');
    return out;
}

// On success the stream stands at the first byte of the body, where read_body() expects it. A
// short stream and a wrong magic number both give nothing; the version is handed on for the caller
// to judge.
std::optional<CacheHeader> MapCache::read_header(std::istream& in) {
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    CacheHeader header;
    if (!read_value(in, magic) || magic != MAGIC || !read_value(in, version) ||
        !read_value(in, header.signature.size) || !read_value(in, header.signature.mtime) ||
        !read_value(in, header.body_bytes)) {
        return std::nullopt;
    }
    header.signature.version = version;
    return header;
}

std::optional<MapCache> MapCache::read_body(std::istream& in, std::uint64_t body_bytes) {
    // The header's length is checked against what the file really holds before any array is
    // sized from the body's own counts.
    const auto body_start = in.tellg();
    // Measures what is left by going to the end and back. tellg() gives -1 on a failed stream,
    // which the test below turns away.
    in.seekg(0, std::ios::end);
    const auto file_end = in.tellg();
    in.seekg(body_start);
    if (body_start < 0 || file_end < body_start || static_cast<std::uint64_t>(file_end - body_start) != body_bytes) {
        return std::nullopt;
    }

    std::int32_t fixed[6] = {};
    std::uint32_t sizes[5] = {};
    if (!in.read(reinterpret_cast<char*>(fixed), sizeof(fixed)) ||
        !in.read(reinterpret_cast<char*>(sizes), sizeof(sizes))) {
        return std::nullopt;
    }
    const std::uint64_t tiles = sizes[0];
    const std::uint64_t id_count = sizes[1];
    const std::uint64_t flags = sizes[2];
    const std::uint64_t town_count = sizes[3];
    const std::uint64_t spawn_bytes = sizes[4];
    // Everything but the town names and the padding. The counts are 32-bit values widened to 64
    // bits, so the sum can't wrap. One tile with one id and one town, without flags or spawn file,
    // gives 4 * (11 + 1 + 1 + 4) + 2 = 70.
    const std::uint64_t known =
        4 * (FIXED_WORDS + tiles + id_count + 2 * flags + TOWN_WORDS * town_count) + 2 * tiles + flags + spawn_bytes;
    if (known > body_bytes) {
        return std::nullopt;
    }

    MapCache cache;
    cache.width = fixed[0];
    cache.height = fixed[1];
    cache.bounds = IntRect{fixed[2], fixed[3], fixed[4], fixed[5]};
    std::vector<std::uint32_t> town_words;
    if (!read_array(in, cache.keys, tiles) || !read_array(in, cache.ids, id_count) ||
        !read_array(in, cache.flag_keys, flags) || !read_array(in, cache.flag_vals, flags) ||
        !read_array(in, town_words, TOWN_WORDS * town_count)) {
        return std::nullopt;
    }
    std::uint64_t name_bytes = 0;
    for (std::size_t i = 0; i < town_count; ++i) {
        // The fourth word of a record is the length of the name, which is only known once the
        // records are read.
        name_bytes += town_words[i * TOWN_WORDS + 3];
    }
    const std::uint64_t byte_area = 2 * tiles + flags + spawn_bytes + name_bytes;
    // Now the length must match exactly. With the 70 bytes above and a name of 5, the byte area is
    // 7, the padding 1 and the body 76.
    if (known + name_bytes + (4 - byte_area % 4) % 4 != body_bytes) {
        return std::nullopt;
    }
    if (!read_array(in, cache.zs, tiles) || !read_array(in, cache.counts, tiles) ||
        !read_array(in, cache.flag_zs, flags)) {
        return std::nullopt;
    }
    cache.spawn_file.resize(spawn_bytes);
    if (spawn_bytes > 0 && !in.read(cache.spawn_file.data(), static_cast<std::streamsize>(spawn_bytes))) {
        return std::nullopt;
    }
    cache.towns.resize(town_count);
    for (std::size_t i = 0; i < town_count; ++i) {
        const std::uint32_t* words = &town_words[i * TOWN_WORDS];
        CachedTown& town = cache.towns[i];
        town.temple = TilePos{static_cast<std::int32_t>(words[0]), static_cast<std::int32_t>(words[1]),
                              static_cast<std::int32_t>(words[2])};
        // The names lie one after another without separators, so they must be read in the order of
        // their records.
        town.name.resize(words[3]);
        if (words[3] > 0 && !in.read(town.name.data(), words[3])) {
            return std::nullopt;
        }
    }

    // The lists must use the id array exactly, and every packed key must be one this program
    // writes. Branch-free, so the passes stay cheap on a million tiles.
    std::uint64_t listed = 0;
    bool zero_count = false;
    for (const std::uint8_t count : cache.counts) {
        // The counts are what splits the joined ids into lists: counts of 2 and 3 need exactly 5
        // ids.
        listed += count;
        zero_count |= count == 0;
    }
    bool negative_key = false;
    for (const auto* keys : {&cache.keys, &cache.flag_keys}) {
        for (const std::int32_t key : *keys) {
            // pack_key() sets the sign bit only for an x above 32767, which the cache format has
            // no room for.
            negative_key |= key < 0;
        }
    }
    if (zero_count || negative_key || listed != id_count) {
        return std::nullopt;
    }
    if (cache.bounds.w < 0 || cache.bounds.h < 0) {
        return std::nullopt;
    }
    return cache;
}

}  // namespace quelmar
