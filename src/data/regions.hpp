#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/const_table.hpp"

namespace quelmar {

// A region of the world; its position in REGIONS is its index, which every file refers to.
// c, island, reach, wild_groups, cave and tower are layout columns for the map's makers: the
// game reads name, biome and lv.
struct RegionDef {
    std::string_view name{};
    std::array<double, 2> c{0.0, 0.0};  // centre, fractions of the world from its north-west corner
    std::string_view biome{};
    std::array<int, 2> lv{0, 0};       // lowest and highest hero level it is made for
    std::optional<double> island{};      // extent, on the regions that are islands of their own
    int reach = 0;                       // on the mainland: how far its land spreads, in tiles
    int wild_groups = 0;                 // monster groups roaming its open land
    bool cave = false;                   // a hunting cave lies somewhere in it
    bool tower = false;                  // a lookout tower stands in it
};

// style, size, port and offset are layout columns; the game reads name and region.
struct CityDef {
    std::string_view name{};
    int region = -1;
    std::string_view style{};
    std::string_view size{};
    bool port = false;
    std::optional<std::array<double, 2>> offset{};
};

// A route: destination (a city, or a region without one), price in gold and, on boats only,
// the main-story stage from which it sails.
struct TravelRoute {
    std::string_view destination{};
    int price = 0;
    std::optional<int> min_stage{};
};

// The routes leaving one city, in the order the travel screen offers them.
struct RouteList {
    std::string_view from{};
    std::span<const TravelRoute> routes{};
};

// One option of a travel screen: its label and the dialogue action behind it.
struct TravelOffer {
    TravelRoute route;
    std::string label{};   // "Porto Brisa (20 ouro)"
    std::string action{};  // "travel:Porto Brisa:20" or "travel:Aurora:40:carriage"
};

// Regions, cities and the travel routes between them.
class Regions {
public:
    using Routes = ConstTable<RouteList, &RouteList::from>;
    using QuestDone = std::function<bool(std::string_view quest_id)>;
    using HasTown = std::function<bool(std::string_view city)>;

    static const std::span<const RegionDef> REGIONS;
    // The ordinary monsters of each region, by region index.
    static const std::span<const std::span<const std::string_view>> REGION_MOBS;
    static const ConstTable<CityDef, &CityDef::name> CITIES;
    static const Routes BOATS;
    static const Routes CARRIAGES;
    static const Routes CARPETS;
    static constexpr std::string_view CARRIAGE_QUEST = "q_estrada";
    static constexpr std::string_view CARPET_QUEST = "q_tapete";

    // The region at an index, or the empty record outside 0 to 9.
    static const RegionDef& region(int index);
    // The routes of a kind leaving a city; empty for a city without an entry.
    static std::span<const TravelRoute> routes(const Routes& table, std::string_view city);

    // A boatman's offers: the city's boats in table order, less those whose stage is not reached.
    static std::vector<TravelOffer> boat_offers(std::string_view city, int main_stage);
    // A coachman's or carpet weaver's offers; nothing when the unlocking quest is not done, and
    // the screen then refuses and names the quest's giver.
    static std::optional<std::vector<TravelOffer>> carriage_offers(std::string_view city,
                                                                   const QuestDone& quest_done);
    static std::optional<std::vector<TravelOffer>> carpet_offers(std::string_view city,
                                                                 const QuestDone& quest_done);

    // The zone title's hint, "Níveis 8–25"; empty outside the table.
    static std::string level_hint(int region_index);
    // The integer half of the sum of the region's level bounds.
    static int mean_level(int region_index);
    // The city of an invasion: among the cities the map holds, the one whose region's mean level
    // is nearest the hero's; the first in table order on a tie. Empty when the map holds none.
    static std::string_view invasion_city(int hero_level, const HasTown& map_has_town);
    static std::string_view invasion_city(int hero_level);
};

}  // namespace quelmar
