// The server's data folder at start: damaged files stop it untouched, a generation cut short is
// rolled forward, and the guild store keeps its members in joining order.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/file_writer.hpp"
#include "engine/files.hpp"
#include "net/core/net.hpp"
#include "net/fixture_map.hpp"
#include "net/recording_sink.hpp"
#include "support/child_process.hpp"
#include "support/folder_files.hpp"
#include "support/free_port.hpp"
#include "support/temp_dir.hpp"
#include "net/quiet_server.hpp"

namespace quelmar {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Starts servers on a prepared data folder and compares the folder's contents, file by file,
// before and after. A file with the suffix .gN belongs to generation N, and commit.json says which
// generation counts and which files it names; a start finishes that generation, clears what is
// newer, or refuses and changes nothing. The tests then follow persistence points, where the files
// of all services go out together, and the guild records, whose member order must survive being
// written and read again.
const std::string ACCOUNT = R"({"ana":{"char":{"name":"Ana"},"hash":"x","salt":"1"}})";

class NetStoreFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(test::write_flat_map(maps / "quelmar.otbm", 16), "");
        // The folder lies under the user directory and not in a TempDir, so one test's files would
        // still be there for the next if it were not emptied here.
        fs::remove_all(save_dir());
        ASSERT_EQ(make_dirs(save_dir()), "");
    }
    static fs::path save_dir() { return user_dir() / "server_test"; }
    // Files of the same name are replaced, which lets a test lay a few damaged files over a sound
    // set.
    static void write(const Files& files) {
        for (const auto& [name, text] : files) {
            ASSERT_EQ(write_file_atomic(save_dir() / name, text), "") << name;
        }
    }
    std::unique_ptr<Net> server() {
        auto net = std::make_unique<Net>(UserArgs({"--testserver"}), clock);
        net->map_path = maps / "quelmar.otbm";
        return net;
    }
    // Enters a character of that name on a fresh account; the guild its record names.
    std::string guild_at_entry(Net& net, int peer, const std::string& name) {
        net.dispatch(peer, RpcCall{"Net", "c_login", Json::array({"conta" + std::to_string(peer), "senha123", true, Net::PROTOCOL_VERSION})});
        // Password hashing runs off the frame, so the login has to be settled before c_enter, or
        // the peer would not be logged in yet.
        net.settle_logins();
        net.dispatch(peer, RpcCall{"Net", "c_enter", Json::array({Json{{"name", name}, {"pos", {1, 1, 7}}}})});
        const PeerRecord* record = net._p(peer);
        // A missing record gets a text of its own because "" is a valid answer: a hero without a
        // guild.
        return record != nullptr ? record->guild : "<sem registro>";
    }

    test::TempDir maps;
    ManualClock clock;
    RecordingSink sink;
};

TEST_F(NetStoreFolder, ADamagedOrWrongShapeFileStopsTheStartNamingItAndTheFolderStaysAsItWas) {
    // A folder a kill left behind: generation 3 committed, a write of 4 cut short.
    const Files before = {{"commit.json", FileWriter::commit_text(3, {"accounts.json", "guilds.json"})},
                          {"accounts.json", ACCOUNT},
                          {"guilds.json", R"({"Lobos":{"members":["Ana"]}})"},
                          {"guilds.json.g4", "{}"},
                          {"guilds.json.4242-7.tmp", "{\"Lob"}};
    struct Case {
        const char* what;
        Files files;
        const char* named;
    };
    // The cases differ in where the damage sits. The leftover accounts.json.g4 stops the start
    // although commit.json still says 3, and "[]" is valid JSON of the wrong shape. A commit that
    // names "../accounts.json" is refused because its entries must be plain file names; a path
    // could lead out of the folder.
    const Case cases[] = {
        {"truncated JSON", {{"accounts.json", R"({"ana": {"salt": "1")"}}, "accounts.json"},
        {"a list", {{"accounts.json", "[1, 2]"}}, "accounts.json"},
        {"a number", {{"guilds.json", "5"}}, "guilds.json"},
        {"a damaged next generation without its commit", {{"accounts.json.g4", R"({"ana": {)"}}, "accounts.json.g4"},
        {"a committed generation of the wrong shape",
         {{"commit.json", FileWriter::commit_text(4, {"accounts.json"})}, {"accounts.json.g4", "[]"}},
         "accounts.json.g4"},
        {"an unreadable commit", {{"commit.json", R"({"generation": 3, "fi)"}}, "commit.json"},
        {"a commit without its generation", {{"commit.json", R"({"files": ["accounts.json"]})"}}, "commit.json"},
        {"a commit naming a path", {{"commit.json", R"({"generation": 3, "files": ["../accounts.json"]})"}}, "commit.json"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder, so no damaged file of the previous one can cause
        // the refusal.
        fs::remove_all(save_dir());
        ASSERT_EQ(make_dirs(save_dir()), "");
        write(before);
        // Written second, so that the case's files win over the sound ones of the same name.
        write(c.files);
        // Taken after the damage is in place: this exact state has to be found again at the end.
        const Files folder = test::folder_files(save_dir());
        auto net = server();
        testing::internal::CaptureStderr();
        const std::string reason = test::start_quiet(*net);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(reason.find(c.named), std::string::npos) << c.what << ": " << reason;
        EXPECT_NE(errors.find(std::string("SERVIDOR ") + c.named + ": "), std::string::npos) << c.what << ": " << errors;
        EXPECT_NE(errors.find("(o arquivo foi mantido; corrija-o ou remova-o)"), std::string::npos) << c.what;
        EXPECT_FALSE(net->is_server()) << c.what;
        // The server object is destroyed before the comparison, so a write made during its
        // destruction would be noticed as well.
        net.reset();
        EXPECT_EQ(test::folder_files(save_dir()), folder) << c.what;
    }
}

TEST_F(NetStoreFolder, TheServerProgramEndsWithStatusOneOnAWrongShapeFile) {
    const test::TempDir user;
    const test::TempDir data;
    ASSERT_EQ(test::write_flat_map(data / "maps" / "quelmar.otbm", 8), "");
    ASSERT_EQ(make_dirs(user / "server_test"), "");
    ASSERT_EQ(write_file_atomic(user / "server_test" / "accounts.json", "[1, 2]\n"), "");
    const Files folder = test::folder_files(user / "server_test");
    // The real program is run here, as its exit status cannot be seen from inside the test
    // process. The two environment variables keep it to temporary folders, and a free port avoids
    // a clash with another server on the machine.
    test::ChildProcess program(QUELMAR_BINARY,
                               {"--server", "--testserver", "--port=" + std::to_string(test::free_udp_port())},
                               {{"QUELMAR_USER_DIR", user.path().string()}, {"QUELMAR_DATA", data.path().string()}},
                               user.path());
    const test::ChildProcess::Result result = program.wait(60);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("SERVIDOR accounts.json: é uma lista, não um objeto JSON"), std::string::npos) << result.err;
    EXPECT_EQ(test::folder_files(user / "server_test"), folder);
}

TEST_F(NetStoreFolder, TheStartFinishesTheLastCommitAndRemovesWhatNoCommitNames) {
    // The commit names generation 5, so each .g5 file still present replaces its plain file:
    // accounts and market are renamed, while guilds has none left and is already done. The .g6
    // files are newer than the commit and are removed, as are the .tmp remains. notas.txt matches
    // none of these patterns and stays.
    write({{"commit.json", FileWriter::commit_text(5, {"accounts.json", "guilds.json", "market.json"})},
           {"accounts.json", R"({"velha":{}})"},  // generation 4: the kill came before its rename
           {"accounts.json.g5", ACCOUNT},
           {"guilds.json", "{}"},  // already renamed
           {"market.json.g5", R"({"seq":5})"},
           {"accounts.json.g6", "{}"},  // a generation never committed
           {"guilds.json.g6", "{}"},
           {"guilds.json.777-3.tmp", "{\"meio"},
           {"accounts.json.g6.777-4.tmp", ""},
           {"notas.txt", "do operador"}});
    auto net = server();
    testing::internal::CaptureStdout();
    ASSERT_EQ(test::start_quiet(*net), "");
    const std::string lines = testing::internal::GetCapturedStdout();
    for (const char* line : {"SERVIDOR geração 5 completada: accounts.json.g5 -> accounts.json\n",
                             "SERVIDOR geração 5 completada: market.json.g5 -> market.json\n",
                             "SERVIDOR removido accounts.json.g6 (geração não confirmada)\n",
                             "SERVIDOR removido guilds.json.g6 (geração não confirmada)\n",
                             "SERVIDOR removido guilds.json.777-3.tmp (gravação interrompida)\n",
                             "SERVIDOR removido accounts.json.g6.777-4.tmp (gravação interrompida)\n"}) {
        EXPECT_NE(lines.find(line), std::string::npos) << line << " in " << lines;
    }
    // The accounts in memory must come from generation 5. Finding "velha" would mean the files
    // were loaded before the rename was finished.
    EXPECT_TRUE(net->accounts.contains("ana"));
    EXPECT_FALSE(net->accounts.contains("velha"));
    const Files after = {{"commit.json", FileWriter::commit_text(5, {"accounts.json", "guilds.json", "market.json"})},
                         {"accounts.json", ACCOUNT},
                         {"guilds.json", "{}"},
                         {"market.json", R"({"seq":5})"},
                         {"notas.txt", "do operador"}};
    EXPECT_EQ(test::folder_files(save_dir()), after);
    EXPECT_EQ(net->_load_json("market.json"), (Json{{"seq", 5}}));

    // A service's file goes only with a persistence point, in its generation; the count goes on.
    EXPECT_FALSE(net->_save_json("market.json", Json{{"seq", 6}}));
    EXPECT_EQ(test::folder_files(save_dir()), after);
    int seq = 6;
    // The service saves again from within the persistence point, and there the same call succeeds.
    net->store().on_persist([&] { EXPECT_TRUE(net->_save_json("market.json", Json{{"seq", seq}})); });
    net->flush_files();  // the persistence point the refused save asked for
    // The number goes on from the 5 found at the start. The commit lists the full set, including
    // services such as houses and forts that had no file in the folder before.
    EXPECT_EQ(read_file(save_dir() / "commit.json"),
              FileWriter::commit_text(6, {"accounts.json", "guilds.json", "market.json", "houses.json", "forts.json",
                                           "bounties.json", "shops.json"}));
    EXPECT_EQ(read_file(save_dir() / "market.json"), R"({"seq":6})");
    EXPECT_EQ(net->write_failures(), 0u);

    // Read through the same reader as the start, a service's file of the wrong shape is refused.
    ASSERT_EQ(write_file_atomic(save_dir() / "houses.json", "[1]"), "");
    std::string why;
    testing::internal::CaptureStderr();
    // The first argument of the reason is the file's name, so an operator knows which file to
    // mend; the empty result keeps the list from being taken for a record.
    EXPECT_FALSE(net->_load_json("houses.json", &why).has_value());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(why, "houses.json: é uma lista, não um objeto JSON");
}

TEST_F(NetStoreFolder, AFailedWriteLeavesTheLastGenerationWholeIsToldAndTriedAgain) {
    write({{"accounts.json", ACCOUNT}});
    bool disk_full = true;
    auto net = server();
    // The replacement writer holds disk_full by reference, so the test can free the disk later
    // without installing another one. It matches by prefix because the file is first written under
    // its generation name, guilds.json.g1.
    net->store().set_write_file([&](const fs::path& path, const std::string& text) -> std::string {
        if (disk_full && path.filename().string().starts_with("guilds.json")) {
            return "disco cheio";
        }
        return write_file_atomic(path, text);
    });
    ASSERT_EQ(test::start_quiet(*net), "");
    // Taken after the start and before the new account, so it shows the last state that was whole.
    const Files before = test::folder_files(save_dir());
    ASSERT_EQ(net->create_account("bia", "senha123"), "");
    testing::internal::CaptureStderr();
    net->flush_files();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("SERVIDOR não foi possível gravar "), std::string::npos) << errors;
    EXPECT_NE(errors.find("guilds.json.g1: disco cheio"), std::string::npos) << errors;
    EXPECT_EQ(net->write_failures(), 1u);
    EXPECT_EQ(test::folder_files(save_dir()), before);  // not even the accounts of the failed set

    disk_full = false;
    // The account "bia" is still in memory, so a new persistence point is enough to bring it to
    // disk.
    net->_persist();  // the next persistence point
    net->flush_files();
    EXPECT_EQ(net->write_failures(), 1u);
    // Generation 1 failed and its number is not used again; the next complete set is generation 2.
    EXPECT_EQ(read_file(save_dir() / "commit.json"),
              FileWriter::commit_text(2, {"accounts.json", "guilds.json", "market.json", "houses.json", "forts.json",
                                           "bounties.json", "shops.json"}));
    EXPECT_TRUE(parse_json(read_file(save_dir() / "accounts.json").value_or(""))->contains("bia"));
}

TEST_F(NetStoreFolder, GuildsOfBothShapesFindTheirMembersAndKeepTheJoiningOrder) {
    // An older list of names, and the table of name to rank with its keys in any order.
    write({{"guilds.json", R"({
        "Lobos": {"members": ["Bia", "Ana"], "leader": "Ana", "level": 2},
        "Corvos": {"members": ["Edu", "Fia"]},
        "Ursos": {"xp": 5, "zona": "norte", "hq": "", "members": {"Caio": "Líder", "Duda": "Membro", "Abel": "Oficial"},
                  "bank": 30, "founding": false, "level": 1}})"}});
    auto net = server();
    ASSERT_EQ(test::start_quiet(*net), "");
    net->set_sink(&sink);
    // The three members come from the plain list, the list without a leader and the table, so the
    // search by name must work for each shape. Gil is in none and gets "".
    EXPECT_EQ(guild_at_entry(*net, 2, "Bia"), "Lobos");
    EXPECT_EQ(guild_at_entry(*net, 3, "Fia"), "Corvos");
    EXPECT_EQ(guild_at_entry(*net, 4, "Abel"), "Ursos");
    EXPECT_EQ(guild_at_entry(*net, 5, "Gil"), "");
    // In memory the members are a list of name and rank, which keeps their order. The old list had
    // no ranks: Ana is Líder because "leader" names her, and Bia gets the default, Membro.
    EXPECT_EQ(net->guilds.get("Lobos")["members"],
              Json::parse(R"([{"name": "Bia", "rank": "Membro"}, {"name": "Ana", "rank": "Líder"}])"));
    // Corvos names no leader, so the first to join, Edu, takes the place.
    EXPECT_EQ(json_text(net->guilds.get("Corvos"), "leader"), "Edu");
    net->stop_server();
    net->set_sink(nullptr);
    const std::string written = read_file(save_dir() / "guilds.json").value_or("");
    // Guilds are sorted by name, but members are not: Caio, Duda, Abel is the joining order, and
    // sorting would put Abel first. The keys inside a guild have a fixed order whatever the input
    // had, and keys it lacked are not added, so Lobos has no bank.
    EXPECT_EQ(written,
              R"({"Corvos":{"leader":"Edu","members":{"Edu":"Líder","Fia":"Membro"}},)"
              R"("Lobos":{"leader":"Ana","members":{"Bia":"Membro","Ana":"Líder"},"level":2},)"
              R"("Ursos":{"leader":"Caio","members":{"Caio":"Líder","Duda":"Membro","Abel":"Oficial"},)"
              R"("level":1,"founding":false,"bank":30,"xp":5,"hq":"","zona":"norte"}})");

    // Read back, written again: the same members in the same order, the same text.
    net.reset();
    auto again = server();
    ASSERT_EQ(test::start_quiet(*again), "");
    EXPECT_EQ(again->guilds.get("Ursos")["members"],
              Json::parse(R"([{"name": "Caio", "rank": "Líder"}, {"name": "Duda", "rank": "Membro"},
                              {"name": "Abel", "rank": "Oficial"}])"));
    // The value is the same 30, but mut marks the record as changed. Its text is therefore built
    // from memory again and not carried over, which makes the equality below a real test of the
    // order.
    again->guilds.mut("Ursos")["bank"] = 30;  // changed, so serialised anew
    again->stop_server();
    EXPECT_EQ(read_file(save_dir() / "guilds.json"), written);
}

}  // namespace
}  // namespace quelmar
