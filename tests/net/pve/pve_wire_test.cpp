// The monster calls on the wire: what their decoders take, hold and refuse, and what a client
// hands its world, through the real codec.
#include <gtest/gtest.h>

#include "net/in_process_link.hpp"
#include "pve_rig.hpp"

namespace quelmar::test::pve {
namespace {

// Checks the monster calls at three depths. First single decoders are fed handwritten JSON, and
// the refusal text returned here, empty when the call was taken, is compared with the expected
// one. Then records are encoded and decoded again and must come back equal. Last, a server and two
// clients are joined by an in-process link and a kill is followed from the client's hit to the
// world object that hears of it.
template <typename Call>
std::string why(const Json& args) {
    return protocol::decode_checked<Call>(args).why;
}

// Each row states a payload and the exact refusal. The text opens with the argument at fault and,
// for lists of monsters, the index of the bad entry, so a change of wording or of the check that
// fires first shows up here.
TEST(PveWire, TheDecodersTakeHoldAndRefuse) {
    using namespace protocol;
    // An addition may end after the eighth field; the label and the kind are the optional last
    // two. The cases nest these inside two more arrays: the outer one is the argument list, the
    // inner one the list of entries.
    const Json add10 = Json::array({7, "Lobo", 5, 6, 7, 1, 30, 40, "Invasor do Véu", "inv"});
    const Json add8 = Json::array({7, "Lobo", 5, 6, 7, 1, 30, 40});
    struct Case {
        std::string what;
        std::string refusal;  // "" taken
        std::function<std::string()> decode;
    };
    // The limit of 1369 entries is 37 * 37, one monster for each tile of a view reaching 18 tiles
    // to either side of the player, so 1370 is the smallest list refused. An update may omit its
    // maximum, which is why six fields pass and five do not.
    const std::vector<Case> cases{
        {"an addition of ten", "", [&] { return why<MobAdd>(Json::array({Json::array({add10})})); }},
        {"an addition of eight", "", [&] { return why<MobAdd>(Json::array({Json::array({add8})})); }},
        {"an addition of seven", "entries entrada 0: não é [id, nome, x, y, z, direção, vida, máximo, rótulo, tipo]",
         [&] { return why<MobAdd>(Json::array({Json::array({Json::array({7, "Lobo", 5, 6, 7, 1, 30})})})); }},
        {"an addition off the map", "entries entrada 0: posição fora do mapa",
         [&] { return why<MobAdd>(Json::array({Json::array({Json::array({7, "Lobo", 5, 70000, 7, 1, 30, 40})})})); }},
        {"a facing of 4", "entries entrada 0: direção fora de 0 a 3",
         [&] { return why<MobAdd>(Json::array({Json::array({Json::array({7, "Lobo", 5, 6, 7, 4, 30, 40})})})); }},
        {"a view past one monster a tile", "entries acima de 1369 entradas",
         [&] { return why<MobAdd>(Json::array({Json(std::vector<Json>(1370, add8))})); }},
        {"an update of six", "", [&] { return why<MobUpd>(Json::array({Json::array({Json::array({7, 5, 6, 7, 1, 30})})})); }},
        {"an update of five", "entries entrada 0: não é [id, x, y, z, direção, vida, máximo]",
         [&] { return why<MobUpd>(Json::array({Json::array({Json::array({7, 5, 6, 7, 1})})})); }},
        {"a negative id to delete", "ids fora de 0 a 2147483647", [&] { return why<MobDel>(Json::array({Json::array({-1})})); }},
        {"negative attack damage", "dmg fora de 0 a 2147483647",
         [&] { return why<MobAttack>(Json::array({7, 2, -1, 0})); }},
        {"a negative missile", "missile fora de 0 a 65535", [&] { return why<MobAttack>(Json::array({7, 2, 5, -4})); }},
        {"a share of 1.5", "share fora de 0 a 1",
         [&] { return why<MobReward>(Json::array({7, "Lobo", 5, 6, 7, 1.5, true, Json::object()})); }},
        {"a negative multiplier", "extra xp não é número finito a partir de 0",
         [&] { return why<MobReward>(Json::array({7, "Lobo", 5, 6, 7, 0.5, true, Json{{"xp", -1.0}}})); }},
        {"any kind text", "",
         [&] { return why<MobReward>(Json::array({7, "Lobo", 5, 6, 7, 0.5, false, Json{{"kind", "qualquer"}}})); }},
        {"an extra with a stranger key", "extra chave desconhecida",
         [&] { return why<MobReward>(Json::array({7, "Lobo", 5, 6, 7, 0.5, false, Json{{"ouro", 1}}})); }},
        {"a known effect", "", [&] { return why<MobEffect>(Json::array({MobFx::scale("Vorthak, o Devorador", 2)})); }},
        {"an unknown effect", "fx kind desconhecido", [&] { return why<MobEffect>(Json::array({Json{{"kind", "boom"}}})); }},
        {"an effect without a kind", "fx kind ausente", [&] { return why<MobEffect>(Json::array({Json{{"id", 3}}})); }},
        {"a known event", "", [&] { return why<WorldEvent>(Json::array({ServerEvent::inv_progress("Aurora", 3)})); }},
        {"an unknown event", "event type desconhecido",
         [&] { return why<WorldEvent>(Json::array({Json{{"type", "festa"}}})); }},
        {"a test spawn off the map", "tile fora do mapa",
         [&] { return why<TestSpawn>(Json::array({"Lobo", -1, 5, 7})); }},
    };
    // The lambdas hold add8 and add10 by reference and run only here, so both must stay alive
    // until this loop ends.
    for (const Case& c : cases) {
        EXPECT_EQ(c.decode(), c.refusal) << c.what;
    }
}

// Odd health is corrected, not refused: the reader returns no error and changes the numbers.
TEST(PveWire, HealthIsHeldAsTheMirrorHoldsIt) {
    struct Case {
        Json entry;
        std::int64_t hp;
        std::int64_t max_hp;
    };
    // The maximum is raised to at least 1 first, then health is held between 0 and that maximum.
    // So 90 of 40 becomes 40 of 40, and 5 of 0 becomes 1 of 1; in the other order the last two
    // rows would keep 5.
    const std::vector<Case> cases{
        {Json::array({1, "Lobo", 5, 5, 7, 2, 90, 40}), 40, 40},
        {Json::array({1, "Lobo", 5, 5, 7, 2, -9, 40}), 0, 40},
        {Json::array({1, "Lobo", 5, 5, 7, 2, 5, 0}), 1, 1},
        {Json::array({1, "Lobo", 5, 5, 7, 2, 5, -3}), 1, 1},
    };
    for (const Case& c : cases) {
        MobAddEntry entry;
        ASSERT_EQ(MobAddEntry::read_value(c.entry, entry), "") << c.entry.dump();
        EXPECT_EQ(entry.hp, c.hp) << c.entry.dump();
        EXPECT_EQ(entry.max_hp, c.max_hp) << c.entry.dump();
        EXPECT_EQ(entry.label, "");
    }
    MobUpdEntry upd;
    ASSERT_EQ(MobUpdEntry::read_value(Json::array({1, 5, 5, 7, 2, 90, 40}), upd), "");
    EXPECT_EQ(upd.hp, 40);
    // Without a maximum there is no upper bound to apply, so only the floor of 0 holds: -4 becomes
    // 0.
    ASSERT_EQ(MobUpdEntry::read_value(Json::array({1, 5, 5, 7, 2, -4}), upd), "");
    EXPECT_EQ(upd.hp, 0);
    // The same record was filled a moment ago from an entry with a maximum of 40. Reading one
    // without must clear it, or a stale maximum would pass for a new one.
    EXPECT_FALSE(upd.max_hp);
    MobRewardExtra extra;
    // An empty object is a valid extra: absent multipliers read as 1, which leaves a reward
    // unchanged, and absent texts read as empty.
    ASSERT_EQ(MobRewardExtra::read_value(Json::object(), extra), "");
    EXPECT_EQ(extra, (MobRewardExtra{1.0, 1.0, "", ""})) << "a missing multiplier is 1";
}

TEST(PveWire, EveryRecordComesBackAsItWent) {
    using namespace protocol;
    const MobAddEntry add{9, "Ocultista", TilePos{3, 4, 7}, 3, 12, 50, "Invasor do Véu", "inv"};
    const MobUpdEntry upd{9, TilePos{4, 4, 7}, 1, 11, 50};
    // 1.5 here and the share of 0.25 below are exact in binary, so the trip through the codec can
    // be compared without a tolerance.
    const MobRewardExtra extra{1.5, 1.5, "inv", "Invasor do Véu"};
    EXPECT_EQ(decode<MobAdd>(encode(MobAdd{std::vector<MobAddEntry>{add}}))->entries.value, std::vector<MobAddEntry>{add});
    EXPECT_EQ(decode<MobUpd>(encode(MobUpd{std::vector<MobUpdEntry>{upd}}))->entries.value, std::vector<MobUpdEntry>{upd});
    const auto reward = decode<MobReward>(encode(MobReward{9, "Ocultista", TilePos{3, 4, 7}, 0.25, true, extra}));
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->extra.value, extra);
    EXPECT_DOUBLE_EQ(reward->share.value, 0.25);
    // These come from the builders the server side uses, so a builder and the decoder's list of
    // known kinds cannot drift apart unnoticed.
    for (const Json& fx : {MobFx::heal(1, 5, TilePos{1, 2, 7}), MobFx::summon("Mestre", {TilePos{1, 2, 7}, TilePos{2, 2, 7}}),
                           MobFx::phase(1, "Titã", 2, TilePos{1, 2, 7}), MobFx::tele(TilePos{1, 2, 7}, 2, 1.4, "Titã"),
                           MobFx::scale("Vorthak", 3)}) {
        EXPECT_EQ(decode<MobEffect>(encode(MobEffect{fx}))->fx.value, fx);
    }
    // Makes one event long, with 128 ids and 128 names of 20 letters, to show that the decoder's
    // size limits leave room for it.
    std::vector<int> peers(128);
    std::vector<std::string> names(128, std::string(20, 'n'));
    for (const Json& event : {ServerEvent::wb_start("Titã", "Vale", TilePos{1, 2, 7}, true), ServerEvent::wb_end("Titã", true, {"Ana"}),
                              ServerEvent::inv_start("Aurora", 3, false), ServerEvent::inv_end("Aurora", true, false),
                              ServerEvent::final_room(peers, names)}) {
        EXPECT_EQ(decode<WorldEvent>(encode(WorldEvent{event}))->event.value, event);
    }
}

// A client on the other end of the real codec: what the server says reaches its world, and
// nothing does while no world is attached.
TEST(PveWire, TheClientHandsTheMonsterCallsToItsWorld) {
    ItemFlagTables flags(2000);
    flags.ground[GROUND] = 1;
    InProcessLink::Options options;
    // The options keep a pointer, not a copy, so flags is declared before the link and outlives
    // it.
    options.flags = &flags;
    // Writes the map and then its spawn file, at the path derived from the map's. A returned text
    // is the reason for failure, and a map that could not be saved ends the job before the spawns
    // are written.
    options.write_world = [](const std::filesystem::path& map_path) {
        std::filesystem::create_directories(map_path.parent_path());
        if (std::string e = OtbmWriter::save(pve_map(), map_path); !e.empty()) {
            return e;
        }
        return write_file_atomic(SpawnFile::path_for_map(map_path),
                                 spawn_xml("<spawn centerx=\"50\" centery=\"50\" centerz=\"7\" radius=\"2\">\n"
                                           "<monster name=\"Lobo\" x=\"0\" y=\"0\"/>\n</spawn>\n"));
    };
    InProcessLink link(2, options);
    RecordingWorld world;
    ASSERT_TRUE(link.login(0, "ana"));
    ASSERT_TRUE(link.login(1, "bia"));
    // Only client 0 gets a world. Client 1 is the control: it receives calls with nowhere to hand
    // them.
    link.client(0).world = &world;
    std::vector<std::string> heard;
    // The tap is set before anyone enters, so the first additions are heard too.
    link.client(1).set_call_tap([&](int, const RpcCall& call) { heard.push_back(call.name); });
    link.game(0).level = 300;
    link.enter(0, "Ana", TilePos{51, 50, 7});
    link.enter(1, "Bia", TilePos{52, 50, 7});
    link.step(0.4);
    ASSERT_EQ(world.added.size(), 1u);
    const MobAddEntry wolf = world.added[0];
    EXPECT_EQ(wolf.name, "Lobo");
    EXPECT_TRUE(wolf.pos == (TilePos{50, 50, 7}));
    // The damage cap follows the level in the server's own record. At 300 the 100,000 reported
    // below is held to 7580, against 105 at level 1.
    link.server().players.at(link.peer(0)).level = 300;
    link.client(0).pve().hit(wolf.id, 100'000);
    link.pump();
    ASSERT_EQ(world.rewards.size(), 1u);
    EXPECT_EQ(world.rewards[0]["sid"], wolf.id);
    // Bia never hit, so Ana has the whole share and the loot.
    EXPECT_EQ(world.rewards[0]["share"], 1.0);
    EXPECT_EQ(world.rewards[0]["owner"], true);
    // The death reaches the world as one deletion with its flag set to true. A second entry would
    // mean that an ordinary deletion followed it.
    EXPECT_EQ(world.deleted, (std::vector<std::pair<int, bool>>{{wolf.id, true}}));
    // Bia's client has no world: it hears the same news and does nothing with it.
    EXPECT_NE(std::find(heard.begin(), heard.end(), "s_mob_add"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "s_mob_die"), heard.end());
    // A client without a world must treat these calls as normal traffic, neither failing on them
    // nor counting them as dropped.
    EXPECT_EQ(link.client(1).failed_calls(), 0u);
    EXPECT_EQ(link.client(1).dropped_calls(), 0u);
}

}  // namespace
}  // namespace quelmar::test::pve
