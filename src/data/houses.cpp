/*
 * Loads the rentable houses from a JSON file on first use and answers lookups by id or by tile.
 * load_catalogue() fills a list of houses and a hash index from inside tile to list position, and
 * catalogue() keeps the result under the file's path, so later calls skip the disk. Lookups return
 * references into that shared catalogue, or to one empty record when nothing matches. use_file()
 * switches files by setting the new path and retiring the loaded catalogues in one locked step.
 */
#include "data/houses.hpp"

#include <iostream>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/files.hpp"
#include "engine/locked_cache.hpp"
#include "engine/json_util.hpp"

namespace quelmar {

namespace {

struct HouseCatalogue {
    std::vector<HouseDef> houses;
    std::unordered_map<std::uint64_t, std::size_t> tile_index;  // inside tile -> house
};

// Packs a position into one number, x from bit 40, y from bit 16 and z in the low 16 bits: (1, 2,
// 7) gives 2^40 + 2 * 65536 + 7. The casts to unsigned keep a sign from spreading over the upper
// bits.
std::uint64_t tile_key(int x, int y, int z) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 40) ^
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 16) ^
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(z));
}

GridPoint read_point(const Json& value) {
    if (!value.is_array() || value.size() < 2) {
        return {};
    }
    return {static_cast<int>(as_int(value[0])), static_cast<int>(as_int(value[1]))};
}

HouseDef read_house(const Json& entry) {
    HouseDef house;
    house.id = json_text(entry, "id");
    house.city = json_text(entry, "city");
    house.n = static_cast<int>(json_int(entry, "n"));
    // A missing or short rectangle leaves the default one, and the house is still listed.
    if (const auto rect = entry.find("rect"); rect != entry.end() && rect->is_array() && rect->size() >= 4) {
        house.rect = {static_cast<int>(as_int((*rect)[0])), static_cast<int>(as_int((*rect)[1])),
                      static_cast<int>(as_int((*rect)[2])), static_cast<int>(as_int((*rect)[3]))};
    }
    if (const auto inside = entry.find("inside"); inside != entry.end() && inside->is_array()) {
        house.inside.reserve(inside->size());
        for (const Json& tile : *inside) {
            house.inside.push_back(read_point(tile));
        }
    }
    if (const auto door = entry.find("door"); door != entry.end()) {
        house.door = read_point(*door);
    }
    house.z = static_cast<int>(json_int(entry, "z", 7));
    house.size = static_cast<int>(json_int(entry, "size"));
    house.rent = json_int(entry, "rent");
    return house;
}

// A missing or house-less description is read once and kept as an empty catalogue: the entry
// rule asks on every step, and the packaged data does not change while the game runs.
std::unique_ptr<HouseCatalogue> load_catalogue(const std::filesystem::path& path) {
    auto catalogue = std::make_unique<HouseCatalogue>();
    std::string error;
    const std::optional<std::string> text = read_file(path, &error);
    if (!text) {
        std::cerr << "Houses: cannot read " << path.string() << ": " << error << "; no houses\n";
        return catalogue;
    }
    const std::optional<Json> document = parse_json(*text, &error);
    if (!document || !document->is_object()) {
        std::cerr << "Houses: " << path.string() << " is not a JSON object" << (error.empty() ? "" : ": ") << error
                  << "; no houses\n";
        return catalogue;
    }
    const auto list = document->find("houses");
    if (list == document->end() || !list->is_array()) {
        return catalogue;
    }
    for (const Json& entry : *list) {
        if (!entry.is_object()) {
            continue;
        }
        catalogue->houses.push_back(read_house(entry));
    }
    // Runs after the list is complete and stores positions, not pointers, since push_back() may
    // move the houses while the list grows.
    for (std::size_t i = 0; i < catalogue->houses.size(); ++i) {
        const HouseDef& house = catalogue->houses[i];
        for (const GridPoint& tile : house.inside) {
            catalogue->tile_index[tile_key(tile.x, tile.y, house.z)] = i;  // a later house wins a shared tile
        }
    }
    return catalogue;
}

// The catalogue of the file in use, read on first ask. The chosen file and the retired
// catalogues are read and changed only under the cache's lock; retired ones stay for the
// references handed out before (only tools and tests choose another file).
struct HouseStore {
    LockedCache<std::string, std::shared_ptr<const HouseCatalogue>> by_file;
    std::optional<std::filesystem::path> path_override;
    std::vector<std::shared_ptr<const HouseCatalogue>> retired;
};

HouseStore& store() {
    static HouseStore instance;
    return instance;
}

const HouseCatalogue& catalogue() {
    HouseStore& s = store();
    // The lambda returns its own share of the pointer, which is gone after this line. The
    // reference stays good because the cache, or later the retired list, holds another share.
    return *s.by_file.with([&s](auto& by_file) {
        const std::filesystem::path path = s.path_override ? *s.path_override : data_dir() / Houses::WORLD_FILE;
        auto& slot = by_file[path.string()];
        // Loading happens under the lock, so threads that arrive together wait and the file is
        // read once.
        if (!slot) {
            slot = load_catalogue(path);
        }
        return slot;
    });
}

// One shared record for every miss; callers tell it apart with empty().
const HouseDef& empty_house() {
    static const HouseDef empty;
    return empty;
}

}  // namespace

// Walks the whole tile list, which suits questions about one known house; Houses::at() uses the
// index to find the house of a tile.
bool HouseDef::is_inside(int x, int y) const {
    for (const GridPoint& tile : inside) {
        if (tile.x == x && tile.y == y) {
            return true;
        }
    }
    return false;
}

const std::vector<HouseDef>& Houses::all() { return catalogue().houses; }

const HouseDef& Houses::by_id(std::string_view id) {
    for (const HouseDef& house : catalogue().houses) {
        if (house.id == id) {
            return house;
        }
    }
    return empty_house();
}

const HouseDef& Houses::at(int x, int y, int z) {
    const HouseCatalogue& c = catalogue();
    const auto found = c.tile_index.find(tile_key(x, y, z));
    return found != c.tile_index.end() ? c.houses[found->second] : empty_house();
}

void Houses::use_file(const std::filesystem::path& path) {
    HouseStore& s = store();
    s.by_file.with([&](auto& by_file) {
        // The new path and the emptied cache must change under the same lock, or another thread
        // could load the old file again in between.
        s.path_override = path;
        for (auto& [file, catalogue] : by_file) {
            // Moving the pointer keeps the catalogue alive without copying it; clear() then drops
            // just the empty slots.
            s.retired.push_back(std::move(catalogue));
        }
        by_file.clear();
    });
}

}  // namespace quelmar
