#pragma once

#include <array>
#include <span>
#include <string_view>

#include "data/const_table.hpp"
#include "data/quests.hpp"

namespace quelmar {

struct StationDef {
    std::string_view key{};
    std::string_view name{};
};

struct RecipeDef {
    std::string_view id{};  // always the output's item key
    ItemCount out{};
    std::array<ItemCount, 3> need{};  // unused cells are empty
    std::string_view station{};
    int lvl = 1;

    // The materials that are set, in order.
    std::span<const ItemCount> need_list() const;
};

// What can be made at the three stations and what can be gathered from the map.
class Crafting {
public:
    Crafting() = delete;

    static constexpr std::array<StationDef, 3> STATIONS{{
        {"forja", "Ferraria"},
        {"alquimia", "Alquimia"},
        {"cozinha", "Culinária"},
    }};
    static const ConstTable<RecipeDef, &RecipeDef::id> RECIPES;
    static constexpr std::array<int, 23> HERBS{1315, 1331, 1332, 1333, 1337, 1338, 1339, 1340,
                                               1343, 1344, 1386, 1387, 1421, 1422, 1423, 1424,
                                               1400, 1401, 1402, 1403, 1404, 1405, 1406};
    static constexpr std::array<int, 14> ROCKS{1624, 1625, 1626, 1627, 1630, 1631, 1632,
                                               1633, 1634, 1635, 1636, 1637, 1638, 1639};
    // Seconds before a gathered tile gives again.
    static constexpr double REGROW = 180.0;

    // The station's name, "" for an unknown key.
    static std::string_view station_name(std::string_view key);
    // The recipe with this id, or an empty record.
    static const RecipeDef& recipe(std::string_view id);
    // "erva" for a plant, "rocha" for an ore rock, else "".
    static std::string_view gather_kind(int sprite_id);
};

}  // namespace quelmar
