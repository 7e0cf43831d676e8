// Loopback rows: the real server on a free port and bots against it. A row holds the lines each
// bot must print, one after the other, and what the server's files must keep once SIGTERM has
// closed it. Game clients run through the client-row runner instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/json_util.hpp"
#include "engine/text.hpp"
#include "engine/tile_pos.hpp"
#include "support/child_process.hpp"
#include "support/free_port.hpp"
#include "support/report_lines.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {
namespace {

struct BotRole {
    std::string name;                   // the bot's folder, and its name in failures
    std::vector<std::string> args;      // the server's port is added
    std::vector<std::string> expected;  // line patterns (line_matches), found in this order
    int status = 0;
    bool after_previous = false;        // starts once the bot before it has ended
    std::vector<std::string> err_holds{};  // texts its standard error must hold
    std::vector<std::string> anywhere{};   // line patterns found in any order
    std::vector<std::string> never{};      // line patterns no line may match
};

struct LoopbackRow {
    std::string name;
    std::vector<BotRole> bots;
    double timeout = 60.0;  // from the server's start to the last bot's end
    // The server's data folder after it stopped.
    std::function<void(const std::filesystem::path& data)> check{};
    // What each bot printed, in the order of `bots`.
    std::function<void(const std::vector<std::string>& outputs)> check_outputs{};
    std::vector<std::string> server_lines{};  // line patterns the server prints, in any order
    // Files put in the server's data folder before it starts.
    std::function<void(const std::filesystem::path& data)> prepare{};
    // The server's own arguments beyond the usual ones.
    std::vector<std::string> server_args{};
};

void PrintTo(const LoopbackRow& row, std::ostream* out) { *out << row.name; }

ChildProcess::Env env_for(const std::filesystem::path& user) {
    return {{"QUELMAR_USER_DIR", user.string()}, {"QUELMAR_DATA", QUELMAR_DATA_DIR}};
}

// "" when `pattern` came from `role` within `seconds`, else the failure with what it printed.
std::string expect_line(ChildProcess& process, const std::string& role, const std::string& pattern, double seconds) {
    if (process.wait_for_line(pattern, seconds)) {
        return "";
    }
    std::ostringstream failure;
    failure << "esperava " << pattern << " de " << role << " em " << std::fixed << std::setprecision(1) << seconds
            << " s\n"
            << process.output();
    return failure.str();
}

// The server on a free port, once it says it is open: a port taken between the look and the
// bind ends it with status 1, and a fresh port is tried.
std::unique_ptr<ChildProcess> start_server(const std::filesystem::path& root, const std::function<double()>& left,
                                           int& port, std::string& failure,
                                           const std::vector<std::string>& extra = {}) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        port = free_udp_port();
        const std::filesystem::path logs = root / ("server_log_" + std::to_string(attempt));
        std::filesystem::create_directories(logs);
        std::vector<std::string> args{"--server", "--testserver", "--no-web", "--port=" + std::to_string(port)};
        args.insert(args.end(), extra.begin(), extra.end());
        auto server = std::make_unique<ChildProcess>(QUELMAR_BINARY, args, env_for(root / "server"), logs);
        failure = expect_line(*server, "servidor", "SERVIDOR Quelmar aberto na porta " + std::to_string(port) + " ",
                              left());
        if (failure.empty()) {
            return server;
        }
        if (server->ended() != 1) {
            failure += server->stop().err;
            return nullptr;
        }
    }
    return nullptr;
}

// "<file>.g<N>": a generation of a server file not yet renamed over it.
bool is_generation_file(const std::string& name) {
    const std::size_t dot_g = name.rfind(".g");
    return dot_g != std::string::npos && dot_g + 2 < name.size() &&
           name.find_first_not_of("0123456789", dot_g + 2) == std::string::npos;
}

// The committed accounts hold these heroes, and no generation file is left beside them.
// Whether a line of `output` matches the pattern.
bool any_line_matches(const std::string& output, const std::string& pattern) {
    const std::vector<std::string> lines = lines_of(output);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line_matches(line, pattern); });
}

// The account's stored value of `key`.
Json stored_value(const std::filesystem::path& data, const std::string& acc, const std::string& key) {
    const std::optional<Json> accounts = parse_json(read_file(data / "accounts.json").value_or(""));
    return accounts && accounts->is_object() ? json_object(*accounts, acc).value(key, Json()) : Json();
}

void check_committed(const std::filesystem::path& data, const Json& heroes) {
    std::optional<Json> accounts = parse_json(read_file(data / "accounts.json").value_or(""));
    ASSERT_TRUE(accounts && accounts->is_object()) << data / "accounts.json";
    for (const auto& [acc, hero] : heroes.items()) {
        const Json& stored = json_object(json_object(*accounts, acc), "char");
        for (const auto& [key, value] : hero.items()) {
            EXPECT_EQ(stored.value(key, Json()), value) << acc << " " << key;
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        EXPECT_FALSE(is_generation_file(entry.path().filename().string())) << entry.path();
    }
}

// The first spawn group's centre in the packaged spawn file.
TilePos first_spawn_centre() {
    const std::string xml = read_file(std::filesystem::path(QUELMAR_DATA_DIR) / "maps" / "quelmar-spawn.xml").value_or("");
    const std::size_t spawn = xml.find("<spawn ");
    const auto attribute = [&](const std::string& name) {
        const std::size_t at = spawn == std::string::npos ? spawn : xml.find(name + "=\"", spawn);
        return at == std::string::npos ? 0 : std::atoi(xml.c_str() + at + name.size() + 2);
    };
    return TilePos{attribute("centerx"), attribute("centery"), attribute("centerz")};
}

std::string xyz(const TilePos& t, char sep = ',') {
    return std::to_string(t.x) + sep + std::to_string(t.y) + sep + std::to_string(t.z);
}

// Per monster: each bot's reward comes once and before that bot hears the death, and the
// shares of all bots sum to 1; at least one kill is shared.
void check_kills(const std::vector<std::string>& outputs) {
    std::map<std::int64_t, double> shares;
    std::map<std::int64_t, int> rewarded;
    for (const std::string& out : outputs) {
        std::set<std::int64_t> paid;
        std::set<std::int64_t> died;
        for (const std::string& line : lines_of(out)) {
            const auto args = [&](const std::string& prefix) -> std::optional<Json> {
                if (!line.starts_with(prefix)) {
                    return std::nullopt;
                }
                return parse_json(line.substr(prefix.size()));
            };
            if (const auto reward = args("BOT s_mob_reward ")) {
                const std::int64_t sid = as_int((*reward)[0]);
                EXPECT_TRUE(paid.insert(sid).second) << "a second reward for " << sid << "\n" << out;
                shares[sid] += (*reward)[5].get<double>();
                ++rewarded[sid];
                EXPECT_FALSE(died.contains(sid)) << "the reward of " << sid << " after its death\n" << out;
            } else if (const auto die = args("BOT s_mob_die ")) {
                died.insert(as_int((*die)[0]));
            }
        }
    }
    bool shared = false;
    for (const auto& [sid, sum] : shares) {
        EXPECT_NEAR(sum, 1.0, 1e-9) << "the shares of " << sid;
        shared = shared || rewarded[sid] > 1;
    }
    EXPECT_FALSE(shares.empty()) << "no kill";
    EXPECT_TRUE(shared) << "no kill was shared";
}

const std::vector<LoopbackRow>& loopback_rows() {
    static const TilePos centre = first_spawn_centre();
    static const TilePos away{centre.x + 40, centre.y, centre.z};
    static const std::vector<LoopbackRow> rows{
        // Two bots in view of each other: a move, a look and a save reach the other bot and the
        // file; then Bia walks out of view.
        {"loopback_two_bots",
         {{"Ana",
           {"--acc=ana", "--pw=segredo", "--create", "--name=Ana", "--seconds=8", "--at=100,100,7",
            "--do=2 move 101 100 7", "--do=3 look", "--do=4 save"},
           {"BOT login ok como ana (peer {n})$", "BOT entrou$", R"(BOT s_player [{n},{*}"name":"Bia"{*})",
            "BOT s_player_gone [{n}]$", "BOT fim$"}},
          {"Bia",
           {"--acc=bia", "--pw=segredo", "--create", "--name=Bia", "--seconds=8", "--at=104,100,7",
            "--do=5 move 160 100 7", "--call=Net.c_move:[104,100]"},
           {"BOT entrou$", R"(BOT s_player [{n},{*}"name":"Ana"{*})", "BOT s_move [{n},101,100,7,1]$",
            R"(BOT s_player [{n},{"app":{"{*}"name":"Ana"{*})", "BOT fim$"},
           0,
           false,
           {"the decoder of Net.c_move refuses [104,100]; sent as given"}}},
         60.0,
         [](const std::filesystem::path& data) {
             check_committed(data, Json{{"ana", {{"name", "Ana"}, {"pos", {101, 100, 7}}}},
                                        {"bia", {{"name", "Bia"}, {"pos", {104, 100, 7}}}}});
         }},
        // Three players out of town: a world line, a party and its experience, an unjust attack
        // and the death it judges (a report naming a player who never struck is ignored), a
        // trade, a duel and a rift floor. Bia answers every request.
        {"loopback_social",
         {{"Ana",
           {"--acc=ana", "--pw=segredo", "--create", "--name=Ana", "--level=25", "--at=100,100,7", "--seconds=25",
            "--do=4 chat mundo Olá", "--do=5 party invite Bia", "--do=7 xp 1000 Lobo", "--do=8 attack Caio 50",
            "--do=10 trade request Bia", "--do=12 trade offer pocao_vida:2 0", "--do=14 trade confirm",
            "--do=16 duel challenge Bia", "--do=20 rift 10"},
           {"BOT entrou$", R"(BOT s_chat ["mundo","Ana","Olá",{n}]$)",
            R"(BOT s_chat ["grupo","","Bia entrou no grupo.",0]$)", R"(BOT s_party_xp [550,""]$)",
            "BOT s_skull_self [1,", R"(BOT s_chat ["sistema","","Caio foi derrotado por Ana.",0]$)",
            R"(BOT s_chat ["sistema","","Ana venceu Bia num duelo.",0]$)",
            R"(BOT s_chat ["sistema","","Ana chegou ao andar 10 da Fenda do Abismo!",0]$)", "BOT fim$"}},
          {"Bia",
           {"--acc=bia", "--pw=segredo", "--create", "--name=Bia", "--level=25", "--at=100,100,7", "--autoaccept",
            "--seconds=25", "--do=6 friends Ana ana Zeca", "--do=18 duel lost Ana"},
           {"BOT entrou$", R"(BOT s_chat ["mundo","Ana","Olá",{n}]$)",
            R"(BOT s_chat ["grupo","","Bia entrou no grupo.",0]$)", R"(BOT s_party_xp [550,"Lobo"]$)",
            R"(BOT s_chat ["sistema","","Caio foi derrotado por Ana.",0]$)",
            R"(BOT s_notice ["Contas com menos de 24 h de jogo não podem trocar ouro (proteção contra golpes)."]$)",
            R"(BOT s_chat ["sistema","","Ana venceu Bia num duelo.",0]$)",
            R"(BOT s_chat ["sistema","","Ana chegou ao andar 10 da Fenda do Abismo!",0]$)", "BOT fim$"},
           0,
           false,
           {},
           {R"(BOT s_friends [{"Ana":{{*}"online":true},"Zeca":{"exists":false,"online":false},"ana":{{*}"online":true}}]$)"}},
          {"Caio",
           {"--acc=caio", "--pw=segredo", "--create", "--name=Caio", "--level=25", "--at=100,100,7", "--seconds=25",
            "--do=9 died Ana", "--do=11 died Bia"},
           {"BOT entrou$", R"(BOT s_chat ["mundo","Ana","Olá",{n}]$)", "BOT s_damage [{n},50,0]$",
            R"(BOT s_death ["half","Ana"]$)", R"(BOT s_chat ["sistema","","Caio foi derrotado por Ana.",0]$)",
            R"(BOT s_chat ["sistema","","Ana venceu Bia num duelo.",0]$)",
            R"(BOT s_chat ["sistema","","Ana chegou ao andar 10 da Fenda do Abismo!",0]$)", "BOT fim$"},
           0,
           false,
           {},
           {},
           {R"(BOT s_death [{*}"Bia"]$)", "BOT s_chat [\"sistema\",\"\",\"Caio foi derrotado por Bia."}}},
         90.0,
         [](const std::filesystem::path& data) {
             EXPECT_EQ(stored_value(data, "ana", "unjust").size(), 1u);
             EXPECT_EQ(stored_value(data, "bia", "unjust").size(), 0u);
             EXPECT_EQ(stored_value(data, "ana", "rift_best"), Json(10));
         },
         {},
         {"SERVIDOR troca: Ana <-> Bia$"}},
        // The same command line twice: the second run logs into the account the first made;
        // a wrong password is still refused.
        {"loopback_login_again",
         {{"Ana", {"--acc=ana", "--pw=segredo", "--create", "--name=Ana", "--seconds=2"},
           {"BOT login ok como ana (peer {n})$", "BOT entrou$", "BOT fim$"}},
          {"Ana_again", {"--acc=ana", "--pw=segredo", "--create", "--name=Ana", "--seconds=2"},
           {"BOT a conta ana já existe: entrando nela$", "BOT login ok como ana (peer {n})$", "BOT entrou$", "BOT fim$"},
           0, true},
          {"Eva", {"--acc=ana", "--pw=errada", "--create", "--name=Eva", "--seconds=5"},
           {"BOT a conta ana já existe: entrando nela$", "BOT login recusado: Conta ou senha incorreta.$"}, 1, true}},
         60.0,
         [](const std::filesystem::path& data) { check_committed(data, Json{{"ana", {{"name", "Ana"}}}}); }},
        // The market step: Ana's sell rests, Bia's dearer buy meets it at Ana's price and her
        // collect brings the goods and the change; Ana, back, finds the sale less the tax.
        {"loopback_market",
         {{"Ana", {"--acc=ana", "--pw=segredo", "--create", "--name=Ana", "--seconds=4", "--bag=pocao_vida:5",
                   "--do=1 market sell pocao_vida 3 50"},
           {"BOT entrou$", R"(BOT s_notice_e ["Ordem de venda registrada: 3 x Poção de Vida a 50."]$)", "BOT fim$"}},
          {"Bia", {"--acc=bia", "--pw=segredo", "--create", "--name=Bia", "--seconds=5", "--gold=120",
                   "--do=1 market buy pocao_vida 2 60", "--do=3 mail collect"},
           {R"(BOT s_notice_e ["Ordem de compra registrada: 2 x Poção de Vida a 60."]$)",
            R"(BOT s_mail_collect [[{"from":"Mercado","gold":0,"items":[["pocao_vida",2]],"t":{*},"text":"Compra: 2 x Poção de Vida a 50"},{"from":"Mercado","gold":20,"items":[],"t":{*},"text":"Troco da compra"}]]$)",
            "BOT fim$"},
           0, true},
          {"Ana_again", {"--acc=ana", "--pw=segredo", "--name=Ana", "--seconds=3", "--do=1 mail list"},
           {R"L(BOT s_mail_list [[{"from":"Mercado","gold":98,"items":[],"t":{*},"text":"Venda: 2 x Poção de Vida a 50 (taxa 2%)"}]]$)L",
            "BOT fim$"},
           0, true}},
         60.0,
         [](const std::filesystem::path& data) { check_committed(data, Json{{"bia", {{"gold", 20}}}}); }},
        // A siege starts 3 s after the server; Bia opens a one-line stall on a town tile and Ana,
        // of the guild Leões, buys it: after SIGTERM the mail holds Bia's 980 and Ana's potion, and
        // shops.json the emptied stall. Rui on the flag sees Leões score and take the bastion.
        {"loopback_realm",
         {{"Bia", {"--acc=bia", "--pw=segredo", "--create", "--name=Bia", "--seconds=6", "--at=459,549,7",
                   "--bag=pocao_vida:1", "--do=2 realm shop_open pocao_vida 1 1000 Banca da Bia"},
           {R"(BOT s_siege [{"forts":[{*}"key":"bastiao"{*})",
            R"(BOT s_notice ["Sua banca \"Banca da Bia\" está aberta aqui, mesmo quando você sair do jogo."]$)", "BOT fim$"}},
          {"Ana", {"--acc=ana", "--pw=segredo", "--create", "--name=Ana", "--seconds=8", "--gold=2000",
                   "--do=4 realm shop_buy Bia 0 1000", "--do=5 realm info"},
           {R"(BOT s_chat [{*}"O CERCO AO BASTIÃO ESQUECIDO COMEÇOU!{*})",
            R"(BOT s_notice ["Comprado! O item chega pelo correio (tecla N)."]$)",
            R"(BOT s_info [{*}"siege":{"forts":[{*}"active":true{*}"key":"bastiao"{*})", "BOT fim$"}},
          // Rui, of Leões too, holds the bastion's flag through the whole test siege.
          {"Rui", {"--acc=rui", "--pw=segredo", "--create", "--name=Rui", "--seconds=75", "--at=578,450,7"},
           {R"(BOT s_siege [{"forts":[{"a":"Aurora","active":true,{*}"points":{"Leões":{n}}{*})",
            R"(BOT s_chat [{*}"A guilda Leões conquistou o Bastião Esquecido com {n} pontos!{*})",
            R"(BOT s_siege [{"forts":[{"a":"Aurora","active":false,{*}"owner":"Leões"{*})", "BOT fim$"}}},
         90.0,
         [](const std::filesystem::path& data) {
             const std::optional<Json> accounts = parse_json(read_file(data / "accounts.json").value_or(""));
             ASSERT_TRUE(accounts && accounts->is_object());
             const Json& bia_mail = json_list(json_object(*accounts, "bia"), "mail");
             ASSERT_EQ(bia_mail.size(), 1u);
             EXPECT_EQ(bia_mail[0]["gold"], 980);
             const Json& ana_mail = json_list(json_object(*accounts, "ana"), "mail");
             ASSERT_EQ(ana_mail.size(), 1u);
             EXPECT_EQ(ana_mail[0]["items"], Json::parse(R"([["pocao_vida", 1]])"));
             const std::optional<Json> shops = parse_json(read_file(data / "shops.json").value_or(""));
             ASSERT_TRUE(shops && shops->is_object());
             EXPECT_EQ((*shops)["bia"]["items"], Json::array());
             EXPECT_EQ((*shops)["bia"]["title"], "Banca da Bia");
         },
         {},
         {},
         [](const std::filesystem::path& data) {
             std::filesystem::create_directories(data);
             ASSERT_EQ(write_file_atomic(data / "guilds.json", R"({"Leões": {"leader": "Ana", "members": ["Ana", "Rui"]}})"), "");
         },
         {"--siege-now"}},
        // Two bots at the first spawn group hit the lowest monster in reach, 40 and 60 a blow:
        // every kill pays each damager once before its death; then Ana walks away. Caio asks the
        // test server for a wolf of his own.
        {"loopback_pve",
         {{"Ana",
           {"--acc=ana", "--pw=segredo", "--create", "--name=Ana", "--seconds=16", "--at=" + xyz(centre), "--do=3 hit 40 16",
            "--do=12 move " + xyz(away, ' ')},
           {"BOT entrou$", "BOT s_mob_add [[[{n},{*}", "BOT s_mob_reward [{n},{*}", "BOT s_mob_die [{n}]$",
            "BOT s_mob_del [[{n}{*}", "BOT fim$"}},
          {"Bia",
           {"--acc=bia", "--pw=segredo", "--create", "--name=Bia", "--seconds=16", "--at=" + xyz(centre), "--do=3 hit 60 16"},
           {"BOT entrou$", "BOT s_mob_add [[[{n},{*}", "BOT s_mob_reward [{n},{*}", "BOT s_mob_die [{n}]$", "BOT fim$"}},
          {"Caio",
           {"--acc=caio", "--pw=segredo", "--create", "--name=Caio", "--seconds=6", "--at=" + xyz(centre),
            "--call=Pve.c_test_spawn:[\"Lobo\"," + xyz(centre) + "]"},
           {"BOT entrou$", R"(BOT s_mob_add [{*}"Lobo",{*}"test"]{*})", "BOT fim$"}}},
         60.0,
         {},
         [](const std::vector<std::string>& outputs) {
             check_kills({outputs[0], outputs[1]});
         }},
        // Four bots found a guild: Zeca invites the others, whose bots accept; Caio deposits and
        // Zeca withdraws more than the bank holds, which pays what it holds by mail. Then the four
        // come back and Zeca leaves: the file's joining order names the heir.
        {"loopback_guild_founding",
         [] {
             const std::string founded = R"(BOT s_chat [{*}"A guilda Lobos foi oficialmente fundada com 4 membros!"{*})";
             const auto bot = [&](const std::string& name, std::vector<std::string> steps) {
                 std::vector<std::string> args{"--acc=" + to_lower(name), "--pw=segredo", "--create", "--name=" + name,
                                               "--level=30", "--autoaccept", "--seconds=20"};
                 args.insert(args.end(), steps.begin(), steps.end());
                 std::vector<std::string> expected{"BOT entrou$", founded};
                 if (name == "Zeca") {
                     expected.push_back("BOT s_mail_count [1]$");
                 }
                 expected.push_back("BOT fim$");
                 return BotRole{name, args, expected};
             };
             // Back on the same accounts, one after the other: Zeca leaves, and each of the others
             // finds the oldest member, Duda, leading (by name Bia would come first).
             const std::string duda_leads =
                 R"(BOT s_guild [{*}"members":[{"name":"Duda","online":{*},"rank":"Líder"},{"name":"Bia",)";
             const auto again = [&](const std::string& name, std::vector<std::string> steps) {
                 std::vector<std::string> args{"--acc=" + to_lower(name), "--pw=segredo", "--name=" + name, "--seconds=4"};
                 args.insert(args.end(), steps.begin(), steps.end());
                 std::vector<std::string> expected{name == "Zeca" ? "BOT entrou$" : duda_leads, "BOT fim$"};
                 return BotRole{name + "_again", args, expected, 0, true};
             };
             return std::vector<BotRole>{
                 bot("Zeca", {"--gold=20000", "--do=2 guild create Lobos", "--do=3 guild invite Duda",
                              "--do=4 guild invite Bia", "--do=5 guild invite Caio", "--do=12 guild withdraw 5000"}),
                 bot("Duda", {}), bot("Bia", {}), bot("Caio", {"--gold=5000", "--do=9 guild deposit 3000"}),
                 again("Zeca", {"--do=2 guild leave"}), again("Duda", {}), again("Bia", {}), again("Caio", {})};
         }(),
         90.0,
         [](const std::filesystem::path& data) {
             const std::optional<Json> accounts = parse_json(read_file(data / "accounts.json").value_or(""));
             ASSERT_TRUE(accounts && accounts->is_object());
             const Json& mail = json_list(json_object(*accounts, "zeca"), "mail");
             ASSERT_EQ(mail.size(), 1U) << mail;
             EXPECT_EQ(json_int(mail[0], "gold"), 3000);
             EXPECT_EQ(json_text(mail[0], "from"), "Banco da guilda");
             const auto guilds = nlohmann::ordered_json::parse(read_file(data / "guilds.json").value_or("{}"), nullptr, false);
             std::vector<std::string> members;
             for (const auto& [name, rank] : guilds["Lobos"]["members"].items()) {
                 members.push_back(name);
             }
             EXPECT_EQ(members, (std::vector<std::string>{"Duda", "Bia", "Caio"}));
             EXPECT_EQ(guilds["Lobos"]["leader"], "Duda");
             EXPECT_EQ(guilds["Lobos"]["members"]["Duda"], "Líder");
         }},
        // Two official guilds from the data folder: Lobos declares on Corvos with a wager, Corvos
        // accepts it, and Bia's five judged kills of Rui win the war; Zeca gets the prize by mail.
        {"loopback_guild_war",
         [] {
             const std::string won = R"(BOT s_chat [{*}"A guilda Lobos venceu a guerra contra Corvos!"{*})";
             const auto bot = [&](const std::string& name, const std::string& at, std::vector<std::string> steps) {
                 std::vector<std::string> args{"--acc=" + to_lower(name), "--pw=segredo", "--create", "--name=" + name,
                                               "--level=30", "--seconds=18", "--at=" + at};
                 args.insert(args.end(), steps.begin(), steps.end());
                 return BotRole{name, args, {"BOT entrou$", won, "BOT fim$"}};
             };
             std::vector<std::string> hits;
             std::vector<std::string> deaths;
             for (int i = 0; i < 5; ++i) {
                 hits.push_back("--do=" + std::to_string(7 + i) + " attack Rui 10");
                 deaths.push_back("--do=" + std::to_string(7 + i) + ".5 died Bia");
             }
             return std::vector<BotRole>{
                 bot("Zeca", "100,102,7", {"--gold=60000", "--do=2 war declare Corvos 1005 50000"}),
                 bot("Ana", "102,102,7", {"--gold=60000", "--do=5 war accept Lobos 1005 50000"}),
                 bot("Bia", "100,100,7", hits), bot("Rui", "101,100,7", deaths)};
         }(),
         60.0,
         [](const std::filesystem::path& data) {
             const std::optional<Json> accounts = parse_json(read_file(data / "accounts.json").value_or(""));
             ASSERT_TRUE(accounts && accounts->is_object());
             const Json& mail = json_list(json_object(*accounts, "zeca"), "mail");
             ASSERT_EQ(mail.size(), 1U) << mail;
             EXPECT_EQ(json_int(mail[0], "gold"), 90'000);
             EXPECT_EQ(json_text(mail[0], "from"), "Guerra");
             EXPECT_EQ(json_text(mail[0], "text"), "Prêmio da guerra contra Corvos");
         },
         {},
         {},
         [](const std::filesystem::path& data) {
             const auto guild = [](const char* leader, std::vector<const char*> others) {
                 Json members = Json::object();
                 members[leader] = "Líder";
                 for (const char* name : others) {
                     members[name] = "Membro";
                 }
                 return Json{{"leader", leader}, {"members", members}, {"level", 1}, {"created", 1'700'000'000},
                             {"founding", false}, {"bank", 0}, {"xp", 0}, {"emblem", -1}, {"hq", ""}};
             };
             const Json guilds{{"Lobos", guild("Zeca", {"Bia", "Caio", "Duda"})},
                               {"Corvos", guild("Ana", {"Rui", "Teo", "Lia"})}};
             ASSERT_TRUE(write_file_atomic(data / "guilds.json", to_compact_json(guilds)).empty());
         }},
        // The war self-test runs on guilds of its own: a real "TesteA" stays as it was.
        {"loopback_war_selftest",
         {},
         30.0,
         [](const std::filesystem::path& data) {
             EXPECT_EQ(read_file(data / "guilds.json").value_or(""),
                       R"({"TesteA":{"leader":"Real","members":{"Real":"Líder"},"bank":77}})");
         },
         {},
         {"GUERRA teste: A x B ainda em guerra=false | C x D ainda em guerra=false$"},
         [](const std::filesystem::path& data) {
             ASSERT_TRUE(write_file_atomic(data / "guilds.json",
                                           R"({"TesteA":{"leader":"Real","members":{"Real":"Líder"},"bank":77}})")
                             .empty());
         },
         {"--wartest"}},
    };
    return rows;
}

TEST(LoopbackRows, EachEndsBeforeCtestStopsIt) {
    for (const LoopbackRow& row : loopback_rows()) {
        EXPECT_LE(row.timeout, QUELMAR_SCENARIO_MAX_SECONDS) << row.name;
    }
}

// The runner's waits follow a program's output as it grows and go past what they found; a
// line that does not come names the pattern, the role and the wait, with what came instead.
TEST(LoopbackRunner, WaitsFollowTheOutputInOrderAndNameALateLine) {
    struct Wait {
        std::string pattern;
        double seconds;
        std::string failure;  // "" when found
    };
    struct Case {
        std::string script;
        std::vector<Wait> waits;
    };
    const std::vector<Case> cases{
        {"echo 'BOT entrou'; sleep 0.3; echo 'BOT fim'", {{"BOT entrou$", 5.0, ""}, {"BOT fim$", 5.0, ""}}},
        {"echo 'BOT fim'; echo 'BOT entrou'",
         {{"BOT entrou$", 5.0, ""}, {"BOT fim$", 5.0, "esperava BOT fim$ de Ana em 5.0 s\nBOT fim\nBOT entrou\n"}}},
        {"echo 'BOT entrou'; sleep 5", {{"BOT fim$", 0.3, "esperava BOT fim$ de Ana em 0.3 s\nBOT entrou\n"}}},
    };
    for (const Case& c : cases) {
        const TempDir dir;
        ChildProcess child("/bin/sh", {"-c", c.script}, {}, dir.path());
        ASSERT_TRUE(child.started());
        for (const Wait& w : c.waits) {
            EXPECT_EQ(expect_line(child, "Ana", w.pattern, w.seconds), w.failure) << c.script;
        }
    }
}

class LoopbackTest : public testing::TestWithParam<LoopbackRow> {};

TEST_P(LoopbackTest, ServerAndBotsSayTheirLines) {
    const LoopbackRow& row = GetParam();
    const TempDir dir;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(row.timeout);
    const std::function<double()> left = [&] {
        return std::max(0.0, std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count());
    };
    if (row.prepare) {
        std::filesystem::create_directories(dir / "server" / "server_test");
        row.prepare(dir / "server" / "server_test");
    }
    int port = 0;
    std::string failure;
    const std::unique_ptr<ChildProcess> server = start_server(dir.path(), left, port, failure, row.server_args);
    ASSERT_TRUE(server) << failure;

    struct Running {
        const BotRole* role;
        std::unique_ptr<ChildProcess> process;
        bool done = false;
        ChildProcess::Result result{};
    };
    std::vector<Running> bots;
    const auto finish = [&](Running& bot) {
        for (const std::string& pattern : bot.role->expected) {
            if (const std::string late = expect_line(*bot.process, bot.role->name, pattern, left()); !late.empty()) {
                ADD_FAILURE() << late;
                break;
            }
        }
        bot.result = bot.process->wait(left());
        EXPECT_FALSE(bot.result.timed_out) << bot.role->name << " still running at the row's end\n" << bot.result.out;
        EXPECT_EQ(bot.result.status, bot.role->status) << bot.role->name << "\n" << bot.result.out << bot.result.err;
        for (const std::string& text : bot.role->err_holds) {
            EXPECT_NE(bot.result.err.find(text), std::string::npos) << bot.role->name << "\n" << bot.result.err;
        }
        const std::string& out = bot.process->output();
        for (const std::string& pattern : bot.role->anywhere) {
            EXPECT_TRUE(any_line_matches(out, pattern)) << bot.role->name << " never printed " << pattern << "\n" << out;
        }
        for (const std::string& pattern : bot.role->never) {
            EXPECT_FALSE(any_line_matches(out, pattern)) << bot.role->name << " printed " << pattern << "\n" << out;
        }
        bot.done = true;
    };
    for (const BotRole& role : row.bots) {
        if (role.after_previous && !bots.empty()) {
            finish(bots.back());
        }
        const std::filesystem::path home = dir / role.name;
        std::filesystem::create_directories(home);
        std::vector<std::string> args = role.args;
        args.push_back("--port=" + std::to_string(port));
        bots.push_back({&role, std::make_unique<ChildProcess>(QUELMAR_BOT_BINARY, args, env_for(home), home)});
    }
    for (Running& bot : bots) {
        if (!bot.done) {
            finish(bot);
        }
    }

    const ChildProcess::Result stopped = server->stop();
    EXPECT_FALSE(stopped.timed_out) << "the server did not close on SIGTERM\n" << stopped.out;
    EXPECT_EQ(stopped.status, 0) << stopped.out << stopped.err;
    for (const std::string& pattern : row.server_lines) {
        EXPECT_TRUE(any_line_matches(stopped.out, pattern)) << "the server never printed " << pattern << "\n" << stopped.out;
    }
    for (const std::string_view word : SANITIZER_WORDS) {
        EXPECT_EQ(stopped.err.find(word), std::string::npos) << stopped.err;
        for (const Running& bot : bots) {
            EXPECT_EQ(bot.result.err.find(word), std::string::npos) << bot.role->name << "\n" << bot.result.err;
        }
    }
    if (row.check) {
        row.check(dir / "server" / "server_test");
    }
    if (row.check_outputs) {
        std::vector<std::string> outputs;
        for (const Running& bot : bots) {
            outputs.push_back(bot.result.out);
        }
        row.check_outputs(outputs);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LoopbackTest, testing::ValuesIn(loopback_rows()),
                         [](const testing::TestParamInfo<LoopbackRow>& info) { return info.param.name; });

}  // namespace
}  // namespace quelmar::test
