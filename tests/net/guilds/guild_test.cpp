/*
 * Drives guild actions through a simulated server and checks what they leave in the stored guild,
 * in the players' messages and in their mail. Most tests found a guild, send actions as one of its
 * members and then read the record back; forget drops earlier messages, so that exact comparisons
 * see only what follows. Where time matters, later moves the clock ahead and run lets the server
 * work through the change. Besides these, the level and war arithmetic is checked on plain
 * numbers, and the store on JSON text, in both directions.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "net/guilds/guild_levels.hpp"
#include "net/guilds/guild_world.hpp"

namespace quelmar::test {
namespace {

// The bounds in the table follow 4000 * (level - 1)^2: level 3 starts at 4 * 4000 = 16000 and
// level 10 at 81 * 4000 = 324000. Level 10 is the last, however large the experience, yet its next
// bound is still worked out as 400000. Negative experience counts as level 1.
TEST(GuildLevels, ExperienceGivesLevelSlotsAndTheLevelsBounds) {
    struct Case {
        std::int64_t xp;
        int level;
        int slots;
        std::int64_t cur;
        std::int64_t next;
    };
    for (const Case& c : {Case{0, 1, 20, 0, 4000}, Case{3999, 1, 20, 0, 4000}, Case{4000, 2, 28, 4000, 16000},
                          Case{16000, 3, 37, 16000, 36000}, Case{324000, 10, 100, 324000, 400000},
                          Case{1'000'000'000, 10, 100, 324000, 400000}, Case{-5, 1, 20, 0, 4000}}) {
        SCOPED_TRACE(c.xp);
        const int level = guild_level_of(c.xp);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(guild_slots(level), c.slots);
        EXPECT_EQ(guild_xp_for(level), c.cur);
        EXPECT_EQ(guild_xp_for(level + 1), c.next);
    }
}

TEST(GuildLevels, TheWarNumberGivesDaysAndGoal) {
    struct Case {
        std::int64_t num, days, goal;
    };
    // The thousands are the days and the rest is the goal: 14050 gives 14 days and 50 kills.
    // Without thousands the days are 7, so 30 means 7 days and 30 kills. Days stop at 14 and the
    // goal is held between 5 and 500: 20002 gives 14 and 5, and 999 gives 7 and 500.
    for (const Case& c : {Case{14050, 14, 50}, Case{30, 7, 30}, Case{20002, 14, 5}, Case{999, 7, 500}, Case{0, 7, 5},
                          Case{1000, 1, 5}}) {
        SCOPED_TRACE(c.num);
        const WarTerms t = war_terms(c.num);
        EXPECT_EQ(t.days, c.days);
        EXPECT_EQ(t.goal, c.goal);
    }
}

// Each action from each rank: done, ignored, or the text the sender is told.
TEST(GuildRights, EachActionByRank) {
    struct Case {
        const char* action;
        const char* rank;  // "" for a player without a guild
        const char* outcome;  // "done", "ignored" or the notice
    };
    const char* WITHDRAW = "Só o líder e o vice sacam do banco da guilda.";
    const char* INVITE = "Só líder, vice ou oficial convidam.";
    // Refusals come in two kinds, and the table keeps them apart: invite, withdraw and create
    // answer with a text, while kick, rank, emblem and deposit are dropped without a word.
    const std::vector<Case> cases{
        {"invite", "Líder", "done"},       {"invite", "Vice-líder", "done"}, {"invite", "Oficial", "done"},
        {"invite", "Membro", INVITE},      {"invite", "", INVITE},           {"kick", "Líder", "done"},
        {"kick", "Vice-líder", "done"},    {"kick", "Oficial", "ignored"},   {"kick", "Membro", "ignored"},
        {"kick", "", "ignored"},           {"rank", "Líder", "done"},        {"rank", "Vice-líder", "ignored"},
        {"rank", "Oficial", "ignored"},    {"rank", "Membro", "ignored"},    {"withdraw", "Líder", "done"},
        {"withdraw", "Vice-líder", "done"}, {"withdraw", "Oficial", WITHDRAW}, {"withdraw", "Membro", WITHDRAW},
        {"withdraw", "", WITHDRAW},        {"emblem", "Líder", "done"},      {"emblem", "Vice-líder", "ignored"},
        {"emblem", "Membro", "ignored"},   {"deposit", "Membro", "done"},    {"deposit", "", "ignored"},
        {"create", "Membro", "Saia da sua guilda primeiro."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " by " + c.rank);
        GuildWorld w;
        const std::vector<int> p = w.found("Lobos", {"Zeca", "Bia", "Caio", "Duda", "Edu"});
        // Gives the bank enough for the withdrawal of 500 that some cases ask for.
        w.guild(p[0], "deposit", "", 1000);
        // Two players without a guild: Fora acts in the cases with an empty rank, and Novato is
        // the one invited.
        const int outsider = w.join("Fora", {20, 20, 7}, 30);
        const int stranger = w.join("Novato", {20, 20, 7}, 30);
        // Bia takes the rank under test; Caio is the target of kicks and ranks.
        int actor = outsider;
        if (std::string(c.rank) == "Líder") {
            actor = p[0];
        } else if (!std::string(c.rank).empty()) {
            // The numbers of the rank action: 1 is Vice-líder, 2 Oficial and 3 Membro.
            const int n = std::string(c.rank) == "Vice-líder" ? 1 : std::string(c.rank) == "Oficial" ? 2 : 3;
            w.guild(p[0], "rank", "Bia", n);
            actor = p[1];
        }
        // Caio is Vice-líder when the action comes, so setting him to 2 really changes the record.
        // It also means that the Vice-líder's kick in the table reaches a member of the same rank.
        w.guild(p[0], "rank", "Caio", 1);
        w.forget();
        // A copy taken after the set-up, so the comparisons below see the tested action alone.
        const Json before = w.g("Lobos");
        const std::string action = c.action;
        const std::string arg = action == "invite" ? "Novato" : "Caio";
        // Values chosen to leave a mark: rank 2 differs from Caio's 1, emblem 17 from the -1 of a
        // new guild, and 500 moves the bank.
        w.guild(actor, action, arg, action == "rank" ? 2 : action == "emblem" ? 17 : action == "create" ? 0 : 500);
        const std::vector<std::string> told = w.notices(actor);
        const std::string outcome = c.outcome;
        if (outcome == "done" && action == "invite") {
            // Invitations live in memory, not in the record.
            EXPECT_EQ(w.args_to(stranger, "s_guild_invite").size(), 1U);
        } else if (outcome == "done") {
            EXPECT_NE(w.g("Lobos"), before);
        } else if (outcome == "ignored") {
            EXPECT_EQ(w.g("Lobos"), before);
            // An ignored action must also be silent; a notice to the sender would make it a
            // refusal of the other kind.
            EXPECT_TRUE(told.empty());
        } else {
            EXPECT_EQ(w.g("Lobos"), before);
            ASSERT_EQ(told.size(), 1U);
            EXPECT_EQ(told[0], outcome);
        }
    }
}

TEST(GuildRights, AcceptComesOnlyFromAPlayerWithoutGuildForItsOpenInvitation) {
    GuildWorld w;
    const std::vector<int> lobos = w.found("Lobos", {"Zeca", "Bia"});
    const std::vector<int> corvos = w.found("Corvos", {"Ana", "Rui"});
    w.guild(lobos[0], "invite", "Rui");  // "Rui já tem guilda."
    EXPECT_EQ(w.notices(lobos[0]).back(), "Rui já tem guilda.");
    // Rui already belongs to Corvos and must stay there.
    w.guild(corvos[1], "accept", "Lobos");
    EXPECT_EQ(w.guilds()._guild_of("Rui"), "Corvos");
    const int loner = w.join("Solo", {20, 20, 7}, 30);
    w.guild(loner, "accept", "Lobos");  // no invitation
    w.guild(lobos[0], "invite", "Nobody");
    EXPECT_EQ(w.notices(lobos[0]).back(), "Nobody não está online.");
    w.guild(lobos[0], "invite", "solo");  // any letter case
    // Naming the wrong guild must not use up the open invitation: the accept for Lobos two lines
    // further on still works. The check in between also covers the earlier accept that had no
    // invitation at all.
    w.guild(loner, "accept", "Corvos");   // not the guild it was invited to
    EXPECT_EQ(w.guilds()._guild_of("Solo"), "");
    w.guild(loner, "accept", "Lobos");
    EXPECT_EQ(w.guilds()._guild_of("Solo"), "Lobos");
}

TEST(GuildFounding, TheFourthMemberEndsTheFoundingForGood) {
    GuildWorld w;
    // Three members leave the guild one short of the four that end the founding.
    const std::vector<int> p = w.found("Lobos", {"Zeca", "Bia", "Caio"});
    EXPECT_TRUE(json_bool(w.g("Lobos"), "founding"));
    EXPECT_EQ(w.args_to(p[0], "s_guild_created").size(), 1U);
    const int duda = w.join("Duda", {20, 20, 7}, 30);
    w.guild(p[0], "invite", "Duda");
    // Clears what Duda heard so far, so the empty guild chat below speaks of the arrival itself.
    w.forget();
    w.guild(duda, "accept", "Lobos");
    EXPECT_FALSE(json_bool(w.g("Lobos"), "founding"));
    for (const int peer : {p[0], p[1], p[2], duda}) {
        const std::vector<std::string> said = w.system_lines(peer);
        EXPECT_NE(std::find(said.begin(), said.end(), "A guilda Lobos foi oficialmente fundada com 4 membros!"), said.end());
    }
    // The newcomer does not hear of its own arrival.
    EXPECT_TRUE(w.guild_lines(duda).empty());
    EXPECT_EQ(w.guild_lines(p[0]), std::vector<std::string>{"Duda entrou na guilda."});
    // Back to three members. The founding flag must not return, or the guild would be dissolved
    // once the seven days are over.
    w.guild(duda, "leave");
    w.run(31);
    EXPECT_FALSE(json_bool(w.g("Lobos"), "founding"));
    // Eight days go past the founding deadline, which no longer applies to this guild.
    w.later(8 * 86400);
    w.run(31);
    EXPECT_TRUE(w.net().guilds.contains("Lobos"));
}

TEST(GuildFounding, SevenDaysAndAMinuteWithThreeMembersDissolveTheGuildAndMailTheBank) {
    GuildWorld w;
    const std::vector<int> p = w.found("Lobos", {"Zeca", "Bia", "Caio"});
    w.guild(p[2], "deposit", "", 3000);
    // 7 * 86400 + 60 = 604860 seconds, one minute beyond the deadline; the run that follows lets
    // the server notice it.
    w.later(7 * 86400 + 60);
    w.forget();
    w.run(31);
    EXPECT_FALSE(w.net().guilds.contains("Lobos"));
    for (const int peer : p) {
        // An empty info record is how the client learns that it has no guild any more.
        EXPECT_TRUE(w.last_info(peer).empty());
        EXPECT_EQ(w.record(peer).guild, "");
    }
    EXPECT_EQ(w.guild_lines(p[1]), std::vector<std::string>{"A guilda não juntou 4 membros em 7 dias e foi desfeita."});
    // The whole bank goes to the leader, although it was Caio who paid the 3000 in.
    ASSERT_EQ(w.mail(p[0]).size(), 1U);
    EXPECT_EQ(w.mail(p[0])[0].gold, 3000);
    EXPECT_EQ(w.mail(p[0])[0].from, "Banco da guilda");
    EXPECT_EQ(w.mail(p[0])[0].text, "A guilda Lobos foi desfeita: saldo do banco.");
}

TEST(GuildMembers, TheOldestRemainingMemberLeadsAndARenameKeepsTheSeat) {
    GuildWorld w;
    const std::vector<int> p = w.found("Lobos", {"Zeca", "Bia", "Ana"});
    // Ana gets the higher rank on purpose: the lead still goes to Bia, who joined before her, so
    // joining order decides and not rank.
    w.guild(p[0], "rank", "Ana", 1);
    w.guild(p[0], "leave");
    EXPECT_EQ(json_text(w.g("Lobos"), "leader"), "Bia");
    EXPECT_EQ(w.guilds()._rank("Lobos", "Bia"), "Líder");
    EXPECT_EQ(json_text(w.last_info(p[0]), "name"), "");
    EXPECT_EQ(w.record(p[0]).guild, "");

    // The written file keeps the joining order, and so the same heir after a restart.
    const GuildStore::OrderedJson file = GuildStore::OrderedJson::parse(GuildStore::to_text(w.g("Lobos")));
    const std::optional<Json> read = GuildStore::from_file(file, "Lobos");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, w.g("Lobos"));

    // The new name takes over Ana's second place and her rank; removing and adding her again would
    // lose both.
    w.guilds()._guild_rename("Ana", "Aldric");
    EXPECT_EQ(w.member_names("Lobos"), (std::vector<std::string>{"Bia", "Aldric"}));
    EXPECT_EQ(w.guilds()._rank("Lobos", "Aldric"), "Vice-líder");
    EXPECT_EQ(w.guilds()._guild_of("Ana"), "");
    // A new player who takes the freed name must not slip into the old Ana's membership.
    const int newcomer = w.join("Ana", {20, 20, 7}, 30);
    EXPECT_EQ(w.record(newcomer).guild, "");
    EXPECT_TRUE(w.last_info(newcomer).empty());
    // The leader is stored by name in a field of its own, so a rename has to change it there as
    // well as in the list.
    w.guilds()._guild_rename("Bia", "Beatriz");
    EXPECT_EQ(json_text(w.g("Lobos"), "leader"), "Beatriz");
}

// The checked reader: each field of the wrong type reads as its default, and either member
// shape gives the members in joining order.
TEST(GuildStore, RecordsReadWithEveryFieldChecked) {
    struct Case {
        const char* name;
        const char* stored;
        std::vector<std::pair<std::string, std::string>> members;
        std::int64_t bank;
        std::int64_t xp;
        std::int64_t emblem;
        std::vector<std::string> log;
    };
    // Members come as a table of ranks, a list of names or a list of objects. In the list of names
    // the leader field decides who is Líder, the others become Membro, and an empty name is
    // skipped. A missing rank also reads as Membro. Wrong types fall back alone: bank and xp to 0,
    // emblem to -1, while the log keeps just its strings.
    const std::vector<Case> cases{
        // A table outside the file's own order comes in the order of its names.
        {"table", R"({"leader":"Zeca","members":{"Zeca":"Líder","Bia":"Oficial"},"bank":50,"xp":4000,"emblem":9,"log":["a"]})",
         {{"Bia", "Oficial"}, {"Zeca", "Líder"}}, 50, 4000, 9, {"a"}},
        {"names", R"({"leader":"Zeca","members":["Bia","Zeca",""]})", {{"Bia", "Membro"}, {"Zeca", "Líder"}}, 0, 0, -1, {}},
        {"memory", R"({"members":[{"name":"Ana","rank":"Líder"},{"name":"Rui"}]})", {{"Ana", "Líder"}, {"Rui", "Membro"}},
         0, 0, -1, {}},
        {"wrong types", R"({"members":7,"bank":"muito","xp":1.5,"emblem":null,"log":[1,"b",{}]})", {}, 0, 0, -1, {"b"}},
        {"not a record", R"([1,2])", {}, 0, 0, -1, {}},
    };
    for (const Case& c : cases) {
        const GuildRecord read = GuildStore::record_of(Json::parse(c.stored));
        std::vector<std::pair<std::string, std::string>> members;
        for (const GuildMember& m : read.members) {
            members.emplace_back(m.name, m.rank);
        }
        // The comparison includes the order, since the order of the members decides who inherits
        // the lead.
        EXPECT_EQ(members, c.members) << c.name;
        EXPECT_EQ(read.bank, c.bank) << c.name;
        EXPECT_EQ(read.xp, c.xp) << c.name;
        EXPECT_EQ(read.emblem, c.emblem) << c.name;
        EXPECT_EQ(read.log, c.log) << c.name;
    }

    // A wager of 2.0 is whole and reads as 2, unlike the xp of 1.5 in the table above, which reads
    // as 0. A goal or score that is text reads as 0 and leaves its neighbours intact.
    const GuildRecord wars = GuildStore::record_of(Json::parse(
        R"({"wars":{"Corvos":{"goal":"x","score":{"Lobos":3,"Corvos":"y"},"wager":2.0,"until":99}},"war_offers":{"Ratos":30}})"));
    const WarRecord& war = wars.wars.at("Corvos");
    EXPECT_EQ(war.goal, 0);
    EXPECT_EQ(war.kills_of("Lobos"), 3);
    EXPECT_EQ(war.kills_of("Corvos"), 0);
    EXPECT_EQ(war.wager, 2);
    EXPECT_EQ(war.until, 99);
    // An offer stored as a bare number is only a goal: 30 reads as 30 kills with no wager and the
    // usual 7 days.
    const GuildStore::WarOffer& offer = wars.war_offers.at("Ratos");
    EXPECT_EQ(std::make_tuple(offer.goal, offer.wager, offer.days), std::make_tuple(30, 0, 7));
}

// A guild founded and at war is written as the file has always held it, and reads back whole.
TEST(GuildStore, NewRecordsKeepTheFilesBytes) {
    GuildWorld w;
    const std::vector<int> p = w.found("Lobos", {"Zeca"});
    // Compared as text, so the order of the keys and the decimal in 1700000000.0 matter too, which
    // a comparison of parsed values would let through.
    EXPECT_EQ(GuildStore::to_text(w.g("Lobos")),
              R"({"leader":"Zeca","members":{"Zeca":"Líder"},"wars":{},"war_offers":{},"level":1,"created":1700000000.0,)"
              R"("founding":true,"bank":0,"log":[],"xp":0,"emblem":-1,"hq":""})");
    const std::vector<int> a = w.found("Aguias", {"Ana", "Bia", "Caio", "Dani"});
    const std::vector<int> c = w.found("Corvos", {"Rui", "Teo", "Lia", "Eva"});
    // 2010 means 2 days and 10 kills, so the war ends 2 * 86400 = 172800 seconds after its start,
    // at 1700172800.
    w.guild(a[0], "war", "Corvos", 2010);
    w.guild(c[0], "accept_war", "Aguias", 0);
    const Json& war = json_object(json_object(w.g("Aguias"), "wars"), "Corvos");
    EXPECT_EQ(war.dump(), R"({"goal":10,"score":{"Aguias":0,"Corvos":0},"start":1700000000,"until":1700172800,"wager":0})");
    // Both guilds hold the same war under the other's name, so a change to one copy has to reach
    // the other.
    EXPECT_EQ(war, json_object(json_object(w.g("Corvos"), "wars"), "Aguias"));
    const GuildRecord read = GuildStore::record_of(w.g("Aguias"));
    // A field that the record struct did not carry would be lost on this way through and show up
    // as a difference.
    EXPECT_EQ(GuildStore::to_text(GuildStore::to_json(read)), GuildStore::to_text(w.g("Aguias")));
}

TEST(GuildMembers, TheLastToLeaveDissolvesTheGuild) {
    GuildWorld w;
    const std::vector<int> p = w.found("Lobos", {"Zeca"});
    w.guild(p[0], "deposit", "", 700);
    w.guild(p[0], "leave");
    EXPECT_FALSE(w.net().guilds.contains("Lobos"));
    // Nobody is left to lead, yet the 700 must not vanish with the guild; the total is taken over
    // the mail sent.
    EXPECT_EQ(w.mailed_total(), 700);
    EXPECT_EQ(w.guilds()._guild_of("Zeca"), "");
}

TEST(GuildInfo, TheMembersWindowRecord) {
    GuildWorld w;
    const std::vector<int> p = w.found("Lobos", {"Zeca", "Bia"});
    // Bia only disconnects and stays a member, so the list has to show her as offline and not
    // leave her out.
    w.leave_peer(p[1]);
    w.guild(p[0], "info");
    const Json info = w.last_info(p[0]);
    std::vector<std::string> keys;
    for (const auto& [k, v] : info.items()) {
        keys.push_back(k);
    }
    for (const char* key : {"name", "rank", "members", "wars", "war_offers", "level", "xp", "xp_next", "xp_cur", "bank", "log",
                            "emblem", "founding", "hq", "need", "fortress", "forts", "slots"}) {
        EXPECT_TRUE(info.contains(key)) << key;
    }
    EXPECT_EQ(info["rank"], "Líder");
    EXPECT_EQ(info["members"][0], (Json{{"name", "Zeca"}, {"rank", "Líder"}, {"online", true}}));
    EXPECT_EQ(info["members"][1]["online"], false);
    EXPECT_EQ(info["need"], 4);
    // A guild without forts sends an empty list, not null.
    EXPECT_EQ(info["forts"], Json::array());
}

TEST(GuildClamps, LogRanksEmblemXpHeadquartersAndNames) {
    GuildWorld w;
    const std::vector<int> p = w.found("Lobos", {"Zeca", "Bia", "Caio", "Duda"});
    // One deposit more than the log holds. The newest entry stands first, so the deposit of 1
    // falls out and the last place shows the 2.
    for (int i = 1; i <= 21; ++i) {
        w.guild(p[1], "deposit", "", i);
    }
    const Json& log = json_list(w.g("Lobos"), "log");
    ASSERT_EQ(log.size(), 20U);
    // The stamp takes 11 characters and two spaces follow, hence the offsets 11 and 13.
    EXPECT_EQ(log[0].get<std::string>().substr(11), "  Bia depositou 21");
    EXPECT_EQ(log[19].get<std::string>().substr(13), "Bia depositou 2");
    EXPECT_EQ(log[0].get<std::string>().substr(0, 11), "11-14 22:13");  // the clock's 1'700'000'000 s

    // Rank numbers are held between 1 and 3, so 0 gives Vice-líder and can never make a second
    // Líder.
    for (const auto& [num, rank] : {std::pair{0, "Vice-líder"}, std::pair{7, "Membro"}}) {
        w.guild(p[0], "rank", "Bia", num);
        EXPECT_EQ(w.guilds()._rank("Lobos", "Bia"), rank);
    }
    for (const auto& [num, emblem] : {std::pair{300, 255}, std::pair{-5, 0}}) {
        w.guild(p[0], "emblem", "", num);
        EXPECT_EQ(json_int(w.g("Lobos"), "emblem"), emblem);
    }
    // One call adds at most 5000. That passes the 4000 of level 2, so the rise is announced as
    // well.
    w.guild(p[1], "xp", "", 6000);
    EXPECT_EQ(json_int(w.g("Lobos"), "xp"), 5000);
    EXPECT_EQ(w.guild_lines(p[2]).back(), "A guilda subiu para o nível 2! Bônus de XP para todos: +2%.");

    w.guild(p[0], "hq", "casa_1");
    EXPECT_EQ(w.notices(p[0]).back(), "A sede exige guilda nível 3.");
    // Three more calls bring the experience to 20000, beyond the 16000 of level 3, so the next
    // request gets past the level check and fails on the house.
    for (int i = 0; i < 3; ++i) {
        w.guild(p[1], "xp", "", 5000);
    }
    w.guild(p[0], "hq", "casa_1");
    EXPECT_EQ(w.notices(p[0]).back(), "Alugue a casa primeiro (tecla H) para torná-la a sede.");
    // An empty house clears the headquarters, and the guild is told even though both earlier
    // requests were refused and none was set.
    w.guild(p[0], "hq", "");
    EXPECT_EQ(w.guild_lines(p[1]).back(), "A guilda não tem mais sede.");

    const int founder = w.join("Rei", {20, 20, 7}, 30);
    // With the line break gone, the 24th character is the space after "nomelongo", so trimming
    // leaves 23.
    w.guild(founder, "create", "Uma guilda de nome\nlongo demais");
    const std::string name = "Uma guilda de nomelongo";  // control removed, then 24 characters, trimmed
    EXPECT_TRUE(w.net().guilds.contains(name)) << w.notices(founder).back();
    const int low = w.join("Baixo", {20, 20, 7}, 29);
    w.guild(low, "create", "Outra");
    EXPECT_EQ(w.notices(low).back(), "Fundar guilda exige nível 30.");
    w.guild(w.join("Alto", {20, 20, 7}, 30), "create", "Lo");
}

TEST(GuildBank, DepositsAboveTheBoundAndWithdrawalsAboveTheBankGoBack) {
    GuildWorld w;
    const std::vector<int> p = w.found("Lobos", {"Zeca", "Bia", "Caio", "Duda"});
    w.guild(p[3], "deposit", "", 3000);
    // Asking for more than the bank holds pays out what is there, and the chat line names the 3000
    // paid, not the 5000 asked for.
    w.guild(p[0], "withdraw", "", 5000);
    EXPECT_EQ(json_int(w.g("Lobos"), "bank"), 0);
    ASSERT_EQ(w.mail(p[0]).size(), 1U);
    EXPECT_EQ(w.mail(p[0])[0].gold, 3000);
    EXPECT_EQ(w.mail(p[0])[0].text, "Saque do banco de Lobos.");
    EXPECT_EQ(w.guild_lines(p[1]).back(), "Zeca sacou 3000 de ouro do banco (chega pelo correio).");

    // The bound is on a single deposit, not on the balance: 500 goes back by mail here, while the
    // 40 at the end of the test lifts the bank to 100'000'040.
    w.guild(p[3], "deposit", "", 100'000'500);
    EXPECT_EQ(json_int(w.g("Lobos"), "bank"), 100'000'000);
    ASSERT_EQ(w.mail(p[3]).size(), 1U);
    EXPECT_EQ(w.mail(p[3])[0].gold, 500);

    // A mailbox that takes nothing leaves the bank as it was.
    w.account_of(p[0])["mail"] = "estragado";
    w.guild(p[0], "withdraw", "", 10);
    EXPECT_EQ(json_int(w.g("Lobos"), "bank"), 100'000'000);

    // A deposit counts only with the save that pays it.
    w.call(p[2], "c_guild", Json::array({"deposit", "", 40}));
    EXPECT_EQ(json_int(w.g("Lobos"), "bank"), 100'000'000);
    w.saved(p[2]);
    EXPECT_EQ(json_int(w.g("Lobos"), "bank"), 100'000'040);
}

}  // namespace
}  // namespace quelmar::test
