/*
 * Drives the writer against the real folder through a replaceable write function, so a test can
 * stall the disk or make a chosen file fail. Each submitted set takes the next generation number
 * and becomes visible through commit.json, which lists the set's files. The tests submit, call
 * flush to wait for the writer, then compare the folder with the writer's counters and failures.
 * The last test covers the name formats that tell generation files and temporary files from plain
 * ones.
 */
#include "engine/file_writer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "engine/files.hpp"
#include "engine/json_util.hpp"
#include "support/folder_files.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
namespace {

namespace fs = std::filesystem;

// The real disk, held until released, and failing every write whose name starts with `fail_on`.
struct Disk {
    // Atomic because the test thread clears it while a write is spinning on it. `fail_on` is a
    // plain string, so it may change only while no write is running, as after a flush.
    std::atomic<bool> hold{false};
    std::string fail_on;

    // The returned function keeps a pointer to this Disk, so the Disk must outlive the writer. The
    // tests declare it first, which destroys it last.
    FileWriter::WriteFile function() {
        return [this](const fs::path& path, const std::string& text) -> std::string {
            while (hold.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // A prefix is compared since a data file may be written under its generation name, as
            // guildas.g2 for guildas. The empty check matters: every name starts with an empty
            // string, so without it all writes would fail.
            if (!fail_on.empty() && path.filename().string().starts_with(fail_on)) {
                return "disco cheio";
            }
            return write_file_atomic(path, text);
        };
    }
};

// The map hands the names over in alphabetical order, so contas comes before guildas and mercado.
// Each lambda owns a copy of its text, since the map is a temporary that is gone before the writer
// asks for it.
std::vector<FileWriter::File> set_of(const std::map<std::string, std::string>& files) {
    std::vector<FileWriter::File> set;
    for (const auto& [name, text] : files) {
        set.push_back({name, [text] { return text; }});
    }
    return set;
}

TEST(FileWriter, EachSetIsOneCommittedGenerationAndAWaitingSetGivesWayToANewerOne) {
    const test::TempDir dir;
    Disk disk;
    disk.hold = true;
    FileWriter writer(dir.path(), 6, disk.function());  // the folder's commit said 6
    writer.submit(set_of({{"contas", "1"}, {"guildas", "1"}}));  // begun at once, held by the disk
    // Gives the writer time to take the first set. Were it still waiting, the next submit would
    // replace it too, and only one set would be written.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writer.submit(set_of({{"contas", "2"}, {"guildas", "2"}}));
    writer.submit(set_of({{"contas", "3"}, {"guildas", "3"}, {"mercado", "3"}}));  // replaces the waiting one
    disk.hold = false;
    writer.flush();
    // Three sets were submitted but two written. The replaced one used no number: 6 + 1 for the
    // first set, 6 + 2 for the third.
    EXPECT_EQ(writer.sets_written(), 2u);
    EXPECT_EQ(writer.committed(), 8u);
    const std::map<std::string, std::string> expected = {
        {"commit.json", FileWriter::commit_text(8, {"contas", "guildas", "mercado"})},
        {"contas", "3"},
        {"guildas", "3"},
        {"mercado", "3"}};
    EXPECT_EQ(test::folder_files(dir.path()), expected);  // no generation file and no temporary file left
    EXPECT_EQ(parse_json(expected.at("commit.json")),
              (Json{{"generation", 8}, {"files", {"contas", "guildas", "mercado"}}}));
    EXPECT_TRUE(writer.take_failures().empty());
}

TEST(FileWriter, OneFailingWriteLeavesTheOldSetWholeAndTheNextSetCommits) {
    const test::TempDir dir;
    Disk disk;
    {
        FileWriter writer(dir.path(), 0, disk.function());
        writer.submit(set_of({{"contas", "1"}, {"guildas", "1"}, {"mercado", "1"}}));
        writer.flush();
        const auto first = test::folder_files(dir.path());

        // The failure moves from a middle file to the last data file and then to the commit
        // itself, so the old set must survive a break at each of these stages.
        for (const char* failing : {"guildas", "mercado", "commit.json"}) {
            disk.fail_on = failing;
            writer.submit(set_of({{"contas", "2"}, {"guildas", "2"}, {"mercado", "2"}}));
            writer.flush();
            EXPECT_EQ(test::folder_files(dir.path()), first) << failing;  // nothing of the new set, not even contas
            // Taking the failures also empties the list, which is why each round finds exactly one
            // and the check after the loop finds none.
            const auto failures = writer.take_failures();
            ASSERT_EQ(failures.size(), 1u) << failing;
            EXPECT_NE(failures[0].find(failing), std::string::npos) << failures[0];
            EXPECT_NE(failures[0].find("disco cheio"), std::string::npos) << failures[0];
            EXPECT_EQ(writer.committed(), 1u);
        }
        EXPECT_TRUE(writer.take_failures().empty());

        disk.fail_on.clear();
        writer.submit(set_of({{"contas", "3"}, {"guildas", "3"}, {"mercado", "3"}}));
        writer.flush();
        EXPECT_EQ(read_file(dir / "guildas"), "3");
        writer.submit(set_of({{"contas", "4"}, {"guildas", "4"}}));  // waiting at destruction
    }
    // Failed generations' numbers are not used again: 1, three failures, 5, then 6 at destruction.
    EXPECT_EQ(read_file(dir / "commit.json"), FileWriter::commit_text(6, {"contas", "guildas"}));
    EXPECT_EQ(read_file(dir / "contas"), "4");
    EXPECT_EQ(read_file(dir / "mercado"), "3");  // out of the last set, still whole from the one before
}

TEST(FileWriter, GenerationNamesReadBack) {
    EXPECT_EQ(FileWriter::generation_name("accounts.json", 12), "accounts.json.g12");
    EXPECT_EQ(FileWriter::parse_generation_name("accounts.json.g12"), (std::pair<std::string, std::uint64_t>{"accounts.json", 12}));
    // Rejected are a missing number, trailing letters, an empty base name, a temporary file of a
    // generation and a negative number.
    for (const char* other : {"accounts.json", "accounts.json.g", "accounts.json.g1x", ".g4", "a.g5.12-3.tmp", "a.g-1"}) {
        EXPECT_FALSE(FileWriter::parse_generation_name(other).has_value()) << other;
    }
    EXPECT_TRUE(is_temp_file_name("guilds.json.1234-0.tmp"));
    EXPECT_TRUE(is_temp_file_name("accounts.json.g7.99-12.tmp"));
    // A temporary name needs a base, two numbers joined by a dash, and .tmp at the very end.
    for (const char* other : {"guilds.json.tmp", "guilds.json.12.tmp", "guilds.json.-3.tmp", ".1-2.tmp", "a.1-2.tmpx"}) {
        EXPECT_FALSE(is_temp_file_name(other)) << other;
    }
}

}  // namespace
}  // namespace quelmar
