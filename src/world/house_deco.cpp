/*
 * Writes house decorations into the map's tiles and runs the mode in which the player places,
 * turns, stores and hides furniture. Clicks are checked by the Furniture rules, then sent to the
 * server when online or written to offline_data for an offline house. Both ways end in apply,
 * reached through the houses_data signal or through _relay, which rebuilds the decorated tiles
 * from scratch. The pristine map keeps the undecorated sprites of each tile changed, and the rules
 * and the preview read tiles through it, so they don't mistake placed furniture for the house's
 * own.
 */
#include "world/house_deco.hpp"

#include <algorithm>
#include <set>
#include <tuple>

#include "audio/sfx.hpp"
#include "data/items.hpp"
#include "engine/viewport.hpp"
#include "game/game.hpp"
#include "map/map_view.hpp"
#include "map/sprite_cache.hpp"
#include "map/things.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "world/world_text.hpp"

namespace quelmar {

namespace {

constexpr int T = TILE_SIDE;
// Room round a tile for sprites that reach up and to the left of it.
constexpr int GHOST_SIDE = 2 * T;

// An empty definition with static lifetime, so my_house can return a reference even when there is
// no house.
const HouseDef& no_house() {
    static const HouseDef empty;
    return empty;
}

std::string tile_arg(int x, int y) { return fmt("%d,%d", x, y); }

// A strict order by floor, then row, then column, which std::set needs to keep its positions
// unique.
struct TileOrder {
    bool operator()(const TilePos& a, const TilePos& b) const {
        return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x);
    }
};

// The % operator keeps the sign of the value, so a negative remainder is moved up: wrap(-1, 4)
// gives 3 and wrap(5, 4) gives 1. The count must be positive.
int wrap(int value, int count) {
    const int r = value % count;
    return r < 0 ? r + count : r;
}

FRect tile_rect(GridPoint tile) {
    return FRect{static_cast<float>(tile.x * T), static_cast<float>(tile.y * T), static_cast<float>(T),
                 static_cast<float>(T)};
}

}  // namespace

HouseDeco::HouseDeco(World& world) : CanvasItem("HouseDeco"), _world(world) {}

void HouseDeco::enter_tree() {
    // A record without "owners" leaves the map as it is. The callback captures this, so exit_tree
    // has to cut the link.
    _houses_link = _world.net().eco().houses_data.connect([this](const Json& record) {
        if (record.is_object() && record.contains("owners")) {
            apply(record["owners"]);
        }
    });
}

void HouseDeco::exit_tree() { _houses_link.disconnect(); }

// The tile as it was before decoration: the saved copy if the tile was changed, else what the map
// holds now. Without a map the list is empty.
SpriteList HouseDeco::base_tile(int x, int y, int z) const {
    const TilePos pos{x, y, z};
    if (const auto found = pristine.find(pos); found != pristine.end()) {
        return found->second;
    }
    if (!_world.map) {
        return {};
    }
    const auto ids = _world.map->get_tile(pos);
    return SpriteList(ids.begin(), ids.end());
}

// The callback looks tiles up when it is called, so it stays right while apply is still filling
// pristine: a changed tile comes from the saved copy, an untouched one from the map. It must not
// outlive this object.
BaseTiles HouseDeco::base_for(int z) const {
    return [this, z](int x, int y) { return base_tile(x, y, z); };
}

// Offline data wins over the server's record, and a house with neither gets an empty decoration.
// The result is a copy, so changing it does not change the house; edits go through offline_data.
HouseDecor HouseDeco::decor_of(const std::string& id) const {
    if (const auto found = offline_data.find(id); found != offline_data.end()) {
        return found->second;
    }
    const Json& owners = _world.net().eco().house_owners();
    if (const auto entry = owners.find(id); entry != owners.end()) {
        return HouseDecor::from_json(*entry);
    }
    return {};
}

// Takes the full set of owners, not a change to it: a house that is absent here and in
// offline_data goes back to its original tiles. Since the work starts from the restored map,
// applying the same record twice gives the same result.
void HouseDeco::apply(const Json& owners) {
    if (!_world.map) {
        return;
    }
    MapData& map = *_world.map;
    std::set<TilePos, TileOrder> touched;
    // Restoring comes first, or a piece that was picked up would stay on the map. These tiles
    // count as touched even if nothing is put back on them, so that their chunks are redrawn too.
    for (const auto& [pos, sprites] : pristine) {
        map.set_tile(pos, std::vector<MapData::Id>(sprites.begin(), sprites.end()));
        touched.insert(pos);
    }
    pristine.clear();

    std::map<std::string, HouseDecor> houses;
    if (owners.is_object()) {
        for (const auto& [id, entry] : owners.items()) {
            houses[id] = HouseDecor::from_json(entry);
        }
    }
    // Runs after the server's entries so that an offline house replaces a server entry with the
    // same id.
    for (const auto& [id, decor] : offline_data) {
        houses[id] = decor;
    }

    for (const auto& [id, decor] : houses) {
        const HouseDef& house = Houses::by_id(id);
        if ((decor.furn.empty() && decor.hidden.empty()) || house.empty()) {
            continue;
        }
        // A tile can be named by several pieces and hidden sprites; the set makes it one entry,
        // and tile_with then composes it once from the whole decoration.
        std::set<std::pair<int, int>> tiles;
        for (const HiddenSprite& h : decor.hidden) {
            tiles.emplace(h.x, h.y);
        }
        for (const PlacedPiece& piece : decor.furn) {
            for (const FurnPart& part : Furniture::parts(piece.key, piece.variant)) {
                tiles.emplace(piece.x + part.dx, piece.y + part.dy);
            }
        }
        const BaseTiles base = base_for(house.z);
        for (const auto& [x, y] : tiles) {
            const TilePos pos{x, y, house.z};
            if (!in_map_range(pos)) {
                continue;
            }
            // Saved only the first time. If two houses reach the same tile, a second save would
            // record the first one's furniture as the original.
            if (!pristine.contains(pos)) {
                const auto ids = map.get_tile(pos);
                pristine.emplace(pos, SpriteList(ids.begin(), ids.end()));
            }
            const SpriteList furnished = Furniture::tile_with(base, decor, GridPoint{x, y});
            map.set_tile(pos, std::vector<MapData::Id>(furnished.begin(), furnished.end()));
            touched.insert(pos);
        }
    }

    // One redraw per chunk: a tile-by-tile redraw would load a chunk once per tile.
    std::map<int, std::set<ChunkKey>> chunks;
    for (const TilePos& pos : touched) {
        chunks[pos.z].insert(MapView::chunk_of(pos.x, pos.y));
    }
    for (const auto& [z, keys] : chunks) {
        for (MapView* view : {_world.view, _world.view_below}) {
            if (view != nullptr) {
                view->refresh_chunks(z, keys);
            }
        }
    }
}

// The house the player stands in, if it may be decorated: one listed in offline_data, or one whose
// owner_name equals the character's name. Anything else, including no player, gives the empty
// house.
const HouseDef& HouseDeco::my_house() const {
    if (_world.player == nullptr) {
        return no_house();
    }
    const HouseDef& house = Houses::at(_world.player->tile);
    if (house.empty()) {
        return no_house();
    }
    if (offline_data.contains(house.id)) {
        return house;
    }
    const Json& owners = _world.net().eco().house_owners();
    const auto entry = owners.find(house.id);
    if (entry != owners.end() && entry->is_object()) {
        const auto owner = entry->find("owner_name");
        if (owner != entry->end() && owner->is_string() && *owner == _world.game().char_name) {
            return house;
        }
    }
    return no_house();
}

// Fixes house_id for the whole session; the clicks, the preview and the requests use that id
// instead of looking the house up again. On refusal the mode's state stays unchanged.
bool HouseDeco::_begin(const char* refusal) {
    const HouseDef& house = my_house();
    if (house.empty()) {
        _world.msg(refusal, WARN_COLOR);
        return false;
    }
    active = true;
    house_id = house.id;
    return true;
}

// Also works while the mode is already on, when it just swaps the piece in hand and starts again
// from variant 0.
void HouseDeco::start_place(const std::string& key) {
    if (!_world.net().online() && offline_data.empty()) {
        _world.msg("Móveis vão na casa que você aluga no jogo online (tecla H mostra as casas).", WARN_COLOR);
        return;
    }
    if (!_begin("Entre na sua casa alugada para colocar móveis.")) {
        return;
    }
    placing = key;
    variant = 0;
    const std::string name(Items::get_item(key).name);
    _world.msg(fmt("Colocando %s: clique esquerdo põe, direito ou a roda do mouse gira, Esc cancela.", name.c_str()),
               MODE_COLOR);
}

void HouseDeco::toggle() {
    if (active) {
        stop();
        return;
    }
    if (!_begin("Entre na sua casa alugada para decorar.")) {
        return;
    }
    // With no piece in hand, clicks act on the furniture already there instead of placing.
    placing.clear();
    _world.msg("Modo decoração: clique num móvel para guardar na mochila, botão direito gira. Use um móvel da "
               "mochila para colocar. Esc sai.",
               MODE_COLOR);
}

void HouseDeco::stop() {
    if (active) {
        _world.msg("Modo decoração encerrado.", OFF_COLOR);
    }
    active = false;
    placing.clear();
}

// Does nothing offline, so callers can send first and then handle the offline house themselves.
void HouseDeco::_send(const std::string& action, const std::string& arg) {
    if (_world.net().online()) {
        _world.net().eco().house(action, house_id, arg);
    }
}

// Needed after each edit of offline_data, because apply is what carries the edit to the map and
// the views.
void HouseDeco::_relay() { apply(_world.net().eco().house_owners()); }

// Returns true when the mode used the click, which includes placements that were refused. False is
// for a click off the house's floor, the wheel with nothing in hand, or a spot with nothing to act
// on.
bool HouseDeco::click(TilePos tile, Button button) {
    const HouseDef& house = Houses::by_id(house_id);
    if (!active || house.empty() || tile.z != house.z) {
        return false;
    }
    if (button == Button::wheel_up || button == Button::wheel_down) {
        if (placing.empty()) {
            return false;
        }
        // The number is left unbounded and may go below zero; _place wraps it before storing it
        // offline.
        variant += button == Button::wheel_up ? 1 : -1;
        return true;
    }
    if (!placing.empty()) {
        if (button == Button::right) {
            ++variant;
            return true;
        }
        return _place(tile);
    }
    // Placed pieces are tried before the house's own furniture, so a piece standing over an
    // original is the one picked up. preview checks in the same order, which keeps the outline
    // true to what a click does.
    const int index = Furniture::piece_at(decor_of(house_id), GridPoint{tile.x, tile.y});
    if (index >= 0) {
        return _on_piece(index, button);
    }
    if (button == Button::left) {
        return _hide_original(tile);
    }
    return false;
}

bool HouseDeco::_place(TilePos tile) {
    const HouseDef& house = Houses::by_id(house_id);
    const HouseDecor decor = decor_of(house_id);
    FurnitureChoice choice{variant};
    const std::string refusal = Furniture::can_place(_world.things(), base_for(house.z), decor, house, placing,
                                                     variant, GridPoint{tile.x, tile.y}, choice);
    if (!refusal.empty()) {
        _world.msg(refusal, REFUSAL_COLOR);
        _world.sfx().play("block");
        return true;
    }
    // Wall pieces are exempt, so they can go on the tile the player stands on.
    if (_world.player != nullptr && tile == _world.player->tile && !Furniture::is_wall(placing)) {
        _world.msg("Saia de cima do lugar primeiro.", REFUSAL_COLOR);
        return true;
    }
    Game& hero = _world.game();
    const std::string key = placing;
    // The item leaves the bag before anything is sent or stored. If it is no longer there, placing
    // ends and the house stays unchanged.
    if (!hero.remove_item(key, 1)) {
        placing.clear();
        return true;
    }
    _send("place", Json::array({tile.x, tile.y, key, choice.v}).dump());
    _world.sfx().play("click");
    if (_offline_house()) {
        // At least 1, because wrap divides by the count. With 4 variants, a choice of -1 is stored
        // as 3.
        const int count = std::max(1, static_cast<int>(Furniture::variants(key).size()));
        offline_data[house_id].furn.push_back({tile.x, tile.y, key, wrap(choice.v, count)});
        _relay();
    }
    // The last item of its kind ends placing but not the mode, so the next click works on placed
    // furniture.
    if (hero.count_item(key) == 0) {
        placing.clear();
    }
    hero.inventory_changed.emit();
    return true;
}

// The index must come from decor_of for the same house with no edit in between. For an offline
// house that is a copy of offline_data, so the index fits both lists.
bool HouseDeco::_on_piece(int index, Button button) {
    const HouseDef& house = Houses::by_id(house_id);
    const HouseDecor decor = decor_of(house_id);
    const PlacedPiece piece = decor.furn[static_cast<std::size_t>(index)];
    if (button == Button::right) {
        FurnitureChoice choice;
        const std::string refusal =
            Furniture::can_rotate(_world.things(), base_for(house.z), decor, house, index, choice);
        if (!refusal.empty()) {
            _world.msg(refusal, REFUSAL_COLOR);
            return true;
        }
        // The server is told the piece's own tile, not its index or the tile clicked, which may be
        // another part of the piece.
        _send("rotate", tile_arg(piece.x, piece.y));
        if (_offline_house()) {
            offline_data[house_id].furn[static_cast<std::size_t>(index)].variant = choice.v;
            _relay();
        }
        _world.sfx().play("click");
        return true;
    }
    _send("pick", tile_arg(piece.x, piece.y));
    if (_offline_house()) {
        // The piece leaves the house only when the bag takes it.
        if (!_world.game().add_item(piece.key, 1)) {
            _world.msg("Bolsa cheia.", REFUSAL_COLOR);
            return true;
        }
        auto& furn = offline_data[house_id].furn;
        furn.erase(furn.begin() + index);
        _relay();
    }
    _world.sfx().play("click");
    return true;
}

bool HouseDeco::_hide_original(TilePos tile) {
    const HouseDef& house = Houses::by_id(house_id);
    const HouseDecor decor = decor_of(house_id);
    const BaseTiles base = base_for(house.z);
    const GridPoint at{tile.x, tile.y};
    // Zero means there is no original furniture to hide here, so the click is left unused.
    if (Furniture::original_at(_world.things(), base, decor, house, at) == 0) {
        return false;
    }
    _send("hide", tile_arg(tile.x, tile.y));
    if (_offline_house()) {
        // An original can span several sprites, so the whole group is hidden together; the request
        // above names just the clicked tile.
        const std::vector<HiddenSprite> group = Furniture::original_group(_world.things(), base, decor, house, at);
        auto& hidden = offline_data[house_id].hidden;
        hidden.insert(hidden.end(), group.begin(), group.end());
        _relay();
    }
    _world.sfx().play("click");
    _world.msg("Móvel original guardado. Ele volta com \"Restaurar móveis originais\" na janela de casas (H).",
               HIDDEN_COLOR);
    return true;
}

void HouseDeco::process(double /*dt*/) {
    if (!active || _world.player == nullptr) {
        return;
    }
    const HouseDef& house = Houses::by_id(house_id);
    const TilePos at = _world.player->tile;
    // The door tile counts as inside, so standing in the doorway keeps the mode on. Stepping
    // further out or changing floor ends it.
    const bool inside = !house.empty() && at.z == house.z &&
                        (house.is_inside(at.x, at.y) || (at.x == house.door.x && at.y == house.door.y));
    if (!inside) {
        stop();
        return;
    }
    if (!lock_hover) {
        if (const Viewport* vp = viewport()) {
            const TilePos pointer = _world.tile_under(vp->mouse_position());
            hover = GridPoint{pointer.x, pointer.y};
        }
    }
}

// Works out what draw shows: a ghost of the piece in hand, else an outline of the placed piece
// under the pointer, else one of the original there. It changes nothing.
HouseDeco::Preview HouseDeco::preview() const {
    Preview shown;
    const HouseDef& house = Houses::by_id(house_id);
    if (!active || house.empty()) {
        return shown;
    }
    const HouseDecor decor = decor_of(house_id);
    if (!placing.empty()) {
        FurnitureChoice choice{variant};
        shown.fits = Furniture::can_place(_world.things(), base_for(house.z), decor, house, placing, variant, hover,
                                          choice)
                         .empty();
        // The ghost is filled in even when the spot is refused; fits then only picks its tint.
        for (const FurnPart& part : Furniture::parts(placing, choice.v)) {
            shown.ghost.push_back({GridPoint{hover.x + part.dx, hover.y + part.dy}, part.sprite});
        }
        return shown;
    }
    if (const int index = Furniture::piece_at(decor, hover); index >= 0) {
        const PlacedPiece& piece = decor.furn[static_cast<std::size_t>(index)];
        for (const FurnPart& part : Furniture::parts(piece.key, piece.variant)) {
            shown.outline.push_back(GridPoint{piece.x + part.dx, piece.y + part.dy});
        }
        shown.outline_color = PIECE_OUTLINE;
    } else if (Furniture::original_at(_world.things(), base_for(house.z), decor, house, hover) != 0) {
        shown.outline.push_back(hover);
        shown.outline_color = ORIGINAL_OUTLINE;
    }
    return shown;
}

// Each sprite is drawn once and kept by its id. It goes in the lower right tile of a picture two
// tiles wide and high, which leaves room for what reaches up and left.
const std::shared_ptr<const Image>& HouseDeco::_ghost_picture(int sprite) {
    auto& picture = _ghost_pictures[sprite];
    if (!picture) {
        auto canvas = std::make_shared<Image>(GHOST_SIDE, GHOST_SIDE);
        _world.things().draw_item(*canvas, sprite, GHOST_SIDE - T, GHOST_SIDE - T);
        picture = std::move(canvas);
    }
    return picture;
}

void HouseDeco::draw(Renderer& renderer) {
    if (!active) {
        return;
    }
    const Preview shown = preview();
    if (!shown.ghost.empty()) {
        const Color tint = shown.fits ? GHOST_FITS : GHOST_REFUSED;
        const Color fill{tint.r, tint.g, tint.b, GHOST_FILL_ALPHA};
        SpriteTextures& textures = _world.things().sprite_cache().textures;
        for (const Preview::Part& part : shown.ghost) {
            const FRect cell = tile_rect(part.tile);
            renderer.fill_rect(cell, fill);
            // Shifts the picture one tile up and left so that its lower right tile covers the
            // cell: a cell at 5T gets a picture from 4T to 6T.
            const FRect dest{cell.x + T - GHOST_SIDE, cell.y + T - GHOST_SIDE, static_cast<float>(GHOST_SIDE),
                             static_cast<float>(GHOST_SIDE)};
            textures.draw(renderer, SpriteView{_ghost_picture(part.sprite), IntRect{0, 0, GHOST_SIDE, GHOST_SIDE}},
                          dest, tint);
        }
    }
    for (const GridPoint& tile : shown.outline) {
        const FRect cell = tile_rect(tile);
        renderer.draw_rect(FRect{cell.x + 1, cell.y + 1, cell.w - 2, cell.h - 2}, shown.outline_color, 2.0f);
    }
}

}  // namespace quelmar
