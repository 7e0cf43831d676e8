#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/furniture.hpp"
#include "data/houses.hpp"
#include "engine/canvas_item.hpp"
#include "engine/color.hpp"
#include "engine/image.hpp"
#include "engine/json_util.hpp"
#include "engine/signal.hpp"
#include "map/tile_pos.hpp"
#include "world/world.hpp"

namespace quelmar {

// Furnishing of rented houses: lays every house's furniture into the map, so that drawing,
// walking and blocking need nothing special, and lets the owner place, turn, take back and put
// away furniture from inside with a live preview. Online the server checks and stores every
// change; a house in `offline_data` is changed here at once.
class HouseDeco : public CanvasItem {
public:
    enum class Button { left, right, middle, wheel_up, wheel_down };

    static constexpr int CHUNK = 16;
    static constexpr Color WARN_COLOR{1.0f, 0.75f, 0.5f, 1.0f};
    static constexpr Color MODE_COLOR{0.85f, 0.9f, 1.0f, 1.0f};
    static constexpr Color OFF_COLOR{0.8f, 0.8f, 0.8f, 1.0f};
    static constexpr Color REFUSAL_COLOR{1.0f, 0.7f, 0.5f, 1.0f};
    static constexpr Color HIDDEN_COLOR{0.8f, 0.85f, 1.0f, 1.0f};
    static constexpr Color GHOST_FITS{0.6f, 1.0f, 0.6f, 0.75f};
    static constexpr Color GHOST_REFUSED{1.0f, 0.4f, 0.4f, 0.6f};
    static constexpr float GHOST_FILL_ALPHA = 0.18f;
    static constexpr Color PIECE_OUTLINE{1.0f, 0.85f, 0.35f, 0.9f};
    static constexpr Color ORIGINAL_OUTLINE{0.7f, 0.85f, 1.0f, 0.8f};

    // What the preview shows now: the ghost of the piece in hand, or the outlined tiles.
    struct Preview {
        struct Part {
            GridPoint tile;
            int sprite = 0;
        };
        std::vector<Part> ghost;
        bool fits = false;
        std::vector<GridPoint> outline;
        Color outline_color;
        bool empty() const { return ghost.empty() && outline.empty(); }
    };

    explicit HouseDeco(World& world);

    // Lays the furnishing of every house of the table (and of `offline_data`) over the map.
    void apply(const Json& owners);
    // The house whose inside tile the hero stands on, when the hero owns it; else empty.
    const HouseDef& my_house() const;
    void start_place(const std::string& key);
    void toggle();
    void stop();
    // A press on a tile while the mode is on; true when it was handled.
    bool click(TilePos tile, Button button);

    // The map's own sprites of a tile of floor z, under any furnishing.
    SpriteList base_tile(int x, int y, int z) const;
    BaseTiles base_for(int z) const;
    // The offline furnishing of a house, else its public entry's.
    HouseDecor decor_of(const std::string& id) const;
    Preview preview() const;

    std::unordered_map<TilePos, SpriteList, TileHash> pristine;
    bool active = false;
    std::string house_id;
    std::string placing;
    int variant = 0;
    GridPoint hover{-1, -1};
    std::map<std::string, HouseDecor> offline_data;
    bool lock_hover = false;

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double dt) override;
    void draw(Renderer& renderer) override;

private:
    // Turns the mode on in the hero's own house, or says why not.
    bool _begin(const char* refusal);
    bool _offline_house() const { return offline_data.contains(house_id); }
    void _send(const std::string& action, const std::string& arg);
    void _relay();
    bool _place(TilePos tile);
    bool _on_piece(int index, Button button);
    bool _hide_original(TilePos tile);
    // The sprite drawn once on a picture with room for sprites larger than a tile.
    const std::shared_ptr<const Image>& _ghost_picture(int sprite);

    World& _world;
    Connection _houses_link;
    std::map<int, std::shared_ptr<const Image>> _ghost_pictures;
};

}  // namespace quelmar
