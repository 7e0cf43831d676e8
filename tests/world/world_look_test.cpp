/*
 * Checks the Portuguese texts for looking at creatures and tiles, and the changes to the hero's
 * own look: title, mount and reputation rank. The hero is placed before start(), so distances are
 * counted from a known tile. Most texts are read from the last message the interface double got or
 * from the return value, and network traffic is counted by call name.
 */
#include <gtest/gtest.h>

#include "data/factions.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

class LookTest : public WorldTest {
protected:
    static constexpr TilePos HERO{60, 30, 7};
    void SetUp() override {
        WorldTest::SetUp();
        game.pos = HERO;
    }
};

TEST_F(LookTest, CreaturesAreNamedFromTheCatalogues) {
    World& w = start();
    struct Case {
        std::string name;
        int hp;
        int max_hp;
        std::string expected;
    };
    // The first creature is at full health, so no share is given; the second has 1 of 3, which
    // reads as 33%. The second also has no weakness line, and the loop checks that the word is
    // missing there.
    const Case cases[] = {
        {"Múmia", 3, 3, "É morto-vivo. Fraco contra sagrado, fogo. Resiste a morte, físico."},
        {"Goblin", 1, 3, "vida 33%. É humanoide."},
    };
    for (const Case& c : cases) {
        Creature* m = creature_at(TilePos{HERO.x + 2, HERO.y, 7});
        m->display_name = c.name;
        m->hp = c.hp;
        m->max_hp = c.max_hp;
        const std::string text = w.creature_text(*m);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_EQ(text.find("Fraco") != std::string::npos, c.name == "Múmia") << text;
        // Frees the tile, as the next case puts its creature on the same one.
        w.remove_creature(*m);
    }
    EXPECT_EQ(w.creature_text(*w.player).back(), '.');
    EXPECT_EQ(w.creature_text(*w.player).find("montado"), std::string::npos);
    game.mount = "tigre_real";
    EXPECT_NE(w.creature_text(*w.player).find(" montado em Tigre Real."), std::string::npos);

    Creature* guard = w.guards.front();
    EXPECT_EQ(w.creature_text(*guard), "Você vê " + guard->display_name + ".");
    Creature* remote = creature_at(TilePos{HERO.x, HERO.y + 3, 7});
    remote->is_remote = true;
    remote->display_name = "Rival";
    remote->player_level = 12;
    // Of the two skull values tried, 3 adds nothing to the text and 2 adds the red skull sentence.
    // The guild follows the level when it is set.
    remote->skull = 3;
    EXPECT_EQ(w.creature_text(*remote), "Você vê Rival, nível 12.") << "a black skull says nothing";
    remote->skull = 2;
    remote->guild_name = "Lobos";
    EXPECT_EQ(w.creature_text(*remote), "Você vê Rival, nível 12, da guilda Lobos. Caveira vermelha: matou outros jogadores.");
}

TEST_F(LookTest, TilesNameTheirThingZoneAndDistance) {
    // A tile two floors under the hero's own. It must be in the layout before start(), which
    // builds the map.
    OtbmTile deep;
    deep.pos = TilePos{60, 30, 9};
    deep.ground = GRASS;
    map_layout.tiles.push_back(deep);
    World& w = start();
    EXPECT_EQ(w.tile_text(TilePos{500, 500, 7}), "Você não vê nada ali.");
    EXPECT_EQ(w.tile_text(HOLE_TILE), "Você vê um buraco. (" + w.region_name_at(HOLE_TILE) + ", " +
                                          std::to_string(World::tile_distance(HOLE_TILE, HERO)) + " passos)");
    EXPECT_NE(w.tile_text(ALVORADA).find("(Porto Alvorada, zona de proteção, "), std::string::npos);
    // Floor 7 is the surface, so floor 9 reads as -2. The distance ignores floors, which is why a
    // tile straight below is 0 steps away.
    EXPECT_NE(w.tile_text(TilePos{60, 30, 9}).find("o chão. (subsolo, andar -2, 0 passos)"), std::string::npos);
    EXPECT_NE(w.tile_text(WALL_TILE).find("um obstáculo"), std::string::npos);
    // Up and left of the player is the player.
    w.examine_at(TilePos{HERO.x - 1, HERO.y - 1, 7});
    // Comparing rfind(text, 0) with 0 tests that the message begins with the text.
    EXPECT_EQ(hud->messages.back().rfind("Você se vê: ", 0), 0u);
}

TEST_F(LookTest, AnInvisibleChangeSendsNothingATitleDoes) {
    net.set_online(true);
    World& w = start();
    game.inventory_changed.emit();  // the first refresh applies the look
    const auto looks = sent_named("c_look");
    // Emits the same signal with nothing changed, so the look is worked out again, found equal and
    // not sent.
    game.inventory_changed.emit();
    EXPECT_EQ(sent_named("c_look"), looks);
    game.title = "Herói";
    game.inventory_changed.emit();
    EXPECT_EQ(sent_named("c_look"), looks + 1);
    EXPECT_EQ(w.player->display_name, "Teste — Herói");
}

TEST_F(LookTest, MountingWaitsAfterAHitDismountingNever) {
    World& w = start();
    w.toggle_mount();
    EXPECT_NE(hud->messages.back().find("Você ainda não tem montaria."), std::string::npos);
    game.mounts = {"tigre_real"};
    // The moment of the last hit is taken from the test's clock, which run() moves on. At 3.9 s
    // mounting is refused and at 4.1 s it is allowed, so the wait ends between them.
    w.last_damage_ms = clock.ticks_ms();
    run(3.9);
    w.toggle_mount();
    EXPECT_EQ(hud->messages.back(), "Em combate não dá para montar.");
    EXPECT_TRUE(game.mount.empty());
    run(0.2);
    w.toggle_mount();
    EXPECT_EQ(game.mount, "tigre_real");
    // Read from the table, so that a new speed value does not break the test.
    const std::string bonus = std::to_string(Factions::mount("tigre_real").speed);
    EXPECT_NE(hud->messages.back().find("Montado: Tigre Real (+" + bonus + " de velocidade)."), std::string::npos)
        << hud->messages.back();
    // A fresh hit at the same instant would refuse mounting; getting off has no such wait.
    w.last_damage_ms = clock.ticks_ms();
    w.toggle_mount();
    EXPECT_TRUE(game.mount.empty()) << "dismounting right after a hit";
    EXPECT_EQ(hud->messages.back(), "Você desceu da montaria.");
}

TEST_F(LookTest, AReputationRankIsAnnounced) {
    World& w = start();
    const auto before = hud->messages.size();
    // One point stays within the present rank, so neither a message nor a banner may appear. The
    // larger amount below reaches a new rank and brings both.
    w.add_rep("coroa", 1);
    EXPECT_EQ(hud->messages.size(), before) << "no new rank, no news";
    EXPECT_TRUE(hud->banners.empty());
    w.add_rep("coroa", Factions::SHOP_RANK);
    EXPECT_GT(hud->messages.size(), before);
    EXPECT_EQ(hud->messages.back().rfind("Reputação — ", 0), 0u);
    ASSERT_EQ(hud->banners.size(), 1u);
    EXPECT_EQ(hud->banners.back().rfind(std::string(Factions::faction("coroa").name) + ": ", 0), 0u);
}

}  // namespace
}  // namespace quelmar::test::world
