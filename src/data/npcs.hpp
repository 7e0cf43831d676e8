#pragma once

#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "data/const_table.hpp"

namespace quelmar {

// A non-player character of a city. Role flags decide which services its dialogue offers.
struct NpcDef {
    std::string_view id{};
    std::string_view name{};
    std::string_view city{};
    int look = 0;
    std::array<int, 2> offset{0, 0};  // whole tiles from the city's temple, x east, y south
    std::string_view greet{};
    bool royal = false;
    bool bounty = false;
    bool arena = false;
    bool festival = false;
    bool carriage = false;
    bool carpet = false;
    bool boat = false;
    bool trainer = false;
    bool cosmetics = false;
    std::string_view shop{};  // key of SHOPS, traders only

    bool empty() const { return id.empty(); }
};

// What one kind of trader sells, in order, without limit of stock.
struct ShopDef {
    std::string_view key{};
    std::span<const std::string_view> goods{};
};

// One line of a shop's buy list.
struct ShopGood {
    std::string_view key{};
    bool usable = true;  // false: listed after the others, for another class
};

// The NPCs of the cities, in the order they are placed, and the traders' shops.
class Npcs {
public:
    using CanUse = std::function<bool(std::string_view item_key)>;

    static const ConstTable<NpcDef, &NpcDef::id> NPCS;
    static const ConstTable<ShopDef, &ShopDef::key> SHOPS;

    // The goods of a shop key; empty for a key the table lacks.
    static std::span<const std::string_view> shop_goods(std::string_view shop_key);
    // A shop's buy list: first what the hero's class can use, in the shop's order, then the rest
    // in the shop's order. Every item stays purchasable.
    static std::vector<ShopGood> buy_order(std::span<const std::string_view> goods, const CanUse& can_use);
    static std::vector<ShopGood> buy_order(std::string_view shop_key, const CanUse& can_use);
    // The examine words of the NPC's roles, in the order shop, trainer, boat, carriage, carpet.
    static std::vector<std::string_view> examine_words(const NpcDef& npc);
};

}  // namespace quelmar
