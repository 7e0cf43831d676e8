#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/houses.hpp"
#include "data/items.hpp"
#include "data/sprite_flags.hpp"
#include "engine/json_util.hpp"

namespace quelmar {

// Sprite ids of one map tile from the ground upward; the last is the topmost.
using SpriteList = std::vector<int>;
// A tile of the house's floor as the map itself has it, before any furnishing.
using BaseTiles = std::function<SpriteList(int x, int y)>;

struct PlacedPiece {
    int x = 0;
    int y = 0;
    std::string key;
    int variant = 0;
    bool operator==(const PlacedPiece&) const = default;
};

struct HiddenSprite {
    int x = 0;
    int y = 0;
    int sprite = 0;
    bool operator==(const HiddenSprite&) const = default;
};

// The furnishing of one house: placed pieces in placing order, and the map's own furnishing
// that the owner put away.
struct HouseDecor {
    std::vector<PlacedPiece> furn;
    std::vector<HiddenSprite> hidden;

    // {"furn": [[x, y, key, variant], ...], "hidden": [[x, y, sprite], ...]}; a missing or
    // malformed list counts as empty.
    static HouseDecor from_json(const Json& record);
    Json to_json() const;
};

// What an accepted placement or turn stores.
struct FurnitureChoice {
    int v = 0;
};

// The furnishing rules, shared by client and server so both accept exactly the same
// placements. Refusals are texts for the player; "" means yes.
class Furniture {
public:
    Furniture() = delete;

    static constexpr int BASE_LIMIT = 6;
    // Two-tile beds of the map's own furnishing: a half and where its partner lies.
    struct BedPair {
        int sprite;
        int dx;
        int dy;
        int partner;
    };
    static constexpr BedPair BED_PAIRS[] = {{1199, 0, 1, 1200}, {1200, 0, -1, 1199}, {1201, 1, 0, 1202}, {1202, -1, 0, 1201}};

    static int limit(const HouseDef& house);
    static bool is_furniture(std::string_view key);
    static std::span<const FurnVariant> variants(std::string_view key);
    static bool is_wall(std::string_view key);
    // The parts of a variant; the index is taken modulo the number of variants.
    static std::vector<FurnPart> parts(std::string_view key, int variant);
    static bool is_wall_id(int sprite);
    static bool is_door_id(int sprite);

    // 0 when the tile is a plain stretch of back wall of the house, else -1.
    static int wall_side(const HouseDef& house, const SpriteList& sprites, GridPoint tile);
    // The tile's sprites as furnished.
    static SpriteList tile_with(const BaseTiles& base, const HouseDecor& decor, GridPoint tile);
    // Index in furn of the first piece with a part on the tile, or -1.
    static int piece_at(const HouseDecor& decor, GridPoint tile);
    // The map's own furnishing on the tile that the owner may put away, or 0.
    static int original_at(const SpriteFlags& flags, const BaseTiles& base, const HouseDecor& decor,
                           const HouseDef& house, GridPoint tile);
    // The entries that join `hidden` when that furnishing is put away (both halves of a bed).
    static std::vector<HiddenSprite> original_group(const SpriteFlags& flags, const BaseTiles& base,
                                                    const HouseDecor& decor, const HouseDef& house, GridPoint tile);
    // True when every free inside tile can be reached from the door.
    static bool connected(const SpriteFlags& flags, const BaseTiles& base, const HouseDecor& decor,
                          const HouseDef& house);

    static std::string can_place(const SpriteFlags& flags, const BaseTiles& base, const HouseDecor& decor,
                                 const HouseDef& house, std::string_view key, int variant, GridPoint origin,
                                 FurnitureChoice& out);
    static std::string can_rotate(const SpriteFlags& flags, const BaseTiles& base, const HouseDecor& decor,
                                  const HouseDef& house, int piece_index, FurnitureChoice& out);

    static bool is_walkable(const SpriteFlags& flags, const SpriteList& sprites);
    static bool is_bare(const SpriteFlags& flags, const SpriteList& sprites);
};

}  // namespace quelmar
