/*
 * Collects the tiles lying above a floor and paints them as a sloped roof. Gathering measures how
 * far the filled tiles run north and south, and from those two counts each cell works out its own
 * row and ridge without seeing its neighbours. Drawing goes over the cells twice, gables first, so
 * that roof surfaces painted later cover the walls where they overlap. Wall colours are averaged
 * from item pictures and kept in the catalogue's sprite cache.
 */
#include "map/roofs.hpp"

#include <algorithm>
#include <array>

#include "engine/renderer.hpp"
#include "map/sprite_cache.hpp"

namespace quelmar {

namespace {

// Counts filled tiles from the neighbour onward, leaving out the start tile, and stops at the
// first gap or at MAX_RUN, which bounds the lookups per tile.
int run_length(const MapData& map, int x, int y, int z, int dy) {
    int n = 0;
    while (n < Roofs::MAX_RUN && map.has_tile(TilePos{x, y + dy * (n + 1), z})) {
        ++n;
    }
    return n;
}

// The item's sprite at a tile's pattern, drawn with its bottom-right on the tile's.
void draw_roof_sprite(Renderer& renderer, const Things& things, int id, Vec2 at, int tx, int ty) {
    const ThingEntry& e = things.item(id);
    if (e.empty()) {
        return;
    }
    const int frame = e.frames > 1 ? static_cast<int>(things.anim_tick() % e.frames) : 0;
    // The second modulo brings negative tile coordinates into range: with a pattern width of 4, tx
    // -1 ends up as 3.
    const int px = ((tx % e.px) + e.px) % e.px;
    const int py = ((ty % e.py) + e.py) % e.py;
    const SpriteRect sr = e.rect(Things::rect_index(e, frame, px, py));
    const SpriteView view = things.region_view(sr);
    if (view.empty()) {
        return;
    }
    // A 64 x 64 sprite without offset starts 32 pixels up and left of the tile, so larger pictures
    // grow north and west.
    const Vec2 top_left{at.x + 32.0f - static_cast<float>(sr.w + e.offset_x),
                        at.y + 32.0f - static_cast<float>(sr.h + e.offset_y)};
    things.sprite_cache().textures.draw_at(renderer, view, top_left);
}

Color with_alpha(Color c, float a) { return Color{c.r, c.g, c.b, a}; }

// The mean colour of the picture's solid pixels (every second pixel both ways), or the gable
// colour when it has none.
Color mean_opaque_color(const SpriteView& view) {
    Color result = Roofs::GABLE;
    if (!view.empty()) {
        double r = 0, g = 0, b = 0;
        int count = 0;
        for (int y = 0; y < view.region.h; y += 2) {
            for (int x = 0; x < view.region.w; x += 2) {
                const Rgba8 p = view.image->get_pixel(view.region.x + x, view.region.y + y);
                // Only alpha of 230 and above counts, which keeps soft edges from tinting the
                // mean.
                if (p.a > 0.9 * 255) {
                    r += p.r;
                    g += p.g;
                    b += p.b;
                    ++count;
                }
            }
        }
        if (count > 0) {
            result = Color{static_cast<float>(r / count / 255.0), static_cast<float>(g / count / 255.0),
                           static_cast<float>(b / count / 255.0), 1.0f};
        }
    }
    return result;
}

}  // namespace

std::optional<RoofCell> Roofs::gather(const MapData& map, int tx, int ty, int z, int place_x, int place_y) {
    // Floor numbers fall going up, so z - 1 is the floor above; floor 0 has none and floors past 7
    // are refused.
    if (z < 1 || z > 7) {
        return std::nullopt;
    }
    const int above = z - 1;
    const std::vector<MapData::Id> upper = map.get_tile(TilePos{tx, ty, above});
    if (upper.empty() || !map.has_tile(TilePos{tx, ty, z})) {
        return std::nullopt;
    }
    RoofCell cell;
    cell.place_x = place_x;
    cell.place_y = place_y;
    // The first item above serves as the roof covering, the second, if there is one, as the wall;
    // a wall of 0 means no such item and leads to the gable colour.
    cell.roof_sprite = static_cast<int>(upper[0]);
    cell.tx = tx;
    cell.ty = ty;
    cell.up = run_length(map, tx, ty, above, -1);
    cell.down = run_length(map, tx, ty, above, 1);
    cell.east_open = !map.has_tile(TilePos{tx + 1, ty, above});
    cell.west_open = !map.has_tile(TilePos{tx - 1, ty, above});
    cell.wall_sprite = upper.size() > 1 ? static_cast<int>(upper[1]) : 0;
    return cell;
}

Color Roofs::wall_color(const Things& things, int id) {
    return things.sprite_cache().wall_colors.get(id, [&] { return mean_opaque_color(things.item_texture(id)); });
}

Color Roofs::darkened(Color c, float amount) {
    return Color{c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount), c.a};
}

void Roofs::draw_cells(Renderer& renderer, const Things& things, const std::vector<RoofCell>& cells) {
    const Color black{0, 0, 0, 1};
    // Pass 1: gable walls on the open east sides.
    for (const RoofCell& c : cells) {
        if (!c.east_open) {
            continue;
        }
        const Vec2 p{static_cast<float>(c.place_x), static_cast<float>(c.place_y)};
        const int n = c.depth();
        // Only a row with nothing south of it hangs 20 pixels lower; the wall and the roof surface
        // use the same drop so that their lower edges meet.
        const float eb = c.down == 0 ? 20.0f : 0.0f;
        // A parallelogram across the empty tile to the east, its far edge 16 pixels lower than the
        // near one.
        const std::array<Vec2, 4> wall{p + Vec2{32, 0}, p + Vec2{32, 32 + eb}, p + Vec2{64, 48 + eb},
                                       p + Vec2{64, 16}};
        const Color base = c.wall_sprite > 0 ? wall_color(things, c.wall_sprite) : GABLE;
        // Darkens a little with each row southwards: in a run of 4 the northernmost row gets 0.04
        // + 0.12 * 0.5 / 4 = 0.055, the southernmost 0.145.
        const Color wall_colour =
            darkened(base, 0.04f + 0.12f * (static_cast<float>(c.up) + 0.5f) / static_cast<float>(n));
        renderer.fill_polygon(wall, wall_colour);
        const Color board = darkened(wall_colour, 0.12f);
        for (const int k : {6, 13, 20, 27}) {
            const float fk = static_cast<float>(k);
            renderer.draw_line(p + Vec2{32, fk}, p + Vec2{64, fk + 16}, board, 1.0f);
        }
        if (has_gable_window(c)) {
            const Vec2 w0 = p + Vec2{41, 6};
            const std::array<Vec2, 4> frame{w0, w0 + Vec2{0, 14}, w0 + Vec2{12, 20}, w0 + Vec2{12, 6}};
            renderer.fill_polygon(frame, Color{0.35f, 0.25f, 0.15f, 1});
            const std::array<Vec2, 4> glass{w0 + Vec2{2, 2}, w0 + Vec2{2, 13}, w0 + Vec2{10, 17},
                                            w0 + Vec2{10, 6}};
            renderer.fill_polygon(glass, Color{0.45f, 0.65f, 0.85f, 1});
        }
        if (c.down == 0) {
            renderer.draw_line(p + Vec2{32, 32 + eb}, p + Vec2{64, 48 + eb}, with_alpha(black, 0.55f), 2.0f);
        }
        if (c.up == 0) {
            renderer.draw_line(p + Vec2{32, 0}, p + Vec2{64, 16}, with_alpha(black, 0.55f), 2.0f);
        }
        renderer.draw_line(p + Vec2{64, 16}, p + Vec2{64, 48}, with_alpha(black, 0.35f), 1.0f);
    }
    // Pass 2: the roof surfaces.
    for (const RoofCell& c : cells) {
        const Vec2 p{static_cast<float>(c.place_x), static_cast<float>(c.place_y)};
        const float n = static_cast<float>(c.depth());
        const float y0 = static_cast<float>(c.up);
        const float ext = c.west_open ? 12.0f : 0.0f;
        const Vec2 q = p - Vec2{ext, 0};
        const float w = 32.0f + ext;
        const float extb = c.down == 0 ? 20.0f : 0.0f;
        if (extb > 0) {
            // Shifted copies go down first and the tile's own sprite last, so the eave and
            // overhang are covered where they overlap it. All copies keep the same pattern.
            draw_roof_sprite(renderer, things, c.roof_sprite, q + Vec2{0, extb}, c.tx, c.ty);
            draw_roof_sprite(renderer, things, c.roof_sprite, p + Vec2{0, extb}, c.tx, c.ty);
        }
        if (ext > 0) {
            draw_roof_sprite(renderer, things, c.roof_sprite, q, c.tx, c.ty);
        }
        draw_roof_sprite(renderer, things, c.roof_sprite, p, c.tx, c.ty);

        // The ridge is measured in rows from the north edge. With depth 5 it is 2.5: rows 0 and 1
        // are lit, row 2 is split after 16 pixels, rows 3 and 4 are shaded.
        const float ridge = n * 0.5f;
        const Color light{1.0f, 0.97f, 0.9f, 1};
        const Color shade{0.0f, 0.0f, 0.03f, 1};
        if (y0 + 1 <= ridge) {
            renderer.fill_rect(FRect{q.x, q.y, w, 32},
                               with_alpha(light, 0.14f - 0.08f * y0 / std::max(ridge, 1.0f)));
        } else if (y0 >= ridge) {
            // Shade deepens away from the ridge: at depth 5, row 3 gets k = 1 / 2.5 = 0.4 and row
            // 4 gets 0.6.
            const float k = (y0 + 0.5f - ridge) / std::max(n - ridge, 1.0f);
            renderer.fill_rect(FRect{q.x, q.y, w, 32 + extb}, with_alpha(shade, 0.18f + 0.22f * k));
        } else {
            const float cut = (ridge - y0) * 32.0f;
            renderer.fill_rect(FRect{q.x, q.y, w, cut}, with_alpha(light, 0.08f));
            renderer.fill_rect(FRect{q.x, q.y + cut, w, 32 - cut}, with_alpha(shade, 0.18f));
        }
        // The range is open at its north end, so a ridge on a tile boundary is drawn by the row
        // north of it alone: at depth 4 it is 2 and belongs to row 1.
        if (y0 < ridge && ridge <= y0 + 1) {
            const float ry = p.y + (ridge - y0) * 32.0f;
            renderer.fill_rect(FRect{q.x, ry - 3, w, 2}, Color{1, 1, 0.95f, 0.35f});
            renderer.fill_rect(FRect{q.x, ry - 1, w, 3}, with_alpha(black, 0.45f));
        }
        if (c.up == 0) {
            renderer.fill_rect(FRect{q.x, q.y, w, 2}, Color{1, 1, 1, 0.22f});
        }
        if (c.west_open) {
            renderer.fill_rect(FRect{q.x, q.y, 2, 32}, Color{1, 1, 1, 0.18f});
        }
        if (c.east_open) {
            renderer.fill_rect(FRect{p.x + 30, p.y, 2, 32}, with_alpha(black, 0.4f));
        }
        if (c.down == 0) {
            const float ey = q.y + 32 + extb - 7;
            renderer.fill_rect(FRect{q.x, ey, w, 7}, with_alpha(black, 0.32f));
            renderer.fill_rect(FRect{q.x, ey, w, 2}, Color{1, 1, 1, 0.2f});
            renderer.fill_rect(FRect{q.x, q.y + 32 + extb, w, 6}, with_alpha(black, 0.22f));
        }
    }
}

}  // namespace quelmar
