#include "map/map_view.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/renderer.hpp"
#include "map/sprite_textures.hpp"

namespace quelmar {

namespace {

constexpr int CHUNK_PIXELS = MapView::CHUNK * MapView::T;

int floor_div(int value, int divisor) {
    const int q = value / divisor;
    return (value % divisor != 0 && ((value < 0) != (divisor < 0))) ? q - 1 : q;
}

// Frees a node at the end of the frame, or at once outside a running tree.
void release(Node* node) {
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
        const int right = d.x + MapView::T - e.offset_x - d.elevation;
        const int bottom = d.y + MapView::T - e.offset_y - d.elevation;
        const int left = right - w;
        const int top = bottom - h;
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
    std::vector<PlacedPicture> out;
    std::size_t start = 0;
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
    void mark_stale() { stale_ = true; }

    void draw(Renderer& renderer) override {
        if (stale_) {
            stale_ = false;
            pieces_.clear();
            for (PlacedPicture& p : compose()) {
                pieces_.push_back(Piece{Texture::from_image(std::move(p.image)), p.origin});
            }
        }
        for (const Piece& p : pieces_) {
            if (on_screen(renderer, FRect{p.origin.x, p.origin.y, static_cast<float>(p.texture->width()),
                                          static_cast<float>(p.texture->height())})) {
                renderer.draw_texture(*p.texture, p.origin);
            }
        }
    }

protected:
    virtual std::vector<PlacedPicture> compose() = 0;

private:
    struct Piece {
        std::shared_ptr<Texture> texture;
        Vec2 origin;
    };
    bool stale_ = true;
    std::vector<Piece> pieces_;
};

// One row of a chunk's items, ordinary or "top".
class RowNode final : public CachedPicture {
public:
    RowNode(const MapView& view, int chunk_x, int row_y, bool top)
        : CachedPicture(top ? "TopRow" : "Row"), view_(view), chunk_x_(chunk_x), row_y_(row_y), top_(top) {
        set_position(Vec2{static_cast<float>(chunk_x * CHUNK_PIXELS), static_cast<float>(MapView::T * row_y + 31)});
        set_z_index(top ? 1 : 0);
        animated_ = view.row_animated(chunk_x, row_y, top);
    }
    bool animated() const { return animated_; }

protected:
    std::vector<PlacedPicture> compose() override {
        animated_ = view_.row_animated(chunk_x_, row_y_, top_);
        return compose_runs(view_.things(), view_.row_draws(chunk_x_, row_y_, top_), position());
    }

private:
    const MapView& view_;
    int chunk_x_;
    int row_y_;
    bool top_;
    bool animated_ = false;
};

// Grounds without an atlas cell, drawn once.
class LooseGroundNode final : public CachedPicture {
public:
    LooseGroundNode(const MapView& view, ChunkKey key, std::vector<LooseGround> sprites)
        : CachedPicture("Ground"), view_(view), sprites_(std::move(sprites)) {
        set_position(Vec2{static_cast<float>(key.x * CHUNK_PIXELS), static_cast<float>(key.y * CHUNK_PIXELS)});
        set_z_index(-10);
    }

protected:
    std::vector<PlacedPicture> compose() override {
        std::vector<ItemDraw> draws;
        draws.reserve(sprites_.size());
        for (const LooseGround& s : sprites_) {
            draws.push_back(ItemDraw{s.id, s.x, s.y, s.tile_x, s.tile_y, 0});
        }
        return compose_runs(view_.things(), draws, Vec2{});
    }

private:
    const MapView& view_;
    std::vector<LooseGround> sprites_;
};

// The chunk's seven tile layers: the still tiles baked into one picture, the animated ones
// drawn from the atlas each frame with the atlas clock. Holds its own copy of the cells, since
// a chunk reloaded mid-frame is forgotten before its old nodes are freed.
class TileLayersNode final : public CanvasItem {
public:
    TileLayersNode(const MapView& view, ChunkKey key, const ChunkContent& content,
                   std::shared_ptr<Texture> atlas_texture)
        : CanvasItem("TileLayers"),
          view_(view),
          content_{content.used_layers, content.cells, {}, {}, {}, {}},
          atlas_texture_(std::move(atlas_texture)) {
        set_position(Vec2{static_cast<float>(key.x * CHUNK_PIXELS), static_cast<float>(key.y * CHUNK_PIXELS)});
        set_z_index(-20);
    }

    void draw(Renderer& renderer) override {
        if (!on_screen(renderer, FRect{0, 0, CHUNK_PIXELS, CHUNK_PIXELS})) {
            return;
        }
        if (!baked_) {
            bake();
        }
        if (still_) {
            // A chunk without holes is copied, not blended: the cheapest picture of a frame.
            renderer.draw_texture(*still_, FRect{0, 0, CHUNK_PIXELS, CHUNK_PIXELS}, FRect{0, 0, CHUNK_PIXELS, CHUNK_PIXELS},
                                  Color{}, 0.0f, false, false, opaque_ ? BlendMode::none : BlendMode::alpha);
        }
        if (!atlas_texture_) {
            return;
        }
        const long phase = static_cast<long>(std::floor(view_.ground_time() / GroundTileset::ANIM_MS));
        for (const int i : moving_tiles_) {
            const float x = static_cast<float>((i % MapView::CHUNK) * MapView::T);
            const float y = static_cast<float>((i / MapView::CHUNK) * MapView::T);
            for (int layer = 0; layer < content_.used_layers; ++layer) {
                const AtlasCell cell = content_.cells[static_cast<std::size_t>(layer)][static_cast<std::size_t>(i)];
                if (cell.col < 0) {
                    continue;
                }
                const int frames = view_.cell_frames(cell);
                const int col = cell.col + static_cast<int>(phase % frames);
                renderer.draw_texture(*atlas_texture_,
                                      FRect{static_cast<float>(col * MapView::T), static_cast<float>(cell.row * MapView::T),
                                            MapView::T, MapView::T},
                                      FRect{x, y, MapView::T, MapView::T});
            }
        }
    }

private:
    void bake() {
        baked_ = true;
        const Image& atlas = view_.ground_tileset().tileset().atlas;
        Image picture(CHUNK_PIXELS, CHUNK_PIXELS);
        bool any = false;
        for (int i = 0; i < MapView::CHUNK * MapView::CHUNK; ++i) {
            bool moving = false;
            for (int layer = 0; layer < content_.used_layers; ++layer) {
                const AtlasCell cell = content_.cells[static_cast<std::size_t>(layer)][static_cast<std::size_t>(i)];
                moving = moving || (cell.col >= 0 && view_.cell_frames(cell) > 1);
            }
            if (moving) {
                moving_tiles_.push_back(i);
                continue;
            }
            const int x = (i % MapView::CHUNK) * MapView::T;
            const int y = (i / MapView::CHUNK) * MapView::T;
            for (int layer = 0; layer < content_.used_layers; ++layer) {
                const AtlasCell cell = content_.cells[static_cast<std::size_t>(layer)][static_cast<std::size_t>(i)];
                if (cell.col < 0) {
                    continue;
                }
                const IntRect source{cell.col * MapView::T, cell.row * MapView::T, MapView::T, MapView::T};
                if (layer == 0) {
                    picture.blit(atlas, source, x, y);
                } else {
                    picture.blend(atlas, source, x, y);
                }
                any = true;
            }
        }
        if (any) {
            opaque_ = moving_tiles_.empty();
            const auto& bytes = picture.bytes();
            for (std::size_t i = 3; opaque_ && i < bytes.size(); i += 4) {
                opaque_ = bytes[i] == 255;
            }
            still_ = Texture::from_image(std::move(picture));
        }
    }

    const MapView& view_;
    const ChunkContent content_;
    std::shared_ptr<Texture> atlas_texture_;
    std::shared_ptr<Texture> still_;
    std::vector<int> moving_tiles_;
    bool baked_ = false;
    bool opaque_ = false;
};

// A chunk's roofs, drawn once into a render target.
class RoofChunkNode final : public CanvasItem {
public:
    RoofChunkNode(const Things& things, ChunkKey key, std::vector<RoofCell> cells)
        : CanvasItem("RoofChunk"), things_(things), cells_(std::move(cells)) {
        set_position(Vec2{static_cast<float>(key.x * CHUNK_PIXELS), static_cast<float>(key.y * CHUNK_PIXELS)});
        float left = CHUNK_PIXELS;
        float top = CHUNK_PIXELS;
        float right = 0;
        float bottom = 0;
        for (const RoofCell& c : cells_) {
            left = std::min(left, static_cast<float>(c.place_x));
            top = std::min(top, static_cast<float>(c.place_y));
            right = std::max(right, static_cast<float>(c.place_x + MapView::T));
            bottom = std::max(bottom, static_cast<float>(c.place_y + MapView::T));
        }
        // The overhang reaches 12 pixels left, the gable a tile right, eave and gable below.
        left = std::max(left - 12.0f, -static_cast<float>(Roofs::PAD_LEFT));
        right = std::min(right + 32.0f, static_cast<float>(CHUNK_PIXELS + Roofs::PAD_RIGHT));
        bottom = std::min(bottom + 40.0f, static_cast<float>(CHUNK_PIXELS + Roofs::PAD_BOTTOM));
        used_ = FRect{left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
    }

    void draw(Renderer& renderer) override {
        if (!drawn_) {
            drawn_ = true;
            target_ = renderer.create_target(CHUNK_PIXELS + Roofs::PAD_LEFT + Roofs::PAD_RIGHT,
                                             CHUNK_PIXELS + Roofs::PAD_BOTTOM);
            if (target_) {
                const Color saved = renderer.modulate();
                renderer.push_target(target_);
                renderer.set_modulate(Color{});
                renderer.clear(Color{0, 0, 0, 0});
                renderer.set_transform(Transform2D{{1, 1}, {static_cast<float>(Roofs::PAD_LEFT), 0}});
                Roofs::draw_cells(renderer, things_, cells_);
                renderer.pop_target();
                renderer.set_modulate(saved);
            }
        }
        if (target_) {
            // Only the part the cells cover, so the empty rest of the chunk is not blended.
            const FRect source{used_.x + static_cast<float>(Roofs::PAD_LEFT), used_.y, used_.w, used_.h};
            if (on_screen(renderer, used_)) {
                renderer.draw_texture(*target_, source, used_);
            }
        } else {
            Roofs::draw_cells(renderer, things_, cells_);  // no render targets here: draw each frame
        }
    }

private:
    const Things& things_;
    std::vector<RoofCell> cells_;
    std::shared_ptr<Texture> target_;
    FRect used_;
    bool drawn_ = false;
};

}  // namespace

struct MapView::LoadedChunk {
    ChunkContent content;
    std::vector<CanvasItem*> nodes;  // children of the view
    std::vector<RowNode*> rows;
    CanvasItem* roof = nullptr;      // child of the roof node
};

MapView::MapView(Things& things, GroundTileset& ground_tileset)
    : CanvasItem("MapView"), things_(things), ground_tileset_(ground_tileset) {
    set_y_sort(true);
    ground_tileset_.build(things_);
    for (const AtlasTile& tile : ground_tileset_.tileset().tiles) {
        if (tile.frames > 1) {
            cell_frames_[{tile.cell.col, tile.cell.row}] = tile.frames;
        }
    }
    auto roof = std::make_unique<CanvasItem>("Roofs");
    roof->set_z_index(40);
    roof->set_position(Vec2{-32, -16});
    roof_node_ = static_cast<CanvasItem*>(add_child(std::move(roof)));
    anim_connection_ = things_.anim_step.connect([this] { _on_anim_step(); });
}

MapView::~MapView() = default;

void MapView::enter_tree() { set_y_sort(true); }

void MapView::exit_tree() {}

void MapView::process(double dt) {
    ground_time_ += dt;
    load_queued();
}

ChunkKey MapView::chunk_of(int x, int y) { return ChunkKey{floor_div(x, CHUNK), floor_div(y, CHUNK)}; }

bool MapView::is_roof(int id) {
    return (id >= 177 && id <= 190) || (id >= 471 && id <= 490) || (id >= 505 && id <= 508) ||
           (id >= 901 && id <= 918);
}

void MapView::set_map(const MapData* map) {
    map_ = map;
    _clear();
}

void MapView::set_floor(int z) {
    if (z == floor_z_) {
        return;
    }
    floor_z_ = z;
    _clear();
}

void MapView::_clear() {
    std::vector<ChunkKey> keys;
    keys.reserve(chunks_.size());
    for (const auto& [key, chunk] : chunks_) {
        keys.push_back(key);
    }
    for (const ChunkKey& key : keys) {
        _unload_chunk(key);
    }
    queue_.clear();
    center_chunk_ = NO_CHUNK;
}

void MapView::update_view(int x, int y) {
    const ChunkKey c = chunk_of(x, y);
    if (c == center_chunk_) {
        return;
    }
    const bool first_load = chunks_.empty();
    center_chunk_ = c;
    auto wanted = [&](ChunkKey k) { return std::abs(k.x - c.x) <= LOAD_RADIUS && std::abs(k.y - c.y) <= LOAD_RADIUS; };
    std::vector<ChunkKey> stale;
    for (const auto& [key, chunk] : chunks_) {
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
    std::stable_sort(missing.begin(), missing.end(), [&](ChunkKey a, ChunkKey b) {
        const int da = (a.x - c.x) * (a.x - c.x) + (a.y - c.y) * (a.y - c.y);
        const int db = (b.x - c.x) * (b.x - c.x) + (b.y - c.y) * (b.y - c.y);
        return da < db;
    });
    queue_.clear();
    for (const ChunkKey& k : missing) {
        if (first_load || (std::abs(k.x - c.x) <= 1 && std::abs(k.y - c.y) <= 1)) {
            _load_chunk(k);
        } else {
            queue_.push_back(k);
        }
    }
}

void MapView::load_queued() {
    int loaded = 0;
    while (loaded < LOADS_PER_FRAME && !queue_.empty()) {
        const ChunkKey k = queue_.front();
        queue_.pop_front();
        if (is_loaded(k)) {
            continue;
        }
        _load_chunk(k);
        ++loaded;
    }
}

void MapView::refresh_tile(TilePos pos) {
    if (pos.z != floor_z_) {
        return;
    }
    const ChunkKey k = chunk_of(pos.x, pos.y);
    if (!is_loaded(k)) {
        return;
    }
    _unload_chunk(k);
    _load_chunk(k);
}

void MapView::refresh_area(int z, int x0, int y0, int x1, int y1) {
    if (z != floor_z_) {
        return;
    }
    const ChunkKey from = chunk_of(x0, y0);
    const ChunkKey to = chunk_of(x1, y1);
    for (int cy = from.y; cy <= to.y; ++cy) {
        for (int cx = from.x; cx <= to.x; ++cx) {
            const ChunkKey k{cx, cy};
            if (is_loaded(k)) {
                _unload_chunk(k);
                _load_chunk(k);
            }
        }
    }
}

void MapView::update_roof(TilePos player) {
    roofs_wanted_ = player.z > SURFACE_FLOOR || map_ == nullptr || !map_->has_tile(TilePos{player.x, player.y, player.z - 1});
    roof_node_->set_visible(roofs_enabled_ && roofs_wanted_);
}

bool MapView::roofs_shown() const { return roof_node_->is_visible(); }

bool MapView::roof_covers(int x, int y) const {
    return roofs_shown() && map_ != nullptr && floor_z_ >= 1 && floor_z_ <= SURFACE_FLOOR &&
           map_->has_tile(TilePos{x, y, floor_z_ - 1}) && map_->has_tile(TilePos{x, y, floor_z_});
}

void MapView::set_roofs_enabled(bool enabled) {
    roofs_enabled_ = enabled;
    roof_node_->set_visible(roofs_enabled_ && roofs_wanted_);
}

bool MapView::_skips_tile(int first_id) const {
    return floor_z_ < SURFACE_FLOOR && is_roof(first_id) && first_id != TOWER_ROOF;
}

const ChunkContent* MapView::chunk(ChunkKey key) const {
    const auto it = chunks_.find(key);
    return it == chunks_.end() ? nullptr : &it->second->content;
}

AtlasCell MapView::layer_cell(int layer, int x, int y) const {
    const ChunkContent* c = chunk(chunk_of(x, y));
    if (c == nullptr || layer < 0 || layer >= LAYER_COUNT || layer >= c->used_layers) {
        return {};
    }
    const ChunkKey k = chunk_of(x, y);
    const int i = (y - k.y * CHUNK) * CHUNK + (x - k.x * CHUNK);
    return c->cells[static_cast<std::size_t>(layer)][static_cast<std::size_t>(i)];
}

int MapView::cell_frames(AtlasCell cell) const {
    const auto it = cell_frames_.find({cell.col, cell.row});
    return it == cell_frames_.end() ? 1 : it->second;
}

ChunkContent MapView::_scan_chunk(ChunkKey key) const {
    ChunkContent content;
    if (map_ == nullptr) {
        return content;
    }
    std::vector<bool> item_rows(CHUNK, false);
    std::vector<bool> top_rows(CHUNK, false);
    for (int row = 0; row < CHUNK; ++row) {
        for (int col = 0; col < CHUNK; ++col) {
            const int tx = key.x * CHUNK + col;
            const int ty = key.y * CHUNK + row;
            const std::vector<MapData::Id> ids = map_->get_tile(TilePos{tx, ty, floor_z_});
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
                const ThingEntry& e = things_.item(id);
                if (e.empty()) {
                    continue;
                }
                if (e.ground || e.border) {
                    const AtlasCell cell = ground_tileset_.coords(id, tx, ty);
                    if (cell.col < 0) {
                        content.loose.push_back(LooseGround{id, col * T, row * T, tx, ty});
                        continue;
                    }
                    int layer = 0;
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
            if (auto roof = Roofs::gather(*map_, tx, ty, floor_z_, col * T, row * T)) {
                content.roof_cells.push_back(*roof);
            }
        }
    }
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

void MapView::_load_chunk(ChunkKey key) {
    const auto started = std::chrono::steady_clock::now();
    auto chunk = std::make_unique<LoadedChunk>();
    chunk->content = _scan_chunk(key);
    _make_nodes(key, *chunk);
    chunks_[key] = std::move(chunk);
    ++loads_done_;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    perf_load_ms = std::max(perf_load_ms, ms);
}

void MapView::_make_nodes(ChunkKey key, LoadedChunk& chunk) {
    const ChunkContent& c = chunk.content;
    if (c.used_layers > 0) {
        if (!atlas_texture_ && !ground_tileset_.tileset().atlas.empty()) {
            atlas_texture_ = Texture::from_image(ground_tileset_.tileset().atlas);
        }
        chunk.nodes.push_back(
            static_cast<CanvasItem*>(add_child(std::make_unique<TileLayersNode>(*this, key, c, atlas_texture_))));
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
            roof_node_->add_child(std::make_unique<RoofChunkNode>(things_, key, c.roof_cells)));
    }
}

void MapView::_unload_chunk(ChunkKey key) {
    const auto it = chunks_.find(key);
    if (it == chunks_.end()) {
        return;
    }
    for (CanvasItem* node : it->second->nodes) {
        release(node);
    }
    release(it->second->roof);
    chunks_.erase(it);
}

void MapView::_on_anim_step() {
    for (auto& [key, chunk] : chunks_) {
        for (RowNode* row : chunk->rows) {
            if (row->animated()) {
                row->mark_stale();
            }
        }
    }
}

std::vector<ItemDraw> MapView::row_draws(int chunk_x, int row_y, bool top) const {
    std::vector<ItemDraw> draws;
    if (map_ == nullptr) {
        return draws;
    }
    for (int col = 0; col < CHUNK; ++col) {
        const int tx = chunk_x * CHUNK + col;
        const std::vector<MapData::Id> ids = map_->get_tile(TilePos{tx, row_y, floor_z_});
        if (ids.empty() || _skips_tile(static_cast<int>(ids[0]))) {
            continue;
        }
        int elevation = 0;
        for (const MapData::Id raw : ids) {
            const int id = static_cast<int>(raw);
            const ThingEntry& e = things_.item(id);
            if (e.empty() || e.ground || e.border || e.top != top) {
                continue;
            }
            draws.push_back(ItemDraw{id, tx * T, row_y * T, tx, row_y, elevation});
            elevation = std::min(elevation + e.elev, ELEVATION_CAP);
        }
    }
    return draws;
}

bool MapView::row_animated(int chunk_x, int row_y, bool top) const {
    for (const ItemDraw& d : row_draws(chunk_x, row_y, top)) {
        if (things_.item(d.id).frames > 1) {
            return true;
        }
    }
    return false;
}

}  // namespace quelmar
