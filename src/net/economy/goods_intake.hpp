#pragma once

#include <cstdint>

#include "engine/json_util.hpp"

namespace quelmar {

class Game;

// What a hand-over put into the hero, and what the bag refused.
struct TakenGoods {
    std::int64_t gold = 0;
    int received = 0;
    // The elements refused, whole, as they came: they go back to the mailbox.
    Json refused = Json::array();
    // Gold the hero could not hold without passing the most gold there is: it goes back too.
    std::int64_t gold_back = 0;
};

// Takes goods the server hands over into the hero: every element whole (key, count and, for a
// rolled item, its rarity), without a bag notification; gold of parcels is added up.
class GoodsIntake {
public:
    GoodsIntake() = delete;

    // [key, count] or [key, count, {"r", "b"}] elements into the bag.
    static TakenGoods take_items(Game& game, const Json& items);
    // Parcels of a collect: their goods into the bag and their gold to the hero.
    static TakenGoods take_parcels(Game& game, const Json& box);
};

}  // namespace quelmar
