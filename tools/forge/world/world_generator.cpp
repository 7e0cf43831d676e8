#include "world_generator.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <string_view>

#include "data/crafting.hpp"
#include "data/dungeons.hpp"
#include "data/monster_db.hpp"
#include "data/regions.hpp"
#include "data/walls.hpp"
#include "engine/files.hpp"
#include "engine/rng.hpp"
#include "map/otbm_writer.hpp"
#include "world_sprites.hpp"

namespace quelmar::forge {

namespace {

using namespace world_sprites;

constexpr int Z = 7;
constexpr int N = WorldGenerator::SIZE;
constexpr int EDGE = 28;          // sea all round the map's edge
constexpr int GRID_STEP = 8;
constexpr std::uint32_t PZ = 1;

struct P {
    int x = 0;
    int y = 0;
};

int dist_sq(P a, P b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
double dist(P a, P b) { return std::sqrt(static_cast<double>(dist_sq(a, b))); }
int cheb(P a, P b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

std::uint32_t mix(std::uint32_t a) {
    a ^= a >> 16;
    a *= 0x7feb352dU;
    a ^= a >> 15;
    a *= 0x846ca68bU;
    a ^= a >> 16;
    return a;
}

double hash01(int x, int y, std::uint32_t salt) {
    const std::uint32_t h = mix(static_cast<std::uint32_t>(x) * 0x9E3779B1U ^
                                mix(static_cast<std::uint32_t>(y) * 0x85EBCA77U ^ salt));
    return static_cast<double>(h >> 8) / 16777216.0;
}

double smooth(double t) { return t * t * (3.0 - 2.0 * t); }

double value_noise(double x, double y, double scale, std::uint32_t salt) {
    const double fx = x / scale;
    const double fy = y / scale;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const double tx = smooth(fx - x0);
    const double ty = smooth(fy - y0);
    const double a = hash01(x0, y0, salt);
    const double b = hash01(x0 + 1, y0, salt);
    const double c = hash01(x0, y0 + 1, salt);
    const double d = hash01(x0 + 1, y0 + 1, salt);
    return (a + (b - a) * tx) * (1.0 - ty) + (c + (d - c) * tx) * ty;
}

// Three octaves in 0..1, mean about 0.5.
double fbm(int x, int y, std::uint32_t salt) {
    return 0.55 * value_noise(x, y, 70.0, salt) + 0.3 * value_noise(x, y, 23.0, salt + 1) +
           0.15 * value_noise(x, y, 8.0, salt + 2);
}

// Per-region look: grounds, trees and decoration.
struct Biome {
    std::string_view name;
    int ground = GRASS_MEADOW;
    int variants = 4;
    int beach = SAND;
};

Biome biome_of(std::string_view name) {
    if (name == "meadow") return {name, GRASS_MEADOW, 1, SAND};
    if (name == "plains") return {name, GRASS_PLAINS, 1, SAND};
    if (name == "forest") return {name, GRASS_FOREST, 1, SAND};
    if (name == "coast") return {name, GRASS_COAST, 1, SAND};  // with wide dunes, below
    if (name == "desert") return {name, SAND, 1, SAND};
    if (name == "swamp") return {name, SWAMP_GRASS, 1, MUD};
    if (name == "mountain") return {name, EARTH, 1, EARTH};
    if (name == "snow") return {name, SNOW, 1, SNOW};
    if (name == "volcano") return {name, ASH, 1, ASH};
    return {name, ABYSS_GROUND, 1, ABYSS_GROUND};
}


// The mainland regions' reach from their centres, in tiles.
constexpr std::array<int, 10> REACH{0, 150, 150, 120, 140, 130, 140, 130, 0, 0};

// A city's wall pieces, floor and door from its style, with roofs to go over them.
struct WallSet {
    int v, h, p, c, vw, hw, floor, door;
    std::array<int, 3> roofs;  // one of them per house, so neighbours differ
};

WallSet walls_of(std::string_view style) {
    const WallStyle& w = Walls::style(style).key.empty() ? Walls::style("wood") : Walls::style(style);
    std::array<int, 3> roofs{471, 472, 476};
    if (style == "stone") roofs = {901, 904, 908};
    else if (style == "stone_round") roofs = {902, 901, 910};
    else if (style == "sand") roofs = {907, 915, 483};
    else if (style == "dark") roofs = {913, 905, 917};
    const int door = w.door_list().empty() ? 0 : w.door_list().front();
    return {w.v, w.h, w.p, w.c, w.vw, w.hw, w.floor, door, roofs};
}

int town_radius(std::string_view size) {
    if (size == "big") return 28;
    if (size == "medium") return 24;
    return 20;
}

struct TownPlan {
    std::string name;
    int region = 0;
    std::string style;
    int radius = 20;
    P temple;
    bool port = false;
};

struct Room {
    int x0, y0, x1, y1;  // inclusive interior
    P centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

int landmass(int region) { return region == 0 || region == 8 || region == 9 ? region : 1; }

class Builder {
public:
    Builder(const ItemFlagSource& flags, WorldChoices choices, std::uint64_t seed)
        : flags_(flags), choices_(choices), rng_(seed), salt_(static_cast<std::uint32_t>(seed ^ (seed >> 32))),
          region_(static_cast<std::size_t>(N) * N, -1), town_(static_cast<std::size_t>(N) * N, -1),
          reserved_(static_cast<std::size_t>(N) * N, 0) {}

    ForgedWorld run() {
        world_.model = std::make_unique<WorldModel>(N, N, flags_);
        lay_out_land();
        plan_towns();
        paint_grounds();
        carve_rivers();
        decorate();
        plan_sites();
        draw_roads();
        build_towns();
        build_dungeons();
        build_caves();
        build_towers();
        draw_edges();
        hide_surface_secrets();
        place_surface_spawns();
        describe();
        return std::move(world_);
    }

private:
    // ---- small helpers -------------------------------------------------------------------
    static std::size_t idx(int x, int y) { return static_cast<std::size_t>(y) * N + static_cast<std::size_t>(x); }
    static bool on_map(int x, int y) { return x >= 0 && y >= 0 && x < N && y < N; }
    WorldModel& m() { return *world_.model; }
    int region(int x, int y) const { return on_map(x, y) ? region_[idx(x, y)] : -1; }
    bool in_town(int x, int y, int margin = 0) const {
        for (const TownPlan& t : towns_) {
            if (std::abs(x - t.temple.x) <= t.radius + margin && std::abs(y - t.temple.y) <= t.radius + margin) {
                return true;
            }
        }
        return false;
    }
    bool is_water_ground(int id) const { return id == WATER || id == SHALLOW_WATER || id == LAVA; }
    int variant(int base, int count, int x, int y) const {
        return base + static_cast<int>(hash01(x, y, salt_ + 77) * count) % std::max(count, 1);
    }
    int land_ground(int x, int y) const {
        const int r = std::max(region(x, y), 0);
        const Biome b = biome_of(Regions::REGIONS[static_cast<std::size_t>(r)].biome);
        return variant(b.ground, b.variants, x, y);
    }

    // ---- land and sea --------------------------------------------------------------------
    void lay_out_land() {
        std::array<P, 10> centre{};
        for (std::size_t r = 0; r < 10; ++r) {
            const RegionDef& def = Regions::REGIONS[r];
            centre[r] = {static_cast<int>(std::lround(def.c[0] * N)), static_cast<int>(std::lround(def.c[1] * N))};
        }
        centres_ = centre;
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                const int edge = std::min({x, y, N - 1 - x, N - 1 - y});
                if (edge < EDGE) {
                    continue;
                }
                const P p{x, y};
                const double edge_fall = edge < 70 ? (70.0 - edge) / 70.0 * 0.5 : 0.0;
                int found = -1;
                bool near_island = false;
                for (const int r : {0, 8, 9}) {
                    const double radius = *Regions::REGIONS[static_cast<std::size_t>(r)].island * N;
                    const double d = dist(p, centre[static_cast<std::size_t>(r)]) / radius;
                    if (d + edge_fall < 0.8 + 0.4 * fbm(x, y, salt_ + 10 + static_cast<std::uint32_t>(r))) {
                        found = r;
                    }
                    near_island = near_island || d < 1.45;
                }
                if (found < 0 && !near_island) {
                    double best = 1e9;
                    double shape = 1e9;
                    for (int r = 1; r <= 7; ++r) {
                        const double d = dist(p, centre[static_cast<std::size_t>(r)]);
                        shape = std::min(shape, d / REACH[static_cast<std::size_t>(r)]);
                        const double wobble = d + 60.0 * (fbm(x, y, salt_ + 30 + static_cast<std::uint32_t>(r)) - 0.5);
                        if (wobble < best) {
                            best = wobble;
                            found = r;
                        }
                    }
                    if (shape + edge_fall + 0.5 * (fbm(x, y, salt_ + 20) - 0.5) >= 1.0) {
                        found = -1;
                    }
                }
                region_[idx(x, y)] = static_cast<std::int8_t>(found);
            }
        }
    }

    void plan_towns() {
        for (const CityDef& city : Regions::CITIES) {
            TownPlan t;
            t.name = std::string(city.name);
            t.region = city.region;
            t.style = std::string(city.style);
            t.radius = town_radius(city.size);
            t.port = city.port;
            const RegionDef& def = Regions::REGIONS[static_cast<std::size_t>(city.region)];
            double cx = def.c[0];
            double cy = def.c[1];
            if (city.offset) {
                cx += (*city.offset)[0];
                cy += (*city.offset)[1];
            }
            t.temple = {static_cast<int>(std::lround(cx * N)), static_cast<int>(std::lround(cy * N))};
            // A town always stands on its own region's land.
            const int reach = t.radius + 8;
            for (int y = t.temple.y - reach; y <= t.temple.y + reach; ++y) {
                for (int x = t.temple.x - reach; x <= t.temple.x + reach; ++x) {
                    if (on_map(x, y)) {
                        region_[idx(x, y)] = static_cast<std::int8_t>(t.region);
                    }
                }
            }
            towns_.push_back(t);
        }
        for (std::size_t i = 0; i < towns_.size(); ++i) {
            const TownPlan& t = towns_[i];
            for (int y = t.temple.y - t.radius; y <= t.temple.y + t.radius; ++y) {
                for (int x = t.temple.x - t.radius; x <= t.temple.x + t.radius; ++x) {
                    town_[idx(x, y)] = static_cast<std::int8_t>(i);
                }
            }
        }
    }

    // Distance in steps to the nearest tile of the other kind (land to sea, sea to land), capped.
    std::vector<std::uint8_t> coast_distance(int cap) const {
        std::vector<std::uint8_t> d(static_cast<std::size_t>(N) * N, static_cast<std::uint8_t>(cap));
        std::deque<P> queue;
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                const bool land = region_[idx(x, y)] >= 0;
                for (const P s : {P{1, 0}, P{-1, 0}, P{0, 1}, P{0, -1}}) {
                    const int nx = x + s.x;
                    const int ny = y + s.y;
                    if (on_map(nx, ny) && (region_[idx(nx, ny)] >= 0) != land) {
                        d[idx(x, y)] = 0;
                        queue.push_back({x, y});
                        break;
                    }
                }
            }
        }
        while (!queue.empty()) {
            const P p = queue.front();
            queue.pop_front();
            const int here = d[idx(p.x, p.y)];
            if (here + 1 >= cap) {
                continue;
            }
            for (const P s : {P{1, 0}, P{-1, 0}, P{0, 1}, P{0, -1}}) {
                const int nx = p.x + s.x;
                const int ny = p.y + s.y;
                if (on_map(nx, ny) && (region_[idx(nx, ny)] >= 0) == (region_[idx(p.x, p.y)] >= 0) &&
                    d[idx(nx, ny)] > here + 1) {
                    d[idx(nx, ny)] = static_cast<std::uint8_t>(here + 1);
                    queue.push_back({nx, ny});
                }
            }
        }
        return d;
    }

    void paint_grounds() {
        coast_ = coast_distance(8);
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                const int r = region_[idx(x, y)];
                const int c = coast_[idx(x, y)];
                if (r < 0) {
                    m().set_ground({x, y, Z}, c <= 1 ? SHALLOW_WATER : WATER);
                    continue;
                }
                const Biome b = biome_of(Regions::REGIONS[static_cast<std::size_t>(r)].biome);
                int ground = variant(b.ground, b.variants, x, y);
                const double n = fbm(x, y, salt_ + 40);
                if (b.name == "coast" && n < 0.5) {
                    ground = SAND;
                } else if (b.name == "desert" && n > 0.62) {
                    ground = SAND_DUNE;
                } else if (b.name == "swamp" && n > 0.55) {
                    ground = MUD;
                } else if (b.name == "snow" && n > 0.58) {
                    ground = SNOW_DEEP;
                } else if (b.name == "plains" && n > 0.66) {
                    ground = GRASS_MEADOW;
                } else if (b.name == "mountain" && n > 0.6) {
                    ground = ROCK_FLOOR;
                } else if (b.name == "volcano" && n < 0.35) {
                    ground = BASALT;
                }
                if (c <= 1 + static_cast<int>(hash01(x, y, salt_ + 41) * 2.0)) {
                    ground = b.beach;
                }
                m().set_ground({x, y, Z}, ground);
            }
        }
    }

    // ---- rivers --------------------------------------------------------------------------
    void draw_river(std::initializer_list<P> points, std::uint32_t salt) {
        std::vector<P> pts(points);
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const P a = pts[i];
            const P b = pts[i + 1];
            const double len = dist(a, b);
            const int steps = static_cast<int>(len * 2.0) + 1;
            for (int s = 0; s <= steps; ++s) {
                const double t = static_cast<double>(s) / steps;
                const double wx = a.x + (b.x - a.x) * t;
                const double wy = a.y + (b.y - a.y) * t;
                const double wobble = 14.0 * (value_noise(wx, wy, 40.0, salt) - 0.5) * 2.0;
                const double nx = -(b.y - a.y) / len;
                const double ny = (b.x - a.x) / len;
                const int cx = static_cast<int>(std::lround(wx + nx * wobble));
                const int cy = static_cast<int>(std::lround(wy + ny * wobble));
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = cx + dx;
                        const int y = cy + dy;
                        if (!on_map(x, y) || region_[idx(x, y)] < 0 || in_town(x, y, 10)) {
                            continue;
                        }
                        m().set_ground({x, y, Z}, std::abs(dx) + std::abs(dy) == 2 ? SHALLOW_WATER : WATER);
                        river_.push_back({x, y});
                    }
                }
            }
        }
    }

    void carve_rivers() {
        draw_river({{505, 190}, {420, 235}, {330, 290}, {250, 330}, {180, 345}}, salt_ + 50);
        draw_river({{655, 425}, {595, 520}, {600, 640}, {615, 760}, {625, 960}}, salt_ + 51);
        draw_river({{610, 120}, {700, 170}, {790, 230}, {880, 300}}, salt_ + 52);
    }

    // ---- wild decoration -----------------------------------------------------------------
    void decorate() {
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                const int r = region_[idx(x, y)];
                if (r < 0 || town_[idx(x, y)] >= 0 || in_town(x, y, 3)) {
                    continue;
                }
                const TilePos pos{x, y, Z};
                if (is_water_ground(m().ground(pos))) {
                    continue;
                }
                const std::string_view biome = Regions::REGIONS[static_cast<std::size_t>(r)].biome;
                const double h = hash01(x, y, salt_ + 60);
                const double n = fbm(x, y, salt_ + 61);
                const double pick = hash01(x, y, salt_ + 62);
                const bool sandy = m().ground(pos) >= SAND && m().ground(pos) <= SAND_DUNE;
                auto herb = [&] {
                    m().add(pos, Crafting::HERBS[static_cast<std::size_t>(pick * 23.0) % Crafting::HERBS.size()]);
                };
                auto rock = [&] {
                    m().add(pos, Crafting::ROCKS[static_cast<std::size_t>(pick * 14.0) % Crafting::ROCKS.size()]);
                };
                if (biome == "forest") {
                    if (n > 0.44 && h < 0.34) m().add(pos, pick < 0.55 ? TREES[0] : (pick < 0.8 ? TREES[2] : TREES[1]));
                    else if (h < 0.36) m().add(pos, pick < 0.5 ? BUSH : BUSH_BERRY);
                    else if (h < 0.40) m().add(pos, TALL_GRASS);
                    else if (h < 0.41) herb();
                } else if (biome == "meadow" || biome == "plains") {
                    const double woods = n > 0.63 ? 0.22 : 0.012;
                    if (h < woods) m().add(pos, pick < 0.6 ? TREES[0] : (pick < 0.8 ? TREES[7] : TREES[2]));
                    else if (h < woods + 0.02) m().add(pos, BUSH);
                    else if (h < woods + 0.07) m().add(pos, pick < 0.33 ? FLOWERS_RED : (pick < 0.66 ? FLOWERS_YELLOW : FLOWERS_BLUE));
                    else if (h < woods + 0.10) m().add(pos, TALL_GRASS);
                    else if (h < woods + 0.107) herb();
                } else if (biome == "coast") {
                    if (sandy && h < 0.015) m().add(pos, TREES[3]);
                    else if (!sandy && n > 0.6 && h < 0.15) m().add(pos, TREES[0]);
                    else if (!sandy && h < 0.03) m().add(pos, BUSH);
                    else if (h < 0.05) m().add(pos, PEBBLES);
                    else if (h < 0.056) herb();
                } else if (biome == "desert") {
                    if (h < 0.006) m().add(pos, pick < 0.7 ? TREES[3] : TREES[4]);
                    else if (h < 0.012) m().add(pos, BOULDER);
                    else if (h < 0.016) rock();
                    else if (h < 0.03) m().add(pos, PEBBLES);
                } else if (biome == "swamp") {
                    if (n > 0.68) m().set_ground(pos, SHALLOW_WATER);
                    else if (h < 0.07) m().add(pos, pick < 0.8 ? TREES[6] : TREES[4]);
                    else if (h < 0.17) m().add(pos, TALL_GRASS);
                    else if (h < 0.18) herb();
                } else if (biome == "mountain") {
                    if (n > 0.6) m().add(pos, pick < 0.8 ? BOULDER : BOULDER_MOSS);
                    else if (h < 0.02) m().add(pos, BOULDER_MOSS);
                    else if (h < 0.035) rock();
                    else if (h < 0.07) m().add(pos, PEBBLES);
                } else if (biome == "snow") {
                    if ((n > 0.6 && h < 0.25) || h < 0.03) m().add(pos, pick < 0.7 ? TREES[5] : TREES[1]);
                    else if (h < 0.04) m().add(pos, BUSH_SNOW);
                    else if (h < 0.046) rock();
                } else if (biome == "volcano") {
                    if (n > 0.66) m().set_ground(pos, LAVA);
                    else if (h < 0.01) m().add(pos, TREES[4]);
                    else if (h < 0.02) m().add(pos, BOULDER);
                    else if (h < 0.028) rock();
                    else if (h < 0.06) m().add(pos, PEBBLES);
                } else {
                    if (n > 0.7) m().set_ground(pos, LAVA);
                    else if (h < 0.03) m().add(pos, STALAGMITE);
                    else if (h < 0.036) m().add(pos, TREES[4]);
                }
            }
        }
    }

    // ---- sites for dungeons, caves and towers --------------------------------------------
    // A site of land of one region, clear of towns, coasts and other sites.
    bool site_ok(P p, int region_index, int half, int spacing) const {
        for (int y = p.y - half; y <= p.y + half; ++y) {
            for (int x = p.x - half; x <= p.x + half; ++x) {
                if (region(x, y) != region_index || coast_[idx(x, y)] < 4 || in_town(x, y, 12)) {
                    return false;
                }
            }
        }
        for (const P other : taken_) {
            if (dist(p, other) < spacing) {
                return false;
            }
        }
        return true;
    }

    std::optional<P> find_site(P from, int region_index, int min_r, int max_r, int half, int spacing) const {
        for (int radius = min_r; radius <= max_r; radius += 8) {
            for (int k = 0; k < 24; ++k) {
                const double a = (k * 15.0 + radius * 7.0) * 3.14159265 / 180.0;
                const P p{from.x + static_cast<int>(std::lround(std::cos(a) * radius)),
                          from.y + static_cast<int>(std::lround(std::sin(a) * radius))};
                if (site_ok(p, region_index, half, spacing)) {
                    return p;
                }
            }
        }
        return std::nullopt;
    }

    const TownPlan* town_of_region(int r) const {
        for (const TownPlan& t : towns_) {
            if (t.region == r) {
                return &t;
            }
        }
        return nullptr;
    }

    void plan_sites() {
        // Dungeons first: they need the most room (their floors spread 42 tiles about the entrance).
        for (const DungeonDef& d : Dungeons::DUNGEONS) {
            const TownPlan* town = town_of_region(d.region);
            std::optional<P> site;
            if (d.near_city && town) {
                site = find_site(town->temple, d.region, town->radius + 16, town->radius + 60, 6, 115);
            } else if (!town) {
                site = find_site(centres_[static_cast<std::size_t>(d.region)], d.region, 0, 60, 6, 115);
            } else {
                site = find_site(centres_[static_cast<std::size_t>(d.region)], d.region, 56, 130, 6, 115);
            }
            if (!site) {
                site = find_site(centres_[static_cast<std::size_t>(d.region)], d.region, 0, 160, 4, 100);
            }
            if (!site) {
                std::fprintf(stderr, "quelmar-forge: no room for the dungeon %s\n", std::string(d.key).c_str());
                continue;
            }
            entrances_.push_back({std::string(d.key), *site});
            taken_.push_back(*site);
        }
        // Hunting caves away from every dungeon, so no dungeon claims their holes.
        for (int r = 1; r <= 8; ++r) {
            std::optional<P> site = find_site(centres_[static_cast<std::size_t>(r)], r, 40, 140, 4, 80);
            if (site) {
                caves_.push_back(*site);
                taken_.push_back(*site);
            }
        }
        for (const int r : {1, 3, 2, 5}) {
            std::optional<P> site = find_site(centres_[static_cast<std::size_t>(r)], r, 30, 120, 4, 30);
            if (site) {
                towers_.push_back(*site);
                taken_.push_back(*site);
            }
        }
    }

    // ---- roads and paths -----------------------------------------------------------------
    void pave(int x, int y, int ground, bool along_x) {
        if (!on_map(x, y) || town_[idx(x, y)] >= 0) {
            return;
        }
        const TilePos pos{x, y, Z};
        const int old = m().ground(pos);
        m().clear_items(pos);
        if (region_[idx(x, y)] < 0 || is_water_ground(old) || old == BRIDGE_WE || old == BRIDGE_NS) {
            m().set_ground(pos, along_x ? BRIDGE_WE : BRIDGE_NS);
        } else if (old != ROAD) {
            m().set_ground(pos, ground);
        }
        road_tiles_.push_back({x, y});
    }

    // A gently bending road of 2 x 2 brush from a to b.
    void draw_road(P a, P b, int ground, std::uint32_t salt) {
        const double len = std::max(dist(a, b), 1.0);
        const double bend = (hash01(a.x, b.y, salt) - 0.5) * 0.3 * len;
        const P control{static_cast<int>((a.x + b.x) / 2 - (b.y - a.y) / len * bend),
                        static_cast<int>((a.y + b.y) / 2 + (b.x - a.x) / len * bend)};
        const int steps = static_cast<int>(len * 3.0) + 1;
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const double u = 1.0 - t;
            const double x = u * u * a.x + 2 * u * t * control.x + t * t * b.x;
            const double y = u * u * a.y + 2 * u * t * control.y + t * t * b.y;
            const double tx = 2 * u * (control.x - a.x) + 2 * t * (b.x - control.x);
            const double ty = 2 * u * (control.y - a.y) + 2 * t * (b.y - control.y);
            const bool along_x = std::abs(tx) >= std::abs(ty);
            const int ix = static_cast<int>(std::floor(x));
            const int iy = static_cast<int>(std::floor(y));
            for (int dy = 0; dy <= 1; ++dy) {
                for (int dx = 0; dx <= 1; ++dx) {
                    pave(ix + dx, iy + dy, ground, along_x);
                }
            }
        }
    }

    P temple_of(std::string_view name) const {
        for (const TownPlan& t : towns_) {
            if (t.name == name) {
                return t.temple;
            }
        }
        return {};
    }

    void draw_roads() {
        const std::pair<std::string_view, std::string_view> roads[] = {
            {"Aurora", "Lunaria"},          {"Aurora", "Porto Brisa"},     {"Aurora", "Pedranegra"},
            {"Aurora", "Khazmor"},          {"Aurora", "Oásis de Sahrim"}, {"Lunaria", "Porto Brisa"},
            {"Lunaria", "Fortaleza Invernal"}, {"Khazmor", "Fortaleza Invernal"}, {"Oásis de Sahrim", "Khazmor"}};
        std::uint32_t salt = salt_ + 90;
        for (const auto& [from, to] : roads) {
            draw_road(temple_of(from), temple_of(to), ROAD, salt++);
        }
        // Every site gets a dirt path to the nearest road of its land, or to its island's town.
        std::vector<P> sites;
        for (const auto& e : entrances_) {
            sites.push_back(e.second);
        }
        sites.insert(sites.end(), caves_.begin(), caves_.end());
        sites.insert(sites.end(), towers_.begin(), towers_.end());
        const std::vector<P> roads_before = road_tiles_;
        for (const P site : sites) {
            const int land = landmass(region(site.x, site.y));
            std::optional<P> target;
            for (const P r : roads_before) {
                if (landmass(region(r.x, r.y)) == land && (!target || dist_sq(r, site) < dist_sq(*target, site))) {
                    target = r;
                }
            }
            if (!target) {
                for (const TownPlan& t : towns_) {
                    if (landmass(t.region) == land) {
                        target = t.temple;
                    }
                }
            }
            if (target && dist_sq(*target, site) > 4) {
                draw_road(site, *target, DIRT_PATH, salt++);
            }
        }
    }

    // ---- towns ---------------------------------------------------------------------------
    // A wall piece stands on its tile's south edge (h) or east edge (v); a building's outline
    // closes when the north-west corner is a post, the north-east carries the end of the north
    // wall, the south-west the end of the west wall and the south-east joins both. 0 off the
    // corners.
    static int corner_piece(const WallSet& w, bool north, bool south, bool west, bool east) {
        if (north && west) return w.p;
        if (north && east) return w.h;
        if (south && west) return w.v;
        if (south && east) return w.c;
        return 0;
    }

    int ground_or(TilePos pos, int fallback) const {
        const WorldModel::Tile* tile = world_.model->find(pos);
        return tile && !tile->ids.empty() && world_.model->is_ground_id(tile->ids.front()) ? tile->ids.front() : fallback;
    }

    void wall(TilePos pos, int floor, int piece) {
        m().clear(pos);
        m().set_ground(pos, floor);
        m().add(pos, piece);
    }

    // Inside tiles reachable from the door; the share of walkable ones.
    bool house_ok(const std::vector<P>& inside, P door) const {
        std::vector<P> open;
        for (const P t : inside) {
            if (world_.model->is_walkable({t.x, t.y, Z})) {
                open.push_back(t);
            }
        }
        if (open.size() * 10 < inside.size() * 4) {
            return false;
        }
        std::vector<P> seen{door};
        std::deque<P> queue{door};
        auto is_open = [&](P q) {
            return std::any_of(open.begin(), open.end(), [&](P o) { return o.x == q.x && o.y == q.y; });
        };
        auto was_seen = [&](P q) {
            return std::any_of(seen.begin(), seen.end(), [&](P o) { return o.x == q.x && o.y == q.y; });
        };
        while (!queue.empty()) {
            const P p = queue.front();
            queue.pop_front();
            for (const P s : {P{1, 0}, P{-1, 0}, P{0, 1}, P{0, -1}}) {
                const P q{p.x + s.x, p.y + s.y};
                if (is_open(q) && !was_seen(q)) {
                    seen.push_back(q);
                    queue.push_back(q);
                }
            }
        }
        return seen.size() == open.size() + 1;
    }

    // One house: rect [x0, x1] x [y0, y1] with its walls, door on the given side ('n','s','w','e').
    void build_house(const TownPlan& town, int town_index, int n, int x0, int y0, int x1, int y1, char side) {
        const WallSet w = walls_of(town.style);
        rects_.push_back({x0, y0, x1, y1});
        const int house_id = static_cast<int>(houses_.size()) + 1;
        P door{};
        switch (side) {
            case 's': door = {(x0 + x1) / 2, y1}; break;
            case 'n': door = {(x0 + x1) / 2, y0}; break;
            case 'w': door = {x0, (y0 + y1) / 2}; break;
            default: door = {x1, (y0 + y1) / 2}; break;
        }
        std::vector<P> inside;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const TilePos pos{x, y, Z};
                const bool north = y == y0;
                const bool south = y == y1;
                const bool west = x == x0;
                const bool east = x == x1;
                if (x == door.x && y == door.y) {
                    m().clear(pos);
                    m().set_ground(pos, w.floor);
                    if (w.door != 0) {
                        m().add(pos, w.door);
                    }
                    m().at(pos).flags = PZ;
                } else if (north || south || west || east) {
                    int piece = corner_piece(w, north, south, west, east);
                    if (piece == 0 && (north || south)) {
                        piece = (x - x0) % 3 == 2 && std::abs(x - door.x) > 1 ? w.hw : w.h;
                    } else if (piece == 0) {
                        piece = (y - y0) % 3 == 2 && std::abs(y - door.y) > 1 ? w.vw : w.v;
                    }
                    // The west wall stands on its tile's east edge: the rest of the tile is
                    // street, and keeps the street's ground.
                    wall(pos, west ? ground_or(pos, w.floor) : w.floor, piece);
                    m().at(pos).flags = PZ;
                } else {
                    m().clear(pos);
                    m().set_ground(pos, w.floor);
                    m().at(pos).flags = PZ;
                    m().at(pos).house_id = static_cast<std::uint32_t>(house_id);
                    inside.push_back({x, y});
                }
                // The roof over every tile of the building, gable coloured by the wall.
                TilePos above{x, y, Z - 1};
                m().clear(above);
                m().add(above, w.roofs[static_cast<std::size_t>(n % 3)]);
                m().add(above, w.h);
            }
        }
        // Furniture along the back, kept only while the house stays open from its door.
        const P door_in = side == 's' ? P{door.x, door.y - 1}
                          : side == 'n' ? P{door.x, door.y + 1}
                          : side == 'w' ? P{door.x + 1, door.y}
                                        : P{door.x - 1, door.y};
        // The bed in one of the back corners; the other corners get what the house's owner had.
        constexpr int KEEP[] = {TABLE, BARREL, PLANT_POT, BOOKCASE, LAMP, CHAIR, 0};
        auto any_piece = [&] { return KEEP[static_cast<std::size_t>(rng_.randi_range(0, 6))]; };
        const bool bed_west = rng_.chance(0.5);
        std::vector<std::pair<P, std::vector<int>>> pieces = {
            {{bed_west ? x0 + 1 : x1 - 1, y0 + 1}, {BED_TOP}},
            {{bed_west ? x1 - 1 : x0 + 1, y0 + 1}, {any_piece()}},
            {{x1 - 1, y1 - 1}, {any_piece()}},
            {{x0 + 1, y1 - 1}, {any_piece()}},
        };
        for (const auto& [at, ids] : pieces) {
            if ((at.x == door_in.x && at.y == door_in.y) || (x1 - x0 < 4 && at.x == (bed_west ? x1 - 1 : x0 + 1) && at.y == y0 + 1)) {
                continue;
            }
            if (ids.front() == 0) {
                continue;
            }
            const TilePos pos{at.x, at.y, Z};
            const bool bed = ids.front() == BED_TOP;
            const TilePos below{at.x, at.y + 1, Z};
            if (bed && (y1 - y0 < 4 || (below.x == door_in.x && below.y == door_in.y))) {
                continue;
            }
            m().add(pos, ids.front());
            if (bed) {
                m().add(below, BED_BOTTOM);
            }
            if (!house_ok(inside, door)) {
                m().clear_items(pos);
                if (bed) {
                    m().clear_items(below);
                }
            }
        }
        if (!house_ok(inside, door)) {
            std::fprintf(stderr, "quelmar-forge: house %d of %s is shut\n", n, town.name.c_str());
        }
        Json inside_json = Json::array();
        for (const P t : inside) {
            inside_json.push_back({t.x, t.y});
        }
        char id[48];
        std::snprintf(id, sizeof id, "casa_%d_%d", town_index + 1, n);
        const int size = static_cast<int>(inside.size());
        houses_.push_back({{"id", id},
                           {"city", town.name},
                           {"n", n},
                           {"rect", {x0, y0, x1 - x0 + 1, y1 - y0 + 1}},
                           {"inside", inside_json},
                           {"door", {door.x, door.y}},
                           {"z", Z},
                           {"size", size},
                           {"rent", 40 + size * 8}});
    }

    // Yards between the houses: grass, flowers and a few trees, never beside a house or a street.
    void plant_gardens(const TownPlan& t) {
        const P c = t.temple;
        const int edge = t.radius - 2;
        for (int y = c.y - edge; y <= c.y + edge; ++y) {
            for (int x = c.x - edge; x <= c.x + edge; ++x) {
                const int dx = std::abs(x - c.x);
                const int dy = std::abs(y - c.y);
                if ((dx < 11 && dy < 11) || dx <= 2 || dy <= 2) {
                    continue;
                }
                const bool near_house = std::any_of(rects_.begin(), rects_.end(), [&](const std::array<int, 4>& r) {
                    return x >= r[0] - 1 && x <= r[2] + 1 && y >= r[1] - 1 && y <= r[3] + 1;
                });
                if (near_house) {
                    continue;
                }
                const double h = hash01(x, y, salt_ + 500);
                const TilePos pos{x, y, Z};
                m().set_ground(pos, GRASS_MEADOW);
                const bool clear_all_round = std::none_of(rects_.begin(), rects_.end(), [&](const std::array<int, 4>& r) {
                    return x >= r[0] - 2 && x <= r[2] + 2 && y >= r[1] - 2 && y <= r[3] + 2;
                });
                if (h < 0.08 && clear_all_round) {
                    m().add(pos, h < 0.04 ? TREES[7] : TREES[0]);
                } else if (h < 0.22) {
                    m().add(pos, h < 0.13 ? FLOWERS_RED : (h < 0.18 ? FLOWERS_YELLOW : FLOWERS_BLUE));
                }
            }
        }
    }

    void build_towns() {
        for (std::size_t ti = 0; ti < towns_.size(); ++ti) {
            const TownPlan& t = towns_[ti];
            const int R = t.radius;
            const P c = t.temple;
            for (int y = c.y - R; y <= c.y + R; ++y) {
                for (int x = c.x - R; x <= c.x + R; ++x) {
                    const TilePos pos{x, y, Z};
                    m().clear(pos);
                    const bool square = std::abs(x - c.x) <= 4 && std::abs(y - c.y) <= 4;
                    m().set_ground(pos, square ? MARBLE : CITY_PAVING);
                    m().at(pos).flags = PZ;
                }
            }
            // Lamps on the square's corners, outside every NPC's beat.
            for (const P s : {P{-9, -9}, P{9, -9}, P{-9, 9}, P{9, 9}}) {
                m().add({c.x + s.x, c.y + s.y, Z}, LAMP);
            }
            int n = 1;
            rng_.seed(seed_for(ti));
            rects_.clear();
            const int depth = R - 12;  // rows between the square's ring street (10) and the outer street
            const bool two = depth >= 12;
            const int deep = two ? std::min(6, (depth - 1) / 2) : std::min(7, depth);
            const int edge = R - 2;
            auto row = [&](int y0, int y1_or_h, bool from_top, char door) {
                // Houses side by side along x, leaving the north-south axis street open.
                int x = c.x - edge;
                while (true) {
                    const int w = static_cast<int>(rng_.randi_range(5, 8));
                    if (x + w - 1 > c.x + edge) {
                        break;
                    }
                    if (x + w - 1 >= c.x - 2 && x <= c.x + 2) {
                        x = c.x + 3;
                        continue;
                    }
                    const int h = std::min(y1_or_h, static_cast<int>(rng_.randi_range(5, 7)));
                    const int top = from_top ? y0 : y0 - h + 1;
                    build_house(t, static_cast<int>(ti), n++, x, top, x + w - 1, top + h - 1, door);
                    x += w + 1 + static_cast<int>(rng_.randi_range(0, 1));
                }
            };
            auto column = [&](int x0, int w_max, bool from_left, char door) {
                int y = c.y - 9;
                while (true) {
                    const int h = static_cast<int>(rng_.randi_range(5, 6));
                    if (y + h - 1 > c.y + 9) {
                        break;
                    }
                    if (y + h - 1 >= c.y - 2 && y <= c.y + 2) {
                        y = c.y + 3;
                        continue;
                    }
                    const int w = std::min(w_max, static_cast<int>(rng_.randi_range(5, 7)));
                    const int left = from_left ? x0 : x0 - w + 1;
                    build_house(t, static_cast<int>(ti), n++, left, y, left + w - 1, y + h - 1, door);
                    y += h + 1;
                }
            };
            // Inner houses face the square; with room, a second row faces the outer street.
            row(c.y - 11, deep, false, 's');
            row(c.y + 11, deep, true, 'n');
            column(c.x - 11, deep, false, 'e');
            column(c.x + 11, deep, true, 'w');
            if (two) {
                row(c.y - edge, deep, true, 'n');
                row(c.y + edge, deep, false, 's');
                column(c.x - edge, deep, true, 'w');
                column(c.x + edge, deep, false, 'e');
            }
            plant_gardens(t);
            if (t.port) {
                build_pier(t);
            }
            m().add_town(t.name, {c.x, c.y, Z});
        }
    }

    std::uint64_t seed_for(std::size_t salt) const { return (static_cast<std::uint64_t>(salt_) << 8) ^ (salt * 0x9E3779B97F4A7C15ULL); }

    // A wooden jetty from the town's edge to the nearest open water.
    void build_pier(const TownPlan& t) {
        const P dirs[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
        int best_len = 1 << 30;
        P best_dir{0, 0};
        for (const P d : dirs) {
            for (int k = t.radius + 1; k < t.radius + 140; ++k) {
                const int x = t.temple.x + d.x * k;
                const int y = t.temple.y + d.y * k;
                if (!on_map(x, y)) {
                    break;
                }
                if (region_[idx(x, y)] < 0) {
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
        for (int k = t.radius + 1; k < best_len + 8; ++k) {
            for (int side = 0; side <= 1; ++side) {
                const int x = t.temple.x + best_dir.x * k + (best_dir.x == 0 ? side : 0);
                const int y = t.temple.y + best_dir.y * k + (best_dir.y == 0 ? side : 0);
                pave(x, y, ROAD, best_dir.x != 0);
            }
        }
    }

    // ---- underground ---------------------------------------------------------------------
    void carve(TilePos pos, int floor) {
        m().clear(pos);
        m().set_ground(pos, floor);
    }

    // Rock around every carved floor tile of a level, so the caves have walls.
    void wall_in(const std::vector<TilePos>& carved, int floor) {
        for (const TilePos& p : carved) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const TilePos q{p.x + dx, p.y + dy, p.z};
                    if (!world_.model->find(q)) {
                        m().set_ground(q, floor);
                        m().add(q, BOULDER);
                    }
                }
            }
        }
    }

    void carve_room(const Room& r, int z, int floor, std::vector<TilePos>& carved) {
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int x = r.x0; x <= r.x1; ++x) {
                carve({x, y, z}, floor);
                carved.push_back({x, y, z});
            }
        }
    }

    // Two tiles wide; across first, then along, or the other way round.
    void carve_corridor(P a, P b, int z, int floor, std::vector<TilePos>& carved, bool vertical_first = false) {
        auto cell = [&](int x, int y) {
            for (int k = 0; k <= 1; ++k) {
                for (int j = 0; j <= 1; ++j) {
                    const TilePos pos{x + k, y + j, z};
                    const WorldModel::Tile* tile = world_.model->find(pos);
                    if (!tile || tile->ids.size() > 1 || tile->ids.front() != floor) {
                        carve(pos, floor);
                    }
                    carved.push_back(pos);
                }
            }
        };
        const P bend = vertical_first ? P{a.x, b.y} : P{b.x, a.y};
        for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
            cell(x, vertical_first ? b.y : a.y);
        }
        for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) {
            cell(bend.x, y);
        }
    }

    // Adds a blocking item on a level's tile unless that would cut the level apart.
    bool place_safely(TilePos pos, int id, const std::vector<TilePos>& floor_tiles) {
        if (!world_.model->is_walkable(pos)) {
            return false;
        }
        m().add(pos, id);
        if (!level_connected(floor_tiles)) {
            m().at(pos).ids.pop_back();
            return false;
        }
        return true;
    }

    bool level_connected(const std::vector<TilePos>& tiles) const {
        std::vector<TilePos> open;
        for (const TilePos& t : tiles) {
            if (world_.model->is_walkable(t)) {
                open.push_back(t);
            }
        }
        if (open.empty()) {
            return true;
        }
        std::map<std::pair<int, int>, bool> seen;
        for (const TilePos& t : open) {
            seen[{t.x, t.y}] = false;
        }
        std::deque<TilePos> queue{open.front()};
        seen[{open.front().x, open.front().y}] = true;
        std::size_t reached = 1;
        while (!queue.empty()) {
            const TilePos p = queue.front();
            queue.pop_front();
            for (const P s : {P{1, 0}, P{-1, 0}, P{0, 1}, P{0, -1}}) {
                const auto it = seen.find({p.x + s.x, p.y + s.y});
                if (it != seen.end() && !it->second) {
                    it->second = true;
                    ++reached;
                    queue.push_back({p.x + s.x, p.y + s.y, p.z});
                }
            }
        }
        return reached == seen.size();
    }

    void add_group(TilePos centre, const std::vector<std::string>& names, int count, int spawntime) {
        if (names.empty() || !world_.model->is_walkable(centre)) {
            return;
        }
        SpawnGroup group;
        group.centre = centre;
        group.radius = 3;
        std::vector<std::pair<int, int>> used;
        for (int i = 0; i < count; ++i) {
            for (int attempt = 0; attempt < 12; ++attempt) {
                const int dx = i == 0 && attempt == 0 ? 0 : static_cast<int>(rng_.randi_range(-3, 3));
                const int dy = i == 0 && attempt == 0 ? 0 : static_cast<int>(rng_.randi_range(-3, 3));
                const TilePos pos{centre.x + dx, centre.y + dy, centre.z};
                if (!spawnable(pos) ||
                    std::find(used.begin(), used.end(), std::pair{dx, dy}) != used.end()) {
                    continue;
                }
                used.emplace_back(dx, dy);
                const std::string& name = names[static_cast<std::size_t>(rng_.randi_range(0, static_cast<std::int64_t>(names.size()) - 1))];
                group.monsters.push_back({name, dx, dy, centre.z, spawntime + static_cast<int>(rng_.randi_range(0, 20))});
                break;
            }
        }
        if (!group.monsters.empty()) {
            world_.spawns.push_back(std::move(group));
        }
    }

    bool spawnable(TilePos pos) const {
        const WorldModel& model = *world_.model;
        if (!model.is_walkable(pos) || model.has(pos, HOLE) || model.has(pos, LADDER)) {
            return false;
        }
        const WorldModel::Tile* tile = model.find(pos);
        return tile && (tile->flags & PZ) == 0;
    }

    void build_dungeons() {
        std::size_t index = 0;
        for (const DungeonDef& d : Dungeons::DUNGEONS) {
            const auto it = std::find_if(entrances_.begin(), entrances_.end(),
                                         [&](const auto& e) { return e.first == d.key; });
            if (it == entrances_.end()) {
                continue;
            }
            rng_.seed(seed_for(100 + index));
            build_dungeon(d, it->second, index++);
        }
    }

    void surface_entrance(P e, int half) {
        for (int y = e.y - half; y <= e.y + half; ++y) {
            for (int x = e.x - half; x <= e.x + half; ++x) {
                const TilePos pos{x, y, Z};
                const int old = m().ground(pos);
                const bool path = old == DIRT_PATH || old == ROAD;
                m().clear(pos);
                m().set_ground(pos, std::abs(x - e.x) <= 1 && std::abs(y - e.y) <= 1 ? STONE_GROUND
                                    : path                                          ? old
                                                                                    : land_ground(x, y));
            }
        }
        for (const P s : {P{-2, -2}, P{2, -2}, P{-2, 2}, P{2, 2}}) {
            m().add({e.x + s.x, e.y + s.y, Z}, PEBBLES);
        }
        m().add({e.x, e.y, Z}, HOLE);
    }

    void build_dungeon(const DungeonDef& d, P e, std::size_t index) {
        const int floor = d.floor;
        surface_entrance(e, 5);
        const int tier = std::clamp(1 + d.region / 2, 1, 5);

        // Floor 8: a 3 x 3 grid of rooms about the entrance, joined as a tree.
        constexpr int SLOT = 20;
        const int bx = e.x - 30;
        const int by = e.y - 30;
        std::array<Room, 9> rooms{};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                const int sx = bx + i * SLOT;
                const int sy = by + j * SLOT;
                Room r{};
                if (i == 1 && j == 1) {
                    r = {e.x - 4, e.y - 4, e.x + 4, e.y + 4};
                } else if (i != 1 && j != 1) {
                    // Corner rooms are fixed in width so a vault or a hidden chamber fits beside them.
                    const int h = static_cast<int>(rng_.randi_range(7, 11));
                    const int top = sy + static_cast<int>(rng_.randi_range(2, SLOT - 2 - h));
                    r = {sx + 6, top, sx + 14, top + h - 1};
                } else {
                    const int w = static_cast<int>(rng_.randi_range(7, 13));
                    const int h = static_cast<int>(rng_.randi_range(7, 13));
                    const int left = sx + static_cast<int>(rng_.randi_range(2, SLOT - 2 - w));
                    const int top = sy + static_cast<int>(rng_.randi_range(2, SLOT - 2 - h));
                    r = {left, top, left + w - 1, top + h - 1};
                }
                rooms[static_cast<std::size_t>(j * 3 + i)] = r;
            }
        }
        std::vector<TilePos> carved;
        for (const Room& r : rooms) {
            carve_room(r, 8, floor, carved);
        }
        auto room = [&](int i, int j) -> const Room& { return rooms[static_cast<std::size_t>(j * 3 + i)]; };
        for (const P s : {P{1, 0}, P{0, 1}, P{2, 1}, P{1, 2}}) {
            carve_corridor(room(1, 1).centre(), room(s.x, s.y).centre(), 8, floor, carved);
        }
        // Corners join the edge room above or below them, so nothing enters them from the side.
        for (const P corner : {P{0, 0}, P{2, 0}, P{0, 2}, P{2, 2}}) {
            // Down the corner room's own columns first, clear of the vault and the hidden chamber.
            carve_corridor(room(corner.x, corner.y).centre(), room(corner.x, 1).centre(), 8, floor, carved, true);
        }

        // The way down, sealed, in an east corner; the key in a west corner.
        const bool down_north = rng_.chance(0.5);
        const Room& down_room = room(2, down_north ? 0 : 2);
        const P down = down_room.centre();
        const Room& key_room = room(0, down_north ? 0 : 2);
        const Room& vault_room = room(0, down_north ? 2 : 0);
        const Room& secret_room = room(2, down_north ? 2 : 0);

        // Vault west of its room behind a door; a hidden chamber east of another behind a false wall.
        const int vy = vault_room.centre().y;
        const Room vault{vault_room.x0 - 4, vy - 1, vault_room.x0 - 2, vy + 1};
        carve_room(vault, 8, floor, carved);
        const TilePos vault_door{vault_room.x0 - 1, vy, 8};
        carve(vault_door, floor);
        carved.push_back(vault_door);
        const int sy = secret_room.centre().y;
        const Room chamber{secret_room.x1 + 2, sy - 1, secret_room.x1 + 4, sy + 1};
        carve_room(chamber, 8, floor, carved);
        const TilePos false_wall{secret_room.x1 + 1, sy, 8};
        carve(false_wall, floor);
        carved.push_back(false_wall);
        // Rough cave walls: bite into the rock beside the rooms, away from the vault and the chamber.
        auto near_secret = [&](int x, int y) {
            for (const Room& r : {vault, chamber}) {
                if (x >= r.x0 - 3 && x <= r.x1 + 3 && y >= r.y0 - 3 && y <= r.y1 + 3) {
                    return true;
                }
            }
            return false;
        };
        std::vector<TilePos> bites;
        for (const TilePos& t : carved) {
            for (const P s : {P{1, 0}, P{-1, 0}, P{0, 1}, P{0, -1}}) {
                const TilePos q{t.x + s.x, t.y + s.y, 8};
                if (!world_.model->find(q) && !near_secret(q.x, q.y) && cheb({q.x, q.y}, e) <= 34 &&
                    hash01(q.x, q.y, salt_ + 700 + static_cast<std::uint32_t>(index)) < 0.22) {
                    bites.push_back(q);
                }
            }
        }
        for (const TilePos& q : bites) {
            if (!world_.model->find(q)) {
                carve(q, floor);
                carved.push_back(q);
            }
        }
        wall_in(carved, floor);

        m().add({e.x, e.y, 8}, LADDER);
        m().add({down.x, down.y, 8}, HOLE);
        m().add({down.x, down.y, 8}, SEAL);
        const bool has_key = d.key != "toca_ratos";
        // The key chest in a corner of its room, the first corner where it closes nothing off.
        TilePos chest{key_room.x0, key_room.y0, 8};
        if (has_key) {
            for (const TilePos t : {TilePos{key_room.x0, key_room.y0, 8}, TilePos{key_room.x1, key_room.y0, 8},
                                    TilePos{key_room.x0, key_room.y1, 8}, TilePos{key_room.x1, key_room.y1, 8},
                                    TilePos{key_room.x0 + 1, key_room.y0 + 1, 8}}) {
                if (place_safely(t, CHEST, carved)) {
                    chest = t;
                    break;
                }
            }
        }
        // The level without its vault and chamber must hang together on its own.
        std::vector<TilePos> level;
        for (const TilePos& t : carved) {
            const bool in_vault = t.x >= vault.x0 && t.x <= vault.x1 && t.y >= vault.y0 && t.y <= vault.y1;
            const bool in_chamber = t.x >= chamber.x0 && t.x <= chamber.x1 && t.y >= chamber.y0 && t.y <= chamber.y1;
            if (!in_vault && !in_chamber && !(t == vault_door) && !(t == false_wall)) {
                level.push_back(t);
            }
        }
        // The false rock stands on loose stones, so it is a wall over two items.
        m().add(false_wall, PEBBLES);
        m().add(false_wall, BOULDER);
        m().add(vault_door, choices_.vault_door);
        secrets_.push_back({chamber.centre().x, chamber.centre().y, 8, tier});
        m().add({chamber.centre().x, chamber.centre().y, 8}, CHEST);
        false_walls_.push_back({false_wall.x, false_wall.y, 8});
        secrets_.push_back({vault.centre().x, vault.centre().y, 8, std::min(tier + 1, 5)});
        m().add({vault.centre().x, vault.centre().y, 8}, IRON_CHEST);

        Json parts = Json::array();
        const bool torches = index % 2 == 0;
        if (torches) {
            for (const P s : {P{1, 0}, P{0, 1}, P{1, 2}}) {
                const Room& r = room(s.x, s.y);
                for (const TilePos t : {TilePos{r.x1, r.y0, 8}, TilePos{r.x0, r.y1, 8}, TilePos{r.x1, r.y1, 8}}) {
                    if (place_safely(t, TORCH_OFF, level)) {
                        parts.push_back({t.x, t.y, t.z});
                        break;
                    }
                }
            }
        } else {
            for (const P s : {P{1, -2}, P{3, 0}, P{1, 2}}) {
                const TilePos t{vault_door.x + 1 + s.x, vy + s.y, 8};
                if (world_.model->is_walkable(t)) {
                    m().add(t, choices_.plate);
                    parts.push_back({t.x, t.y, t.z});
                }
            }
        }
        puzzles_.push_back({{"type", torches ? "torches" : "plates"},
                            {"door", {vault_door.x, vault_door.y, 8}},
                            {"door_id", choices_.vault_door},
                            {"parts", parts},
                            {"dungeon", std::string(d.key)}});

        // Floor 9: a landing under the seal and the boss's hall toward the entrance.
        std::vector<TilePos> deep;
        carve_room({down.x - 3, down.y - 3, down.x + 3, down.y + 3}, 9, floor, deep);
        const double len = std::max(dist(down, e), 1.0);
        const P boss{down.x + static_cast<int>(std::lround((e.x - down.x) / len * 18.0)),
                     down.y + static_cast<int>(std::lround((e.y - down.y) / len * 18.0))};
        carve_room({boss.x - 6, boss.y - 6, boss.x + 6, boss.y + 6}, 9, floor, deep);
        carve_corridor(down, boss, 9, floor, deep);
        wall_in(deep, floor);
        m().add({down.x, down.y, 9}, LADDER);

        // A few rocks standing in the rooms, never where they would cut the level apart.
        for (std::size_t k = 0; k < rooms.size(); ++k) {
            if (k == 4) {
                continue;
            }
            const Room& r = rooms[k];
            for (int tries = 0; tries < 3; ++tries) {
                const TilePos t{static_cast<int>(rng_.randi_range(r.x0 + 1, r.x1 - 1)),
                                static_cast<int>(rng_.randi_range(r.y0 + 1, r.y1 - 1)), 8};
                if (cheb({t.x, t.y}, r.centre()) > 2 && !world_.model->has(t, HOLE)) {
                    place_safely(t, tries == 0 ? STALAGMITE : BOULDER_MOSS, level);
                }
            }
        }
        // Monsters: every room of floor 8 but the landing, and a pair in the deep hall's mouth.
        std::vector<std::string> mobs;
        for (const std::string_view name : d.mobs) {
            mobs.emplace_back(name);
        }
        for (std::size_t k = 0; k < rooms.size(); ++k) {
            if (k == 4) {
                continue;
            }
            const Room& r = rooms[k];
            add_group({r.centre().x + 1, r.centre().y + 1, 8}, mobs, 3, 75);
        }
        const P mouth{(down.x + boss.x) / 2, (down.y + boss.y) / 2};
        add_group({mouth.x, mouth.y, 9}, mobs, 2, 90);

        Json record = {{"key", std::string(d.key)},
                       {"name", std::string(d.name)},
                       {"boss_name", std::string(d.boss)},
                       {"boss", {boss.x, boss.y, 9}},
                       {"entrance", {e.x, e.y, Z}},
                       {"lvl", d.lvl},
                       {"region", d.region},
                       {"lock", {down.x, down.y, 8}},
                       {"key_chest", has_key ? Json{chest.x, chest.y, 8} : Json{-1, -1, 8}}};
        if (d.requires_stage > 0) {
            record["requires"] = d.requires_stage;
        }
        dungeon_records_.push_back(record);
    }

    void build_caves() {
        std::size_t index = 0;
        for (const P e : caves_) {
            const int r = region(e.x, e.y);
            rng_.seed(seed_for(200 + index++));
            surface_entrance(e, 3);
            std::vector<TilePos> carved;
            carve_room({e.x - 7, e.y - 5, e.x + 7, e.y + 5}, 8, CAVE_FLOOR, carved);
            wall_in(carved, CAVE_FLOOR);
            m().add({e.x, e.y, 8}, LADDER);
            for (const P s : {P{-5, -3}, P{5, 3}, P{5, -3}}) {
                if (!world_.model->has({e.x + s.x, e.y + s.y, 8}, LADDER)) {
                    place_safely({e.x + s.x - 1, e.y + s.y, 8}, STALAGMITE, carved);
                }
            }
            const auto mobs = Regions::REGION_MOBS[static_cast<std::size_t>(r)];
            const std::vector<std::string> names(mobs.begin(), mobs.end());
            add_group({e.x - 4, e.y, 8}, names, 3, 60);
            add_group({e.x + 4, e.y, 8}, names, 3, 60);
            cave_records_.push_back({{"entrance", {e.x, e.y, Z}}});
        }
    }

    void build_towers() {
        const WallSet w = walls_of("stone_round");
        for (const P c : towers_) {
            for (int y = c.y - 3; y <= c.y + 3; ++y) {
                for (int x = c.x - 3; x <= c.x + 3; ++x) {
                    const TilePos pos{x, y, Z};
                    m().clear(pos);
                    m().set_ground(pos, land_ground(x, y));
                }
            }
            for (int y = c.y - 2; y <= c.y + 2; ++y) {
                for (int x = c.x - 2; x <= c.x + 2; ++x) {
                    const TilePos pos{x, y, Z};
                    const bool edge = std::abs(x - c.x) == 2 || std::abs(y - c.y) == 2;
                    if (x == c.x && y == c.y + 2) {
                        m().clear(pos);
                        m().set_ground(pos, w.floor);
                        m().add(pos, w.door);
                    } else if (edge) {
                        const bool north = y == c.y - 2;
                        const bool south = y == c.y + 2;
                        const bool west = x == c.x - 2;
                        const int corner = corner_piece(w, north, south, west, x == c.x + 2);
                        wall(pos, west ? land_ground(x, y) : w.floor, corner != 0 ? corner : (north || south) ? w.h : w.v);
                    } else {
                        m().clear(pos);
                        m().set_ground(pos, w.floor);
                    }
                    // The lookout on top: walkable planks under the tower roof, a hole back down.
                    const TilePos top{x, y, Z - 1};
                    m().clear(top);
                    m().add(top, TOWER_ROOF);
                    m().add(top, w.floor);
                }
            }
            m().add({c.x, c.y, Z}, LADDER);
            m().add({c.x, c.y, Z - 1}, HOLE);
            m().add({c.x - 2, c.y - 2, Z - 1}, CHEST);
            secrets_.push_back({c.x - 2, c.y - 2, Z - 1, 2});
            tower_records_.push_back({{"ladder", {c.x, c.y, Z}}});
        }
    }

    // Border overlays where sand meets water and grass meets sand, so coasts read as soft edges.
    static bool is_sand(int id) { return id == SAND || id == SAND_DUNE; }
    static bool is_light_grass(int id) { return id == GRASS_MEADOW || id == GRASS_COAST; }

    void draw_edges() {
        std::vector<std::pair<TilePos, int>> edges;
        for (int y = 1; y < N - 1; ++y) {
            for (int x = 1; x < N - 1; ++x) {
                const TilePos pos{x, y, Z};
                const int g = m().ground(pos);
                const bool water = g == WATER || g == SHALLOW_WATER;
                if (!water && !is_sand(g)) {
                    continue;
                }
                auto upper = [&](int dx, int dy) {
                    const int n = m().ground({x + dx, y + dy, Z});
                    return water ? is_sand(n) : is_light_grass(n);
                };
                const int first = water ? COAST_FIRST : GRASS_EDGE_FIRST;
                const bool n = upper(0, -1), e = upper(1, 0), s = upper(0, 1), w = upper(-1, 0);
                std::vector<int> pieces;
                if (n && e && !s && !w) pieces.push_back(first + 8);
                else if (n && w && !s && !e) pieces.push_back(first + 9);
                else if (s && e && !n && !w) pieces.push_back(first + 10);
                else if (s && w && !n && !e) pieces.push_back(first + 11);
                else {
                    if (n) pieces.push_back(first + 0);
                    if (e) pieces.push_back(first + 1);
                    if (s) pieces.push_back(first + 2);
                    if (w) pieces.push_back(first + 3);
                }
                if (!n && !e && upper(1, -1)) pieces.push_back(first + 4);
                if (!n && !w && upper(-1, -1)) pieces.push_back(first + 5);
                if (!s && !e && upper(1, 1)) pieces.push_back(first + 6);
                if (!s && !w && upper(-1, 1)) pieces.push_back(first + 7);
                for (const int piece : pieces) {
                    edges.emplace_back(pos, piece);
                }
            }
        }
        // Borders go right above the ground, under whatever stands on it.
        for (const auto& [pos, piece] : edges) {
            auto& ids = m().at(pos).ids;
            std::size_t at = 1;
            while (at < ids.size() && ids[at] >= COAST_FIRST && ids[at] < GRASS_EDGE_FIRST + 12) {
                ++at;
            }
            ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint16_t>(piece));
        }
    }

    // One chest per region, tucked into the wild: beside a tree, far from towns.
    void hide_surface_secrets() {
        for (int r = 0; r < 10; ++r) {
            const P c = centres_[static_cast<std::size_t>(r)];
            bool placed = false;
            for (int radius = 25; radius < 90 && !placed; radius += 5) {
                for (int k = 0; k < 36 && !placed; ++k) {
                    const double a = (k * 10.0 + r * 13.0) * 3.14159265 / 180.0;
                    const P p{c.x + static_cast<int>(std::lround(std::cos(a) * radius)),
                              c.y + static_cast<int>(std::lround(std::sin(a) * radius))};
                    const TilePos pos{p.x, p.y, Z};
                    if (region(p.x, p.y) != r || in_town(p.x, p.y, 4) || !world_.model->is_walkable(pos) ||
                        near_site(p, 8)) {
                        continue;
                    }
                    const WorldModel::Tile* tile = world_.model->find(pos);
                    if (!tile || tile->ids.size() != 1) {
                        continue;
                    }
                    int open = 0;
                    for (const P s : {P{1, 0}, P{-1, 0}, P{0, 1}, P{0, -1}}) {
                        open += world_.model->is_walkable({p.x + s.x, p.y + s.y, Z}) ? 1 : 0;
                    }
                    if (open < 3) {
                        continue;
                    }
                    m().add(pos, CHEST);
                    secrets_.push_back({p.x, p.y, Z, std::clamp(1 + r / 2, 1, 5)});
                    placed = true;
                }
            }
        }
    }

    bool near_site(P p, int reach) const {
        for (const P s : taken_) {
            if (cheb(p, s) <= reach) {
                return true;
            }
        }
        return false;
    }

    // Regional monsters, weaker near the region's town and stronger farther out.
    void place_surface_spawns() {
        rng_.seed(seed_for(300));
        std::array<std::vector<P>, 10> candidates;
        for (int y = EDGE; y < N - EDGE; y += 7) {
            for (int x = EDGE; x < N - EDGE; x += 7) {
                const int jx = x + static_cast<int>(hash01(x, y, salt_ + 301) * 5);
                const int jy = y + static_cast<int>(hash01(x, y, salt_ + 302) * 5);
                const int r = region(jx, jy);
                if (r < 0 || in_town(jx, jy, 6) || near_site({jx, jy}, 9) || !spawnable({jx, jy, Z})) {
                    continue;
                }
                candidates[static_cast<std::size_t>(r)].push_back({jx, jy});
            }
        }
        const std::array<int, 10> wanted{45, 80, 80, 70, 80, 70, 80, 70, 45, 40};
        for (std::size_t r = 0; r < 10; ++r) {
            std::vector<P>& list = candidates[r];
            rng_.shuffle(list);
            std::vector<std::string> mobs;
            for (const std::string_view name : Regions::REGION_MOBS[r]) {
                mobs.emplace_back(name);
            }
            std::stable_sort(mobs.begin(), mobs.end(), [](const std::string& a, const std::string& b) {
                return MonsterDB::get_def(a).lvl < MonsterDB::get_def(b).lvl;
            });
            const TownPlan* town = town_of_region(static_cast<int>(r));
            const P home = town ? town->temple : centres_[r];
            std::vector<P> chosen;
            for (const P p : list) {
                if (static_cast<int>(chosen.size()) >= wanted[r]) {
                    break;
                }
                if (std::any_of(chosen.begin(), chosen.end(), [&](P q) { return cheb(p, q) < 14; })) {
                    continue;
                }
                chosen.push_back(p);
                const double t = std::clamp(dist(p, home) / 170.0 + rng_.randf_range(-0.2, 0.2), 0.0, 0.999);
                const std::size_t band = static_cast<std::size_t>(t * static_cast<double>(mobs.size()));
                std::vector<std::string> names{mobs[band]};
                if (band + 1 < mobs.size() && rng_.chance(0.3)) {
                    names.push_back(mobs[band + 1]);
                }
                add_group({p.x, p.y, Z}, names, static_cast<int>(rng_.randi_range(2, 4)),
                          45 + MonsterDB::get_def(mobs[band]).lvl / 2);
            }
        }
    }

    // ---- the world description -----------------------------------------------------------
    void describe() {
        Json& info = world_.info;
        info["dungeons"] = dungeon_records_;
        Json secrets = Json::array();
        for (const auto& s : secrets_) {
            secrets.push_back({s[0], s[1], s[2], s[3]});
        }
        info["secrets"] = secrets;
        info["puzzles"] = puzzles_;
        Json walls = Json::array();
        for (const auto& w : false_walls_) {
            walls.push_back({w[0], w[1], w[2]});
        }
        info["false_walls"] = walls;
        info["towers"] = tower_records_;
        info["caves"] = cave_records_;
        info["houses"] = houses_;

        // The region grid: each cell takes the region most of its land belongs to.
        Json grid = Json::array();
        for (int gy = 0; gy < N / GRID_STEP; ++gy) {
            std::string row;
            for (int gx = 0; gx < N / GRID_STEP; ++gx) {
                std::array<int, 10> votes{};
                for (int y = gy * GRID_STEP; y < (gy + 1) * GRID_STEP; ++y) {
                    for (int x = gx * GRID_STEP; x < (gx + 1) * GRID_STEP; ++x) {
                        if (const int r = region_[idx(x, y)]; r >= 0) {
                            ++votes[static_cast<std::size_t>(r)];
                        }
                    }
                }
                const auto best = std::max_element(votes.begin(), votes.end());
                row.push_back(*best == 0 ? '.' : static_cast<char>('0' + (best - votes.begin())));
            }
            grid.push_back(row);
        }
        info["region_grid"] = grid;
        info["grid_step"] = GRID_STEP;
        info["origin"] = {0, 0};

        // Region centres on open ground of their own region, outside the towns.
        Json regions = Json::array();
        for (std::size_t r = 0; r < 10; ++r) {
            const P c = centres_[r];
            P found = c;
            bool done = false;
            for (int k = 0; k < 120 && !done; ++k) {
                for (int y = c.y - k; y <= c.y + k && !done; ++y) {
                    for (int x = c.x - k; x <= c.x + k && !done; ++x) {
                        if (std::max(std::abs(x - c.x), std::abs(y - c.y)) != k) {
                            continue;
                        }
                        if (region(x, y) == static_cast<int>(r) && !in_town(x, y, 2) && !near_site({x, y}, 6) &&
                            spawnable({x, y, Z})) {
                            found = {x, y};
                            done = true;
                        }
                    }
                }
            }
            regions.push_back({{"center", {found.x, found.y}}});
        }
        info["regions"] = regions;
    }

    const ItemFlagSource& flags_;
    WorldChoices choices_;
    Rng rng_;
    std::uint32_t salt_;
    ForgedWorld world_;
    std::array<P, 10> centres_{};
    std::vector<std::int8_t> region_;
    std::vector<std::int8_t> town_;
    std::vector<std::uint8_t> reserved_;
    std::vector<std::uint8_t> coast_;
    std::vector<TownPlan> towns_;
    std::vector<P> river_;
    std::vector<std::array<int, 4>> rects_;  // the current town's houses, x0 y0 x1 y1
    std::vector<P> road_tiles_;
    std::vector<std::pair<std::string, P>> entrances_;
    std::vector<P> caves_;
    std::vector<P> towers_;
    std::vector<P> taken_;
    std::vector<std::array<int, 4>> secrets_;
    std::vector<std::array<int, 3>> false_walls_;
    Json dungeon_records_ = Json::array();
    Json puzzles_ = Json::array();
    Json houses_ = Json::array();
    Json cave_records_ = Json::array();
    Json tower_records_ = Json::array();
};

std::string escape_xml(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

}  // namespace

WorldGenerator::WorldGenerator(const ItemFlagSource& flags, WorldChoices choices, std::uint64_t seed)
    : flags_(flags), choices_(choices), seed_(seed) {}

ForgedWorld WorldGenerator::generate() const { return Builder(flags_, choices_, seed_).run(); }

std::string WorldGenerator::spawn_xml(const std::vector<SpawnGroup>& spawns) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<spawns>\n";
    char line[256];
    for (const SpawnGroup& g : spawns) {
        std::snprintf(line, sizeof line, "  <spawn centerx=\"%d\" centery=\"%d\" centerz=\"%d\" radius=\"%d\">\n",
                      g.centre.x, g.centre.y, g.centre.z, g.radius);
        out += line;
        for (const SpawnMonster& mon : g.monsters) {
            out += "    <monster name=\"" + escape_xml(mon.name) + "\"";
            std::snprintf(line, sizeof line, " x=\"%d\" y=\"%d\" z=\"%d\" spawntime=\"%d\"/>\n", mon.dx, mon.dy, mon.z,
                          mon.spawntime);
            out += line;
        }
        out += "  </spawn>\n";
    }
    out += "</spawns>\n";
    return out;
}

std::string WorldGenerator::write(const ForgedWorld& world, const std::filesystem::path& data_folder) {
    const std::filesystem::path folder = data_folder / "maps";
    if (std::string error = make_dirs(folder); !error.empty()) {
        return error;
    }
    const OtbmMap map = world.model->to_otbm(std::string(SPAWN_FILE), "Quelmar");
    if (std::string error = OtbmWriter::save(map, folder / MAP_FILE); !error.empty()) {
        return error;
    }
    if (std::string error = write_file_atomic(folder / SPAWN_FILE, spawn_xml(world.spawns)); !error.empty()) {
        return error;
    }
    return write_file_atomic(folder / WORLD_FILE, to_compact_json(world.info));
}

}  // namespace quelmar::forge
