/*
 * Returns hand-written lists of sprite ids, one family per function, and tests whether an id lies
 * in the wall, door or roof bands. Each call builds a fresh vector, so no state is shared and call
 * order does not matter. Long runs come from range() joined with append(), scattered ids are
 * spelled out. The families overlap: 2099 is both an item sprite and a menu icon, so a caller that
 * merges lists has to expect duplicates.
 */
#include "catalogue_ids.hpp"

#include <iterator>

#include "forge_ids.hpp"

namespace quelmar::forge {

namespace {
// Both ends are included: range(1624, 1627) gives four ids. If a is greater than b the result is
// empty.
std::vector<int> range(int a, int b) {
    std::vector<int> out;
    for (int i = a; i <= b; ++i) {
        out.push_back(i);
    }
    return out;
}
void append(std::vector<int>& to, const std::vector<int>& from) { to.insert(to.end(), from.begin(), from.end()); }
}  // namespace

std::vector<int> CatalogueIds::item_sprites() {
    return {1684, 1822, 1711, 1813, 1729, 1797, 1870, 1872, 1883, 1885, 1888, 1903, 1900, 1906, 1907, 1901,
            1809, 1908, 1909, 1910, 1913, 1924, 1904, 1905, 2157, 1941, 1970, 1980, 1990, 1995, 2001, 2025,
            2063, 2050, 2023, 2049, 2040, 2077, 2081, 2082, 2091, 2096, 2093, 2094, 2098, 2097, 2142, 2140,
            2139, 2141, 2150, 2151, 2148, 2149, 2145, 2099, 2101, 2102, 1897, 1893, 2130, 2134, 2128, 2177,
            2181, 2113, 2111, 2199, 2200, 2169, 2166, 2184, 2183, 2163, 2203, 2170, 2173, 2214, 2175, 2162,
            2119, 2212, 2190, 2193, 2187, 2161, 2219, 2213, 2209, 2211, 2215};
}

std::vector<int> CatalogueIds::furniture() {
    return {1091, 1090, 1092, 1093, 1095, 1094, 1096, 1097, 1099, 1098, 1100, 1101, 1102, 1103, 1116, 1104,
            1105, 1106, 1107, 1108, 1181, 1182, 1189, 1190, 1191, 1192, 1199, 1200, 1201, 1202, 1125, 1126,
            1209, 1210, 1111, 1112, 1113, 1114, 1109, 1110, 1185, 1186, 1207, 1208, 1211, 1212, 1088, 1089,
            1120, 1118, 1119, 1140, 1141, 1167, 1168, 1169, 1170, 1179, 1180, 1155, 1156, 1157, 1158, 1159,
            1160, 1161, 1162, 1163, 1164, 1217, 1218, 1233, 1234, 1235, 1236, 1237, 1238, 1221, 1223, 1225,
            1227, 1229, 1231, 1240, 1239, 1244, 1243};
}

std::vector<int> CatalogueIds::corpses() {
    return {2227, 2228, 2229, 2230, 2232, 2233, 2236, 2237, 2240, 2241, 2243, 2246};
}

std::vector<int> CatalogueIds::menu_icons() { return {2099, 1905, 1899, 1904, 2273, 1938, 1921, 2119}; }

std::vector<int> CatalogueIds::map_objects() {
    using namespace forge_ids;
    std::vector<int> out = {HOLE, LADDER,  SEAL,      CHEST,     IRON_CHEST, TORCH_STAND, FOUNTAIN, BENCH,
                            TABLE, LAMP,   BED_TOP,   BED_BOTTOM, 1271,      1272,        1273,     1274,
                            TORCH_OFF, TORCH_LIT, 1628, 1629};
    // std::begin and std::end follow the length of TREES, so an id added there joins this list
    // without an edit here.
    out.insert(out.end(), std::begin(TREES), std::end(TREES));
    return out;
}

std::vector<int> CatalogueIds::herbs() {
    return {1315, 1331, 1332, 1333, 1337, 1338, 1339, 1340, 1343, 1344, 1386, 1387,
            1421, 1422, 1423, 1424, 1400, 1401, 1402, 1403, 1404, 1405, 1406};
}

std::vector<int> CatalogueIds::rocks() {
    // The gap between the two runs, 1628 and 1629, belongs to map_objects(), which lists those ids
    // itself.
    std::vector<int> out = range(1624, 1627);
    append(out, range(1630, 1639));
    return out;
}

std::vector<int> CatalogueIds::walls() {
    return {534, 535, 536, 537, 539, 541, 542, 543, 544, 545, 550, 551, 603, 604, 605, 606, 611, 613,
            552, 553, 554, 555, 556, 557, 576, 577, 578, 778, 779, 780, 781, 782, 784, 786, 787, 788,
            789, 790, 792, 794, 795, 796, 797, 801, 802, 806, 807, 808, 809, 810, 811, 812, 813, 814,
            815, 816, 817, 818, 819, 820, 821};
}

std::vector<int> CatalogueIds::doors() { return {1015, 1016, 1017, 1055, 1056, 1057, 1072, 1073, 1074, 1075}; }

std::vector<int> CatalogueIds::closed_doors() { return {forge_ids::VAULT_DOOR}; }

std::vector<int> CatalogueIds::grounds() {
    // 177..190 are roofs, so 183 and 190 never serve as grounds.
    std::vector<int> out = range(101, 176);
    // The two runs give 76 + 12 = 88 ids.
    append(out, range(191, 202));
    return out;
}

std::vector<int> CatalogueIds::roofs() {
    // These four runs are the same bands that is_roof_id() tests, so a change to one needs the
    // same change in the other.
    std::vector<int> out = range(177, 190);
    append(out, range(471, 490));
    append(out, range(505, 508));
    append(out, range(901, 918));
    return out;
}

std::vector<int> CatalogueIds::looks() {
    return {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26,
            32, 33, 34, 35, 36, 44, 45, 46};
}

// EffectArt::add_all writes out the same nine ids in its own loop, and the same holds for
// missiles(). A new id has to go into both places.
std::vector<int> CatalogueIds::effects() { return {3, 4, 5, 7, 8, 9, 11, 12, 13}; }

std::vector<int> CatalogueIds::missiles() { return {1, 2, 3, 4, 5, 9, 10, 11, 13}; }

// Eight of these ids also appear in furniture(), for example 1167 and 1244.
std::vector<int> CatalogueIds::lights() { return {1167, 1168, 1169, 1170, 1178, 1239, 1240, 1243, 1244}; }

// Accepts whole bands, wider than walls(): 538 passes here though walls() does not list it. The
// first band must stop at 900, because 901 starts a run of roofs.
bool CatalogueIds::is_wall_id(int id) {
    return (id >= 518 && id <= 900) || (id >= 962 && id <= 972) || (id >= 977 && id <= 986) || id == 1010 ||
           id == 1011;
}

// The first band starts right after the wall ids 1010 and 1011 and ends before 1088, the lowest id
// in furniture().
bool CatalogueIds::is_door_id(int id) { return (id >= 1012 && id <= 1086) || (id >= 2311 && id <= 2582); }

bool CatalogueIds::is_roof_id(int id) {
    return (id >= 177 && id <= 190) || (id >= 471 && id <= 490) || (id >= 505 && id <= 508) ||
           (id >= 901 && id <= 918);
}

}  // namespace quelmar::forge
