/*
 * Decides which furniture a player may place, turn or put away in a house, and leaves the saving
 * to the caller. The map's own sprites come in through BaseTiles and the player's changes through
 * HouseDecor; tile_with() merges the two into the tile as it looks now, and the placement, wall
 * and reachability checks work on that result. can_rotate() tries other variants by running
 * can_place() on a copy of the decor without the piece. Nothing here keeps state between calls.
 */
#include "data/furniture.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <set>
#include <utility>

#include "data/walls.hpp"

namespace quelmar {

namespace {

using Tile = std::pair<int, int>;

// Serves connected(), whose scan asks about every tile of the widened rectangle;
// HouseDef::is_inside() would walk the whole list each time.
std::set<Tile> inside_set(const HouseDef& house) {
    std::set<Tile> tiles;
    for (const GridPoint& t : house.inside) {
        tiles.emplace(t.x, t.y);
    }
    return tiles;
}

bool holds_door(const SpriteList& sprites) {
    return std::any_of(sprites.begin(), sprites.end(), Furniture::is_door_id);
}

// The % operator keeps the sign of the index, so a negative one needs count added: wrap(-1, 4) is
// 3 and wrap(5, 4) is 1. count must not be zero.
int wrap(int index, int count) {
    const int r = index % count;
    return r < 0 ? r + count : r;
}

}  // namespace

HouseDecor HouseDecor::from_json(const Json& record) {
    HouseDecor decor;
    if (!record.is_object()) {
        return decor;
    }
    if (const auto furn = record.find("furn"); furn != record.end() && furn->is_array()) {
        for (const Json& row : *furn) {
            // A row that is too short or lacks a text key is dropped alone while the rest load.
            // The key is not checked against the item table: a piece whose key has no variants
            // shows nowhere but still counts towards the limit in can_place().
            if (row.is_array() && row.size() >= 4 && row[2].is_string()) {
                decor.furn.push_back({static_cast<int>(as_int(row[0])), static_cast<int>(as_int(row[1])),
                                      row[2].get<std::string>(), static_cast<int>(as_int(row[3]))});
            }
        }
    }
    if (const auto hidden = record.find("hidden"); hidden != record.end() && hidden->is_array()) {
        for (const Json& row : *hidden) {
            if (row.is_array() && row.size() >= 3) {
                decor.hidden.push_back({static_cast<int>(as_int(row[0])), static_cast<int>(as_int(row[1])),
                                        static_cast<int>(as_int(row[2]))});
            }
        }
    }
    return decor;
}

// from_json() reads the columns by position, so their order must match. The order of the rows
// matters too: piece_at() returns indices into it and tile_with() stacks by it.
Json HouseDecor::to_json() const {
    Json furn_rows = Json::array();
    for (const PlacedPiece& piece : furn) {
        furn_rows.push_back(Json::array({piece.x, piece.y, piece.key, piece.variant}));
    }
    Json hidden_rows = Json::array();
    for (const HiddenSprite& entry : hidden) {
        hidden_rows.push_back(Json::array({entry.x, entry.y, entry.sprite}));
    }
    return Json{{"furn", std::move(furn_rows)}, {"hidden", std::move(hidden_rows)}};
}

// Integer division drops the half: size 25 gives 6 + 12 = 18 pieces.
int Furniture::limit(const HouseDef& house) { return BASE_LIMIT + house.size / 2; }

bool Furniture::is_furniture(std::string_view key) { return Items::get_item(key).type == "furniture"; }

std::span<const FurnVariant> Furniture::variants(std::string_view key) { return Items::get_item(key).furn; }

bool Furniture::is_wall(std::string_view key) { return Items::get_item(key).wall; }

std::vector<FurnPart> Furniture::parts(std::string_view key, int variant) {
    const std::span<const FurnVariant> all = variants(key);
    // Has to come before wrap(), which would divide by zero for an item without variants.
    if (all.empty()) {
        return {};
    }
    const FurnVariant chosen = all[static_cast<std::size_t>(wrap(variant, static_cast<int>(all.size())))];
    return {chosen.begin(), chosen.end()};
}

// Both ends of each range count. No wall id reaches 1012, where the door ids start, so a sprite is
// never both.
bool Furniture::is_wall_id(int sprite) {
    return (sprite >= 518 && sprite <= 900) || (sprite >= 962 && sprite <= 972) || (sprite >= 977 && sprite <= 986) ||
           sprite == 1010 || sprite == 1011;
}

bool Furniture::is_door_id(int sprite) {
    return (sprite >= 1012 && sprite <= 1086) || (sprite >= 2311 && sprite <= 2582);
}

// Needs at least one ground sprite and no blocking one anywhere in the stack; a tile without
// sprites is not walkable.
bool Furniture::is_walkable(const SpriteFlags& flags, const SpriteList& sprites) {
    bool ground = false;
    for (const int id : sprites) {
        if (flags.blocks(id)) {
            return false;
        }
        ground = ground || flags.is_ground(id);
    }
    return ground;
}

// Refuses a tile with a loose object that does not block, which is_walkable() would let through.
// An empty list counts as bare, so can_place() asks both.
bool Furniture::is_bare(const SpriteFlags& flags, const SpriteList& sprites) {
    return std::all_of(sprites.begin(), sprites.end(),
                       [&flags](int id) { return flags.is_ground(id) || flags.is_border(id); });
}

int Furniture::wall_side(const HouseDef& house, const SpriteList& sprites, GridPoint tile) {
    if (house.is_inside(tile.x, tile.y) || sprites.empty() || holds_door(sprites) ||
        std::none_of(sprites.begin(), sprites.end(), is_wall_id)) {
        return -1;
    }
    // The topmost sprite itself must be back wall, so anything lying over the wall refuses the
    // tile. The tile to the south must be floor of this house: for a wall at (10, 4), (10, 5) has
    // to be inside. The empty() test above protects back().
    return Walls::is_back_wall(sprites.back()) && house.is_inside(tile.x, tile.y + 1) ? 0 : -1;
}

SpriteList Furniture::tile_with(const BaseTiles& base, const HouseDecor& decor, GridPoint tile) {
    SpriteList sprites = base(tile.x, tile.y);
    for (const HiddenSprite& entry : decor.hidden) {
        if (entry.x == tile.x && entry.y == tile.y) {
            // Each entry takes away one copy of its sprite, so two equal sprites need two entries.
            // An entry whose sprite is not on the tile does nothing.
            if (const auto found = std::find(sprites.begin(), sprites.end(), entry.sprite); found != sprites.end()) {
                sprites.erase(found);
            }
        }
    }
    // Pieces go on top of the map's sprites in placing order, so the last one placed is the
    // topmost.
    for (const PlacedPiece& piece : decor.furn) {
        for (const FurnPart& part : parts(piece.key, piece.variant)) {
            if (piece.x + part.dx == tile.x && piece.y + part.dy == tile.y) {
                sprites.push_back(part.sprite);
            }
        }
    }
    return sprites;
}

int Furniture::piece_at(const HouseDecor& decor, GridPoint tile) {
    for (std::size_t i = 0; i < decor.furn.size(); ++i) {
        const PlacedPiece& piece = decor.furn[i];
        // Compares every part and not just the origin: a crosswise bed at (10, 5) is found from
        // (11, 5) as well.
        for (const FurnPart& part : parts(piece.key, piece.variant)) {
            if (piece.x + part.dx == tile.x && piece.y + part.dy == tile.y) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

int Furniture::original_at(const SpriteFlags& flags, const BaseTiles& base, const HouseDecor& decor,
                           const HouseDef& house, GridPoint tile) {
    // Reads the map and not tile_with(), so a piece the player placed is never offered as the
    // map's own.
    const SpriteList sprites = base(tile.x, tile.y);
    if (!house.is_inside(tile.x, tile.y)) {
        if (wall_side(house, sprites, tile) == 0) {
            return 0;
        }
        // An ornament of the map hanging on the north or west wall.
        const std::size_t n = sprites.size();
        // The ornament must be on top with a wall sprite right under it: wall then ornament
        // qualifies, wall then wall or wall then door does not. The test n < 2 comes first because
        // n is unsigned and n - 2 would wrap round to a huge index.
        if (n < 2 || !is_wall_id(sprites[n - 2]) || is_wall_id(sprites[n - 1]) || is_door_id(sprites[n - 1]) ||
            !(house.is_inside(tile.x, tile.y + 1) || house.is_inside(tile.x + 1, tile.y))) {
            return 0;
        }
        // Any hidden entry on the tile counts, whatever its sprite, so a wall tile gives up one
        // ornament at most.
        const bool already_hidden = std::any_of(decor.hidden.begin(), decor.hidden.end(), [tile](const HiddenSprite& h) {
            return h.x == tile.x && h.y == tile.y;
        });
        return already_hidden ? 0 : sprites[n - 1];
    }
    SpriteList remaining = sprites;
    for (const HiddenSprite& entry : decor.hidden) {
        if (entry.x == tile.x && entry.y == tile.y) {
            if (const auto found = std::find(remaining.begin(), remaining.end(), entry.sprite); found != remaining.end()) {
                remaining.erase(found);
            }
        }
    }
    // Searches from the top down. With ground, table and vase on a tile the vase comes first, and
    // the table once the vase is hidden.
    for (auto it = remaining.rbegin(); it != remaining.rend(); ++it) {
        if (!flags.is_ground(*it) && !is_wall_id(*it) && !is_door_id(*it)) {
            return *it;
        }
    }
    return 0;
}

std::vector<HiddenSprite> Furniture::original_group(const SpriteFlags& flags, const BaseTiles& base,
                                                    const HouseDecor& decor, const HouseDef& house, GridPoint tile) {
    const int sprite = original_at(flags, base, decor, house, tile);
    if (sprite == 0) {
        return {};
    }
    std::vector<HiddenSprite> group{{tile.x, tile.y, sprite}};
    // Putting away 1199 at (10, 5) looks for 1200 at (10, 6) and adds it to the group. The partner
    // is read through original_at() too, so a half that is already hidden is not added twice.
    for (const BedPair& pair : BED_PAIRS) {
        if (pair.sprite != sprite) {
            continue;
        }
        const GridPoint other{tile.x + pair.dx, tile.y + pair.dy};
        if (original_at(flags, base, decor, house, other) == pair.partner) {
            group.push_back({other.x, other.y, pair.partner});
        }
    }
    return group;
}

bool Furniture::connected(const SpriteFlags& flags, const BaseTiles& base, const HouseDecor& decor,
                          const HouseDef& house) {
    // Judged with the furniture in place, so a tile under a blocking piece drops out and does not
    // have to be reached.
    std::set<Tile> free_tiles;
    for (const GridPoint& t : house.inside) {
        if (is_walkable(flags, tile_with(base, decor, t))) {
            free_tiles.emplace(t.x, t.y);
        }
    }
    if (free_tiles.empty()) {
        return true;
    }
    // Inner doors and open floor between the rooms join the free tiles; the fill never leaves
    // the house's rectangle widened by one to the east and south.
    const std::set<Tile> inside = inside_set(house);
    std::set<Tile> passable = free_tiles;
    for (int x = house.rect.x; x <= house.rect.x + house.rect.w; ++x) {
        for (int y = house.rect.y; y <= house.rect.y + house.rect.h; ++y) {
            // Inside tiles were judged above with their furniture; asking base() about them here
            // would let the fill walk through a placed piece.
            if (inside.contains({x, y}) || (x == house.door.x && y == house.door.y)) {
                continue;
            }
            const SpriteList sprites = base(x, y);
            if (holds_door(sprites) || is_walkable(flags, sprites)) {
                passable.emplace(x, y);
            }
        }
    }
    constexpr std::pair<int, int> STEPS[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    std::set<Tile> reached;
    std::deque<Tile> queue;
    // The fill starts on the free inside tiles beside the door. If a piece covers the last of
    // them, the queue stays empty and the entrance counts as blocked.
    for (const auto& [dx, dy] : STEPS) {
        const Tile start{house.door.x + dx, house.door.y + dy};
        if (free_tiles.contains(start) && reached.insert(start).second) {
            queue.push_back(start);
        }
    }
    if (queue.empty()) {
        return false;
    }
    while (!queue.empty()) {
        const Tile at = queue.front();
        queue.pop_front();
        for (const auto& [dx, dy] : STEPS) {
            const Tile next{at.first + dx, at.second + dy};
            if (passable.contains(next) && reached.insert(next).second) {
                queue.push_back(next);
            }
        }
    }
    return std::all_of(free_tiles.begin(), free_tiles.end(), [&reached](const Tile& t) { return reached.contains(t); });
}

std::string Furniture::can_place(const SpriteFlags& flags, const BaseTiles& base, const HouseDecor& decor,
                                 const HouseDef& house, std::string_view key, int variant, GridPoint origin,
                                 FurnitureChoice& out) {
    if (!is_furniture(key)) {
        return "Isso não é um móvel.";
    }
    const int max_pieces = limit(house);
    if (static_cast<int>(decor.furn.size()) >= max_pieces) {
        char text[80];
        std::snprintf(text, sizeof text, "A casa já tem o máximo de %d móveis.", max_pieces);
        return text;
    }
    if (is_wall(key)) {
        if (wall_side(house, tile_with(base, decor, origin), origin) != 0) {
            return "Enfeites vão num trecho liso da parede do fundo (a de cima), sem janela nem canto.";
        }
        if (piece_at(decor, origin) >= 0) {
            return "Já tem um enfeite aí.";
        }
        // A wall piece is stored as variant 0 whatever was asked. It needs no reachability check,
        // since wall_side() accepts no inside tile.
        out.v = 0;
        return "";
    }
    // Written before the checks below, so out means something only when the returned text is
    // empty.
    out.v = variant;
    for (const FurnPart& part : parts(key, variant)) {
        const GridPoint tile{origin.x + part.dx, origin.y + part.dy};
        if (!house.is_inside(tile.x, tile.y)) {
            return "O móvel tem que ficar dentro da casa.";
        }
        if (piece_at(decor, tile) >= 0) {
            return "Já tem um móvel aí.";
        }
        const SpriteList sprites = tile_with(base, decor, tile);
        if (!is_walkable(flags, sprites) || !is_bare(flags, sprites)) {
            return "Esse lugar está ocupado.";
        }
    }
    // connected() must see the house with the new piece in it, so the piece joins a copy and the
    // caller's decor stays as it was.
    HouseDecor with_piece = decor;
    with_piece.furn.push_back({origin.x, origin.y, std::string(key), variant});
    if (!connected(flags, base, with_piece, house)) {
        return "Assim o móvel fecharia a passagem.";
    }
    return "";
}

std::string Furniture::can_rotate(const SpriteFlags& flags, const BaseTiles& base, const HouseDecor& decor,
                                  const HouseDef& house, int piece_index, FurnitureChoice& out) {
    if (piece_index < 0 || piece_index >= static_cast<int>(decor.furn.size())) {
        return "Esse móvel não gira.";
    }
    const PlacedPiece piece = decor.furn[static_cast<std::size_t>(piece_index)];
    const int count = static_cast<int>(variants(piece.key).size());
    if (is_wall(piece.key) || count < 2) {
        return "Esse móvel não gira.";
    }
    // Left out while turning, so the limit never blocks a turn.
    HouseDecor without = decor;
    // Taking the piece out also frees its own tiles; otherwise piece_at() would refuse a turn on
    // the spot.
    without.furn.erase(without.furn.begin() + piece_index);
    // Begins with the next variant and stops before the present one: variant 3 of 4 tries 0, 1 and
    // 2, and the first that fits wins. The local choice keeps out unchanged when none does.
    for (int k = 1; k < count; ++k) {
        const int candidate = wrap(piece.variant + k, count);
        FurnitureChoice choice;
        if (can_place(flags, base, without, house, piece.key, candidate, {piece.x, piece.y}, choice).empty()) {
            out.v = choice.v;
            return "";
        }
    }
    return "Não há espaço para girar aqui.";
}

}  // namespace quelmar
