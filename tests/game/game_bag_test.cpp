/*
 * Checks how a hero's bag and worn equipment exchange items: adding, removing, wearing, taking
 * off, moving and consuming. Each test starts from a fresh warrior with an emptied bag, places
 * items in chosen cells, calls one game method and then looks at both sides, the cells and the
 * equip slots. Methods that can refuse return a message for the player, and an empty one when they
 * have nothing to report, so the tests check the state as well as the text.
 */
#include <gtest/gtest.h>

#include "hero_fixture.hpp"

namespace quelmar {
namespace {

using test::HeroTest;

class BagTest : public HeroTest {
protected:
    // Only the bag is emptied. What new_game puts on the hero stays worn, and later tests count on
    // it: a short sword, a wooden shield and the backpack that gives 30 cells.
    void SetUp() override {
        game.new_game("Ana", "guerreiro");
        game.bag.fill(std::nullopt);
    }
    // Writes the cell directly, past add_item, so it can fill cells beyond the capacity and
    // overwrites what was there.
    void put(int cell, std::string key, std::int64_t count = 1, ItemExtra extra = {}) {
        game.bag[cell] = BagEntry{std::move(key), count, std::move(extra)};
    }
    std::string at(int cell) const { return game.bag[cell] ? game.bag[cell]->key : ""; }
};

TEST_F(BagTest, StackableItemsJoinTheFirstStackEvenInAFullBag) {
    put(7, "pocao_vida", 3);
    // The potion is placed before the filling, which leaves taken cells alone. The 5 new ones then
    // join the 3 in cell 7, while a mana potion has neither a stack nor a free cell.
    fill_bag();
    EXPECT_TRUE(game.add_item("pocao_vida", 5));
    EXPECT_EQ(game.bag[7]->count, 8);
    EXPECT_FALSE(game.add_item("pocao_mana", 1));
    EXPECT_FALSE(game.add_item("nao_existe", 1));
}

TEST_F(BagTest, StacksBeyondTheCapacityStillTakeMore) {
    // Cell 35 is beyond the 30 cells of the starting backpack, yet the herbs join that stack
    // rather than open a new one in the empty cells before it.
    put(35, "erva", 2);
    EXPECT_TRUE(game.add_item("erva", 3));
    EXPECT_EQ(game.bag[35]->count, 5);
    EXPECT_EQ(game.count_item("erva"), 5);
}

TEST_F(BagTest, RolledAndPlainPieces) {
    const ItemExtra rolled{2, {{"hp", 30}, {"crit", 4}}};
    int notes = 0;
    const auto link = game.inventory_changed.connect([&] { ++notes; });
    EXPECT_TRUE(game.add_item("espada_longa", 1, true, rolled));
    EXPECT_TRUE(game.add_item("espada_longa"));
    EXPECT_EQ(game.bag[0]->extra, rolled);
    EXPECT_FALSE(game.bag[1]->rolled());
    EXPECT_EQ(notes, 2);
    // With false as the third argument the piece still goes in, but no change is announced, so the
    // count of notes stays at 2.
    EXPECT_TRUE(game.add_item("espada_longa", 1, false));
    EXPECT_EQ(notes, 2);
    // A stackable item drops the rarity it is given. The three swords hold cells 0 to 2, so the
    // potions are in cell 3.
    EXPECT_TRUE(game.add_item("pocao_vida", 3, true, rolled));
    EXPECT_FALSE(game.bag[3]->rolled());
}

TEST_F(BagTest, SeveralNonStackablePiecesArePlacedAllOrNone) {
    fill_bag();
    game.bag[4].reset();
    game.bag[9].reset();
    // Three pieces need three cells and only 4 and 9 are free, so not even the two that would fit
    // are placed.
    EXPECT_FALSE(game.add_item("machado", 3));
    EXPECT_EQ(game.count_item("machado"), 0);
    EXPECT_EQ(game.free_slots(), 2);
    EXPECT_TRUE(game.add_item("machado", 2));
    EXPECT_EQ(at(4), "machado");
    EXPECT_EQ(at(9), "machado");
    EXPECT_EQ(game.free_slots(), 0);
}

TEST_F(BagTest, RemovingTakesPlainPiecesFirst) {
    put(2, "pocao_vida", 5);
    put(9, "pocao_vida", 3);
    EXPECT_TRUE(game.remove_item("pocao_vida", 4));
    EXPECT_EQ(game.bag[2]->count, 1);
    EXPECT_EQ(game.bag[9]->count, 3);
    // Of the 8 potions 4 are left, 1 and 3. Asking for 5 fails and takes none; asking for 4 then
    // drains both cells, which become empty instead of keeping a count of 0.
    EXPECT_FALSE(game.remove_item("pocao_vida", 5));
    EXPECT_EQ(game.count_item("pocao_vida"), 4);
    EXPECT_TRUE(game.remove_item("pocao_vida", 4));
    EXPECT_FALSE(game.bag[2]);
    EXPECT_FALSE(game.bag[9]);

    // The rolled sword sits in the earlier cell, so this shows that being plain counts before the
    // order of the cells.
    put(1, "espada_curta", 1, ItemExtra{1, {{"hp", 9}}});
    put(6, "espada_curta");
    EXPECT_TRUE(game.remove_item("espada_curta"));
    EXPECT_TRUE(game.bag[1]);
    EXPECT_FALSE(game.bag[6]);
}

TEST_F(BagTest, TakenPiecesTravelWithTheirRarity) {
    const ItemExtra rolled{2, {{"hp", 9}}};
    put(1, "espada_curta", 1, rolled);
    put(3, "espada_curta");
    put(6, "espada_curta");
    EXPECT_EQ(game.count_plain("espada_curta"), 2);
    EXPECT_EQ(game.take_pieces("espada_curta", 4), Json::array()) << "fewer held: nothing taken";
    EXPECT_EQ(game.count_item("espada_curta"), 3);
    // The two plain pieces share one line with a count, while the rolled one gets a line of its
    // own with its rarity, and comes last although it lay in the first cell.
    EXPECT_EQ(game.take_pieces("espada_curta", 3),
              Json::array({Json::array({"espada_curta", 2}), Json::array({"espada_curta", 1, rolled.to_json()})}));
    EXPECT_EQ(game.count_item("espada_curta"), 0);
    put(2, "pocao_vida", 5);
    EXPECT_EQ(game.take_pieces("pocao_vida", 3), Json::array({Json::array({"pocao_vida", 3})}));
}

TEST_F(BagTest, WearingArrows) {
    game.new_game("Arco", "arqueiro");
    game.bag.fill(std::nullopt);
    put(4, "flechas_aco", 30);
    EXPECT_EQ(game.equip_from_bag(4), "");
    EXPECT_EQ(game.equip["ammo"], "flechas_aco");
    EXPECT_EQ(game.ammo_count, 30);
    // The 150 arrows worn from the start return to the cell that the steel ones left.
    EXPECT_EQ(*game.bag[4], (BagEntry{"flechas", 150, {}}));
    EXPECT_EQ(game.equip_from_bag(4), "");
    EXPECT_EQ(game.equip["ammo"], "flechas");
    EXPECT_EQ(game.ammo_count, 150);
    put(6, "flechas", 20);
    EXPECT_EQ(game.equip_from_bag(6), "");
    // Arrows of the kind already worn are added to them, 150 + 20, and nothing comes back to the
    // bag.
    EXPECT_EQ(game.ammo_count, 170);
    EXPECT_FALSE(game.bag[6]);
}

TEST_F(BagTest, EquipRefusalsAndSwaps) {
    put(0, "pocao_vida", 2);
    EXPECT_EQ(game.equip_from_bag(0), "Isso não pode ser equipado.");
    put(1, "arco_longo");
    EXPECT_EQ(game.equip_from_bag(1), "Sua classe não pode usar isso.");
    // An empty cell and indexes outside the bag also give an empty message, so that alone does not
    // prove that something was worn.
    EXPECT_EQ(game.equip_from_bag(2), "");
    EXPECT_EQ(game.equip_from_bag(-1), "");
    EXPECT_EQ(game.equip_from_bag(40), "");

    const ItemExtra rolled{3, {{"hp", 40}}};
    put(3, "espada_longa", 1, rolled);
    int stats = 0;
    const auto link = game.stats_changed.connect([&] { ++stats; });
    EXPECT_EQ(game.equip_from_bag(3), "");
    EXPECT_EQ(game.equip["weapon"], "espada_longa");
    EXPECT_EQ(game.equip_extra["weapon"], rolled);
    EXPECT_EQ(*game.bag[3], (BagEntry{"espada_curta", 1, {}}));
    // The whole swap announces the new stats once, not once for each piece.
    EXPECT_EQ(stats, 1);
    EXPECT_EQ(game.equip_from_bag(3), "");
    EXPECT_EQ(*game.bag[3], (BagEntry{"espada_longa", 1, rolled}));
    EXPECT_TRUE(game.equip_extra["weapon"].empty());
}

TEST_F(BagTest, LeavingGearLowersHealthToTheNewMaximum) {
    game.equip["neck"] = "amuleto_vida";
    // Health is filled while the amulet still raises the maximum, so taking it off has to bring
    // health down with it.
    game.hp = game.max_hp();
    EXPECT_EQ(game.unequip("neck"), "");
    EXPECT_EQ(game.hp, game.max_hp());
}

TEST_F(BagTest, SmallerBackpackNeedsTheLastCellsEmpty) {
    game.equip["backpack"] = "mochila_grande";
    put(35, "osso", 2);
    put(3, "mochila");
    // The smaller backpack holds 30 cells and the bones are in cell 35. The refusal leaves the
    // large one on; once the cell is empty the two trade places.
    EXPECT_EQ(game.equip_from_bag(3), "Esvazie os últimos espaços da bolsa antes de trocar para uma mochila menor.");
    EXPECT_EQ(game.equip["backpack"], "mochila_grande");
    game.bag[35].reset();
    EXPECT_EQ(game.equip_from_bag(3), "");
    EXPECT_EQ(game.equip["backpack"], "mochila");
    EXPECT_EQ(at(3), "mochila_grande");
    EXPECT_EQ(game.bag_capacity(), 30);
}

TEST_F(BagTest, TakingOffTheBackpack) {
    put(31, "osso");
    // Without a backpack only cells 0 to 19 remain, so the bone in cell 31 would be out of reach.
    EXPECT_EQ(game.unequip("backpack"), "Esvazie os espaços extras da mochila primeiro.");
    game.bag[31].reset();
    EXPECT_EQ(game.unequip("backpack"), "");
    EXPECT_EQ(game.equip["backpack"], "");
    EXPECT_EQ(at(0), "mochila");
    EXPECT_EQ(game.bag_capacity(), 20);
    EXPECT_EQ(game.unequip("backpack"), "");

    // The bag is filled while no backpack is worn and the backpack is put on afterwards, so the
    // refusal here is for the full bag and not for the extra cells.
    fill_bag();
    game.equip["backpack"] = "mochila";
    EXPECT_EQ(game.unequip("backpack"), "Bolsa cheia.");
}

TEST_F(BagTest, TakingOffIntoAFullBag) {
    fill_bag();
    EXPECT_EQ(game.unequip("shield"), "Bolsa cheia.");
    EXPECT_EQ(game.equip["shield"], "escudo_madeira");

    game.new_game("Arco", "arqueiro");
    put(5, "flechas", 10);
    fill_bag();
    // A full bag can still take the quiver, because the 150 worn arrows join the 10 in cell 5.
    EXPECT_EQ(game.unequip("ammo"), "");
    EXPECT_EQ(game.bag[5]->count, 160);
    EXPECT_EQ(game.ammo_count, 0);
    EXPECT_EQ(game.equip["ammo"], "");
}

TEST_F(BagTest, UnequipKeepsRarityWithTheItem) {
    const ItemExtra rolled{1, {{"mana", 12}}};
    game.equip["head"] = "capuz_couro";
    game.equip_extra["head"] = rolled;
    EXPECT_EQ(game.unequip("head"), "");
    EXPECT_EQ(*game.bag[0], (BagEntry{"capuz_couro", 1, rolled}));
    // Tested with contains, since reading the slot with [] would itself create the entry.
    EXPECT_FALSE(game.equip_extra.contains("head"));
}

TEST_F(BagTest, DroppingWornItemsOnACell) {
    game.equip["head"] = "elmo_ferro";
    EXPECT_EQ(game.unequip_to("head", 5), "");
    EXPECT_EQ(at(5), "elmo_ferro");
    EXPECT_FALSE(game.bag[0]);
    EXPECT_EQ(game.equip["head"], "");

    put(7, "capuz_couro");
    game.equip["head"] = "elmo_ferro";
    game.bag[5].reset();
    EXPECT_EQ(game.unequip_to("head", 7), "");
    EXPECT_EQ(game.equip["head"], "capuz_couro");
    EXPECT_EQ(at(7), "elmo_ferro");

    put(2, "osso");
    // Bones cannot be worn on the head, so there is no swap and the hood goes to the first free
    // cell, 0.
    EXPECT_EQ(game.unequip_to("head", 2), "");
    EXPECT_EQ(at(0), "capuz_couro");
    EXPECT_EQ(at(2), "osso");

    game.equip["head"] = "elmo_ferro";
    game.bag[7].reset();
    // Cell 33 is beyond the capacity of 30. Cells 0 and 2 are taken by now, so the helmet lands in
    // 1.
    EXPECT_EQ(game.unequip_to("head", 33), "");
    EXPECT_EQ(at(1), "elmo_ferro");
    EXPECT_FALSE(game.bag[33]);
}

TEST_F(BagTest, MovingCells) {
    put(0, "pocao_vida", 2);
    put(1, "pocao_vida", 3);
    EXPECT_EQ(game.move_bag(0, 1), "");
    EXPECT_FALSE(game.bag[0]);
    EXPECT_EQ(game.bag[1]->count, 5);
    put(2, "espada_curta");
    put(3, "espada_curta");
    EXPECT_EQ(game.move_bag(2, 3), "");
    EXPECT_EQ(at(2), "espada_curta");
    // Cells count from 0, so with a capacity of 30 cell 30 is the first one refused as a goal.
    // Taking something out of a cell beyond the capacity, as from 35 below, is allowed.
    EXPECT_EQ(game.move_bag(1, 30), "Esse espaço precisa de uma mochila maior.");
    put(35, "osso");
    EXPECT_EQ(game.move_bag(35, 4), "");
    EXPECT_EQ(at(4), "osso");
    EXPECT_EQ(game.move_bag(4, 4), "");
    EXPECT_EQ(game.move_bag(4, 99), "");
    EXPECT_EQ(game.move_bag(10, 4), "");
    EXPECT_EQ(at(4), "osso");
}

TEST_F(BagTest, EquipToChecksTheSlot) {
    put(0, "elmo_ferro");
    EXPECT_EQ(game.equip_to(0, "feet"), "Isso não vai nesse lugar (Pés).");
    EXPECT_EQ(game.equip_to(0, "head"), "");
    EXPECT_EQ(game.equip["head"], "elmo_ferro");
    EXPECT_EQ(game.equip_to(0, "head"), "");
}

TEST_F(BagTest, ApprenticeMayUseCheapItemsOfAnyClass) {
    game.new_game("Ana", "aprendiz");
    EXPECT_TRUE(game.can_use_class("arco_curto"));
    EXPECT_FALSE(game.can_use_class("machado"));
    EXPECT_TRUE(game.can_use_class("gibao_couro"));
    game.cls = "mago";
    EXPECT_FALSE(game.can_use_class("arco_curto"));
    EXPECT_TRUE(game.can_use_class("grimorio"));
}

TEST_F(BagTest, EatingAndDrinking) {
    put(0, "torta_carne", 2);
    game.buffs["xp"] = 100.0;
    game.hp = 10;
    EXPECT_EQ(game.use_item_key("torta_carne"), "Torta de Carne");
    // Eating sets the buff to its full 1800 and does not add to the 100 left, which would give
    // 1900.
    EXPECT_DOUBLE_EQ(game.buffs["xp"], 1800.0);
    EXPECT_EQ(game.hp, 70);
    EXPECT_EQ(game.count_item("torta_carne"), 1);

    put(1, "pocao_mana");
    // Only 10 mana are missing, so the potion has to stop at the maximum. It was the only one,
    // which is why the second use returns an empty text.
    game.mana = game.max_mana() - 10;
    EXPECT_EQ(game.use_item_key("pocao_mana"), "Poção de Mana");
    EXPECT_EQ(game.mana, game.max_mana());
    EXPECT_EQ(game.use_item_key("pocao_mana"), "");
    put(2, "osso");
    EXPECT_EQ(game.use_item_key("osso"), "");
    EXPECT_EQ(game.count_item("osso"), 1);
    EXPECT_EQ(game.use_item_key("nada"), "");
}

}  // namespace
}  // namespace quelmar
