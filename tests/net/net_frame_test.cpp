// The frame every online service stands on: bounded calls refused before their handlers,
// paying calls and hand-overs settled by the saves, one-encode fan-out, ticks, logins off the
// frame and the peers' budgets.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/files.hpp"
#include "engine/rpc_codec.hpp"
#include "fuzz/call_samples.hpp"
#include "net/core/all_calls.hpp"
#include "net/core/net.hpp"
#include "net/core/peer_budget.hpp"
#include "net/core/ticks.hpp"
#include "net/in_process_link.hpp"
#include "net/recording_sink.hpp"

namespace quelmar {
namespace {

using namespace protocol;

// Checks the call layer from single field caps up to a listening server. The CallCaps tests run
// declared calls through encoding and decoding alone, while the FrameLinkTest cases join a server
// and two clients in one process to follow paying calls, hand-overs and logins. The NetFrame tests
// cover refusals, fan-out, timers, budgets and starting a server, and the last one opens real
// connections. The common rule is that a call is checked before its handler sees it, and that a
// paying call or a hand-over is settled only by a save that counts it.
std::string refusal_of(const std::string& name, const Json& args) {
    std::string why = "<desconhecida>";
    for_each_call(AllCalls{}, [&]<typename Call>() {
        if (Call::INFO.name == name) {
            why = decode_checked<Call>(args).why;
        }
    });
    return why;
}

TEST(CallCaps, EachKindHoldsItsCapAndNamesTheFieldItRefuses) {
    // The bytes FF and FE never occur in UTF-8, and C3 opens a two-byte sequence that is cut off
    // here.
    const std::string bad_utf8 = "Ma\xff\xfe\xc3";
    Json past_cap = Json::object();
    // One entry more than the cap: 65,537 values against 65,536, the smallest record that must be
    // refused.
    for (std::size_t i = 0; i < HeroRecord::MAX_VALUES + 1; ++i) {
        past_cap["k" + std::to_string(i)] = 0;
    }
    struct Case {
        const char* what;
        std::string call;
        Json args;
        std::string why;  // "" when the call passes
    };
    // Most caps are tested in pairs, the value at the limit and one beyond it: 64 letters pass, 65
    // give "acc acima de 64 caracteres". A missing argument is reported as a wrong type of the
    // field it should have filled, while a surplus argument has a message of its own.
    const Case cases[] = {
        {"account at its cap", "c_login", Json::array({std::string(64, 'a'), "pw12", true, 2}), ""},
        {"account one past", "c_login", Json::array({std::string(65, 'a'), "pw12", true, 2}), "acc acima de 64 caracteres"},
        {"password not UTF-8", "c_login", Json::array({"ana", bad_utf8, true, 2}), "pw não é UTF-8 válido"},
        {"facing at its cap", "c_move", Json::array({1, 1, 7, 3}), ""},
        {"facing past", "c_move", Json::array({1, 1, 7, 9}), "dir fora de 0 a 3"},
        {"a tile off the map", "c_move", Json::array({1, 70000, 7, 1}), "tile fora do mapa"},
        {"a 250-character chat line", "c_chat", Json::array({"mundo", std::string(250, 'x')}), ""},
        {"a 1,001-character chat line", "c_chat", Json::array({"mundo", std::string(1001, 'x')}),
         "text acima de 1000 caracteres"},
        {"a name not UTF-8", "c_chat", Json::array({bad_utf8, "oi"}), "channel não é UTF-8 válido"},
        {"gold at its cap", "c_trade", Json::array({"offer", 3, Json::array(), GOLD_MAX}), ""},
        {"gold past", "c_trade", Json::array({"offer", 3, Json::array(), GOLD_MAX + 1}), "gold fora de 0 a " + std::to_string(GOLD_MAX)},
        {"an item of four elements", "c_trade", Json::array({"offer", 3, Json::array({Json::array({"pocao", 1, Json::object(), 4})}), 0}),
         "items item não é [chave, quantidade]"},
        {"an extra of tier 5", "c_trade", Json::array({"offer", 3, Json::array({Json::array({"espada", 1, Json{{"r", 5}}})}), 0}),
         "items raridade fora de 1 a 4"},
        {"256 items", "c_trade", Json::array({"offer", 3, Json(std::vector<Json>(256, Json::array({"pocao", 1}))), 0}), ""},
        {"257 items", "c_trade", Json::array({"offer", 3, Json(std::vector<Json>(257, Json::array({"pocao", 1}))), 0}),
         "items acima de 256 itens"},
        {"1,000 names", "c_friends", Json::array({Json(std::vector<std::string>(1000, "Ana"))}), ""},
        {"1,001 names", "c_friends", Json::array({Json(std::vector<std::string>(1001, "Ana"))}), "names acima de 1000 nomes"},
        {"a level of 0", "c_look", Json::array({Json::object(), 0, 1, 1}), "level fora de 1 a 1000000"},
        {"a hero one value past its cap", "c_enter", Json::array({past_cap}), "d acima de 65536 valores"},
        {"a hero with a key not UTF-8", "c_enter", Json::array({Json{{bad_utf8, 1}}}), "d não é UTF-8 válido"},
        {"a missing argument", "c_died", Json::array(), "killer não é número inteiro"},
        {"an argument too many", "c_died", Json::array({2, 3}), "argumentos a mais (2)"},
    };
    // A call name that no declaration carries comes back as "<desconhecida>", so a misspelt case
    // fails instead of passing as "".
    for (const Case& c : cases) {
        EXPECT_EQ(refusal_of(c.call, c.args), c.why) << c.what;
    }
}

// The wire carries every call even with each field at its cap, and its decoder takes it.
TEST(CallCaps, EveryDeclaredCallAtItsCapsCrossesTheWire) {
    for_each_call(AllCalls{}, [&]<typename Call>() {
        // Each call is tried with an ordinary sample and with its fields at their caps. The sample
        // must pass two separate gates, the size limits of the wire decoder and then the field
        // checks. Raising a field cap so far that the call no longer fits RpcLimits makes this
        // test fail.
        for (const bool at_cap : {false, true}) {
            const RpcCall call = fuzz::sample_call<Call>(at_cap);
            const std::vector<std::uint8_t> bytes = encode_call(call);
            std::string why;
            const auto decoded = decode_call(bytes.data(), bytes.size(), RpcLimits{}, &why);
            ASSERT_TRUE(decoded.has_value()) << call.name << (at_cap ? " at its caps: " : ": ") << why;
            EXPECT_EQ(decode_checked<Call>(decoded->args).why, "") << call.name << (at_cap ? " at its caps" : "");
        }
    });
}

TEST(CallCaps, NamesAndChatLinesLoseTheirControlCharacters) {
    // C2 85 is U+0085, a control character outside ASCII, so looking for bytes below 20 hex would
    // miss it. In the text, the newline and the tab each become one blank; otherwise a player
    // could start a new line that reads as if it came from the server.
    const auto chat = decode<Chat>(Json::array({" Bia\n\xc2\x85", "oi\nSERVIDOR falso\t!"}));
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->channel.value, "Bia");  // removed, then trimmed
    EXPECT_EQ(chat->text.value, "oi SERVIDOR falso !");  // blanks, so a line stays one line
}

// A hero who has walked every walkable tile of the forged world has about 39,000 fog cells
// (its four floors); the rift adds more. Such a hero must still save with room to spare.
TEST(CallCaps, TheFullestHonestHeroTravelsWithRoomToSpare) {
    const test::TempDir saves;
    Game game(UserArgs(), saves.path());
    game.char_name = std::string(16, 'W');
    // Five floors of 9,000 cells make 45,000, more than the 39,000 of an honest walk. Each cell
    // packs one coordinate above bit 16 and the other below it. i % 200 and i / 200 give a
    // distinct pair for each i, so the set drops no duplicates, and the low part stays at 484 or
    // less and cannot spill into the high one.
    for (int z = 6; z <= 10; ++z) {
        auto& cells = game.explored[z];
        for (int i = 0; i < 9'000; ++i) {
            cells.insert((static_cast<std::int64_t>(40 + i % 200) << 16) | (40 + i / 200 + z * 40));
        }
    }
    // Each bag slot gets a long key, a full stack, the highest tier and six bonuses, so that no
    // slot is cheaper than a real one could be.
    for (std::size_t i = 0; i < game.bag.size(); ++i) {
        BagEntry entry;
        entry.key = "espada_longa";
        entry.count = 9999;
        entry.extra.tier = 4;
        for (int b = 0; b < 6; ++b) {
            entry.extra.bonuses.push_back(Bonus{"bonus_" + std::to_string(b), 999});
        }
        game.bag[i] = entry;
    }
    for (int q = 0; q < 100; ++q) {
        game.quests["q_missao_" + std::to_string(q)] = QuestProgress{};
        game.kills["monstro_" + std::to_string(q)] = 99999;
        game.opened.insert("bau_" + std::to_string(q));
        game.friends.push_back("Amigo " + std::to_string(q));
        game.blocked.push_back("Chato " + std::to_string(q));
    }
    const Json record = game.to_dict();
    EXPECT_EQ(HeroRecord::read_value(record), "");
    std::size_t values = 0;
    // tree_rule adds up the values it visits in its fourth argument, which the next check then
    // reads. Three quarters of 65,536 is 49,152, so a new field stored per cell or per item can
    // break this margin well before real saves are refused.
    EXPECT_EQ(wire::tree_rule(record, 0, HeroRecord::MAX_DEPTH, values, HeroRecord::MAX_VALUES), "");
    EXPECT_LT(values, HeroRecord::MAX_VALUES * 3 / 4) << "values in the fullest hero";
    // The size is taken from the complete encoded c_save call, since the byte limit applies to the
    // call and not just to the record inside it.
    const std::size_t bytes = encode_call(RpcCall{"Net", "c_save", encode(Save{record, 0, 0})}).size();
    EXPECT_LT(bytes, RpcLimits{}.max_bytes * 3 / 4) << "bytes of the fullest hero's save";
}

// A call of the tests' own that pays, and its handler's record of what it saw.
struct Donate {
    static constexpr CallInfo INFO{"Teste", "c_doar", UP};
    static constexpr std::array<std::string_view, 1> FIELDS{"gold"};
    static constexpr bool PAYS = true;
    Gold gold;
    // Two overloads are needed: this one yields references through which decoding can fill the
    // members, and the const one lets a finished call be read for encoding.
    auto fields() { return std::tie(gold); }
    auto fields() const { return std::tie(gold); }
};

class FrameLinkTest : public ::testing::Test {
protected:
    FrameLinkTest() {
        // The handler looks up the stored hero of the sender's account, not the client's live one.
        // The second number it records therefore tells whether the debit was already in the books
        // when the handler ran.
        link.server().on_paying<Donate>([this](const Donate& c) {
            const PeerRecord* r = link.server()._p(link.server()._sender());
            donations.push_back({c.gold.value, json_int(json_object(link.server().accounts.get(r->acc), "char"), "gold")});
        });
        link.client(0).on<Donate>([](const Donate&) {});
        EXPECT_TRUE(link.login(0, "ana"));
        // The gold is set before entering because entering sends the whole record; the stored hero
        // thus starts with 1000.
        link.game(0).gold = 1000;
        link.enter(0, "Ana");
    }
    // What each donation handler saw: the gold given, and the stored hero's gold at that moment.
    std::vector<std::pair<std::int64_t, std::int64_t>> donations;
    // Declared after donations, so it is destroyed first: the server's handler writes into that
    // vector through this.
    test::InProcessLink link{2};
};

TEST_F(FrameLinkTest, APayingCallCountsOnlyWithTheSaveThatReflectsIt) {
    link.game(0).gold -= 300;  // the client takes the gold first, as its windows do
    ASSERT_TRUE(link.client(0).request(Donate{300}));
    link.pump();
    // The save went right after the call, so the handler ran on the stored, debited hero.
    ASSERT_EQ(donations.size(), 1u);
    // 1000 - 300 = 700. A second number of 1000 would mean the handler ran before the save that
    // shows the payment.
    EXPECT_EQ(donations[0], (std::pair<std::int64_t, std::int64_t>{300, 700}));

    // Calls that arrive alone wait on the books for their save.
    link.server().dispatch(link.peer(0), RpcCall{"Teste", "c_doar", Json::array({50})});
    EXPECT_EQ(donations.size(), 1u);
    link.game(0).gold -= 50;
    // The call of 50 was put straight into the server, so the client never counted it. Its save
    // still reports one paying call in all, and that covers just the donation of 300.
    link.client(0).save_character(link.game(0).to_dict());
    link.pump();
    EXPECT_EQ(donations.size(), 1u) << "that save counted one paying call, not two";
    // The count in a save is a running total, not the number of calls since the previous one. With
    // 2 the queued call is covered and its handler runs.
    link.server().dispatch(link.peer(0), RpcCall{"Net", "c_save", Json::array({link.game(0).to_dict(), 2, 0})});
    ASSERT_EQ(donations.size(), 2u);
    EXPECT_EQ(donations[1].first, 50);

    // A peer that leaves first loses its queued call; its stored hero was never debited.
    link.server().dispatch(link.peer(0), RpcCall{"Teste", "c_doar", Json::array({80})});
    // No save has counted the third call when the peer leaves, so it is discarded without reaching
    // the handler.
    link.leave(0);
    EXPECT_EQ(donations.size(), 2u);
}

TEST_F(FrameLinkTest, AHandOverLeavesTheBooksWithItsSaveOrIsLost) {
    int saved = 0;
    int lost = 0;
    // This does the part of the game that applies a trade. The gold must be added inside the
    // signal, because the client saves straight after it and that save settles the hand-over.
    const Connection applied = link.client(0).trade_done.connect(
        [&](const Json&, std::int64_t, const Json&, std::int64_t gold) { link.game(0).gold += gold; });
    link.server().hand_over(link.peer(0), TradeDone{Json::array(), 0, Json::array(), 250}, [&] { ++saved; }, [&] { ++lost; });
    link.pump();
    EXPECT_EQ(link.game(0).gold, 1250);
    EXPECT_EQ(saved, 1) << "the client saved right after applying it";
    // The stored hero is checked too: 1000 + 250 = 1250 has to be in the account by the time the
    // saved callback has run.
    EXPECT_EQ(json_int(json_object(link.server().accounts.get("ana"), "char"), "gold"), 1250);

    // Sent but never saved for: the peer leaves and the goods are lost to it, not twice given.
    link.server().hand_over(link.peer(0), TradeDone{Json::array(), 0, Json::array(), 5}, [&] { ++saved; }, [&] { ++lost; });
    // There is no pump between the hand-over and the leave, so the client has no chance to save
    // for it. The lost callback runs instead of the saved one, which stays at 1.
    link.leave(0);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(lost, 1);
}

TEST_F(FrameLinkTest, EntryIsOncePerLoginAndLoginsHashOffTheFrame) {
    const std::size_t names = link.server().name_owner.size();
    // The second entry carries another name on purpose: were it accepted, the hero could claim a
    // further name, and name_owner would grow.
    link.server().dispatch(link.peer(0), RpcCall{"Net", "c_enter", Json::array({Json{{"name", "Outra"}}})});
    EXPECT_EQ(link.server().last_refusal(), "NET recusada Net.c_enter do peer " + std::to_string(link.peer(0)) + ": já entrou no mundo");
    EXPECT_EQ(link.server().name_owner.size(), names);

    // A wrong password is answered once its hash is done; the third drops the connection.
    testing::internal::CaptureStdout();
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Three attempts are the limit, so the loop stops right at the disconnection. The log
        // captured around it must show the reason and must not show the password that was tried.
        EXPECT_FALSE(link.login(1, "ana", false, "xyzzy1"));
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("desconectado: 3 senhas erradas"), std::string::npos) << log;
    EXPECT_EQ(log.find("xyzzy1"), std::string::npos) << log;
}

TEST(NetFrame, ACallPastItsCapNeverReachesItsHandlerAndItsLineHoldsNoValue) {
    test::InProcessLink link(1);
    ASSERT_TRUE(link.login(0, "ana"));
    link.enter(0, "Ana");
    const std::uint64_t before = link.server().dropped_calls();
    const TilePos at = link.server()._p(link.peer(0))->pos;
    // Only the facing is wrong; the tile itself is on the map. The position must stay as it was,
    // because a call is refused whole and not applied up to its bad field.
    link.server().dispatch(link.peer(0), RpcCall{"Net", "c_move", Json::array({101, 100, 7, 9})});
    EXPECT_EQ(link.server().dropped_calls(), before + 1);
    EXPECT_EQ(link.server()._p(link.peer(0))->pos, at);
    EXPECT_EQ(link.server().last_refusal(), "NET recusada Net.c_move do peer " + std::to_string(link.peer(0)) + ": dir fora de 0 a 3");

    // The trailing byte makes the password invalid UTF-8. The refusal may name the field, but the
    // text the player typed must not appear in the line.
    link.server().dispatch(link.peer(0), RpcCall{"Net", "c_login", Json::array({"ana", "segredo\xff", false, 2})});
    EXPECT_EQ(link.server().last_refusal().find("segredo"), std::string::npos);
    // This call is well formed, yet this server has no handler registered for it. It gets a reason
    // of its own instead of vanishing silently.
    link.server().dispatch(link.peer(0), RpcCall{"Net", "c_guild", Json::array({"info", "", 0})});
    EXPECT_EQ(link.server().last_refusal(), "NET recusada Net.c_guild do peer " + std::to_string(link.peer(0)) + ": sem tratador");
}

// Counts how many times a call was encoded for the wire.
struct CountingSink final : RpcSink {
    bool send(int peer, const RpcCall& call, bool) override {
        ++encodes;
        peers.push_back(peer);
        (void)call;
        return true;
    }
    void send_many(const std::vector<int>& ids, const RpcCall&, bool) override {
        // One count for the whole list, whatever its length. Were Net to send to each peer
        // separately, the four ids of the test would give encodes == 4.
        ++encodes;
        peers.insert(peers.end(), ids.begin(), ids.end());
    }
    int encodes = 0;
    std::vector<int> peers;
};

TEST(NetFrame, SendManyEncodesOnceForEveryPeer) {
    ManualClock clock;
    Net net(UserArgs(), clock);
    CountingSink sink;
    net.set_sink(&sink);
    net.send_many({2, 3, 4, 5}, Notice{"Servidor reinicia em 5 min."});
    EXPECT_EQ(sink.encodes, 1);
    EXPECT_EQ(sink.peers, (std::vector<int>{2, 3, 4, 5}));
    // The sink was declared after net and is destroyed before it, so the pointer is taken back
    // first.
    net.set_sink(nullptr);
}

TEST(NetFrame, TicksFireInTheirOrderOnceAFrame) {
    // The 30-second countdown lives outside Ticks, which works on the caller's variable; the last
    // check of this test reads it back.
    double save_cd = Ticks::SAVE_INTERVAL;
    Ticks ticks(save_cd);
    std::vector<std::string> fired;
    int seconds = 0;
    int parties = 0;
    ticks.on(Ticks::Slot::SECOND, [&](double) { ++seconds; });
    ticks.on(Ticks::Slot::PARTIES, [&](double) { ++parties; });
    // Subscribed out of order: the 30-s tick still runs marks, foundings, wars, houses, files.
    for (const auto& [slot, name] : std::vector<std::pair<Ticks::Slot, std::string>>{
             {Ticks::Slot::PERSIST, "persist"}, {Ticks::Slot::HOUSES, "houses"}, {Ticks::Slot::WARS, "wars"},
             {Ticks::Slot::FOUNDINGS, "foundings"}, {Ticks::Slot::MARKS, "marks"}}) {
        // The name is copied into the handler because the vector it comes from is gone once the
        // loop ends, long before the first tick.
        ticks.on(slot, [&fired, name = name](double) { fired.push_back(name); });
    }
    // 290 frames of 0.1 s are 29 s, just short of the 30-second tick. The counters have a
    // tolerance of 1 because 0.1 has no exact binary form and the sum drifts slightly.
    for (int frame = 0; frame < 290; ++frame) {
        ticks.update(0.1);
    }
    EXPECT_TRUE(fired.empty());
    EXPECT_NEAR(seconds, 29, 1);
    EXPECT_NEAR(parties, 14, 1);
    // Another 20 frames reach 31 s and cross the 30-second mark once, so each slot name must
    // appear exactly once.
    for (int frame = 0; frame < 20; ++frame) {
        ticks.update(0.1);
    }
    EXPECT_EQ(fired, (std::vector<std::string>{"marks", "foundings", "wars", "houses", "persist"}));
    fired.clear();
    seconds = 0;
    // The 500 s are not made up for: the seconds handler runs once, not 500 times, and the
    // countdown returns to its full interval with no debt carried over.
    ticks.update(500.0);  // a stalled frame fires each slot once, and starts them afresh
    EXPECT_EQ(fired.size(), 5u);
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ(save_cd, Ticks::SAVE_INTERVAL);
}

TEST(NetFrame, APeerPastItsBudgetIsDroppedThenLetGo) {
    PeerBudget budget;
    std::int64_t now = 0;
    // An honest client: ten calls a second for a minute, never dropped.
    for (int i = 0; i < 600; ++i, now += 100) {
        ASSERT_EQ(budget.admit(2, 300, now), PeerBudget::Verdict::TAKEN);
    }
    // A flood: the burst passes, then drops, one told a second, and after 5 s it is let go.
    int taken = 0;
    int told = 0;
    std::int64_t first_drop = -1;
    PeerBudget::Verdict last = PeerBudget::Verdict::TAKEN;
    // One call per millisecond, ten times the refill. The bound of 70,000 ends the loop if the
    // disconnection never comes, and the checks then fail instead of hanging.
    for (; now < 70'000 && last != PeerBudget::Verdict::DISCONNECT; now += 1) {
        last = budget.admit(3, 100, now);
        taken += last == PeerBudget::Verdict::TAKEN ? 1 : 0;
        told += last == PeerBudget::Verdict::DROPPED_AND_TOLD ? 1 : 0;
        if (last != PeerBudget::Verdict::TAKEN && first_drop < 0) {
            first_drop = now;
        }
    }
    EXPECT_EQ(last, PeerBudget::Verdict::DISCONNECT);
    // Each millisecond takes one call from the burst and gives back 0.1, a net loss of 0.9, so 200
    // / 0.9 is about 222 ms until the first drop.
    EXPECT_NEAR(first_drop, 60'000 + 222, 5);  // the burst of 200, refilling at 100 a second
    // The loop steps the clock once more after the last verdict, hence the minus 1.
    EXPECT_NEAR(now - 1 - first_drop, 5'000, 2);
    EXPECT_NEAR(told, 5, 1);
    // Bytes count as well as calls.
    EXPECT_EQ(budget.admit(4, 600 * 1024, 0), PeerBudget::Verdict::DROPPED_AND_TOLD);
}

TEST(NetFrame, AStartRefusesTwoHandlersForOneCallAndABrokenWorldDescription) {
    const test::TempDir folder;
    const auto map = folder / "maps" / "quelmar.otbm";
    ASSERT_EQ(test::write_flat_map(map, 8), "");
    ManualClock clock;
    {
        Net net(UserArgs({"--testserver"}), clock);
        testing::internal::CaptureStderr();
        net.on<Move>([](const Move&) {});  // the core's server half already handles c_move
        // The clash is found when the server starts, not when the handler is registered, and the
        // refused Net must not be left half started as a server.
        const StartResult started = net.start_server(ServerOptions::quiet(folder / "a", map));
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(started.ok);
        EXPECT_EQ(started.reason, "a chamada Net.c_move tem dois tratadores");
        EXPECT_FALSE(net.is_server());
    }
    // The JSON breaks off inside its list. The file lies beside the map, and the start has to name
    // it in its reason.
    ASSERT_EQ(write_file_atomic(folder / "maps" / "quelmar-world.json", "{\"dungeons\": ["), "");
    Net net(UserArgs({"--testserver"}), clock);
    testing::internal::CaptureStderr();
    const StartResult started = net.start_server(ServerOptions::quiet(folder / "b", map));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started.ok);
    EXPECT_NE(started.reason.find("quelmar-world.json"), std::string::npos) << started.reason;
    EXPECT_FALSE(net.is_server());
    // The refusal comes before any account file is created, so a failed start leaves no
    // accounts.json in the new folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "b" / "accounts.json"));
}

TEST(NetFrame, ANewcomerToAFullServerIsToldAtOnce) {
    const test::TempDir folder;
    ASSERT_EQ(test::write_flat_map(folder / "maps" / "quelmar.otbm", 8), "");
    ManualClock clock;
    Net server(UserArgs({"--testserver"}), clock);
    ServerOptions options = ServerOptions::quiet(folder / "server", folder / "maps" / "quelmar.otbm");
    options.listen = true;
    // Port 0 lets the system pick a free one; bound_port then tells the clients where to connect.
    options.port = 0;
    ASSERT_TRUE(server.start_server(options));
    const auto port = server.transport().bound_port();

    std::vector<std::unique_ptr<RpcHost>> clients;
    std::vector<std::string> answers;
    // Server and clients share this one thread, so each must be polled in turn or nobody would
    // make progress. With 600 rounds and 2 ms of sleep each, a condition that never comes true
    // ends the wait after little more than a second.
    const auto pump = [&](auto done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            server.update(0.0);
            for (auto& c : clients) {
                c->poll(0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    testing::internal::CaptureStdout();
    // The <= is deliberate: it opens MAX_CLIENTS + 1 connections, the last being the one too many.
    for (std::size_t i = 0; i <= Net::MAX_CLIENTS; ++i) {
        auto client = std::make_unique<RpcHost>();
        ASSERT_EQ(client->connect("127.0.0.1", port), "");
        client->on_call = [&answers](int, const RpcCall& call) {
            if (call.name == "s_login_result") {
                answers.push_back(call.args[1].get<std::string>());
            }
        };
        clients.push_back(std::move(client));
        RpcHost& last = *clients.back();
        // Waiting for each id before opening the next connection keeps the arrivals in order, so
        // it is surely the last client that finds the server full. That one gets an id as well.
        pump([&] { return last.my_id() != 0; });
        ASSERT_NE(last.my_id(), 0) << "client " << i;
    }
    pump([&] { return !answers.empty(); });
    const std::string log = testing::internal::GetCapturedStdout();
    // Exactly one answer is expected: those who found room sent no login and so hear nothing, and
    // the newcomer is told without having asked.
    EXPECT_EQ(answers, (std::vector<std::string>{"Servidor cheio."}));
    EXPECT_NE(log.find("SERVIDOR cheio: conexão recusada"), std::string::npos) << log;
    server.stop_server();
}

}  // namespace
}  // namespace quelmar
