// Writes the fuzz targets' seeds from the project's own writers: make_seeds <out folder>
// [<data folder>]. Each target gets a folder of its name.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "call_samples.hpp"
#include "call_sequence.hpp"
#include "engine/config_file.hpp"
#include "engine/files.hpp"
#include "fuzz_target.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/map_data.hpp"
#include "net/fixture_map.hpp"
#include "server_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using quelmar::Json;
using quelmar::RpcCall;

bool put(const fs::path& file, std::string_view bytes) {
    if (const std::string e = quelmar::make_dirs(file.parent_path()); !e.empty()) {
        std::fprintf(stderr, "make_seeds: %s\n", e.c_str());
        return false;
    }
    if (const std::string e = quelmar::write_file_atomic(file, bytes); !e.empty()) {
        std::fprintf(stderr, "make_seeds: %s: %s\n", file.c_str(), e.c_str());
        return false;
    }
    return true;
}

std::string bytes_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

Json hero_record() {
    quelmar::Game game;
    game.char_name = "Ana";
    return game.to_dict();
}

// A new account logging in and entering the world, as every server sequence begins.
std::vector<RpcCall> entry_calls() {
    return {
        {"Net", "c_login", Json::array({"ana", "segredo", true, quelmar::Net::PROTOCOL_VERSION})},
        {"Net", "c_enter", Json::array({Json{{"name", "Ana"}, {"pos", {5, 5, 7}}, {"level", 3}}})},
    };
}

// Two players side by side: a party and its experience, a trade to its end, friends, a rift
// floor, and the party left.
std::vector<std::uint8_t> social_sequence() {
    const auto enter = [](const char* acc, const char* name, int x) {
        return std::vector<RpcCall>{
            {"Net", "c_login", Json::array({acc, "segredo", true, quelmar::Net::PROTOCOL_VERSION})},
            {"Net", "c_enter", Json::array({Json{{"name", name}, {"pos", {x, 5, 7}}, {"level", 25}}})},
        };
    };
    const std::vector<std::pair<int, RpcCall>> calls{
        {0, {"Net", "c_party", Json::array({"invite", 3})}},
        {1, {"Net", "c_party", Json::array({"accept", 2})}},
        {0, {"Net", "c_party_xp", Json::array({1000, "Lobo"})}},
        {0, {"Net", "c_party", Json::array({"loot", 0})}},
        {0, {"Net", "c_trade", Json::array({"request", 3, Json::array(), 0})}},
        {1, {"Net", "c_trade", Json::array({"accept", 2, Json::array(), 0})}},
        {0, {"Net", "c_trade", Json::array({"offer", 0, Json::array({Json::array({"pocao_vida", 2})}), 50})}},
        {1, {"Net", "c_trade", Json::array({"confirm", 1, Json::array(), 0})}},
        {0, {"Net", "c_trade", Json::array({"confirm", 1, Json::array(), 0})}},
        {0, {"Net", "c_friends", Json::array({Json::array({"Bia", "bia", "Zeca"})})}},
        {0, {"Net", "c_rift", Json::array({10})}},
        {1, {"Net", "c_party", Json::array({"leave", 0})}},
    };
    std::vector<std::uint8_t> sequence;
    for (const RpcCall& call : enter("ana", "Ana", 5)) {
        quelmar::fuzz::append_call(sequence, 0, call);
    }
    for (const RpcCall& call : enter("bia", "Bia", 6)) {
        quelmar::fuzz::append_call(sequence, 1, call);
    }
    for (const auto& [sender, call] : calls) {
        quelmar::fuzz::append_call(sequence, sender, call);
    }
    return sequence;
}

// Three players out of town: hits and the deaths they judge, a death reported twice, and duel
// challenges whose acceptances cross.
std::vector<std::uint8_t> fight_calls() {
    std::vector<std::uint8_t> out;
    const char* names[] = {"ana", "bia", "caio"};
    for (int i = 0; i < 3; ++i) {
        const Json login = Json::array({names[i], "segredo", true, quelmar::Net::PROTOCOL_VERSION});
        const Json hero = Json{{"name", names[i]}, {"pos", {20, 20, 7}}, {"level", 30}};
        quelmar::fuzz::append_call(out, i, {"Net", "c_login", login});
        quelmar::fuzz::append_call(out, i, {"Net", "c_enter", Json::array({hero})});
    }
    // Peers 2, 3 and 4 are the senders 0, 1 and 2.
    const std::vector<std::pair<int, RpcCall>> steps{
        {0, {"Net", "c_attack", Json::array({3, 50, 0})}},
        {1, {"Net", "c_died", Json::array({2})}},
        {1, {"Net", "c_died", Json::array({2})}},
        {2, {"Net", "c_died", Json::array({2})}},
        {0, {"Net", "c_duel", Json::array({"challenge", 3})}},
        {0, {"Net", "c_duel", Json::array({"challenge", 4})}},
        {2, {"Net", "c_duel", Json::array({"accept", 2})}},
        {1, {"Net", "c_duel", Json::array({"accept", 2})}},
        {2, {"Net", "c_attack", Json::array({2, 50, 0})}},
        {0, {"Net", "c_duel", Json::array({"lost", 4})}},
    };
    for (const auto& [sender, call] : steps) {
        quelmar::fuzz::append_call(out, sender, call);
    }
    return out;
}

// One call of each declared kind, plain or at its caps, in the order the list declares them.
std::vector<RpcCall> declared_calls(quelmar::protocol::Direction direction, bool at_cap) {
    std::vector<RpcCall> calls;
    quelmar::protocol::for_each_call(quelmar::protocol::AllCalls{}, [&]<typename Call>() {
        if (Call::INFO.direction == direction) {
            calls.push_back(quelmar::fuzz::sample_call<Call>(at_cap));
        }
    });
    return calls;
}

// The sequence form holds calls of up to 65,535 bytes.
bool fits_a_sequence(const RpcCall& call) { return quelmar::encode_call(call).size() <= 0xFFFF; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_seeds <out folder> [<data folder>]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path data = argc > 2 ? fs::path(argv[2]) : fs::path();
    quelmar::fuzz::scratch_dir();
    bool ok = true;

    using quelmar::protocol::Direction;
    for (const bool at_cap : {false, true}) {
        for (const Direction direction : {Direction::TO_SERVER, Direction::TO_CLIENT}) {
            for (const RpcCall& call : declared_calls(direction, at_cap)) {
                ok &= put(out / "call_decoder" / (call.name + (at_cap ? "_cap" : "") + ".bin"),
                          bytes_of(quelmar::encode_call(call)));
            }
        }
    }
    // The server: a login and entry, then each call from a client; then all of them from two.
    std::vector<std::uint8_t> all_calls;
    for (const RpcCall& call : entry_calls()) {
        quelmar::fuzz::append_call(all_calls, 0, call);
        quelmar::fuzz::append_call(all_calls, 1, call);
    }
    for (const RpcCall& call : declared_calls(Direction::TO_SERVER, false)) {
        std::vector<std::uint8_t> sequence;
        for (const RpcCall& entry : entry_calls()) {
            quelmar::fuzz::append_call(sequence, 0, entry);
        }
        quelmar::fuzz::append_call(sequence, 0, call);
        ok &= put(out / "server_dispatch" / (call.name + ".bin"), bytes_of(sequence));
        quelmar::fuzz::append_call(all_calls, 0, call);
        quelmar::fuzz::append_call(all_calls, 1, call);
    }
    ok &= put(out / "server_dispatch" / "two_players.bin", bytes_of(all_calls));
    ok &= put(out / "server_dispatch" / "social.bin", bytes_of(social_sequence()));
    ok &= put(out / "server_dispatch" / "fights.bin", bytes_of(fight_calls()));
    // The client: each call from the server, plain and at its caps where it fits.
    for (const bool at_cap : {false, true}) {
        std::vector<std::uint8_t> news;
        for (const RpcCall& call : declared_calls(Direction::TO_CLIENT, at_cap)) {
            if (fits_a_sequence(call)) {
                quelmar::fuzz::append_call(news, 0, call);
            }
        }
        ok &= put(out / "client_dispatch" / (at_cap ? "server_news_cap.bin" : "server_news.bin"), bytes_of(news));
    }

    const fs::path map = quelmar::fuzz::scratch_dir() / "seed_map" / "flat.otbm";
    ok &= quelmar::test::write_flat_map(map, 12).empty();
    ok &= put(out / "otbm" / "flat.otbm", quelmar::read_file(map).value_or(""));
    if (auto loaded = quelmar::MapData::load_file(map)) {
        for (const auto& entry : fs::directory_iterator(map.parent_path())) {
            if (entry.path().extension() == ".cache") {
                ok &= put(out / "map_cache" / "flat.cache", quelmar::read_file(entry.path()).value_or(""));
            }
        }
    }

    ok &= put(out / "save_file" / "hero.json", quelmar::to_pretty_json(hero_record()));

    quelmar::ConfigFile settings;
    settings.set("", "version", 1);
    settings.set("audio", "music", 0.5);
    settings.set("video", "fullscreen", true);
    settings.set("keys", "up", quelmar::ConfigList{87, 1073741906});
    settings.set("game", "name", "Ana \"a\" Brava");
    ok &= put(out / "settings" / "settings.cfg", settings.to_text());

    if (!data.empty()) {
        for (const auto& [target, file] : {std::pair<const char*, const char*>{"spawn_xml", "maps/quelmar-spawn.xml"},
                                           {"world_json", "maps/quelmar-world.json"},
                                           {"things_json", "assets/sprites/things.json"}}) {
            if (const auto text = quelmar::read_file(data / file)) {
                ok &= put(out / target / fs::path(file).filename(), *text);
            }
        }
    }

    {
        quelmar::fuzz::ServerFixture fixture;
        if (fixture.start()) {
            for (const RpcCall& call : entry_calls()) {
                fixture.net->dispatch(2, call);
                fixture.net->settle_logins();
            }
            fixture.net->guilds.mut("Lobos") = Json{{"members", {"Ana"}}, {"level", 2}, {"emblem", 1}};
            fixture.net->stop_server();
            const auto accounts = quelmar::read_file(fixture.net->save_dir() / "accounts.json").value_or("{}");
            const auto guilds = quelmar::read_file(fixture.net->save_dir() / "guilds.json").value_or("{}");
            // The folder format: a name, a zero, the bytes, a zero.
            const auto file_entry = [](const std::string& name, const std::string& bytes) {
                return name + std::string(1, '\0') + bytes + std::string(1, '\0');
            };
            ok &= put(out / "server_files" / "one_account.bin",
                      file_entry("accounts.json", accounts) + file_entry("guilds.json", guilds));
            // A committed generation 1 whose renames a kill cut short, and a half-written 2.
            ok &= put(out / "server_files" / "cut_short.bin",
                      file_entry("commit.json", R"({"generation":1,"files":["accounts.json","guilds.json"]})") +
                          file_entry("accounts.json.g1", accounts) + file_entry("guilds.json", guilds) +
                          file_entry("accounts.json.g2", "{\"ana\":{\"salt\"") + file_entry("guilds.json.77-1.tmp", "{"));
            // Guild members in both shapes: a list (the first leads) and a table in joining order.
            ok &= put(out / "server_files" / "guild_shapes.bin",
                      file_entry("accounts.json", accounts) +
                          file_entry("guilds.json", R"({"Lobos":{"members":["Ana","Bia"],"level":2},)"
                                                    R"("Ursos":{"members":{"Caio":"Líder","Abel":"Membro"}}})"));
        } else {
            ok = false;
        }
    }
    std::printf("make_seeds: seeds in %s\n", out.c_str());
    return ok ? 0 : 1;
}
