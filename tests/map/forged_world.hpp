#pragma once

#include <memory>
#include <string>

#include "engine/files.hpp"
#include "map/map_data.hpp"
#include "map/pack_paths.hpp"
#include "map/things.hpp"
#include "map/world_info.hpp"
#include "view_fixture.hpp"

namespace quelmar::test::view {

// The forged sprite pack, map and description, read once for the whole program: the map is a
// million tiles. `error` says what is missing.
struct ForgedWorld {
    Things things;
    ItemFlagTables flags;
    std::unique_ptr<MapData> map;
    WorldInfo info;
    std::string error;

    ForgedWorld() {
        if (const std::string e = things.load(data_dir()); !e.empty()) {
            error = "no forged sprite pack in " + data_dir().string() + ": " + e;
            return;
        }
        flags = flags_of(things);
        const auto map_path = data_dir() / "maps" / "quelmar.otbm";
        map = MapData::read_otbm_file(map_path, data_dir() / pack_paths::SERVER_TO_CLIENT_FILE);
        if (!map) {
            error = "no forged map at " + map_path.string();
            return;
        }
        map->set_item_flags(&flags);
        info = WorldInfo::load(WorldInfo::path_for_map(map_path));
    }
};

inline ForgedWorld& forged_world() {
    static ForgedWorld w;
    return w;
}

}  // namespace quelmar::test::view
