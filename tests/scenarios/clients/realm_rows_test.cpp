// Game-client rows of trade, guilds and the realm: the real server on loopback and two to four
// game clients, each playing its role of one scenario, judged from their report lines. Each row
// is a ctest test of its option's name, registered in tests/CMakeLists.txt with its process count.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/game_client_row.hpp"
#include "support/report_lines.hpp"
#include "support/row_checks.hpp"

namespace quelmar::test {
namespace {

struct RealmRowCase {
    ClientRow row;
    std::function<void(const ClientRowRun& run)> check;
};

void PrintTo(const RealmRowCase& c, std::ostream* out) { *out << c.row.name; }

void check_market(const ClientRowRun& run) {
    for (const std::string role : {"a", "b"}) {
        expect_in_order(run, role, {"M5 " + role + " inicio: ", "M5 " + role + " apos mercado: ",
                                    "M5 " + role + " apos correio: ", "M5 " + role + " casas alugadas: [casa_{*}]$",
                                    "M5 " + role + " pode entrar na casa ", "M5 " + role + " arena: duelo={n} ",
                                    "M5 " + role + " fim: "});
    }
    // b's dearer buy meets a's resting sell: 2 potions for 120, 20 back as change; a gets 2 x 50 less 2 %.
    EXPECT_EQ(growth(run, "b", "M5 b inicio: ", "M5 b apos mercado: ", "pocoes"), 2);
    EXPECT_EQ(growth(run, "b", "M5 b inicio: ", "M5 b apos mercado: ", "ouro"), -100);
    EXPECT_EQ(growth(run, "a", "M5 a inicio: ", "M5 a apos mercado: ", "ouro"), 98);
    // A new account's gold never travels: the whole parcel comes back to a's mailbox.
    EXPECT_EQ(growth(run, "a", "M5 a apos mercado: ", "M5 a apos correio: ", "correio"), 1);
    EXPECT_EQ(value_in(run, "b", "M5 b apos correio: ", "macas"), 0);
    EXPECT_TRUE(line_of(run.out.at("a"), "M5 a pode entrar na casa {*}? true$")) << run.out.at("a");
    EXPECT_TRUE(line_of(run.out.at("b"), "M5 b pode entrar na casa {*}? false$")) << run.out.at("b");
    const long long a_peer = value_in(run, "a", "M5 a arena: ", "duelo");
    const long long b_peer = value_in(run, "b", "M5 b arena: ", "duelo");
    EXPECT_NE(a_peer, b_peer) << "both matched against the same peer";
}

void check_deco(const ClientRowRun& run) {
    const std::string& a = run.out.at("a");
    expect_in_order(run, "a",
                    {"DO a alugou: ", "DO a fora da casa: vasos=2 (2 = não gastou)$", "DO a colocar cama em (",
                     "DO a colocar tapecaria_rubra em (", "DO a colocar vaso_planta em (", "DO a colocou 3: ",
                     "DO a servidor recusou (vaso volta): {*} vasos=1$", "DO a girou cama e guardou vaso: ",
                     "DO a guardar original {n} em (", "DO a guardou original: ", "DO a restaurou: ",
                     "DO a deixou a casa e pegou o correio: {*} camas=1 tapecarias=1 vasos=2$", "DO a fim$"});
    for (const std::string& line : lines_of(a)) {
        if (line.starts_with("DO a colocar ")) {
            EXPECT_EQ(line.find("(-1, -1)"), std::string::npos) << "no tile took the piece: " << line;
        }
    }
    const std::optional<std::string> placed = line_of(a, "DO a colocou 3: furn=[");
    ASSERT_TRUE(placed);
    for (const char* piece : {"furn=[cama (", ", tapecaria_rubra (", ", vaso_planta ("}) {
        EXPECT_NE(placed->find(piece), std::string::npos) << *placed;
    }
    // Putting away a built-in piece hides every tile it covers; restoring brings them all back.
    EXPECT_GE(value_in(run, "a", "DO a guardou original: ", "hidden"), 1);
    EXPECT_EQ(value_in(run, "a", "DO a restaurou: ", "hidden"), 0);
    // b, a bystander, sees a's bed laid into its own map, and the house bare once a gave it up.
    expect_in_order(run, "b", {"DO b ve furn=[cama (", "DO b tile ({i}, {i}, {i}) = [", "DO b depois que a saiu: furn=[]$",
                               "DO b fim$"});
    std::size_t tiles = 0;
    for (const std::string& line : lines_of(run.out.at("b"))) {
        if (line.starts_with("DO b tile ")) {
            ++tiles;
            EXPECT_TRUE(line.ends_with(" (andavel=false)")) << line;
        }
    }
    EXPECT_GE(tiles, 2u) << "the bed covers two tiles";
}

void check_party_loot(const ClientRowRun& run) {
    expect_in_order(run, "a", {"B13 a grupo=true loot=rodizio$", "B13 a matou {n}$", "B13 a guilda=Lobos{n} vagas={n}$",
                               "B13 a fim$"});
    expect_in_order(run, "b", {"B13 b fim$"});
}

void check_siege_tax(const ClientRowRun& run) {
    for (const std::string role : {"a", "b"}) {
        const std::optional<std::string> forts = line_of(run.out.at(role), "B14 " + role + " fortalezas: [");
        ASSERT_TRUE(forts) << run.out.at(role);
        EXPECT_NE(forts->find("Bastião Esquecido ativo=true"), std::string::npos) << *forts;
    }
    expect_in_order(run, "a", {"B14 a guilda=Leoes{n} na bandeira (", "B14 a dona agora: Leoes{n} | banco antes da venda: 0$",
                               "B14 a banco depois da venda: 50$", "B14 a fim$"});
    // The hunting room refuses b in the name of a's guild.
    const std::optional<std::string> owner = line_of(run.out.at("a"), "B14 a dona agora: ");
    ASSERT_TRUE(owner);
    const std::string guild = owner->substr(18, owner->find(" |") - 18);
    expect_in_order(run, "b", {"B14 b sala exclusiva em ({i}, {i}, {i}): 'Esta caverna é a sala de caça da guilda " + guild +
                                   ", dona do Bastião Esquecido. Só membros dela entram.'$",
                               "B14 b fim$"});
}

void check_guild_realm(const ClientRowRun& run) {
    expect_in_order(run, "a", {"B9 a guilda: Leões fundacao=false membros=4 banco=5000 nivel=2 emblema=51$"});
    for (const std::string role : {"b", "c"}) {
        expect_in_order(run, role, {"B9 " + role + " arena: tipo=3x3 inimigos=1 nivel_efetivo=100 "});
    }
    for (const std::string role : {"a", "d"}) {
        expect_in_order(run, role, {"B9 " + role + " arena: tipo= inimigos=0 ",
                                    "B9 " + role + " arena (depois da espera): tipo=ffa inimigos=1$"});
    }
    EXPECT_TRUE(line_of(run.out.at("a"), "B9 a info: filas={*} recompensas=[] cerco=")) << run.out.at("a");
    EXPECT_TRUE(line_of(run.out.at("a"), "B9 a bancas: [[Bob, Poções do Bob, 1]]$")) << run.out.at("a");
    // The arena prizes, the refused bounty, the stall's sale less 2 % and its price.
    const std::vector<std::pair<std::string, long long>> gold{{"a", 1800}, {"c", 800}, {"b", 88}, {"d", -90}};
    for (const auto& [role, gained] : gold) {
        EXPECT_EQ(growth(run, role, "B9 " + role + " apos guilda: ", "B9 " + role + " apos banca: ", "ouro"), gained)
            << role;
    }
    // b put up every potion of its stack (its own and the three added); d got them all.
    const long long put_up = value_in(run, "b", "B9 b apos guilda: ", "pocoes") + 3 - value_in(run, "b", "B9 b apos banca: ", "pocoes");
    EXPECT_EQ(growth(run, "d", "B9 d apos guilda: ", "B9 d apos banca: ", "pocoes"), put_up);
    EXPECT_TRUE(line_of(run.out.at("a"), "B9 a cerco: ativo=true pontos={*}\"Leões\":{n}")) << run.out.at("a");
    EXPECT_TRUE(std::filesystem::exists(run.folder / "b9_a.png"));
}

// Every client of the four-client run pays with its own gold and leaves its picture.
ClientRole guild_member(const std::string& role, const std::string& hero) {
    return {role, hero, {"--autoaccept", "--lvl=20", "--shot={folder}/b9_" + role + ".png", "--delay=70"}};
}

const std::vector<RealmRowCase>& realm_rows() {
    static const std::vector<RealmRowCase> rows{
        // Market, mail, a rented house, the ranked arena and a guild war that founding guilds cannot start.
        {{"m5test", "--m5test=", "M5", {{"a", "Ana", {"--lvl=35"}}, {"b", "Bob", {"--lvl=35"}}}, 95.0, {}, true, {}, 4.0},
         check_market},
        // a furnishes a rented house; b, outside, sees the pieces in its own map.
        {{"decoonline", "--decoonline=", "DO", {{"a", "Ana"}, {"b", "Bia"}}, 40.0, {}, true, {}, 8.0}, check_deco},
        // A party with its loot in turns hunting the server's monsters, then a guild's slots.
        {{"b13test", "--b13test=", "B13", {{"a", "Ana", {"--lvl=35"}}, {"b", "Bia"}}, 50.0, {}, true, {"--autoaccept"}, 9.0},
         check_party_loot},
        // A siege won by holding the flag, the market tax it brings, and the owners' hunting room.
        {{"b14test", "--b14test=", "B14", {{"a", "Ana", {"--lvl=35"}}, {"b", "Bia"}}, 100.0, {"--siege-now"}, true,
          {"--autoaccept"}, 8.0},
         check_siege_tax},
        // A guild of four with its bank, emblem and levels, both group arenas, a refused bounty,
        // a stall, and a's picture on the bastion's flag in the siege that opens meanwhile.
        {{"b9test",
          "--b9test=",
          "B9",
          {{"a", "Ana", {"--shot={folder}/b9_a.png", "--delay=70"}}, guild_member("b", "Bob"), guild_member("c", "Caio"),
           guild_member("d", "Duda")},
          80.0,
          {"--siege-in=35", "--team-size=1", "--ffa-min=2"},
          true,
          {},
          4.0},
         check_guild_realm},
    };
    return rows;
}

class RealmRowTest : public testing::TestWithParam<RealmRowCase> {};

TEST_P(RealmRowTest, Passes) {
    const RealmRowCase& c = GetParam();
    const ClientRowRun run =
        run_client_row(c.row, ClientPrograms{QUELMAR_BINARY, QUELMAR_BINARY, QUELMAR_DATA_DIR, QUELMAR_SCENARIO_SHOTS});
    ASSERT_EQ(run.failure, "") << c.row.name << ": programs kept in " << run.folder;
    c.check(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, RealmRowTest, testing::ValuesIn(realm_rows()),
                         [](const testing::TestParamInfo<RealmRowCase>& info) { return info.param.row.name; });

// Every row is registered in ctest with as many processors as it runs programs and its length.
TEST(RealmRows, EachIsRegisteredWithItsProcessCount) {
    std::istringstream registered(QUELMAR_REALM_ROWS);
    std::vector<std::string> names;
    for (std::string entry; std::getline(registered, entry, ',');) {
        const std::size_t colon = entry.find(':');
        const std::size_t second = entry.find(':', colon + 1);
        const std::string name = entry.substr(0, colon);
        names.push_back(name);
        const auto row = std::find_if(realm_rows().begin(), realm_rows().end(),
                                      [&](const RealmRowCase& c) { return c.row.name == name; });
        ASSERT_NE(row, realm_rows().end()) << name << " is registered but no row has that name";
        EXPECT_EQ(std::stoi(entry.substr(colon + 1, second - colon - 1)), static_cast<int>(row->row.clients.size()) + 1)
            << name;
        EXPECT_EQ(std::stod(entry.substr(second + 1)), row->row.length) << name;
    }
    for (const RealmRowCase& c : realm_rows()) {
        EXPECT_NE(std::find(names.begin(), names.end(), c.row.name), names.end()) << c.row.name << " is not registered";
    }
}

}  // namespace
}  // namespace quelmar::test
