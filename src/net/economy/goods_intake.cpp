/*
 * Puts goods handed over into the hero and reports what went in and what has to go back. Both
 * entry points pass their elements one by one to the same helper, which either counts an element
 * as received or keeps it whole as refused.
 */
#include "net/economy/goods_intake.hpp"

#include <algorithm>

#include "data/rarity.hpp"
#include "game/game.hpp"
#include "net/core/kinds.hpp"

namespace quelmar {

namespace {

void take_one(Game& game, const Json& element, TakenGoods& taken) {
    const bool shaped = element.is_array() && element.size() >= 2 && element[0].is_string() && element[1].is_number();
    const ItemExtra extra = shaped && element.size() >= 3 ? ItemExtra::from_json(element[2]) : ItemExtra{};
    if (shaped && game.add_item(element[0].get<std::string>(), as_int(element[1]), false, extra)) {
        ++taken.received;
    } else {
        taken.refused.push_back(element);
    }
}

}  // namespace

TakenGoods GoodsIntake::take_items(Game& game, const Json& items) {
    TakenGoods taken;
    if (items.is_array()) {
        for (const Json& element : items) {
            take_one(game, element, taken);
        }
    }
    return taken;
}

TakenGoods GoodsIntake::take_parcels(Game& game, const Json& box) {
    TakenGoods taken;
    if (!box.is_array()) {
        return taken;
    }
    // Summed with a check at every step: no sum of parcels or of the hero's gold wraps.
    std::int64_t room = std::max<std::int64_t>(0, protocol::GOLD_MAX - game.gold);
    for (const Json& parcel : box) {
        // A negative amount counts as 0, so no parcel takes gold from the hero.
        const std::int64_t gold = std::clamp<std::int64_t>(json_int(parcel, "gold", 0), 0, protocol::GOLD_MAX);
        // With room for 50, parcels of 30 and 40 keep 30 and 20, and the other 20 goes into
        // gold_back.
        const std::int64_t kept = std::min(gold, room);
        room -= kept;
        taken.gold += kept;
        taken.gold_back += gold - kept;
        for (const Json& element : json_list(parcel, "items")) {
            take_one(game, element, taken);
        }
    }
    game.gold += taken.gold;
    return taken;
}

}  // namespace quelmar
