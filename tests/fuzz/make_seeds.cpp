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

// Creates the parent folder first, so callers may name a target folder that does not exist yet. A
// failure is printed and returned as false; main collects it and goes on with the other seeds.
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

// Built from a range rather than a C string, so zero bytes inside a call are kept.
std::string bytes_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A game left at its defaults apart from the name, which matches the hero that entry_calls sends
// in, so a save of this record names the same character.
Json hero_record() {
    quelmar::Game game;
    game.char_name = "Ana";
    return game.to_dict();
}

// A new account logging in and entering the world, as every server sequence begins.
std::vector<RpcCall> entry_calls() {
    // The login has to come before the entry. The version is taken from Net rather than written
    // out, so the seeds follow the protocol they are built with.
    return {
        {"Net", "c_login", Json::array({"ana", "segredo", true, quelmar::Net::PROTOCOL_VERSION})},
        {"Net", "c_enter", Json::array({Json{{"name", "Ana"}, {"pos", {5, 5, 7}}, {"level", 3}}})},
    };
}

// Two players side by side: a party and its experience, a trade to its end, friends, a rift
// floor, and the party left.
std::vector<std::uint8_t> social_sequence() {
    // Only the account, the name and x differ between the two players; x 5 and 6 on the same row
    // make them neighbours.
    const auto enter = [](const char* acc, const char* name, int x) {
        return std::vector<RpcCall>{
            {"Net", "c_login", Json::array({acc, "segredo", true, quelmar::Net::PROTOCOL_VERSION})},
            {"Net", "c_enter", Json::array({Json{{"name", name}, {"pos", {x, 5, 7}}, {"level", 25}}})},
        };
    };
    // Each pair is a sender and its call. A sender is counted from 0 but addressed as a peer two
    // higher: sender 0 invites 3, which is sender 1, and sender 1 accepts 2, which is sender 0.
    // The trade has to keep its order of request, acceptance, offer and the two confirmations,
    // since each step builds on the one before.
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
    // Both players are logged in and in the world before the first shared step, as the steps name
    // each other's peer numbers.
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
        // All three heroes get the same tile, so no step between them fails for distance.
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
    // The order carries the meaning. Sender 0 hits peer 3 (sender 1), who then reports its death
    // by peer 2 twice; sender 2 reports the same killer without having been hit. Sender 0 next
    // challenges peers 3 and 4. Sender 2 accepts first, so sender 1's acceptance arrives when the
    // challenger has already been taken up. The last two steps are a hit inside that duel and
    // sender 0 reporting it lost to peer 4.
    for (const auto& [sender, call] : steps) {
        quelmar::fuzz::append_call(out, sender, call);
    }
    return out;
}

// Four players found a guild: invitations, ranks, the bank with the saves that pay deposits and
// wagers, a declaration the rules refuse, departures and a kick.
std::vector<std::uint8_t> guild_calls() {
    std::vector<std::uint8_t> out;
    const char* names[] = {"zeca", "bia", "caio", "duda"};
    for (int i = 0; i < 4; ++i) {
        const Json login = Json::array({names[i], "segredo", true, quelmar::Net::PROTOCOL_VERSION});
        const Json hero = Json{{"name", names[i]}, {"pos", {20, 20, 7}}, {"level", 30}};
        quelmar::fuzz::append_call(out, i, {"Net", "c_login", login});
        quelmar::fuzz::append_call(out, i, {"Net", "c_enter", Json::array({hero})});
    }
    // A guild call has three arguments whatever the action; one that an action has no use for is
    // sent as an empty text or 0.
    const auto guild = [](const char* action, const char* arg, std::int64_t num) {
        return RpcCall{"Net", "c_guild", Json::array({action, arg, num})};
    };
    // The record repeats the name, tile and level that the hero entered with, so the save differs
    // from the entry only in its paid count.
    const auto save = [](const char* name, int paid) {
        return RpcCall{"Net", "c_save", Json::array({Json{{"name", name}, {"pos", {20, 20, 7}}, {"level", 30}}, paid, 0})};
    };
    const std::vector<std::pair<int, RpcCall>> steps{
        {0, guild("create", "Lobos", 0)},    {0, guild("invite", "bia", 0)},  {1, guild("accept", "Lobos", 0)},
        {0, guild("invite", "caio", 0)},     {2, guild("accept", "Lobos", 0)}, {0, guild("invite", "duda", 0)},
        {3, guild("accept", "Lobos", 0)},    {0, guild("rank", "bia", 1)},    {2, guild("deposit", "", 3000)},
        {2, save("caio", 1)},                {1, guild("withdraw", "", 5000)}, {3, guild("xp", "", 6000)},
        {0, guild("emblem", "", 300)},       {0, {"Net", "c_wager", Json::array({500})}}, {0, save("zeca", 1)},
        {0, guild("war", "Lobos", 14050)},   {1, guild("kick", "duda", 0)},   {0, guild("leave", "", 0)},
        {1, guild("info", "", 0)},
    };
    // Later steps lean on earlier ones. Each acceptance follows its invitation, and bia receives
    // rank 1 before she withdraws and kicks. The deposit of 3000 and the wager of 500 are each
    // followed by their sender's save with a paid count of 1. The withdrawal asks for 5000, more
    // than the 3000 put in, and the war names the guild that declares it. The founder leaves near
    // the end, so bia's info call meets a guild without him.
    for (const auto& [sender, call] : steps) {
        quelmar::fuzz::append_call(out, sender, call);
    }
    return out;
}

// One call of each declared kind, plain or at its caps, in the order the list declares them.
std::vector<RpcCall> declared_calls(quelmar::protocol::Direction direction, bool at_cap) {
    std::vector<RpcCall> calls;
    // The lambda is instantiated once for each declared call type. The direction is tested by a
    // plain if, not if constexpr, so sample_call has to compile for the calls of both directions,
    // even those that are then left out. A call newly added to the list gets its seeds from here
    // with no change to this program.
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

// Writes the seeds target by target under the out folder. It returns 2 when no folder is given, 1
// when any step failed and 0 otherwise; a failed step does not stop the later ones, so one run
// reports all the files that could not be written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_seeds <out folder> [<data folder>]\n");
        return 2;
    }
    const fs::path out = argv[1];
    // Left empty when no data folder is given, which skips the seeds copied from the project's own
    // data further down.
    const fs::path data = argc > 2 ? fs::path(argv[2]) : fs::path();
    // Called for its effect: it creates the private folder and sets QUELMAR_USER_DIR, which has to
    // happen before the first game, settings or server object is made.
    quelmar::fuzz::scratch_dir();
    // Steps are joined with &=, which evaluates its right side even when ok is already false; &&
    // would skip the remaining writes after the first failure.
    bool ok = true;

    using quelmar::protocol::Direction;
    for (const bool at_cap : {false, true}) {
        for (const Direction direction : {Direction::TO_SERVER, Direction::TO_CLIENT}) {
            for (const RpcCall& call : declared_calls(direction, at_cap)) {
                // One call to a file, with the size in the name: c_login gives c_login.bin and
                // c_login_cap.bin. There is no length limit here, unlike in the sequences below.
                ok &= put(out / "call_decoder" / (call.name + (at_cap ? "_cap" : "") + ".bin"),
                          bytes_of(quelmar::encode_call(call)));
            }
        }
    }
    // The server: a login and entry, then each call from a client; then all of them from two.
    std::vector<std::uint8_t> all_calls;
    // Both senders use the same entry calls, so they come in with the same account and hero name.
    // Their calls alternate: both log in, then both enter.
    for (const RpcCall& call : entry_calls()) {
        quelmar::fuzz::append_call(all_calls, 0, call);
        quelmar::fuzz::append_call(all_calls, 1, call);
    }
    // Each sequence starts with its own login and entry, so that the call under test comes from a
    // player already in the world instead of being turned away at the door. The same loop adds the
    // call to all_calls for both senders.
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
    // Written only after the loop, when it holds the whole list of client calls.
    ok &= put(out / "server_dispatch" / "two_players.bin", bytes_of(all_calls));
    ok &= put(out / "server_dispatch" / "social.bin", bytes_of(social_sequence()));
    ok &= put(out / "server_dispatch" / "fights.bin", bytes_of(fight_calls()));
    ok &= put(out / "server_dispatch" / "guild.bin", bytes_of(guild_calls()));
    // Economy calls that must change nothing: gold below 0, an unknown key, a text x, a loose
    // tile, a 300-deep argument; then a save that counts every paying call so they run.
    {
        std::vector<std::uint8_t> sequence;
        for (const RpcCall& entry : entry_calls()) {
            quelmar::fuzz::append_call(sequence, 0, entry);
        }
        // 600 bytes of brackets that balance, so the text is valid JSON and only its depth is
        // unusual.
        const std::string deep = std::string(300, '[') + std::string(300, ']');
        // The save has to stay last, since its count of 100 is there to cover the seven calls
        // before it. In the sale, 1,000,000,000 times 10,000,000 is 10^16: that fits a 64-bit
        // integer but is above 2^53, where a double stops holding each whole number exactly.
        for (const RpcCall& call : std::vector<RpcCall>{
                 {"Economy", "c_mail", Json::array({"send", "Bia", Json::array(), -1000})},
                 {"Economy", "c_mail", Json::array({"return", "", Json::array({Json::array({"nada", 1})}), 0})},
                 {"Economy", "c_market", Json::array({"sell", "pocao_vida", 1'000'000'000, 10'000'000, 0})},
                 {"Economy", "c_house", Json::array({"place", "casa_2_1", R"(["a",1,"cama",0])", Json::array()})},
                 {"Economy", "c_house", Json::array({"place", "casa_2_1", deep, Json::array()})},
                 {"Economy", "c_house", Json::array({"pick", "casa_2_1", "1,2,3", Json::array()})},
                 {"Economy", "c_house", Json::array({"hide", "casa_2_1", "a,b", Json::array()})},
                 {"Net", "c_save", Json::array({hero_record(), 100, 0})}}) {
            quelmar::fuzz::append_call(sequence, 0, call);
        }
        ok &= put(out / "server_dispatch" / "economy_refusals.bin", bytes_of(sequence));
    }
    // The client: each call from the server, plain and at its caps where it fits.
    for (const bool at_cap : {false, true}) {
        // One sequence for each size. A call too long for the sequence form is missing only here;
        // it still has its own file under call_decoder.
        std::vector<std::uint8_t> news;
        for (const RpcCall& call : declared_calls(Direction::TO_CLIENT, at_cap)) {
            if (fits_a_sequence(call)) {
                quelmar::fuzz::append_call(news, 0, call);
            }
        }
        ok &= put(out / "client_dispatch" / (at_cap ? "server_news_cap.bin" : "server_news.bin"), bytes_of(news));
    }
    // Server records with fields of the wrong type or out of range: a text health, a maximum of
    // 0, tiles off the map, members that are no list, a 10^12 gold line.
    {
        std::vector<std::uint8_t> news;
        const Json odd_player{{"name", 5},      {"level", "x"}, {"x", 1'000'000}, {"y", "2"}, {"z", 7},
                              {"app", Json::array()}, {"hp", "muito"}, {"max_hp", 0}, {"skull", 99}, {"emblem", "a"}};
        // Unlike odd_player, this record has a numeric tile, so that a reader which drops the
        // first still has a player to work on. Its health of 10^12 does not fit 32 bits, and with
        // a maximum of 0 any share of health would divide by zero.
        const Json near_player{{"name", "Bia"}, {"x", 3}, {"y", 3}, {"z", 7}, {"hp", 1'000'000'000'000},
                               {"max_hp", 0}, {"app", {{"look", "18"}, {"colors", "rgb"}}}};
        // The two player records come first because the move and the hurt that follow refer to
        // player 8. The move's x of 70,000 is above 65,535, the largest 16-bit coordinate.
        for (const RpcCall& call : std::vector<RpcCall>{
                 {"Net", "s_player", Json::array({7, odd_player})},
                 {"Net", "s_player", Json::array({8, near_player})},
                 {"Net", "s_move", Json::array({8, 70'000, 3, 7, 9})},
                 {"Net", "s_hurt", Json::array({8, 5, 50, 0})},
                 {"Net", "s_party", Json::array({Json{{"members", "todos"}, {"loot", 3}}})},
                 {"Net", "s_guild", Json::array({Json{{"name", "Lobos"}, {"bank", 1'000'000'000'000}, {"members", 4}}})},
                 {"Net", "s_trade", Json::array({Json{{"my_gold", 1'000'000'000'000}, {"their_items", "x"}}})},
                 {"Pve", "s_mob_add", Json::array({Json::array({Json::array({1, "Goblin", 3, 3, 7, 2, "cheia", 0})})})},
                 {"Pve", "s_mob_fx", Json::array({Json{{"kind", "tele"}, {"center", "aqui"}, {"r", 1'000'000}}})},
                 {"Pve", "s_mob_fx", Json::array({Json{{"kind", "heal"}, {"id", "1"}, {"amount", -5}}})}}) {
            quelmar::fuzz::append_call(news, 0, call);
        }
        ok &= put(out / "client_dispatch" / "odd_records.bin", bytes_of(news));
    }

    // The map gets a folder of its own, so that the search for a cache file below meets nothing
    // but what belongs to it.
    const fs::path map = quelmar::fuzz::scratch_dir() / "seed_map" / "flat.otbm";
    ok &= quelmar::test::write_flat_map(map, 12).empty();
    // A map that cannot be read gives an empty seed, not an exception.
    ok &= put(out / "otbm" / "flat.otbm", quelmar::read_file(map).value_or(""));
    // The loaded map itself is not used; the load is done for the cache file it may leave beside
    // the map. The file is found by its extension, so its exact name does not matter here, and the
    // seed is renamed flat.cache. Where there is no such file, no seed is written and ok is
    // unchanged.
    if (auto loaded = quelmar::MapData::load_file(map)) {
        for (const auto& entry : fs::directory_iterator(map.parent_path())) {
            if (entry.path().extension() == ".cache") {
                ok &= put(out / "map_cache" / "flat.cache", quelmar::read_file(entry.path()).value_or(""));
            }
        }
    }

    ok &= put(out / "save_file" / "hero.json", quelmar::to_pretty_json(hero_record()));

    // The conservation run: a spread of choices, every action of every player in turn.
    {
        std::string choices;
        // A fixed start makes each run write the same 1600 bytes. Unsigned arithmetic wraps at
        // 2^32: the first step gives x = 3554416254, and bits 16 to 23 of that are 220, the first
        // byte.
        std::uint32_t x = 12345;
        for (int n = 0; n < 1600; ++n) {
            x = x * 1103515245u + 12345u;
            // The byte is taken from the middle of x because the low bits of such a generator
            // repeat quickly; the lowest one merely alternates between 0 and 1.
            choices.push_back(static_cast<char>((x >> 16) & 0xFFu));
        }
        ok &= put(out / "economy_ledger" / "mixed_steps.bin", choices);
    }

    // The values cover a whole number, a fraction, a boolean, a list and a text with quotes
    // inside, and the first key sits under an empty section name, so one small file reaches each
    // of these forms in the reader.
    quelmar::ConfigFile settings;
    settings.set("", "version", 1);
    settings.set("audio", "music", 0.5);
    settings.set("video", "fullscreen", true);
    settings.set("keys", "up", quelmar::ConfigList{87, 1073741906});
    settings.set("game", "name", "Ana \"a\" Brava");
    ok &= put(out / "settings" / "settings.cfg", settings.to_text());

    if (!data.empty()) {
        // Pairs of a target's folder and a file under the data folder. The seed keeps only the
        // file's own name: maps/quelmar-spawn.xml becomes spawn_xml/quelmar-spawn.xml.
        for (const auto& [target, file] : {std::pair<const char*, const char*>{"spawn_xml", "maps/quelmar-spawn.xml"},
                                           {"world_json", "maps/quelmar-world.json"},
                                           {"things_json", "assets/sprites/things.json"}}) {
            // A file that is not there is passed over without touching ok, so a partial data
            // folder will do.
            if (const auto text = quelmar::read_file(data / file)) {
                ok &= put(out / target / fs::path(file).filename(), *text);
            }
        }
    }

    {
        // The server seeds start from files that a real server wrote, and damaged or unusual ones
        // are then put together around them.
        quelmar::fuzz::ServerFixture fixture;
        if (fixture.start()) {
            for (const RpcCall& call : entry_calls()) {
                fixture.net->dispatch(2, call);
                // Run after each call, so that the login is settled before the entry that depends
                // on it is dispatched.
                fixture.net->settle_logins();
            }
            // The guild is put straight into the server's store, with no guild calls. It has to be
            // there before the server stops, because the files read next are those it leaves
            // behind.
            fixture.net->guilds.mut("Lobos") = Json{{"members", {"Ana"}}, {"level", 2}, {"emblem", 1}};
            fixture.net->stop_server();
            // A missing file is replaced by an empty JSON object, so the seeds below stay readable
            // either way.
            const auto accounts = quelmar::read_file(fixture.net->save_dir() / "accounts.json").value_or("{}");
            const auto guilds = quelmar::read_file(fixture.net->save_dir() / "guilds.json").value_or("{}");
            // The folder format: a name, a zero, the bytes, a zero.
            const auto file_entry = [](const std::string& name, const std::string& bytes) {
                // The zero is built by count, since a literal "\0" would be taken as an empty C
                // string and add nothing. For the name a and the bytes {} the entry is five bytes:
                // a, zero, the two braces, zero.
                return name + std::string(1, '\0') + bytes + std::string(1, '\0');
            };
            ok &= put(out / "server_files" / "one_account.bin",
                      file_entry("accounts.json", accounts) + file_entry("guilds.json", guilds));
            // A committed generation 1 whose renames a kill cut short, and a half-written 2.
            ok &= put(out / "server_files" / "cut_short.bin",
                      file_entry("commit.json", R"({"generation":1,"files":["accounts.json","guilds.json"]})") +
                          file_entry("accounts.json.g1", accounts) + file_entry("guilds.json", guilds) +
                          file_entry("accounts.json.g2", "{\"ana\":{\"salt\"") + file_entry("guilds.json.77-1.tmp", "{"));
            // The economy's files, each with a damaged record that is set aside and kept.
            ok &= put(out / "server_files" / "economy_files.bin",
                      file_entry("accounts.json", accounts) + file_entry("guilds.json", guilds) +
                          file_entry("market.json",
                                     R"({"orders":[{"id":1,"type":"sell","item":"pocao_vida","count":3,"price":50,)"
                                     R"("acc":"ana","name":"Ana","t":1.7e9,"city":"Aurora"},{"id":"x"}],)"
                                     R"("history":{"pocao_vida":[[1.7e9,50,2]]},"seq":1})") +
                          file_entry("houses.json",
                                     R"({"casa_2_1":{"owner":"ana","owner_name":"Ana","paid_until":1.8e9,"guests":[],)"
                                     R"("chest":[["pocao_vida",2]],"furn":[[10,10,"cadeira_madeira",0]],"hidden":[]},)"
                                     R"("casa_2_2":{"owner":5}})"));
            // Guild members in both shapes: a list (the first leads) and a table in joining order.
            ok &= put(out / "server_files" / "guild_shapes.bin",
                      file_entry("accounts.json", accounts) +
                          file_entry("guilds.json", R"({"Lobos":{"members":["Ana","Bia"],"level":2},)"
                                                    R"("Ursos":{"members":{"Caio":"Líder","Abel":"Membro"}}})"));
        } else {
            ok = false;
        }
    }
    // The site: a page, climbs written three ways, a registration and a chunked body.
    const std::pair<const char*, std::string> requests[] = {
        {"page", "GET /static/site.css?v=1 HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"climb", "GET /static/../segredo.txt HTTP/1.1\r\n\r\n"},
        {"climb_encoded", "GET /static/%2e%2e/%2E%2E/static2/segredo.txt HTTP/1.1\r\n\r\n"},
        {"link_out", "GET /static/fora.txt HTTP/1.1\r\n\r\n"},
        {"download", "GET /download/android HTTP/1.1\r\n\r\n"},
        {"register", "POST /api/register HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 56\r\n\r\n"
                     "{\"conta\":\"ana_web\",\"senha\":\"segredo1\",\"email\":\"a@b.com\"}"},
        {"chunked", "POST /api/register HTTP/1.1\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "5\r\n{\"a\":\r\n2\r\n1}\r\n0\r\n\r\n"},
    };
    // Bodies have to match their declared sizes. The registration is exactly 56 bytes, so a change
    // to its text needs a new Content-Length. The chunks of 5 and 2 bytes join to {"a":1}. The
    // link_out request asks for fora.txt, the link that the site target creates in its own static
    // folder.
    for (const auto& [name, request] : requests) {
        ok &= put(out / "site_request" / (std::string(name) + ".http"), request);
    }
    std::printf("make_seeds: seeds in %s\n", out.c_str());
    return ok ? 0 : 1;
}
