/*
 * Paints a sprite sheet in memory and describes it as a catalogue document, so that tests need no
 * picture files. The painters draw into cells that Sheet hands out, catalogue collects the
 * resulting rectangles into items, outfits, effects and missiles, and load passes document and
 * page to a Things object. From that object flags_of copies the tables a map needs, put places
 * tiles, and TownWorld ties map, catalogue, player and view together through plain pointers that
 * the test sets.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/image.hpp"
#include "engine/json_util.hpp"
#include "map/creature.hpp"
#include "map/day_night.hpp"
#include "map/item_flag_source.hpp"
#include "map/map_data.hpp"
#include "map/things.hpp"

// A small hand-drawn catalogue and map pieces for the renderer, creature and clock tests.
namespace quelmar::test::view {

inline constexpr int GRASS = 100;       // ground, 2 x 2 patterns
inline constexpr int STONE = 101;       // ground, speed 120
inline constexpr int WATER = 102;       // animated ground, 3 frames
inline constexpr int SAND_EDGE = 103;   // border
inline constexpr int BIG_GROUND = 104;  // two tiles wide: no atlas cell
inline constexpr int WOOD_FLOOR = 105;  // ground inside houses
inline constexpr int WALL = 110;        // blocks
inline constexpr int BARREL = 111;      // elev 16
inline constexpr int CRATE = 112;
inline constexpr int TORCH = 113;       // light 7, animated
inline constexpr int ARCH = 114;        // "top"
inline constexpr int TREE = 115;        // 2 x 2 tiles
inline constexpr int LAMP = 116;        // light 12, black colour index
// This is the highest item id, so it sets the length of the flag tables: 181 entries.
inline constexpr int ROOF = 180;        // a roof sprite
inline constexpr int TOWER_ROOF = 177;
// Looks, effects and missiles are kept in separate objects of the document, so their ids may
// repeat item ids.
inline constexpr int HERO_LOOK = 7;
inline constexpr int GOBLIN_LOOK = 20;
inline constexpr int SPARK_EFFECT = 3;
inline constexpr int ARROW_MISSILE = 5;

// The sheet: 32 x 32 cells in rows of 32.
inline constexpr int SHEET_COLS = 32;

// Hands out places on one 1024 x 512 page. Cells fill rows from the top and big pictures take the
// band from y 448 down, so the two stay apart for up to 14 x 32 = 448 cells.
struct Sheet {
    Image page{SHEET_COLS * 32, 16 * 32};
    int next = 0;

    // A new cell drawn by `paint` (local coordinates 0..31); returns its rectangle record.
    Json cell(const std::function<void(Image&, int, int)>& paint) {
        // Cell 40, for example, goes to column 8 of row 1, at (256, 32).
        const int x = (next % SHEET_COLS) * 32;
        const int y = (next / SHEET_COLS) * 32;
        ++next;
        paint(page, x, y);
        return Json::array({0, x, y, 32, 32});
    }
    // A 64 x 64 picture in the bottom band of the sheet, kept apart from the cells.
    Json big(const std::function<void(Image&, int, int)>& paint) {
        // The band has room for 1024 / 64 = 16 pictures.
        const int x = big_next * 64;
        const int y = 14 * 32;
        ++big_next;
        paint(page, x, y);
        return Json::array({0, x, y, 64, 64});
    }
    // Counted apart from next, so a big picture does not shift the cells that follow it.
    int big_next = 0;
};

inline void fill(Image& img, int x, int y, int w, int h, Rgba8 c) { img.fill_rect(IntRect{x, y, w, h}, c); }

inline Json entry(Json rects, int w = 1, int h = 1, int px = 1, int py = 1, int frames = 1) {
    // pz and layers are fixed at 1, so rects needs px x py x frames records, with x running
    // fastest, then y, then the frame.
    return Json{{"w", w}, {"h", h}, {"px", px}, {"py", py}, {"pz", 1}, {"layers", 1}, {"frames", frames},
                {"r", std::move(rects)}};
}

// Speckled ground in a colour ramp, seamless since the speckles are per pixel.
inline std::function<void(Image&, int, int)> speckled(Rgba8 base, Rgba8 dark, Rgba8 light, int seed) {
    // The capture is by value because the painter runs after the arguments of this call are gone.
    return [=](Image& img, int x, int y) {
        fill(img, x, y, 32, 32, base);
        for (int i = 0; i < 32 * 32; ++i) {
            // Unsigned arithmetic wraps by definition, so the same seed gives the same speckles in
            // each run, and another seed shifts the sequence into a different pattern. About one
            // pixel in 11 turns dark, and about one in 17 of the rest light.
            const unsigned h = static_cast<unsigned>(i * 2654435761u + static_cast<unsigned>(seed) * 97u);
            if (h % 11 == 0) {
                img.set_pixel(x + i % 32, y + i / 32, dark);
            } else if (h % 17 == 0) {
                img.set_pixel(x + i % 32, y + i / 32, light);
            }
        }
    };
}

// A small figure facing direction d with step frame f; `body` and `head` colours.
inline std::function<void(Image&, int, int)> figure(int d, int f, Rgba8 body, Rgba8 head, bool small) {
    return [=](Image& img, int x, int y) {
        // Both step frames move head and body one pixel down.
        const int bob = f == 0 ? 0 : 1;
        const int top = small ? 12 : 6;
        const Rgba8 outline{30, 24, 28, 255};
        fill(img, x + 10, y + top + bob, 12, 10, outline);
        fill(img, x + 11, y + top + 1 + bob, 10, 8, head);
        fill(img, x + 8, y + top + 10 + bob, 16, 12, outline);
        fill(img, x + 9, y + top + 11 + bob, 14, 10, body);
        // Legs alternate on the step frames.
        const int left = f == 1 ? 2 : 0;
        const int right = f == 2 ? 2 : 0;
        // A stepping leg starts at y 26 and is 4 high, a resting one starts at y 28 and is 2 high.
        // Both end at y 29, so the feet stay level.
        fill(img, x + 10, y + 28 - left, 4, 4 + left - 2, Rgba8{50, 40, 60, 255});
        fill(img, x + 18, y + 28 - right, 4, 4 + right - 2, Rgba8{50, 40, 60, 255});
        // Eyes show the facing.
        const Rgba8 eye{20, 20, 20, 255};
        // Direction 2 faces the viewer and has two eyes, 1 looks right and 3 left. Direction 0
        // shows the back of the head, so it gets none.
        if (d == 2) {
            img.set_pixel(x + 13, y + top + 4 + bob, eye);
            img.set_pixel(x + 18, y + top + 4 + bob, eye);
        } else if (d == 1) {
            img.set_pixel(x + 19, y + top + 4 + bob, eye);
        } else if (d == 3) {
            img.set_pixel(x + 12, y + top + 4 + bob, eye);
        }
    };
}

// Painting and describing happen together: a call to cell or big draws the picture and returns the
// record that goes into the document. The result therefore fits only the sheet passed in, and that
// page is complete only when this returns.
inline Json catalogue(Sheet& sheet) {
    Json items = Json::object();
    const Rgba8 g0{86, 140, 64, 255}, g1{66, 116, 54, 255}, g2{112, 162, 78, 255};
    {
        Json r = Json::array();
        // Four variants for a 2 x 2 pattern, used as y x 2 + x; seeds 1 to 4 make them differ.
        for (int i = 0; i < 4; ++i) {
            r.push_back(sheet.cell(speckled(g0, g1, g2, i + 1)));
        }
        items[std::to_string(GRASS)] = entry(r, 1, 1, 2, 2);
        items[std::to_string(GRASS)]["ground"] = true;
        items[std::to_string(GRASS)]["minimap"] = 24;
    }
    {
        auto stone = [](Image& img, int x, int y) {
            fill(img, x, y, 32, 32, Rgba8{150, 146, 138, 255});
            // The upright joint is at x 0 in the upper course and at x 16 in the lower one, which
            // staggers the stones.
            for (int k = 0; k < 32; k += 16) {
                fill(img, x, y + k, 32, 1, Rgba8{118, 114, 110, 255});
                fill(img, x + ((k / 16) % 2 == 0 ? 0 : 16), y + k, 1, 16, Rgba8{118, 114, 110, 255});
            }
            fill(img, x + 2, y + 2, 6, 1, Rgba8{176, 172, 160, 255});
        };
        items[std::to_string(STONE)] = entry(Json::array({sheet.cell(stone)}));
        items[std::to_string(STONE)]["ground"] = true;
        items[std::to_string(STONE)]["speed"] = 120;
    }
    {
        Json r = Json::array();
        for (int f = 0; f < 3; ++f) {
            r.push_back(sheet.cell([f](Image& img, int x, int y) {
                fill(img, x, y, 32, 32, Rgba8{40, 90, 170, 255});
                // Frame f shifts the ripples by 4 pixels, and the modulo brings those that run too
                // far right back to the left.
                for (int k = 0; k < 4; ++k) {
                    fill(img, x + (k * 9 + f * 4) % 28, y + 4 + k * 8, 6, 1, Rgba8{120, 170, 230, 255});
                }
            }));
        }
        items[std::to_string(WATER)] = entry(r, 1, 1, 1, 1, 3);
        items[std::to_string(WATER)]["ground"] = true;
        // Water sets block but not blockmis, while the wall sets both, so a mix-up of the two
        // tables shows.
        items[std::to_string(WATER)]["block"] = true;
    }
    // Only the top 10 rows are painted; the rest stays transparent, so ground drawn before it
    // remains visible.
    items[std::to_string(SAND_EDGE)] = entry(Json::array({sheet.cell([](Image& img, int x, int y) {
        fill(img, x, y, 32, 8, Rgba8{210, 190, 130, 255});
        fill(img, x, y + 8, 32, 2, Rgba8{190, 168, 110, 255});
    })}));
    items[std::to_string(SAND_EDGE)]["border"] = true;
    // One 64 x 64 rectangle covers all 2 x 2 tiles, so the item needs one record and not four.
    items[std::to_string(BIG_GROUND)] = entry(Json::array({sheet.big([](Image& img, int x, int y) {
        fill(img, x, y, 64, 64, Rgba8{120, 100, 80, 255});
        fill(img, x + 4, y + 4, 56, 56, Rgba8{140, 118, 92, 255});
    })}), 2, 2);
    items[std::to_string(BIG_GROUND)]["ground"] = true;
    items[std::to_string(WOOD_FLOOR)] = entry(Json::array({sheet.cell([](Image& img, int x, int y) {
        fill(img, x, y, 32, 32, Rgba8{150, 104, 62, 255});
        for (int k = 0; k < 32; k += 8) {
            fill(img, x, y + k, 32, 1, Rgba8{112, 74, 44, 255});
        }
    })}));
    items[std::to_string(WOOD_FLOOR)]["ground"] = true;
    items[std::to_string(WALL)] = entry(Json::array({sheet.cell([](Image& img, int x, int y) {
        fill(img, x, y, 32, 32, Rgba8{96, 84, 78, 255});
        fill(img, x + 1, y + 1, 30, 8, Rgba8{178, 164, 150, 255});
        fill(img, x + 1, y + 10, 30, 21, Rgba8{160, 120, 90, 255});
        fill(img, x + 1, y + 20, 30, 1, Rgba8{120, 88, 66, 255});
    })}));
    items[std::to_string(WALL)]["block"] = true;
    items[std::to_string(WALL)]["blockmis"] = true;
    items[std::to_string(BARREL)] = entry(Json::array({sheet.cell([](Image& img, int x, int y) {
        fill(img, x + 8, y + 10, 16, 22, Rgba8{70, 44, 26, 255});
        fill(img, x + 9, y + 11, 14, 20, Rgba8{140, 92, 50, 255});
        fill(img, x + 9, y + 15, 14, 2, Rgba8{90, 90, 96, 255});
    })}));
    items[std::to_string(BARREL)]["elev"] = 16;
    items[std::to_string(CRATE)] = entry(Json::array({sheet.cell([](Image& img, int x, int y) {
        fill(img, x + 6, y + 12, 20, 20, Rgba8{90, 60, 30, 255});
        fill(img, x + 7, y + 13, 18, 18, Rgba8{176, 130, 72, 255});
    })}));
    {
        Json r = Json::array();
        for (int f = 0; f < 2; ++f) {
            r.push_back(sheet.cell([f](Image& img, int x, int y) {
                fill(img, x + 14, y + 14, 4, 16, Rgba8{80, 56, 36, 255});
                // In frame 1 the flame reaches one pixel higher, while its bottom row stays at y
                // 14.
                fill(img, x + 12, y + 8 - f, 8, 7 + f, Rgba8{255, 170, 40, 255});
                fill(img, x + 14, y + 9 - f, 4, 4, Rgba8{255, 240, 150, 255});
            }));
        }
        items[std::to_string(TORCH)] = entry(r, 1, 1, 1, 1, 2);
        // The pair is light strength and palette index: 199 = 36 x 5 + 6 x 3 + 1, the orange (1.0,
        // 0.6, 0.2).
        items[std::to_string(TORCH)]["light"] = Json::array({7, 199});
    }
    items[std::to_string(ARCH)] = entry(Json::array({sheet.cell([](Image& img, int x, int y) {
        fill(img, x, y, 32, 6, Rgba8{120, 110, 100, 255});
    })}));
    items[std::to_string(ARCH)]["top"] = true;
    items[std::to_string(TREE)] = entry(Json::array({sheet.big([](Image& img, int x, int y) {
        fill(img, x + 28, y + 40, 8, 24, Rgba8{90, 60, 36, 255});
        fill(img, x + 10, y + 4, 44, 40, Rgba8{30, 80, 40, 255});
        fill(img, x + 12, y + 6, 40, 36, Rgba8{50, 120, 56, 255});
        fill(img, x + 16, y + 8, 14, 10, Rgba8{90, 160, 80, 255});
    })}), 2, 2);
    items[std::to_string(TREE)]["block"] = true;
    items[std::to_string(LAMP)] = entry(Json::array({sheet.cell([](Image& img, int x, int y) {
        fill(img, x + 14, y + 10, 4, 22, Rgba8{40, 40, 44, 255});
        fill(img, x + 11, y + 4, 10, 8, Rgba8{255, 230, 160, 255});
    })}));
    items[std::to_string(LAMP)]["light"] = Json::array({12, 0});
    for (const int roof : {ROOF, TOWER_ROOF}) {
        const Rgba8 tile = roof == ROOF ? Rgba8{170, 62, 44, 255} : Rgba8{70, 80, 130, 255};
        items[std::to_string(roof)] = entry(Json::array({sheet.cell([tile](Image& img, int x, int y) {
            fill(img, x, y, 32, 32, tile);
            for (int k = 0; k < 32; k += 6) {
                // The product is computed as int, so 170 x 3 = 510 does not overflow before the
                // division. The casts are needed because braces reject narrowing back to 8 bits.
                fill(img, x, y + k, 32, 1, Rgba8{static_cast<std::uint8_t>(tile.r * 3 / 4),
                                                  static_cast<std::uint8_t>(tile.g * 3 / 4),
                                                  static_cast<std::uint8_t>(tile.b * 3 / 4), 255});
            }
        })}));
    }

    Json outfits = Json::object();
    for (const auto& [look, body, head, small] :
         {std::tuple{HERO_LOOK, Rgba8{60, 90, 200, 255}, Rgba8{236, 190, 150, 255}, false},
          std::tuple{GOBLIN_LOOK, Rgba8{100, 70, 40, 255}, Rgba8{90, 160, 60, 255}, true}}) {
        Json r = Json::array();
        // Directions run inside frames because a record is looked up at frame x 4 + direction;
        // with the loops swapped, turning would show step frames.
        for (int f = 0; f < 3; ++f) {
            for (int d = 0; d < 4; ++d) {
                r.push_back(sheet.cell(figure(d, f, body, head, small)));
            }
        }
        outfits[std::to_string(look)] = entry(r, 1, 1, 4, 1, 3);
    }
    Json effects = Json::object();
    {
        Json r = Json::array();
        for (int f = 0; f < 4; ++f) {
            r.push_back(sheet.cell([f](Image& img, int x, int y) {
                // The square grows from 4 to 16 pixels over the four frames and stays centred on
                // the cell.
                const int s = 4 + f * 4;
                fill(img, x + 16 - s / 2, y + 16 - s / 2, s, s, Rgba8{255, 80, 220, 255});
                fill(img, x + 16 - s / 4, y + 16 - s / 4, s / 2, s / 2, Rgba8{255, 240, 255, 255});
            }));
        }
        effects[std::to_string(SPARK_EFFECT)] = entry(r, 1, 1, 1, 1, 4);
    }
    Json missiles = Json::object();
    {
        Json r = Json::array();
        // px and py from 0 to 2 stand for -1, 0 and 1 on each axis, with y pointing down. For px 2
        // and py 0 the trail rises to the right and its tip is centred on (23, 9); px 1 and py 1
        // has no direction and stays a dot in the middle.
        for (int py = 0; py < 3; ++py) {
            for (int px = 0; px < 3; ++px) {
                r.push_back(sheet.cell([px, py](Image& img, int x, int y) {
                    for (int k = -6; k <= 6; ++k) {
                        fill(img, x + 16 + k * (px - 1) - 1, y + 16 + k * (py - 1) - 1, 3, 3, Rgba8{250, 250, 120, 255});
                    }
                    fill(img, x + 16 + 7 * (px - 1) - 2, y + 16 + 7 * (py - 1) - 2, 5, 5, Rgba8{255, 120, 40, 255});
                }));
            }
        }
        missiles[std::to_string(ARROW_MISSILE)] = entry(r, 1, 1, 3, 3, 1);
    }
    return Json{{"pages", Json::array({"p0.png"})}, {"items", items}, {"outfits", outfits}, {"effects", effects},
                {"missiles", missiles}};
}

// Loads the fixture catalogue into a catalogue object.
inline void load(Things& things) {
    Sheet sheet;
    const Json doc = catalogue(sheet);
    std::vector<Image> pages;
    // The page is copied only after catalogue has run, since it is blank until then.
    pages.push_back(sheet.page);
    if (const std::string error = things.load_json(doc, std::move(pages)); !error.empty()) {
        std::fprintf(stderr, "the fixture catalogue does not load: %s\n", error.c_str());
        std::abort();  // every test and benchmark on it would measure nothing
    }
}

// The map's flag tables, copied from the catalogue.
inline ItemFlagTables flags_of(const Things& things) {
    // The tables are indexed by item id from 0 to the highest one. The loop relies on the
    // catalogue's tables all having the length of lut_block.
    ItemFlagTables t(things.lut_block().size());
    for (std::size_t i = 0; i < t.block.size(); ++i) {
        t.block[i] = things.lut_block()[i];
        t.ground[i] = things.lut_ground()[i];
        t.border[i] = things.lut_border()[i];
        t.missile_block[i] = things.lut_blockmis()[i];
        t.speed[i] = things.lut_speed()[i];
        t.minimap[i] = things.lut_minimap()[i];
    }
    return t;
}

inline void put(MapData& map, int x, int y, int z, std::vector<int> ids) {
    // Tests pass the plain int constants from above; this copy turns them into the map's id type
    // and keeps their order.
    std::vector<MapData::Id> list(ids.begin(), ids.end());
    map.set_tile(TilePos{x, y, z}, list);
}

// A world that lets every step happen: enough for drawing a town and running its clock.
class TownWorld : public CreatureWorld, public DayNightWorld {
public:
    bool can_enter(TilePos, const Creature&) override { return true; }
    // Moves and damage leave no trace here, so a test cannot read either back from this world.
    void move_creature(Creature&, TilePos) override {}
    void show_damage(Creature&, int) override {}
    const MapData* map() const override { return map_data; }
    double world_minutes() const override { return minutes; }
    void set_world_minutes(double m) override { minutes = m; }
    Creature* player() const override { return hero; }
    MapView* map_view() const override { return view; }
    // catalogue must be set before the first call, as a reference cannot stand for nothing. The
    // other pointers are returned as they are, null included.
    const Things& things() const override { return *catalogue; }
    bool night_light() const override { return true; }

    // The world does not own what it points to, so the test keeps these objects alive for as long
    // as they are used.
    const MapData* map_data = nullptr;
    // 12 x 60 minutes, so the clock starts at noon. set_world_minutes stores its value as given,
    // without wrapping it at the end of a day.
    double minutes = 720;
    Creature* hero = nullptr;
    MapView* view = nullptr;
    const Things* catalogue = nullptr;
};

}  // namespace quelmar::test::view
