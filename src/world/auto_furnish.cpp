/*
 * Builds a house's decor greedily, with no backtracking: each key in a fixed list takes the first
 * candidate tile that passes the checks here and then Furniture::can_place, and it stays there.
 * Everything goes into one growing HouseDecor, which is passed back to the rules on each attempt,
 * so earlier pieces limit later ones. Hiding the map's own pieces therefore has to come before any
 * placing. Notes, refusal counts and the bed index are gathered along the way.
 */
#include "world/auto_furnish.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>

#include "world/world_text.hpp"

namespace quelmar {

namespace {

// The order is the priority: a piece further down only gets tiles that the earlier ones left free.
constexpr std::string_view PIECES[] = {"cama",          "estante",        "armario",        "fogao",
                                       "escrivaninha",  "tapecaria_rubra", "espelho",        "quadro_paisagem",
                                       "lanterna_parede", "tapecaria_azul", "mesa_nogueira", "poltrona_real",
                                       "vaso_rosas",    "estatua_cavaleiro", "bau_rubro",    "vaso_planta"};
constexpr std::string_view WALL_PIECES[] = {"lanterna_parede", "lamparina",   "espelho",
                                            "quadro_paisagem", "quadro_verde", "tapecaria_ambar"};
constexpr int WALL_LAYOUT_ROUNDS = 2;
// Attempts of the wall layout on the north wall before the west wall.
constexpr std::size_t NORTH_ATTEMPTS = std::size(WALL_PIECES);
// Keys listed here are refused on any tile whose northern neighbour is also inside the house.
constexpr std::string_view AGAINST_THE_WALL[] = {"cama",         "estante",   "armario",          "fogao",
                                                 "escrivaninha", "bau_rubro", "estatua_cavaleiro"};
constexpr int HIDDEN_TILES = 2;

bool against_the_wall(std::string_view key) {
    return std::find(std::begin(AGAINST_THE_WALL), std::end(AGAINST_THE_WALL), key) != std::end(AGAINST_THE_WALL);
}

// The armchair belongs beside the table.
bool may_neighbour(std::string_view a, std::string_view b) {
    return (a == "poltrona_real" && b == "mesa_nogueira") || (a == "mesa_nogueira" && b == "poltrona_real");
}

// Counts distinct tiles, not sprites: three hidden sprites on one tile count as 1.
std::size_t hidden_tiles(const HouseDecor& decor) {
    std::set<std::pair<int, int>> tiles;
    for (const HiddenSprite& h : decor.hidden) {
        tiles.emplace(h.x, h.y);
    }
    return tiles.size();
}

}  // namespace

std::vector<GridPoint> AutoFurnish::sorted_inside(const HouseDef& house) {
    std::vector<GridPoint> tiles = house.inside;
    std::sort(tiles.begin(), tiles.end(),
              [](const GridPoint& a, const GridPoint& b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); });
    return tiles;
}

// Tiles are hidden in the order of house.inside, while placing uses the sorted order. The limit is
// tested between groups, so a group is hidden whole even if it passes HIDDEN_TILES.
AutoFurnish AutoFurnish::furnish(const SpriteFlags& flags, const BaseTiles& base, const HouseDef& house,
                                 bool wall_layout) {
    AutoFurnish out;
    HouseDecor& decor = out.decor;
    for (const GridPoint& t : house.inside) {
        if (hidden_tiles(decor) >= HIDDEN_TILES) {
            break;
        }
        const std::vector<HiddenSprite> group = Furniture::original_group(flags, base, decor, house, t);
        decor.hidden.insert(decor.hidden.end(), group.begin(), group.end());
    }

    const std::vector<GridPoint> inside = sorted_inside(house);
    std::vector<GridPoint> walls;
    // A wall tile can border two inside tiles, so `seen` keeps it from being listed twice. For a
    // room covering x 5-6 and y 5-6 the walls come out as (5,4), (4,5), (6,4), (4,6).
    std::set<std::pair<int, int>> seen;
    for (const GridPoint& t : inside) {
        for (const GridPoint next : {GridPoint{t.x, t.y - 1}, GridPoint{t.x - 1, t.y}}) {
            if (!house.is_inside(next.x, next.y) && seen.emplace(next.x, next.y).second) {
                walls.push_back(next);
            }
        }
    }
    // A tile in an inner corner can be both north of one inside tile and west of another, and then
    // it goes into both lists. In the room above, north is (5,4), (6,4) and west is (4,5), (4,6).
    std::vector<GridPoint> north;
    std::vector<GridPoint> west;
    for (const GridPoint& w : walls) {
        if (house.is_inside(w.x, w.y + 1)) {
            north.push_back(w);
        }
        if (house.is_inside(w.x + 1, w.y)) {
            west.push_back(w);
        }
    }

    std::vector<std::string_view> keys;
    if (wall_layout) {
        for (int round = 0; round < WALL_LAYOUT_ROUNDS; ++round) {
            keys.insert(keys.end(), std::begin(WALL_PIECES), std::end(WALL_PIECES));
        }
    } else {
        keys.assign(std::begin(PIECES), std::end(PIECES));
    }

    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string key(keys[i]);
        const bool wall = Furniture::is_wall(key);
        // In the wall layout keys 0 to 5 try the north wall and 6 to 11 the west wall. Otherwise
        // the kind of piece decides between wall tiles and floor tiles.
        const std::vector<GridPoint>& candidates =
            wall_layout ? (i < NORTH_ATTEMPTS ? north : west) : (wall ? walls : inside);
        bool placed = false;
        for (const GridPoint& tile : candidates) {
            if (against_the_wall(key) && house.is_inside(tile.x, tile.y - 1)) {
                continue;
            }
            // Only pieces of the same kind crowd each other, on the same tile or one step away
            // orthogonally; diagonal neighbours are fine. Tiles skipped here or by the wall test
            // above never reach `failures`.
            const bool crowded = std::any_of(decor.furn.begin(), decor.furn.end(), [&](const PlacedPiece& p) {
                return Furniture::is_wall(p.key) == wall && std::abs(p.x - tile.x) + std::abs(p.y - tile.y) <= 1 &&
                       !may_neighbour(key, p.key);
            });
            if (crowded) {
                continue;
            }
            FurnitureChoice choice;
            const std::string refusal = Furniture::can_place(flags, base, decor, house, key, 0, tile, choice);
            if (!refusal.empty()) {
                // Counted per tile tried, so one piece can add many refusals before it is placed.
                ++out.failures[refusal];
                continue;
            }
            decor.furn.push_back({tile.x, tile.y, key, choice.v});
            out.notes.push_back(fmt("%s@%d,%d v%d", key.c_str(), tile.x, tile.y, choice.v));
            if (key == "cama") {
                out.last_bed = static_cast<int>(decor.furn.size()) - 1;
            }
            placed = true;
            break;
        }
        if (!placed) {
            out.notes.push_back(key + ": NAO");
        }
    }
    return out;
}

}  // namespace quelmar
