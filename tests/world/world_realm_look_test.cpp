// The realm's stalls and siege flags on the map, and how a flag looks with and without a siege.
#include <gtest/gtest.h>

#include "engine/camera.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/map_view.hpp"
#include "map/render_scene.hpp"
#include "world/siege_flag.hpp"
#include "world/siege_flag_label.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

// The tests below place stalls and flags relative to this tile or on the same floor, 7, which is
// the floor shown at the start.
constexpr TilePos HERO{50, 30, 7};

// Builds a stall record in the form the world reads: the position is a list of x, y and z, and the
// stall's id comes from the owner, not the title.
Json stall(const std::string& owner, TilePos at, const std::string& title = "Banca") {
    return Json{{"owner", owner}, {"title", title}, {"pos", Json::array({at.x, at.y, at.z})}, {"items", Json::array()}};
}

// Builds a siege record with a siege zone of 6 tiles and a flag zone of 2.
Json fort(TilePos site, bool active, const std::string& owner = "", Json extra = Json::object()) {
    Json f{{"key", "bastiao"}, {"name", "Bastião Esquecido"}, {"site", Json::array({site.x, site.y, site.z})},
           {"active", active}, {"owner", owner}, {"radius", 6}, {"flag", 2}};
    // Fields in extra replace those of the same name, so passing another key turns the record into
    // a second fort.
    f.update(extra);
    return f;
}

// Hands realm records straight to the world's handlers, without a server or a network message.
class RealmLookTest : public WorldTest {
protected:
    World& begin() {
        // The position has to be set before start(), which puts the hero on the map.
        game.pos = HERO;
        return start();
    }
    void shops(const Json& list) { WorldTestAccess::on_shops(*world, list); }
    void siege(const Json& record) { WorldTestAccess::on_siege(*world, record); }
    // Stalls share w.npcs with the town's NPCs and differ by the "shop:" prefix, so the others are
    // filtered out. The ids come in the order of that map: Bob sent before Ana is still read as
    // Ana, Bob.
    std::vector<std::string> stall_ids() const {
        std::vector<std::string> ids;
        for (const auto& [id, npc] : world->npcs) {
            if (id.starts_with("shop:")) {
                ids.push_back(id);
            }
        }
        return ids;
    }
};

TEST_F(RealmLookTest, ANewStallListReplacesEveryStall) {
    World& w = begin();
    shops(Json::array({stall("Bob", TilePos{45, 31, 7}, "Poções do Bob"), stall("Ana", TilePos{46, 31, 7})}));
    ASSERT_EQ(stall_ids(), (std::vector<std::string>{"shop:Ana", "shop:Bob"}));
    Creature* bob = w.npcs.at("shop:Bob");
    EXPECT_EQ(bob->display_name, "Poções do Bob");
    EXPECT_EQ(bob->look, 22);
    EXPECT_TRUE(bob->is_npc);
    EXPECT_EQ(w.occupied.at(TilePos{45, 31, 7}), bob);
    // A list is the whole state and not a change to the last one: Ana and Bob go because they are
    // missing from it, and their tiles must be free again.
    shops(Json::array({stall("Caio", TilePos{47, 31, 7})}));
    EXPECT_EQ(stall_ids(), std::vector<std::string>{"shop:Caio"});
    EXPECT_FALSE(w.occupied.contains(TilePos{45, 31, 7}));
    EXPECT_FALSE(w.occupied.contains(TilePos{46, 31, 7}));
    // A stall never wanders.
    run(12.0);
    EXPECT_EQ(w.npcs.at("shop:Caio")->tile, (TilePos{47, 31, 7}));
    shops(Json::array());
    EXPECT_TRUE(stall_ids().empty());
    // Runs one frame after the last stall is gone, so a leftover use of a removed creature has a
    // chance to show.
    frame();
}

struct StallCase {
    const char* what;
    Json list;
    TilePos stands;
    // True when the occupied map names the stall itself on that tile, not merely some creature.
    bool holds;
};

TEST_F(RealmLookTest, StallsStandWhereTheyMay) {
    // A stall sent to this tile finds the goblin there and goes to (39, 30), the top-left
    // neighbour.
    const TilePos goblin_tile{40, 31, 7};
    const std::vector<StallCase> cases{
        {"on the hero's own tile, without blocking", Json::array({stall("Bob", HERO)}), HERO, false},
        {"on a creature, beside it", Json::array({stall("Bob", goblin_tile)}), TilePos{39, 30, 7}, true},
        {"on another floor, hidden", Json::array({stall("Bob", TilePos{45, 31, 8})}), TilePos{45, 31, 8}, true},
    };
    for (const StallCase& c : cases) {
        SCOPED_TRACE(c.what);
        World& w = begin();
        Creature* goblin = creature_at(goblin_tile);
        shops(c.list);
        ASSERT_TRUE(w.npcs.contains("shop:Bob"));
        Creature* bob = w.npcs.at("shop:Bob");
        EXPECT_EQ(bob->tile, c.stands);
        // On the hero's tile the map has an entry, but it is the player's, so the comparison gives
        // the expected false. The check with contains must come first because at() throws on a
        // missing tile.
        EXPECT_EQ(w.occupied.contains(c.stands) && w.occupied.at(c.stands) == bob, c.holds);
        EXPECT_EQ(w.occupied.at(HERO), w.player);
        EXPECT_EQ(w.occupied.at(goblin_tile), goblin);
        // A stall on floor 8 is hidden while floor 7 is shown, though it already holds its tile.
        EXPECT_EQ(bob->is_visible(), c.stands.z == w.view->floor_z());
        // Takes this case's world out of the tree before the next begin() builds another, and
        // clears the pointer so that nothing uses the old scene.
        tree.root().remove_child(scene);
        scene = nullptr;
    }
}

// Of five records only the last gives a stall. A position that is text, an owner that is a number,
// floor 99 and an entry that is no object each drop their record, while a title of the wrong type
// only empties the name.
TEST_F(RealmLookTest, BrokenStallRecordsAreSkipped) {
    World& w = begin();
    shops(Json::array({Json{{"owner", "Bob"}, {"pos", "aqui"}}, Json{{"owner", 3}, {"pos", Json::array({45, 31, 7})}},
                       Json{{"owner", "Ana"}, {"pos", Json::array({45, 31, 99})}}, Json::array({1}),
                       Json{{"owner", "Caio"}, {"title", 5}, {"pos", Json::array({45, 31, 7})}}}));
    EXPECT_EQ(stall_ids(), std::vector<std::string>{"shop:Caio"});
    EXPECT_EQ(w.npcs.at("shop:Caio")->display_name, "");
    // A value that is no list counts as an empty one, so the stall from before goes as well.
    shops(Json{{"not", "a list"}});
    EXPECT_TRUE(stall_ids().empty());
}

TEST_F(RealmLookTest, AStallThatWasThePendingTalk) {
    World& w = begin();
    shops(Json::array({stall("Bob", TilePos{HERO.x + 1, HERO.y, 7})}));
    // Stands for a walk to the stall still under way; the pending talk is kept as an id, not a
    // pointer, so it can outlive the creature.
    w.pending_talk = "shop:Bob";
    // Replaced by a list without it: the walk to it is forgotten and nothing opens.
    shops(Json::array({stall("Ana", TilePos{HERO.x + 2, HERO.y, 7})}));
    EXPECT_TRUE(w.pending_talk.empty());
    frame();
    EXPECT_TRUE(hud->dialogs.empty());
    // Replaced by a list that still holds it: the talk goes on to the new stall.
    w.pending_talk = "shop:Ana";
    shops(Json::array({stall("Ana", TilePos{HERO.x + 1, HERO.y, 7})}));
    EXPECT_EQ(w.pending_talk, "shop:Ana");
    // The new stall is next to the hero, so the talk is reached within half a second and the id is
    // used up.
    run(0.5);
    EXPECT_TRUE(w.pending_talk.empty());
}

// Follows one flag through changing records: its key finds it again, and the world updates the
// flag it already has.
TEST_F(RealmLookTest, SiegeRecordsPlaceOneFlagPerFort) {
    World& w = begin();
    const TilePos site{HERO.x + 4, HERO.y - 2, 7};
    siege(fort(site, true, "Leões"));
    ASSERT_EQ(w.flags.size(), 1u);
    SiegeFlag* flag = w.flags.at("bastiao").get();
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->active());
    EXPECT_TRUE(flag->is_visible());
    // Positions are in pixels, 32 to a tile: the site (54, 28) lies at (1728, 896).
    EXPECT_EQ(flag->position(), (Vec2{32.0f * site.x, 32.0f * site.y}));
    EXPECT_EQ(flag->label(), "Bastião Esquecido — Leões");
    // The label is a node of its own beside the flag, drawn after every creature and name there.
    const auto label_of = [&](const SiegeFlag* f) -> SiegeFlagLabel* {
        for (const auto& child : w.view->children()) {
            // The view has other children too, so a label is recognised by its type and by the
            // flag it points to.
            if (auto* label = dynamic_cast<SiegeFlagLabel*>(child.get()); label != nullptr && label->flag() == f) {
                return label;
            }
        }
        return nullptr;
    };
    SiegeFlagLabel* label = label_of(flag);
    ASSERT_NE(label, nullptr);
    // The label is compared with its flag only after a frame has run, as its position and
    // visibility may lag until then.
    frame();
    EXPECT_EQ(label->position(), flag->position());
    EXPECT_TRUE(label->is_visible());
    for (const CanvasItem* item : w.view->canvas_children()) {
        if (dynamic_cast<const Creature*>(item) != nullptr) {
            EXPECT_LT(item->z_index(), label->z_index()) << "a creature drawn over the flag's label";
        }
    }
    // The forts list form keeps the same flag; a second fort gets its own.
    siege(Json{{"forts", Json::array({fort(site, false), fort(TilePos{10, 10, 8}, false, "", {{"key", "torre"}})})}});
    ASSERT_EQ(w.flags.size(), 2u);
    // The same pointer proves an update in place, without which the pointer held by the label
    // would be left behind.
    EXPECT_EQ(w.flags.at("bastiao").get(), flag);
    EXPECT_FALSE(flag->active());
    EXPECT_EQ(flag->label(), "Bastião Esquecido");
    EXPECT_FALSE(w.flags.at("torre")->is_visible());
    // Floor changes show the flags of the floor shown.
    w.change_floor(TilePos{HERO.x, HERO.y, 8});
    // The flag hides at once with the change of floor, while the label is checked after the next
    // frame.
    EXPECT_FALSE(flag->is_visible());
    frame();
    EXPECT_FALSE(label->is_visible());
    EXPECT_TRUE(w.flags.at("torre")->is_visible());
    // Defaults, and a record with neither form.
    siege(Json{{"site", Json::array({1, 1, 8})}, {"radius", "largo"}, {"flag", 1'000'000}});
    // This record has no key, yet it reaches the first fort's flag. Its text radius falls back to
    // the default, and the flag radius of a million is held to the maximum.
    EXPECT_EQ(flag->radius(), SiegeFlag::RADIUS);
    EXPECT_EQ(flag->flag_radius(), SiegeFlag::MAX_RADIUS);
    siege(Json{{"nada", 1}});
    // A record with neither form adds no flag and removes none.
    EXPECT_EQ(w.flags.size(), 2u);
}

// Draws the world into a window and reads single pixels back from the shots.
class FlagRenderTest : public RealmLookTest {
protected:
    static constexpr int W = 1280;
    static constexpr int H = 720;
    std::unique_ptr<Window> window;
    std::unique_ptr<Viewport> viewport;

    // Returns false when no window can be opened, and the test is then skipped rather than failed.
    bool open() {
        window = Window::open(Window::Options{"Quelmar", W, H, true, false});
        if (!window) {
            return false;
        }
        viewport = std::make_unique<Viewport>(tree);
        viewport->set_size(Vec2{W, H});
        tree.set_viewport(viewport.get());
        return true;
    }
    // The scene is taken down while the viewport still exists. Then the tree must drop its
    // pointer, because members of this class are destroyed before those of the base and the
    // viewport would be gone first.
    void TearDown() override {
        RealmLookTest::TearDown();
        tree.set_viewport(nullptr);
    }
    // Converts with the camera as it is now, not as it was when the shot was taken, so the hero
    // must not move between the shots and the reads.
    Rgba8 at(const Image& shot, Vec2 map_point) const {
        const Vec2 s = world->_cam->world_to_screen(map_point, Vec2{W, H});
        return shot.get_pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

TEST_F(FlagRenderTest, ASiegeDrawsItsZonesAndAnOwnerAGoldPennant) {
    if (!open()) {
        GTEST_SKIP() << "no offscreen video driver";
    }
    World& w = begin();
    const TilePos site{HERO.x + 4, HERO.y - 2, 7};
    const auto draw = [&](const std::string& name) {
        // Three steps let the new record reach the flag and its label before the picture is taken.
        for (int i = 0; i < 3; ++i) {
            rig.advance(0.05);
        }
        return view::shoot_artifact(*viewport, window->renderer(), name);
    };
    // The ground without a flag is the reference for the other two shots.
    const Image before = draw("flag_none.png");
    siege(fort(site, true, "Leões"));
    const Image active = draw("flag_active.png");
    siege(fort(site, false));
    const Image inactive = draw("flag_inactive.png");
    (void)w;

    const float ox = 32.0f * site.x;
    const float oy = 32.0f * site.y;
    // The siege zone's red line on its west edge, six tiles out.
    const Vec2 outline{ox - 6 * 32 + 1, oy + 16};
    // The point is (1537, 912): 1728 less 6 tiles of 32 is 1536, and one pixel more lies on the
    // line itself.
    const Rgba8 line = at(active, outline);
    EXPECT_GT(line.r, 150);
    EXPECT_LT(line.g, 90);
    // Exact equality shows that an inactive siege leaves no trace of its zone.
    EXPECT_EQ(at(inactive, outline), at(before, outline));
    // The flag zone's gold over the ground a tile from the pole.
    const Vec2 zone{ox + 32 + 16, oy + 16};
    const Rgba8 gold = at(active, zone);
    const Rgba8 ground = at(inactive, zone);
    // The ground shows through the gold, so the colour is compared with the bare ground and not
    // with fixed values: clearly more red, and no more blue.
    EXPECT_GT(gold.r, ground.r + 20);
    EXPECT_LT(gold.b, ground.b + 1);
    EXPECT_EQ(ground, at(before, zone));
    // The pennant: gold with an owner, red without.
    const Vec2 pennant{ox + 16 + 5, oy + 32 - 46 + 5};
    const Rgba8 owned = at(active, pennant);
    const Rgba8 free = at(inactive, pennant);
    // Green tells the two pennants apart, since gold and red are both strong in red.
    EXPECT_GT(owned.g, 150);
    EXPECT_GT(owned.r, 200);
    EXPECT_GT(free.r, 150);
    EXPECT_LT(free.g, 80);
}

}  // namespace
}  // namespace quelmar::test::world
