#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/canvas_item.hpp"
#include "engine/signal.hpp"
#include "engine/texture.hpp"
#include "map/ground_tileset.hpp"
#include "map/map_data.hpp"
#include "map/roofs.hpp"
#include "map/things.hpp"
#include "map/tile_geometry.hpp"
#include "map/tile_pos.hpp"

namespace quelmar {

struct ChunkKey {
    int x = 0;
    int y = 0;
    auto operator<=>(const ChunkKey&) const = default;
};

// One item sprite of a row, ready to draw: its tile's top-left pixel, the tile for its pattern
// and the elevation it is lifted by.
struct ItemDraw {
    int id = 0;
    int x = 0;
    int y = 0;
    int tile_x = 0;
    int tile_y = 0;
    int elevation = 0;
    bool operator==(const ItemDraw&) const = default;
};

// A ground or border sprite that has no atlas cell, drawn by the chunk's ground node.
struct LooseGround {
    int id = 0;
    int x = 0;  // pixel place inside the chunk
    int y = 0;
    int tile_x = 0;
    int tile_y = 0;
};

// What one chunk load found: cells per tile layer, loose grounds, the rows with items, roofs.
struct ChunkContent {
    int used_layers = 0;
    // Per layer, 256 cells (row-major) once the layer is used.
    std::array<std::vector<AtlasCell>, 7> cells;
    std::vector<LooseGround> loose;
    std::vector<int> item_rows;  // map rows with ordinary items
    std::vector<int> top_rows;   // map rows with "top" items
    std::vector<RoofCell> roof_cells;
};

// Draws one floor of the map about a point in chunks of 16 x 16 tiles, loaded as the point
// moves. Grounds and borders go into seven tile layers over the ground atlas; items are drawn
// by row nodes that sort with the creatures by their vertical position; roofs lie above all.
// Each chunk's static pictures (grounds, rows, roofs) are drawn once into textures and only
// redrawn when they change, so a frame draws a few dozen textures.
class MapView : public CanvasItem {
public:
    static constexpr int T = TILE_SIDE;
    static constexpr int CHUNK = 16;
    static constexpr int LOAD_RADIUS = 2;
    static constexpr int LOADS_PER_FRAME = 2;
    static constexpr int BORDER_LAYERS = 6;
    static constexpr int LAYER_COUNT = 7;
    static constexpr int ELEVATION_CAP = 24;
    static constexpr int TOWER_ROOF = 177;
    static constexpr ChunkKey NO_CHUNK{1 << 20, 0};

    MapView(Things& things, GroundTileset& ground_tileset);
    ~MapView() override;

    void set_map(const MapData* map);
    const MapData* map() const { return _map; }
    void set_floor(int z);
    int floor_z() const { return _floor_z; }
    void update_view(int x, int y);
    void refresh_tile(TilePos pos);
    // Redraws each loaded chunk of the floor that meets the tile rectangle (x0, y0)-(x1, y1)
    // once, for changes that touch many tiles at a time.
    void refresh_area(int z, int x0, int y0, int x1, int y1);
    // Redraws each of these chunks of the floor once, when loaded.
    void refresh_chunks(int z, const std::set<ChunkKey>& keys);
    // Roofs show unless the player stands under the floor above.
    void update_roof(TilePos player);
    bool roofs_shown() const;
    // Whether a shown roof lies over a tile of this floor.
    bool roof_covers(int x, int y) const;
    // The second renderer of the surface floor keeps its roofs hidden for good.
    void set_roofs_enabled(bool enabled);

    // One frame's share of the queue: up to two chunks.
    void load_queued();

    static ChunkKey chunk_of(int x, int y);
    static bool is_roof(int id);

    // Inspection, for the world's reports and for tests.
    bool is_loaded(ChunkKey key) const { return _chunks.count(key) != 0; }
    std::size_t loaded_count() const { return _chunks.size(); }
    const std::deque<ChunkKey>& queue() const { return _queue; }
    ChunkKey center_chunk() const { return _center_chunk; }
    const ChunkContent* chunk(ChunkKey key) const;
    // The cell of a tile layer at a tile; (-1, -1) when none or not loaded.
    AtlasCell layer_cell(int layer, int x, int y) const;
    // The sprites a row node draws now, in drawing order.
    std::vector<ItemDraw> row_draws(int chunk_x, int row_y, bool top) const;
    // Whether any item of that row has more than one frame.
    bool row_animated(int chunk_x, int row_y, bool top) const;
    int loads_done() const { return _loads_done; }

    Things& things() const { return _things; }
    const GroundTileset& ground_tileset() const { return _ground_tileset; }
    double ground_time() const { return _ground_time; }
    // Frames of the animated atlas tile starting at a cell (1 when not animated).
    int cell_frames(AtlasCell cell) const;

    // Longest single chunk load since the world last reset it, in milliseconds.
    double perf_load_ms = 0.0;

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;

private:
    struct LoadedChunk;

    void _clear();
    void _load_chunk(ChunkKey key);
    void _unload_chunk(ChunkKey key);
    void _reload_chunk(ChunkKey key);
    ChunkContent _scan_chunk(ChunkKey key) const;
    void _make_nodes(ChunkKey key, LoadedChunk& chunk);
    void _on_anim_step();
    // Roofs seen from above the surface are left out, the tower roof excepted.
    bool _skips_tile(int first_id) const;

    Things& _things;
    GroundTileset& _ground_tileset;
    const MapData* _map = nullptr;
    int _floor_z = SURFACE_FLOOR;
    std::map<ChunkKey, std::unique_ptr<LoadedChunk>> _chunks;
    ChunkKey _center_chunk = NO_CHUNK;
    std::deque<ChunkKey> _queue;
    CanvasItem* _roof_node = nullptr;
    bool _roofs_enabled = true;
    bool _roofs_wanted = true;
    Connection _anim_connection;
    std::map<std::pair<int, int>, int> _cell_frames;
    std::shared_ptr<Texture> _atlas_texture;
    double _ground_time = 0.0;
    int _loads_done = 0;
};

}  // namespace quelmar
