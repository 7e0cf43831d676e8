/*
 * Drives a Net in-process by handing it RpcCall values as if they came from numbered peers, then
 * checks what RecordingSink captured and what the Net object holds. The fixture starts a server
 * over a small map written to a temporary folder; call() dispatches and settles logins, and join()
 * chains login and entry, so a test can start with players already in the world. Tests outside the
 * fixture build their own Net, as a client or as a server over prepared files. Server tests remove
 * the server_test folder before building Net, so no saved state carries over.
 */
#include "net/core/all_calls.hpp"
#include "net/core/net.hpp"
#include "net/guilds/guild_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/files.hpp"
#include "engine/rng.hpp"
#include "net/fixture_map.hpp"
#include "net/recording_sink.hpp"
#include "support/temp_dir.hpp"
#include "net/quiet_server.hpp"

namespace quelmar {
namespace {

// Returns the path even if writing failed: EXPECT_EQ records the failure and goes on, while an
// ASSERT cannot be used in a function that returns a value. An empty string from write_flat_map
// means success.
std::filesystem::path write_fixture_map(const std::filesystem::path& folder) {
    const auto path = folder / "quelmar.otbm";
    EXPECT_EQ(test::write_flat_map(path, 8), "");
    return path;
}

class NetServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before Net starts its server, or accounts saved by an earlier test would be
        // there and the creating logins in join() would be refused.
        std::filesystem::remove_all(user_dir() / "server_test");
        net = std::make_unique<Net>(UserArgs({"--testserver", "--no-web"}), clock);
        // Set before the start so that whatever the server sends from then on lands in the sink.
        net->set_sink(&sink);
        ASSERT_TRUE(net->start_server(ServerOptions::quiet(net->save_dir(), write_fixture_map(maps.path()))));
    }
    // Net was given the sink's address. Taking it back here means nothing sent while the members
    // are being destroyed goes through it.
    void TearDown() override { net->set_sink(nullptr); }

    // A call from a fake peer, with its login's hash and the frame's relays done.
    void call(int peer, const std::string& name, Json args) {
        net->dispatch(peer, RpcCall{"Net", name, std::move(args)});
        // Without this step a test could look for the login reply or the peer record before the
        // password hash is done.
        net->settle_logins();
    }

    // Logs a new account in and enters the world at (x, y, z).
    void join(int peer, const std::string& acc, const std::string& name, int x, int y, int z = 7) {
        call(peer, "c_login", Json::array({acc, "senha123", true, Net::PROTOCOL_VERSION}));
        // The login above asks for creation, so acc must be new to this server; a taken account
        // gets no record and stops here. ASSERT leaves join() alone: the test that called it
        // carries on.
        ASSERT_NE(net->_p(peer), nullptr) << acc;
        call(peer, "c_enter", Json::array({Json{{"name", name}, {"pos", Json::array({x, y, z})}, {"hp", 90}}}));
    }

    std::string login_message(int peer) const {
        const auto results = sink.to(peer, "s_login_result");
        return results.empty() ? "<none>" : results.back().call.args[1].get<std::string>();
    }

    // Members are destroyed in reverse order, so net goes first, while the sink, the clock and the
    // map folder it was built with still exist. Keep net last.
    test::TempDir maps;
    ManualClock clock;
    RecordingSink sink;
    std::unique_ptr<Net> net;
};

TEST(NetHash, MatchesAnIndependentComputation) {
    // Computed outside the game: SHA-256 of "salt:pw", then 2000 passes over the raw digest.
    EXPECT_EQ(Net::_hash("12345", "segredo"), "3f46eda497b687321ec64bd5550855d1243115059ce262c42b40f223e93dd01c");
    // Accented letters make the digest depend on the bytes stored for them, so saving this source
    // in another encoding would change the result.
    EXPECT_EQ(Net::_hash("9", "çãé"), "c659c3ad94eb1dbd680a715110ae093acd08b1832d303a216f94d39c0b6b1d73");
}

TEST_F(NetServerTest, LoginChecksInTheirOrder) {
    struct Case {
        std::string acc;
        std::string pw;
        bool create;
        int version;
        const char* message;
    };
    // Each row breaks one rule and keeps the others. "an" is one short of 3 characters, the
    // alphabet name has 21, "a na" has an inner space that trimming cannot take away, "abc" is one
    // short of 4, and 65 is one over the longest password.
    const Case cases[] = {
        {"ana", "senha", true, 1, "Versão do jogo diferente do servidor."},
        {"an", "senha", true, 2, "Conta: 3 a 20 letras/números. Senha: 4+ caracteres."},
        {"abcdefghijklmnopqrstu", "senha", true, 2, "Conta: 3 a 20 letras/números. Senha: 4+ caracteres."},
        {"a na", "senha", true, 2, "Conta: 3 a 20 letras/números. Senha: 4+ caracteres."},
        {"ana", "abc", true, 2, "Conta: 3 a 20 letras/números. Senha: 4+ caracteres."},
        {"ana", "senha", false, 2, "Conta ou senha incorreta."},
        {"ana", std::string(65, 'x'), true, 2, "Senha: de 4 a 64 caracteres."},
    };
    // A fresh peer for each row, so a reply to an earlier row cannot pass for this one's.
    int peer = 10;
    for (const Case& c : cases) {
        call(peer, "c_login", Json::array({c.acc, c.pw, c.create, c.version}));
        EXPECT_EQ(login_message(peer), c.message) << c.acc << " / " << c.pw;
        EXPECT_EQ(net->_p(peer), nullptr);
        ++peer;
    }
    // Most rows ask for creation, so this also shows that a refused login leaves no half-made
    // account behind.
    EXPECT_TRUE(net->accounts.empty());
}

TEST_F(NetServerTest, AccountNamesAreTrimmedAndLowerCasedAndLoginsAreSingle) {
    call(2, "c_login", Json::array({"  Ana_1 ", "segredo", true, 2}));
    ASSERT_NE(net->_p(2), nullptr);
    EXPECT_TRUE(net->accounts.contains("ana_1"));
    EXPECT_EQ(sink.to(2, "s_login_result").back().call.args, Json::array({true, "", Json::object()}));
    // The write may still be pending after the login, so it is flushed before the disk is looked
    // at.
    net->flush_files();
    EXPECT_TRUE(std::filesystem::exists(net->save_dir() / "accounts.json"));  // written at creation

    // Folds to ana_1, which peer 2 holds. The password is right, and the login is refused all the
    // same.
    call(3, "c_login", Json::array({"ANA_1", "segredo", false, 2}));
    EXPECT_EQ(login_message(3), "Essa conta já está conectada.");
    EXPECT_EQ(net->_p(3), nullptr);

    // The account is both taken and connected here. With the creation flag set, the answer is that
    // it exists, so that check comes ahead of the one for a live session.
    call(4, "c_login", Json::array({"ana_1", "segredo", true, 2}));
    EXPECT_EQ(login_message(4), "Essa conta já existe.");

    // A peer that has a record cannot log in again, not even to a new account: it keeps ana_1.
    call(2, "c_login", Json::array({"outra", "segredo", true, 2}));
    EXPECT_EQ(login_message(2), "Já conectado.");
    EXPECT_EQ(net->_p(2)->acc, "ana_1");
}

TEST_F(NetServerTest, SecondAnaBecomesAna2AndKeepsIt) {
    join(2, "primeira", "Ana", 100, 100);
    // 400 tiles from the first Ana, far out of view: names are unique across the whole world, not
    // just among players who see each other.
    join(3, "segunda", "Ana", 500, 500);
    EXPECT_TRUE(sink.to(2, "s_renamed").empty());
    ASSERT_EQ(sink.to(3, "s_renamed").size(), 1u);
    EXPECT_EQ(sink.to(3, "s_renamed")[0].call.args[0], "Ana 2");
    EXPECT_EQ(net->_p(3)->name, "Ana 2");
    // The new name has to be stored in the account too, or the next entry would start from the
    // clash again.
    EXPECT_EQ(net->accounts.get("segunda")["char"]["name"], "Ana 2");

    call(3, "c_enter", Json::array({Json{{"name", "Ana 2"}}}));
    EXPECT_EQ(sink.to(3, "s_renamed").size(), 1u);  // already its own name
    EXPECT_EQ(net->name_owner.at("Ana 2"), "segunda");
}

TEST_F(NetServerTest, ControlCharactersNeverReachACharacterName) {
    // A name is logged and shown to every player: a line break in it could forge a server log line.
    join(2, "ana", std::string("\tAna\nSAIU\0", 10), 10, 10);
    // The explicit length of 10 in the call above carries the final zero byte into the string;
    // without it the constructor would stop there. Tab, line break and zero byte are dropped, not
    // replaced by spaces.
    EXPECT_EQ(net->_p(2)->name, "AnaSAIU");
}

TEST_F(NetServerTest, EntryAnnouncesAndSendsTheStartingState) {
    join(2, "ana", "Ana", 10, 10);
    std::vector<std::string> names;
    for (const Sent& s : sink.sent) {
        if (s.peer == 2) {
            names.push_back(s.call.name);
        }
    }
    // Compares the whole list in order, so a call added to, removed from or moved within the entry
    // sequence fails here and must be listed.
    EXPECT_EQ(names, (std::vector<std::string>{"s_login_result", "s_guild", "s_mail_count", "s_houses", "s_shops",
                                               "s_siege", "s_skull_self", "s_chat"}));
    EXPECT_EQ(sink.to(2, "s_chat")[0].call.args, Json::array({"sistema", "", "Ana entrou no mundo.", 0}));
    // join() sends hp 90 and no maximum, and the server takes the maximum from it.
    EXPECT_EQ(net->_p(2)->max_hp, 90);
}

TEST_F(NetServerTest, ViewIsFortyTilesOnTheSameFloor) {
    struct Case {
        int dx;
        int dy;
        int dz;
        bool sees;
    };
    // Distance is judged on each axis by itself, so the view is a square: (40, 40) is about 56
    // tiles away in a straight line and still seen, while (41, 0) is not. One floor apart hides a
    // player standing on the same x and y.
    const Case cases[] = {{40, 40, 0, true}, {41, 0, 0, false}, {0, 41, 0, false}, {-40, -40, 0, true}, {0, 0, 1, false}};
    int peer = 2;
    for (const Case& c : cases) {
        sink.sent.clear();
        // Earlier pairs stay connected, so each pair gets its own stretch of the map: a = 2 stands
        // at x 2000, a = 4 at x 4000, far out of view of one another.
        const int a = peer++;
        const int b = peer++;
        join(a, "contaa" + std::to_string(a), "A" + std::to_string(a), 1000 * a, 500);
        join(b, "contab" + std::to_string(b), "B" + std::to_string(b), 1000 * a + c.dx, 500 + c.dy, 7 + c.dz);
        // Counts the s_player calls to one peer that are about the other. Exactly one is expected
        // each way, so a doubled announcement fails as well as a missing one.
        const auto about = [&](int to, int who) {
            int n = 0;
            for (const Sent& s : sink.to(to, "s_player")) {
                n += s.call.args[0] == who ? 1 : 0;
            }
            return n;
        };
        EXPECT_EQ(about(a, b), c.sees ? 1 : 0) << c.dx << "," << c.dy << "," << c.dz;
        EXPECT_EQ(about(b, a), c.sees ? 1 : 0) << c.dx << "," << c.dy << "," << c.dz;
    }
}

TEST_F(NetServerTest, MovesRelayAndLeavingTheViewSaysGone) {
    join(2, "ana", "Ana", 0, 0);
    join(3, "bia", "Bia", 100, 0);
    sink.sent.clear();

    call(3, "c_move", Json::array({40, 0, 7, 3}));  // into view: one s_player each way
    EXPECT_EQ(sink.to(2, "s_player").size(), 1u);
    EXPECT_EQ(sink.to(3, "s_player").size(), 1u);

    call(3, "c_move", Json::array({40, 0, 7, 1}));  // only a new facing
    ASSERT_EQ(sink.to(2, "s_move").size(), 1u);
    // The relay is the c_move arguments with the mover's id in front. The two know each other by
    // now, so s_move goes out instead of another s_player.
    EXPECT_EQ(sink.to(2, "s_move")[0].call.args, Json::array({3, 40, 0, 7, 1}));
    EXPECT_FALSE(sink.to(2, "s_move")[0].reliable);

    // One tile past the view. Both sides are told, or one of them would keep drawing a player who
    // gets no more updates.
    call(3, "c_move", Json::array({41, 0, 7, 1}));
    EXPECT_EQ(sink.to(2, "s_player_gone").size(), 1u);
    EXPECT_EQ(sink.to(3, "s_player_gone").size(), 1u);
}

TEST_F(NetServerTest, KnownStaysSymmetricThroughRandomMovesAndDepartures) {
    // A fixed seed gives the same walk on each run, so a failure can be repeated.
    Rng rng(99);
    std::vector<int> peers;
    for (int p = 2; p < 14; ++p) {
        // Twelve players on a patch of 121 by 121 tiles with a view of 40: close enough to meet
        // often, wide enough to lose each other again.
        join(p, "conta" + std::to_string(p), "P" + std::to_string(p), static_cast<int>(rng.randi_range(0, 120)),
             static_cast<int>(rng.randi_range(0, 120)));
        peers.push_back(p);
    }
    for (int step = 0; step < 400; ++step) {
        const int p = peers[static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(peers.size()) - 1))];
        call(p, "c_move", Json::array({rng.randi_range(0, 120), rng.randi_range(0, 120), rng.randi_range(7, 8), 2}));
        // True at steps 96, 193, 290 and 387, so four of the twelve leave during the walk and
        // eight remain.
        if (step % 97 == 96) {
            net->_on_peer_left(peers.back());
            peers.pop_back();
        }
        // The invariant after each step: if a knows b, then b knows a, and the two are in range.
        // _p gives null for a departed peer, so the range check also relies on the departed being
        // out of these sets.
        for (const auto& [a, set] : net->known) {
            for (const int b : set) {
                ASSERT_TRUE(net->known[b].contains(a)) << a << " knows " << b << " but not back";
                ASSERT_EQ(net->_in_range(*net->_p(a), *net->_p(b)), true);
            }
        }
    }
}

TEST_F(NetServerTest, DepartureTellsTheWatchersAndWritesTheFiles) {
    join(2, "ana", "Ana", 0, 0);
    join(3, "bia", "Bia", 5, 5);
    net->flush_files();
    // Removed so that finding it again below proves the departure wrote it, not the earlier flush.
    std::filesystem::remove(net->save_dir() / "accounts.json");
    net->_on_peer_left(3);
    EXPECT_EQ(sink.to(2, "s_player_gone").back().call.args, Json::array({3}));
    EXPECT_FALSE(net->known[2].contains(3));
    EXPECT_EQ(net->_p(3), nullptr);
    net->flush_files();
    EXPECT_TRUE(std::filesystem::exists(net->save_dir() / "accounts.json"));

    // The same trick the other way round: with the file gone and the sent calls counted, a stray
    // write or message for an unknown peer would show.
    const std::size_t before = sink.sent.size();
    std::filesystem::remove(net->save_dir() / "accounts.json");
    net->_on_peer_left(42);  // never logged in: no trace
    net->flush_files();
    EXPECT_EQ(sink.sent.size(), before);
    EXPECT_FALSE(std::filesystem::exists(net->save_dir() / "accounts.json"));
}

TEST_F(NetServerTest, RoleGateDropsWrongSideAndStrangers) {
    call(2, "c_enter", Json::array({Json{{"name", "Sem Login"}}}));  // no PeerRecord yet
    call(2, "s_notice", Json::array({"fingindo ser o servidor"}));
    EXPECT_TRUE(sink.sent.empty());
    // Two reasons, one counter: the first call comes from a peer without a record, the second is a
    // server call arriving from a client.
    EXPECT_EQ(net->dropped_calls(), 2u);
}

// Each refused call leaves the server running, sends nothing and counts one refusal.
TEST_F(NetServerTest, MalformedAndMisplacedCallsAreRefusedBeforeTheirHandler) {
    join(2, "ana", "Ana", 5, 5);
    // Bia stands in Ana's view, so a move wrongly accepted would be relayed and show up in the
    // sink.
    join(3, "bia", "Bia", 6, 5);
    struct Case {
        const char* what;
        int peer;
        const char* name;
        Json args;
    };
    // Several rows sit one step past a limit: 65536 follows 65535 and floor 16 follows 15. The
    // least int fits its type, but negating it or subtracting from it can overflow, so it has to
    // be refused before a handler computes a distance with it.
    const Case cases[] = {
        {"too few arguments", 2, "c_move", Json::array({6, 5, 7})},
        {"too many arguments", 2, "c_move", Json::array({6, 5, 7, 1, 0})},
        {"text for a number", 2, "c_move", Json::array({"6", 5, 7, 1})},
        {"real that is not whole", 2, "c_move", Json::array({6.5, 5, 7, 1})},
        {"x at the least int", 2, "c_move", Json::array({-2147483648LL, 5, 7, 1})},
        {"y past the map", 2, "c_move", Json::array({6, 65536, 7, 1})},
        {"floor past 15", 2, "c_move", Json::array({6, 5, 16, 1})},
        {"entry at the least int", 2, "c_enter", Json::array({Json{{"name", "Ana"}, {"pos", {-2147483648LL, 5, 7}}}})},
        {"record that is a list", 2, "c_look", Json::array({Json::array(), 1, 10, 10})},
        {"login with a number for the password", 4, "c_login", Json::array({"caio", 1234, true, 2})},
        {"an s_ call from a client", 2, "s_notice", Json::array({"fingindo ser o servidor"})},
        {"a c_ call from a peer without a record", 9, "c_move", Json::array({6, 5, 7, 1})},
        {"an undeclared call", 2, "c_nada", Json::array()},
    };
    for (const Case& c : cases) {
        sink.sent.clear();
        const std::uint64_t before = net->dropped_calls();
        call(c.peer, c.name, c.args);
        // Exactly one more: a call that fails several checks still counts once.
        EXPECT_EQ(net->dropped_calls(), before + 1) << c.what;
        EXPECT_TRUE(sink.sent.empty()) << c.what;
        EXPECT_EQ(net->_p(2)->pos, (TilePos{5, 5, 7})) << c.what;
        EXPECT_TRUE(net->is_server()) << c.what;
    }
    // The two counters stay apart: dropped_calls counts calls refused before their handler,
    // failed_calls those whose handler threw.
    EXPECT_EQ(net->failed_calls(), 0u);
    call(2, "c_move", Json::array({6.0, 5, 7, 1}));  // a whole real reads as a whole number
    EXPECT_EQ(net->_p(2)->pos, (TilePos{6, 5, 7}));
}

TEST(NetProtocol, EveryDeclaredCallDecodesWhatItsSenderEncodes) {
    using namespace protocol;
    const Move move{TilePos{65535, 0, 15}, 3};
    EXPECT_EQ(encode(move), Json::array({65535, 0, 15, 3}));
    EXPECT_EQ(decode<Move>(encode(move))->tile.pos, (TilePos{65535, 0, 15}));
    const TradeDone done{Json::array({Json::array({"pocao_vida", 2})}), 5, {}, 7};
    EXPECT_EQ(encode(done), Json::array({Json::array({Json::array({"pocao_vida", 2})}), 5, Json::array(), 7}));
    EXPECT_EQ(decode<TradeDone>(encode(done))->get_gold.value, 7);
    // The same {} became an empty list in the trade above and becomes an empty object here: the
    // field's type decides, not the initializer.
    EXPECT_EQ(encode(LoginResult{true, "", {}}), Json::array({true, "", Json::object()}));
    EXPECT_FALSE(decode<Login>(Json::array({"ana", "pw", 1, 1})).has_value());  // 1 is no boolean
    // 4294967296 is 2 to the power 32. Cut down to 32 bits it would turn into peer 0, so decoding
    // has to refuse it.
    EXPECT_FALSE(decode<Player>(Json::array({4294967296LL, Json::object()})).has_value());  // no peer id
    EXPECT_EQ(Move::INFO.channel, Channel::SEQUENCED);
    EXPECT_EQ(PlayerMove::INFO.channel, Channel::SEQUENCED);
    EXPECT_EQ(Look::INFO.channel, Channel::RELIABLE);
}

// A call of the tests' own, whose handler throws.
struct Failing {
    static constexpr protocol::CallInfo INFO{"Net", "c_falha", protocol::UP};
    static constexpr std::array<std::string_view, 1> FIELDS{"segredo"};
    protocol::Text<64> secret;
    // Both overloads return references, not copies: through this one the member can be written,
    // through the const one only read.
    auto fields() { return std::tie(secret); }
    auto fields() const { return std::tie(secret); }
};

TEST_F(NetServerTest, AHandlerThatThrowsIsCountedAndLoggedWithoutItsArguments) {
    // The exception text repeats the secret, so the last log check fails if either the arguments
    // or what() reach the log.
    net->on<Failing>([](const Failing&) { throw std::runtime_error("segredo123 vazou"); });
    join(2, "ana", "Ana", 5, 5);
    testing::internal::CaptureStderr();
    call(2, "c_falha", Json::array({"segredo123"}));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(net->failed_calls(), 1u);
    EXPECT_NE(log.find("Net.c_falha"), std::string::npos) << log;
    EXPECT_NE(log.find("peer 2"), std::string::npos) << log;
    EXPECT_EQ(log.find("segredo123"), std::string::npos) << log;
    call(2, "c_move", Json::array({6, 5, 7, 2}));  // the server goes on
    EXPECT_EQ(net->_p(2)->pos, (TilePos{6, 5, 7}));
}

TEST_F(NetServerTest, ADamagedGuildDoesNotStopAnEntry) {
    // One guild is a bare number, one has text where the member list belongs, one is whole. The
    // text is the player's own name, so a loose reading would put her in Ursos; reindex has to
    // pass over both and still find Corvos.
    net->guilds.mut("Lobos") = 5;
    net->guilds.mut("Ursos") = Json{{"members", "Ana"}};
    net->guilds.mut("Corvos") = Json{{"members", {"Ana"}}};
    net->guild_server().reindex();
    join(2, "ana", "Ana", 5, 5);
    EXPECT_EQ(net->failed_calls(), 0u);
    EXPECT_EQ(net->_p(2)->guild, "Corvos");
}

TEST(NetStore, DamagedRecordsAreSkippedNamedAndWrittenBackAsTheyWere) {
    ManualClock clock;
    const test::TempDir maps;
    std::filesystem::remove_all(user_dir() / "server_test");
    Net net(UserArgs({"--testserver", "--no-web"}), clock);
    net.map_path = write_fixture_map(maps.path());
    ASSERT_EQ(make_dirs(net.save_dir()), "");
    // The first three are damaged at different depths: the record, its salt, its character. Only
    // duda can be loaded.
    const Json accounts = {{"ana", 1},
                           {"bia", Json{{"salt", 7}}},
                           {"caio", Json{{"char", "texto"}}},
                           {"duda", Json{{"salt", "1"}, {"hash", "x"}, {"char", Json{{"name", "Duda"}}}}}};
    ASSERT_EQ(write_file_atomic(net.save_dir() / "accounts.json", to_compact_json(accounts)), "");
    ASSERT_EQ(write_file_atomic(net.save_dir() / "guilds.json", R"({"Lobos": 5, "Ursos": {"members": []}})"), "");
    testing::internal::CaptureStderr();
    ASSERT_EQ(test::start_quiet(net), "");
    const std::string log = testing::internal::GetCapturedStderr();
    for (const char* named : {"accounts.json: registro \"ana\"", "accounts.json: registro \"bia\"",
                              "accounts.json: registro \"caio\"", "guilds.json: registro \"Lobos\""}) {
        EXPECT_NE(log.find(named), std::string::npos) << named << " in " << log;
    }
    EXPECT_EQ(net.accounts.size(), 1u);
    EXPECT_EQ(net.name_owner.at("Duda"), "duda");
    // ana was not loaded, but its record is kept for writing back. A new account under that name
    // would collide with it.
    EXPECT_EQ(net.create_account("ana", "senha123"), "Essa conta já existe.");  // the name stays taken
    EXPECT_EQ(net.guilds.size(), 1u);
    net.stop_server();
    // Parsed values are compared, not text, so spacing and key order in the file do not matter.
    EXPECT_EQ(parse_json(*read_file(net.save_dir() / "accounts.json")), accounts);
    EXPECT_EQ(json_int(*parse_json(*read_file(net.save_dir() / "guilds.json")), "Lobos"), 5);
}

TEST(NetClient, ServerCallsRunOnlyFromTheServerAndClientCallsNever) {
    ManualClock clock;
    Net client(UserArgs(), clock);
    std::vector<std::string> notices;
    const Connection link = client.notice.connect([&](const std::string& t) { notices.push_back(t); });
    // Peer 1 is the server from a client's side. The same notice from peer 5 is ignored, and so is
    // a client-to-server call, even when it comes from peer 1.
    client.dispatch(1, RpcCall{"Net", "s_notice", Json::array({"do servidor"})});
    client.dispatch(5, RpcCall{"Net", "s_notice", Json::array({"de outro cliente"})});
    client.dispatch(1, RpcCall{"Net", "c_login", Json::array({"ana", "senha", true, 2})});
    EXPECT_EQ(notices, (std::vector<std::string>{"do servidor"}));
    EXPECT_TRUE(client.accounts.empty());
}

TEST(NetClient, GuildRecordsSetLevelOnlyWhenFounded) {
    ManualClock clock;
    Net client(UserArgs(), clock);
    client.dispatch(1, RpcCall{"Net", "s_guild", Json::array({Json{{"name", "Lobos"}, {"level", 5}, {"founding", true}}})});
    EXPECT_EQ(client.my_guild, "Lobos");
    // While founding is set, the name is taken but the record's level 5 is not. The next record
    // lacks the flag and does set it.
    EXPECT_EQ(client.guild_level, 0);
    client.dispatch(1, RpcCall{"Net", "s_guild", Json::array({Json{{"name", "Lobos"}, {"level", 5}, {"fortress", true}}})});
    EXPECT_EQ(client.guild_level, 5);
    EXPECT_TRUE(client.guild_fortress);
    // An empty record means no guild, and it clears name, level and fortress together.
    client.dispatch(1, RpcCall{"Net", "s_guild", Json::array({Json::object()})});
    EXPECT_EQ(client.my_guild, "");
    EXPECT_EQ(client.guild_level, 0);
    EXPECT_FALSE(client.guild_fortress);
}

TEST(NetStore, ServerRefusesAnEmptyWorld) {
    ManualClock clock;
    const test::TempDir maps;
    std::filesystem::remove_all(user_dir() / "server_test");
    Net net(UserArgs({"--testserver", "--no-web"}), clock);
    // The folder exists and the file does not, so the start fails on the missing map itself.
    net.map_path = maps / "absent.otbm";
    testing::internal::CaptureStderr();
    EXPECT_NE(test::start_quiet(net), "");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Mapa não encontrado: "), std::string::npos) << errors;
    EXPECT_FALSE(net.is_server());
    // A refused start must not leave an accounts file behind.
    EXPECT_FALSE(std::filesystem::exists(net.save_dir() / "accounts.json"));
}

}  // namespace
}  // namespace quelmar
