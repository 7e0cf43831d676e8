// The server's data folder as a start finds it, then two players logging in and entering. The
// input is a list of files, each a name and its bytes (both ended by a zero byte); names are
// taken from a small set (the data files, their generation files, commit.json, a cut-short
// temporary), so the fuzzer composes folders, not paths. The start either refuses, naming a file
// and leaving every byte of the folder as it was, or runs; after a run no generation file is
// left, and the files it wrote read back as objects.
#include <algorithm>
#include <array>
#include <map>

#include "engine/files.hpp"
#include "net/core/guild_store.hpp"
#include "server_fixture.hpp"
#include "support/folder_files.hpp"

namespace {

constexpr std::array<const char*, 11> NAMES{"accounts.json", "guilds.json", "commit.json", "accounts.json.g1",
                                            "guilds.json.g1", "accounts.json.g2", "guilds.json.g2", "market.json",
                                            "guilds.json.77-1.tmp", "houses.json.g2", "houses.json"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quelmar::fuzz::ServerFixture fixture;
    quelmar::Net& net = *fixture.net;
    const auto dir = net.save_dir();
    std::filesystem::remove_all(dir);
    quelmar::fuzz::require(quelmar::make_dirs(dir).empty(), "the save folder is made");
    for (const auto& [file, bytes] : quelmar::test::folder_of(quelmar::fuzz::text_of(data, size), NAMES)) {
        quelmar::fuzz::require(quelmar::write_file_atomic(dir / file, bytes).empty(), "a fixture file is written");
    }
    const auto before = quelmar::test::folder_files(dir);
    if (!fixture.start()) {
        quelmar::fuzz::require(quelmar::test::folder_files(dir) == before, "a refused start changes nothing");
        return 0;
    }
    using quelmar::Json;
    // Every guild the start read is written so that it reads back as the same record.
    for (const auto& [name, record] : net.guilds) {
        const auto written = quelmar::GuildStore::OrderedJson::parse(quelmar::GuildStore::to_text(record), nullptr, false);
        const std::optional<Json> again = quelmar::GuildStore::from_file(written, name);
        quelmar::fuzz::require(again && *again == record, "a guild reads back as it was written");
    }
    const std::pair<int, const char*> players[] = {{2, "ana"}, {3, "bia"}};
    for (const auto& [peer, acc] : players) {
        net.dispatch(peer, {"Net", "c_login", Json::array({acc, "segredo", true, quelmar::Net::PROTOCOL_VERSION})});
        net.settle_logins();
        net.dispatch(peer, {"Net", "c_login", Json::array({acc, "segredo", false, quelmar::Net::PROTOCOL_VERSION})});
        net.settle_logins();
        net.dispatch(peer, {"Net", "c_enter", Json::array({Json{{"name", acc}, {"pos", {5, 5, 7}}}})});
    }
    net.stop_server();
    for (const auto& [file, bytes] : quelmar::test::folder_files(dir)) {
        const bool generation = file.find(".json.g") != std::string::npos;
        quelmar::fuzz::require(!generation, "no generation file is left in play");
        if (file == "accounts.json" || file == "guilds.json") {
            const auto parsed = quelmar::parse_json(bytes);
            quelmar::fuzz::require(parsed && parsed->is_object(), "what the server wrote reads back as an object");
        }
    }
    return 0;
}
