/*
 * Runs the fort sieges on a clock that the tests move by hand, and checks their schedule, scoring,
 * winners and what an owner gains. Guilds, owners and bounties are written as server files before
 * the world starts, since the server reads them then, and each test makes sure of the start before
 * it goes on. With --siege-now a siege opens after three seconds, and from there the heroes'
 * places around BASTION_SITE and the length of each run decide who scores. The last tests feed in
 * damaged files and compare the text on disk afterwards.
 */
#include <gtest/gtest.h>

#include "net/realm/realm_world.hpp"

namespace quelmar::test {
namespace {

// One minute before the bastion's slot, so SAT_1959 + 60 is the slot itself in all the sums below.
constexpr std::int64_t SAT_1959 = 1'798'315'140;  // Saturday 2026-12-26 19:59 UTC
constexpr std::int64_t HOUR = 3600;
constexpr std::int64_t DAY = 86400;

// Returns FORTS.size() for an unknown key, so check the result before using it as an index.
std::size_t fort_index(std::string_view key) {
    for (std::size_t i = 0; i < FORTS.size(); ++i) {
        if (FORTS[i].key == key) {
            return i;
        }
    }
    return FORTS.size();
}

// Relies on the bastion being first in FORTS. The reference shows the live state, so it is asked
// for again after time has run.
const FortState& bastion(RealmWorld& w) { return w.realm().forts()[0]; }

// Compares only the start of each line, so a test may leave out the rest of an announcement.
bool heard(const std::vector<std::string>& lines, std::string_view start) {
    for (const std::string& line : lines) {
        if (line.starts_with(start)) {
            return true;
        }
    }
    return false;
}

TEST(RealmSieges, TheScheduleFollowsTheUtcWeek) {
    struct Case {
        const char* what;
        std::int64_t now;
        const char* fort;
        std::int64_t expected;
    };
    // The slot's own minute already counts as past: asked at 20:00 sharp, the answer is a week
    // later. The other forts are counted from the same Saturday 20:00, so Sunday 18:00 is 22 hours
    // on and the Wednesday slot 4 days.
    const Case cases[] = {
        {"one minute before the bastion's hour", SAT_1959, "bastiao", SAT_1959 + 60},
        {"at the bastion's hour: next week", SAT_1959 + 60, "bastiao", SAT_1959 + 60 + 7 * DAY},
        {"an hour later: next week", SAT_1959 + 60 + HOUR, "bastiao", SAT_1959 + 60 + 7 * DAY},
        {"Sunday morning to Saturday", SAT_1959 + 60 + 14 * HOUR, "bastiao", SAT_1959 + 60 + 7 * DAY},
        {"Saturday evening to Sunday 18:00", SAT_1959, "cidadela", SAT_1959 + 60 + 22 * HOUR},
        {"Saturday to Wednesday", SAT_1959, "atalaia", SAT_1959 + 60 + 4 * DAY},
    };
    RealmWorld w;
    ASSERT_TRUE(w.started) << w.started.reason;
    for (const Case& c : cases) {
        // The fifth case sets the clock back. That does no harm because the schedule is asked
        // directly and the world never runs in between.
        w.clock.set_unix_time(c.now);
        const FortDef& def = *fort_def(c.fort);
        EXPECT_EQ(w.realm()._next_siege_time(def.wd, def.hour), static_cast<double>(c.expected)) << c.what;
    }
}

TEST(RealmSieges, ARestartDropsTheRunningSiegeForNextWeeksSlot) {
    TempDir keep;
    // The first world lives only inside this lambda. Its folder is copied into one that outlasts
    // it, so the second server starts from what the first one saved.
    const std::filesystem::path copy_dir = [&] {
        // Starts two seconds before the slot, so a run of three seconds carries it into the siege.
        RealmWorld w({"--testserver"}, {}, SAT_1959 + 58);
        EXPECT_TRUE(w.started) << w.started.reason;
        w.run(3.0);
        EXPECT_TRUE(bastion(w).active);
        w.net()._persist();
        // Saving alone is not enough here: the files must be written out before the folder is
        // copied.
        w.net().flush_files();
        const auto out = keep.path() / "copy";
        std::filesystem::copy(w.folder.path(), out, std::filesystem::copy_options::recursive);
        return out;
    }();
    ManualClock clock;
    // Ten seconds into the slot. The saved siege would still be going on, which is why a restart
    // has to decide about it.
    clock.set_unix_time(SAT_1959 + 70);
    ItemFlagTables flags{256};
    flags.ground[100] = 1;
    Net fresh(UserArgs({"--testserver"}), clock);
    fresh.item_flags = &flags;
    const StartResult started =
        fresh.start_server(ServerOptions::quiet(copy_dir / "server", copy_dir / "maps" / "quelmar.otbm"));
    ASSERT_TRUE(started) << started.reason;
    const FortState& state = fresh.realm().server().forts()[0];
    EXPECT_FALSE(state.active);
    // The slot that was under way is not opened a second time; the fort waits for the same hour a
    // week later.
    EXPECT_EQ(state.next, static_cast<double>(SAT_1959 + 60 + 7 * DAY));
    fresh.stop_server();
}

TEST(RealmSieges, SiegeNowStartsInThreeSecondsAndATestServerEndsItAMinuteLater) {
    RealmWorld w({"--testserver", "--siege-now"});
    ASSERT_TRUE(w.started) << w.started.reason;
    const int ana = w.join("Ana");
    w.run(2.5);
    EXPECT_FALSE(bastion(w).active);
    w.run(1.0);
    ASSERT_TRUE(bastion(w).active);
    // On a test server a siege lasts 60 seconds, so its start is worked out from its end. It must
    // lie within a second of now, half a second after the expected start.
    const double start = bastion(w).until - 60.0;
    EXPECT_NEAR(start, w.now(), 1.0);
    EXPECT_TRUE(heard(w.chat(ana), "O CERCO AO BASTIÃO ESQUECIDO COMEÇOU! Guildas, segurem a bandeira entre Aurora e Khazmor."));
    EXPECT_TRUE(heard(w.chat(ana), "O CERCO À ATALAIA DAS BRUMAS COMEÇOU!"));
    // It ends at the first scoring after its minute.
    w.run(60.0);
    // Started at about 3 seconds, its minute is over at 63, and the clock now stands at 63.5. It
    // is still active because the end is only noticed at a scoring, which the next ten seconds
    // bring.
    EXPECT_TRUE(bastion(w).active);
    w.run(10.0);
    EXPECT_FALSE(bastion(w).active);
    EXPECT_TRUE(heard(w.chat(ana), "O cerco ao Bastião Esquecido terminou sem vencedor. Continua com ninguém."));
}

TEST(RealmSieges, OnlyAGuildAloneOnTheFlagScores) {
    // Six members stand on the flag but add 5 in ten seconds, not 6, as the checks below show.
    std::vector<std::string> lions{"Leo1", "Leo2", "Leo3", "Leo4", "Leo5", "Leo6"};
    RealmWorld w({"--testserver", "--siege-now"},
                 {{"guilds.json", guilds_file({{"Leões", lions}, {"Lobos", {"Lobo"}}})}});
    ASSERT_TRUE(w.started) << w.started.reason;
    for (const std::string& name : lions) {
        w.join(name, BASTION_SITE);
    }
    // Ten tiles away the wolf does not contest the flag, so the lions score alone at first.
    const int wolf = w.join("Lobo", {BASTION_SITE.x + 10, BASTION_SITE.y, 7});
    w.run(3.5);
    ASSERT_TRUE(bastion(w).active);
    w.run(10.0);
    // How many scorings fall into the first run is left open, so the test asks only for a multiple
    // of 5 and measures the next steps from there.
    const std::int64_t alone = bastion(w).points_of("Leões");
    EXPECT_EQ(alone % 5, 0);
    EXPECT_GE(alone, 5);
    w.run(10.0);
    EXPECT_EQ(bastion(w).points_of("Leões"), alone + 5);
    // Three tiles off in both directions is close enough to contest. One wolf against six lions
    // stops the scoring for both guilds.
    w.move(wolf, {BASTION_SITE.x + 3, BASTION_SITE.y - 3, 7});
    w.run(20.0);
    EXPECT_EQ(bastion(w).points_of("Leões"), alone + 5) << "a contested flag scores nothing";
    EXPECT_EQ(bastion(w).points_of("Lobos"), 0);
    EXPECT_FALSE(w.args_to(wolf, "s_siege").empty());
}

TEST(RealmSieges, AKillInTheZoneScoresWithoutAMarkOrABountyClaim) {
    RealmWorld w({"--testserver", "--siege-now"},
                 {{"guilds.json", guilds_file({{"Leões", {"Leo"}}, {"Lobos", {"Lobo"}}})},
                  {"bounties.json", R"({"lobo": {"name": "Lobo", "gold": 5000, "from": ["Zé"]}})"}});
    ASSERT_TRUE(w.started) << w.started.reason;
    // Both stand away from the flag but still inside the siege zone, where a kill counts.
    const int lion = w.join("Leo", {BASTION_SITE.x + 8, BASTION_SITE.y, 7});
    const int wolf = w.join("Lobo", {BASTION_SITE.x + 9, BASTION_SITE.y, 7});
    w.run(3.5);
    ASSERT_TRUE(bastion(w).active);
    EXPECT_TRUE(w.realm().siege_pvp(w.record(lion), w.record(wolf)));
    // The victim comes first here and the killer second, the other way round from claim_bounty.
    w.died(wolf, lion);
    EXPECT_EQ(bastion(w).points_of("Leões"), 5);
    // Leo is from another guild and would be able to claim the 5000 elsewhere. A siege kill leaves
    // the bounty in place and puts no unjust kill or mark on the killer.
    EXPECT_TRUE(w.realm().bounties().contains("lobo"));
    EXPECT_TRUE(json_list(w.net().accounts.get(w.record(lion).acc), "unjust").empty());
    EXPECT_EQ(w.record(lion).skull, 0);
}

TEST(RealmSieges, WinnersAndTiesKeepTheScoringOrder) {
    // Zeta scored first: the file keeps that order, which sorted keys would lose.
    const std::string forts =
        R"({"bastiao": {"owner": "Velha", "next": 0, "points": {"Zeta": 10, "Alfa": 10}, "active": false, "until": 0}})";
    RealmWorld w({"--testserver"}, {{"forts.json", forts}, {"guilds.json", guilds_file({{"Alfa", {"Al"}}, {"Zeta", {"Ze"}}})}});
    ASSERT_TRUE(w.started) << w.started.reason;
    ASSERT_EQ(bastion(w).points.size(), 2u);
    EXPECT_EQ(bastion(w).points[0].first, "Zeta");
    // Velha is not among the guilds in the file, yet the owner is loaded as written.
    EXPECT_EQ(bastion(w).owner, "Velha");
    w.net()._persist();
    w.net().flush_files();
    std::ifstream in(w.folder.path() / "server" / "forts.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The positions in the raw text are compared, because reading the file into an object with
    // sorted keys would hide the order.
    EXPECT_LT(text.find("Zeta"), text.find("Alfa")) << text;

    // A live tie: Zeta first on the flag, then Alfa for as long.
    RealmWorld live({"--testserver", "--siege-now"}, {{"guilds.json", guilds_file({{"Alfa", {"Al"}}, {"Zeta", {"Ze"}}})}});
    ASSERT_TRUE(live.started) << live.started.reason;
    const TilePos away{BASTION_SITE.x + 20, BASTION_SITE.y + 20, 7};
    const int zeta = live.join("Ze", BASTION_SITE);
    const int alfa = live.join("Al", away);
    live.run(3.5);
    ASSERT_TRUE(bastion(live).active);
    // Each guild holds the flag alone for ten seconds, so both get the same number of scorings.
    // The other hero waits 20 tiles away to avoid contesting it.
    live.run(10.0);
    live.move(zeta, away);
    live.move(alfa, BASTION_SITE);
    live.run(10.0);
    live.move(alfa, away);
    // The test is about a tie, so it stops here if the points differ.
    ASSERT_EQ(bastion(live).points_of("Zeta"), bastion(live).points_of("Alfa"));
    // Brings the clock to 73.5 seconds, past the end at 63 and the scoring that closes the siege.
    live.run(50.0);
    EXPECT_FALSE(bastion(live).active);
    // Both have the same points and Zeta wins for scoring first. Alphabetical order would have
    // chosen Alfa.
    EXPECT_EQ(bastion(live).owner, "Zeta");
    EXPECT_TRUE(heard(live.chat(alfa), "A guilda Zeta conquistou o Bastião Esquecido com 2 pontos!"));
}

TEST(RealmSieges, ASiegeWithoutPointsLeavesTheOwner) {
    // This file knows a single owner, which goes to the bastion. The other forts start without
    // one.
    RealmWorld w({"--testserver", "--siege-now"}, {{"siege.json", R"({"owner": "Lobos", "points": {}})"}});
    ASSERT_TRUE(w.started) << w.started.reason;
    EXPECT_EQ(bastion(w).owner, "Lobos") << "the older file names the bastion's owner";
    EXPECT_EQ(w.realm().forts()[1].owner, "");
    const int ana = w.join("Ana");
    // Covers the three seconds before the start, the minute of the siege and the scoring that ends
    // it.
    w.run(70.0);
    EXPECT_EQ(bastion(w).owner, "Lobos");
    EXPECT_TRUE(heard(w.chat(ana), "O cerco ao Bastião Esquecido terminou sem vencedor. Continua com Lobos."));
}

TEST(RealmSieges, MarketTaxGoesToAnOwnerThatStillExists) {
    // Fantasma owns the bastion but is missing from guilds.json, while Leões exists. Only the
    // second may earn from its fort.
    const std::string forts = R"({"bastiao": {"owner": "Fantasma", "next": 0, "points": {}, "active": false, "until": 0},
                                 "atalaia": {"owner": "Leões", "next": 0, "points": {}, "active": false, "until": 0}})";
    RealmWorld w({"--testserver"}, {{"forts.json", forts}, {"guilds.json", guilds_file({{"Leões", {"Leo"}}})}});
    ASSERT_TRUE(w.started) << w.started.reason;
    struct Case {
        const char* town;
        double rate;
        const char* guild;
    };
    // The basic rate is 2 percent with no guild to receive a share. Lunaria and Porto Brisa answer
    // to the atalaia, so they pay 5 percent and name Leões. Aurora and Khazmor stay at the basic
    // rate although the bastion's file names an owner.
    for (const Case& c : {Case{"Aurora", 0.02, ""}, Case{"Khazmor", 0.02, ""}, Case{"Lunaria", 0.05, "Leões"},
                          Case{"Porto Brisa", 0.05, "Leões"}, Case{"Pedranegra", 0.02, ""}}) {
        const MarketTax tax = w.net().realm().market_tax(c.town);
        EXPECT_DOUBLE_EQ(tax.rate, c.rate) << c.town;
        EXPECT_EQ(tax.guild, c.guild) << c.town;
    }
    EXPECT_EQ(w.net().realm().forts_of("Leões"), Json::array({"Atalaia das Brumas"}));
    // Forts without an owner hold an empty name, so an empty guild name must not be matched
    // against them.
    EXPECT_EQ(w.net().realm().forts_of(""), Json::array());
}

TEST(RealmSieges, FlagsStandOnOpenGroundAndEachFortHasItsOwnCave) {
    RealmWorld w;
    ASSERT_TRUE(w.started) << w.started.reason;
    EXPECT_EQ(w.realm().site_of("bastiao"), BASTION_SITE);
    std::set<std::pair<int, int>> rooms;
    for (const FortDef& def : FORTS) {
        const TilePos site = w.realm().site_of(def.key);
        EXPECT_TRUE(w.net().map->is_walkable(site)) << def.key;
        EXPECT_FALSE(w.net().map->is_protection_zone(site)) << def.key;
        const TilePos room = w.realm().room_of(def.key);
        // An x of -1 is the sign for a fort without a cave.
        EXPECT_NE(room.x, -1) << def.key;
        // The set drops duplicates, so a size of 3 below proves that no two forts share an
        // entrance.
        rooms.insert({room.x, room.y});
    }
    EXPECT_EQ(rooms.size(), 3u);
    EXPECT_EQ(w.realm().room_of("bastiao"), CAVES[0]) << "the first fort takes the nearest cave";
    EXPECT_EQ(fort_index("cidadela"), 2u);
}

}  // namespace
}  // namespace quelmar::test

namespace quelmar::test {
namespace {

// Opened in binary mode so that line endings are not changed and the text can be compared byte for
// byte.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RealmFiles, ARecordOfTheWrongKindIsKeptAsItWasAndNothingIsBuiltOverIt) {
    // These records are written with sorted keys and no spaces, the form in which the server saves
    // them. The searches at the end compare text, so another layout would fail even if the content
    // survived.
    const std::string bad_bounty = R"({"from":[],"gold":"muito","name":"Bob"})";
    const std::string bad_stall = R"({"items":[],"owner_name":"Bia","pos":[3,3],"title":"B"})";
    // Each bad record has one field of the wrong kind: gold as a word, a place with two
    // coordinates instead of three, an owner given as a number. The sound record of Zed beside
    // them must still load.
    RealmWorld w({"--testserver"},
                 {{"bounties.json", R"({"bob": )" + bad_bounty + R"(, "zed": {"name": "Zed", "gold": 1500, "from": ["Ana"]}})"},
                  {"shops.json", R"({"cbia3": )" + bad_stall + "}"},
                  {"forts.json", R"({"bastiao": {"owner": 7}})"}});
    ASSERT_TRUE(w.started) << w.started.reason;
    EXPECT_EQ(w.realm().bounties().size(), 1u);
    const int ana = w.join("Ana");
    const int bob = w.join("Bob");
    const int bia = w.join("Bia", {3, 3, 7});
    // The damaged stall is stored under this key, so the rest of the test only means something if
    // Bia got that account.
    ASSERT_EQ(w.record(bia).acc, "cbia3");
    // Bob may now lawfully carry a bounty, so the refusal below can only come from his damaged
    // record.
    w.net().accounts.mut(w.record(bob).acc)["unjust"] = Json::array({w.now()});
    w.pay_gold(ana, 1000);
    w.realm_call(ana, "bounty", "Bob", 1000);
    EXPECT_EQ(w.mailed_gold(ana), 1000) << "the damaged record is not replaced";
    w.realm_call(bia, "shop_open", "Nova", 0, Json::parse(R"([["pocao_vida", 1, 10, {}]])"));
    // Her goods come back by mail for the same reason: a new stall would overwrite the stored one.
    EXPECT_EQ(w.mail(bia).size(), 1u);
    w.net()._persist();
    w.net().flush_files();
    const auto dir = w.folder.path() / "server";
    // After a save the damaged records stand unchanged next to the loaded ones, so someone can
    // still repair them by hand.
    EXPECT_NE(file_text(dir / "bounties.json").find(R"("bob":)" + bad_bounty), std::string::npos) << file_text(dir / "bounties.json");
    EXPECT_NE(file_text(dir / "bounties.json").find("\"zed\""), std::string::npos);
    EXPECT_NE(file_text(dir / "shops.json").find(R"("cbia3":)" + bad_stall), std::string::npos) << file_text(dir / "shops.json");
    EXPECT_NE(file_text(dir / "forts.json").find(R"("bastiao":{"owner":7})"), std::string::npos) << file_text(dir / "forts.json");
}

TEST(RealmFiles, AWholeFileThatCannotBeReadStopsTheStartAndStaysAsItWas) {
    for (const char* file : {"shops.json", "bounties.json", "forts.json", "siege.json"}) {
        // The first text is not JSON at all. The second is valid JSON but a list where an object
        // is expected, and it must stop the start just the same.
        for (const char* bytes : {"{", "[1, 2]"}) {
            RealmWorld w({"--testserver"}, {{file, bytes}});
            EXPECT_FALSE(w.started) << file << " " << bytes;
            // The reason has to name the file, so that whoever runs the server knows which one to
            // look at.
            EXPECT_NE(w.started.reason.find(file), std::string::npos) << w.started.reason;
            // A refused start must not save anything over the file, or its content would be lost.
            EXPECT_EQ(file_text(w.folder.path() / "server" / file), bytes);
        }
    }
}

}  // namespace
}  // namespace quelmar::test
