// The real server killed at random while four bots trade, collect, fill chests and furnish:
// after every kill the data folder holds one whole generation whose gold, with the market tax
// its history took, and whose items equal what the run began with.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "data/houses.hpp"
#include "engine/files.hpp"
#include "engine/json_util.hpp"
#include "net/economy/ledger.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"
#include "support/test_server.hpp"

namespace quelmar::test {
namespace {

namespace fs = std::filesystem;

// Holds one temporary folder for its whole life, so a server started after a kill reads what the
// killed one left on disk. The processes come and go within it: start() replaces the server, bot()
// hands its process to the caller.
class KillRun {
public:
    KillRun() { fs::create_directories(_root.path() / "server"); }

    fs::path data() const { return _root.path() / "server" / "server_test"; }

    // The server on a free port once it says it is open, each start logged apart; "" or why not.
    std::string start() {
        // The counter in the log name goes up even when a start fails, so no later start reuses
        // the log folder of an earlier one.
        TestServer started = start_test_server(
            {QUELMAR_BINARY, _root.path() / "server", data_dir(), _root.path() / ("server_log_" + std::to_string(_starts++))},
            60.0);
        // The old process object is replaced here, and the port may differ from the last one, so a
        // bot made before this call would look for the server at the old port.
        _server = std::move(started.process);
        _port = started.port;
        return started.failure;
    }
    // Leaves _server set: the dead process stays there until the next start() replaces it. Before
    // the first start this does nothing.
    void kill() {
        if (_server) {
            _server->kill_now();
        }
    }
    void stop() {
        if (_server) {
            _server->stop();
        }
    }

    // The number n fixes the account and the hero, so bot 2 of a later round plays the hero of bot
    // 2 of the first. The gold and bag arguments go along on each launch, and the sums of the test
    // hold just because they fill a hero once, at its creation.
    std::unique_ptr<ChildProcess> bot(int n, const std::vector<std::string>& steps, double seconds) {
        std::vector<std::string> args{"--acc=robo" + std::to_string(n), "--pw=segredo", "--create",
                                      "--name=Robo" + std::to_string(n), "--port=" + std::to_string(_port),
                                      "--seconds=" + std::to_string(seconds), "--gold=5000",
                                      "--bag=pocao_vida:30,cadeira_madeira:3", "--at=100,100,7"};
        for (const std::string& step : steps) {
            args.push_back("--do=" + step);
        }
        // The launch counter keeps apart the logs of bots that share a number over the rounds.
        const fs::path logs = _root.path() / ("bot_" + std::to_string(n) + "_" + std::to_string(_bots++));
        fs::create_directories(logs);
        return std::make_unique<ChildProcess>(QUELMAR_BOT_BINARY, args, headless_env(_root.path() / "server", data_dir()),
                                              logs);
    }

private:
    // Declared before _server and so destroyed after it: the folder outlives the process that
    // works in it.
    TempDir _root;
    std::unique_ptr<ChildProcess> _server;
    int _port = 0;
    int _starts = 0;
    int _bots = 0;
};

// Every file of the folder parses, and no generation file waits beside them.
void expect_one_generation(const fs::path& data) {
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".g"), std::string::npos) << "a generation file left: " << name;
        if (entry.path().extension() == ".json") {
            // A file that cannot be read becomes an empty text, which is not valid JSON, so it
            // fails here too instead of being passed over.
            EXPECT_TRUE(parse_json(read_file(entry.path()).value_or("")).has_value()) << name;
        }
    }
}

std::string tile_text(const GridPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

TEST(EconomyKill, KillsAtRandomNeitherMakeNorLoseGoods) {
    const char* given = std::getenv("QUELMAR_ECONOMY_KILLS");
    // A value that is no number reads as 0 and is raised to 1, so the loop below runs at least
    // once.
    const int kills = given != nullptr ? std::max(1, std::atoi(given)) : 20;
    const std::uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    ASSERT_GE(Houses::all().size(), 2u);
    const HouseDef& first = Houses::all()[0];
    const HouseDef& second = Houses::all()[1];

    KillRun run;
    ASSERT_EQ(run.start(), "");
    {
        // The rents are paid before the loop.
        std::vector<std::unique_ptr<ChildProcess>> bots;
        // Rent leaves the game and the check in the loop adds back market tax alone, so a rent
        // paid after the starting sum would look like lost gold. Bots 2 and 3 do nothing but bring
        // their heroes into the world, so that their gold and goods are in that sum.
        bots.push_back(run.bot(0, {"0.5 house rent " + first.id}, 3.0));
        bots.push_back(run.bot(1, {"0.5 house rent " + second.id}, 3.0));
        bots.push_back(run.bot(2, {}, 2.0));
        bots.push_back(run.bot(3, {}, 2.0));
        for (auto& bot : bots) {
            EXPECT_EQ(bot->wait(30.0).status, 0) << bot->output();
        }
    }
    run.stop();
    std::string why;
    const std::optional<LedgerSums> start = Ledger::of_folder(run.data(), &why);
    ASSERT_TRUE(start) << why;
    std::cout << "before the loop: " << start->text();

    const auto furnish = [](const HouseDef& house) {
        // The piece is placed on the last inside tile and picked up from the same one, so a round
        // that runs to its end leaves the tile free for the next.
        const GridPoint at = house.inside.back();
        return std::vector<std::string>{
            "0.2 market sell pocao_vida 2 30",
            "0.4 house deposit " + house.id + " pocao_vida 1",
            "0.6 house withdraw " + house.id + " 0",
            "0.8 house place " + house.id + " [" + tile_text(at) + ",\"cadeira_madeira\",0]",
            "1.0 house pick " + house.id + " " + tile_text(at),
            "1.2 mail collect",
            "1.6 market buy pocao_vida 1 35",
            "2.2 mail collect",
        };
    };
    // The prices cross on purpose: bot 2 offers 31 for what bot 0 sells at 30, and bot 0 offers 35
    // for what bot 3 sells at 33. Without trades there would be no tax and no parcels in flight
    // when the kill comes.
    for (int round = 0; round < kills; ++round) {
        ASSERT_EQ(run.start(), "") << "round " << round;
        std::vector<std::unique_ptr<ChildProcess>> bots;
        // Each bot that ends is a persistence point; the kill comes before, between or after.
        bots.push_back(run.bot(0, furnish(first), 3.5));
        bots.push_back(run.bot(1, furnish(second), 2.5));
        bots.push_back(run.bot(2, {"0.3 market buy pocao_vida 2 31", "0.8 mail collect", "1.2 market sell pocao_vida 1 29",
                                   "1.6 mail collect"},
                               2.0));
        // The id is drawn from 1 to 40 and may belong to another account or to no order, so
        // refused cancels are part of the mix.
        bots.push_back(run.bot(3, {"0.3 market sell pocao_vida 1 33", "0.6 market cancel " + std::to_string(1 + rng() % 40),
                                   "1 mail collect", "1.4 market buy pocao_vida 1 40"},
                               3.0));
        // Gives a wait of 1.000 to 5.999 seconds, while the bots are set to last 2.0 to 3.5.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 + static_cast<int>(rng() % 5000)));
        run.kill();
        // The exit status is left unchecked, since the server may have died under a bot. The wait
        // matters all the same: the next round logs in with the same accounts.
        for (auto& bot : bots) {
            bot->wait(15.0);
        }
        // Read before another server starts, so the sums are those of the folder exactly as the
        // kill left it.
        const std::optional<LedgerSums> after = Ledger::of_folder(run.data(), &why);
        ASSERT_TRUE(after) << "round " << round << ": " << why;
        std::cout << "after kill " << round + 1 << ": ouro=" << Ledger::whole_text(after->gold)
                  << " impostos=" << Ledger::whole_text(after->taxes) << " pocao_vida=" << Ledger::whole_text(after->items.at("pocao_vida"))
                  << " cadeira_madeira=" << Ledger::whole_text(after->items.at("cadeira_madeira")) << "\n";
        // A trade that pays a tax of 2 lowers the gold by 2 and raises the taxes by 2, so the
        // total stays put while either part moves.
        EXPECT_EQ(after->gold + after->taxes, start->gold + start->taxes) << "round " << round << "\n" << after->text();
        EXPECT_EQ(after->items, start->items) << "round " << round << "\n" << after->text() << "start:\n" << start->text();
    }
    const std::optional<LedgerSums> last = Ledger::of_folder(run.data(), &why);
    ASSERT_TRUE(last) << why;
    // Without a single taxed trade the equalities above would hold for a run in which nothing
    // happened.
    EXPECT_GT(last->taxes, 0) << "the bots traded";
    // A kill may fall in the middle of a save, so the folder is checked for left-over generation
    // files once a server has started on it again.
    ASSERT_EQ(run.start(), "");
    expect_one_generation(run.data());
    run.stop();
}

}  // namespace
}  // namespace quelmar::test
