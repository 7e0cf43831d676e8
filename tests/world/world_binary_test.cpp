/*
 * Runs the built game as a child process and checks what a user would see: the exit status, the
 * text on both output streams and the screenshot on disk. Each test makes a TempDir, passes it to
 * run_game with its arguments and reads the returned GameRun. The expected spawn count is loaded
 * from the data folder, so the first test follows the map data and holds no number of its own.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/files.hpp"
#include "engine/image.hpp"
#include "map/spawn_file.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {
namespace {

struct GameRun {
    // Stays -1 when the pipe cannot be opened or the child is ended by a signal, so it cannot be
    // mistaken for an exit status, which is 0 to 255.
    int status = -1;
    std::string out;
    std::string err;
};

// The game itself, headless, with a fresh user folder; `env` goes before the command.
GameRun run_game(const TempDir& dir, const std::string& args, const std::string& env = "") {
    const std::string err_path = (dir / "stderr.txt").string();
    // The pipe carries stdout alone, so stderr goes to a file that is read back after the run.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QUELMAR_USER_DIR='" +
                                (dir / "user").string() + "' " + env + " '" + QUELMAR_BINARY + "' " + args +
                                " 2>'" + err_path + "'";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        run.out.append(buffer, n);
    }
    // pclose waits for the child to end, so the stderr file is complete when it is opened below.
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(err_path);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    return run;
}

TEST(WorldBinary, ANewHeroStartsAtTheTempleAndTheShotIsTaken) {
    const TempDir dir;
    const std::filesystem::path shot = dir / "temple.png";
    const GameRun run = run_game(dir, "--new=guerreiro --nointro --delay=0.3 --shot='" + shot.string() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    const auto spawns = SpawnFile::load(data_dir() / "maps" / "quelmar-spawn.xml");
    ASSERT_FALSE(spawns.empty());
    // The line break after the count makes the match exact: with 12 spawns, "Spawns: 120" does not
    // pass.
    for (const std::string& line : {std::string("Mapa carregado em "), "Spawns: " + std::to_string(spawns.size()) + "\n",
                                   std::string("Spawns em "), std::string("HUD em "),
                                   std::string("Bem-vindo a Quelmar, Teste! WASD/setas andam")}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
    const auto picture = Image::load_png(shot);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width(), 1280);
    EXPECT_EQ(picture->height(), 720);
}

TEST(WorldBinary, AShotThatCannotBeWrittenEndsWithStatusOne) {
    const TempDir dir;
    // Neither folder on this path is created, so the write has to fail.
    const std::string shot = (dir / "missing" / "folder" / "x.png").string();
    const GameRun run = run_game(dir, "--new=guerreiro --nointro --delay=0.1 --shot='" + shot + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(shot), std::string::npos) << run.err;
}

TEST(WorldBinary, AnEmptyDataFolderEndsWithStatusOneNamingTheMap) {
    const TempDir dir;
    const TempDir empty;
    const GameRun run = run_game(dir, "--new=guerreiro --nointro --shot=x.png", "QUELMAR_DATA='" + empty.path().string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find((empty / "maps" / "quelmar.otbm").string()), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Bem-vindo"), std::string::npos);
}

}  // namespace
}  // namespace quelmar::test
