// Fights between players: the permission rules in their order, the damage cap, the marks on a
// stepped clock, and deaths judged only against hits the server relayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "net/social/social_world.hpp"

namespace quelmar {
namespace {

using test::SocialWorld;

constexpr double HOUR = 3600.0;
constexpr double DAY = 86400.0;

// The war is entered in both guilds, each under the enemy's name, and the two records are put into
// those guilds so that their players count as enemies.
void set_war(SocialWorld& w, int a, int b) {
    w.record(a).guild = "Lobos";
    w.record(b).guild = "Corvos";
    w.net().guilds.mut("Lobos") = Json{{"wars", Json{{"Corvos", Json::object()}}}};
    w.net().guilds.mut("Corvos") = Json{{"wars", Json{{"Lobos", Json::object()}}}};
}

// A red mark is 2 and a black one 3, and both are kept on the account with the time they end.
// White is 1 and is not set here; its end stands in the player's record as white_until.
void set_mark(SocialWorld& w, int peer, int skull, double until) {
    Json& account = w.account_of(peer);
    account["skull"] = skull;
    account["skull_until"] = until;
    // The record gets the mark as the server judges it now, not the raw number, so a mark whose
    // end has passed is copied as 0.
    w.record(peer).skull = w.social()._skull_of(w.record(peer).acc);
}

// The last mark the peer was told it shows, or -1.
int shown_mark(const SocialWorld& w, int peer) {
    // Being told nothing (-1) is kept apart from being told that there is no mark (0).
    const std::vector<Json> told = w.args_to(peer, "s_skull_self");
    return told.empty() ? -1 : told.back()[0].get<int>();
}

// The starting pair may fight, as the last row shows by changing nothing. The rows before it break
// one rule or several, and those that break several show which rule is asked first.
TEST(PvpPermission, TheRulesApplyInTheirOrder) {
    struct Players {
        int a = 0;
        int b = 0;
        int lurker = 0;
    };
    using Setup = std::function<void(SocialWorld&, Players&)>;
    // A setup gets the players by reference because some rows replace the target itself, and the
    // expected text is empty where the attack is allowed.
    struct Case {
        const char* what;
        Setup setup;
        std::string why;
        bool pacific = false;
    };
    const auto in_town = [](SocialWorld& w, Players& p) {
        w.record(p.a).pos = {3, 3, 7};
        w.record(p.b).pos = {4, 3, 7};
    };
    // Added to a row to show that a duel, a siege or a war is asked about before the level rule,
    // which would refuse these two.
    const auto low_levels = [](SocialWorld& w, Players& p) {
        w.record(p.a).level = 5;
        w.record(p.b).level = 5;
    };
    const std::string town = "Não há combate dentro da cidade.";
    const Case cases[] = {
        {"no record", [](SocialWorld&, Players& p) { p.b = 999; }, "Jogador não encontrado."},
        {"outside the world", [](SocialWorld&, Players& p) { p.b = p.lurker; }, "Jogador não encontrado."},
        {"self", [](SocialWorld&, Players& p) { p.b = p.a; }, "Jogador não encontrado."},
        {"9 tiles", [](SocialWorld& w, Players& p) { w.record(p.b).pos = {29, 20, 7}; }, "Muito longe."},
        {"other floor", [](SocialWorld& w, Players& p) { w.record(p.b).pos = {21, 20, 6}; }, "Muito longe."},
        {"duel in town",
         [&](SocialWorld& w, Players& p) {
             // Town and level would both refuse this pair, so the empty answer shows that the duel
             // is asked about before either.
             in_town(w, p);
             low_levels(w, p);
             w.social().duels = {{p.a, p.b}, {p.b, p.a}};
         },
         ""},
        {"arena foe in town",
         [&](SocialWorld& w, Players& p) {
             in_town(w, p);
             // The realm's answer "foe" settles the matter at once, even in town. In the next row
             // its answer is some other text, and that text is itself the refusal.
             w.realm->arena = "foe";
         },
         ""},
        {"arena refusal", [](SocialWorld& w, Players&) { w.realm->arena = "Vocês são do mesmo time."; },
         "Vocês são do mesmo time."},
        {"target in the protection zone", [](SocialWorld& w, Players& p) {
             // Here only the target is protected, and in the next row only the attacker is, so
             // checking one side would not be enough.
             w.record(p.a).pos = {10, 5, 7};
             w.record(p.b).pos = {7, 5, 7};
         }, town},
        {"attacker in the protection zone", [](SocialWorld& w, Players& p) {
             w.record(p.a).pos = {7, 7, 7};
             w.record(p.b).pos = {8, 8, 7};
         }, town},
        {"siege in town",
         [&](SocialWorld& w, Players& p) {
             // A siege does not open the town: the zone rule comes before it. The row after this
             // one shows that outside town it does lift the level rule.
             in_town(w, p);
             w.realm->siege = true;
         },
         town},
        {"siege outside",
         [&](SocialWorld& w, Players& p) {
             low_levels(w, p);
             w.realm->siege = true;
         },
         ""},
        {"war",
         [&](SocialWorld& w, Players& p) {
             low_levels(w, p);
             set_war(w, p.a, p.b);
         },
         ""},
        {"pacific at level 100",
         [](SocialWorld& w, Players& p) {
             // High levels keep the level rule out of the way, so the refusal can only come from
             // the peaceful world.
             w.record(p.a).level = 100;
             w.record(p.b).level = 100;
         },
         "Mundo Pacífico: PvP só em duelos e guerras de guilda.", true},
        {"level 19", [](SocialWorld& w, Players& p) { w.record(p.b).level = 19; }, "PvP só a partir do nível 20."},
        {"same guild",
         [](SocialWorld& w, Players& p) {
             // Both keep a level that may fight, so the answer comes from the guild rule, after
             // distance, zone and level have let them pass.
             w.record(p.a).guild = "Lobos";
             w.record(p.b).guild = "Lobos";
         },
         "Vocês são da mesma guilda."},
        {"allowed", [](SocialWorld&, Players&) {}, ""},
    };
    for (const Case& c : cases) {
        // A new world for each row, since a setup changes positions, guilds and stubs that would
        // otherwise leak into the next one.
        SocialWorld w(c.pacific ? std::vector<std::string>{"--testserver", "--pacific"}
                                : std::vector<std::string>{"--testserver"});
        Players p;
        p.a = w.join("Ana", {20, 20, 7});
        p.b = w.join("Bia", {22, 20, 7});
        p.lurker = w.log_in("zeca");
        c.setup(w, p);
        EXPECT_EQ(w.social()._can_attack(p.a, p.b), c.why) << c.what;
    }
}

TEST(PvpAttack, ARefusalIsANoticeAndAStopAndCostsNothing) {
    SocialWorld w;
    const int ana = w.join("Ana");
    // Ana could fight, but Bia's level 10 is under the minimum of 20, which gives the first
    // refusal.
    const int bia = w.join("Bia", {20, 20, 7}, 10);
    const int outside = w.log_in("caio");
    w.forget();
    w.attack(ana, bia);
    // An attacker outside the world gets the same words as one who aims at nobody, and Ana, the
    // target, hears nothing of it.
    w.attack(outside, ana);
    w.attack(ana, ana);
    EXPECT_EQ(w.notices(ana), (std::vector<std::string>{"PvP só a partir do nível 20.", "Jogador não encontrado."}));
    EXPECT_EQ(w.notices(outside), (std::vector<std::string>{"Jogador não encontrado."}));
    // The stop names the target that was refused, once for Bia and once for Ana's strike at
    // herself.
    EXPECT_EQ(w.args_to(ana, "s_stop_attack"), (std::vector<Json>{Json::array({bia}), Json::array({ana})}));
    EXPECT_EQ(w.args_to(outside, "s_stop_attack"), (std::vector<Json>{Json::array({ana})}));
    EXPECT_TRUE(w.args_to(bia, "s_damage").empty());
    EXPECT_TRUE(w.args_to(ana, "s_damage").empty());
    // A refused strike must not mark the attacker or enter the hit table, where a later death
    // report could find it.
    EXPECT_EQ(w.record(ana).white_until, 0.0);
    EXPECT_TRUE(w.social().hits.empty());
}

TEST(PvpAttack, DamageIsHeldToTheAttackersLevel) {
    struct Case {
        std::int64_t level;
        std::int64_t claimed;
        std::int64_t relayed;
    };
    // The cap is 40 plus 25 for each level, so level 10 allows 40 + 250 = 290. Level 25 allows
    // 665, and a claim of 200 passes unchanged. A negative claim becomes 0 and so cannot heal the
    // victim. In the last row, level times 25 would overflow 64 bits if the level were not bounded
    // first.
    const Case cases[] = {
        {10, 1000, 290},
        {10, -40, 0},
        {25, 200, 200},
        // A stored record's level is held to the frame's bound before it is multiplied.
        {4'000'000'000'000'000'000, protocol::VITAL_MAX, 40 + 25 * protocol::LEVEL_MAX},
    };
    for (const Case& c : cases) {
        SocialWorld w;
        const int ana = w.join("Ana");
        const int bia = w.join("Bia");
        w.social().duels = {{ana, bia}, {bia, ana}};  // any level fights in a duel
        w.record(ana).level = c.level;
        w.attack(ana, bia, c.claimed);
        EXPECT_EQ(w.args_to(bia, "s_damage"), (std::vector<Json>{Json::array({ana, c.relayed, 0})})) << c.claimed;
    }
}

TEST(PvpAttack, HurtReportsReachThoseWhoSeeTheVictim) {
    SocialWorld w;
    const int ana = w.join("Ana", {20, 20, 7});
    const int near = w.join("Bia", {30, 30, 7});
    const int far = w.join("Caio", {20, 20, 6});
    w.forget();
    // The victim reports its own hurt, and the server puts the victim's id in front when passing
    // it on. The second number, 65, also becomes the hp in the server's record.
    w.call(ana, "c_hurt", Json::array({35, 65, 100}));
    EXPECT_EQ(w.args_to(near, "s_hurt"), (std::vector<Json>{Json::array({ana, 35, 65, 100})}));
    // Caio stands on the same tile but one floor up, so distance alone does not decide who sees
    // it.
    EXPECT_TRUE(w.args_to(far, "s_hurt").empty());
    EXPECT_EQ(w.record(ana).hp, 65);
}

TEST(Marks, StrikingBackWithinAMinuteLeavesNoWhiteMarkWaitingLongerDoes) {
    SocialWorld w;
    const int ana = w.join("Ana");
    const int bia = w.join("Bia");
    const int viewer = w.join("Caio");
    w.forget();
    w.attack(bia, ana);
    EXPECT_EQ(shown_mark(w, bia), 1) << "the first unjust strike marks white";
    // Bystanders learn of the mark through the player's public record, while the one marked gets a
    // message of its own.
    EXPECT_EQ(json_int(w.args_to(viewer, "s_player").back()[1], "skull"), 1);
    w.later(59);
    w.attack(ana, bia);
    // -1 means that Ana was told of no mark at all: at 59 s she is still answering Bia's strike.
    EXPECT_EQ(shown_mark(w, ana), -1);
    EXPECT_EQ(w.record(ana).white_until, 0.0);
    w.later(2);  // 61 s after Bia's strike: her mark and the right to hit back are gone
    w.attack(ana, bia);
    EXPECT_EQ(shown_mark(w, ana), 1);
    // The white mark runs for 60 s from the strike that set it, on the server's clock.
    EXPECT_EQ(w.record(ana).white_until, w.now() + 60.0);
}

TEST(Marks, UnjustKillsSetRedAndBlackFromTheMarkStillRunning) {
    struct Case {
        const char* what;
        int seed_skull;
        double seed_until;                // from now
        std::vector<double> seed_unjust;  // ages of earlier unjust kills
        int kills;
        int skull;
        double until;  // from the last kill, or from the start when the mark kept its end
        bool kept_end;
        std::string last_notice;
    };
    // Three unjust kills in 24 hours give red for 7 days, and six in 7 days give black for 30. In
    // the second row the kill 8 days old does not count, so five and the new one make six. The
    // third row reaches both limits at once, and black wins.
    const Case cases[] = {
        {"a third in 24 h", 0, 0.0, {}, 3, 2, 7 * DAY, false,
         "Morte injusta! (3 nas últimas 24 h, 3 em 7 dias). 3 por dia = marca vermelha."},
        {"a sixth in 7 days, five older than a day", 0, 0.0, {2 * DAY, 3 * DAY, 4 * DAY, 5 * DAY, 6 * DAY, 8 * DAY}, 1, 3,
         30 * DAY, false, "Morte injusta! (1 nas últimas 24 h, 6 em 7 dias). 3 por dia = marca vermelha."},
        {"red at the sixth", 2, 5 * DAY, {HOUR, 2 * HOUR, 3 * DAY, 4 * DAY, 5 * DAY}, 1, 3, 30 * DAY, false,
         "Morte injusta! (3 nas últimas 24 h, 6 em 7 dias). 3 por dia = marca vermelha."},
        {"an expired black and a third", 3, -1.0, {HOUR, 2 * HOUR}, 1, 2, 7 * DAY, false,
         "Morte injusta! (3 nas últimas 24 h, 3 em 7 dias). 3 por dia = marca vermelha."},
        {"a red that lasts longer keeps its end", 2, 20 * DAY, {HOUR, 2 * HOUR}, 1, 2, 20 * DAY, true,
         "Morte injusta! (3 nas últimas 24 h, 3 em 7 dias). 3 por dia = marca vermelha."},
        {"two in a day", 0, 0.0, {HOUR}, 1, 0, 0.0, false,
         "Morte injusta! (2 nas últimas 24 h, 2 em 7 dias). 3 por dia = marca vermelha."},
    };
    for (const Case& c : cases) {
        SocialWorld w;
        const int kim = w.join("Kim");
        const int vera = w.join("Vera");
        const double start = w.now();
        Json unjust = Json::array();
        // Ages become points in time counted back from the start, which is the form the account
        // stores.
        for (const double age : c.seed_unjust) {
            unjust.push_back(start - age);
        }
        w.account_of(kim)["unjust"] = unjust;
        set_mark(w, kim, c.seed_skull, c.seed_skull != 0 ? start + c.seed_until : 0.0);
        for (int i = 0; i < c.kills; ++i) {
            // The clock moves before each kill, so the start and the last kill are different times
            // and the end of a mark shows which one it was counted from. The strike has to be
            // repeated because a hit serves for one death only.
            w.later(10);
            w.attack(kim, vera);
            w.died(vera, kim);
        }
        const Json& account = w.net().accounts.get(w.record(kim).acc);
        EXPECT_EQ(w.social()._skull_of(w.record(kim).acc), c.skull) << c.what;
        // In the row without red or black the strike itself still shows a white mark, so the mark
        // shown is compared only where an account mark is expected.
        if (c.skull != 0) {
            // A new mark runs from the last kill. A red mark with 20 days left outlasts the 7 that
            // a new one would bring, so it keeps its end.
            EXPECT_EQ(json_real(account, "skull_until"), (c.kept_end ? start : w.now()) + c.until) << c.what;
            EXPECT_EQ(shown_mark(w, kim), c.skull) << c.what;
        }
        EXPECT_EQ(w.record(kim).skull, c.skull) << c.what;
        ASSERT_FALSE(w.notices(kim).empty()) << c.what;
        EXPECT_EQ(w.notices(kim).back(), c.last_notice) << c.what;
        // Old entries are dropped when a new kill is written, so the list does not grow without
        // end. The 8-day-old one of the second row has to be gone.
        for (const Json& at : json_list(account, "unjust")) {
            EXPECT_GT(at.get<double>(), w.now() - 7 * DAY) << c.what << ": an entry older than a week stays";
        }
    }
}

TEST(Marks, TheTickPushesAnExpiryAndEntryShowsOnlyAMarkStillRunning) {
    SocialWorld w;
    const int viewer = w.join("Caio");
    const int red = w.log_in("kim");
    const int expired = w.log_in("vera");
    // Written to the accounts before either player enters, so what they show at entry comes from
    // stored data.
    w.net().accounts.mut("kim")["skull"] = 2;
    w.net().accounts.mut("kim")["skull_until"] = w.now() + 20;
    w.net().accounts.mut("vera")["skull"] = 2;
    w.net().accounts.mut("vera")["skull_until"] = w.now() - 1;
    w.enter(red, "Kim", {20, 20, 7});
    w.enter(expired, "Vera", {20, 20, 7});
    EXPECT_EQ(shown_mark(w, red), 2);
    EXPECT_EQ(shown_mark(w, expired), 0) << "an expired red does not show at entry";
    EXPECT_EQ(w.record(expired).skull, 0);

    w.forget();
    // Kim's mark ends after 20 s, but nothing is sent until the 30-s check comes round. The second
    // run of half a second reaches it.
    w.run(29.5);
    EXPECT_TRUE(w.args_to(red, "s_skull_self").empty()) << "the marks wait for the 30-s tick";
    w.run(0.5);
    EXPECT_EQ(w.args_to(red, "s_skull_self"), (std::vector<Json>{Json::array({0, ""})}));
    ASSERT_FALSE(w.args_to(viewer, "s_player").empty());
    EXPECT_EQ(json_int(w.args_to(viewer, "s_player").back()[1], "skull"), 0);
    // Vera's record has held 0 since she entered, and the check reports changes only.
    EXPECT_TRUE(w.args_to(expired, "s_skull_self").empty()) << "nothing changed for her";
}

// One death report: who it names, what hit came before, and what the victim carried.
struct DeathCase {
    // The steps run in this order: the setup, Kim's strike, the wait, then Vera's report that Kim
    // killed her.
    const char* what;
    std::function<void(SocialWorld&, int kim, int vera, int caio)> before;  // then kim strikes, unless told
    bool strike = true;
    double wait = 0.0;
    std::string penalty;  // "" when the report is ignored
    bool unjust = false;
};

TEST(DeathJudgement, OnlyAKillerWhoStruckWithinAMinuteIsJudged) {
    const auto nothing = [](SocialWorld&, int, int, int) {};
    // The hit must be Kim's, on Vera, and no older than a minute. The victim's mark then sets the
    // penalty before the war does: a red victim in a war still pays "red". An unjust kill gives
    // "half", and a kill in a war, of a white victim or of one who struck first gives "normal".
    const DeathCase cases[] = {
        {"no hit", nothing, false, 0.0, ""},
        {"a hit 59 s ago", nothing, true, 59.0, "half", true},
        {"a hit 61 s ago", nothing, true, 61.0, ""},
        {"a hit on someone else", [](SocialWorld& w, int kim, int, int caio) { w.attack(kim, caio); }, false, 0.0, ""},
        {"a white victim", [](SocialWorld& w, int, int vera, int caio) { w.attack(vera, caio); }, true, 0.0, "normal"},
        {"a red victim", [](SocialWorld& w, int, int vera, int) { set_mark(w, vera, 2, w.now() + DAY); }, true, 0.0, "red"},
        {"a black victim", [](SocialWorld& w, int, int vera, int) { set_mark(w, vera, 3, w.now() + DAY); }, true, 0.0,
         "black"},
        {"a war with a red victim",
         [](SocialWorld& w, int kim, int vera, int) {
             set_war(w, kim, vera);
             set_mark(w, vera, 2, w.now() + DAY);
         },
         true, 0.0, "red"},
        {"a war", [](SocialWorld& w, int kim, int vera, int) { set_war(w, kim, vera); }, true, 0.0, "normal"},
        {"a victim that struck first", [](SocialWorld& w, int kim, int vera, int) { w.attack(vera, kim); }, true, 30.0,
         "normal"},
    };
    for (const DeathCase& c : cases) {
        SocialWorld w;
        const int kim = w.join("Kim");
        const int vera = w.join("Vera");
        const int caio = w.join("Caio");
        c.before(w, kim, vera, caio);
        if (c.strike) {
            w.attack(kim, vera);
        }
        w.later(c.wait);
        // The strike and the setup send messages too, so they are dropped just before the report.
        w.forget();
        w.died(vera, kim);
        const std::vector<Json> deaths = w.args_to(vera, "s_death");
        // An ignored report must leave no trace: the victim is sent no penalty and the bystander
        // hears no announcement.
        if (c.penalty.empty()) {
            EXPECT_TRUE(deaths.empty()) << c.what;
            EXPECT_TRUE(w.lines(caio).empty()) << c.what;
            continue;
        }
        EXPECT_EQ(deaths, (std::vector<Json>{Json::array({c.penalty, "Kim"})})) << c.what;
        EXPECT_EQ(w.lines(caio), (std::vector<Json>{Json::array({"sistema", "", "Vera foi derrotado por Kim.", 0})}))
            << c.what;
        // Only the kill judged unjust goes on the killer's account; the others are announced and
        // penalised in the same way but add nothing there.
        EXPECT_EQ(json_list(w.net().accounts.get(w.record(kim).acc), "unjust").size(), c.unjust ? 1u : 0u) << c.what;
        // The bounty is asked for once in each judged case, just or unjust, with the killer first
        // and the victim second.
        EXPECT_EQ(std::count(w.events.begin(), w.events.end(), "claim_bounty " + std::to_string(kim) + " " + std::to_string(vera)),
                  1)
            << c.what;
        // Once the death is judged, the killer's record no longer lists the victim among those
        // attacked.
        EXPECT_FALSE(w.record(kim).attacked.contains(vera)) << c.what;
    }
}

TEST(DeathJudgement, AHitCountsForOneDeathAndNobodyIsKilledByThemself) {
    SocialWorld w;
    const int kim = w.join("Kim");
    const int vera = w.join("Vera");
    w.attack(kim, vera);
    // Naming oneself is ignored and leaves Kim's hit in place, so the next report can still use
    // it.
    w.died(vera, vera);
    w.died(vera, kim);
    // The first valid report used up the hit, so the repeat finds nothing: one penalty, one unjust
    // kill and one consumed hit in the books.
    w.died(vera, kim);
    EXPECT_EQ(w.args_to(vera, "s_death").size(), 1u);
    EXPECT_EQ(json_list(w.net().accounts.get(w.record(kim).acc), "unjust").size(), 1u);
    EXPECT_TRUE(w.social().hit_books_balance());
    EXPECT_EQ(w.social().hit_books.consumed, 1u);
}

TEST(DeathJudgement, ASiegeKillIsNormalAndUnannounced) {
    SocialWorld w;
    // Both are level 5, so it is the siege alone that allows the strike.
    const int kim = w.join("Kim", {20, 20, 7}, 5);
    const int vera = w.join("Vera", {20, 20, 7}, 5);
    const int caio = w.join("Caio");
    w.realm->siege = true;
    w.forget();
    w.attack(kim, vera);
    EXPECT_EQ(shown_mark(w, kim), -1) << "a siege hit leaves no mark";
    w.forget();
    w.died(vera, kim);
    EXPECT_EQ(w.args_to(vera, "s_death"), (std::vector<Json>{Json::array({"normal", "Kim"})}));
    // The victim still learns the penalty, but a siege kill is not announced to the others.
    EXPECT_TRUE(w.lines(caio).empty());
    const std::string pair = std::to_string(kim) + " " + std::to_string(vera);
    // The realm is told of the kill instead, and no bounty is asked for, unlike after an ordinary
    // kill.
    EXPECT_EQ(std::count(w.events.begin(), w.events.end(), "siege_kill " + pair), 1);
    EXPECT_EQ(std::count(w.events.begin(), w.events.end(), "claim_bounty " + pair), 0);
}

}  // namespace
}  // namespace quelmar
