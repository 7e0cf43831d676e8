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
#include "engine/files.hpp"
#include "engine/json_util.hpp"
#include "map/world_info.hpp"
#include "net/core/net.hpp"
#include "support/game_client_row.hpp"
#include "support/report_lines.hpp"
#include "support/row_checks.hpp"

namespace quelmar::test {
namespace {

// How long each scenario waits for its partners to come into view before its lead time runs;
// a client later than that leaves the others playing alone.
constexpr double PARTNER_WAIT = 30.0;

struct ClientRowCase {
    ClientRow row;
    // The row's own checks, on what every program printed.
    std::function<void(const ClientRowRun& run)> check{};
};

void PrintTo(const ClientRowCase& c, std::ostream* out) { *out << c.row.name; }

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
    // Out of town the forged world's own monsters roam in and out of view during the 3 s, so the
    // count can move by one; a summoning would add its two helpers at once.
    EXPECT_LT(counts[1] - counts[0], 2) << "a server without test spawns made monsters";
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

// The game masters' file of a test server: one account and the hash of its password.
void write_gm_file(const std::filesystem::path& data, const std::string& acc) {
    const std::string salt = "sal-de-teste";
    const Json gms{{acc, {{"salt", salt}, {"hash", Net::_hash(salt, CLIENT_PASSWORD)}}}};
    ASSERT_EQ(write_file_atomic(data / "gm-contas.json", gms.dump()), "");
}

void check_gm(const ClientRowRun& run) {
    expect_in_order(run, "a",
                    {"LOGIN ok, personagem: (novo)$", "GMT a aviso: Comandos de GM: /nome NovoNome • /ir x y z",
                     "GMT a aviso: 2 online: {*}", "GMT a aviso: +500 de ouro para Gil.$", "GMT a aviso: 2x rubi para Gil.$",
                     "GMT a aviso: Item \"naoexiste\" não existe. Tente /buscaritem naoexiste$",
                     "GMT a chat [sistema] : [GM Gil] Servidor em teste$", "GMT a aviso: Itens: {*}espada",
                     "GMT a ouro +500 rubis=2 nivel=40$", "GMT a chat [local] [GM] Gil: ola a todos$",
                     "GMT a posicao depois de /ir: ({n}, {n}, 7)$"});
    expect_in_order(run, "b",
                    {"LOGIN ok, personagem: (novo)$",
                     "GMT b aviso: Só dá para trocar o nome de quem ficou como \"Aventureiro\".$",
                     "GMT b nome agora: Bia / cabeca: Bia$", "GMT b aviso: Comando desconhecido.$",
                     "GMT b chat [sistema] : [GM Gil] Servidor em teste$", "GMT b aviso: Um GM trouxe você até ele.$",
                     "GMT b chat [local] [GM] Gil: ola a todos$", "GMT b ouro={n} posicao antes ({*}) depois ({*})$"});
    EXPECT_TRUE(std::filesystem::exists(run.folder / "users" / "b" / "hudtest.png")) << run.folder;
    const std::optional<Json> accounts = parse_json(read_file(run.server_data / "accounts.json").value_or(""));
    ASSERT_TRUE(accounts && accounts->is_object()) << run.server_data;
    EXPECT_TRUE(json_bool(json_object(*accounts, row_account("gmtest", "a")), "gm"));
    EXPECT_FALSE(json_bool(json_object(*accounts, row_account("gmtest", "b")), "gm"));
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
          true, {}, PARTNER_WAIT},
         check_final},
        // A shared kill and monsters closing in on heroes standing still.
        {{"pvetest", "--pvetest=", "PVE", {{"a", "Ana"}, {"b", "Bia"}}, 45.0, {}, true, {}, PARTNER_WAIT}, check_pve},
        // The summoner, the healer and a boss, spawned by a test server beside a strong hero.
        {{"abiltest", "--abiltest", "ABIL", {{"a", "Ana", {"--lvl=150"}, "ABIL fim$"}}, 120.0}, check_abil},
        {{"abiltest_sem_teste", "--abiltest", "ABIL", {{"a", "Ana", {"--lvl=150"}, "ABIL fim$"}}, 40.0, {}, false},
         check_abil_alone},
        // A world boss and an invasion started 12 s after the server.
        {{"evtest", "--evtest=", "EV", {{"a", "Ana", {"--lvl=150"}}, {"b", "Bia"}}, 110.0, {"--event-now=boss,invasion"},
          true, {}, PARTNER_WAIT},
         check_events},
        // Market, mail, a rented house, the ranked arena and a guild war that founding guilds cannot start.
        {{"m5test", "--m5test=", "M5", {{"a", "Ana", {"--lvl=35"}}, {"b", "Bob", {"--lvl=35"}}}, 95.0, {}, true, {}, PARTNER_WAIT},
         check_market},
        // a furnishes a rented house; b, outside, sees the pieces in its own map.
        {{"decoonline", "--decoonline=", "DO", {{"a", "Ana"}, {"b", "Bia"}}, 40.0, {}, true, {}, PARTNER_WAIT}, check_deco},
        // A party with its loot in turns hunting the server's monsters, then a guild's slots.
        {{"b13test", "--b13test=", "B13", {{"a", "Ana", {"--lvl=35"}}, {"b", "Bia"}}, 50.0, {}, true, {"--autoaccept"}, PARTNER_WAIT},
         check_party_loot},
        // A siege won by holding the flag, the market tax it brings, and the owners' hunting room.
        {{"b14test", "--b14test=", "B14", {{"a", "Ana", {"--lvl=35"}}, {"b", "Bia"}}, 100.0, {"--siege-now"}, true,
          {"--autoaccept"}, PARTNER_WAIT},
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
          PARTNER_WAIT},
         check_guild_realm},
        // A game master's commands, seen by an ordinary player, Bia; a logs into the account the
        // server made from its game masters' file.
        {{"gmtest", "--gmtest=", "GMT",
          {{"a", "Gil", {}, "GMT a posicao depois de /ir: ", "", false}, {"b", "Bia", {}, "GMT b ouro="}}, 40.0, {},
          true, {}, PARTNER_WAIT,
          [](const std::filesystem::path& data) { write_gm_file(data, row_account("gmtest", "a")); }},
         check_gm},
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
