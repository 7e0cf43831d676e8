// The realm's four files as a start finds them (a name and its bytes, each ended by a zero
// byte; names from the realm's files). The start either refuses, naming a file and leaving
// every byte as it was, or runs; then each record it could not read is written back as it was,
// and the files read back as objects whose records the realm reads again.
#include <algorithm>
#include <array>
#include <map>

#include "engine/files.hpp"
#include "net/realm/realm.hpp"
#include "server_fixture.hpp"
#include "support/folder_files.hpp"

namespace {

constexpr std::array<const char*, 4> NAMES{"forts.json", "bounties.json", "shops.json", "siege.json"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quelmar::Json;
    quelmar::fuzz::ServerFixture fixture;
    quelmar::Net& net = *fixture.net;
    const auto dir = net.save_dir();
    std::filesystem::remove_all(dir);
    quelmar::fuzz::require(quelmar::make_dirs(dir).empty(), "the save folder is made");
    const auto files = quelmar::test::folder_of(quelmar::fuzz::text_of(data, size), NAMES);
    for (const auto& [file, bytes] : files) {
        quelmar::fuzz::require(quelmar::write_file_atomic(dir / file, bytes).empty(), "a fixture file is written");
    }
    const auto before = quelmar::test::folder_files(dir);
    if (!fixture.start()) {
        quelmar::fuzz::require(quelmar::test::folder_files(dir) == before, "a refused start changes nothing");
        return 0;
    }
    const Json siege = net.realm().server().siege_public();
    quelmar::fuzz::require(quelmar::json_list(siege, "forts").size() == quelmar::FORTS.size(), "every fort is in the siege state");
    net.stop_server();
    for (const char* file : {"bounties.json", "shops.json"}) {
        const auto written = quelmar::read_file(dir / file);
        quelmar::fuzz::require(written.has_value(), "the realm writes its file");
        const auto parsed = quelmar::parse_json(*written);
        quelmar::fuzz::require(parsed && parsed->is_object(), "what the realm wrote reads back as an object");
        const auto old = files.find(file);
        const auto read = old == files.end() ? std::nullopt : quelmar::parse_json(old->second);
        // Every record of the old file is in the new one: read whole, or kept as it was.
        if (read && read->is_object()) {
            for (const auto& [key, record] : read->items()) {
                quelmar::fuzz::require(parsed->contains(key), "no record of the file is lost");
            }
        }
    }
    return 0;
}
