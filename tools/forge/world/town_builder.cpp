/*
 * Turns one planned square of land into a town: paves it, cuts houses into it, fills the yards and
 * sets single pieces at offsets from the temple. lay_ground() wipes the square, so it has to come
 * first, and houses() fills _rects, which yards() reads to stay off the buildings. Later pieces go
 * through put(), which tests a blocking one by flooding the town from the temple and comparing
 * with the count cached in _reach. House sizes, roofs and furniture share one _rng, so an added or
 * reordered draw changes the houses after it; yards and flower beds pick by position noise
 * instead.
 */
#include "town_builder.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "art_noise.hpp"
#include "data/npcs.hpp"
#include "world_layout.hpp"

namespace quelmar::forge {

using namespace forge_ids;

namespace {

constexpr int Z = WorldContext::Z;
constexpr std::uint32_t PZ = WorldContext::PZ;

}  // namespace

// The plan is held by reference, so the caller's TownPlan must outlive the builder and must not
// move while it works.
TownBuilder::TownBuilder(WorldContext& ctx, const TownPlan& plan, int town_index, TownLook look)
    : _ctx(ctx), _plan(plan), _index(town_index), _look(std::move(look)), _walls(ctx.walls_of(plan.style)),
      _rng(ctx.stream("town:" + plan.name)) {
    // The posts the world check walks: every NPC's with room to wander, the guards', the
    // landing of the travel screens and the temple itself.
    auto keep = [&](Spot centre, int reach) {
        // A reach of 2 keeps a 5 x 5 square of tiles, a reach of 1 a 3 x 3 one. Squares that
        // overlap leave duplicates in _clear, which change nothing because kept_clear() only asks
        // for membership.
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                _clear.push_back(at({centre.x + dx, centre.y + dy}));
            }
        }
    };
    for (const NpcDef& npc : Npcs::NPCS) {
        if (npc.city == plan.name) {
            keep({npc.offset[0], npc.offset[1]}, 2);
        }
    }
    keep({-7, 3}, 1);
    keep({7, 3}, 1);
    keep({0, 5}, 1);
    keep({0, 0}, 1);
}

bool TownBuilder::kept_clear(Spot tile) const { return std::find(_clear.begin(), _clear.end(), tile) != _clear.end(); }

// Flood fill over walkable tiles within the town's square. The temple tile is counted without a
// test, so the result is at least 1.
int TownBuilder::reachable() const {
    const int r = _plan.radius;
    const Spot c = _plan.temple;
    const int side = 2 * r + 1;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(side) * side, 0);
    auto slot = [&](Spot p) { return static_cast<std::size_t>(p.y - c.y + r) * side + static_cast<std::size_t>(p.x - c.x + r); };
    std::deque<Spot> queue{c};
    seen[slot(c)] = 1;
    int count = 1;
    while (!queue.empty()) {
        const Spot p = queue.front();
        queue.pop_front();
        for (const Spot s : STEPS) {
            const Spot q{p.x + s.x, p.y + s.y};
            // The distance test has to come first: slot() is only a valid index into seen for
            // tiles within the radius.
            if (cheb(q, c) > r || seen[slot(q)] != 0 || !_ctx.model().is_walkable({q.x, q.y, Z})) {
                continue;
            }
            seen[slot(q)] = 1;
            ++count;
            queue.push_back(q);
        }
    }
    return count;
}

// Non-blocking pieces skip the post and flood tests, since they cannot cut a path. The flood runs
// once to fill _reach and then once for each blocking piece tried.
bool TownBuilder::put(Spot offset, int id) {
    const Spot p = at(offset);
    const TilePos pos{p.x, p.y, Z};
    WorldModel& m = _ctx.model();
    if (cheb(p, _plan.temple) > _plan.radius || !m.is_walkable(pos)) {
        return false;
    }
    const WorldModel::Tile* tile = m.find(pos);
    // Exactly one id means bare ground. This also refuses a second piece on the same tile, which
    // callers with overlapping offsets rely on.
    if (!tile || tile->house_id != 0 || tile->ids.size() != 1) {
        return false;  // inside a house, or something stands there already
    }
    if (!m.blocks(id)) {
        m.add(pos, id);
        return true;
    }
    if (kept_clear(p)) {
        return false;
    }
    if (_reach < 0) {
        _reach = reachable();
    }
    m.add(pos, id);
    // A piece may cost the town its own tile and nothing more. With 500 tiles reachable before,
    // 499 after is accepted; 496 means three others were cut off, and 500 means the tile was
    // already out of reach. In both of those cases the piece is taken off again and _reach stays
    // as it was.
    if (const int now = reachable(); now != _reach - 1) {
        m.at(pos).ids.pop_back();
        return false;
    }
    --_reach;
    return true;
}

bool TownBuilder::put_first(std::initializer_list<Spot> offsets, int id) {
    return std::any_of(offsets.begin(), offsets.end(), [&](Spot o) { return put(o, id); });
}

int TownBuilder::put_all(std::initializer_list<Spot> offsets, int id, bool mirrored) {
    int placed = 0;
    for (const Spot o : offsets) {
        if (!mirrored) {
            placed += put(o, id) ? 1 : 0;
            continue;
        }
        // An offset on an axis mirrors onto itself: {0, 9} gives (0, 9) and (0, -9) twice each.
        // put() refuses the repeats, so nothing is stacked and the count holds only real pieces.
        for (const Spot q : {Spot{o.x, o.y}, Spot{-o.x, o.y}, Spot{o.x, -o.y}, Spot{-o.x, -o.y}}) {
            placed += put(q, id) ? 1 : 0;
        }
    }
    return placed;
}

// Tries the four axis tiles of each ring before its diagonals, and no tiles between them. Ring 1
// lies within the temple's kept tiles, so a blocking piece lands on ring 2 at the nearest.
bool TownBuilder::centrepiece(int id) {
    for (int ring = 1; ring <= 4; ++ring) {
        for (const Spot o : {Spot{0, -ring}, Spot{0, ring}, Spot{-ring, 0}, Spot{ring, 0}, Spot{-ring, -ring},
                             Spot{ring, -ring}, Spot{-ring, ring}, Spot{ring, ring}}) {
            if (put(o, id)) {
                return true;
            }
        }
    }
    std::fprintf(stderr, "quelmar-forge: no room for the centrepiece of %s\n", _plan.name.c_str());
    return false;
}

void TownBuilder::flower_bed(Spot offset, int w, int h) {
    const std::uint32_t salt = _ctx.salt("flower beds:" + _plan.name);
    for (int dy = 0; dy < h; ++dy) {
        for (int dx = 0; dx < w; ++dx) {
            const Spot o{offset.x + dx, offset.y + dy};
            const Spot p = at(o);
            const TilePos pos{p.x, p.y, Z};
            const WorldModel::Tile* tile = _ctx.model().find(pos);
            // Tiles that fail are skipped one by one, so a bed may come out with gaps. Beds that
            // overlap do not double up, because a planted tile already holds two ids.
            if (kept_clear(p) || !tile || tile->ids.size() != 1 || tile->house_id != 0 ||
                !_ctx.model().is_walkable(pos) || cheb(p, _plan.temple) > _plan.radius) {
                continue;
            }
            _ctx.model().set_ground(pos, _look.yard);
            const auto k = static_cast<std::size_t>(ArtNoise::unit(p.x, p.y, salt) * 97.0) % _look.flowers.size();
            _ctx.model().add(pos, _look.flowers[k]);
        }
    }
}

void TownBuilder::market(int sx, int sy, std::initializer_list<int> goods) {
    // The stall stands in the plaza's corner: a counter facing the square, its goods behind it.
    const int reach = _look.plaza - 2;
    // With a plaza of 10, reach is 8 and the counter covers x 6 to 8 on the east side or -8 to -6
    // on the west. The goods go one row further out, at 9, still inside the plaza.
    const int x0 = sx > 0 ? reach - 2 : -reach;
    for (int k = 0; k < 3; ++k) {
        put({x0 + k, sy * reach}, k < 2 ? COUNTER : COUNTER_END);
    }
    // Goods line up from the counter's west end, so a fourth one would stand beyond the three
    // counter tiles. Each piece is tried alone, and a refused one leaves its place empty.
    int k = 0;
    for (const int good : goods) {
        put({x0 + k++, sy * (reach + 1)}, good);
    }
}

void TownBuilder::avenue(int id, int step) {
    for (int d = _look.plaza + 2; d <= _plan.radius - 2; d += step) {
        // Pieces stand two tiles off the axis, at the edge of the strip the houses leave open, so
        // the middle three tiles stay free.
        put_all({{2, d}, {-2, -d}, {d, -2}, {-d, 2}}, id);
        // The opposite side is shifted by half a step. With a plaza of 10 and a step of 6, the
        // first pair on the south street is (2, 12) and (-2, 15). A shifted piece that falls past
        // the radius is refused by put().
        put_all({{-2, d + step / 2}, {2, -d - step / 2}, {d + step / 2, 2}, {-d - step / 2, -2}}, id);
    }
}

void TownBuilder::lay_ground() {
    const int r = _plan.radius;
    const Spot c = _plan.temple;
    for (int y = c.y - r; y <= c.y + r; ++y) {
        for (int x = c.x - r; x <= c.x + r; ++x) {
            const TilePos pos{x, y, Z};
            _ctx.model().clear(pos);
            // The square is 9 x 9 tiles, four to each side of the temple, whatever the size of the
            // plaza.
            const bool square = std::abs(x - c.x) <= 4 && std::abs(y - c.y) <= 4;
            _ctx.model().set_ground(pos, square ? _look.square : _look.street);
            _ctx.model().at(pos).flags = PZ;
        }
    }
}

// Inside tiles reachable from the door; the share of walkable ones.
bool TownBuilder::house_open(const std::vector<Spot>& inside, Spot door) const {
    std::vector<Spot> open;
    for (const Spot t : inside) {
        if (_ctx.model().is_walkable({t.x, t.y, Z})) {
            open.push_back(t);
        }
    }
    // At least 40% of the inside must stay walkable, in whole numbers: of 15 tiles, 6 pass (60
    // against 60) and 5 do not.
    if (open.size() * 10 < inside.size() * 4) {
        return false;
    }
    // The fill starts on the door, which is not among the inside tiles and is not itself tested
    // for walkability. That is why the house is open when seen holds one more than open.
    std::vector<Spot> seen{door};
    std::deque<Spot> queue{door};
    auto has = [](const std::vector<Spot>& list, Spot q) { return std::find(list.begin(), list.end(), q) != list.end(); };
    while (!queue.empty()) {
        const Spot p = queue.front();
        queue.pop_front();
        for (const Spot s : STEPS) {
            const Spot q{p.x + s.x, p.y + s.y};
            if (has(open, q) && !has(seen, q)) {
                seen.push_back(q);
                queue.push_back(q);
            }
        }
    }
    return seen.size() == open.size() + 1;
}

// One house: rect [x0, x1] x [y0, y1] with its walls, door on the given side ('n','s','w','e').
void TownBuilder::build_house(int n, int x0, int y0, int x1, int y1, char side) {
    WorldModel& m = _ctx.model();
    const WallSet& w = _walls;
    _rects.push_back({x0, y0, x1, y1});
    // Counts houses over all towns so far, while n starts again in each town. It has to match the
    // place this house takes in ctx.houses, so nothing may be added there before the push at the
    // end.
    const int house_id = static_cast<int>(_ctx.houses.size()) + 1;
    Spot door{};
    switch (side) {
        case 's': door = {(x0 + x1) / 2, y1}; break;
        case 'n': door = {(x0 + x1) / 2, y0}; break;
        case 'w': door = {x0, (y0 + y1) / 2}; break;
        default: door = {x1, (y0 + y1) / 2}; break;
    }
    // Neighbours differ: each house takes one of its style's roofs.
    const int roof = w.roofs[static_cast<std::size_t>(_rng.randi_range(0, 2))];
    std::vector<Spot> inside;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const TilePos pos{x, y, Z};
            const bool north = y == y0;
            const bool south = y == y1;
            const bool west = x == x0;
            const bool east = x == x1;
            if (x == door.x && y == door.y) {
                _ctx.carve(pos, w.floor);
                // A door of 0 in the wall set leaves an open doorway with only the floor.
                if (w.door != 0) {
                    m.add(pos, w.door);
                }
            } else if (north || south || west || east) {
                int piece = WorldContext::corner_piece(w, north, south, west, east);
                if (piece == 0 && (north || south)) {
                    // Every third tile takes the other wall piece, except beside the door. For a
                    // south wall from x 0 to 6 with the door at 3, x 2 is too close and only x 5
                    // gets it.
                    piece = (x - x0) % 3 == 2 && std::abs(x - door.x) > 1 ? w.hw : w.h;
                } else if (piece == 0) {
                    piece = (y - y0) % 3 == 2 && std::abs(y - door.y) > 1 ? w.vw : w.v;
                }
                // The west wall stands on its tile's east edge: the rest of the tile is street,
                // and keeps the street's ground.
                _ctx.wall(pos, west ? _ctx.ground_or(pos, w.floor) : w.floor, piece);
            } else {
                _ctx.carve(pos, w.floor);
                // Only inside tiles carry the house id, not the walls or the door. put() reads it
                // to keep town pieces out of the rooms.
                m.at(pos).house_id = static_cast<std::uint32_t>(house_id);
                inside.push_back({x, y});
            }
            m.at(pos).flags = PZ;
            // The roof over every tile of the building, gable coloured by the wall.
            const TilePos above{x, y, Z - 1};
            m.clear(above);
            m.add(above, roof);
            m.add(above, w.h);
        }
    }
    // Furniture along the back, kept only while the house stays open from its door.
    const Spot door_in = side == 's' ? Spot{door.x, door.y - 1}
                         : side == 'n' ? Spot{door.x, door.y + 1}
                         : side == 'w' ? Spot{door.x + 1, door.y}
                                       : Spot{door.x - 1, door.y};
    // The bed in one of the back corners; the other corners get what the house's owner had.
    constexpr int KEEP[] = {TABLE, BARREL, PLANT_POT, BOOKCASE, LAMP, CHAIR, 0};
    auto any_piece = [&] { return KEEP[static_cast<std::size_t>(_rng.randi_range(0, 6))]; };
    const bool bed_west = _rng.chance(0.5);
    const std::pair<Spot, int> pieces[] = {
        {{bed_west ? x0 + 1 : x1 - 1, y0 + 1}, BED_TOP},
        {{bed_west ? x1 - 1 : x0 + 1, y0 + 1}, any_piece()},
        {{x1 - 1, y1 - 1}, any_piece()},
        {{x0 + 1, y1 - 1}, any_piece()},
    };
    for (const auto& [spot, id] : pieces) {
        // The tile just inside the door stays free. In a house under five tiles wide the two back
        // corners touch or coincide, so the one without the bed is left out.
        if (id == 0 || spot == door_in || (x1 - x0 < 4 && spot.x == (bed_west ? x1 - 1 : x0 + 1) && spot.y == y0 + 1)) {
            continue;
        }
        const TilePos pos{spot.x, spot.y, Z};
        const bool bed = id == BED_TOP;
        const TilePos below{spot.x, spot.y + 1, Z};
        // The bed is two tiles long and needs three inside rows, or its foot would take the front
        // corner's place. It is also dropped when the foot would stand just inside the door.
        if (bed && (y1 - y0 < 4 || (below.x == door_in.x && below.y == door_in.y))) {
            continue;
        }
        m.add(pos, id);
        if (bed) {
            m.add(below, BED_BOTTOM);
        }
        // Pieces are tested one at a time, so a bad one is removed without losing those before it.
        // Both halves of a bed go together.
        if (!house_open(inside, door)) {
            m.clear_items(pos);
            if (bed) {
                m.clear_items(below);
            }
        }
    }
    // Furniture that closed the house is already gone here, so this reports a shell that is shut
    // by itself. The house is still recorded.
    if (!house_open(inside, door)) {
        std::fprintf(stderr, "quelmar-forge: house %d of %s is shut\n", n, _plan.name.c_str());
    }
    Json inside_json = Json::array();
    for (const Spot t : inside) {
        inside_json.push_back({t.x, t.y});
    }
    char id[48];
    std::snprintf(id, sizeof id, "casa_%d_%d", _index + 1, n);
    const int size = static_cast<int>(inside.size());
    // The rect is stored as corner and size, unlike _rects, which keeps two inclusive corners.
    // Size counts inside tiles, furnished or not: a 7 x 5 house has 15, and the rent grows with
    // that.
    _ctx.houses.push_back({{"id", id},
                           {"city", _plan.name},
                           {"n", n},
                           {"rect", {x0, y0, x1 - x0 + 1, y1 - y0 + 1}},
                           {"inside", inside_json},
                           {"door", {door.x, door.y}},
                           {"z", Z},
                           {"size", size},
                           {"rent", world_layout::RENT_BASE + size * world_layout::RENT_PER_TILE}});
}

// Houses side by side along x, leaving the north-south axis street open.
void TownBuilder::row(int y0, int depth, bool from_top, char door, int& n) {
    const Spot c = _plan.temple;
    const int edge = _plan.radius - 2;
    const HouseShape& s = _look.houses;
    int x = c.x - edge;
    while (true) {
        const int w = static_cast<int>(_rng.randi_range(s.min_w, s.max_w));
        if (x + w - 1 > c.x + edge) {
            break;
        }
        // A house that would touch the five tiles of the axis street is dropped, and the row goes
        // on just past it with a new width. With the temple at x 100, a width of 6 at x 95 reaches
        // 100, so the next try starts at 103.
        if (x + w - 1 >= c.x - 2 && x <= c.x + 2) {
            x = c.x + 3;
            continue;
        }
        const int h = std::min(depth, static_cast<int>(_rng.randi_range(s.min_h, s.max_h)));
        // y0 is the row's fixed edge: the top of each house when from_top is set, otherwise the
        // bottom. Differing heights so leave the fronts or backs in line.
        const int top = from_top ? y0 : y0 - h + 1;
        build_house(n++, x, top, x + w - 1, top + h - 1, door);
        x += w + 1 + static_cast<int>(_rng.randi_range(0, s.extra_gap));
    }
}

// Houses one above the other along y beside the square, leaving the west-east axis open.
void TownBuilder::column(int x0, int depth, bool from_left, char door, int& n) {
    const Spot c = _plan.temple;
    const HouseShape& s = _look.houses;
    // Columns stay within the plaza's height, because the rows above and below it already take the
    // corners.
    int y = c.y - _look.plaza + 1;
    while (true) {
        // With a plaza of 10, each side of the axis has seven tiles, so a house of up to six fits
        // once on each.
        const int h = static_cast<int>(_rng.randi_range(s.min_h, std::min(s.max_h, 6)));
        if (y + h - 1 > c.y + _look.plaza - 1) {
            break;
        }
        if (y + h - 1 >= c.y - 2 && y <= c.y + 2) {
            y = c.y + 3;
            continue;
        }
        const int w = std::min(depth, static_cast<int>(_rng.randi_range(s.min_w, std::min(s.max_w, 7))));
        const int left = from_left ? x0 : x0 - w + 1;
        build_house(n++, left, y, left + w - 1, y + h - 1, door);
        y += h + 1;
    }
}

void TownBuilder::houses() {
    const Spot c = _plan.temple;
    const int r = _plan.radius;
    const int plaza = _look.plaza;
    const int depth = r - plaza - 2;  // rows between the plaza and the outer street
    const bool two = _look.outer_ring && depth >= 12;
    // Two rings share the depth with at least one free tile between their backs: a depth of 12
    // gives two houses of 5 and a gap of 2, a depth of 13 gives 6 and 6 and a gap of 1.
    const int deep = two ? std::min(6, (depth - 1) / 2) : std::min(7, depth);
    const int edge = r - 2;
    int n = 1;
    // Inner houses face the plaza; with room, a second ring faces the outer street.
    row(c.y - plaza - 1, deep, false, 's', n);
    row(c.y + plaza + 1, deep, true, 'n', n);
    column(c.x - plaza - 1, deep, false, 'e', n);
    column(c.x + plaza + 1, deep, true, 'w', n);
    if (two) {
        row(c.y - edge, deep, true, 'n', n);
        row(c.y + edge, deep, false, 's', n);
        column(c.x - edge, deep, true, 'w', n);
        column(c.x + edge, deep, false, 'e', n);
    }
}

// Yards between the houses: grass, flowers and a few trees, never beside a house or a street.
void TownBuilder::yards() {
    const Spot c = _plan.temple;
    const int edge = _plan.radius - 2;
    const std::uint32_t salt = _ctx.salt("yards:" + _plan.name);
    const double trees = _look.tree_share;
    // The shares are stacked on one noise value. With 0.08 and 0.14 the limits are 0.08 and 0.22,
    // and a tile at 0.5 gets yard ground alone.
    const double flowers = trees + _look.flower_share;
    for (int y = c.y - edge; y <= c.y + edge; ++y) {
        for (int x = c.x - edge; x <= c.x + edge; ++x) {
            const int dx = std::abs(x - c.x);
            const int dy = std::abs(y - c.y);
            if ((dx <= _look.plaza && dy <= _look.plaza) || dx <= 2 || dy <= 2) {
                continue;
            }
            // The margin widens each house's rectangle. For a house ending at x 15, margin 1
            // leaves the street ground at 16, and margin 2 keeps trees off 17 too.
            auto near_house = [&](int margin) {
                return std::any_of(_rects.begin(), _rects.end(), [&](const std::array<int, 4>& h) {
                    return x >= h[0] - margin && x <= h[2] + margin && y >= h[1] - margin && y <= h[3] + margin;
                });
            };
            if (near_house(1)) {
                continue;
            }
            const double h = ArtNoise::unit(x, y, salt);
            const TilePos pos{x, y, Z};
            _ctx.model().set_ground(pos, _look.yard);
            if (h < trees && !near_house(2) && !_look.trees.empty()) {
                _ctx.model().add(pos, _look.trees[static_cast<std::size_t>(h / trees * 97.0) % _look.trees.size()]);
            } else if (h < flowers && !_look.flowers.empty()) {
                const auto k = static_cast<std::size_t>((h - trees) / _look.flower_share * 97.0) % _look.flowers.size();
                _ctx.model().add(pos, _look.flowers[k]);
            }
        }
    }
    // Trees were added without put(), so the cached count no longer holds. The next blocking piece
    // floods the town again.
    _reach = -1;
}

// A wooden jetty from the town's edge to the nearest open water.
void TownBuilder::pier() {
    const Spot c = _plan.temple;
    int best_len = 1 << 30;
    Spot best_dir{0, 0};
    for (const Spot d : {Spot{-1, 0}, Spot{1, 0}, Spot{0, 1}, Spot{0, -1}}) {
        // Looks straight out along each axis, up to 139 tiles past the radius, and stops at the
        // first tile that is not land or at the map's edge. On equal distances the earlier
        // direction wins.
        for (int k = _plan.radius + 1; k < _plan.radius + 140; ++k) {
            const int x = c.x + d.x * k;
            const int y = c.y + d.y * k;
            if (!WorldContext::on_map(x, y)) {
                break;
            }
            if (!_ctx.is_land(x, y)) {
                if (k < best_len) {
                    best_len = k;
                    best_dir = d;
                }
                break;
            }
        }
    }
    if (best_len == 1 << 30) {
        return;
    }
    // The jetty is two tiles wide and runs eight tiles past the shore: with a radius of 20 and
    // water at 30, it covers 21 to 37.
    for (int k = _plan.radius + 1; k < best_len + 8; ++k) {
        for (int side = 0; side <= 1; ++side) {
            const int x = c.x + best_dir.x * k + (best_dir.x == 0 ? side : 0);
            const int y = c.y + best_dir.y * k + (best_dir.y == 0 ? side : 0);
            _ctx.pave(x, y, ROAD, best_dir.x != 0);
        }
    }
}

void TownBuilder::finish() { _ctx.model().add_town(_plan.name, {_plan.temple.x, _plan.temple.y, Z}); }

}  // namespace quelmar::forge
