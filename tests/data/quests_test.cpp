/*
 * Checks the quest table and the rules that work on it: whether a quest is hidden, offered, under
 * way or ready to hand in, how kills and carried items count towards it, and how much standing it
 * pays. The rules see a hero only through a QuestHeroView, which FakeHero fills from plain maps,
 * so a case sets just the values it needs. Progress functions return the new number and leave
 * storing it to the caller. Several expected lists depend on the order of the table.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/quests.hpp"

namespace quelmar {
namespace {

// A scripted hero for the offer rule.
struct FakeHero {
    std::string cls = "aprendiz";
    int level = 1;
    // std::less<> lets the lookups in view() search with a string_view directly, without building
    // a string for each one.
    std::map<std::string, std::int64_t, std::less<>> standing;
    std::map<std::string, std::string, std::less<>> states;
    std::map<std::string, int, std::less<>> progress;

    QuestHeroView view() const {
        QuestHeroView v;
        v.cls = cls;
        v.level = level;
        // The callbacks hold a pointer to this hero, so the hero must outlive the view. A missing
        // key reads as standing 0, empty state or progress 0, which is how an untouched hero looks
        // to the rule.
        v.standing = [this](std::string_view f) {
            const auto it = standing.find(f);
            return it == standing.end() ? std::int64_t{0} : it->second;
        };
        v.state = [this](std::string_view q) {
            const auto it = states.find(q);
            return it == states.end() ? std::string{} : it->second;
        };
        v.progress = [this](std::string_view q) {
            const auto it = progress.find(q);
            return it == progress.end() ? 0 : it->second;
        };
        return v;
    }
};

TEST(Quests, TableHoldsTheFourFamiliesInOrder) {
    ASSERT_EQ(Quests::QUESTS.size(), 100u);
    EXPECT_EQ(Quests::QUESTS[0].id, "q_aldric1");
    EXPECT_EQ(Quests::QUESTS[99].id, "q_fogo");
    std::map<char, int> families;
    for (const QuestDef& q : Quests::QUESTS) {
        // Groups by the first letter of the id. The four counts below add up to 87 + 5 + 4 + 4 =
        // 100, so no quest starts with another letter.
        ++families[q.id[0]];
    }
    EXPECT_EQ(families['q'], 87);
    EXPECT_EQ(families['f'], 5);
    EXPECT_EQ(families['p'], 4);
    EXPECT_EQ(families['t'], 4);
    EXPECT_TRUE(Quests::get("nao_existe").id.empty());
    EXPECT_EQ(Quests::get("q_aldric2").target_list().size(), 2u);
    EXPECT_EQ(Quests::get("q_aldric2").count, 1);
}

TEST(Quests, OfferRule) {
    struct Case {
        const char* what;
        std::string quest;
        FakeHero hero;
        QuestOption expected;
    };
    FakeHero base;
    // Hands each change a copy of the base hero, so a state set for one case cannot leak into the
    // next.
    auto with = [&base](auto change) {
        FakeHero h = base;
        change(h);
        return h;
    };
    // The cases come in pairs around a limit, such as standing 499 and 500 or level 14 and 15.
    // They show that the limits are inclusive, and that the quest before must be done, not merely
    // active.
    const std::vector<Case> cases = {
        {"plain quest for a new hero", "q_ratos", base, QuestOption::offer},
        {"chain link before its quest", "q_ratos_porao", base, QuestOption::hidden},
        {"chain link after its quest", "q_ratos_porao", with([](FakeHero& h) { h.states["q_ratos"] = "done"; }),
         QuestOption::offer},
        {"quest before is only active", "q_ratos_porao", with([](FakeHero& h) { h.states["q_ratos"] = "active"; }),
         QuestOption::hidden},
        {"faction quest at 499", "f_coroa", with([](FakeHero& h) { h.standing["coroa"] = 499; }), QuestOption::hidden},
        {"faction quest at 500", "f_coroa", with([](FakeHero& h) { h.standing["coroa"] = 500; }), QuestOption::offer},
        {"taken faction quest stays after a fall", "f_coroa", with([](FakeHero& h) {
             // Standing 10 is far below the 500 needed for an offer, but the gates apply only to
             // taking a quest. Once active, it shows its status.
             h.standing["coroa"] = 10;
             h.states["f_coroa"] = "active";
             h.progress["f_coroa"] = 3;
         }),
         QuestOption::status},
        {"level gate below", "q_aldric1", with([](FakeHero& h) { h.level = 14; }), QuestOption::hidden},
        {"level gate reached", "q_aldric1", with([](FakeHero& h) { h.level = 15; }), QuestOption::offer},
        {"taken quest stays below its level", "q_aldric1", with([](FakeHero& h) {
             // The level is again below the gate. With the gate ignored, a progress of 25 is
             // enough for handing in.
             h.level = 3;
             h.states["q_aldric1"] = "active";
             h.progress["q_aldric1"] = 25;
         }),
         QuestOption::turn_in},
        {"apprentice sees no trial", "p_campeao", with([](FakeHero& h) { h.level = 60; }), QuestOption::hidden},
        {"trial of another class", "p_campeao", with([](FakeHero& h) {
             // Level 60 is above the trial's limit, so the class alone hides it.
             h.level = 60;
             h.cls = "mago";
         }),
         QuestOption::hidden},
        {"trial of the own class", "p_arquimago", with([](FakeHero& h) {
             h.level = 40;
             h.cls = "mago";
         }),
         QuestOption::offer},
        {"trial below level 40", "p_arquimago", with([](FakeHero& h) {
             // The class fits here, so one level short of 40 is the only reason for hiding it.
             h.level = 39;
             h.cls = "mago";
         }),
         QuestOption::hidden},
        {"active below the count", "q_ratos", with([](FakeHero& h) {
             h.states["q_ratos"] = "active";
             // One short of the 6 this quest asks for; the next case reaches 6 and changes the
             // answer to turn_in.
             h.progress["q_ratos"] = 5;
         }),
         QuestOption::status},
        {"active at the count", "q_ratos", with([](FakeHero& h) {
             h.states["q_ratos"] = "active";
             h.progress["q_ratos"] = 6;
         }),
         QuestOption::turn_in},
        {"done quest is gone", "q_ratos", with([](FakeHero& h) { h.states["q_ratos"] = "done"; }), QuestOption::hidden},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Quests::option_for(Quests::get(c.quest), c.hero.view()), c.expected) << c.what;
    }
}

TEST(Quests, NewHeroOnTheStartingIsland) {
    // The defaults stand for a fresh character: class aprendiz, level 1, with no standing and no
    // quest states.
    const FakeHero hero;
    std::map<std::string, std::vector<std::string>, std::less<>> offered;
    for (const QuestDef& q : Quests::QUESTS) {
        if (Quests::option_for(q, hero.view()) == QuestOption::offer) {
            // Quests are added in table order, so the expected lists fix the order as well as the
            // choice. q_ratos_porao is absent because it waits for q_ratos.
            offered[std::string(q.giver)].push_back(std::string(q.id));
        }
    }
    EXPECT_EQ(offered["brann"], (std::vector<std::string>{"q_ratos", "q_porcos"}));
    EXPECT_EQ(offered["mara"], (std::vector<std::string>{"q_ervas"}));
    EXPECT_EQ(offered["barqueiro_alvorada"], (std::vector<std::string>{"q_corvos"}));
}

TEST(Quests, KillProgress) {
    // One goblin advances every quest that lists it.
    std::vector<std::string> counted;
    for (const QuestDef& q : Quests::QUESTS) {
        // Starting from 0, a result of 1 means that the kill counted for this quest; 0 means that
        // it did not.
        if (Quests::kill_progress(q, 0, "Goblin") == 1) {
            counted.push_back(std::string(q.id));
        }
    }
    EXPECT_EQ(counted, (std::vector<std::string>{"f_coroa", "q_estrada", "q_goblins_floresta", "q_goblins_vale",
                                                 "t_goblins", "q_campos"}));

    const QuestDef& boss_quest = Quests::get("q_aldric2");
    EXPECT_EQ(Quests::kill_progress(boss_quest, 0, "Morwen, a Feiticeira"), 1);
    // The quest asks for a single kill, so a further one leaves the progress at 1 instead of
    // raising it to 2.
    EXPECT_EQ(Quests::kill_progress(boss_quest, 1, "Mestre do Véu"), 1) << "stops at the count";
    EXPECT_EQ(Quests::kill_progress(Quests::get("q_ratos"), 2, "Goblin"), 2) << "not a target";
    EXPECT_EQ(Quests::kill_progress(Quests::get("q_ervas"), 0, "Goblin"), 0) << "a collect quest counts no kills";
}

TEST(Quests, CollectProgressFollowsTheBag) {
    // Collect progress is worked out from the amount held and not added up, so it can also fall.
    // It is kept between 0 and the quest's count: 4 stays 4, 40 becomes 6 and -1 becomes 0.
    const QuestDef& herbs = Quests::get("q_ervas");  // 6 erva
    EXPECT_EQ(Quests::collect_progress(herbs, 0), 0);
    EXPECT_EQ(Quests::collect_progress(herbs, 4), 4);
    EXPECT_EQ(Quests::collect_progress(herbs, 40), 6);
    EXPECT_EQ(Quests::collect_progress(herbs, -1), 0);
}

TEST(Quests, StandingReward) {
    struct Case {
        std::int64_t xp;
        bool repeat;
        std::int64_t standing;
    };
    // The figures fit xp / 25 held between 60 and 600, then doubled for a repeatable quest. So
    // 3000 gives 120, 500 would give 20 and is raised to 60, and 40000 would give 1600 and is cut
    // to 600. Doubling comes after the limits: 100 xp repeated gives 120 and 5000000 gives 1200,
    // twice the lower and upper limit.
    const Case cases[] = {{120, false, 60}, {500, false, 60},     {3000, false, 120}, {40000, false, 600},
                          {0, false, 60},   {3000, true, 240},    {100, true, 120},   {5000000, true, 1200}};
    for (const Case& c : cases) {
        // A bare quest with only xp and repeat set is enough, which shows that the result needs no
        // other field to be filled.
        QuestDef quest;
        quest.reward.xp = c.xp;
        quest.repeat = c.repeat;
        EXPECT_EQ(Quests::standing_reward(quest), c.standing) << c.xp << (c.repeat ? " repeat" : "");
    }
    EXPECT_EQ(Quests::standing_reward(Quests::get("q_ratos")), 60);
    EXPECT_EQ(Quests::standing_reward(Quests::get("f_coroa")), 240);
}

TEST(Quests, TabledRewards) {
    const QuestDef& carne = Quests::get("q_carne");
    // A reward without gold is an absent value, not 0, so a reader has to handle the empty
    // optional.
    EXPECT_FALSE(carne.reward.gold.has_value());
    EXPECT_EQ(carne.reward.xp, 400);
    ASSERT_EQ(carne.reward.item_list().size(), 2u);
    EXPECT_EQ(carne.reward.item_list()[1].key, "pocao_mana");
    const QuestDef& brom = Quests::get("q_couro_brom");
    EXPECT_EQ(brom.reward.class_item.for_class("arqueiro"), "arco_longo");
    // A class without an item of its own gets an empty key instead of another class's item.
    EXPECT_EQ(brom.reward.class_item.for_class("aprendiz"), "");
    EXPECT_EQ(Quests::get("q_sombras_2").reward.xp, 5000000);
    EXPECT_EQ(*Quests::get("q_golens_gorm").reward.gold, 3500);
}

}  // namespace
}  // namespace quelmar
