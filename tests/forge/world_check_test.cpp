/*
 * Forges a world, writes it to a temporary folder and reads it back, so the checks see what the
 * file readers see and not the generator's own objects. WorldCheck::run returns an empty text for
 * a sound world or a message naming a fault. Some tests expect the empty text, while others damage
 * a map, a description or a spawn list and look for a piece of the right message. ForgedWorldTest
 * shares one written world between its tests, and PackagedWorld applies the same check to the
 * files in the data folder. A search over the map also proves that land routes follow roads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>

#include "data/dungeons.hpp"
#include "data/furniture.hpp"
#include "data/houses.hpp"
#include "data/regions.hpp"
#include "forge_ids.hpp"
#include "engine/files.hpp"
#include "map/map_data.hpp"
#include "map/pack_paths.hpp"
#include "map/things.hpp"
#include "map/spawn_file.hpp"
#include "map/world_info.hpp"
#include "support/temp_dir.hpp"
#include "world_check.hpp"
#include "world_forge.hpp"
#include "world_generator.hpp"

namespace quelmar::forge {
namespace {

// The world is forged once, written, and read back the way the game reads it.
class ForgedWorldTest : public ::testing::Test {
protected:
    // The order matters: the flags are read first because the generator is built from them, and
    // the files are written before any test reads them. Only the number of spawn groups is kept
    // from the generated world.
    static void SetUpTestSuite() {
        _dir = std::make_unique<test::TempDir>();
        _flags = pack_flags();
        const ForgedWorld world = WorldGenerator(_flags).generate();
        ASSERT_EQ(WorldGenerator::write(world, _dir->path()), "");
        // An empty JSON object serves as the id translation file that read_map hands to the reader
        // along with the map.
        ASSERT_EQ(write_file_atomic(_dir->path() / "s2c.json", "{}"), "");
        _groups = world.spawns.size();
    }
    static void TearDownTestSuite() { _dir.reset(); }

    std::filesystem::path map_path() const { return _dir->path() / "maps" / "quelmar.otbm"; }
    // Reads a fresh map on each call, so a test may damage its copy without touching the files or
    // other tests. A failed read comes back as null, which callers assert on. The map is given a
    // pointer to _flags, which is static and so outlives it.
    std::unique_ptr<MapData> read_map() const {
        auto map = MapData::read_otbm_file(map_path(), _dir->path() / "s2c.json");
        if (map) {
            map->set_item_flags(&_flags);
        }
        return map;
    }
    WorldInfo read_info() const { return WorldInfo::load(WorldInfo::path_for_map(map_path())); }
    std::vector<SpawnPoint> read_spawns() const { return SpawnFile::load(SpawnFile::path_for_map(map_path())); }
    // Fills in the chest and plate ids used for the forged world. An empty result means no fault
    // was found.
    static std::string check(const MapData& map, const WorldInfo& info, const std::vector<SpawnPoint>& spawns) {
        return WorldCheck::run(map, info, spawns, {forge_ids::CHEST, forge_ids::IRON_CHEST},
                               forge_ids::PRESSURE_PLATE);
    }

    // The flags of the pack the build drew, as the forge reads them.
    static ItemFlagTables pack_flags() {
        Things things;
        if (const std::string error = things.load(data_dir(), false); !error.empty()) {
            // ADD_FAILURE records the error and carries on, because the fatal ASSERT macros cannot
            // be used in a function that returns a value.
            ADD_FAILURE() << error;
        }
        return WorldForge::flags_of(things);
    }

    // Starts as a table of size zero and is replaced in SetUpTestSuite before any map is read.
    static inline ItemFlagTables _flags{std::size_t{0}};
    static inline std::unique_ptr<test::TempDir> _dir;
    static inline std::size_t _groups = 0;
};

TEST_F(ForgedWorldTest, EveryFactTheGameReliesOnHolds) {
    const auto map = read_map();
    ASSERT_NE(map, nullptr);
    const WorldInfo info = read_info();
    const std::vector<SpawnPoint> spawns = read_spawns();
    // The file may hold more spawn points than the generator had groups, but not fewer.
    EXPECT_GE(spawns.size(), _groups);
    EXPECT_EQ(map->spawn_file(), "quelmar-spawn.xml");
    EXPECT_EQ(check(*map, info, spawns), "");
}

TEST_F(ForgedWorldTest, TheSameSeedGivesTheSameWorld) {
    // Generates a second world from the same flags into its own folder and compares the map, spawn
    // and description files in full, so any choice not fixed by the seed shows as a difference.
    const ForgedWorld again = WorldGenerator(_flags).generate();
    const test::TempDir other;
    ASSERT_EQ(WorldGenerator::write(again, other.path()), "");
    for (const char* file : {"quelmar.otbm", "quelmar-spawn.xml", "quelmar-world.json"}) {
        EXPECT_EQ(read_file(other / "maps" / file), read_file(_dir->path() / "maps" / file)) << file;
    }
}

// The world the build forged into the data folder, with the sprite pack's own flags.
TEST(PackagedWorld, TheForgedFilesPassTheCheck) {
    Things things;
    ASSERT_EQ(things.load(data_dir(), false), "");
    // Declared before the map, which is handed a pointer to it below; locals are destroyed in
    // reverse order, so the flags outlast the map.
    const ItemFlagTables flags = WorldForge::flags_of(things);
    const std::filesystem::path map_path = data_dir() / "maps" / "quelmar.otbm";
    auto map = MapData::read_otbm_file(map_path, data_dir() / pack_paths::SERVER_TO_CLIENT_FILE);
    ASSERT_NE(map, nullptr);
    map->set_item_flags(&flags);
    // When the pack has no picture for the pressure plate, the check is told to look for pebbles
    // in its place.
    const int plate = things.item(forge_ids::PRESSURE_PLATE).empty() ? forge_ids::PEBBLES
                                                                          : forge_ids::PRESSURE_PLATE;
    EXPECT_EQ(WorldCheck::run(*map, WorldInfo::load(WorldInfo::path_for_map(map_path)),
                              SpawnFile::load(SpawnFile::path_for_map(map_path)),
                              {forge_ids::CHEST, forge_ids::IRON_CHEST}, plate),
              "");
    EXPECT_EQ(map->towns().size(), 9u);
    // The pack draws the vault's closed door, so every puzzle is shut by it, not by a stand-in.
    ASSERT_TRUE(things.blocks(forge_ids::VAULT_DOOR));
    const WorldInfo packaged = WorldInfo::load(WorldInfo::path_for_map(map_path));
    // Without this, a description with no puzzles would pass the loop below with nothing checked.
    ASSERT_FALSE(packaged.puzzles().empty());
    for (const PuzzleRecord& p : packaged.puzzles()) {
        EXPECT_EQ(p.door_id, forge_ids::VAULT_DOOR) << p.door.x << "," << p.door.y;
        // Each vault opens as its dungeon's row says, whichever dungeons came before it.
        EXPECT_EQ(p.type, Dungeons::DUNGEONS.get(p.dungeon).vault) << p.dungeon;
    }

    // The house catalogue reads the same houses, and its furnishing rule finds each one open
    // from its door.
    Houses::use_file(WorldInfo::path_for_map(map_path));
    // The catalogue is pointed at the packaged file first, and only then can its house count be
    // compared with that of a direct read.
    ASSERT_EQ(Houses::all().size(), WorldInfo::load(WorldInfo::path_for_map(map_path)).houses().size());
    // Gives the furnishing rule the forged items of a square on floor 7, the same floor the house
    // doors are looked up on.
    const BaseTiles base = [&](int x, int y) {
        const auto ids = map->get_tile({x, y, 7});
        return SpriteList(ids.begin(), ids.end());
    };
    for (const HouseDef& house : Houses::all()) {
        // The decor is empty, so this tests the bare house: its inside must be reachable before
        // any player furniture is placed.
        EXPECT_TRUE(Furniture::connected(things, base, HouseDecor{}, house)) << house.id;
        // Compares addresses, not contents: looking up a square inside the house must lead back to
        // this very entry, which also shows that no other house claims that square first.
        EXPECT_EQ(&Houses::at(house.inside.front().x, house.inside.front().y, house.z), &house) << house.id;
    }
}

// One way to damage a map, paired with the message it should cause. The lambdas capture nothing,
// so they convert to the plain function pointer, and what they need comes in through the
// arguments.
struct Breakage {
    const char* expected;  // a piece of the message naming the broken fact
    void (*apply)(MapData& map, const WorldInfo& info);
};

TEST_F(ForgedWorldTest, TheCheckNamesTheFirstBrokenFact) {
    const Breakage cases[] = {
        {"temple of Porto Alvorada", [](MapData& map, const WorldInfo&) { map.erase_tile(*map.town_temple("Porto Alvorada")); }},
        {"guard post of Aurora",
         [](MapData& map, const WorldInfo&) {
             // The guard post is looked for 7 squares west and 3 south of the temple. The tile
             // keeps its paving but gets a boulder on top.
             const TilePos t = *map.town_temple("Aurora");
             map.set_tile({t.x - 7, t.y + 3, 7}, {forge_ids::CITY_PAVING, forge_ids::BOULDER});
         }},
        {"protection zone outside every town", [](MapData& map, const WorldInfo&) { map.set_tile_flags({500, 40, 7}, 1); }},
        {"house casa_1_1",
         [](MapData& map, const WorldInfo& info) {
             // Takes the door's square out of the map while the description still names it, so the
             // two no longer agree.
             const auto& door = info.houses().front().door;
             map.erase_tile({door[0], door[1], 7});
         }},
        {"entrance hole for toca_ratos",
         [](MapData& map, const WorldInfo& info) {
             const DungeonRecord& d = info.dungeons().front();
             // Replaces the whole tile with plain stone, so the hole the description promises is
             // gone.
             map.set_tile({d.entrance_x, d.entrance_y, 7}, {forge_ids::STONE_GROUND});
         }},
        {"seal of esgotos",
         [](MapData& map, const WorldInfo& info) {
             const TilePos lock = *info.dungeons()[1].lock;
             // Works on a copy of the tile's ids, removes the last one, the seal on top, and
             // writes the rest back, so the ground below stays.
             auto ids = map.get_tile(lock);
             ids.pop_back();
             map.set_tile(lock, ids);
         }},
        {"puzzle door",
         [](MapData& map, const WorldInfo& info) {
             const TilePos door = info.puzzles().front().door;
             // Keeps just the first id, the ground, which leaves an open square where the door
             // stood.
             map.set_tile(door, {map.get_tile(door).front()});
         }},
        {"rift's square", [](MapData& map, const WorldInfo&) { map.set_tile({1520, 1520, 10}, {forge_ids::ASH}); }},
    };
    for (const Breakage& c : cases) {
        // Each case starts from a newly read map. Damage from an earlier case would otherwise
        // still be there and could be the fault that gets named.
        auto map = read_map();
        ASSERT_NE(map, nullptr);
        const WorldInfo info = read_info();
        c.apply(*map, info);
        const std::string fault = check(*map, info, read_spawns());
        // Searches for a piece of the message rather than the whole, so its wording around that
        // piece and any coordinates may vary.
        EXPECT_NE(fault.find(c.expected), std::string::npos) << "wanted " << c.expected << ", got: " << fault;
    }
}

// Faults of the description itself: the chests behind walls and doors and the three parts the
// door's hint promises.
TEST_F(ForgedWorldTest, TheCheckNamesABrokenDescription) {
    // Like Breakage, but it changes the JSON description and leaves the map alone.
    struct Edit {
        const char* expected;
        void (*apply)(Json& document);
    };
    const Edit cases[] = {
        {"parts, not 3", [](Json& d) { d["puzzles"][0]["parts"].erase(0); }},
        {"has no secret chest right behind it",
         [](Json& d) {
             // The chamber chests leave the description.
             Json kept = Json::array();
             for (const Json& s : d["secrets"]) {
                 // A chest is behind a false wall when both are on the same floor and the larger
                 // of the x and y distances is exactly 1. For a wall at 10,10 a chest at 11,9
                 // gives 1 and is dropped, while one at 12,10 gives 2 and is kept.
                 const bool behind_wall = std::any_of(d["false_walls"].begin(), d["false_walls"].end(), [&](const Json& w) {
                     return w[2] == s[2] && std::max(std::abs(w[0].get<int>() - s[0].get<int>()),
                                                     std::abs(w[1].get<int>() - s[1].get<int>())) == 1;
                 });
                 if (!behind_wall) {
                     kept.push_back(s);
                 }
             }
             d["secrets"] = kept;
         }},
    };
    const auto map = read_map();
    ASSERT_NE(map, nullptr);
    const WorldInfo packaged = read_info();
    // The untouched description must pass first; only then can a fault found below be put down to
    // the edit.
    ASSERT_TRUE(check(*map, packaged, read_spawns()).empty());
    for (const Edit& c : cases) {
        // A copy for each case, so one edit does not carry over into the next.
        Json document = packaged.document();
        c.apply(document);
        const std::string fault = check(*map, WorldInfo(document), read_spawns());
        EXPECT_NE(fault.find(c.expected), std::string::npos) << "wanted " << c.expected << ", got: " << fault;
    }
}

// A carriage or a carpet caravan between two towns runs on a road: from one temple the other is
// reached over road, bridge and town ground alone.
TEST_F(ForgedWorldTest, EveryLandRouteHasItsRoad) {
    const auto map = read_map();
    ASSERT_NE(map, nullptr);
    // Decides whether a square belongs to a route. The empty test must come first, because front()
    // needs at least one id. Protection zones count as town ground, whatever they are paved with;
    // elsewhere the ground has to be road or bridge.
    auto on_way = [&](TilePos p) {
        const auto ids = map->get_tile(p);
        if (ids.empty() || !map->is_walkable(p)) {
            return false;
        }
        const int ground = ids.front();
        return map->is_protection_zone(p) || ground == forge_ids::ROAD || ground == forge_ids::BRIDGE_WE ||
               ground == forge_ids::BRIDGE_NS;
    };
    for (const Regions::Routes* table : {&Regions::CARRIAGES, &Regions::CARPETS}) {
        for (const RouteList& list : *table) {
            for (const TravelRoute& route : list.routes) {
                const auto from = map->town_temple(list.from);
                const auto to = map->town_temple(route.destination);
                // Both temples must exist before they are read through below, so an unknown town
                // name in a route table stops the test here with both names.
                ASSERT_TRUE(from && to) << list.from << " - " << route.destination;
                // Holds x and y without the floor, because the search never leaves the floor of
                // the starting temple.
                std::set<std::pair<int, int>> seen{{from->x, from->y}};
                std::deque<TilePos> queue{*from};
                bool reached = false;
                // A breadth-first search that ends when the other temple is taken from the queue
                // or when no squares are left, which means there is no road.
                while (!queue.empty() && !reached) {
                    const TilePos p = queue.front();
                    queue.pop_front();
                    reached = p.x == to->x && p.y == to->y;
                    // Steps go in four directions only, so road squares that touch just at a
                    // corner do not count as joined.
                    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                        const TilePos q{p.x + dx, p.y + dy, p.z};
                        // insert reports true only the first time a square is seen. Each square is
                        // thus queued at most once, and the search ends even when roads form a
                        // loop.
                        if (on_way(q) && seen.insert({q.x, q.y}).second) {
                            queue.push_back(q);
                        }
                    }
                }
                EXPECT_TRUE(reached) << "no road from " << list.from << " to " << route.destination;
            }
        }
    }
}

TEST_F(ForgedWorldTest, SpawnsOnTownsOrHolesAreCaught) {
    const auto map = read_map();
    const WorldInfo info = read_info();
    std::vector<SpawnPoint> spawns = read_spawns();
    // Puts a monster on the temple square of a town, inside the town where no spawn may lie.
    spawns.push_back({*map->town_temple("Lunaria"), "Porco", 3, 60});
    EXPECT_NE(check(*map, info, spawns).find("spawn of Porco"), std::string::npos);
    // Overwrites the last entry instead of adding another, so the temple spawn is gone and the
    // message must come from the one on the dungeon's entrance hole.
    spawns.back() = {{info.dungeons()[2].entrance_x, info.dungeons()[2].entrance_y, 7}, "Porco", 3, 60};
    EXPECT_NE(check(*map, info, spawns).find("spawn of Porco"), std::string::npos);
    // Two squares south of the hole the place itself is no longer the point; this time the
    // monster's name must bring up the message about a boss.
    spawns.back() = {{info.dungeons()[2].entrance_x, info.dungeons()[2].entrance_y + 2, 7}, "Lamento", 3, 60};
    EXPECT_NE(check(*map, info, spawns).find("boss"), std::string::npos);
}

}  // namespace
}  // namespace quelmar::forge
