// Game-client rows: the real server on loopback and one to four game clients playing one online
// scenario each, judged from their report lines. Each row is a ctest test of its own name,
// registered in tests/CMakeLists.txt with its process count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/classes.hpp"
#include "data/monster_db.hpp"
#include "map/world_info.hpp"
#include "support/game_client_row.hpp"
#include "support/report_lines.hpp"

namespace quelmar::test {
namespace {

struct ClientRowCase {
    ClientRow row;
    // The row's own checks, on what every program printed.
    std::function<void(const ClientRowRun& run)> check{};
};

void PrintTo(const ClientRowCase& c, std::ostream* out) { *out << c.row.name; }

// The first line of `out` matching `pattern`, or nothing.
std::optional<std::string> line_of(const std::string& out, const std::string& pattern) {
    for (const std::string& line : lines_of(out)) {
        if (line_matches(line, pattern)) {
            return line;
        }
    }
    return std::nullopt;
}

// Lines matching each pattern, one after the other; a missing one fails naming it.
void expect_in_order(const ClientRowRun& run, const std::string& role, const std::vector<std::string>& patterns) {
    const std::vector<std::string> lines = lines_of(run.out.at(role));
    auto at = lines.begin();
    for (const std::string& pattern : patterns) {
        at = std::find_if(at, lines.end(), [&](const std::string& line) { return line_matches(line, pattern); });
        if (at == lines.end()) {
            ADD_FAILURE() << role << " never printed " << pattern << " (in this order)\n" << last_lines(run.out.at(role), 40);
            return;
        }
        ++at;
    }
}

// The whole numbers that stand right after each key in turn, in the line matching `pattern`
// (which must come); fewer when a key is missing.
std::vector<long long> numbers_in(const ClientRowRun& run, const std::string& role, const std::string& pattern,
                                  const std::vector<std::string>& keys) {
    const std::optional<std::string> line = line_of(run.out.at(role), pattern);
    if (!line) {
        ADD_FAILURE() << role << " never printed " << pattern << "\n" << last_lines(run.out.at(role), 40);
        return {};
    }
    std::vector<long long> numbers;
    std::size_t at = 0;
    for (const std::string& key : keys) {
        at = line->find(key, at);
        if (at == std::string::npos) {
            ADD_FAILURE() << role << ": no \"" << key << "\" in " << *line;
            break;
        }
        at += key.size();
        std::size_t used = 0;
        try {
            numbers.push_back(std::stoll(line->substr(at), &used));
        } catch (const std::exception&) {
            ADD_FAILURE() << role << ": no number after \"" << key << "\" in " << *line;
            break;
        }
        at += used;
    }
    return numbers;
}

// The catalogue's final boss: the monster flagged final.
std::string final_boss() {
    for (const MonsterEntry& entry : MonsterDB::DEFS) {
        if (MonsterDB::get_def(entry.name).final) {
            return std::string(entry.name);
        }
    }
    return "";
}

// The boss of the world description's last dungeon whose boss is a known monster.
std::string last_dungeon_boss() {
    const WorldInfo info = WorldInfo::load(std::filesystem::path(QUELMAR_DATA_DIR) / "maps" / "quelmar-world.json");
    std::string boss;
    for (const DungeonRecord& d : info.dungeons()) {
        if (MonsterDB::has(d.boss_name)) {
            boss = d.boss_name;
        }
    }
    return boss;
}

void check_final(const ClientRowRun& run) {
    const std::string boss = final_boss();
    ASSERT_FALSE(boss.empty());
    const long long base = MonsterDB::get_def(boss).hp;
    expect_in_order(run, "b", {"FIN b antes do grupo: ocupada por 'Ana'$", "FIN b no grupo=true: ocupada por ''$"});
    const std::vector<long long> inside = numbers_in(run, "b", "FIN b na sala, chefe ", {"chefe ", "/"});
    if (inside.size() == 2) {
        EXPECT_EQ(inside[1], static_cast<long long>(std::floor(1.6 * static_cast<double>(base))))
            << "two inside: the boss scaled from " << base;
        EXPECT_EQ(inside[0], inside[1]);
    }
    const std::vector<long long> back =
        numbers_in(run, "b", "FIN b voltou sozinho depois de esvaziar, chefe ", {"chefe ", "/"});
    EXPECT_EQ(back, (std::vector<long long>{base, base})) << "the emptied room healed its boss";
}

void check_pve(const ClientRowRun& run) {
    std::vector<long long> targets;
    for (const std::string role : {"a", "b"}) {
        expect_in_order(run, role, {"PVE " + role + " ponto ({*}), eu em ({*}), monstros locais de spawn: 0$",
                                    "PVE " + role + " vejo {n} monstros do servidor: [",
                                    "PVE " + role + " alvo {n} ", "PVE " + role + " depois: ",
                                    "PVE " + role + " parado: ", "PVE " + role + " fim$"});
        const std::vector<long long> target = numbers_in(run, role, "PVE " + role + " alvo ", {"alvo "});
        targets.insert(targets.end(), target.begin(), target.end());
    }
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], targets[1]) << "a and b chose different targets";
    const std::optional<std::string> alvo = line_of(run.out.at("a"), "PVE a alvo ");
    ASSERT_TRUE(alvo);
    const std::size_t name_at = alvo->find(' ', alvo->find(" alvo ") + 6) + 1;
    const std::string name = alvo->substr(name_at, alvo->rfind(" hp=") - name_at);
    EXPECT_TRUE(line_of(run.out.at("a"), "PVE a depois: alvo vivo=false xp +{n} ")) << run.out.at("a");
    EXPECT_TRUE(line_of(run.out.at("a"), "Você derrotou " + name + ". Loot: ")) << run.out.at("a");
    // b's last word on the kill comes before a's final blow lands, but b still gets its share.
    EXPECT_TRUE(line_of(run.out.at("b"), name + " caiu. Sua parte: {n} XP (o loot ficou com quem causou mais dano)"))
        << run.out.at("b");
    bool closed_in = false;
    for (const std::string role : {"a", "b"}) {
        const std::optional<std::string> still = line_of(run.out.at(role), "PVE " + role + " parado: ");
        for (std::size_t at = still ? still->find("colados=") : std::string::npos; at != std::string::npos;
             at = still->find("colados=", at + 1)) {
            closed_in = closed_in || (at + 8 < still->size() && still->at(at + 8) >= '1' && still->at(at + 8) <= '9');
        }
    }
    EXPECT_TRUE(closed_in) << "no monster came next to a hero standing still\n" << run.out.at("a") << run.out.at("b");
}

void check_abil(const ClientRowRun& run) {
    expect_in_order(run, "a", {"ABIL invocador=Mestre do Véu conjurador=Goblin Xamã chefe=" + last_dungeon_boss() + "$",
                               "ABIL invocador: monstros perto antes={i} depois={i}$",
                               "ABIL conjurador achado=true em ", "ABIL chefe: vida do chefe ", "ABIL fim$"});
    const std::vector<long long> counts =
        numbers_in(run, "a", "ABIL invocador: monstros perto ", {"antes=", "depois="});
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_GT(counts[1], counts[0]) << "the summoner called no help";
    // The healer's ally is whatever else stands within 4 tiles of it; the summoner and its
    // minions, spawned five tiles east of it, are often farther, and then no ally line comes.
    if (line_of(run.out.at("a"), "ABIL conjurador: aliado ")) {
        const std::vector<long long> ally = numbers_in(run, "a", "ABIL conjurador: aliado ", {" vida ", "-> "});
        ASSERT_EQ(ally.size(), 2u);
        EXPECT_TRUE(ally[1] > ally[0] || ally[1] == -1) << "the healer mended nothing: " << ally[0] << " -> " << ally[1];
    }
    const std::vector<long long> still =
        numbers_in(run, "a", "ABIL chefe: ", {"jogador parado ", "-> "});
    ASSERT_EQ(still.size(), 2u);
    // A death while the boss fights the hero refills it at the temple.
    const std::vector<std::string> lines = lines_of(run.out.at("a"));
    const auto healer = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.starts_with("ABIL conjurador achado="); });
    const auto boss = std::find_if(healer, lines.end(), [](const std::string& l) { return l.starts_with("ABIL chefe: "); });
    const bool died = std::any_of(healer, boss, [](const std::string& l) { return l.starts_with("Você morreu!"); });
    EXPECT_TRUE(still[1] < still[0] || died) << "the boss never struck the hero standing still";
}

void check_abil_alone(const ClientRowRun& run) {
    expect_in_order(run, "a", {"ABIL invocador=Mestre do Véu conjurador=Goblin Xamã chefe=", "ABIL conjurador achado=false em (0, 0, 0), ",
                               "ABIL fim$"});
    const std::vector<long long> counts =
        numbers_in(run, "a", "ABIL invocador: monstros perto ", {"antes=", "depois="});
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], counts[1]) << "a server without test spawns made monsters";
}

void check_events(const ClientRowRun& run) {
    for (const std::string role : {"a", "b"}) {
        expect_in_order(run, role, {"EV " + role + " chefe={*} em ({*}) | invasao={*} faltam {n}$", "EV " + role + " fim: "});
        const std::optional<std::string> first = line_of(run.out.at(role), "EV " + role + " chefe=");
        ASSERT_TRUE(first);
        EXPECT_FALSE(line_matches(*first, "EV " + role + " chefe= ")) << *first;
        EXPECT_FALSE(line_matches(*first, "EV " + role + " chefe={*} | invasao= ")) << *first;
    }
    expect_in_order(run, "a", {"EV a chefe depois: marcador= xp +{n}$"});
    const std::string& server = run.out.at("server");
    EXPECT_TRUE(line_of(server, "SERVIDOR chefe mundial ")) << server;
    EXPECT_TRUE(line_of(server, "SERVIDOR invasão em ")) << server;
    if (line_of(run.out.at("a"), "EV a fim: {*}invasao=''$")) {
        EXPECT_TRUE(line_of(server, "SERVIDOR invasão em {*} terminou: repelida, {n} ajudaram$")) << server;
    }
}

const std::vector<ClientRowCase>& client_rows() {
    static const std::vector<ClientRowCase> rows{
        // The smoke test: b enters first and waits; a, beside it, trades, duels, fights and
        // founds a guild that b joins.
        {{"nettest",
          "--nettest=",
          "NETTEST",
          {{"b", "Bia", {"--autoaccept", "--at=100,100,7"}, "NETTEST b fim: "},
           {"a", "Zeca", {"--lvl=100", "--at=101,100,7"}, "NETTEST a guilda=", CLIENT_GREETING}},
          125.0},
         [](const ClientRowRun& run) {
             expect_in_order(run, "a",
                             {"NETTEST a: vejo 1 jogador(es)$", "NETTEST a após troca: pocoes={i} ouro={i}$",
                              "NETTEST a após duelo: duelo=0$", "NETTEST a após PvP: marca={i}$",
                              "NETTEST a guilda=Lobos do Norte$"});
             expect_in_order(run, "b", {"NETTEST b: vejo {i} jogador(es)$",
                                        "NETTEST b fim: ouro={i} pocoes={i} hp={i} guilda=Lobos do Norte$"});
             // Both are new apprentices; a's level option also gave it 50,000 gold.
             long long kit = 0;
             for (const StartItem& item : Classes::CLASSES.find("aprendiz")->start) {
                 kit += item.key == "pocao_vida" ? item.count : 0;
             }
             EXPECT_EQ(numbers_in(run, "a", "NETTEST a após troca: ", {"pocoes=", "ouro="}),
                       (std::vector<long long>{kit - 3, 50'000}));
             // b's answer of all it held (20) is refused: accounts younger than 24 h trade no gold,
             // so the potions change hands alone and b keeps its gold.
             EXPECT_TRUE(line_of(run.out.at("b"),
                                 "AVISO: Contas com menos de 24 h de jogo não podem trocar ouro (proteção contra golpes).$"))
                 << run.out.at("b");
             EXPECT_EQ(numbers_in(run, "b", "NETTEST b fim: ", {"ouro=", "pocoes="}), (std::vector<long long>{20, kit + 3}));
         }},
        // The final boss's room: b finds a holding it, joins a's party, meets a inside, leaves,
        // and comes back alone after the room has been empty a while.
        {{"finaltest", "--finaltest=", "FIN", {{"a", "Ana", {"--autoaccept", "--lvl=150"}}, {"b", "Bia", {"--autoaccept", "--lvl=150"}}}, 40.0, {},
          true, {}, 8.0},
         check_final},
        // A shared kill and monsters closing in on heroes standing still.
        {{"pvetest", "--pvetest=", "PVE", {{"a", "Ana"}, {"b", "Bia"}}, 45.0, {}, true, {}, 8.0}, check_pve},
        // The summoner, the healer and a boss, spawned by a test server beside a strong hero.
        {{"abiltest", "--abiltest", "ABIL", {{"a", "Ana", {"--lvl=150"}, "ABIL fim$"}}, 120.0}, check_abil},
        {{"abiltest_sem_teste", "--abiltest", "ABIL", {{"a", "Ana", {"--lvl=150"}, "ABIL fim$"}}, 40.0, {}, false},
         check_abil_alone},
        // A world boss and an invasion started 12 s after the server.
        {{"evtest", "--evtest=", "EV", {{"a", "Ana", {"--lvl=150"}}, {"b", "Bia"}}, 110.0, {"--event-now=boss,invasion"},
          true, {}, 20.0},
         check_events},
    };
    return rows;
}

class ClientRowTest : public testing::TestWithParam<ClientRowCase> {};

TEST_P(ClientRowTest, Passes) {
    const ClientRowCase& c = GetParam();
    const ClientRowRun run =
        run_client_row(c.row, ClientPrograms{QUELMAR_BINARY, QUELMAR_BINARY, QUELMAR_DATA_DIR, QUELMAR_SCENARIO_SHOTS});
    ASSERT_EQ(run.failure, "") << c.row.name << ": programs kept in " << run.folder;
    if (c.check) {
        c.check(run);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ClientRowTest, testing::ValuesIn(client_rows()),
                         [](const testing::TestParamInfo<ClientRowCase>& info) { return info.param.row.name; });

// Every row is registered in ctest with as many processors as it runs programs, and a timeout
// past the runner's own.
TEST(ClientRows, EachIsRegisteredWithItsProcessCount) {
    std::istringstream registered(QUELMAR_CLIENT_ROWS);
    std::vector<std::string> names;
    for (std::string entry; std::getline(registered, entry, ',');) {
        const std::size_t colon = entry.find(':');
        const std::size_t second = entry.find(':', colon + 1);
        const std::string name = entry.substr(0, colon);
        names.push_back(name);
        const auto row = std::find_if(client_rows().begin(), client_rows().end(),
                                      [&](const ClientRowCase& c) { return c.row.name == name; });
        ASSERT_NE(row, client_rows().end()) << name << " is registered but no row has that name";
        EXPECT_EQ(std::stoi(entry.substr(colon + 1, second - colon - 1)), static_cast<int>(row->row.clients.size()) + 1)
            << name;
        EXPECT_EQ(std::stod(entry.substr(second + 1)), row->row.length) << name;
    }
    for (const ClientRowCase& c : client_rows()) {
        EXPECT_NE(std::find(names.begin(), names.end(), c.row.name), names.end()) << c.row.name << " is not registered";
    }
}

}  // namespace
}  // namespace quelmar::test
