/*
 * Loads a map from real files in a temporary folder, on a pool worker and by the direct call, and
 * checks the bundle that comes out. A loader goes from idle through loading to loaded or failed,
 * and take() hands its bundle over once. The bundle carries the map, the spawns, the world
 * description and an error text.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/thread_pool.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

class LoaderTest : public ::testing::Test {
protected:
    TempDir dir;
    Things things;
    // Built from dir, so dir has to stay declared above it: members are initialised in the order
    // of their declaration.
    std::filesystem::path map_path = dir / "maps" / "quelmar.otbm";

    void SetUp() override {
        view::load(things);
        std::filesystem::create_directories(map_path.parent_path());
        ASSERT_EQ(OtbmWriter::save(fixture_map(), map_path), "");
        // Both side files lie next to the map and share its name, as the loader is given the map's
        // path alone. The spawn offset is relative to its centre, so x 50 + 1 gives 51. The second
        // monster is unknown and yields no spawn.
        std::ofstream(dir / "maps" / "quelmar-spawn.xml")
            << "<spawns><spawn centerx=\"50\" centery=\"25\" centerz=\"7\" radius=\"3\">"
               "<monster name=\"Porco\" x=\"1\" y=\"0\"/><monster name=\"Nada Disso\" x=\"0\" y=\"0\"/>"
               "</spawn></spawns>";
        std::ofstream(dir / "maps" / "quelmar-world.json")
            << R"({"dungeons": [{"key": "esgoto", "name": "Esgoto", "boss_name": "Capitão Ratazana",
                                 "boss": [10, 10, 8], "entrance": [12, 12], "requires": 2}]})";
    }
};

TEST_F(LoaderTest, ReadsMapDescriptionAndSpawnsOnAWorkerAndHandsThemOverOnce) {
    ThreadPool pool(1);
    WorldLoader loader(pool);
    EXPECT_EQ(loader.status(), WorldLoader::Status::idle);
    EXPECT_EQ(loader.take(), nullptr) << "nothing before a start";
    loader.start(map_path, &things);
    // Called straight after start(), when the load may still be running. It waits for the end
    // instead of returning null.
    auto bundle = loader.take();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(loader.status(), WorldLoader::Status::taken);
    EXPECT_FLOAT_EQ(loader.progress(), 1.0f);
    ASSERT_NE(bundle->map, nullptr);
    EXPECT_EQ(bundle->map->towns().size(), 2u);
    EXPECT_TRUE(bundle->map->is_walkable(TilePos{1, 1, 7})) << "the flags came with the map";
    EXPECT_FALSE(bundle->map->is_walkable(WALL_TILE));
    ASSERT_EQ(bundle->spawns.size(), 1u);
    EXPECT_EQ(bundle->spawns[0].pos, (TilePos{51, 25, 7}));
    ASSERT_EQ(bundle->info.dungeons().size(), 1u);
    EXPECT_EQ(bundle->info.dungeons()[0].requires_stage, 2);
    EXPECT_TRUE(bundle->error.empty());
    EXPECT_GE(bundle->map_ms, 0.0);
    EXPECT_EQ(loader.take(), nullptr) << "taken once";
}

TEST_F(LoaderTest, AMissingMapFailsNamingThePath) {
    ThreadPool pool(1);
    WorldLoader loader(pool);
    const std::filesystem::path missing = dir / "nowhere" / "quelmar.otbm";
    loader.start(missing, &things);
    // Waits by polling the status, so that failed can be seen before the bundle is taken.
    while (loader.status() == WorldLoader::Status::loading) {
        std::this_thread::yield();
    }
    EXPECT_EQ(loader.status(), WorldLoader::Status::failed);
    auto bundle = loader.take();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->map, nullptr);
    EXPECT_NE(bundle->error.find(missing.string()), std::string::npos);
    EXPECT_TRUE(bundle->spawns.empty());
}

TEST_F(LoaderTest, TheDirectReadReportsRisingProgressToTheEnd) {
    std::vector<float> heard;
    const auto bundle = WorldLoader::load_now(map_path, &things, [&](float share) { heard.push_back(share); });
    ASSERT_NE(bundle->map, nullptr);
    // At least one report has to fall between the first at 0 and the last at 1. Equal neighbours
    // are allowed, falling ones are not.
    ASSERT_GE(heard.size(), 3u);
    EXPECT_FLOAT_EQ(heard.front(), 0.0f);
    EXPECT_FLOAT_EQ(heard.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
}

TEST_F(LoaderTest, ALoaderLeftBeforeItsLoadEndsWaitsForIt) {
    ThreadPool pool(1);
    {
        // The inner scope destroys the loader while the pool lives on, possibly in the middle of
        // the load. Its destructor must wait for the worker, which would otherwise go on writing
        // into a destroyed object.
        WorldLoader loader(pool);
        loader.start(map_path, &things);
    }
    SUCCEED() << "the worker wrote into nothing that was gone";
}

}  // namespace
}  // namespace quelmar::test::world
