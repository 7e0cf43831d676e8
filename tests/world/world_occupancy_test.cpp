/*
 * Checks who may enter a tile, how the map of occupied tiles follows creatures, and where town
 * NPCs stand and walk. The tests work on the small fixture map: they place creatures, ask
 * World::can_enter or walkable_near, and read w.occupied, the map from a tile to the creature
 * holding it. Whether the client is online, the hero's skull and the test clock are shared state
 * that changes the answers, so the order of those settings matters within a test. The NPC tests
 * then let time pass and compare where the NPCs end up with where they began.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "data/npcs.hpp"

#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

// The value none asks with a null creature, as a question about the tile alone.
enum class Who { player, npc, monster, none };
enum class Place { others, own, zone, hole, ladder, blocked, open };

// One row gives the expected can_enter answer for a kind of tile, with one column for each asker.
struct EntryCase {
    Place place;
    bool player;
    bool npc;
    bool monster;
    bool none;
};

// The four askers against every kind of tile, offline.
const EntryCase ENTRY_CASES[] = {
    {Place::others, false, false, false, false},
    {Place::own, true, true, true, false},
    {Place::zone, true, true, false, true},
    {Place::hole, true, false, false, true},
    {Place::ladder, true, false, false, true},
    {Place::blocked, false, false, false, false},
    {Place::open, true, true, true, true},
};

class EntryTest : public WorldTest {};

// Runs 7 kinds of tile against 4 askers, 28 questions in one world. Nobody moves between them, so
// no answer depends on an earlier one.
TEST_F(EntryTest, EveryAskerAgainstEveryKindOfTile) {
    World& w = start();
    Creature* npc = creature_at(TilePos{50, 40, 7}, true);
    Creature* monster = creature_at(TilePos{52, 40, 7});
    Creature* other = creature_at(TilePos{55, 40, 7});
    const TilePos free{60, 40, 7};
    for (const EntryCase& c : ENTRY_CASES) {
        for (const Who who : {Who::player, Who::npc, Who::monster, Who::none}) {
            Creature* asker = who == Who::player    ? w.player
                              : who == Who::npc     ? npc
                              : who == Who::monster ? monster
                                                    : nullptr;
            TilePos tile = free;
            switch (c.place) {
                case Place::others: tile = other->tile; break;
                // A null asker has no tile of its own and gets the other creature's, which is why
                // the last column of the own row is false.
                case Place::own: tile = asker != nullptr ? asker->tile : other->tile; break;
                case Place::zone: tile = TilePos{ALVORADA.x + 3, ALVORADA.y - 3, 7}; break;
                case Place::hole: tile = HOLE_TILE; break;
                case Place::ladder: tile = LADDER_TILE; break;
                case Place::blocked: tile = WALL_TILE; break;
                case Place::open: tile = free; break;
            }
            const bool expected = who == Who::player    ? c.player
                                  : who == Who::npc     ? c.npc
                                  : who == Who::monster ? c.monster
                                                        : c.none;
            EXPECT_EQ(w.can_enter(tile, asker), expected)
                << "place " << static_cast<int>(c.place) << " asker " << static_cast<int>(who);
        }
    }
    // Even the refused questions leave no message offline.
    EXPECT_TRUE(hud->messages.empty());
}

TEST_F(EntryTest, RedSkullKeepsTheHeroOutOfTheTempleSquareOnlineOnly) {
    World& w = start();
    // Six columns from the centre is outside the square and four is inside it; the test uses only
    // these two sides of the border.
    const TilePos outside{ALVORADA.x + 6, ALVORADA.y, 7};
    const TilePos inside{ALVORADA.x + 4, ALVORADA.y, 7};
    w.place_creature(*w.player, outside);
    // The skull is set while still offline, to show that the mark alone refuses nothing.
    net.my_skull = 2;
    EXPECT_TRUE(w.can_enter(inside, w.player)) << "offline every hero may enter";

    net.set_online(true);
    EXPECT_FALSE(w.can_enter(inside, w.player));
    ASSERT_EQ(hud->messages.size(), 1u);
    EXPECT_EQ(hud->messages[0], "Os sacerdotes não deixam assassinos entrarem no templo. Tire a marca vermelha primeiro.");
    EXPECT_TRUE(w.can_enter(TilePos{outside.x, outside.y + 1, 7}, w.player)) << "the square's surroundings stay open";

    // The hero's current tile decides as well as the one asked about: standing at the centre with
    // the same mark, he may step within the square and out of it.
    w.place_creature(*w.player, TilePos{ALVORADA.x, ALVORADA.y, 7});
    EXPECT_TRUE(w.can_enter(inside, w.player)) << "a hero already inside moves freely";
    EXPECT_TRUE(w.can_enter(outside, w.player));

    net.my_skull = 1;
    // He has to be outside again here, or the rule for a hero already inside would give true and
    // the lower mark would go untested.
    w.place_creature(*w.player, outside);
    EXPECT_TRUE(w.can_enter(inside, w.player));
}

// A refusal is always returned, but its message is held back for about two seconds after the last
// one shown.
TEST_F(EntryTest, RefusalsAreThrottledAndSearchesStaySilent) {
    World& w = start();
    const TilePos outside{ALVORADA.x + 6, ALVORADA.y, 7};
    const TilePos inside{ALVORADA.x + 4, ALVORADA.y, 7};
    w.place_creature(*w.player, outside);
    net.set_online(true);
    net.my_skull = 2;
    EXPECT_TRUE(WorldDevSeam::refusal_never_shown(w));

    // A search near the square answers a tile outside it and says nothing.
    const TilePos found = w.walkable_near(inside);
    // The column alone proves the tile is outside the square, whatever its row.
    EXPECT_GT(std::abs(found.x - ALVORADA.x), World::TEMPLE_RADIUS);
    EXPECT_TRUE(hud->messages.empty());
    EXPECT_TRUE(WorldDevSeam::refusal_never_shown(w));

    EXPECT_FALSE(w.can_enter(inside, w.player));
    clock.advance_ms(1900);
    EXPECT_FALSE(w.can_enter(inside, w.player));
    EXPECT_EQ(hud->messages.size(), 1u) << "1.9 s later the refusal is silent";
    clock.advance_ms(200);
    // The silent refusal at 1.9 s must not restart the wait. If it did, only 0.2 s would have
    // passed here and no second message would come.
    EXPECT_FALSE(w.can_enter(inside, w.player));
    EXPECT_EQ(hud->messages.size(), 2u) << "2.1 s after the last one it speaks again";
}

class NearTest : public WorldTest {};

// The point itself is tried first, then its neighbours row by row from the top left. Around (60,
// 35) that gives (59, 34), (60, 34), (61, 34), then (59, 35).
TEST_F(NearTest, NearestFreeTileInScanOrder) {
    World& w = start();
    const TilePos p{60, 35, 7};
    EXPECT_EQ(w.walkable_near(p), p) << "a free point answers itself";

    creature_at(p);
    EXPECT_EQ(w.walkable_near(p), (TilePos{59, 34, 7})) << "top-left first";
    creature_at(TilePos{59, 34, 7});
    EXPECT_EQ(w.walkable_near(p), (TilePos{60, 34, 7})) << "then top";
    // With (59, 34) occupied and the next two tiles avoided, the whole top row is out and the scan
    // reaches the row of the point itself.
    EXPECT_EQ(w.walkable_near(p, {TilePos{60, 34, 7}, TilePos{61, 34, 7}}), (TilePos{59, 35, 7}))
        << "avoided tiles are skipped: then left";

    EXPECT_EQ(w.walkable_near(TilePos{31, 30, 7}), (TilePos{30, 29, 7})) << "never a ladder";
    const TilePos void_tile{500, 500, 7};
    // A caller can't take the result as enterable: when the search fails it gets back the point it
    // asked about.
    EXPECT_EQ(w.walkable_near(void_tile), void_tile) << "nothing enterable: the point itself";
}

TEST_F(NearTest, PlacingMovingAndRemovingKeepOneEntryPerCreature) {
    World& w = start();
    Creature* c = creature_at(TilePos{60, 35, 7});
    w.move_creature(*c, TilePos{61, 35, 7});
    EXPECT_EQ(w.occupied.count(TilePos{60, 35, 7}), 0u);
    EXPECT_EQ(w.occupied.at(TilePos{61, 35, 7}), c);
    // Puts the creature's own tile where its map entry now is, so the removal has to clear that
    // entry.
    c->tile = TilePos{61, 35, 7};
    w.remove_creature(*c);
    EXPECT_EQ(w.occupied.count(TilePos{61, 35, 7}), 0u);
}

class NpcTest : public WorldTest {};

// Covers the placing first, then a minute of wandering. The first part allows one tile between an
// NPC and its post; the second measures from the tile actually taken.
TEST_F(NpcTest, NpcsStandNearTheirPostsAndWanderNoFurtherThanTwoTiles) {
    World& w = start();
    int placed = 0;
    for (const NpcDef& def : Npcs::NPCS) {
        const auto it = w.npcs.find(std::string(def.id));
        if (def.city != "Porto Alvorada" && def.city != "Aurora") {
            // An NPC of a city this map lacks must not be created at all, rather than placed at
            // some default tile.
            EXPECT_EQ(it, w.npcs.end()) << def.id << " has no town on this map";
            continue;
        }
        ASSERT_NE(it, w.npcs.end()) << def.id;
        const TilePos town = def.city == "Aurora" ? AURORA : ALVORADA;
        const TilePos post{town.x + def.offset[0], town.y + def.offset[1], 7};
        EXPECT_LE(World::tile_distance(it->second->tile, post), 1) << def.id;
        // The map holds one creature for a tile, so this also proves that no two NPCs share one.
        EXPECT_EQ(w.occupied.at(it->second->tile), it->second);
        ++placed;
    }
    // Keeps the loop from passing without having checked a single NPC.
    EXPECT_GT(placed, 0);

    std::map<std::string, TilePos> homes;
    for (const auto& [id, npc] : w.npcs) {
        homes[id] = npc->tile;
    }
    // A hero close by would hold an NPC in place, as the next test shows, so he is sent away
    // before the run.
    w.place_creature(*w.player, TilePos{90, 45, 7});
    run(60.0, 0.25);
    bool moved = false;
    for (const auto& [id, npc] : w.npcs) {
        EXPECT_LE(World::tile_distance(npc->tile, homes[id]), 2) << id;
        EXPECT_FALSE(WorldDevSeam::has_floor_change(w, npc->tile));
        moved = moved || !(npc->tile == homes[id]);
    }
    EXPECT_TRUE(moved) << "in a minute some NPC takes a step";
}

TEST_F(NpcTest, AnNpcNextToThePlayerTurnsToItAndStays) {
    World& w = start();
    Creature* npc = w.npcs.begin()->second;
    const TilePos at = npc->tile;
    // Two tiles east still counts as near, and it leaves the tile between them free for a step the
    // NPC must not take.
    w.place_creature(*w.player, TilePos{at.x + 2, at.y, at.z});
    // Forty thinks of half a second make 20 s in which a wandering NPC would be likely to step.
    for (int i = 0; i < 40; ++i) {
        WorldDevSeam::npcs_think(w, 0.5);
        npc->set_tile(npc->tile);  // no slide in flight: every think may try a step
    }
    EXPECT_EQ(npc->tile, at);
    EXPECT_EQ(npc->dir, Dir::EAST);
}

}  // namespace
}  // namespace quelmar::test::world
