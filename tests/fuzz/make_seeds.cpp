// Writes the fuzz targets' seeds from the project's own writers: make_seeds <out folder>
// [<data folder>]. Each target gets a folder of its name.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

std::vector<RpcCall> server_calls() {
    return {
        {"Net", "c_login", Json::array({"ana", "segredo", true, 1})},
        {"Net", "c_enter", Json::array({Json{{"name", "Ana"}, {"pos", {5, 5, 7}}, {"level", 3}}})},
        {"Net", "c_move", Json::array({6, 5, 7, 1})},
        {"Net", "c_look", Json::array({Json{{"look", 1}, {"colors", {"ff0000ff"}}}, 3, 90, 100})},
        {"Net", "c_save", Json::array({hero_record()})},
    };
}

std::vector<RpcCall> client_calls() {
    return {
        {"Net", "s_login_result", Json::array({true, "", Json::object()})},
        {"Net", "s_player", Json::array({3, Json{{"name", "Bia"}, {"x", 5}, {"y", 5}, {"z", 7}}})},
        {"Net", "s_move", Json::array({3, 6, 5, 7, 2})},
        {"Net", "s_chat", Json::array({"local", "Bia", "olá", 3})},
        {"Net", "s_guild", Json::array({Json{{"name", "Lobos"}, {"level", 2}, {"emblem", 1}}})},
        {"Net", "s_party", Json::array({Json{{"members", {2, 3}}}})},
        {"Net", "s_party_xp", Json::array({50, "Porco"})},
        {"Net", "s_trade_done", Json::array({Json::array(), 10, Json::array(), 0})},
        {"Net", "s_player_gone", Json::array({3})},
    };
}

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

    std::vector<std::uint8_t> sequence;
    for (const RpcCall& call : server_calls()) {
        ok &= put(out / "call_decoder" / (call.name + ".bin"), bytes_of(quelmar::encode_call(call)));
        quelmar::fuzz::append_call(sequence, 0, call);
    }
    for (const RpcCall& call : server_calls()) {
        quelmar::fuzz::append_call(sequence, 1, call);
    }
    ok &= put(out / "server_dispatch" / "two_players.bin", bytes_of(sequence));
    sequence.clear();
    for (const RpcCall& call : client_calls()) {
        ok &= put(out / "call_decoder" / (call.name + ".bin"), bytes_of(quelmar::encode_call(call)));
        quelmar::fuzz::append_call(sequence, 0, call);
    }
    ok &= put(out / "client_dispatch" / "server_news.bin", bytes_of(sequence));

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
        if (fixture.net->start_server(0).empty()) {
            for (const RpcCall& call : server_calls()) {
                fixture.net->dispatch(2, call);
            }
            fixture.net->guilds.mut("Lobos") = Json{{"members", {"Ana"}}, {"level", 2}, {"emblem", 1}};
            fixture.net->stop_server();
            const auto accounts = quelmar::read_file(fixture.net->save_dir() / "accounts.json").value_or("{}");
            const auto guilds = quelmar::read_file(fixture.net->save_dir() / "guilds.json").value_or("{}");
            ok &= put(out / "server_files" / "one_account.json", accounts + std::string(1, '\0') + guilds);
        } else {
            ok = false;
        }
    }
    std::printf("make_seeds: seeds in %s\n", out.c_str());
    return ok ? 0 : 1;
}
