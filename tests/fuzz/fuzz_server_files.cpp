// The server's accounts and guilds files as a start finds them (split at the first zero byte),
// then two players logging in and entering: the start either refuses with a message or runs.
#include <algorithm>

#include "engine/files.hpp"
#include "server_fixture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all = quelmar::fuzz::text_of(data, size);
    const std::size_t cut = std::min(all.find('\0'), all.size());
    quelmar::fuzz::ServerFixture fixture;
    quelmar::Net& net = *fixture.net;
    const auto dir = net.save_dir();
    std::filesystem::remove_all(dir);
    quelmar::fuzz::require(quelmar::make_dirs(dir).empty(), "the save folder is made");
    quelmar::fuzz::require(quelmar::write_file_atomic(dir / "accounts.json", all.substr(0, cut)).empty(),
                           "accounts.json is written");
    const std::string_view guilds = cut < all.size() ? all.substr(cut + 1) : std::string_view("{}");
    quelmar::fuzz::require(quelmar::write_file_atomic(dir / "guilds.json", guilds).empty(), "guilds.json is written");
    if (!fixture.start()) {
        return 0;
    }
    using quelmar::Json;
    const std::pair<int, const char*> players[] = {{2, "ana"}, {3, "bia"}};
    for (const auto& [peer, acc] : players) {
        net.dispatch(peer, {"Net", "c_login", Json::array({acc, "segredo", true, quelmar::Net::PROTOCOL_VERSION})});
        net.settle_logins();
        net.dispatch(peer, {"Net", "c_login", Json::array({acc, "segredo", false, quelmar::Net::PROTOCOL_VERSION})});
        net.settle_logins();
        net.dispatch(peer, {"Net", "c_enter", Json::array({Json{{"name", acc}, {"pos", {5, 5, 7}}}})});
    }
    net.stop_server();
    return 0;
}
