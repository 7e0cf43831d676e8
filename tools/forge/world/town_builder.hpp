#pragma once

#include <initializer_list>
#include <vector>

#include "world_context.hpp"

namespace quelmar::forge {

// How a town's houses are cut: their sizes along and across the street, and the gap between
// neighbours.
struct HouseShape {
    int min_w = 5, max_w = 8;
    int min_h = 5, max_h = 7;
    int extra_gap = 1;  // up to this many tiles more than one between two houses
};

// The materials and growth of a town.
struct TownLook {
    int street = forge_ids::CITY_PAVING;
    int square = forge_ids::MARBLE;
    int yard = forge_ids::GRASS_MEADOW;
    std::vector<int> trees{forge_ids::FRUIT_TREE, forge_ids::OAK};
    std::vector<int> flowers{forge_ids::FLOWERS_RED, forge_ids::FLOWERS_YELLOW, forge_ids::FLOWERS_BLUE};
    double tree_share = 0.08;    // of the yard tiles clear all round
    double flower_share = 0.14;  // of the yard tiles
    HouseShape houses;
    bool outer_ring = true;      // a second ring of houses facing the outer street, where there is room
    int plaza = 10;              // the open ground about the temple reaches this far, up to the inner houses
};

// Builds one town on its square of land: the ground and its protection zone, the houses with
// their furniture and roofs, yards, and the pieces that make it a place (a centrepiece on the
// temple square, market corners, wells, benches, flower beds, lamps). Every blocking piece is
// set only where it keeps the NPCs' posts, the guards, the landing and the temple clear and
// leaves every walkable tile of the town reachable from the temple. Offsets are from the temple.
class TownBuilder {
public:
    TownBuilder(WorldContext& ctx, const TownPlan& plan, int town_index, TownLook look);

    const TownLook& look() const { return _look; }

    void lay_ground();
    void houses();
    void yards();
    void pier();
    // Adds the town to the map; call last.
    void finish();

    // One piece at an offset; false where it may not stand.
    bool put(Spot offset, int id);
    // The first of the candidate offsets where the piece may stand; false when none.
    bool put_first(std::initializer_list<Spot> offsets, int id);
    // The piece at every offset where it may stand (mirrored into the four quadrants when asked).
    int put_all(std::initializer_list<Spot> offsets, int id, bool mirrored = false);
    // The centrepiece: on the temple square, as near its middle as the posts allow.
    bool centrepiece(int id);
    // A bed of flowers over yard ground, w x h tiles from an offset.
    void flower_bed(Spot offset, int w, int h);
    // A market corner of the plaza toward (sx, sy) (each -1 or 1): counters with goods behind.
    void market(int sx, int sy, std::initializer_list<int> goods);
    // A piece every few tiles along both sides of the streets that leave the plaza.
    void avenue(int id, int step);

private:
    Spot at(Spot offset) const { return {_plan.temple.x + offset.x, _plan.temple.y + offset.y}; }
    bool kept_clear(Spot tile) const;
    int reachable() const;
    void build_house(int n, int x0, int y0, int x1, int y1, char side);
    bool house_open(const std::vector<Spot>& inside, Spot door) const;
    void row(int y0, int depth, bool from_top, char door, int& n);
    void column(int x0, int depth, bool from_left, char door, int& n);

    WorldContext& _ctx;
    const TownPlan& _plan;
    int _index;
    TownLook _look;
    WallSet _walls;
    Rng _rng;
    std::vector<std::array<int, 4>> _rects;  // the houses, x0 y0 x1 y1
    std::vector<Spot> _clear;                // tiles no blocking piece may take
    int _reach = -1;                         // walkable tiles reachable from the temple
};

}  // namespace quelmar::forge
