/*
 * Builds a small in-memory world for tests and records what it asks of its interface and its
 * network. fixture_map() makes the ground, WorldTest::bundle() encodes it and reads it back as map
 * data, and start() enters a scene made from that bundle with a RecordingHud beside the world.
 * Tests change the map, spawns, description or HUD switch first, then call start(), then move time
 * with run() or frame(). Afterwards they compare the HUD's lists, the sink's calls and the
 * floating texts with what they expect.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "map/otbm_writer.hpp"
#include "map/view_fixture.hpp"
#include "net/core/net.hpp"
#include "net/recording_sink.hpp"
#include "support/temp_dir.hpp"
#include "world/dev/hud_dev_seam.hpp"
#include "world/dev/world_dev_seam.hpp"
#include "map/map_view.hpp"
#include "world/floating_text.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"
#include "world_rig.hpp"

namespace quelmar {
namespace test::world {

using view::GRASS;
using view::WALL;

// The temples are 50 tiles apart on the same row, so their protection zones, x 16 to 24 and 66 to
// 74, do not meet.
inline constexpr TilePos ALVORADA{20, 20, 7};
inline constexpr TilePos AURORA{70, 20, 7};
// The hole, the ladder beside it and the wall lie on row 30, outside both default zones, which end
// at row 24.
inline constexpr TilePos HOLE_TILE{30, 30, 7};
inline constexpr TilePos LADDER_TILE{31, 30, 7};
inline constexpr TilePos WALL_TILE{40, 30, 7};
inline constexpr int WIDTH = 100;
inline constexpr int HEIGHT = 50;

// Grass on floors 7 and 8, a protection zone round each temple, a hole, a ladder and a wall.
inline OtbmMap fixture_map(std::vector<OtbmTown> towns = {{1, "Porto Alvorada", ALVORADA}, {2, "Aurora", AURORA}}) {
    OtbmMap m;
    // The declared size is larger than the ground laid below, so a town can be given a temple
    // where there are no tiles at all.
    m.width = 1024;
    m.height = 1024;
    const auto in_zone = [&towns](int x, int y) {
        for (const OtbmTown& t : towns) {
            // At most 4 away on both axes gives a 9 by 9 square round the temple. The temple's
            // floor is not compared; the loop below limits zones to floor 7.
            if (std::abs(x - t.temple.x) <= 4 && std::abs(y - t.temple.y) <= 4) {
                return true;
            }
        }
        return false;
    };
    for (int z : {7, 8}) {
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                OtbmTile tile;
                tile.pos = TilePos{x, y, z};
                tile.ground = GRASS;
                if (z == 7 && in_zone(x, y)) {
                    tile.flags = MapData::FLAG_PROTECTION_ZONE;
                }
                // The comparison includes the floor, and the three special tiles are on floor 7,
                // so floor 8 is bare grass even under the hole.
                const TilePos p{x, y, z};
                if (p == HOLE_TILE) {
                    tile.items.push_back(World::HOLE);
                } else if (p == LADDER_TILE) {
                    tile.items.push_back(World::LADDER);
                } else if (p == WALL_TILE) {
                    tile.items.push_back(WALL);
                }
                m.tiles.push_back(tile);
            }
        }
    }
    // Must stay after the loop: in_zone reads towns by reference, and moving them earlier would
    // leave the tiles without zones.
    m.towns = std::move(towns);
    return m;
}

// Records what the world asks of its interface.
class RecordingHud final : public Node, public HudPort, public HudDevSeam, public NoGameWindows {
public:
    RecordingHud() : Node("HUD") {}
    void setup(World& world) override { setups.push_back(&world); }
    void reveal(TilePos tile) override { reveals.push_back(tile); }
    void set_zone(const std::string& name) override { zones.push_back(name); }
    void add_message(const std::string& text, Color /*color*/) override { messages.push_back(text); }
    void banner(const std::string& text) override { banners.push_back(text); }
    void show_story(const std::string& title, const std::string& /*rich_text*/) override {
        // Kept in two lists: stories answers story_shown(), while hud_calls keeps the call in
        // order among the other screens.
        stories.push_back(title);
        hud_calls.push_back("show_story " + title);
    }
    // Remains true once a story has been shown, because close_story() does nothing and the list is
    // not cleared here.
    bool story_shown() const override { return !stories.empty(); }
    void close_story() override {}
    // Calls with an empty body like this one leave no trace, so a test cannot check that they were
    // made.
    void set_conditions(const std::vector<ConditionChip>& /*chips*/) override {}
    void refresh_portrait() override {}
    void rebuild_class_ui() override {}
    void player_menu(Creature& /*remote*/, Vec2 /*screen_position*/) override {}
    void open_dialog(const std::string& /*npc_id*/, const DialogView& view) override { dialogs.push_back(view); }
    void open_shop(const std::string& npc_id, const std::string& /*shop_key*/) override { hud_calls.push_back("open_shop " + npc_id); }
    void forget_minimap(int floor) override { forgotten.push_back(floor); }
    void toggle_inventory() override { hud_calls.push_back("toggle_inventory"); }
    void toggle_quests() override { hud_calls.push_back("toggle_quests"); }
    void toggle_map() override { hud_calls.push_back("toggle_map"); }
    // The developer scenarios' cell hooks answer as an empty bag would.
    void press_bag_cell(int /*bag_index*/) override {}
    Json bag_drag_data(int /*bag_index*/) override { return Json(); }
    bool bag_can_drop(int /*bag_index*/, const Json& /*payload*/) override { return false; }
    void bag_drop(int /*bag_index*/, const Json& /*payload*/) override {}
    bool hot_can_drop(Vec2 /*point*/, const Json& /*payload*/, int /*hotbar_index*/) override { return false; }
    void hot_drop(Vec2 /*point*/, const Json& /*payload*/, int /*hotbar_index*/) override {}
    void open_stall(const std::string& /*owner*/) override {}
    void toggle_realm(const std::string& /*tab*/) override {}
    Json guild_data() const override { return Json::object(); }
    // The object is its own windows port, so calls made through the port end up in window_calls
    // here.
    GameWindowsPort& windows() override { return *this; }
    void open_loot(TilePos tile) override { loots.push_back(tile); }
    void toggle_cosmetics() override { window_calls.push_back("toggle_cosmetics"); }
    void toggle_trainer() override { window_calls.push_back("toggle_trainer"); }
    void toggle_enchant() override { window_calls.push_back("toggle_enchant"); }
    void toggle_crafting() override { window_calls.push_back("toggle_crafting"); }
    void toggle_bestiary() override { window_calls.push_back("toggle_bestiary"); }
    void toggle_book() override { window_calls.push_back("toggle_book"); }
    void toggle_settings() override { window_calls.push_back("toggle_settings"); }
    void toggle_friends() override { window_calls.push_back("toggle_friends"); }
    void toggle_keys() override { window_calls.push_back("toggle_keys"); }
    void toggle_factions() override { window_calls.push_back("toggle_factions"); }
    void add_friend(const std::string& name) override { window_calls.push_back("add_friend " + name); }
    void block(const std::string& name) override { window_calls.push_back("block " + name); }
    // A flat face of the asked size, so a sheet shows where each one went.
    Image face_image(const Image& figure, int size) override {
        // The figure is not drawn into the result. Its width is noted because the flat image alone
        // could not tell which figure was asked for.
        faces.push_back(figure.width());
        return Image(size, size, FACE_COLOUR);
    }
    static constexpr Rgba8 FACE_COLOUR{200, 40, 160, 255};

    std::vector<World*> setups;
    std::vector<TilePos> reveals;
    std::vector<std::string> zones;
    std::vector<std::string> messages;
    std::vector<std::string> banners;
    std::vector<std::string> stories;
    std::vector<int> forgotten;  // floors whose minimap was dropped
    std::vector<DialogView> dialogs;
    std::vector<TilePos> loots;
    std::vector<std::string> hud_calls;     // the HUD's own screens and windows, with their names
    std::vector<std::string> window_calls;  // the game windows' calls, with their names
    std::vector<int> faces;  // the width of each figure a face was cut from
};

// A world on the fixture map with the six services, a manual clock and a recording transport.
class WorldTest : public ::testing::Test {
protected:
    // The order of these members matters: rig is built from the directory's path, and the
    // references below bind to parts of rig, so both must be declared before them.
    test::TempDir dir;
    WorldRig rig{dir.path()};
    ManualClock& clock = rig.clock;
    SceneTree& tree = rig.tree;
    Things& things = rig.things;
    Game& game = rig.game;
    Settings& settings = rig.settings;
    Net& net = rig.net;
    RecordingSink sink;
    // These three do not own what they point to and are null until start(). With with_hud off, hud
    // stays null afterwards too, so the checks that read its lists cannot be used then.
    Node* scene = nullptr;
    World* world = nullptr;
    RecordingHud* hud = nullptr;

    // The inputs that start() turns into a world. They are read at that moment, so a later change
    // does not reach the running world.
    OtbmMap map_layout = fixture_map();
    std::vector<SpawnPoint> spawn_points;
    Json description = Json::object();
    bool with_hud = true;

    // A derived fixture that overrides this calls it first. The sink is set before any world
    // exists, so calls sent while entering are recorded too.
    void SetUp() override {
        view::load(things);
        net.set_sink(&sink);
        game.new_game("Teste", "aprendiz");
        game.seen_intro = true;
    }

    // A test that never called start() has no scene to remove. Otherwise the scene leaves the tree
    // while the fixture's services still exist, since members are destroyed only after this
    // returns.
    void TearDown() override {
        if (scene != nullptr) {
            tree.root().remove_child(scene);
        }
    }

    std::unique_ptr<WorldBundle> bundle() {
        auto b = std::make_unique<WorldBundle>();
        b->map = std::make_unique<MapData>();
        // The layout goes through real OTBM bytes, so the map is filled by MapData's own reader
        // and no file is needed.
        const auto bytes = OtbmWriter::encode(map_layout);
        EXPECT_TRUE(bytes.has_value());
        EXPECT_TRUE(b->map->read_otbm(*bytes, {}));
        // Uses the things loaded in SetUp(), and comes after the read so that the map already has
        // its tiles.
        b->map->set_item_flags(&things);
        b->info = WorldInfo(description);
        b->spawns = spawn_points;
        return b;
    }

    // Builds the scene (the recording HUD beside the world when asked) and enters it.
    World& start() {
        auto recording = with_hud ? std::make_unique<RecordingHud>() : nullptr;
        // Taken before the move below, which leaves recording empty and passes ownership on.
        hud = recording.get();
        world = rig.enter(bundle(), std::move(recording));
        scene = world->parent();
        // Seeded after entering, so the draws a test makes from here repeat. Endgame has its own
        // generator, which tests seed separately.
        world->rng.seed(11);
        return *world;
    }

    // The world entered with the hero at `at`, then online as peer 1, unarmed and at full health.
    World& start_online(TilePos at) {
        // Has to be set before start(), so that the world is entered with the hero already there.
        // Going online comes after, so the entry itself runs offline.
        game.pos = at;
        World& w = start();
        net.set_online(true);
        net.my_id = 1;
        // The gear goes before the health is filled, so max_hp() is read for the unequipped hero.
        game.equip.clear();
        game.hp = game.max_hp();
        return w;
    }

    // Frames of `step` seconds for `seconds` of tree time.
    void run(double seconds, double step = 0.1) {
        // Adding 0.5 rounds to the nearest count. 0.3 / 0.1 comes out just under 3 in floating
        // point and would be cut to 2 frames without it. Less than half a step runs no frame.
        const auto steps = static_cast<int>(seconds / step + 0.5);
        for (int i = 0; i < steps; ++i) {
            rig.advance(step);
        }
    }
    // Runs one tree frame directly, without rig.advance(), which run() uses to pass time.
    void frame() { tree.frame(); }

    // Counts from the start of the test, as nothing here empties the sink; to check one action,
    // compare the counts before and after it.
    std::size_t sent_named(const std::string& name) const {
        std::size_t n = 0;
        for (const Sent& s : sink.sent) {
            n += s.call.name == name ? 1 : 0;
        }
        return n;
    }

    // The floating texts over the map now, and whether one or a log line reads so.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& child : world->view->children()) {
            // The view has other kinds of children too, so the cast picks out the texts and skips
            // the rest. Only direct children are looked at.
            if (const auto* t = dynamic_cast<const FloatingText*>(child.get())) {
                out.push_back(t->text());
            }
        }
        return out;
    }
    bool shown(const std::string& text) const {
        // Held in a variable because texts() returns a new vector each time, and begin and end
        // must come from the same one.
        const auto all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Matches a whole line anywhere in the log so far, not just the latest, and needs the HUD to
    // be there.
    bool said(const std::string& text) const {
        return std::find(hud->messages.begin(), hud->messages.end(), text) != hud->messages.end();
    }
    // The arguments of each call of that name, in the order sent, so the last element belongs to
    // the latest call.
    std::vector<Json> sent_args(const std::string& name) const {
        std::vector<Json> out;
        for (const Sent& s : sink.sent) {
            if (s.call.name == name) {
                out.push_back(s.call.args);
            }
        }
        return out;
    }

    // Needs a started world. The creature has the goblin look even as an NPC, and the flag is set
    // before placing so that the placement already sees it.
    Creature* creature_at(TilePos tile, bool npc = false) {
        Creature* c = WorldDevSeam::make_creature(*world, view::GOBLIN_LOOK);
        c->is_npc = npc;
        world->place_creature(*c, tile);
        return c;
    }
};

}  // namespace test::world
}  // namespace quelmar
