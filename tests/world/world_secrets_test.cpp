/*
 * Exercises the hidden things of a world scene: sealed dungeon floors and their key chests, false
 * walls, one-time secret chests and two kinds of door puzzle. The fixture writes sprites into
 * map_layout and matching entries into description, and start() then builds the scene, so changes
 * to either belong before it. Tests act through interact() or on_step() and read the outcome from
 * tile sprites, hud lines and the game object. Opened things are recorded in game.opened as
 * "x,y,z" text, and reload() swaps the scene while keeping the game, which shows what lasts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/items.hpp"
#include "game/game.hpp"
#include "engine/tile_json.hpp"
#include "world/world_secrets.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

// LOCK_A is 10 tiles from the hero and interact() still works on it, so reach is a matter for the
// code that walks the hero there, not for interact().
constexpr TilePos HERO{40, 10, 7};
constexpr TilePos LOCK_A{50, 10, 7};
constexpr TilePos CHEST_A{52, 10, 7};
constexpr TilePos LOCK_B{54, 10, 7};  // its dungeon has no key chest
constexpr TilePos SECRET_1{60, 10, 7};
constexpr TilePos SECRET_3{61, 10, 7};
constexpr TilePos SECRET_5{62, 10, 7};
constexpr TilePos FALSE_WALL{64, 10, 7};
constexpr TilePos BARE_WALL{66, 10, 7};  // a single sprite: not a false wall
constexpr TilePos TORCH_DOOR{70, 10, 7};
constexpr std::array<TilePos, 3> TORCHES{TilePos{72, 10, 7}, TilePos{73, 10, 7}, TilePos{74, 10, 7}};
constexpr TilePos PLATE_DOOR{80, 40, 7};
// SetUp lists these as parts of a puzzle but puts no sprite on them. A plate therefore has no kind
// of its own, and the tests press it through on_step().
constexpr std::array<TilePos, 3> PLATES{TilePos{82, 40, 7}, TilePos{83, 40, 7}, TilePos{84, 40, 7}};
constexpr int DOOR = WALL;  // blocks, as the vault door does

// Appends to the tile's items, so the item put last ends the stack. A position that the layout
// lacks is skipped without a sign, and the mistake shows up later as a failed check on that tile.
void put(OtbmMap& m, TilePos at, int id) {
    for (OtbmTile& t : m.tiles) {
        if (t.pos == at) {
            t.items.push_back(static_cast<std::uint16_t>(id));
            return;
        }
    }
}

class SecretsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        game.pos = HERO;
        // The hole goes in before the stone that covers it: breaking the seal must take the stone
        // away and leave the hole.
        put(map_layout, LOCK_A, World::HOLE);
        put(map_layout, LOCK_A, WorldSecrets::LOCK_STONE);
        put(map_layout, LOCK_B, World::HOLE);
        put(map_layout, LOCK_B, WorldSecrets::LOCK_STONE);
        put(map_layout, FALSE_WALL, WALL);
        put(map_layout, TORCH_DOOR, DOOR);
        put(map_layout, PLATE_DOOR, DOOR);
        for (const TilePos t : TORCHES) {
            put(map_layout, t, WorldSecrets::TORCH_OFF);
        }
        Json parts = Json::array();
        for (const TilePos t : TORCHES) {
            parts.push_back(tile_json(t));
        }
        Json plates = Json::array();
        for (const TilePos t : PLATES) {
            plates.push_back(tile_json(t));
        }
        // A key_chest at -1, -1 stands for a dungeon without one. Each secret is x, y, floor and
        // tier. The torch puzzle has to stay first, since one test edits puzzles[0], and door_id
        // names the sprite that disappears when the puzzle is solved.
        description = Json{
            {"dungeons",
             Json::array({Json{{"key", "toca"}, {"name", "Toca"}, {"lock", tile_json(LOCK_A)}, {"key_chest", tile_json(CHEST_A)}},
                          Json{{"key", "poco"}, {"name", "Poço"}, {"lock", tile_json(LOCK_B)}, {"key_chest", {-1, -1, 7}}}})},
            {"secrets", Json::array({{SECRET_1.x, SECRET_1.y, 7, 1}, {SECRET_3.x, SECRET_3.y, 7, 3}, {SECRET_5.x, SECRET_5.y, 7, 5}})},
            {"false_walls", Json::array({tile_json(FALSE_WALL), tile_json(BARE_WALL)})},
            {"puzzles", Json::array({Json{{"type", "torches"}, {"door", tile_json(TORCH_DOOR)}, {"door_id", DOOR}, {"parts", parts}},
                                     Json{{"type", "plates"}, {"door", tile_json(PLATE_DOOR)}, {"door_id", DOOR}, {"parts", plates}}})},
        };
    }

    // Valid after start() only. The call goes through the current world each time, so do not keep
    // the reference across reload().
    WorldSecrets& secrets() { return *world->secrets; }
    // The ids include the ground sprite, which is why a bare tile still holds GRASS.
    bool holds(TilePos t, int id) const {
        const auto ids = world->map->get_tile(t);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // The list must not be empty: back() on an empty list is undefined, so call this after
    // something has spoken.
    const std::string& last() const { return hud->messages.back(); }
    // Searches the whole history, for lines that need not be the latest one. It also finds lines
    // from before a reload if the hud kept them.
    bool said(const std::string& piece) const {
        return std::any_of(hud->messages.begin(), hud->messages.end(),
                           [&](const std::string& m) { return m.find(piece) != std::string::npos; });
    }
    // A new world scene for the same hero, as after loading the game.
    void reload() {
        // The old scene leaves the tree before start() makes the next one. The game object is not
        // touched, so the new scene has to restore open seals, passages and torches from what the
        // game recorded.
        tree.root().remove_child(scene);
        scene = nullptr;
        start();
    }
    // Tier 1 gear does not stack, so each piece uses up a slot and the loop ends. The assertion
    // leaves this helper alone, not the calling test, but it does stop the loop if an item is
    // refused.
    void fill_bag() {
        const std::string piece = secrets().gear_candidates(1).front();
        while (game.free_slots() > 0) {
            ASSERT_TRUE(game.add_item(piece, 1, false));
        }
    }
};

// An empty kind means there is nothing to use on the tile. CHEST_A and SECRET_3 get theirs from
// the description, as no sprite was put there, while LOCK_B has none because its seal is already
// gone after start().
TEST_F(SecretsTest, KindsTakeTheFirstMatch) {
    start();
    const struct {
        TilePos tile;
        const char* kind;
    } cases[] = {
        {CHEST_A, "key_chest"}, {SECRET_3, "secret"},        {FALSE_WALL, "false_wall"}, {BARE_WALL, ""},
        {LOCK_A, "lock"},       {LOCK_B, ""},                {TORCH_DOOR, "puzzle_door"}, {TORCHES[1], "torch"},
        {PLATE_DOOR, "puzzle_door"}, {PLATES[0], ""},        {HERO, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(secrets().kind_at(c.tile), c.kind) << c.tile.x << "," << c.tile.y;
    }
}

TEST_F(SecretsTest, SealsAndTheirKeys) {
    start();
    // A dungeon without a key chest has its seal open from the first start.
    EXPECT_TRUE(game.opened.contains("54,10,7"));
    // The stone itself must be gone as well, not just the entry in game.opened.
    EXPECT_FALSE(holds(LOCK_B, WorldSecrets::LOCK_STONE));

    // Without the key the seal gives a hint and nothing changes.
    secrets().interact(LOCK_A);
    EXPECT_NE(last().find("Procure a chave"), std::string::npos);
    EXPECT_TRUE(holds(LOCK_A, WorldSecrets::LOCK_STONE));

    // The game stores the dungeon's key field, "toca", while the message shows its name, "Toca".
    secrets().interact(CHEST_A);
    EXPECT_EQ(game.dungeon_keys, std::vector<std::string>{"toca"});
    EXPECT_EQ(last(), "Você achou a Chave de Toca! Ela abre o selo de pedra no fundo deste andar.");
    secrets().interact(CHEST_A);
    EXPECT_EQ(last(), "O baú está vazio.") << "empty while the key is carried";
    EXPECT_EQ(game.dungeon_keys.size(), 1u);

    // One use spends the key, records the tile, removes the stone and bares the hole. The lock
    // then loses its kind, so it cannot be used again.
    secrets().interact(LOCK_A);
    EXPECT_TRUE(game.dungeon_keys.empty()) << "the key is used up";
    EXPECT_TRUE(game.opened.contains("50,10,7"));
    EXPECT_FALSE(holds(LOCK_A, WorldSecrets::LOCK_STONE));
    EXPECT_TRUE(holds(LOCK_A, World::HOLE));
    EXPECT_EQ(last(), "A chave gira e o selo se parte. O caminho para o andar 2 de Toca está aberto.");
    EXPECT_EQ(secrets().kind_at(LOCK_A), "");

    // The hero carries no key at this point. A chest that looked at carried keys alone would hand
    // out a second one here.
    secrets().interact(CHEST_A);
    EXPECT_EQ(last(), "O baú está vazio.") << "no second key once the seal is open";
    EXPECT_TRUE(game.dungeon_keys.empty());

    reload();
    EXPECT_FALSE(holds(LOCK_A, WorldSecrets::LOCK_STONE)) << "the seal stays open after a reload";
}

TEST_F(SecretsTest, AFalseWallCrumblesForGood) {
    start();
    // Makes sure the rock blocks at first; otherwise the walkable check after the click would
    // prove nothing.
    ASSERT_FALSE(world->map->is_walkable(FALSE_WALL));
    secrets().interact(FALSE_WALL);
    EXPECT_EQ(last(), "A rocha era falsa e desmorona! Há uma passagem escondida.");
    EXPECT_FALSE(holds(FALSE_WALL, WALL));
    EXPECT_TRUE(world->map->is_walkable(FALSE_WALL));
    EXPECT_EQ(secrets().kind_at(FALSE_WALL), "");
    // This tile is listed under false_walls too, but its one sprite is the ground, and crumbling
    // it would leave no floor.
    secrets().interact(BARE_WALL);
    EXPECT_TRUE(holds(BARE_WALL, GRASS)) << "a single sprite is no false wall";
    reload();
    EXPECT_TRUE(world->map->is_walkable(FALSE_WALL)) << "reloaded with the passage open";
}

// Opens one chest of each tested tier and compares the hero before and after. Gold grows with the
// square of the tier: 40 to 90 at tier 1, 360 to 810 at tier 3, 1000 to 2250 at tier 5. Potions
// number 2 + tier or 3 + tier, so tier 3 gives 5 or 6.
TEST_F(SecretsTest, SecretChestsPayByTier) {
    start();
    const struct {
        TilePos tile;
        int tier;
        int min_rarity;
    } cases[] = {{SECRET_1, 1, 1}, {SECRET_3, 3, 1}, {SECRET_5, 5, 2}};
    int found = 0;
    for (const auto& c : cases) {
        const std::int64_t gold = game.gold;
        const std::int64_t potions = game.count_item("pocao_vida");
        // A copy, not a reference, so the slots can be compared after the chest has paid out.
        const auto bag = game.bag;
        secrets().interact(c.tile);
        ++found;
        const std::int64_t paid = game.gold - gold;
        EXPECT_GE(paid, 40 * c.tier * c.tier) << c.tier;
        EXPECT_LE(paid, 90 * c.tier * c.tier) << c.tier;
        const std::int64_t got = game.count_item("pocao_vida") - potions;
        EXPECT_GE(got, 2 + c.tier);
        EXPECT_LE(got, 3 + c.tier);
        // The gear: one new rolled piece of the tier's band.
        const auto& band = WorldSecrets::GEAR_BANDS[static_cast<std::size_t>(c.tier - 1)];
        // A slot counts as new gear if it was empty before and now holds something that does not
        // stack. That leaves out the potions from the same chest.
        int new_gear = 0;
        for (std::size_t i = 0; i < game.bag.size(); ++i) {
            if (game.bag[i] && !bag[i] && !Items::get_item(game.bag[i]->key).stack) {
                ++new_gear;
                const ItemDef& item = Items::get_item(game.bag[i]->key);
                EXPECT_GE(item.price, band.low);
                EXPECT_LE(item.price, band.high);
                // extra.tier is the rarity of the rolled piece, not the tier of the chest: the
                // tier 5 chest asks for at least 2, the others for 1.
                EXPECT_GE(game.bag[i]->extra.tier, c.min_rarity);
            }
        }
        // A tier without any fitting piece pays no gear and the chest still opens.
        EXPECT_EQ(new_gear, secrets().gear_candidates(c.tier).empty() ? 0 : 1) << c.tier;
        EXPECT_EQ(last(), "Segredos encontrados: " + std::to_string(found) + " de 3.");
        EXPECT_EQ(secrets().kind_at(c.tile), "secret") << "a looted chest is still a secret chest";
    }
    // A second visit must change nothing but the last message.
    const std::int64_t gold = game.gold;
    secrets().interact(SECRET_1);
    EXPECT_EQ(last(), "Este baú secreto já foi saqueado.");
    EXPECT_EQ(game.gold, gold);
}

TEST_F(SecretsTest, GearBandsHoldOnlyUsableEquipment) {
    start();
    for (int tier = 1; tier <= 5; ++tier) {
        // Tiers start at 1 and the bands at index 0, hence the minus one. Both ends of a band
        // belong to it.
        const auto& band = WorldSecrets::GEAR_BANDS[static_cast<std::size_t>(tier - 1)];
        for (const std::string& key : secrets().gear_candidates(tier)) {
            const ItemDef& item = Items::get_item(key);
            EXPECT_TRUE(Items::is_slot(item.type)) << key;
            EXPECT_FALSE(item.stack) << key;
            EXPECT_TRUE(item.price >= band.low && item.price <= band.high) << key;
            EXPECT_TRUE(game.can_use_class(key)) << key;
        }
    }
    // The loop above passes silently on an empty list. Tier 1 must have a piece in any case,
    // because fill_bag() takes the first one.
    EXPECT_FALSE(secrets().gear_candidates(1).empty());
}

// A full bag keeps the chest closed: nothing of a one-time reward is lost.
TEST_F(SecretsTest, AFullBagLeavesTheChestClosed) {
    start();
    fill_bag();
    const std::int64_t gold = game.gold;
    const auto bag = game.bag;
    // Room has to be checked before anything is paid: gold, bag and record all stay as they were,
    // so the same chest can be tried again.
    secrets().interact(SECRET_3);
    EXPECT_EQ(last(), "Bolsa cheia.");
    EXPECT_EQ(game.gold, gold);
    EXPECT_EQ(game.bag, bag);
    EXPECT_FALSE(game.opened.contains("61,10,7"));
    // Emptying the bag is enough for the second try to succeed.
    game.bag.fill(std::nullopt);
    secrets().interact(SECRET_3);
    EXPECT_TRUE(game.opened.contains("61,10,7"));
    EXPECT_GT(game.gold, gold);
}

TEST_F(SecretsTest, TorchesLightTheVaultAcrossReloads) {
    start();
    // The sealed door answers with the progress so far and stays shut.
    secrets().interact(TORCH_DOOR);
    EXPECT_NE(last().find("(0 de 3 tochas acesas neste andar)"), std::string::npos);
    // Lighting swaps the torch's sprite and takes its kind away, so the same torch cannot be
    // counted twice.
    secrets().interact(TORCHES[0]);
    EXPECT_EQ(last(), "A tocha acende. (1 de 3)");
    EXPECT_TRUE(holds(TORCHES[0], WorldSecrets::TORCH_ON));
    EXPECT_EQ(secrets().kind_at(TORCHES[0]), "");
    secrets().interact(TORCHES[1]);

    reload();
    EXPECT_TRUE(holds(TORCHES[0], WorldSecrets::TORCH_ON)) << "half-lit torches survive a reload";
    EXPECT_TRUE(holds(TORCHES[1], WorldSecrets::TORCH_ON));
    EXPECT_TRUE(holds(TORCHES[2], WorldSecrets::TORCH_OFF));
    secrets().interact(TORCH_DOOR);
    EXPECT_NE(last().find("(2 de 3 tochas"), std::string::npos);
    // The third torch completes the puzzle, although the first two were lit in the scene before.
    secrets().interact(TORCHES[2]);
    EXPECT_FALSE(holds(TORCH_DOOR, DOOR));
    EXPECT_TRUE(said("a porta selada se abriu!"));
    EXPECT_EQ(hud->banners.back(), "Cofre aberto!");

    reload();
    EXPECT_FALSE(holds(TORCH_DOOR, DOOR));
    EXPECT_TRUE(holds(TORCHES[0], WorldSecrets::TORCH_OFF)) << "an opened vault's torches show unlit";
    EXPECT_EQ(secrets().kind_at(TORCHES[0]), "");
}

TEST_F(SecretsTest, TheTorchHintCountsOutOfThree) {
    // Leaves the torch puzzle with two parts. The edit has to come before start().
    description["puzzles"][0]["parts"].erase(2);
    start();
    secrets().interact(TORCH_DOOR);
    EXPECT_NE(last().find("(0 de 3 tochas"), std::string::npos);
    secrets().interact(TORCHES[0]);
    EXPECT_EQ(last(), "A tocha acende. (1 de 2)");
}

// The three plates must be pressed close enough together. Presses at 0, 5 and 11.9 s open the
// door, at 0, 5 and 12.5 s they do not. Stepping on the first again at 13 s renews its time, so
// the presses now span 5 to 13 s, which is 8 s, and the door opens.
TEST_F(SecretsTest, PlatesOpenWithinTheirWindow) {
    const struct {
        const char* name;
        std::vector<std::pair<std::int64_t, int>> steps;  // ms, plate
        bool opens;
    } cases[] = {
        {"0, 5 and 11.9 s", {{0, 0}, {5000, 1}, {11900, 2}}, true},
        {"0, 5 and 12.5 s", {{0, 0}, {5000, 1}, {12500, 2}}, false},
        {"the first again at 13 s", {{0, 0}, {5000, 1}, {12500, 2}, {13000, 0}}, true},
        {"one plate twice", {{0, 0}, {1000, 0}, {2000, 1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The game outlives the scene, so a door opened by the case before would otherwise start
        // out open.
        game.opened.clear();
        start();
        const std::int64_t t0 = clock.ticks_ms();
        for (const auto& [ms, plate] : c.steps) {
            // Step times count from t0, so the clock moves by what is still missing: going from
            // 5000 to 11900 advances 6900 ms.
            clock.advance_ms(t0 + ms - clock.ticks_ms());
            secrets().on_step(PLATES[static_cast<std::size_t>(plate)]);
        }
        // The sprite on the map and the saved record must agree.
        EXPECT_EQ(!holds(PLATE_DOOR, DOOR), c.opens);
        EXPECT_EQ(game.opened.contains("80,40,7"), c.opens);
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(SecretsTest, AnOpenVaultIgnoresItsPlates) {
    start();
    // The clock stands still here, so the three presses share one moment and fall within the
    // window.
    for (const TilePos t : PLATES) {
        secrets().on_step(t);
    }
    ASSERT_FALSE(holds(PLATE_DOOR, DOOR));
    // A fourth press after the opening must not announce the vault again, hence the count of
    // exactly one banner.
    secrets().on_step(PLATES[0]);
    EXPECT_EQ(std::count(hud->banners.begin(), hud->banners.end(), "Cofre aberto!"), 1);
    secrets().on_step(TORCHES[0]);
    EXPECT_TRUE(holds(TORCHES[0], WorldSecrets::TORCH_OFF)) << "stepping by a torch lights nothing";
}

TEST_F(SecretsTest, ExamineNamesTheSecretsFirst) {
    start();
    // Loots one chest beforehand, so that the table covers both wordings for a secret chest.
    secrets().interact(SECRET_5);
    const struct {
        TilePos tile;
        const char* noun;
    } cases[] = {
        {SECRET_1, "Você vê um baú escondido. ("},
        {SECRET_5, "Você vê um baú escondido (já aberto). ("},
        {CHEST_A, "Você vê um baú no fundo do beco. ("},
        {LOCK_A, "Você vê um selo de pedra tampando a passagem para baixo. ("},
        {FALSE_WALL, "Você vê uma rocha... com uma rachadura estranha. ("},
    };
    // rfind with position 0 is a prefix test; what follows the bracket is left open.
    for (const auto& c : cases) {
        EXPECT_EQ(world->tile_text(c.tile).rfind(c.noun, 0), 0u) << world->tile_text(c.tile);
    }
}

// A click on a secret walks beside it and uses it.
TEST_F(SecretsTest, AClickedSecretIsUsedOnArrival) {
    // Three tiles west of the rock, and set before start() so that the hero appears there.
    game.pos = TilePos{FALSE_WALL.x - 3, FALSE_WALL.y, 7};
    World& w = start();
    // Sets by hand what a click leaves behind. The last argument of find_path makes the path end
    // beside the goal, which a blocking rock needs. On arrival the pending tile is used as a
    // secret.
    w.pending_gather = FALSE_WALL;
    w.path = WorldDevSeam::find_path(w, w.player->tile, FALSE_WALL, true);
    run(3.0);
    EXPECT_TRUE(game.opened.contains("64,10,7"));
}

}  // namespace
}  // namespace quelmar::test::world
