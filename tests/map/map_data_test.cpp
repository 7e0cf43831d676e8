/*
 * Checks MapData from file to query. OtbmWriter turns small maps built in code into map files;
 * MapData reads them back, writes a cache beside the map or in the user folder, and takes that
 * cache on the next load if its signature and body hold. The file tests tell the source of a load
 * by its printed messages, or by a marker town that only the cache contains. The later tests fill
 * maps in memory to check walking, speed, sight and the minimap, and the last one checks what the
 * writer refuses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/files.hpp"
#include "map/map_cache.hpp"
#include "map/map_data.hpp"
#include "map/otbm_writer.hpp"
#include "map_fixture.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

using test::FLOWER;
using test::GLASS;
using test::GRASS;
using test::ROAD;
using test::TREE;
using test::UNLISTED;
using test::WATER;

constexpr std::uint16_t TRANSLATED_FILE_ID = 280;  // the translation maps it to ROAD
// Absent from the translation, so it must come through unchanged.
constexpr std::uint16_t UNTRANSLATED_FILE_ID = 4000;
// Its bytes are all marker values of the node format (0xFD escapes, 0xFE opens, 0xFF closes), so
// the writer has to escape each one and the reader has to undo it. A slip would spoil the rest of
// the tile.
constexpr std::uint32_t ESCAPE_HOUSE_ID = 0xFEFDFFFD;

// Flags left out and flags of 0 are different things: nullopt writes no flags for the tile.
OtbmTile tile(TilePos pos, std::optional<std::uint16_t> ground, std::vector<std::uint16_t> items = {},
              std::optional<std::uint32_t> flags = std::nullopt) {
    OtbmTile result;
    result.pos = pos;
    result.ground = ground;
    result.items = std::move(items);
    result.flags = flags;
    return result;
}

// A small map with every case the reader must get right.
OtbmMap fixture_map() {
    OtbmMap map;
    map.width = 400;
    map.height = 300;
    map.description = "Mapa de teste";
    map.spawn_file = "quelmar-spawn.xml";
    map.house_file = "quelmar-house.xml";
    // Replaced by the second record of the same position further down, so the tree must not
    // survive.
    map.tiles.push_back(tile({10, 10, 7}, GRASS, {TREE}));
    map.tiles.push_back(tile({11, 10, 7}, GRASS, {FLOWER}));
    map.tiles.push_back(tile({12, 10, 7}, std::nullopt, {}, 1));  // flags only
    OtbmTile house = tile({13, 10, 7}, ROAD, {FLOWER}, 0xFFFFFFFF);
    house.house_id = ESCAPE_HOUSE_ID;
    map.tiles.push_back(house);
    // An unknown attribute ends the inline list: the id after it is lost, the item records are not.
    OtbmTile unknown = tile({14, 10, 7}, std::nullopt, {FLOWER});
    // The length is given because the last byte is NUL, at which a plain C string would end.
    unknown.extra_attributes = std::string("\x63\x09\x64\x00", 4);
    map.tiles.push_back(unknown);
    map.tiles.push_back(tile({15, 10, 7}, UNTRANSLATED_FILE_ID));
    map.tiles.push_back(tile({16, 10, 7}, TRANSLATED_FILE_ID, {0xFEFF}));
    map.tiles.push_back(tile({10, 10, 7}, GRASS, {FLOWER}));  // the later record of a position wins
    map.tiles.push_back(tile({300, 20, 7}, WATER));           // another area
    map.tiles.push_back(tile({5000, 6000, 8}, GRASS));        // underground: outside the bounds
    map.tiles.push_back(tile({9, 9, 6}, std::nullopt, {}));   // nothing at all: no entry
    // Two entries share a name. They must become one town that keeps the first entry's place in
    // the list and takes the last entry's temple.
    map.towns = {
        {1, "Porto Alvorada", {10, 10, 7}}, {2, "Oásis de Sahrim", {13, 10, 7}}, {3, "Porto Alvorada", {11, 10, 7}}};
    return map;
}

// Gives each test its own folder with the fixture map and its id translation. The user's cache
// folder is not inside that folder, so it is cleared separately after each test.
class MapFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(_dir / "maps");
        // Only the first entry is usable. A key that is no number, a key beyond 16 bits and a
        // value that is no number must not stop the map from loading.
        ASSERT_EQ(write_file_atomic(translation_path(), R"({"280": 101, "bogus": 5, "70000": 1, "300": "x"})"), "");
        ASSERT_EQ(OtbmWriter::save(fixture_map(), map_path()), "");
    }
    std::filesystem::path map_path() const { return _dir / "maps" / "fixture.otbm"; }
    std::filesystem::path beside_cache() const { return _dir / "maps" / "fixture.cache"; }
    std::filesystem::path user_cache() const { return user_dir() / "map_cache" / "fixture.cache"; }
    std::filesystem::path translation_path() const { return _dir / "server_to_client.json"; }

    // Loads the map with both output streams captured, because the messages are the evidence of
    // where the map came from. The strings are replaced, not appended to, so a test may reuse
    // them. Google Test allows one capture per stream at a time, so do not call this inside
    // another capture.
    std::unique_ptr<MapData> load(std::string* out = nullptr, std::string* err = nullptr) const {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        auto map = MapData::load_file(map_path(), translation_path());
        const std::string printed = ::testing::internal::GetCapturedStdout();
        const std::string errors = ::testing::internal::GetCapturedStderr();
        if (out != nullptr) {
            *out = printed;
        }
        if (err != nullptr) {
            *err = errors;
        }
        return map;
    }

    // Reads a cache file the way the loader's parts do: the header first, then the body from the
    // same stream with the length the header names. A bad file marks the test as failed but still
    // returns an empty cache, so the caller runs on.
    static MapCache read_cache(const std::filesystem::path& path, CacheSignature* signature = nullptr) {
        std::ifstream in(path, std::ios::binary);
        const auto header = MapCache::read_header(in);
        EXPECT_TRUE(header.has_value());
        if (signature != nullptr && header) {
            *signature = header->signature;
        }
        auto body = header ? MapCache::read_body(in, header->body_bytes) : std::nullopt;
        EXPECT_TRUE(body.has_value());
        return body ? std::move(*body) : MapCache{};
    }

    void TearDown() override {
        // Every test uses the same map name, so a cache left here could be picked up by the next
        // one. The error code form keeps a missing folder from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(user_dir() / "map_cache", ignored);
    }

    test::TempDir _dir;
};

TEST_F(MapFiles, ReadsTheOtbmFixture) {
    std::string printed;
    const auto map = load(&printed);
    ASSERT_NE(map, nullptr);
    // The fixture has eleven records: one repeats a position, one is empty and one has flags only,
    // which leaves 8 tiles. The area covers x 10 to 300 (291 wide) and y 10 to 20 (11 high); the
    // tile on floor 8 is left out.
    EXPECT_NE(printed.find("Mapa: 8 tiles, área (10, 10, 291, 11), cidades [Porto Alvorada, Oásis de Sahrim]"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Mapa lido do .otbm em "), std::string::npos);

    EXPECT_EQ(map->width(), 400);
    EXPECT_EQ(map->height(), 300);
    EXPECT_EQ(map->spawn_file(), "quelmar-spawn.xml");
    EXPECT_EQ(map->bounds(), (IntRect{10, 10, 291, 11}));
    const std::vector<MapData::Town> towns = {{"Porto Alvorada", {11, 10, 7}}, {"Oásis de Sahrim", {13, 10, 7}}};
    EXPECT_EQ(map->towns(), towns);
    EXPECT_EQ(map->town_temple("Oásis de Sahrim"), (TilePos{13, 10, 7}));

    struct Expected {
        TilePos pos;
        std::vector<MapData::Id> ids;
        std::optional<std::uint32_t> flags;
    };
    // The empty list at (12, 10) still has flags, while (9, 9, 6) has neither and looks like a
    // tile that was never written.
    const std::vector<Expected> expected = {
        {{10, 10, 7}, {GRASS, FLOWER}, std::nullopt},
        {{11, 10, 7}, {GRASS, FLOWER}, std::nullopt},
        {{12, 10, 7}, {}, 1},
        {{13, 10, 7}, {ROAD, FLOWER}, 0xFFFFFFFF},
        {{14, 10, 7}, {FLOWER}, std::nullopt},
        {{15, 10, 7}, {UNTRANSLATED_FILE_ID}, std::nullopt},
        {{16, 10, 7}, {ROAD, 0xFEFF}, std::nullopt},
        {{300, 20, 7}, {WATER}, std::nullopt},
        {{5000, 6000, 8}, {GRASS}, std::nullopt},
        {{9, 9, 6}, {}, std::nullopt},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(map->get_tile(e.pos), e.ids) << e.pos.x << "," << e.pos.y << "," << e.pos.z;
        EXPECT_EQ(map->tile_flags(e.pos), e.flags) << e.pos.x << "," << e.pos.y << "," << e.pos.z;
    }
    EXPECT_EQ(map->tile_count(), 8u);
    // Tile and flag counts are kept apart: (12, 10) counts here and not among the tiles, and (13,
    // 10) counts in both.
    EXPECT_EQ(map->flag_count(), 2u);
}

// Neither cache place takes the cache (a folder in the way beside the map, a file where the
// user's cache folder should be): the map still loads, and the failure is told with each reason.
TEST_F(MapFiles, ACacheThatNoPlaceTakesIsReported) {
    // A folder that is not empty cannot be replaced by renaming a file onto it, so this place
    // fails at the last step of saving.
    std::filesystem::create_directories(beside_cache() / "in_the_way");
    // A plain file with this name makes creating the folder fail, which blocks the second place
    // earlier than the first.
    ASSERT_EQ(write_file_atomic(user_dir() / "map_cache", "not a folder"), "");
    std::string printed;
    std::string errors;
    const auto map = load(&printed, &errors);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(printed.find("Cache do mapa salvo"), std::string::npos) << printed;
    EXPECT_NE(errors.find("map cache of " + map_path().string() + " was not saved"), std::string::npos) << errors;
    EXPECT_NE(errors.find("cannot create folder " + (user_dir() / "map_cache").string()), std::string::npos) << errors;
    EXPECT_NE(errors.find("cannot rename"), std::string::npos) << errors;
    std::filesystem::remove(user_dir() / "map_cache");
}

// The first load has no cache and must write one; the second must say that it used it. Comparing
// whole snapshots shows that nothing is lost on the way through the cache.
TEST_F(MapFiles, CacheGivesBackTheSameStore) {
    std::string printed;
    const auto from_file = load(&printed);
    ASSERT_NE(from_file, nullptr);
    EXPECT_NE(printed.find("Cache do mapa salvo em " + beside_cache().string()), std::string::npos) << printed;
    ASSERT_TRUE(std::filesystem::exists(beside_cache()));

    const auto from_cache = load(&printed);
    ASSERT_NE(from_cache, nullptr);
    EXPECT_NE(printed.find("Mapa do cache em "), std::string::npos) << printed;
    EXPECT_NE(printed.find(" ms (8 tiles)"), std::string::npos) << printed;
    EXPECT_EQ(test::snapshot(*from_cache), test::snapshot(*from_file));
}

TEST_F(MapFiles, CacheBesideTheMapIsPreferredAndTheUserCopyServesWhenItFails) {
    ASSERT_NE(load(), nullptr);
    CacheSignature signature;
    MapCache cache = read_cache(beside_cache(), &signature);
    ASSERT_EQ(make_dirs(user_cache().parent_path()), "");
    // The marker exists only in the user copy, so finding it later proves which of the two caches
    // was read.
    cache.towns.push_back({"Marca do usuário", {1, 1, 7}});
    ASSERT_EQ(write_file_atomic(user_cache(), cache.encode(signature)), "");

    auto map = load();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->town_temple("Marca do usuário").has_value());

    // With the first cache unreadable the loader has to go on to the user copy, not straight back
    // to the map file.
    ASSERT_EQ(write_file_atomic(beside_cache(), "not a cache"), "");
    map = load();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->town_temple("Marca do usuário").has_value());
}

TEST_F(MapFiles, SignatureDecidesWhetherTheCacheIsUsed) {
    ASSERT_NE(load(), nullptr);
    CacheSignature real;
    MapCache cache = read_cache(beside_cache(), &real);
    // The map file has no such town, so its presence after a load means that the cache was used.
    cache.towns.push_back({"Marca", {1, 1, 7}});

    struct Case {
        const char* name;
        CacheSignature signature;
        bool used;
    };
    const std::vector<Case> cases = {
        {"same signature", real, true},
        {"another version", {real.version + 1, real.size, real.mtime}, false},
        {"another size", {real.version, real.size + 1, real.mtime}, false},
        {"another time", {real.version, real.size, real.mtime + 1}, false},
        {"no time in the header", {real.version, real.size, 0}, true},
    };
    // The cache is written anew for each case, because a refused one is replaced when the map is
    // read again. Version and size must match exactly; a stored time of 0 switches off the time
    // check alone.
    for (const Case& c : cases) {
        ASSERT_EQ(write_file_atomic(beside_cache(), cache.encode(c.signature)), "");
        const auto map = load();
        ASSERT_NE(map, nullptr) << c.name;
        EXPECT_EQ(map->town_temple("Marca").has_value(), c.used) << c.name;
    }
}

TEST_F(MapFiles, NewerMapOfTheSameSizeIsNoticedByItsTime) {
    ASSERT_NE(load(), nullptr);
    CacheSignature signature;
    MapCache cache = read_cache(beside_cache(), &signature);
    cache.towns.push_back({"Marca", {1, 1, 7}});
    ASSERT_EQ(write_file_atomic(beside_cache(), cache.encode(signature)), "");
    // Only the time changes, not a byte of the map. Five seconds is wide enough to show even where
    // times are kept in whole seconds.
    std::filesystem::last_write_time(map_path(),
                                     std::filesystem::last_write_time(map_path()) + std::chrono::seconds(5));

    std::string printed;
    const auto map = load(&printed);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->town_temple("Marca").has_value());
    EXPECT_NE(printed.find("Mapa lido do .otbm"), std::string::npos);
}

// Offsets inside a cache file of the encoding's layout: header, fixed words, word arrays, bytes.
struct CacheLayout {
    std::size_t tiles;
    std::size_t ids;
    std::size_t flags;
    std::size_t towns;
    std::size_t fixed() const { return MapCache::HEADER_BYTES; }
    // The tile count is the seventh of the eleven fixed words, hence 24 bytes past the header.
    std::size_t tile_count_word() const { return fixed() + 6 * 4; }
    std::size_t keys() const { return fixed() + 11 * 4; }
    // Before the counts come four-byte words (one per tile and id, two per flag entry, four per
    // town) and then one byte per tile. With 8 tiles, 12 ids, 2 flag entries and 2 towns that is 4
    // * (8 + 12 + 4 + 8) + 8 = 136 bytes after the start of the keys. Change this sum whenever the
    // encoding changes, or the cases below would damage other bytes than they name.
    std::size_t counts() const { return keys() + 4 * (tiles + ids + 2 * flags + 4 * towns) + tiles; }
};

TEST_F(MapFiles, CorruptCacheBodyIsRejectedAndTheMapReadAgain) {
    const auto original = load();
    ASSERT_NE(original, nullptr);
    const std::string good = *read_file(beside_cache());
    const MapCache cache = read_cache(beside_cache());
    const CacheLayout layout{cache.keys.size(), cache.ids.size(), cache.flag_keys.size(), cache.towns.size()};

    struct Case {
        const char* name;
        std::function<void(std::string&)> spoil;
    };
    // The first three cases break the total length. The others keep it and break a rule inside:
    // counts must add up to the ids, a stored tile has at least one id, the tile count must fit
    // the arrays, and keys are neither negative nor repeated. Words are little-endian, so byte 3
    // of a key holds its sign, and the huge count is 0x7FFFFFFF, which would overflow a size
    // worked out in 32 bits.
    const std::vector<Case> cases = {
        {"cut short", [](std::string& b) { b.pop_back(); }},
        {"a byte too many", [](std::string& b) { b.push_back('\0'); }},
        {"header only", [](std::string& b) { b.resize(MapCache::HEADER_BYTES); }},
        {"counts run past the ids",
         [&](std::string& b) { b[layout.counts()] = static_cast<char>(b[layout.counts()] + 1); }},
        {"a zero count", [&](std::string& b) { b[layout.counts()] = 0; }},
        {"more tiles than arrays",
         [&](std::string& b) { b[layout.tile_count_word()] = static_cast<char>(b[layout.tile_count_word()] + 1); }},
        {"a huge tile count", [&](std::string& b) { b.replace(layout.tile_count_word(), 4, "\xff\xff\xff\x7f"); }},
        {"a negative key", [&](std::string& b) { b[layout.keys() + 3] = static_cast<char>(0x80); }},
        {"a repeated key", [&](std::string& b) { b.replace(layout.keys() + 4, 4, b.substr(layout.keys(), 4)); }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy of the good bytes, so faults do not pile up.
        std::string spoiled = good;
        c.spoil(spoiled);
        ASSERT_EQ(write_file_atomic(beside_cache(), spoiled), "") << c.name;
        std::string printed;
        const auto map = load(&printed);
        ASSERT_NE(map, nullptr) << c.name;
        // The message shows that the cache was refused; the snapshot after it shows that nothing
        // from the bad body leaked into the map.
        EXPECT_NE(printed.find("Mapa lido do .otbm"), std::string::npos) << c.name;
        EXPECT_EQ(test::snapshot(*map), test::snapshot(*original)) << c.name;
    }
}

TEST_F(MapFiles, MissingMapFailsAndWritesNoCache) {
    std::filesystem::remove(map_path());
    std::string printed;
    std::string errors;
    EXPECT_EQ(load(&printed, &errors), nullptr);
    EXPECT_NE(errors.find("Mapa não encontrado: " + map_path().string()), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(beside_cache()));
    EXPECT_FALSE(std::filesystem::exists(user_cache()));

    // Nor does an old cache stand in for a map that is gone.
    ASSERT_EQ(OtbmWriter::save(fixture_map(), map_path()), "");
    // This load leaves a valid cache behind, so the null result after the removal comes from the
    // missing map alone.
    ASSERT_NE(load(), nullptr);
    std::filesystem::remove(map_path());
    EXPECT_EQ(load(), nullptr);

    // An empty file is treated like a missing one and gives the same message.
    ASSERT_EQ(write_file_atomic(map_path(), ""), "");
    EXPECT_EQ(load(&printed, &errors), nullptr);
    EXPECT_NE(errors.find("Mapa não encontrado"), std::string::npos);
}

TEST_F(MapFiles, MapWithoutUsableRootFails) {
    // The length is explicit because of the NUL bytes. The root node opens and closes with only
    // three bytes between, too few for a map header, so the file exists but cannot be read.
    ASSERT_EQ(write_file_atomic(map_path(), std::string("\0\0\0\0\xFE\0\x01\x02\xFF", 9)), "");
    std::string errors;
    EXPECT_EQ(load(nullptr, &errors), nullptr);
    EXPECT_NE(errors.find("Mapa ilegível"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(beside_cache()));
}

// Each case exceeds one limit of the cache: coordinates above 32767, or an id count that does not
// fit in one byte. The map itself must load in full, and the refusal has to be reported.
TEST_F(MapFiles, MapsThatDoNotFitTheCacheAreReadButNotCached) {
    struct Case {
        const char* name;
        OtbmTile extra;
    };
    OtbmTile crowded = tile({20, 20, 7}, GRASS);
    crowded.items.assign(300, FLOWER);
    const std::vector<Case> cases = {
        {"x beyond 32767", tile({40000, 20, 7}, GRASS)},
        {"more than 255 ids", crowded},
    };
    for (const Case& c : cases) {
        // The previous fixture or case may have left a cache, which would spoil the check that
        // none was written.
        std::filesystem::remove(beside_cache());
        OtbmMap map = fixture_map();
        map.tiles.push_back(c.extra);
        ASSERT_EQ(OtbmWriter::save(map, map_path()), "");
        std::string errors;
        const auto loaded = load(nullptr, &errors);
        ASSERT_NE(loaded, nullptr) << c.name;
        // The ground adds one to the item list: 0 + 1 for the far tile and 300 + 1 for the crowded
        // one.
        EXPECT_EQ(loaded->get_tile(c.extra.pos).size(), c.extra.items.size() + 1) << c.name;
        EXPECT_NE(errors.find("Cache do mapa não gravado"), std::string::npos) << c.name << ": " << errors;
        EXPECT_FALSE(std::filesystem::exists(beside_cache())) << c.name;
    }
}

// Reads every prefix of an encoded map, from zero bytes to the whole file. A cut file must give
// the tiles read so far and never crash, which covers cuts inside escapes, attributes and node
// headers alike.
TEST(MapData, CutAnywhereTheFileGivesAPartialMapAndNoFault) {
    const std::string bytes = *OtbmWriter::encode(fixture_map());
    // A translation file that does not exist yields a table in which each id stands for itself.
    const std::vector<MapData::Id> identity = MapData::read_translation("/nonexistent/translation.json");
    std::size_t previous_tiles = 0;
    bool root_read = false;
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        MapData map;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const bool read = map.read_otbm(std::string_view(bytes).substr(0, length), identity);
        ::testing::internal::GetCapturedStdout();
        ::testing::internal::GetCapturedStderr();
        // Once the root's header is whole, every longer cut reads.
        EXPECT_TRUE(read || !root_read) << length;
        root_read = root_read || read;
        // From one cut to the next the count may fall by one tile at most.
        EXPECT_GE(map.tile_count() + 1, previous_tiles) << length;
        previous_tiles = map.tile_count();
    }
    EXPECT_TRUE(root_read);
    // The last round had the whole file, so all eight tiles must be there.
    EXPECT_EQ(previous_tiles, 8u);
}

TEST(MapData, ManyTownsKeepTheirOrderAndALaterTempleWins) {
    OtbmMap file;
    file.width = 64;
    file.height = 64;
    file.tiles.push_back(tile({1, 1, 7}, GRASS));
    // Entries i and i + 30000 share a name, so 10000 names occur twice. Entry 30005 is the second
    // "Vila 5", and its temple (30005 % 60, 30) must replace that of entry 5 without moving the
    // town in the list.
    for (int i = 0; i < 40000; ++i) {
        file.towns.push_back(OtbmTown{static_cast<std::uint32_t>(i), "Vila " + std::to_string(i % 30000),
                                      TilePos{i % 60, i / 1000, 7}});
    }
    MapData map;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(map.read_otbm(*OtbmWriter::encode(file), {}));
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(map.towns().size(), 30000u);
    EXPECT_EQ(map.towns()[5].name, "Vila 5");
    EXPECT_EQ(map.town_temple("Vila 5"), (TilePos{30005 % 60, 30, 7}));  // the second entry's temple
    EXPECT_EQ(map.town_temple("Vila 29999"), (TilePos{29999 % 60, 29, 7}));
    EXPECT_FALSE(map.town_temple("Vila 30000").has_value());
}

TEST(MapData, FloorsPastFifteenAreSkippedWithAMessage) {
    OtbmMap file;
    file.width = 64;
    file.height = 64;
    // Only floors 0 to 15 exist in the store, so 16 tiles stay and 256 - 16 = 240 are reported in
    // a single total.
    for (int z = 0; z < 256; ++z) {
        file.tiles.push_back(tile({1, 1, z}, GRASS));
    }
    MapData map;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(map.read_otbm(*OtbmWriter::encode(file), {}));
    const std::string log = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(map.tile_count(), 16u);
    EXPECT_NE(log.find("240 áreas em andares fora de 0-15"), std::string::npos) << log;
    // A skipped floor must not take up storage either.
    EXPECT_LT(map.memory_bytes(), 64u * 1024);
}

class MapQueries : public ::testing::Test {
protected:
    void SetUp() override { _map.set_item_flags(&_flags); }
    // Replaces the tile's whole list, so a case table can reuse one position without leftovers.
    void put(TilePos pos, std::vector<MapData::Id> ids) { _map.set_tile(pos, ids); }
    // Declared before the map, which is given its address, so that it is destroyed after the map.
    const ItemFlagTables _flags = test::fixture_flags();
    MapData _map;
};

TEST_F(MapQueries, Walkability) {
    struct Case {
        const char* name;
        std::vector<MapData::Id> ids;
        bool walkable;
    };
    // A tile is walkable when some id in it is ground and none blocks. The ground need not be at
    // the bottom, and ids outside the catalogue are passed over, neither helping nor blocking.
    const std::vector<Case> cases = {
        {"no ids", {}, false},
        {"ground", {GRASS}, true},
        {"ground with a flower", {GRASS, FLOWER}, true},
        {"ground with a tree", {GRASS, TREE}, false},
        {"blocking ground", {WATER}, false},
        {"only a flower", {FLOWER}, false},
        {"only an unlisted id", {UNLISTED}, false},
        {"ground with an unlisted id", {UNLISTED, GRASS}, true},
        {"a missile blocker does not block walking", {ROAD, GLASS}, true},
    };
    for (const Case& c : cases) {
        put({1, 1, 7}, c.ids);
        EXPECT_EQ(_map.is_walkable({1, 1, 7}), c.walkable) << c.name;
    }
    // Without flag tables no id is known to be ground, so even grass cannot be walked on.
    MapData without_catalogue;
    without_catalogue.set_tile({1, 1, 7}, {GRASS});
    EXPECT_FALSE(without_catalogue.is_walkable({1, 1, 7}));
}

TEST_F(MapQueries, GroundSpeedAndProtectionZone) {
    struct Case {
        const char* name;
        std::vector<MapData::Id> ids;
        int speed;
    };
    // Speed looks at the first id only: a road above a flower gives the default 150, although
    // walking would accept ground at any height.
    const std::vector<Case> cases = {
        {"no ids", {}, 150},
        {"ground without speed", {GRASS}, 150},
        {"fast road", {ROAD}, 200},
        {"only the bottom id counts", {FLOWER, ROAD}, 150},
        {"bottom id outside the catalogue", {UNLISTED}, 150},
    };
    for (const Case& c : cases) {
        put({2, 2, 7}, c.ids);
        EXPECT_EQ(_map.ground_speed({2, 2, 7}), c.speed) << c.name;
    }
    // The zone is the lowest flag bit. 0xFFFFFFFE has every other bit set and must still say no.
    _map.set_tile_flags({3, 3, 7}, 1);
    _map.set_tile_flags({4, 3, 7}, 0xFFFFFFFE);
    EXPECT_TRUE(_map.is_protection_zone({3, 3, 7}));
    EXPECT_FALSE(_map.is_protection_zone({4, 3, 7}));
    EXPECT_FALSE(_map.is_protection_zone({5, 3, 7}));
    // Flags alone make no ground, so this tile is a protection zone that cannot be walked on.
    EXPECT_FALSE(_map.is_walkable({3, 3, 7}));
}

TEST_F(MapQueries, LineOfSightWalksTheBresenhamLine) {
    // From (0, 0) to (3, 1) the line passes (1, 0) and (2, 1) and nothing else.
    struct Case {
        TilePos blocker;
        bool sight;
    };
    // The first two blockers lie on the line, the next two just beside it. The start and end tiles
    // never block, nor does a tree on another floor.
    const std::vector<Case> cases = {
        {{1, 0, 7}, false}, {{2, 1, 7}, false}, {{1, 1, 7}, true}, {{2, 0, 7}, true},
        {{0, 0, 7}, true},  {{3, 1, 7}, true},  {{1, 0, 8}, true},
    };
    for (const Case& c : cases) {
        // A new map for each case, so that the blocker of an earlier one is not left standing.
        MapData map;
        map.set_item_flags(&_flags);
        map.set_tile(c.blocker, {GRASS, TREE});
        EXPECT_EQ(map.has_los({0, 0, 7}, {3, 1, 7}), c.sight)
            << c.blocker.x << "," << c.blocker.y << "," << c.blocker.z;
    }

    put({5, 5, 7}, {GLASS});
    put({6, 5, 7}, {TREE});
    put({7, 5, 7}, {UNLISTED});
    // Sight never crosses floors, even straight down. On a single floor a tile sees itself and its
    // neighbour whatever stands there, because nothing lies between.
    EXPECT_FALSE(_map.has_los({5, 5, 7}, {5, 5, 8}));
    EXPECT_TRUE(_map.has_los({5, 5, 7}, {5, 5, 7}));
    EXPECT_TRUE(_map.has_los({5, 5, 7}, {6, 5, 7}));
    EXPECT_TRUE(_map.has_los({6, 5, 7}, {5, 5, 7}));
    // Passes the glass at x 5 and the tree at x 6. The next line passes only x 8, which has no
    // tile, and a missing tile does not block.
    EXPECT_FALSE(_map.has_los({4, 5, 7}, {7, 5, 7}));
    EXPECT_TRUE(_map.has_los({7, 5, 7}, {9, 5, 7}));
}

TEST_F(MapQueries, MinimapTakesTheTopmostColour) {
    EXPECT_TRUE(_map.build_minimap(7).empty());
    // The flower on top gives no colour, so the search has to go on down the stack.
    put({10, 20, 7}, {GRASS, FLOWER, TREE, FLOWER});
    put({12, 21, 7}, {FLOWER, UNLISTED});
    put({11, 20, 7}, {ROAD});
    put({0, 0, 8}, {WATER});
    const MinimapImage minimap = _map.build_minimap(7);
    ASSERT_FALSE(minimap.empty());
    // The image covers just the tiles of its floor: x 10 to 12 and y 20 to 21, hence 3 by 2. The
    // water on floor 8 must not stretch it.
    EXPECT_EQ(minimap.origin_x, 10);
    EXPECT_EQ(minimap.origin_y, 20);
    EXPECT_EQ(minimap.image.width(), 3);
    EXPECT_EQ(minimap.image.height(), 2);
    // Colour 12 of the cube: red 0, green 2 x 51, blue 0; colour 86: 2, 2, 2 steps.
    EXPECT_EQ(minimap.image.get_pixel(0, 0), (Rgba8{0, 102, 0, 255}));
    // 86 = 2 * 36 + 2 * 6 + 2, so each channel is two steps of 51, which is 102.
    EXPECT_EQ(minimap.image.get_pixel(1, 0), (Rgba8{102, 102, 102, 255}));
    // This tile exists but has no id with a colour; the next pixel has no tile at all. Both stay
    // transparent.
    EXPECT_EQ(minimap.image.get_pixel(2, 1), (Rgba8{}));
    EXPECT_EQ(minimap.image.get_pixel(0, 1), (Rgba8{}));
    EXPECT_TRUE(_map.build_minimap(9).empty());
}

TEST(MapData, BoundsCoverOnlyTheSurface) {
    const std::vector<MapData::Id> identity = MapData::read_translation("/nonexistent/translation.json");
    OtbmMap underground;
    underground.tiles.push_back(tile({5, 5, 8}, GRASS));
    MapData map;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(map.read_otbm(*OtbmWriter::encode(underground), identity));
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    // A map with tiles only on floor 8 has empty bounds, so callers cannot take an empty rectangle
    // to mean an empty map.
    EXPECT_EQ(map.bounds(), IntRect{});
    EXPECT_EQ(map.tile_count(), 1u);
}

TEST(OtbmWriter, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* name;
        OtbmMap map;
    };
    OtbmMap far_tile;
    far_tile.tiles.push_back(tile({70000, 1, 7}, GRASS));
    OtbmMap negative;
    negative.tiles.push_back(tile({-1, 1, 7}, GRASS));
    OtbmMap long_name;
    long_name.towns.push_back({1, std::string(70000, 'a'), {1, 1, 7}});
    OtbmMap long_spawn;
    long_spawn.spawn_file = std::string(70000, 'b');
    // Positions and text lengths are stored in 16 bits. Written without a check, 70000 would wrap
    // to 4464 and the file would read back wrongly, so encode must give no bytes at all and say
    // why.
    const std::vector<Case> cases = {{"x too large", far_tile},
                                     {"negative x", negative},
                                     {"name too long", long_name},
                                     {"attribute too long", long_spawn}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(OtbmWriter::encode(c.map, &error).has_value()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

}  // namespace
}  // namespace quelmar
