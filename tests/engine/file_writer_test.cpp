#include "engine/file_writer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace quelmar {
namespace {

// A disk that takes its time, so that the main loop hands over sets faster than they are written.
struct SlowDisk {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> writes;
    std::atomic<bool> hold{true};
    std::string fail_on;

    FileWriter::WriteFile function() {
        return [this](const std::filesystem::path& path, const std::string& text) -> std::string {
            while (hold.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (path.string() == fail_on) {
                return "disco cheio";
            }
            const std::lock_guard lock(mutex);
            writes.emplace_back(path.string(), text);
            return "";
        };
    }
};

TEST(FileWriter, SetsAreWrittenInOrderAndWaitingSnapshotsGiveWayToNewerOnes) {
    SlowDisk disk;
    FileWriter writer(disk.function());
    writer.submit({{"contas", "1"}, {"guildas", "1"}});  // taken at once, held by the disk
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writer.submit({{"contas", "2"}, {"guildas", "2"}});
    writer.submit({{"mercado", "3"}, {"contas", "3"}});  // joins the waiting set
    disk.hold = false;
    writer.flush();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"contas", "1"}, {"guildas", "1"}, {"contas", "3"}, {"guildas", "2"}, {"mercado", "3"}};
    EXPECT_EQ(disk.writes, expected);
    EXPECT_EQ(writer.sets_written(), 2u);
}

TEST(FileWriter, FailuresWaitForTheMainLoopAndDestructionWritesWhatIsLeft) {
    SlowDisk disk;
    disk.fail_on = "contas";
    {
        FileWriter writer(disk.function());
        writer.submit({{"contas", "1"}, {"guildas", "1"}});
        disk.hold = false;
        writer.flush();
        const auto failures = writer.take_failures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0], "contas: disco cheio");
        EXPECT_TRUE(writer.take_failures().empty());
        writer.submit({{"guildas", "2"}});
    }
    ASSERT_EQ(disk.writes.size(), 2u);
    EXPECT_EQ(disk.writes.back(), (std::pair<std::string, std::string>{"guildas", "2"}));
}

}  // namespace
}  // namespace quelmar
