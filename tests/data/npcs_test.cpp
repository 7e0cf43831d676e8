/*
 * Checks the NPC table, the roles and shops its rows refer to, and the order in which a shop lists
 * its goods for a buyer. An NPC names its shop by key, shop_goods() resolves that key, and
 * buy_order() sorts the result with a predicate saying what the hero can use. The order is a
 * stable split: usable goods come first, and both parts keep the shop's own sequence. Unknown ids
 * and shop keys give empty results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/items.hpp"
#include "data/npcs.hpp"

namespace quelmar {
namespace {

std::vector<std::string_view> keys(const std::vector<ShopGood>& goods) {
    std::vector<std::string_view> out;
    for (const ShopGood& good : goods) {
        // Only views are copied, so the key texts must outlive the returned list.
        out.push_back(good.key);
    }
    return out;
}

TEST(Npcs, TableOrderAndUniqueIds) {
    ASSERT_EQ(Npcs::NPCS.size(), 37u);
    EXPECT_EQ(Npcs::NPCS[0].id, "aldric");
    EXPECT_EQ(Npcs::NPCS[36].id, "barqueiro_brasa");
    std::set<std::string_view> ids;
    for (const NpcDef& npc : Npcs::NPCS) {
        // insert() reports false in second when the id is already present, so the message names
        // the repeated id itself and not just a wrong total.
        EXPECT_TRUE(ids.insert(npc.id).second) << npc.id;
        EXPECT_FALSE(npc.greet.empty()) << npc.id;
        EXPECT_FALSE(npc.name.empty()) << npc.id;
    }
    EXPECT_TRUE(Npcs::NPCS.get("nobody").empty());
}

TEST(Npcs, RolesOfTheTable) {
    const NpcDef& durgan = Npcs::NPCS.get("durgan");
    EXPECT_EQ(durgan.shop, "khazmor");
    EXPECT_TRUE(durgan.trainer);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(durgan.offset, (std::array{-2, -3}));
    const NpcDef& helga = Npcs::NPCS.get("helga");
    EXPECT_TRUE(helga.trainer);
    EXPECT_EQ(helga.shop, "alquimia");
    EXPECT_EQ(Npcs::NPCS.get("cocheiro_pedranegra").greet, "...");
    EXPECT_TRUE(Npcs::NPCS.get("cocheiro_pedranegra").carriage);
    EXPECT_TRUE(Npcs::NPCS.get("aldric").royal);
    EXPECT_TRUE(Npcs::NPCS.get("ilda").cosmetics);
    EXPECT_TRUE(Npcs::NPCS.get("vovo_nevasca").festival);
    EXPECT_TRUE(Npcs::NPCS.get("vera").bounty);

    int trainers = 0, boats = 0, carriages = 0, carpets = 0, arenas = 0;
    for (const NpcDef& npc : Npcs::NPCS) {
        trainers += npc.trainer;
        boats += npc.boat;
        carriages += npc.carriage;
        carpets += npc.carpet;
        arenas += npc.arena;
    }
    EXPECT_EQ(trainers, 6);
    EXPECT_EQ(boats, 4);
    EXPECT_EQ(carriages, 5);
    EXPECT_EQ(carpets, 2);
    EXPECT_EQ(arenas, 3);
}

TEST(Npcs, ExamineWordsInRoleOrder) {
    using Words = std::vector<std::string_view>;
    // The words follow a fixed order of roles, with the shop before the trainer. An NPC with none
    // of the listed roles gives an empty list, as sera does below.
    EXPECT_EQ(Npcs::examine_words(Npcs::NPCS.get("durgan")), (Words{"vende itens", "ensina magias"}));
    EXPECT_EQ(Npcs::examine_words(Npcs::NPCS.get("cocheiro_khazmor")),
              (Words{"tem carruagem", "tem tapete voador"}));
    EXPECT_EQ(Npcs::examine_words(Npcs::NPCS.get("barqueiro_brisa")), (Words{"leva de barco"}));
    EXPECT_TRUE(Npcs::examine_words(Npcs::NPCS.get("sera")).empty());
}

TEST(Npcs, SharedShopKeyGivesTheSameGoods) {
    const auto alchemy = Npcs::shop_goods("alquimia");
    ASSERT_EQ(alchemy.size(), 7u);
    for (const std::string_view id : {"lira", "joaquim", "orlek", "helga", "ignis"}) {
        const auto goods = Npcs::shop_goods(Npcs::NPCS.get(id).shop);
        // Equal data pointers show that the NPCs share one stored list. Equal contents in separate
        // copies would fail here.
        EXPECT_EQ(goods.data(), alchemy.data()) << id;
    }
    EXPECT_TRUE(Npcs::shop_goods("nowhere").empty());
}

TEST(Npcs, BuyOrderPutsUsableFirstAndKeepsTheRest) {
    const std::vector<std::string_view> goods{"arco_curto", "espada_curta", "flechas", "pocao_vida"};
    // Refuses the first and third goods. The expected order is therefore espada_curta, pocao_vida,
    // then arco_curto, flechas: the split falls between order[1] and order[2].
    const auto warrior = [](std::string_view key) { return key != "arco_curto" && key != "flechas"; };
    const std::vector<ShopGood> order = Npcs::buy_order(goods, warrior);
    EXPECT_EQ(keys(order), (std::vector<std::string_view>{"espada_curta", "pocao_vida", "arco_curto", "flechas"}));
    EXPECT_TRUE(order[1].usable);
    EXPECT_FALSE(order[2].usable);
    EXPECT_TRUE(Npcs::buy_order("nowhere", warrior).empty());
}

// A vocation may use an item that names no classes or names it.
Npcs::CanUse vocation_may_use(std::string_view cls) {
    // The class name is captured as a view, so its text must live as long as the returned
    // predicate. The string literal passed below does.
    return [cls](std::string_view key) {
        const auto classes = Items::get_item(key).classes;
        return classes.empty() || std::ranges::count(classes, cls) > 0;
    };
}

TEST(Npcs, SmithListsAMagesGoodsFirst) {
    const auto goods = Npcs::shop_goods(Npcs::NPCS.get("brom").shop);
    const std::vector<ShopGood> order = Npcs::buy_order(goods, vocation_may_use("mago"));
    // Nothing may be dropped: goods the mage cannot use move to the back but stay listed.
    ASSERT_EQ(order.size(), goods.size());
    const std::vector<std::string_view> first{"varinha_aprendiz", "varinha_safira", "grimorio", "capuz_couro",
                                              "chapeu_mago"};
    EXPECT_EQ(keys(order).front(), first.front());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), keys(order).begin()));
    // The usable ones form a prefix; within each part the shop's order holds.
    const auto split = std::ranges::find_if(order, [](const ShopGood& g) { return !g.usable; });
    // Sixteen usable goods fill places 0 to 15, so place 16 is the first one the mage cannot use.
    EXPECT_EQ(split - order.begin(), 16);
    EXPECT_EQ(split->key, "espada_curta");
    EXPECT_TRUE(std::all_of(split, order.end(), [](const ShopGood& g) { return !g.usable; }));
    // Gives a key's place in the shop's own list. A key listed twice would give the same place
    // both times and fail the strict comparison below.
    auto position = [&goods](std::string_view key) { return std::ranges::find(goods, key) - goods.begin(); };
    for (auto it = order.begin(); it + 1 != order.end(); ++it) {
        // Leaves out the one pair that straddles the split, places 15 and 16. The shop's order may
        // run backwards there, because a new part begins.
        if (it + 1 != split) {
            EXPECT_LT(position(it->key), position((it + 1)->key)) << it->key;
        }
    }
}

}  // namespace
}  // namespace quelmar
