// Furniture: the shared furnishing rules run on the server's own map, so that client and server
// accept the same placements; every piece that comes off a house goes back to its tenant.
#include <algorithm>

#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/economy_server.hpp"

namespace quelmar {

namespace {

using protocol::wire::whole;

// "x,y": exactly two whole numbers, else the tile (-1, -1).
GridPoint tile_of(const std::string& arg) {
    const std::size_t comma = arg.find(',');
    // A second comma is refused as well: "3,4" gives (3, 4), while "3" and "3,4,5" both give (-1,
    // -1).
    if (comma == std::string::npos || arg.find(',', comma + 1) != std::string::npos) {
        return {-1, -1};
    }
    const std::optional<int> x = parse_number<int>(std::string_view(arg).substr(0, comma));
    const std::optional<int> y = parse_number<int>(std::string_view(arg).substr(comma + 1));
    if (!x || !y) {
        return {-1, -1};
    }
    return {*x, *y};
}

// Brings any variant number into 0 to count - 1. `%` keeps the sign of a negative number, hence
// the added `n`: with 4 variants, 5 becomes 1 and -1 becomes 3. A count of 0 is treated as 1,
// which avoids a division by zero and gives 0.
int wrapped(std::int64_t variant, std::size_t count) {
    const auto n = static_cast<std::int64_t>(std::max<std::size_t>(count, 1));
    return static_cast<int>(((variant % n) + n) % n);
}

// Overwrites only the two furnishing keys, so the rest of the house's record, such as its tenant
// and guests, stays as it was.
void store(Json& record, const HouseDecor& decor) {
    Json rows = decor.to_json();
    record["furn"] = std::move(rows["furn"]);
    record["hidden"] = std::move(rows["hidden"]);
}

}  // namespace

// The empty table is static because a reference to it is returned and must stay valid after the
// call.
const SpriteFlags& EconomyServer::_flags() const {
    static const ItemFlagTables none;
    const SpriteFlags* flags = _net().item_flags;
    return flags != nullptr ? *flags : none;
}

// The returned function holds the map's bare pointer and a copy of the floor, so it may outlive
// `house` but not the map. Without a map, or off its range, a tile has no sprites.
BaseTiles EconomyServer::_base(const HouseDef& house) const {
    const MapData* map = _net().map.get();
    return [map, z = house.z](int x, int y) -> SpriteList {
        if (map == nullptr || !in_map_range(x, y, z)) {
            return {};
        }
        const auto ids = map->get_tile(TilePos{x, y, z});
        return SpriteList(ids.begin(), ids.end());
    };
}

void EconomyServer::_give_piece(int peer, const std::string& acc, const std::string& key) {
    _hand_over_goods(peer, acc, Json::array({Json::array({key, 1})}));
}

// The piece has already left the hero when this call arrives, so a refusal by the rules has to
// hand it back. A call that does not parse ends earlier, through `refuse_call`.
void EconomyServer::_place_piece(int peer, const PeerRecord& sender, const HouseDef& house, const std::string& arg) {
    Net& net = _net();
    const std::optional<Json> parsed = parse_json(arg);
    if (!parsed || !parsed->is_array() || parsed->size() < 4) {
        net.refuse_call("móvel não é [x, y, chave, variante]");
        return;
    }
    const Json& a = *parsed;
    const std::optional<std::int64_t> x = whole(a[0]);
    const std::optional<std::int64_t> y = whole(a[1]);
    const std::optional<std::int64_t> variant = whole(a[3]);
    // The three optionals are tested first, since the range check dereferences two of them.
    if (!x || !y || !variant || !in_map_range(*x, *y, house.z) || !a[2].is_string()) {
        net.refuse_call("móvel não é [x, y, chave, variante]");
        return;
    }
    const std::string key = a[2].get<std::string>();
    const std::string acc = sender.acc;
    const auto refuse = [&](const std::string& why) {
        _notice(peer, why);
        // A key that is not furniture gets only the notice, so no goods are made from an unknown
        // name.
        if (Furniture::is_furniture(key)) {
            _give_piece(peer, acc, key);
        }
    };
    if (!_mine(house.id, acc)) {
        refuse("Essa casa não é sua.");
        return;
    }
    HouseDecor decor = HouseDecor::from_json(_houses.get(house.id));
    const std::size_t variants = Furniture::variants(key).size();
    FurnitureChoice choice{wrapped(*variant, variants)};
    const GridPoint origin{static_cast<int>(*x), static_cast<int>(*y)};
    // `choice` goes in with the wanted variant and is read again after the check; that value is
    // what gets stored, wrapped once more into range.
    const std::string why =
        Furniture::can_place(_flags(), _base(house), decor, house, key, choice.v, origin, choice);
    if (!why.empty()) {
        refuse(why);
        return;
    }
    decor.furn.push_back(PlacedPiece{origin.x, origin.y, key, wrapped(choice.v, variants)});
    store(_houses.mut(house.id), decor);
    _broadcast_houses();
}

void EconomyServer::_furnish(int peer, const PeerRecord& sender, const HouseDef& house,
                             const protocol::HouseAction& call) {
    const std::string& action = call.action.value;
    // Placing comes before the ownership test below because it makes its own: there a refusal
    // returns the piece, while the other actions bring no goods and can end silently.
    if (action == "place") {
        _place_piece(peer, sender, house, call.arg.value);
        return;
    }
    const std::string acc = sender.acc;
    if (!_mine(house.id, acc)) {
        return;
    }
    // A working copy: nothing changes on the house until `store` writes it back.
    HouseDecor decor = HouseDecor::from_json(_houses.get(house.id));
    const BaseTiles base = _base(house);
    const GridPoint tile = tile_of(call.arg.value);
    if (action == "pick") {
        const int index = Furniture::piece_at(decor, tile);
        if (index < 0) {
            return;
        }
        // Copied before the erase, which would leave a reference to the key dangling. The piece is
        // off the stored house before it is handed over.
        const std::string key = decor.furn[static_cast<std::size_t>(index)].key;
        decor.furn.erase(decor.furn.begin() + index);
        store(_houses.mut(house.id), decor);
        _give_piece(peer, acc, key);
    } else if (action == "rotate") {
        const int index = Furniture::piece_at(decor, tile);
        if (index < 0) {
            return;
        }
        FurnitureChoice choice;
        if (const std::string why = Furniture::can_rotate(_flags(), base, decor, house, index, choice); !why.empty()) {
            _notice(peer, why);
            return;
        }
        PlacedPiece& piece = decor.furn[static_cast<std::size_t>(index)];
        piece.variant = wrapped(choice.v, Furniture::variants(piece.key).size());
        store(_houses.mut(house.id), decor);
    } else if (action == "hide") {
        // A tile with a placed piece is not hidden; this action is for the map's own sprites, and
        // it hides the whole group the tile belongs to at once.
        if (Furniture::piece_at(decor, tile) >= 0) {
            return;
        }
        const std::vector<HiddenSprite> group = Furniture::original_group(_flags(), base, decor, house, tile);
        if (group.empty()) {
            return;
        }
        decor.hidden.insert(decor.hidden.end(), group.begin(), group.end());
        store(_houses.mut(house.id), decor);
    } else if (action == "restore") {
        // Brings back all hidden sprites, so a piece with any part on such a tile has to leave. A
        // piece at (10, 5) with a part at offset (1, 0) also covers (11, 5), and a hidden sprite
        // there sends the whole piece back.
        std::vector<PlacedPiece> staying;
        std::vector<PlacedPiece> back;
        for (const PlacedPiece& piece : decor.furn) {
            bool over_hidden = false;
            for (const FurnPart& part : Furniture::parts(piece.key, piece.variant)) {
                over_hidden = over_hidden || std::any_of(decor.hidden.begin(), decor.hidden.end(), [&](const HiddenSprite& h) {
                                  return h.x == piece.x + part.dx && h.y == piece.y + part.dy;
                              });
            }
            (over_hidden ? back : staying).push_back(piece);
        }
        HouseDecor restored{staying, {}};
        // The returning sprites may cut the house apart even with only the remaining pieces in it.
        // Then these go back too, and the house ends up with no furniture and nothing hidden.
        if (!Furniture::connected(_flags(), base, restored, house)) {
            back.insert(back.end(), staying.begin(), staying.end());
            restored.furn.clear();
        }
        store(_houses.mut(house.id), restored);
        if (!back.empty()) {
            Json goods = Json::array();
            for (const PlacedPiece& piece : back) {
                // One row per piece, with no merging: two equal chairs make two rows of 1.
                goods.push_back(Json::array({piece.key, 1}));
            }
            _hand_over_goods(peer, acc, std::move(goods));
        }
    } else {
        return;
    }
    // Reached only after a branch has stored a change; the others have returned by now.
    _broadcast_houses();
}

}  // namespace quelmar
