/*
 * Checks how the hero gets about: keys, taps and clicks become steps and paths, the path finders
 * obey their limits, and arriving on a tile can change floor, home town or music. Input enters
 * through a real viewport, time passes through advance(), and results are read from the player's
 * tile, the waiting path or errand, and the hud. WalkTest provides these helpers, and the path and
 * floor tests build on it. Some tests reach the world's inner functions directly through
 * WorldDevSeam. Map and description must be ready before start().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/crafting.hpp"
#include "data/houses.hpp"
#include "engine/camera.hpp"
#include "engine/viewport.hpp"
#include "map/map_view.hpp"
#include "world_fixture.hpp"

namespace quelmar {
namespace test::world {
namespace {

using Step = World::Step;

constexpr TilePos OPEN{60, 30, 7};  // open country, away from towns, hole, ladder and wall
constexpr int HERB = Crafting::HERBS[0];
constexpr int ROCK = Crafting::ROCKS[0];

// Adds the item to an existing tile, or makes a new grass tile for it if the layout has none
// there, as may happen on floors other than 7.
void put_item(OtbmMap& m, TilePos at, int id) {
    for (OtbmTile& t : m.tiles) {
        if (t.pos == at) {
            t.items.push_back(static_cast<std::uint16_t>(id));
            return;
        }
    }
    OtbmTile t;
    t.pos = at;
    t.ground = GRASS;
    t.items.push_back(static_cast<std::uint16_t>(id));
    m.tiles.push_back(t);
}

// Replaces the ground and leaves items on the tile alone. A missing tile is created with nothing
// but this ground.
void set_ground(OtbmMap& m, TilePos at, int id) {
    for (OtbmTile& t : m.tiles) {
        if (t.pos == at) {
            t.ground = static_cast<std::uint16_t>(id);
            return;
        }
    }
    OtbmTile t;
    t.pos = at;
    t.ground = static_cast<std::uint16_t>(id);
    m.tiles.push_back(t);
}

// A world with a viewport, so held keys and the pointer exist, and the hero in open country.
class WalkTest : public WorldTest {
protected:
    // A member of this class is destroyed before those of WorldTest, so the tree must have let go
    // of it by then; TearDown sees to that.
    Viewport vp{tree};

    void SetUp() override {
        WorldTest::SetUp();
        // Attached before the test calls start(), so that the world can read keys and pointer from
        // the beginning.
        tree.set_viewport(&vp);
        game.pos = OPEN;
    }
    void TearDown() override {
        // The base clears up while the viewport is still attached; the pointer is taken back
        // afterwards.
        WorldTest::TearDown();
        tree.set_viewport(nullptr);
    }

    void key(int code, bool pressed) { vp.push_input(InputEvent::key(code, pressed)); }
    // No frame passes between press and release, so a tap has to act, or be remembered, on the
    // press itself.
    void tap(int code) {
        key(code, true);
        key(code, false);
    }
    // The interface point over the middle of a tile.
    Vec2 screen_of(TilePos t) const {
        // Adding half a tile aims at the middle, so rounding cannot pick a neighbour: column 60
        // becomes 60.5 tiles. The result depends on where the camera is now, so work it out again
        // after the hero has moved.
        const Vec2 at{(static_cast<float>(t.x) + 0.5f) * World::T, (static_cast<float>(t.y) + 0.5f) * World::T};
        return world->camera()->world_to_screen(at, vp.size());
    }
    void click(TilePos t, MouseButton b = MouseButton::left) {
        // The pointer is moved first, so that it already lies over the tile when the button goes
        // down.
        vp.push_input(InputEvent::mouse_motion(screen_of(t)));
        vp.push_input(InputEvent::mouse_button(screen_of(t), b, true));
        vp.push_input(InputEvent::mouse_button(screen_of(t), b, false));
    }
    // Frames of at most 50 ms (the tree caps a frame's time) for `ms` in all.
    void advance(std::int64_t ms) {
        // An advance of 120 ms becomes frames of 50, 50 and 20 ms. The clock moves before each
        // frame, so the frame sees the new time.
        while (ms > 0) {
            const std::int64_t part = std::min<std::int64_t>(ms, 50);
            clock.advance_ms(part);
            frame();
            ms -= part;
        }
    }
    // Frames until the hero stands still (or a few seconds went by).
    void settle() {
        // At most 200 rounds of 20 ms, or 4 s, so a hero who never stops cannot hang the test.
        for (int i = 0; i < 200 && world->player->moving; ++i) {
            advance(20);
        }
    }
    // Walks the hero onto a tile by one real step from a neighbour.
    void step_onto(TilePos t, Step from_dir = Step{-1, 0}) {
        // from_dir is the side the hero comes from, so the step goes the opposite way: by default
        // he stands one tile west and steps east. Tests of holes, ladders and towns need such an
        // arrival on foot, followed by the end of the step.
        world->place_creature(*world->player, TilePos{t.x + from_dir.x, t.y + from_dir.y, t.z});
        ASSERT_TRUE(world->player->try_step(-from_dir.x, -from_dir.y));
        settle();
    }
    Creature* npc(const std::string& id, TilePos at) {
        Creature* c = creature_at(at, true);
        c->npc_id = id;
        // An empty id stands for a guard without conversation, who is left out of the world's
        // lookup by id.
        if (!id.empty()) {
            world->npcs[id] = c;
        }
        return c;
    }
    // Returns a count, so a test can tell a message given once from one that is repeated.
    std::size_t said(const std::string& part) const {
        return static_cast<std::size_t>(std::count_if(hud->messages.begin(), hud->messages.end(),
                                                      [&](const std::string& m) { return m.find(part) != std::string::npos; }));
    }
};

TEST_F(WalkTest, HeldKeysMakeOneDirection) {
    settings.keys["up"] = 'I';  // a rebound "up"
    World& w = start();
    struct Case {
        std::vector<int> held;
        Step expected;
    };
    const Case cases[] = {
        {{keys::UP, keys::DOWN}, {0, 0}},  {{keys::UP, keys::RIGHT}, {1, -1}}, {{'Q'}, {-1, -1}},
        {{'I'}, {0, -1}},                  {{'W'}, {0, 0}},                     {{keys::KP_0 + 8}, {0, -1}},
        {{'8'}, {0, 0}},                   {{'E', 'Z'}, {1, -1}},                {{keys::LEFT, 'C'}, {-1, 0}},
    };
    for (const Case& c : cases) {
        vp.release_all();
        for (const int k : c.held) {
            vp.push_input(InputEvent::key(k, true));
            w.player->set_tile(w.player->tile);  // no step may leave the hero moving between cases
        }
        EXPECT_EQ(WorldDevSeam::held_dir(w), c.expected) << c.held.front();
    }
    vp.release_all();
    // The touch direction counts once no key is held.
    w.touch_dir = Step{1, 1};
    EXPECT_EQ(WorldDevSeam::held_dir(w), (Step{1, 1}));
}

TEST_F(WalkTest, KeypadEightWalksNorthAndTheDigitEightDoesNot) {
    World& w = start();
    tap('8');
    EXPECT_FALSE(w.player->moving);
    EXPECT_EQ(w.player->tile, OPEN);
    tap(keys::KP_0 + 8);
    // The tile changes as soon as a step begins, while moving stays true until it ends. Tests can
    // thus read the destination right after a tap.
    EXPECT_TRUE(w.player->moving);
    EXPECT_EQ(w.player->tile, (TilePos{OPEN.x, OPEN.y - 1, 7}));
}

TEST_F(WalkTest, ATapDuringAStepIsTakenWhenTheStepEndsWithinItsTime) {
    for (const std::int64_t before_end : {449, 451}) {
        World& w = start();
        w.player->speed = 100;  // a 0.9 s step: longer than the queue lives
        frame();
        ASSERT_TRUE(w.player->try_step(1, 0));
        // Rounded up to whole milliseconds so that the two advances below, which add up to
        // step_ms, cover the full step.
        const auto step_ms = static_cast<std::int64_t>(std::ceil(w.player->step_time() * 1000.0));
        advance(step_ms - before_end);
        tap('S');
        // The tap falls into a running step and must not start another one yet.
        EXPECT_EQ(w.player->tile, (TilePos{OPEN.x + 1, OPEN.y, 7}));
        advance(before_end);  // the step ends in this frame
        // World::KEY_QUEUE_MS decides: with less than that left in the step the tap is kept and
        // the hero goes one tile south, otherwise it has lapsed and he stays.
        const TilePos expected{OPEN.x + 1, OPEN.y + (before_end < World::KEY_QUEUE_MS ? 1 : 0), 7};
        EXPECT_EQ(w.player->tile, expected) << before_end;
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(WalkTest, CtrlTurnsInPlace) {
    World& w = start();
    key(keys::CTRL, true);
    key(keys::UP, true);
    // A held key would have moved the hero within this time if Ctrl did not turn steps into mere
    // turns.
    advance(300);
    EXPECT_EQ(w.player->tile, OPEN);
    EXPECT_EQ(w.player->dir, Dir::NORTH);
    key(keys::UP, false);
    key(keys::RIGHT, true);
    advance(20);
    EXPECT_EQ(w.player->dir, Dir::EAST);
    EXPECT_EQ(w.player->tile, OPEN);
}

TEST_F(WalkTest, ADiagonalIntoAWallSlidesAlongIt) {
    struct Case {
        std::vector<TilePos> blocked;
        TilePos expected;
    };
    const TilePos ne{OPEN.x + 1, OPEN.y - 1, 7};
    const TilePos e{OPEN.x + 1, OPEN.y, 7};
    const TilePos n{OPEN.x, OPEN.y - 1, 7};
    // Creatures take the place of walls here. A north-east step tries the diagonal first, then
    // east, then north, and with all three taken the hero stays put.
    const Case cases[] = {{{}, ne}, {{ne}, e}, {{ne, e}, n}, {{ne, e, n}, OPEN}};
    for (const Case& c : cases) {
        // A fresh scene for each case, so that the blockers of the case before are gone.
        World& w = start();
        for (const TilePos b : c.blocked) {
            creature_at(b);
        }
        tap('E');
        EXPECT_EQ(w.player->tile, c.expected) << c.blocked.size();
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

TEST_F(WalkTest, AHeldButtonSteersAfterItsDelay) {
    World& w = start();
    const TilePos far{OPEN.x - 6, OPEN.y + 6, 7};
    vp.push_input(InputEvent::mouse_motion(screen_of(far)));
    vp.push_input(InputEvent::mouse_button(screen_of(far), MouseButton::left, true));
    EXPECT_TRUE(w.player->moving);
    EXPECT_FALSE(w.path.empty()) << "a click on open ground walks its path first";
    // Still short of the delay, so the button counts as a click and the path stays.
    advance(100);
    EXPECT_FALSE(w.path.empty());
    settle();
    advance(200);
    EXPECT_TRUE(w.path.empty()) << "past the delay the pointer steers";
    vp.push_input(InputEvent::mouse_button(screen_of(far), MouseButton::left, false));
    settle();
    // Where exactly he stops depends on timing, so only the direction is checked: west and south
    // of the start.
    const TilePos stopped = w.player->tile;
    EXPECT_LT(stopped.x, OPEN.x);
    EXPECT_GT(stopped.y, OPEN.y);
    advance(500);
    EXPECT_EQ(w.player->tile, stopped) << "the release ends the walk";
}

TEST_F(WalkTest, ATargetIsChasedAndThePathWaits) {
    World& w = start();
    Creature* foe = creature_at(TilePos{OPEN.x + 5, OPEN.y, 7});
    w.set_target(foe);
    // The path leads west and the target stands to the east, so the first step shows which of them
    // wins.
    w.path = {TilePos{OPEN.x - 1, OPEN.y, 7}};
    w.act_on_input();
    EXPECT_EQ(w.player->tile, (TilePos{OPEN.x + 1, OPEN.y, 7}));
}

TEST_F(WalkTest, ARefusedPathStepClearsThePath) {
    World& w = start();
    creature_at(TilePos{OPEN.x + 1, OPEN.y, 7});
    // The first tile of the path is taken by a creature that was placed after the start. The
    // refusal must drop the second tile too, or the hero would keep trying.
    w.path = {TilePos{OPEN.x + 1, OPEN.y, 7}, TilePos{OPEN.x + 2, OPEN.y, 7}};
    w.act_on_input();
    EXPECT_EQ(w.player->tile, OPEN);
    EXPECT_TRUE(w.path.empty());
}

TEST_F(WalkTest, ClicksPickCreaturesNeverThePlayer) {
    World& w = start();
    Creature* foe = creature_at(TilePos{OPEN.x + 3, OPEN.y + 3, 7});
    foe->display_name = "Goblin";
    // A monster can be picked one tile up and left of the tile it stands on. The same offset
    // beside the player must pick nothing.
    click(TilePos{OPEN.x + 2, OPEN.y + 2, 7});  // up and left of the monster
    EXPECT_EQ(w.target.get(), foe);
    // Clears the target, so that the following clicks cannot pass or fail on the old one.
    w.set_target(nullptr);
    click(TilePos{OPEN.x - 1, OPEN.y - 1, 7});  // up and left of the player: open ground
    EXPECT_EQ(w.target.get(), nullptr);
    click(OPEN);
    EXPECT_EQ(w.target.get(), nullptr);

    key(keys::SHIFT, true);  // Shift looks instead
    click(TilePos{OPEN.x + 2, OPEN.y + 2, 7});
    key(keys::SHIFT, false);
    EXPECT_EQ(w.target.get(), nullptr);
    ASSERT_FALSE(hud->messages.empty());
    // A prefix test, as more text may follow the name.
    EXPECT_EQ(hud->messages.back().rfind("Você vê Goblin", 0), 0u) << hud->messages.back();
}

TEST_F(WalkTest, AClickedNpcIsWalkedToAndReachedWithinTwo) {
    World& w = start();
    npc("brann", TilePos{OPEN.x + 5, OPEN.y, 7});
    click(TilePos{OPEN.x + 5, OPEN.y, 7});
    EXPECT_EQ(w.pending_talk, "brann");
    EXPECT_FALSE(w.path.empty());
    // Up to 300 rounds of 20 ms, or 6 s, and done as soon as the errand is cleared.
    for (int i = 0; i < 300 && !w.pending_talk.empty(); ++i) {
        advance(20);
    }
    EXPECT_TRUE(w.pending_talk.empty());
    // Arrival is judged by distance, not by the end of the path: the hero stops within reach and
    // the rest of the path is dropped.
    EXPECT_LE(World::tile_distance(w.player->tile, TilePos{OPEN.x + 5, OPEN.y, 7}), World::TALK_REACH);
    EXPECT_TRUE(w.path.empty());

    // With an empty id there is no one to talk to, so the click leaves a path and no errand.
    Creature* guard = npc("", TilePos{OPEN.x + 3, OPEN.y + 6, 7});
    click(guard->tile);
    EXPECT_TRUE(w.pending_talk.empty());
    EXPECT_FALSE(w.path.empty()) << "a guard is walked to and opens nothing";
}

TEST_F(WalkTest, AClickedHerbIsGatheredOnArrival) {
    const TilePos herb{OPEN.x + 4, OPEN.y - 3, 7};
    put_item(map_layout, herb, HERB);
    World& w = start();
    click(herb);
    // A fatal check, because the loop below would end at once without an errand.
    ASSERT_EQ(w.pending_gather, herb);
    for (int i = 0; i < 300 && w.pending_gather; ++i) {
        advance(20);
    }
    EXPECT_FALSE(w.pending_gather.has_value());
    // The harvest may be either of two herbs, so their sum is checked: one piece without a sickle.
    EXPECT_EQ(game.count_item("erva") + game.count_item("erva_azul"), 1);
    EXPECT_EQ(World::tile_distance(w.player->tile, herb), 1);
    // The hero gathers facing the herb, and still faces it frames later.
    const Dir facing = Creature::dir_from_vec(herb.x - w.player->tile.x, herb.y - w.player->tile.y);
    EXPECT_EQ(w.player->dir, facing);
    advance(500);
    EXPECT_EQ(w.player->dir, facing);
}

TEST_F(WalkTest, GatheringAsksForToolsRoomAndTime) {
    const TilePos herb{OPEN.x + 1, OPEN.y, 7};
    const TilePos rock{OPEN.x, OPEN.y + 1, 7};
    put_item(map_layout, herb, HERB);
    put_item(map_layout, rock, ROCK);
    World& w = start();
    ASSERT_TRUE(game.add_item("foice", 1, false));
    WorldDevSeam::gather(w, herb);
    EXPECT_EQ(game.count_item("erva") + game.count_item("erva_azul"), 2) << "a sickle doubles the herb";
    EXPECT_EQ(w.player->dir, Dir::EAST);
    // The herb takes 180 s to come back. After 10 s the message must therefore speak of 170.
    advance(10000);
    WorldDevSeam::gather(w, herb);
    EXPECT_EQ(said("Já foi coletado. Volta em 170 s."), 1u);

    // No pickaxe yet. The refusal must come before the rock is marked as gathered.
    WorldDevSeam::gather(w, rock);
    EXPECT_EQ(said("Você precisa de uma picareta"), 1u);
    EXPECT_EQ(WorldDevSeam::gathered(w).count(rock), 0u) << "a refused rock stays whole";

    ASSERT_TRUE(game.add_item("picareta", 1, false));
    // Swords take up the slots that are left after the two tools, so the ore finds no room. The
    // assertion ends the loop if an item is refused.
    while (game.free_slots() > 0) {
        ASSERT_TRUE(game.add_item("espada_longa", 1, false));
    }
    WorldDevSeam::gather(w, rock);
    EXPECT_GE(said("Bolsa cheia."), 1u);
    EXPECT_EQ(game.count_item("minerio"), 0);
    EXPECT_EQ(WorldDevSeam::gathered(w).count(rock), 1u) << "the rock is used up all the same";
}

TEST_F(WalkTest, ReachNeedsTheSameFloor) {
    // Same column and row as the hero, so a distance that ignored the floor would be 0 and let him
    // gather.
    const TilePos herb{OPEN.x, OPEN.y, 8};
    put_item(map_layout, herb, HERB);
    World& w = start();
    w.pending_gather = herb;
    w.act_on_input();
    EXPECT_TRUE(w.pending_gather.has_value()) << "a herb one floor down is not within reach";
    EXPECT_EQ(game.count_item("erva") + game.count_item("erva_azul"), 0);
}

// ---- Finders

class PathTest : public WalkTest {};

TEST_F(PathTest, BreadthFirstRulesAndBounds) {
    const TilePos a{60, 20, 7};
    // The first two walls stand on both sides of the diagonal from a to its south-east neighbour.
    for (const TilePos wall : {TilePos{61, 20, 7}, TilePos{60, 21, 7}, TilePos{70, 24, 7}}) {
        put_item(map_layout, wall, WALL);
    }
    World& w = start();
    // No corner cutting: the diagonal between two walls goes round.
    const auto round = WorldDevSeam::find_path(w, a, TilePos{61, 21, 7});
    ASSERT_FALSE(round.empty());
    EXPECT_GT(round.size(), 1u);
    // The path leaves out its starting tile, so the first step is measured from a. A diagonal step
    // needs both tiles beside it to be walkable.
    for (std::size_t i = 0; i < round.size(); ++i) {
        const TilePos from = i == 0 ? a : round[i - 1];
        const TilePos to = round[i];
        if (from.x != to.x && from.y != to.y) {
            EXPECT_TRUE(world->map->is_walkable(TilePos{to.x, from.y, 7}) && world->map->is_walkable(TilePos{from.x, to.y, 7}));
        }
    }
    // An occupied goal is reached; an adjacent end within one tile is no walk at all.
    creature_at(TilePos{64, 22, 7});
    EXPECT_EQ(WorldDevSeam::find_path(w, a, TilePos{64, 22, 7}).back(), (TilePos{64, 22, 7}));
    // With the adjacent flag the hero is already where he should be, so the path is empty, just as
    // it is when start and goal are the same.
    EXPECT_TRUE(WorldDevSeam::find_path(w, TilePos{63, 22, 7}, TilePos{64, 22, 7}, true).empty());
    EXPECT_TRUE(WorldDevSeam::find_path(w, a, a).empty());
    // Ties go by expansion order: east before south-east.
    const auto tie = WorldDevSeam::find_path(w, TilePos{50, 10, 7}, TilePos{52, 11, 7});
    // Two routes of two steps exist, by way of 51,10 or 51,11. Which one comes out depends on the
    // order in which neighbours are tried, so changing that order changes the walks.
    ASSERT_EQ(tie.size(), 2u);
    EXPECT_EQ(tie.front(), (TilePos{51, 10, 7}));
    // Bounds.
    struct Case {
        int distance;
        int bound;
        bool found;
    };
    // The bound is inclusive: a goal 10 tiles off is found with bound 10, one 11 tiles off is not.
    // On this open row a found path has as many steps as there are tiles between.
    for (const Case c : {Case{10, 10, true}, Case{11, 10, false}, Case{24, 24, true}, Case{25, 24, false},
                         Case{40, 40, true}, Case{41, 40, false}}) {
        const TilePos from{5, 40, 7};
        const auto route = WorldDevSeam::find_path(w, from, TilePos{from.x + c.distance, from.y, 7}, false, c.bound);
        EXPECT_EQ(!route.empty(), c.found) << c.distance << " at " << c.bound;
        if (c.found) {
            EXPECT_EQ(route.size(), static_cast<std::size_t>(c.distance));
        }
    }
    // A blocked goal has no path.
    EXPECT_TRUE(WorldDevSeam::find_path(w, TilePos{38, 30, 7}, WALL_TILE).empty());
}

TEST_F(PathTest, TheGreedyStepNeverTakesTheGoal) {
    World& w = start();
    Creature* foe = creature_at(TilePos{OPEN.x + 1, OPEN.y, 7});
    EXPECT_TRUE(WorldDevSeam::next_step_towards(w, foe->tile, OPEN).none()) << "a monster beside the player holds its place";
    // The goal lies 4 tiles west and 2 north, so the greedy step goes one tile along both axes.
    Creature* far = creature_at(TilePos{OPEN.x + 4, OPEN.y + 2, 7});
    EXPECT_EQ(WorldDevSeam::next_step_towards(w, far->tile, OPEN), (Step{-1, -1}));
}

TEST_F(PathTest, ClickPathsNearAndFar) {
    put_item(map_layout, TilePos{30, 10, 7}, WALL);
    World& w = start();
    w.place_creature(*w.player, TilePos{10, 10, 7});
    // Eighteen columns take 18 steps. The click at column 45 has to pass the wall at column 30,
    // yet still takes 35, since stepping aside diagonally costs nothing extra.
    w.walk_to(TilePos{28, 10, 7});
    EXPECT_EQ(w.path.size(), 18u);
    w.walk_to(TilePos{29, 10, 7});
    EXPECT_EQ(w.path.size(), 19u);
    w.walk_to(TilePos{45, 10, 7});
    EXPECT_EQ(w.path.size(), 35u) << "far clicks search wider";
    // The path of 35 steps from the previous click must be replaced, not kept.
    w.walk_to(TilePos{30, 10, 7});
    EXPECT_TRUE(w.path.empty()) << "a blocked far tile";
}

// ---- Floors and places

class FloorTest : public WalkTest {};

TEST_F(FloorTest, TheDungeonGateWaitsForTheStory) {
    description = Json::parse(R"({"dungeons":[{"key":"cripta","name":"Cripta","boss_name":"Goblin",
        "entrance":[30,30],"lvl":5,"requires":3}]})");
    World& w = start();
    // The story stage is still below 3, so the hero stays on the hole instead of falling through.
    step_onto(HOLE_TILE);
    EXPECT_EQ(w.player->tile, HOLE_TILE);
    EXPECT_EQ(said("Uma barreira de energia sela a entrada."), 1u);
    game.main_stage = 3;
    step_onto(HOLE_TILE);
    EXPECT_EQ(w.player->tile.z, 8);
    // He lands beside the spot under the hole, not right on it.
    EXPECT_NE(w.player->tile, (TilePos{HOLE_TILE.x, HOLE_TILE.y, 8}));
    EXPECT_EQ(said("Você entrou em Cripta (nível recomendado 5)."), 1u);
    ASSERT_FALSE(hud->banners.empty());
    EXPECT_EQ(hud->banners.back(), "Cripta");
}

TEST_F(FloorTest, ALadderLeadsUpOnlyUnderSomething) {
    World& w = start();
    step_onto(LADDER_TILE);
    EXPECT_EQ(w.player->tile, LADDER_TILE) << "nothing above";
    // The map is read when a scene starts, so the upper floor needs a new one.
    tree.root().remove_child(scene);
    scene = nullptr;

    // A patch of 7 by 7 grass tiles on floor 6, centred on 31,30 above the ladder, with room to
    // land beside it.
    for (int x = 28; x <= 34; ++x) {
        for (int y = 27; y <= 33; ++y) {
            set_ground(map_layout, TilePos{x, y, 6}, GRASS);
        }
    }
    put_item(map_layout, TilePos{31, 31, 6}, World::HOLE);
    World& up = start();
    std::vector<int> floors;
    const auto link = up.floor_changed.connect([&](int z) { floors.push_back(z); });
    step_onto(LADDER_TILE);
    EXPECT_EQ(up.player->tile.z, 6);
    EXPECT_NE(up.player->tile, (TilePos{31, 30, 6}));
    // Exactly one signal, carrying the new floor.
    EXPECT_EQ(floors, std::vector<int>{6});
    EXPECT_EQ(said("Você subiu um andar."), 1u);
    ASSERT_NE(up.view_below, nullptr);
    EXPECT_TRUE(up.view_below->is_visible()) << "the surface shows darkened beneath floor 6";
    EXPECT_EQ(up.view_below->floor_z(), 7);

    // A hole above the surface goes down beside the tile below, never onto it.
    step_onto(TilePos{31, 31, 6});
    EXPECT_EQ(up.player->tile.z, 7);
    EXPECT_NE(up.player->tile, (TilePos{31, 31, 7}));
    // Back on the surface the darkened lower view has to be hidden again.
    EXPECT_FALSE(up.view_below->is_visible());
}

TEST_F(FloorTest, AnotherTownBecomesHomeOnce) {
    World& w = start();
    step_onto(TilePos{AURORA.x - 4, AURORA.y, 7});
    // A second step inside the same town. The single message counted below shows that it changes
    // nothing more.
    step_onto(TilePos{AURORA.x - 3, AURORA.y, 7});
    EXPECT_EQ(game.home_city, "Aurora");
    EXPECT_EQ(w.temple, AURORA);
    EXPECT_EQ(said("Você agora renasce em Aurora."), 1u);
    EXPECT_EQ(hud->zones.back(), "Aurora");
}

TEST_F(FloorTest, AFloorChangeDropsWhatWasMeantForTheOldFloor) {
    World& w = start();
    // Sets up a target, a path, a talk and a gathering together. They refer to tiles or creatures
    // of floor 7, and carried along they would steer the hero on floor 8.
    w.set_target(creature_at(TilePos{OPEN.x + 2, OPEN.y, 7}));
    w.path = {TilePos{OPEN.x + 1, OPEN.y, 7}};
    w.pending_talk = "brann";
    w.pending_gather = TilePos{OPEN.x, OPEN.y + 1, 7};
    std::vector<int> floors;
    const auto link = w.floor_changed.connect([&](int z) { floors.push_back(z); });
    w.change_floor(TilePos{OPEN.x, OPEN.y, 8});
    EXPECT_EQ(w.target.get(), nullptr);
    EXPECT_TRUE(w.path.empty());
    EXPECT_TRUE(w.pending_talk.empty());
    EXPECT_FALSE(w.pending_gather.has_value());
    EXPECT_EQ(floors, std::vector<int>{8});
    EXPECT_EQ(w.view_below, nullptr) << "no underlay below the surface";
}

TEST_F(FloorTest, FootstepsByGround) {
    struct Case {
        int ground;
        std::string sound;
    };
    const Case cases[] = {{116, "step_mud"},   {175, "step_snow"},  {166, "step_wood"}, {101, "step_grass"},
                          {134, "step_stone"}, {191, "step_wood"},  {150, "step_stone"}, {300, "step_dirt"}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // One ground per column of row 45, laid before the start, so the index of a case is also
        // its x.
        set_ground(map_layout, TilePos{static_cast<int>(i), 45, 7}, cases[i].ground);
    }
    World& w = start();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(w.step_sound(TilePos{static_cast<int>(i), 45, 7}), cases[i].sound) << cases[i].ground;
    }
    EXPECT_EQ(w.step_sound(TilePos{500, 500, 7}), "") << "a tile without items";
    // Riding overrides the ground: this same tile gave step_mud on foot.
    game.mount = "cavalo";
    EXPECT_EQ(w.step_sound(TilePos{0, 45, 7}), "step_mount");
}

TEST_F(FloorTest, MusicFollowsThePlace) {
    World& w = start();
    struct Case {
        TilePos at;
        std::string mood;
    };
    // Place decides the mood: a town, floor 8, floor 10 and open country each have their own.
    for (const Case& c : {Case{ALVORADA, "cidade"}, Case{TilePos{OPEN.x, OPEN.y, 8}, "masmorra"},
                          Case{TilePos{OPEN.x, OPEN.y, 10}, "abismo"}, Case{OPEN, "costa"}}) {
        w.place_creature(*w.player, c.at);
        EXPECT_EQ(w.music_mood(), c.mood) << to_text(c.at);
    }
    Creature* boss = creature_at(TilePos{OPEN.x + 9, OPEN.y, 7});
    boss->is_boss = true;
    // Listed by hand so that the world counts this creature among its monsters.
    w.monsters.push_back(boss);
    EXPECT_EQ(w.music_mood(), "costa") << "a boss nobody fights";
    // Fighting the boss changes the music at 9 tiles and no longer at 10, so the limit itself
    // still counts.
    w.set_target(boss);
    EXPECT_EQ(w.music_mood(), "chefe");
    w.place_creature(*boss, TilePos{OPEN.x + 10, OPEN.y, 7});
    EXPECT_EQ(w.music_mood(), "costa") << "beyond 9 tiles";
}

TEST_F(FloorTest, TheRecallRefusesInOrder) {
    World& w = start();
    // An unknown house is refused before the state of the hero matters.
    EXPECT_EQ(w.recall_hq("nenhuma"), "A sede não existe mais.");
    if (Houses::all().empty()) {
        return;  // the refusals past the first need a house of the data folder
    }
    const HouseDef& house = Houses::all().front();
    w.player->dead = true;
    EXPECT_EQ(w.recall_hq(house.id), "Você está morto.");
    // Revived, so that the next refusal can only come from the recent damage.
    w.player->dead = false;
    // Damage taken at this very moment counts as being in combat.
    w.last_damage_ms = clock.ticks_ms();
    EXPECT_EQ(w.recall_hq(house.id), "Saia do combate primeiro.");
}

TEST_F(FloorTest, TheRecallLandsBesideAGuildMate) {
    put_item(map_layout, TilePos{62, 10, 7}, WALL);
    World& w = start();
    HouseDef house;
    // A house made by hand, so the test does not depend on the data folder. Its three inner tiles
    // are a guild mate's, a wall and a free one, in that order.
    house.id = "sede";
    house.z = 7;
    house.inside = {{61, 10}, {62, 10}, {63, 10}};
    Creature* mate = creature_at(TilePos{61, 10, 7});
    EXPECT_EQ(WorldDevSeam::hq_landing(w, house), (TilePos{63, 10, 7})) << "not onto the mate, not into the wall";
    creature_at(TilePos{63, 10, 7});
    EXPECT_EQ(WorldDevSeam::hq_landing(w, house), (TilePos{61, 10, 7})) << "all taken: the first walkable";
    // Looking for a landing tile must not push the mate out of his entry.
    EXPECT_EQ(w.occupied.at(TilePos{61, 10, 7}), mate);
    // With nothing but a wall inside there is still an answer, so the caller gets a tile that may
    // not be walkable.
    house.inside = {{62, 10}};
    EXPECT_EQ(WorldDevSeam::hq_landing(w, house), (TilePos{62, 10, 7})) << "nothing walkable: the first";
}

}  // namespace
}  // namespace test::world
}  // namespace quelmar
