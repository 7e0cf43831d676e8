// Game-client rows: the real server on loopback and one to four game clients playing one online
// scenario each, judged from their report lines. Each row is a ctest test of its own name,
// registered in tests/CMakeLists.txt with its process count.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/classes.hpp"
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
