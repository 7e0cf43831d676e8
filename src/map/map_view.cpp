/*
 * Draws one floor of the map as a square of chunks that follows a centre tile. update_view drops
 * the chunks that fell out of range, loads the near ones and queues the rest, and process works
 * through that queue frame by frame. Loading a chunk scans its tiles into a ChunkContent and makes
 * nodes from it: tile layers, loose grounds, item rows and roofs. The nodes make their pictures at
 * their first draw and keep them, so a changed tile shows reliably only after one of the refresh
 * calls has reloaded its chunk. Changing the map or the floor empties everything, and nothing is
 * loaded again until the next update_view.
 */
#include "map/map_view.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/renderer.hpp"
#include "map/sprite_textures.hpp"

namespace quelmar {

namespace {

constexpr int CHUNK_PIXELS = MapView::CHUNK * MapView::T;

// Division that rounds down instead of towards zero, so tiles left of or above the map's zero
// point get chunks of their own. With a divisor of 8, -1 gives q = 0 with a remainder and
// differing signs, hence -1; -8 divides evenly and stays -1.
int floor_div(int value, int divisor) {
    const int q = value / divisor;
    return (value % divisor != 0 && ((value < 0) != (divisor < 0))) ? q - 1 : q;
}

// Frees a node at the end of the frame, or at once outside a running tree.
void release(Node* node) {
    // Callers may pass null, as a chunk without roofs does. A node that is neither in a tree nor
    // under a parent is left alone.
    if (node == nullptr) {
        return;
    }
    if (node->is_inside_tree()) {
        node->queue_free();
    } else if (node->parent() != nullptr) {
        node->parent()->remove_child(node);
    }
}

// Whether a rectangle in the current drawing coordinates reaches the output at all; the many
// chunk pictures off screen then cost nothing.
bool on_screen(Renderer& renderer, const FRect& local) {
    const FRect r = renderer.transform().apply(local);
    const Vec2 out = renderer.output_size();
    // The comparisons are strict: a rectangle that only touches an edge, such as one starting at x
    // = 800 on an output 800 wide, counts as off screen.
    return r.x < out.x && r.y < out.y && r.x + r.w > 0 && r.y + r.h > 0;
}

// The largest sprite of an entry, for sizing the picture it is drawn into.
std::pair<int, int> largest_rect(const ThingEntry& e) {
    int w = 0;
    int h = 0;
    for (const SpriteRect& r : e.r) {
        w = std::max(w, r.w);
        h = std::max(h, r.h);
    }
    return {w, h};
}

// Draws item sprites on a picture just large enough for them; `origin` is where the picture's
// top-left corner lies in the coordinates of the draws.
Image compose_items(const Things& things, const std::vector<ItemDraw>& draws, Vec2& origin) {
    // Two passes: the first finds the box around all sprites, the second draws them shifted by
    // that box's corner. When nothing has a size the result is an empty image and `origin` is not
    // written, so callers must test the image first.
    int min_x = 0;
    int min_y = 0;
    int max_x = 0;
    int max_y = 0;
    bool any = false;
    for (const ItemDraw& d : draws) {
        const ThingEntry& e = things.item(d.id);
        const auto [w, h] = largest_rect(e);
        if (w == 0 || h == 0) {
            continue;
        }
        // Sprites hang from the bottom right corner of their tile and grow left and up, so a
        // sprite larger than a tile reaches over its neighbours. Offset and elevation both move it
        // left and up: an elevation of 8 shifts the box by 8 pixels each way.
        const int right = d.x + MapView::T - e.offset_x - d.elevation;
        const int bottom = d.y + MapView::T - e.offset_y - d.elevation;
        const int left = right - w;
        const int top = bottom - h;
        // The first sprite sets the box outright. Starting from the zeros instead would stretch
        // the picture all the way to the zero point of the coordinates.
        if (!any) {
            min_x = left;
            min_y = top;
            max_x = right;
            max_y = bottom;
            any = true;
        } else {
            min_x = std::min(min_x, left);
            min_y = std::min(min_y, top);
            max_x = std::max(max_x, right);
            max_y = std::max(max_y, bottom);
        }
    }
    if (!any) {
        return {};
    }
    Image canvas(max_x - min_x, max_y - min_y);
    for (const ItemDraw& d : draws) {
        things.draw_item(canvas, d.id, d.x - min_x, d.y - min_y, d.tile_x, d.tile_y, d.elevation);
    }
    origin = Vec2{static_cast<float>(min_x), static_cast<float>(min_y)};
    return canvas;
}

// A picture with its top-left corner in its node's coordinates.
struct PlacedPicture {
    Image image;
    Vec2 origin;
};

// The draws of a row in runs of neighbouring tiles, each run on its own picture, so that the
// empty stretches between them are never blended.
std::vector<PlacedPicture> compose_runs(const Things& things, const std::vector<ItemDraw>& draws, Vec2 node) {
    // Expects the draws row by row with tile_x rising within a row. Several draws on one tile stay
    // together: tile_x of 4, 4, 5, 7 gives one run of 4, 4, 5 and another of 7. Runs keep the
    // order of the draws, so where a wide sprite reaches into the run before it, it still lies on
    // top.
    std::vector<PlacedPicture> out;
    std::size_t start = 0;
    // Counts one past the last draw so that the final run is closed inside the loop too. An empty
    // list never enters it and gives no pictures.
    for (std::size_t i = 1; i <= draws.size(); ++i) {
        const bool run_ends = i == draws.size() || draws[i].tile_y != draws[i - 1].tile_y ||
                              draws[i].tile_x > draws[i - 1].tile_x + 1;
        if (!run_ends) {
            continue;
        }
        const std::vector<ItemDraw> run(draws.begin() + static_cast<std::ptrdiff_t>(start),
                                        draws.begin() + static_cast<std::ptrdiff_t>(i));
        Vec2 origin;
        Image image = compose_items(things, run, origin);
        if (!image.empty()) {
            // `origin` comes back in the coordinates of the draws; taking the node's position off
            // makes it local, as the renderer adds that position again when drawing.
            out.push_back(PlacedPicture{std::move(image), origin - node});
        }
        start = i;
    }
    return out;
}

// Pictures made once from what they show and drawn as textures until marked stale.
class CachedPicture : public CanvasItem {
public:
    explicit CachedPicture(std::string name) : CanvasItem(std::move(name)) {}
    // Only sets a flag; the new picture is made at the next draw, so several marks before it cost
    // one composition.
    void mark_stale() { _stale = true; }

    void draw(Renderer& renderer) override {
        if (_stale) {
            _stale = false;
            _pieces.clear();
            for (PlacedPicture& p : compose()) {
                _pieces.push_back(Piece{Texture::from_image(std::move(p.image)), p.origin});
            }
        }
        // Pieces off screen keep their textures and are merely passed over, so scrolling back to
        // them needs no new composition.
        for (const Piece& p : _pieces) {
            if (on_screen(renderer, FRect{p.origin.x, p.origin.y, static_cast<float>(p.texture->width()),
                                          static_cast<float>(p.texture->height())})) {
                renderer.draw_texture(*p.texture, p.origin);
            }
        }
    }

protected:
    // Returns the pictures in drawing order, each with its corner relative to this node. Called
    // from draw when the node is stale, which includes the first draw.
    virtual std::vector<PlacedPicture> compose() = 0;

private:
    struct Piece {
        std::shared_ptr<Texture> texture;
        Vec2 origin;
    };
    bool _stale = true;
    std::vector<Piece> _pieces;
};

// One row of a chunk's items, ordinary or "top".
class RowNode final : public CachedPicture {
public:
    RowNode(const MapView& view, int chunk_x, int row_y, bool top)
        : CachedPicture(top ? "TopRow" : "Row"), _view(view), _chunk_x(chunk_x), _row_y(row_y), _top(top) {
        // The view sorts its children by y, so a row's position decides which rows cover it. It
        // sits 31 pixels below the top of its tiles, and compose subtracts the whole position
        // again, so the sprites themselves do not move.
        set_position(Vec2{static_cast<float>(chunk_x * CHUNK_PIXELS), static_cast<float>(MapView::T * row_y + 31)});
        set_z_index(top ? 1 : 0);
        // Worked out here as well as in compose, because an animation step can ask before the row
        // has ever been drawn.
        _animated = view.row_animated(chunk_x, row_y, top);
    }
    bool animated() const { return _animated; }

protected:
    std::vector<PlacedPicture> compose() override {
        _animated = _view.row_animated(_chunk_x, _row_y, _top);
        // The draws are read from the map at this moment, in world pixels, and made relative to
        // the node by passing its position.
        return compose_runs(_view.things(), _view.row_draws(_chunk_x, _row_y, _top), position());
    }

private:
    const MapView& _view;
    int _chunk_x;
    int _row_y;
    bool _top;
    bool _animated = false;
};

// Grounds without an atlas cell, drawn once.
class LooseGroundNode final : public CachedPicture {
public:
    LooseGroundNode(const MapView& view, ChunkKey key, std::vector<LooseGround> sprites)
        : CachedPicture("Ground"), _view(view), _sprites(std::move(sprites)) {
        set_position(Vec2{static_cast<float>(key.x * CHUNK_PIXELS), static_cast<float>(key.y * CHUNK_PIXELS)});
        // Lies between the tile layers at -20 and the item rows at 0, so a loose ground covers the
        // atlas cells of its tile but never an item.
        set_z_index(-10);
    }

protected:
    std::vector<PlacedPicture> compose() override {
        std::vector<ItemDraw> draws;
        draws.reserve(_sprites.size());
        for (const LooseGround& s : _sprites) {
            draws.push_back(ItemDraw{s.id, s.x, s.y, s.tile_x, s.tile_y, 0});
        }
        // The sprites' x and y already count from the chunk's corner, so no node position is taken
        // off. tile_x and tile_y stay world tiles, which is also what splits the runs.
        return compose_runs(_view.things(), draws, Vec2{});
    }

private:
    const MapView& _view;
    std::vector<LooseGround> _sprites;
};

// The chunk's seven tile layers: the still tiles baked into one picture, the animated ones
// drawn from the atlas each frame with the atlas clock. Holds its own copy of the cells, since
// a chunk reloaded mid-frame is forgotten before its old nodes are freed.
class TileLayersNode final : public CanvasItem {
public:
    TileLayersNode(const MapView& view, ChunkKey key, const ChunkContent& content,
                   std::shared_ptr<Texture> atlas_texture)
        : CanvasItem("TileLayers"),
          _view(view),
          _content{content.used_layers, content.cells, {}, {}, {}, {}},
          _atlas_texture(std::move(atlas_texture)) {
        set_position(Vec2{static_cast<float>(key.x * CHUNK_PIXELS), static_cast<float>(key.y * CHUNK_PIXELS)});
        set_z_index(-20);
    }

    void draw(Renderer& renderer) override {
        // Tested before baking, so a chunk loaded outside the screen costs no picture until it
        // first comes into view.
        if (!on_screen(renderer, FRect{0, 0, CHUNK_PIXELS, CHUNK_PIXELS})) {
            return;
        }
        if (!_baked) {
            bake();
        }
        if (_still) {
            // A chunk without holes is copied, not blended: the cheapest picture of a frame.
            renderer.draw_texture(*_still, FRect{0, 0, CHUNK_PIXELS, CHUNK_PIXELS}, FRect{0, 0, CHUNK_PIXELS, CHUNK_PIXELS},
                                  Color{}, 0.0f, false, false, _opaque ? BlendMode::none : BlendMode::alpha);
        }
        if (!_atlas_texture) {
            return;
        }
        // One phase is shared by all tiles of the chunk, so equal animated tiles change together.
        const long phase = static_cast<long>(std::floor(_view.ground_time() / GroundTileset::ANIM_MS));
        for (const int i : _moving_tiles) {
            const float x = static_cast<float>((i % MapView::CHUNK) * MapView::T);
            const float y = static_cast<float>((i / MapView::CHUNK) * MapView::T);
            // All layers of a moving tile are drawn here, its still ones too, from the bottom up.
            // Were the still ones baked, an animated ground would be drawn over the borders that
            // belong on top of it.
            for (int layer = 0; layer < _content.used_layers; ++layer) {
                const AtlasCell cell = _content.cells[static_cast<std::size_t>(layer)][static_cast<std::size_t>(i)];
                if (cell.col < 0) {
                    continue;
                }
                const int frames = _view.cell_frames(cell);
                // The frames of a cell lie side by side to its right in the atlas. Phase 7 of a
                // cell with 3 frames gives 7 % 3 = 1, one column past the first. cell_frames never
                // returns less than 1 here, since the table takes only counts above 1, so the
                // remainder is always defined.
                const int col = cell.col + static_cast<int>(phase % frames);
                renderer.draw_texture(*_atlas_texture,
                                      FRect{static_cast<float>(col * MapView::T), static_cast<float>(cell.row * MapView::T),
                                            MapView::T, MapView::T},
                                      FRect{x, y, MapView::T, MapView::T});
            }
        }
    }

private:
    // Runs once per node. Tiles with an animated cell in any layer go to _moving_tiles and leave a
    // transparent gap in the picture; the others are flattened into it. If no still tile has a
    // cell, no texture is made and draw skips that step.
    void bake() {
        _baked = true;
        const Image& atlas = _view.ground_tileset().tileset().atlas;
        Image picture(CHUNK_PIXELS, CHUNK_PIXELS);
        bool any = false;
        for (int i = 0; i < MapView::CHUNK * MapView::CHUNK; ++i) {
            bool moving = false;
            for (int layer = 0; layer < _content.used_layers; ++layer) {
                const AtlasCell cell = _content.cells[static_cast<std::size_t>(layer)][static_cast<std::size_t>(i)];
                moving = moving || (cell.col >= 0 && _view.cell_frames(cell) > 1);
            }
            if (moving) {
                _moving_tiles.push_back(i);
                continue;
            }
            const int x = (i % MapView::CHUNK) * MapView::T;
            const int y = (i / MapView::CHUNK) * MapView::T;
            for (int layer = 0; layer < _content.used_layers; ++layer) {
                const AtlasCell cell = _content.cells[static_cast<std::size_t>(layer)][static_cast<std::size_t>(i)];
                if (cell.col < 0) {
                    continue;
                }
                const IntRect source{cell.col * MapView::T, cell.row * MapView::T, MapView::T, MapView::T};
                // The lowest layer meets a blank picture, so a plain copy is enough. The layers
                // above must blend, or their transparent pixels would punch holes in the ground.
                if (layer == 0) {
                    picture.blit(atlas, source, x, y);
                } else {
                    picture.blend(atlas, source, x, y);
                }
                any = true;
            }
        }
        if (any) {
            // The picture may be copied without blending only if every pixel is solid: no gaps
            // left for moving tiles and every alpha byte, one in four starting at index 3, equal
            // to 255. The loop stops at the first that is not, so one empty tile already settles
            // it.
            _opaque = _moving_tiles.empty();
            const auto& bytes = picture.bytes();
            for (std::size_t i = 3; _opaque && i < bytes.size(); i += 4) {
                _opaque = bytes[i] == 255;
            }
            _still = Texture::from_image(std::move(picture));
        }
    }

    const MapView& _view;
    const ChunkContent _content;
    std::shared_ptr<Texture> _atlas_texture;
    std::shared_ptr<Texture> _still;
    std::vector<int> _moving_tiles;
    bool _baked = false;
    bool _opaque = false;
};

// A chunk's roofs, drawn once into a render target.
class RoofChunkNode final : public CanvasItem {
public:
    RoofChunkNode(const Things& things, ChunkKey key, std::vector<RoofCell> cells)
        : CanvasItem("RoofChunk"), _things(things), _cells(std::move(cells)) {
        set_position(Vec2{static_cast<float>(key.x * CHUNK_PIXELS), static_cast<float>(key.y * CHUNK_PIXELS)});
        // The box starts inside out, with left and top at the far edge and right and bottom at 0,
        // so that the first cell sets all four sides.
        float left = CHUNK_PIXELS;
        float top = CHUNK_PIXELS;
        float right = 0;
        float bottom = 0;
        for (const RoofCell& c : _cells) {
            left = std::min(left, static_cast<float>(c.place_x));
            top = std::min(top, static_cast<float>(c.place_y));
            right = std::max(right, static_cast<float>(c.place_x + MapView::T));
            bottom = std::max(bottom, static_cast<float>(c.place_y + MapView::T));
        }
        // The overhang reaches 12 pixels left, the gable a tile right, eave and gable below.
        left = std::max(left - 12.0f, -static_cast<float>(Roofs::PAD_LEFT));
        // The limits are the padding of the render target made in draw; a wider box would read
        // pixels beyond it.
        right = std::min(right + 32.0f, static_cast<float>(CHUNK_PIXELS + Roofs::PAD_RIGHT));
        bottom = std::min(bottom + 40.0f, static_cast<float>(CHUNK_PIXELS + Roofs::PAD_BOTTOM));
        _used = FRect{left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
    }

    void draw(Renderer& renderer) override {
        if (!_drawn) {
            // Set before the attempt, so a renderer that gives no target is asked once and not
            // again every frame.
            _drawn = true;
            _target = renderer.create_target(CHUNK_PIXELS + Roofs::PAD_LEFT + Roofs::PAD_RIGHT,
                                             CHUNK_PIXELS + Roofs::PAD_BOTTOM);
            if (_target) {
                // The tint in force is put aside while the target is filled. Otherwise it would be
                // baked into the roofs and then applied a second time when the target is drawn.
                const Color saved = renderer.modulate();
                renderer.push_target(_target);
                renderer.set_modulate(Color{});
                renderer.clear(Color{0, 0, 0, 0});
                // Moves the drawing right by the left padding, so that overhang at negative x
                // lands inside the target. The source rectangle below adds the same amount to find
                // it again.
                renderer.set_transform(Transform2D{{1, 1}, {static_cast<float>(Roofs::PAD_LEFT), 0}});
                Roofs::draw_cells(renderer, _things, _cells);
                renderer.pop_target();
                renderer.set_modulate(saved);
            }
        }
        if (_target) {
            // Only the part the cells cover, so the empty rest of the chunk is not blended.
            const FRect source{_used.x + static_cast<float>(Roofs::PAD_LEFT), _used.y, _used.w, _used.h};
            if (on_screen(renderer, _used)) {
                renderer.draw_texture(*_target, source, _used);
            }
        } else {
            Roofs::draw_cells(renderer, _things, _cells);  // no render targets here: draw each frame
        }
    }

private:
    const Things& _things;
    std::vector<RoofCell> _cells;
    std::shared_ptr<Texture> _target;
    FRect _used;
    bool _drawn = false;
};

}  // namespace

// What is kept for a loaded chunk. The node pointers do not own: the nodes belong to their
// parents, and the pointers are good until _unload_chunk releases them and erases the entry.
// `rows` repeats the row nodes from `nodes` with their own type, for the animation step.
struct MapView::LoadedChunk {
    ChunkContent content;
    std::vector<CanvasItem*> nodes;  // children of the view
    std::vector<RowNode*> rows;
    CanvasItem* roof = nullptr;      // child of the roof node
};

MapView::MapView(Things& things, GroundTileset& ground_tileset)
    : CanvasItem("MapView"), _things(things), _ground_tileset(ground_tileset) {
    set_y_sort(true);
    // Must come before the loop below, which reads the tiles this call lays out. Only animated
    // cells enter _cell_frames; a cell not found there counts as one frame.
    _ground_tileset.build(_things);
    for (const AtlasTile& tile : _ground_tileset.tileset().tiles) {
        if (tile.frames > 1) {
            _cell_frames[{tile.cell.col, tile.cell.row}] = tile.frames;
        }
    }
    auto roof = std::make_unique<CanvasItem>("Roofs");
    // Above the item rows, which use 0 and 1. Every chunk's roofs hang under this one node, so a
    // single visibility switch and a single offset serve them all.
    roof->set_z_index(40);
    roof->set_position(Vec2{-32, -16});
    _roof_node = static_cast<CanvasItem*>(add_child(std::move(roof)));
    _anim_connection = _things.anim_step.connect([this] { _on_anim_step(); });
}

// Defined here and not in the header because destroying the chunk table needs the complete
// LoadedChunk.
MapView::~MapView() = default;

void MapView::enter_tree() { set_y_sort(true); }

void MapView::exit_tree() {}

void MapView::process(double dt) {
    _ground_time += dt;
    load_queued();
}

ChunkKey MapView::chunk_of(int x, int y) { return ChunkKey{floor_div(x, CHUNK), floor_div(y, CHUNK)}; }

// Both ends of each range belong to it: 177 and 190 are roofs, 191 is not.
bool MapView::is_roof(int id) {
    return (id >= 177 && id <= 190) || (id >= 471 && id <= 490) || (id >= 505 && id <= 508) ||
           (id >= 901 && id <= 918);
}

// Accepts null, in which case chunks load empty. Unlike set_floor it always clears, even for the
// map already set, so it also serves to drop everything that was read from it.
void MapView::set_map(const MapData* map) {
    _map = map;
    _clear();
}

void MapView::set_floor(int z) {
    if (z == _floor_z) {
        return;
    }
    _floor_z = z;
    _clear();
}

void MapView::_clear() {
    // The keys are copied first because _unload_chunk erases from _chunks, which must not happen
    // while looping over it.
    std::vector<ChunkKey> keys;
    keys.reserve(_chunks.size());
    for (const auto& [key, chunk] : _chunks) {
        keys.push_back(key);
    }
    for (const ChunkKey& key : keys) {
        _unload_chunk(key);
    }
    _queue.clear();
    // Without this, update_view would return early for a player still in the same chunk and the
    // view would stay empty.
    _center_chunk = NO_CHUNK;
}

void MapView::update_view(int x, int y) {
    const ChunkKey c = chunk_of(x, y);
    if (c == _center_chunk) {
        return;
    }
    // Taken before anything is unloaded, so it is true at the start and after _clear, but not
    // after a long jump, where the old chunks are still present at this point.
    const bool first_load = _chunks.empty();
    _center_chunk = c;
    auto wanted = [&](ChunkKey k) { return std::abs(k.x - c.x) <= LOAD_RADIUS && std::abs(k.y - c.y) <= LOAD_RADIUS; };
    std::vector<ChunkKey> stale;
    for (const auto& [key, chunk] : _chunks) {
        if (!wanted(key)) {
            stale.push_back(key);
        }
    }
    for (const ChunkKey& key : stale) {
        _unload_chunk(key);
    }
    std::vector<ChunkKey> missing;
    for (int dy = -LOAD_RADIUS; dy <= LOAD_RADIUS; ++dy) {
        for (int dx = -LOAD_RADIUS; dx <= LOAD_RADIUS; ++dx) {
            const ChunkKey k{c.x + dx, c.y + dy};
            if (!is_loaded(k)) {
                missing.push_back(k);
            }
        }
    }
    // Nearest first by squared distance, so the queue fills in around the centre. Chunks at equal
    // distance keep their row order.
    std::stable_sort(missing.begin(), missing.end(), [&](ChunkKey a, ChunkKey b) {
        const int da = (a.x - c.x) * (a.x - c.x) + (a.y - c.y) * (a.y - c.y);
        const int db = (b.x - c.x) * (b.x - c.x) + (b.y - c.y) * (b.y - c.y);
        return da < db;
    });
    // Nothing wanted is lost: a chunk still waiting and in range is not loaded, so it is in
    // `missing` and is queued again, now in the order for the new centre.
    _queue.clear();
    for (const ChunkKey& k : missing) {
        // A first load fills the whole square at once, so no gaps show. Later only the centre and
        // its direct neighbours load right away: with a radius of 2, a jump to an area with
        // nothing loaded makes 9 chunks now and queues the other 16.
        if (first_load || (std::abs(k.x - c.x) <= 1 && std::abs(k.y - c.y) <= 1)) {
            _load_chunk(k);
        } else {
            _queue.push_back(k);
        }
    }
}

void MapView::load_queued() {
    int loaded = 0;
    while (loaded < LOADS_PER_FRAME && !_queue.empty()) {
        const ChunkKey k = _queue.front();
        _queue.pop_front();
        // Does not count towards the limit, as no work was done.
        if (is_loaded(k)) {
            continue;
        }
        _load_chunk(k);
        ++loaded;
    }
}

// To be called after the tile has changed in the map, as the reload reads it at once. A chunk that
// is not loaded needs nothing; it reads the new tiles when it loads.
void MapView::refresh_tile(TilePos pos) {
    if (pos.z == _floor_z) {
        _reload_chunk(chunk_of(pos.x, pos.y));
    }
}

// The corners are tiles, both included, with x0 <= x1 and y0 <= y1. Each chunk touched reloads
// once, however many of its tiles changed, which is cheaper than refresh_tile for every tile.
void MapView::refresh_area(int z, int x0, int y0, int x1, int y1) {
    if (z != _floor_z) {
        return;
    }
    const ChunkKey from = chunk_of(x0, y0);
    const ChunkKey to = chunk_of(x1, y1);
    for (int cy = from.y; cy <= to.y; ++cy) {
        for (int cx = from.x; cx <= to.x; ++cx) {
            _reload_chunk(ChunkKey{cx, cy});
        }
    }
}

void MapView::refresh_chunks(int z, const std::set<ChunkKey>& keys) {
    if (z != _floor_z) {
        return;
    }
    for (const ChunkKey& k : keys) {
        _reload_chunk(k);
    }
}

void MapView::_reload_chunk(ChunkKey key) {
    if (is_loaded(key)) {
        // The old chunk must go first: storing a new entry over it would lose the only pointers to
        // its nodes and leave them in the tree, drawn twice.
        _unload_chunk(key);
        _load_chunk(key);
    }
}

void MapView::update_roof(TilePos player) {
    // Smaller z is higher, so z - 1 is the floor overhead. Roofs are hidden when the player, at
    // the surface or above, has a tile right above; in the open, underground or without a map they
    // are wanted.
    _roofs_wanted = player.z > SURFACE_FLOOR || _map == nullptr || !_map->has_tile(TilePos{player.x, player.y, player.z - 1});
    _roof_node->set_visible(_roofs_enabled && _roofs_wanted);
}

bool MapView::roofs_shown() const { return _roof_node->is_visible(); }

bool MapView::roof_covers(int x, int y) const {
    // The floor must be at least 1 so that there is one above it to ask about.
    return roofs_shown() && _map != nullptr && _floor_z >= 1 && _floor_z <= SURFACE_FLOOR &&
           _map->has_tile(TilePos{x, y, _floor_z - 1}) && _map->has_tile(TilePos{x, y, _floor_z});
}

void MapView::set_roofs_enabled(bool enabled) {
    _roofs_enabled = enabled;
    _roof_node->set_visible(_roofs_enabled && _roofs_wanted);
}

// Judged by the lowest id of the tile and only above the surface. _scan_chunk and row_draws must
// both ask it, or a tile left out of the ground would still show its items.
bool MapView::_skips_tile(int first_id) const {
    return _floor_z < SURFACE_FLOOR && is_roof(first_id) && first_id != TOWER_ROOF;
}

const ChunkContent* MapView::chunk(ChunkKey key) const {
    const auto it = _chunks.find(key);
    return it == _chunks.end() ? nullptr : &it->second->content;
}

AtlasCell MapView::layer_cell(int layer, int x, int y) const {
    const ChunkContent* c = chunk(chunk_of(x, y));
    if (c == nullptr || layer < 0 || layer >= LAYER_COUNT || layer >= c->used_layers) {
        return {};
    }
    const ChunkKey k = chunk_of(x, y);
    // Place within the chunk, row by row. For x = -1 the chunk is -1, and -1 + CHUNK is the last
    // column. The cells can be indexed without a size test because _scan_chunk fills every layer
    // below used_layers.
    const int i = (y - k.y * CHUNK) * CHUNK + (x - k.x * CHUNK);
    return c->cells[static_cast<std::size_t>(layer)][static_cast<std::size_t>(i)];
}

int MapView::cell_frames(AtlasCell cell) const {
    const auto it = _cell_frames.find({cell.col, cell.row});
    return it == _cell_frames.end() ? 1 : it->second;
}

// Reads the tiles into plain data without making nodes. Grounds and borders become atlas cells or
// loose sprites, while for items only the rows they occur in are noted, since row nodes read the
// ids themselves. Cell and roof positions count from the chunk's corner; row numbers are world
// tiles.
ChunkContent MapView::_scan_chunk(ChunkKey key) const {
    ChunkContent content;
    if (_map == nullptr) {
        return content;
    }
    std::vector<bool> item_rows(CHUNK, false);
    std::vector<bool> top_rows(CHUNK, false);
    for (int row = 0; row < CHUNK; ++row) {
        for (int col = 0; col < CHUNK; ++col) {
            const int tx = key.x * CHUNK + col;
            const int ty = key.y * CHUNK + row;
            const std::vector<MapData::Id> ids = _map->get_tile(TilePos{tx, ty, _floor_z});
            if (ids.empty()) {
                continue;
            }
            if (_skips_tile(static_cast<int>(ids[0]))) {
                continue;
            }
            bool had_ground = false;
            int next_layer = 1;
            for (const MapData::Id raw : ids) {
                const int id = static_cast<int>(raw);
                const ThingEntry& e = _things.item(id);
                if (e.empty()) {
                    continue;
                }
                if (e.ground || e.border) {
                    const AtlasCell cell = _ground_tileset.coords(id, tx, ty);
                    if (cell.col < 0) {
                        content.loose.push_back(LooseGround{id, col * T, row * T, tx, ty});
                        // Leaves had_ground and next_layer alone, so a later ground that does have
                        // a cell can still take layer 0.
                        continue;
                    }
                    int layer = 0;
                    // The first ground takes layer 0; borders and further grounds take 1, 2 and on
                    // in stacking order. Once BORDER_LAYERS is reached the rest share that last
                    // layer, where the latest replaces the one before.
                    if (e.ground && !had_ground) {
                        had_ground = true;
                    } else {
                        layer = std::min(next_layer++, BORDER_LAYERS);
                    }
                    auto& cells = content.cells[static_cast<std::size_t>(layer)];
                    if (cells.empty()) {
                        cells.assign(CHUNK * CHUNK, AtlasCell{});
                    }
                    cells[static_cast<std::size_t>(row * CHUNK + col)] = cell;
                    content.used_layers = std::max(content.used_layers, layer + 1);
                } else if (e.top) {
                    top_rows[static_cast<std::size_t>(row)] = true;
                } else {
                    item_rows[static_cast<std::size_t>(row)] = true;
                }
            }
            if (auto roof = Roofs::gather(*_map, tx, ty, _floor_z, col * T, row * T)) {
                content.roof_cells.push_back(*roof);
            }
        }
    }
    // Flags become world row numbers, each row listed once and only if it holds something, so
    // empty rows get no node.
    for (int row = 0; row < CHUNK; ++row) {
        if (item_rows[static_cast<std::size_t>(row)]) {
            content.item_rows.push_back(key.y * CHUNK + row);
        }
        if (top_rows[static_cast<std::size_t>(row)]) {
            content.top_rows.push_back(key.y * CHUNK + row);
        }
    }
    // Layers below the highest used one still need their cells for erasing and drawing.
    for (int layer = 0; layer < content.used_layers; ++layer) {
        auto& cells = content.cells[static_cast<std::size_t>(layer)];
        if (cells.empty()) {
            cells.assign(CHUNK * CHUNK, AtlasCell{});
        }
    }
    return content;
}

// The chunk must not be loaded already. The nodes can be made before the entry is stored because
// row nodes ask the map, not _chunks. perf_load_ms keeps the longest load so far, not the latest.
void MapView::_load_chunk(ChunkKey key) {
    const auto started = std::chrono::steady_clock::now();
    auto chunk = std::make_unique<LoadedChunk>();
    chunk->content = _scan_chunk(key);
    _make_nodes(key, *chunk);
    _chunks[key] = std::move(chunk);
    ++_loads_done;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    perf_load_ms = std::max(perf_load_ms, ms);
}

void MapView::_make_nodes(ChunkKey key, LoadedChunk& chunk) {
    const ChunkContent& c = chunk.content;
    if (c.used_layers > 0) {
        // The atlas is uploaded when a chunk first needs it, and all chunks share that texture.
        // With an empty atlas it stays null, which TileLayersNode allows for.
        if (!_atlas_texture && !_ground_tileset.tileset().atlas.empty()) {
            _atlas_texture = Texture::from_image(_ground_tileset.tileset().atlas);
        }
        chunk.nodes.push_back(
            static_cast<CanvasItem*>(add_child(std::make_unique<TileLayersNode>(*this, key, c, _atlas_texture))));
    }
    if (!c.loose.empty()) {
        chunk.nodes.push_back(static_cast<CanvasItem*>(add_child(std::make_unique<LooseGroundNode>(*this, key, c.loose))));
    }
    for (const bool top : {false, true}) {
        for (const int row : top ? c.top_rows : c.item_rows) {
            auto* node = static_cast<RowNode*>(add_child(std::make_unique<RowNode>(*this, key.x, row, top)));
            chunk.nodes.push_back(node);
            chunk.rows.push_back(node);
        }
    }
    if (!c.roof_cells.empty()) {
        chunk.roof = static_cast<CanvasItem*>(
            _roof_node->add_child(std::make_unique<RoofChunkNode>(_things, key, c.roof_cells)));
    }
}

void MapView::_unload_chunk(ChunkKey key) {
    const auto it = _chunks.find(key);
    if (it == _chunks.end()) {
        return;
    }
    for (CanvasItem* node : it->second->nodes) {
        // Releasing comes before erasing, since the entry holds the pointers.
        release(node);
    }
    release(it->second->roof);
    _chunks.erase(it);
}

// Rows without animated items keep their textures, and tile layers follow the ground clock
// instead, so a step redoes only the rows that can look different.
void MapView::_on_anim_step() {
    for (auto& [key, chunk] : _chunks) {
        for (RowNode* row : chunk->rows) {
            if (row->animated()) {
                row->mark_stale();
            }
        }
    }
}

// The items of one row in drawing order: tiles from left to right, as compose_runs needs, and each
// tile's stack from the bottom up. Ordinary and top items are asked for separately.
std::vector<ItemDraw> MapView::row_draws(int chunk_x, int row_y, bool top) const {
    std::vector<ItemDraw> draws;
    if (_map == nullptr) {
        return draws;
    }
    for (int col = 0; col < CHUNK; ++col) {
        const int tx = chunk_x * CHUNK + col;
        const std::vector<MapData::Id> ids = _map->get_tile(TilePos{tx, row_y, _floor_z});
        if (ids.empty() || _skips_tile(static_cast<int>(ids[0]))) {
            continue;
        }
        int elevation = 0;
        for (const MapData::Id raw : ids) {
            const int id = static_cast<int>(raw);
            const ThingEntry& e = _things.item(id);
            if (e.empty() || e.ground || e.border || e.top != top) {
                continue;
            }
            draws.push_back(ItemDraw{id, tx * T, row_y * T, tx, row_y, elevation});
            // Each item lifts those after it on the tile, up to the cap: three items with an elev
            // of 8 are drawn at 0, 8 and 16 if the cap allows. Items of the other kind were
            // skipped above and lift nothing here.
            elevation = std::min(elevation + e.elev, ELEVATION_CAP);
        }
    }
    return draws;
}

// Goes through the same draws as the picture, so items on skipped tiles do not make a row count as
// animated.
bool MapView::row_animated(int chunk_x, int row_y, bool top) const {
    for (const ItemDraw& d : row_draws(chunk_x, row_y, top)) {
        if (_things.item(d.id).frames > 1) {
            return true;
        }
    }
    return false;
}

}  // namespace quelmar
