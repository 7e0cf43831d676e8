/*
 * Reads the world's JSON description into plain records once, at construction, and answers
 * position queries from them afterwards. load goes from file to text to document and hands the
 * result to the constructor, which runs one small reader per list. Reading is lenient: an entry of
 * the wrong shape still gets a record with default or zero values, so each vector keeps the order
 * and indexes of its list in the file.
 */
#include "map/world_info.hpp"

#include <iostream>

#include "data/regions.hpp"
#include "engine/files.hpp"

namespace quelmar {

namespace {

// Returns a reference, so the fallback is a static array that outlives the call. Callers can loop
// over the result without checking for a missing key.
const Json& list_of(const Json& document, const char* key) {
    static const Json EMPTY = Json::array();
    const auto it = document.find(key);
    return it != document.end() && it->is_array() ? *it : EMPTY;
}

// A missing index or a value that is not a list reads as 0, so [5, 6] becomes the position (5, 6,
// 0).
int number_at(const Json& list, std::size_t index) {
    return list.is_array() && index < list.size() ? static_cast<int>(as_int(list[index])) : 0;
}

TilePos pos_of(const Json& list) { return {number_at(list, 0), number_at(list, 1), number_at(list, 2)}; }

std::array<int, 2> pair_of(const Json& list) { return {number_at(list, 0), number_at(list, 1)}; }

int int_field(const Json& object, const char* key, int fallback) {
    return object.is_object() ? static_cast<int>(json_int(object, key, fallback)) : fallback;
}

DungeonRecord read_dungeon(const Json& entry) {
    DungeonRecord record;
    if (!entry.is_object()) {
        return record;
    }
    // A full copy of the entry, so the record does not depend on the document staying alive.
    record.raw = entry;
    record.key = json_text(entry, "key");
    record.name = json_text(entry, "name");
    record.boss_name = json_text(entry, "boss_name");
    if (const auto it = entry.find("boss"); it != entry.end()) {
        record.boss = pos_of(*it);
    }
    // Only x and y are taken; the entrance has no floor, and dungeon_at measures without one.
    if (const auto it = entry.find("entrance"); it != entry.end()) {
        record.entrance_x = number_at(*it, 0);
        record.entrance_y = number_at(*it, 1);
    }
    record.lvl = int_field(entry, "lvl", 0);
    record.requires_stage = int_field(entry, "requires", 0);
    record.region = int_field(entry, "region", 0);
    // The array check matters here: pos_of would turn a null into (0, 0, 0), and the dungeon would
    // seem to have a lock there.
    if (const auto it = entry.find("lock"); it != entry.end() && it->is_array()) {
        record.lock = pos_of(*it);
    }
    if (const auto it = entry.find("key_chest"); it != entry.end() && it->is_array()) {
        const TilePos chest = pos_of(*it);
        // [-1, -1, 7] leaves key_chest unset, while [0, 5, 7] is kept.
        if (chest.x >= 0) {
            record.key_chest = chest;
        }
    }
    return record;
}

PuzzleRecord read_puzzle(const Json& entry) {
    PuzzleRecord puzzle;
    if (!entry.is_object()) {
        return puzzle;
    }
    puzzle.type = json_text(entry, "type");
    if (const auto it = entry.find("door"); it != entry.end()) {
        puzzle.door = pos_of(*it);
    }
    puzzle.door_id = int_field(entry, "door_id", 0);
    // Each element adds a position, even a malformed one, so parts has as many entries as the
    // list.
    for (const Json& part : list_of(entry, "parts")) {
        puzzle.parts.push_back(pos_of(part));
    }
    puzzle.dungeon = json_text(entry, "dungeon");
    return puzzle;
}

HouseRecord read_house(const Json& entry) {
    HouseRecord house;
    if (!entry.is_object()) {
        return house;
    }
    house.id = json_text(entry, "id");
    house.city = json_text(entry, "city");
    house.n = int_field(entry, "n", 0);
    if (const auto it = entry.find("rect"); it != entry.end()) {
        house.rect = {number_at(*it, 0), number_at(*it, 1), number_at(*it, 2), number_at(*it, 3)};
    }
    for (const Json& tile : list_of(entry, "inside")) {
        house.inside.push_back(pair_of(tile));
    }
    if (const auto it = entry.find("door"); it != entry.end()) {
        house.door = pair_of(*it);
    }
    // A house without a floor is placed on 7, the surface.
    house.z = int_field(entry, "z", 7);
    house.size = int_field(entry, "size", 0);
    house.rent = int_field(entry, "rent", 0);
    return house;
}

// The position of an object's list field, e.g. {"ladder": [x, y, z]}.
TilePos object_pos(const Json& entry, const char* key) {
    if (!entry.is_object()) {
        return {};
    }
    const auto it = entry.find(key);
    return it != entry.end() ? pos_of(*it) : TilePos{};
}

}  // namespace

WorldInfo::WorldInfo(Json parsed) {
    if (!parsed.is_object()) {
        return;
    }
    // The document is moved into the member first and the lists are read from there, since parsed
    // no longer holds it.
    _document = std::move(parsed);
    const Json& document = _document;
    for (const Json& entry : list_of(document, "dungeons")) {
        _dungeons.push_back(read_dungeon(entry));
    }
    for (const Json& entry : list_of(document, "secrets")) {
        // The tier is the fourth number of the entry; a list of only three gives tier 0, not the
        // default of SecretChest.
        _secrets.push_back({pos_of(entry), number_at(entry, 3)});
    }
    for (const Json& entry : list_of(document, "puzzles")) {
        _puzzles.push_back(read_puzzle(entry));
    }
    for (const Json& entry : list_of(document, "false_walls")) {
        _false_walls.push_back(pos_of(entry));
    }
    for (const Json& entry : list_of(document, "towers")) {
        _towers.push_back(object_pos(entry, "ladder"));
    }
    for (const Json& entry : list_of(document, "caves")) {
        _caves.push_back(object_pos(entry, "entrance"));
    }
    for (const Json& entry : list_of(document, "houses")) {
        _houses.push_back(read_house(entry));
    }
    for (const Json& entry : list_of(document, "regions")) {
        const auto it = entry.is_object() ? entry.find("center") : entry.end();
        // The object check runs again before the iterator is compared or used. A region without a
        // centre gets (0, 0) instead of being skipped, because the place in this vector is the
        // region's index.
        _region_centers.push_back(entry.is_object() && it != entry.end() ? pair_of(*it) : std::array<int, 2>{0, 0});
    }
    for (const Json& row : list_of(document, "region_grid")) {
        // A row that is not text becomes an empty string, which keeps the rows below at their
        // right numbers; region_at finds no region in it.
        _grid.push_back(row.is_string() ? row.get<std::string>() : std::string());
    }
    // Without a step this stays 0, and region_at then answers -1 everywhere instead of dividing by
    // zero.
    _grid_step = static_cast<int>(json_int(document, "grid_step", 0));
    if (const auto it = document.find("origin"); it != document.end()) {
        _origin = pair_of(*it);
    }
}

WorldInfo WorldInfo::load(const std::filesystem::path& path) {
    std::string error;
    const std::optional<std::string> text = read_file(path, &error);
    // A file that cannot be read gives the empty description silently; only text that fails to
    // parse is reported.
    if (!text) {
        return {};
    }
    std::optional<Json> document = parse_json(*text, &error);
    if (!document) {
        std::cerr << "Mundo: " << path.string() << " ilegível (" << error << ")\n";
        return {};
    }
    return WorldInfo(std::move(*document));
}

std::filesystem::path WorldInfo::path_for_map(const std::filesystem::path& map_path) {
    std::filesystem::path out = map_path;
    // Only the last extension is dropped: "quelmar.v2.otbm" gives "quelmar.v2-world.json" in the
    // same folder.
    out.replace_filename(map_path.stem().string() + "-world.json");
    return out;
}

int WorldInfo::region_at(TilePos pos) const {
    if (_grid.empty() || _grid_step <= 0) {
        return -1;
    }
    // Whole-number division cutting toward zero, as the file's makers expect.
    const int column = (pos.x - _origin[0]) / _grid_step;
    // With a step of 32, an offset of -31 from the origin still lands in row 0, and -32 is the
    // first to give row -1.
    const int row = (pos.y - _origin[1]) / _grid_step;
    if (row < 0 || row >= static_cast<int>(_grid.size())) {
        return -1;
    }
    const std::string& text = _grid[static_cast<std::size_t>(row)];
    // The column is checked against its own row, as rows may differ in length.
    if (column < 0 || column >= static_cast<int>(text.size())) {
        return -1;
    }
    const char cell = text[static_cast<std::size_t>(column)];
    // One digit per cell, so the grid can name regions 0 to 9; any other character stands for no
    // region.
    return cell >= '0' && cell <= '9' ? cell - '0' : -1;
}

std::string WorldInfo::region_name_at(TilePos pos) const {
    const int region = region_at(pos);
    if (region < 0) {
        return std::string(SEA_NAME);
    }
    return std::string(Regions::region(region).name);
}

// The reference points into _dungeons or at a shared static record, so it must not outlive this
// WorldInfo. A dungeon without an entrance in the file competes as if it stood at (0, 0).
const DungeonRecord& WorldInfo::dungeon_at(TilePos pos) const {
    static const DungeonRecord NONE;
    const DungeonRecord* best = nullptr;
    double best_sq = 0.0;
    for (const DungeonRecord& dungeon : _dungeons) {
        const double dx = pos.x - dungeon.entrance_x;
        const double dy = pos.y - dungeon.entrance_y;
        // Comparing squares gives the same order as distances without a square root, and doubles
        // keep large offsets from overflowing an int.
        const double sq = dx * dx + dy * dy;
        if (best == nullptr || sq < best_sq) {
            best = &dungeon;
            best_sq = sq;
        }
    }
    // Exactly 50 tiles is already too far: offsets of 30 and 40 give 2500, which is not below 50 *
    // 50.
    if (best == nullptr || best_sq >= static_cast<double>(DUNGEON_REACH) * DUNGEON_REACH) {
        return NONE;
    }
    return *best;
}

}  // namespace quelmar
