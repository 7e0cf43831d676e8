#pragma once

#include <filesystem>
#include <string>

#include "engine/image.hpp"
#include "map/map_data.hpp"
#include "map/things.hpp"

namespace quelmar::forge {

// The web site's two pictures: the banner (the four class heroes on a grass ridge under the
// moon, with the game's name in gold) and the map of the islands with their towns.
class SiteArt {
public:
    static constexpr int BANNER_W = 960;
    static constexpr int BANNER_H = 280;
    // The banner is painted at a third of its size and enlarged, so its pixels match the
    // heroes' at 3 x.
    static constexpr int SCALE = 3;
    static constexpr int MAP_W = 480;
    static constexpr const char* FOLDER = "site/static/img";

    static Image banner(Things& things);
    // The surface as the minimap draws it, MAP_W wide, a gold dot on every town.
    static Image world_map(const MapData& map);
    // Both into FOLDER of the data folder; "" or what failed. Needs the pack already written.
    static std::string write(const std::filesystem::path& data_folder, const MapData& map);
};

}  // namespace quelmar::forge
