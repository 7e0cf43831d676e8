/*
 * Checks what the hero gains and loses: loot and experience from kills, story progress, quest
 * rewards, the death penalty, and what dialog actions pay, charge or refuse. A typical test calls
 * start(), writes the state it needs straight into `game`, and then acts through the world's
 * public methods or through WorldDevSeam. It reads the outcome back from `game`, from the corpse
 * records and from the recording HUD, whose messages, banners and window calls pile up until a
 * test clears them. Refusals are tested as closely as successes, mostly by comparing gold, items
 * or quest state before and after. Expected texts are matched in Portuguese, so a change of
 * wording breaks these tests too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/factions.hpp"
#include "data/main_story.hpp"
#include "data/npcs.hpp"
#include "data/regions.hpp"
#include "data/quests.hpp"
#include "world/dialog_action.hpp"
#include "world_fixture.hpp"

namespace quelmar {
namespace test::world {
namespace {

// The tile most kills happen on. Loot here is within the hero's reach after start(), while x = 22,
// one tile further, is already refused in CorpseRecordsOnTheClock.
constexpr TilePos EAST{21, 20, 7};

// Takes the luck out of a kill: the gold range has equal ends, so it is always 10, and both rows
// drop one piece at chance 1.0. Experience is zeroed so that loot tests do not level the hero;
// tests about experience set their own value on the copy.
MonsterDef pig() {
    MonsterDef def = MonsterDB::get_def("Porco");
    def.xp = 0;
    def.gold = {10, 10};
    def.loot = {LootRow{"carne", 1.0, 1, 1}, LootRow{"couro", 1.0, 1, 1}};
    return def;
}

// Matches a whole message anywhere in the record, not just the latest. A line logged by an earlier
// step also satisfies it, so a test that repeats a step clears the messages first.
bool logged(const RecordingHud& hud, const std::string& text) {
    return std::find(hud.messages.begin(), hud.messages.end(), text) != hud.messages.end();
}

// Each option is a pair of label and action. Only the action is compared, and in full, so
// "travel:X:5" does not match "travel:X".
bool has_action(const DialogView& view, const std::string& action) {
    return std::any_of(view.options.begin(), view.options.end(), [&](const auto& o) { return o.second == action; });
}

class RewardsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Rested experience adds to monster gains, so a leftover pool would shift the exact sums
        // expected below. Tests that want the bonus set it themselves.
        game.rested_xp = 0.0;
        game.buffs.clear();
    }
    // Fills only the empty cells and leaves existing stacks where they are, so call it after the
    // items a test needs are in the bag. The filler is neither meat nor leather, so those drops
    // find no stack to join.
    void fill_bag(std::string_view filler = "capuz_couro") {
        for (int i = 0; i < game.bag_capacity(); ++i) {
            if (!game.bag[static_cast<std::size_t>(i)]) {
                game.bag[static_cast<std::size_t>(i)] = BagEntry{std::string(filler), 1, {}};
            }
        }
    }
    // A fatal assertion ends only the function it stands in. If the item does not fit, the failure
    // is recorded but the calling test carries on.
    void give(std::string_view key, std::int64_t count) { ASSERT_TRUE(game.add_item(key, count, false)); }
};

TEST(DialogActionTest, SplitsAtEveryColonAndReadsNumbersWithoutThrowing) {
    const DialogAction a = DialogAction::parse("travel:Khazmor:120:carriage");
    EXPECT_EQ(a.keyword, "travel");
    EXPECT_EQ(a.args, (std::vector<std::string>{"Khazmor", "120", "carriage"}));
    EXPECT_EQ(a.number(1), 120);
    EXPECT_EQ(a.arg(5), "");
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // A number counts only when the whole argument is one: "3x" is refused rather than read as 3.
    // The last value has twenty digits, more than a 64-bit integer holds, and must give no value
    // instead of an exception. An empty argument and an absent one give the same answer.
    for (const Case& c : {Case{"fbuy:3", 3}, Case{"fbuy:-2", -2}, Case{"fbuy:3x", std::nullopt}, Case{"fbuy:", std::nullopt},
                          Case{"fbuy", std::nullopt}, Case{"fbuy:99999999999999999999", std::nullopt}}) {
        EXPECT_EQ(DialogAction::parse(c.text).number(0), c.value) << c.text;
    }
    EXPECT_EQ(DialogAction::parse("bye").args.size(), 0u);
}

// ---- Loot

TEST_F(RewardsTest, AutoLootModesSplitTheKillBetweenBagAndCorpse) {
    start();
    struct Case {
        std::string mode;
        std::int64_t bag_gold;
        std::int64_t meat;
        std::int64_t leather;
        std::int64_t corpse_gold;
        std::vector<std::string> corpse_items;
        std::string message;
    };
    // In each row the bag and the corpse together make up one full kill: 10 gold, one meat, one
    // leather. With "marcados" the gold and the marked leather go to the bag and only the meat
    // stays behind.
    const std::vector<Case> cases{
        {"nada", 0, 0, 0, 10, {"carne", "couro"}, "Você derrotou Porco. Loot: no corpo: 10 ouro, Carne, Couro de Urso."},
        {"marcados", 10, 0, 1, 0, {"carne"}, "Você derrotou Porco. Loot: 10 ouro, Couro de Urso, no corpo: Carne."},
        {"tudo", 10, 1, 1, 0, {}, "Você derrotou Porco. Loot: 10 ouro, Carne, Couro de Urso."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        settings.auto_loot = c.mode;
        game.loot_marks = {"couro"};
        // A second kill on the same tile adds to the record already there, so a leftover from the
        // previous mode would spoil the item list.
        world->corpse_loot.clear();
        hud->messages.clear();
        // Gold and items carry over from one mode to the next, so only the differences from these
        // values are compared.
        const std::int64_t gold = game.gold;
        const std::int64_t meat = game.count_item("carne");
        const std::int64_t leather = game.count_item("couro");
        WorldDevSeam::kill_rewards(*world, "Porco", pig(), EAST, false, 1.0, true, false);
        EXPECT_EQ(game.gold - gold, c.bag_gold);
        EXPECT_EQ(game.count_item("carne") - meat, c.meat);
        EXPECT_EQ(game.count_item("couro") - leather, c.leather);
        const auto it = world->corpse_loot.find(EAST);
        // A kill that leaves nothing behind must create no record at all, not an empty one.
        if (c.corpse_items.empty() && c.corpse_gold == 0) {
            EXPECT_EQ(it, world->corpse_loot.end());
        } else {
            ASSERT_NE(it, world->corpse_loot.end());
            EXPECT_EQ(it->second.gold, c.corpse_gold);
            std::vector<std::string> keys;
            for (const auto& item : it->second.items) {
                keys.push_back(item.key);
            }
            EXPECT_EQ(keys, c.corpse_items);
            // Index -2 takes the gold and all the items in one call, where 0 asks for the first
            // item. The record must vanish once emptied, and the total then comes to the full 10
            // gold and one meat whichever mode split them.
            world->take_loot(EAST, -2);
            EXPECT_FALSE(world->corpse_loot.contains(EAST));
            EXPECT_EQ(game.gold - gold, 10);
            EXPECT_EQ(game.count_item("carne") - meat, 1);
        }
        EXPECT_TRUE(logged(*hud, c.message)) << (hud->messages.empty() ? "" : hud->messages.back());
    }
}

TEST_F(RewardsTest, AFullBagLeavesTheDropOnTheCorpseAndPickingItUpIsRefused) {
    start();
    settings.auto_loot = "tudo";
    fill_bag();
    WorldDevSeam::kill_rewards(*world, "Porco", pig(), EAST, false, 1.0, true, false);
    EXPECT_TRUE(logged(*hud, "Mochila cheia! Carne ficou no corpo."));
    ASSERT_TRUE(world->corpse_loot.contains(EAST));
    EXPECT_EQ(world->corpse_loot.at(EAST).items.size(), 2u);
    // The refused pick-up must leave the record whole: an item removed from the corpse before the
    // bag check would be lost.
    world->take_loot(EAST, 0);
    EXPECT_TRUE(logged(*hud, "Mochila cheia."));
    EXPECT_EQ(world->corpse_loot.at(EAST).items.size(), 2u);
}

TEST_F(RewardsTest, APartyMemberWithoutTheLootStillGetsANeededFragment) {
    start();
    game.main_stage = 10;  // a stage where fragments drop
    ASSERT_TRUE(MainStory::stage(10).frag);
    MonsterDef boss = pig();
    boss.boss = true;
    // The fragment row has chance 0.0 and the hero has no right to the loot, yet the fragment must
    // arrive: it comes from the story's need, not from the roll. The meat, certain to drop at 1.0,
    // shows that the ordinary rows stay withheld.
    boss.loot = {LootRow{"frag_floresta", 0.0, 1, 1}, LootRow{"carne", 1.0, 1, 1}};
    const std::int64_t gold = game.gold;
    WorldDevSeam::kill_rewards(*world, "Chefe", boss, EAST, true, 0.5, false, false);
    EXPECT_EQ(game.count_item("frag_floresta"), 1);
    EXPECT_EQ(game.count_item("carne"), 0);
    EXPECT_EQ(game.gold, gold);
    EXPECT_TRUE(logged(*hud, "Você recuperou um fragmento do Coração de Aethra! (1/4)"));
    EXPECT_EQ(hud->banners.back(), "Fragmento recuperado 1/4");
}

TEST_F(RewardsTest, ShareZeroAndLootOffMessages) {
    start();
    MonsterDef def = pig();
    def.xp = 10;
    // Share and loot right are independent. Here the share is 0.0 but the loot is the hero's; the
    // next kill turns it round, with half of 10 XP, so 5, and no loot.
    WorldDevSeam::kill_rewards(*world, "Porco", def, EAST, false, 0.0, true, false);
    EXPECT_TRUE(logged(*hud, "Rodízio do grupo: o loot de Porco é seu: 10 ouro, Carne, Couro de Urso."));
    WorldDevSeam::kill_rewards(*world, "Porco", def, EAST, false, 0.5, false, false);
    EXPECT_TRUE(logged(*hud, "Porco caiu. Sua parte: 5 XP (o loot ficou com quem causou mais dano)."));
}

TEST_F(RewardsTest, CorpseRecordsOnTheClock) {
    start();
    settings.auto_loot = "nada";
    WorldDevSeam::kill_rewards(*world, "Porco", pig(), EAST, false, 1.0, true, false);
    run(10.0);
    WorldDevSeam::kill_rewards(*world, "Lobo", pig(), EAST, false, 1.0, true, false);
    // The second kill joins the first record: the name stays that of the first monster, and the
    // items add up to 2 + 2 = 4.
    EXPECT_EQ(world->corpse_loot.at(EAST).name, "Porco");
    EXPECT_EQ(world->corpse_loot.at(EAST).items.size(), 4u);
    run(36.0);  // the first check has passed, the record was prolonged
    EXPECT_TRUE(world->corpse_loot.contains(EAST));
    // By now 46 seconds have passed since the second kill. The record outlived the same span
    // counted from the first kill, so its lifetime runs from the latest one.
    run(10.0);
    EXPECT_FALSE(world->corpse_loot.contains(EAST));

    const TilePos far{22, 20, 7};
    WorldDevSeam::kill_rewards(*world, "Porco", pig(), far, false, 1.0, true, false);
    world->take_loot(far, -2);
    EXPECT_TRUE(logged(*hud, "Chegue perto do corpo para pegar."));
    EXPECT_EQ(world->corpse_loot.at(far).gold, 10);
}

TEST_F(RewardsTest, ACorpseLiesOnTheTileOnlyWhenTheTileHasItemsAndTheIdIsKnown) {
    start();
    Creature* c = creature_at(EAST);
    MonsterDef def = pig();
    def.corpse = WALL;  // an id the sprite catalogue knows
    const auto before = world->map->get_tile(EAST);
    // The corpse goes on top of the tile's stack, as its last id. After 45.5 seconds it must be
    // gone with the items beneath it unchanged, which is why the whole tile is compared and not
    // just its size.
    WorldDevSeam::mob_remove_fx(*world, *c, def);
    EXPECT_EQ(world->map->get_tile(EAST).size(), before.size() + 1);
    EXPECT_EQ(world->map->get_tile(EAST).back(), static_cast<MapData::Id>(WALL));
    run(45.5);
    EXPECT_EQ(world->map->get_tile(EAST), before);
    c->queue_free();
}

// ---- Experience

TEST_F(RewardsTest, FiveHundredAtLevelOneReachesLevelThreeWithOneBanner) {
    start();
    world->gain_xp(500, false);
    EXPECT_EQ(game.level, 3);
    EXPECT_TRUE(logged(*hud, "Você subiu para o nível 2!"));
    EXPECT_TRUE(logged(*hud, "Você subiu para o nível 3!"));
    // Each level passed logs its own message, but the banner appears once, for the level finally
    // reached. A banner per level would make the count below 2.
    EXPECT_EQ(std::count(hud->banners.begin(), hud->banners.end(), "Nível 3"), 1);
    EXPECT_EQ(hud->banners.size(), 1u);
    EXPECT_EQ(game.hp, game.max_hp());
}

TEST_F(RewardsTest, RestedExperienceGoesWithMonsterGainsOnly) {
    start();
    game.rested_xp = 40.0;
    // The 40 rested points come on top of the 100 and the pool is used up, giving 140. The second
    // gain passes false, so it adds a bare 100 and leaves the refilled pool at 40.
    world->gain_xp(100, true);
    EXPECT_EQ(game.xp, 140);
    EXPECT_EQ(game.rested_xp, 0.0);
    game.rested_xp = 40.0;
    world->gain_xp(100, false);
    EXPECT_EQ(game.xp, 240);
    EXPECT_EQ(game.rested_xp, 40.0);
    EXPECT_EQ(world->guild_xp, 0.0);  // offline: no guild share
}

TEST_F(RewardsTest, TheDailyBossBonusComesOncePerDate) {
    start();
    MonsterDef def = pig();
    def.xp = 10;
    def.boss = true;
    // The first boss kill of a date pays double, 10 + 10 = 20. The repeat adds a plain 10 for 30,
    // and the new date doubles again for 50.
    WorldDevSeam::kill_rewards(*world, "Rei Porco", def, EAST, true, 1.0, false, false);
    EXPECT_EQ(game.xp, 20);
    WorldDevSeam::kill_rewards(*world, "Rei Porco", def, EAST, true, 1.0, false, false);
    EXPECT_EQ(game.xp, 30);
    clock.set_local_date(DateTime{2026, 1, 2});
    WorldDevSeam::kill_rewards(*world, "Rei Porco", def, EAST, true, 1.0, false, false);
    EXPECT_EQ(game.xp, 50);
}

TEST_F(RewardsTest, StoryKills) {
    start();
    // A closed dungeon's boss records nothing.
    game.main_stage = 0;
    WorldDevSeam::story_boss_killed(*world, "Vorthak, o Devorador");
    EXPECT_FALSE(game.story_kills.contains("Vorthak, o Devorador"));
    // Two kill stages whose bosses are dead are passed in one go, with one message.
    game.main_stage = 20;
    ASSERT_EQ(MainStory::stage(20).type, "kill");
    // Recording the boss of stage 23 ahead of time must not carry the story that far: the advance
    // from stage 20 still stops at 21.
    game.story_kills.insert(std::string(MainStory::stage(23).boss));
    hud->messages.clear();
    WorldDevSeam::story_boss_killed(*world, std::string(MainStory::stage(20).boss));
    EXPECT_EQ(game.main_stage, 21);
    // Rewinding the stage leaves the recorded kills alone, so the direct call has to advance from
    // those records without a new kill.
    game.main_stage = 20;
    hud->messages.clear();
    WorldDevSeam::advance_main_from_kills(*world);
    EXPECT_EQ(game.main_stage, 21);
    EXPECT_EQ(hud->messages.size(), 1u);
}

// ---- Turn-in

TEST_F(RewardsTest, TurnIn) {
    start();
    game.quests["q_couro_brom"] = QuestProgress{"active", 0};
    // One short of the six needed. The refusal must take nothing, so the single leather added next
    // completes the set, and the turn-in then uses up all six.
    give("couro", 5);
    EXPECT_EQ(WorldDevSeam::complete_quest(*world, "q_couro_brom"), "Você ainda não tem tudo.");
    EXPECT_EQ(game.count_item("couro"), 5);

    // An apprentice gets no class item; the giver's faction gains xp / 25.
    give("couro", 1);
    const std::string text = WorldDevSeam::complete_quest(*world, "q_couro_brom");
    EXPECT_EQ(game.count_item("couro"), 0);
    EXPECT_EQ(game.quest_state("q_couro_brom"), "done");
    // 4000 XP / 25 = 160 reputation, the same figure that the reward text must show.
    EXPECT_EQ(game.rep_of("coroa"), 160);
    EXPECT_NE(text.find("[color=#ffd77a]Recompensa: 300 ouro, +160 reputação (Coroa de Aurora), 4000 XP[/color]"),
              std::string::npos)
        << text;

    // A repeatable quest pays double and can be taken again.
    game.quests["f_coroa"] = QuestProgress{"active", 25};
    WorldDevSeam::complete_quest(*world, "f_coroa");
    EXPECT_EQ(game.rep_of("coroa"), 160 + 240);
    EXPECT_EQ(game.quest_state("f_coroa"), "");
}

TEST_F(RewardsTest, AFullBagKeepsEverythingAtTurnIn) {
    // The class matters: an apprentice receives no class item, so for him a full bag would not
    // stand in the way of the reward.
    game.new_game("Teste", "guerreiro");
    start();
    game.quests["q_couro_brom"] = QuestProgress{"active", 0};
    // Handing over six of seven leaves one leather in its cell. With exactly six the cell would
    // come free and the reward could fit, so nothing would be refused.
    give("couro", 7);  // the cell of the leather stays taken
    fill_bag();
    const std::int64_t gold = game.gold;
    EXPECT_EQ(WorldDevSeam::complete_quest(*world, "q_couro_brom"), "Sua mochila está cheia. Abra espaço para a recompensa e volte.");
    EXPECT_EQ(game.count_item("couro"), 7);
    EXPECT_EQ(game.gold, gold);
    EXPECT_EQ(game.quest_state("q_couro_brom"), "active");
}

// ---- Death

TEST_F(RewardsTest, DeathPenalty) {
    struct Case {
        int level;
        std::int64_t xp;
        bool blessed;
        std::int64_t xp_after;
        int level_after;
        std::string message;
    };
    // Experience is a running total. At level 25 the loss is 8 percent, 140000 to 128800, and
    // costs a level; the blessing halves it to 5600. The first level 10 row loses 4 percent, 415
    // of 10382. In the next, 4 percent of 9900 would be 396, but only 18 is taken and the level
    // holds. The level 19 row shows the same floor, at xp_for(19).
    const std::vector<Case> cases{
        {25, 140000, false, 128800, 24, "Você morreu! Perdeu 11200 de experiência."},
        {25, 140000, true, 134400, 24, "Você morreu! Perdeu 5600 de experiência (a bênção protegeu metade)."},
        {10, 10382, false, 9967, 10, "Você morreu! Perdeu 415 de experiência."},
        {10, 9900, false, 9882, 10, "Você morreu! Perdeu 18 de experiência."},
        {19, Game::xp_for(19) + 10, false, Game::xp_for(19), 19, "Você morreu! Perdeu 10 de experiência."},
        {1, 0, false, 0, 1, "Você morreu! Perdeu 0 de experiência."},
        {1, 0, true, 0, 1, "Você morreu! Perdeu 0 de experiência (a bênção protegeu metade)."},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        game.level = c.level;
        game.xp = c.xp;
        // Dying uses up the blessing, so it has to be set again for each row.
        game.blessed = c.blessed;
        WorldDevSeam::die(*world);
        EXPECT_EQ(game.xp, c.xp_after);
        EXPECT_EQ(game.level, c.level_after);
        EXPECT_EQ(WorldDevSeam::last_xp_loss(*world), c.xp - c.xp_after);
        EXPECT_EQ(hud->messages.back(), c.message);
        EXPECT_FALSE(game.blessed);
        EXPECT_TRUE(world->player->dead);
        // The respawn comes within 1.6 seconds and refills health and mana. Without this wait the
        // next row would start with a hero who is still dead.
        run(1.6);
        EXPECT_FALSE(world->player->dead);
        EXPECT_EQ(game.hp, game.max_hp());
        EXPECT_EQ(game.mana, game.max_mana());
    }
}

TEST_F(RewardsTest, ADeathDuringADuelReportsItLostAndTheRespawnIsAtTheTemple) {
    start();
    net.set_online(true);
    net.duel_with = 7;
    // Moves the hero to a known tile before he dies, so his place after the wait is the respawn's
    // doing.
    world->change_floor(TilePos{60, 40, 7});
    WorldDevSeam::die(*world);
    EXPECT_EQ(sent_named("c_duel"), 1u);
    net.set_online(false);
    run(1.6);
    EXPECT_LE(World::tile_distance(world->player->tile, world->temple), World::TEMPLE_RADIUS + 2);
}

// ---- Screens

TEST_F(RewardsTest, Screens) {
    start();
    const DialogView guard = world->build_dialog("aldric", "greet");
    EXPECT_EQ(guard.name, "Guarda Real");
    EXPECT_EQ(guard.options, (std::vector<std::pair<std::string, std::string>>{{"Entendi.", "bye"}}));
    // With the starting reputation Aldric's id shows only a nameless guard with a farewell. Crown
    // reputation of 500 brings out his own dialog, and the quest check at the end of this test
    // relies on it staying set.
    game.rep["coroa"] = 500;
    EXPECT_NE(world->build_dialog("aldric", "greet").name, "Guarda Real");

    // The faction option only on the faction's own speaker.
    EXPECT_TRUE(has_action(world->build_dialog("sera", "greet"), "faction"));
    EXPECT_FALSE(has_action(world->build_dialog("brann", "greet"), "faction"));

    // A reply keeps the menu.
    const DialogView reply = world->build_dialog("brann", "Olá de novo.");
    EXPECT_EQ(reply.text, "Olá de novo.");
    EXPECT_TRUE(has_action(reply, "bye"));
    EXPECT_EQ(reply.options, world->build_dialog("brann", "greet").options);

    // A stall id opens nothing.
    world->open_dialog("shop:Bob");
    EXPECT_TRUE(world->build_dialog("shop:Bob", "greet").empty());

    // A gated quest taken stays listed after the hero falls below its gate.
    game.level = 30;
    game.quests["q_aldric1"] = QuestProgress{"active", 3};
    game.level = 1;
    EXPECT_TRUE(has_action(world->build_dialog("aldric", "greet"), "quest_status:q_aldric1"));
}

// ---- Actions

TEST_F(RewardsTest, UnknownKeywordClosesAndForgedActionsAnswerTheGreeting) {
    start();
    // An empty view is the signal to close the box. A known action that is refused returns the
    // greeting instead, which is what the comparisons below look for.
    EXPECT_TRUE(world->dialog_action("brann", "dance").empty());
    const DialogView greet = world->build_dialog("brann", "greet");
    // A done quest is not reset, an unknown id writes nothing, an unfinished kill quest pays nothing.
    game.quests["q_aldric1"] = QuestProgress{"done", 25};
    EXPECT_EQ(world->dialog_action("aldric", "quest_accept:q_aldric1").text, world->build_dialog("aldric", "greet").text);
    EXPECT_EQ(game.quest_state("q_aldric1"), "done");
    world->dialog_action("brann", "quest_accept:nada_disso");
    EXPECT_FALSE(game.quests.contains("nada_disso"));
    game.quests["q_lobos"] = QuestProgress{"active", 3};
    const std::int64_t gold = game.gold;
    world->dialog_action("sera", "quest_turnin:q_lobos");
    EXPECT_EQ(game.gold, gold);
    EXPECT_EQ(game.quest_state("q_lobos"), "active");
    // The story moves only on its own stage's NPC.
    world->dialog_action("mara", "main_talk");
    EXPECT_EQ(game.main_stage, 0);
    world->dialog_action("brann", "main_talk");
    EXPECT_EQ(game.main_stage, 1);
    // Blessing only from a temple keeper, the rift only from level 120.
    game.gold = 10000;
    // The purse is filled first so that the refusal cannot come from a lack of gold.
    world->dialog_action("mara", "bless");
    EXPECT_FALSE(game.blessed);
    EXPECT_EQ(world->dialog_action("selene", "rift").text, world->build_dialog("selene", "greet").text);
}

// A window or a class comes only from an NPC whose role offers it; a crafted action elsewhere
// gets the greeting and nothing else.
TEST_F(RewardsTest, RoleActionsOnlyFromTheirNpcs) {
    start();
    struct Case {
        std::string npc;
        std::string action;
        std::string call;  // the window call made, "" for none
    };
    const std::vector<Case> cases{
        {"mara", "trainer", ""},     {"thalos", "trainer", "toggle_trainer"},
        {"mara", "enchant", ""},     {"brom", "enchant", "toggle_enchant"},
        {"mara", "cosmetics", ""},   {"ilda", "cosmetics", "toggle_cosmetics"},
    };
    for (const Case& c : cases) {
        hud->window_calls.clear();
        // When an action opens a window, the reply must be empty so that the dialog closes. A
        // refused one repeats the greeting and makes no window call.
        const DialogView reply = world->dialog_action(c.npc, c.action);
        if (c.call.empty()) {
            EXPECT_EQ(reply.text, world->build_dialog(c.npc, "greet").text) << c.npc << " " << c.action;
            EXPECT_TRUE(hud->window_calls.empty()) << c.npc << " " << c.action;
        } else {
            EXPECT_TRUE(reply.empty()) << c.npc << " " << c.action;
            EXPECT_EQ(hud->window_calls, (std::vector<std::string>{c.call})) << c.npc << " " << c.action;
        }
    }
    // The vocation is Brann's to give.
    game.level = 8;
    world->dialog_action("mara", "choose_class:mago");
    EXPECT_EQ(game.cls, "aprendiz");
    world->dialog_action("brann", "choose_class:mago");
    EXPECT_EQ(game.cls, "mago");
}

TEST_F(RewardsTest, Travel) {
    start();
    game.gold = 10;
    // Gold is checked first, at the table's price.
    const DialogView poor = world->dialog_action("barqueiro_alvorada", "travel:Porto Brisa:0");
    EXPECT_NE(poor.text.find("Sem ouro, sem viagem."), std::string::npos) << poor.text;
    // A forged price is ignored, a negative one adds nothing.
    game.gold = 1000;
    // Subtracting a negative price would raise the purse to 1500, hence the upper limit of 1000.
    world->dialog_action("barqueiro_alvorada", "travel:Porto Brisa:-500");
    EXPECT_LE(game.gold, 1000);
    // A route this NPC does not sail.
    const std::int64_t gold = game.gold;
    EXPECT_EQ(world->dialog_action("barqueiro_alvorada", "travel:Lugar Nenhum:5").text,
              "Esse porto não existe mais nos meus mapas.");
    EXPECT_EQ(game.gold, gold);
    // Carriage to Aurora, a town of the map.
    game.quests["q_estrada"] = QuestProgress{"done", 15};
    game.gold = 1000;
    for (const auto& [label, action] : world->build_dialog("cocheiro_alvorada", "carriage").options) {
        if (action.find("Aurora") != std::string::npos) {
            EXPECT_TRUE(world->dialog_action("cocheiro_alvorada", action).empty());
            EXPECT_LE(World::tile_distance(world->player->tile, TilePos{AURORA.x, AURORA.y + 5, 7}), 10);
        }
    }
}

TEST_F(RewardsTest, MainTalkOnTheLastStage) {
    start();
    // The last entry of the stage list is the "done" state, so the final conversation is the one
    // before it.
    const int last_talk = static_cast<int>(MainStory::MAIN.stages.size()) - 2;
    ASSERT_EQ(MainStory::stage(last_talk).say, "end");
    game.main_stage = last_talk;
    game.level = 150;
    // Keeps the experience total in line with the level set by hand, so that the 500000 is added
    // to a consistent state.
    game.xp = Game::xp_for(150);
    const std::int64_t gold = game.gold;
    const std::int64_t xp = game.xp;
    const std::string npc(MainStory::stage(last_talk).npc);
    EXPECT_TRUE(world->dialog_action(npc, "main_talk").empty());
    EXPECT_EQ(game.gold, gold + 5000);
    EXPECT_EQ(game.xp - xp, 500000);
    EXPECT_TRUE(game.finished);
    EXPECT_EQ(MainStory::stage(game.main_stage).type, "done");
    // The epilogue reaches the HUD only once the world has run on, so the stories are read after
    // this step.
    run(0.1);
    EXPECT_EQ(hud->stories, (std::vector<std::string>{"Epílogo"}));
    EXPECT_FALSE(has_action(world->build_dialog(npc, "greet"), "main_talk"));
}

TEST_F(RewardsTest, ChooseClass) {
    start();
    game.level = 8;
    const DialogView done = world->dialog_action("brann", "choose_class:mago");
    EXPECT_EQ(game.cls, "mago");
    // rfind with position 0 can match only at the start, so this tests the opening words and
    // leaves the rest of the reply free.
    EXPECT_EQ(done.text.rfind("Que assim seja, Mago!", 0), 0u) << done.text;
    EXPECT_EQ(hud->banners.back(), "Mago");

    game.new_game("Teste", "aprendiz");
    game.level = 8;
    fill_bag();
    hud->banners.clear();
    // Changing class needs room in the bag. A refusal must come before any change, so the hero is
    // still an apprentice and no banner shows.
    const DialogView full = world->dialog_action("brann", "choose_class:guerreiro");
    EXPECT_EQ(game.cls, "aprendiz");
    EXPECT_EQ(full.text, "Bolsa cheia.");
    EXPECT_TRUE(hud->banners.empty());
}

TEST_F(RewardsTest, BlessWithExactlyThePrice) {
    start();
    // Covers the boundary: a purse equal to the price must be enough, and it ends at 0. A strict
    // greater-than check would refuse here.
    game.gold = world->bless_price();
    world->dialog_action("brann", "bless");
    EXPECT_TRUE(game.blessed);
    EXPECT_EQ(game.gold, 0);
    EXPECT_EQ(world->bless_price(), 260);
}

TEST_F(RewardsTest, FestivalPurchase) {
    // Must come before start(): the rig hands these arguments over with its services when the
    // world is made.
    rig.args = UserArgs({"--festival"});
    start();
    const auto shop = Factions::FESTIVAL_SHOP;
    // The list's size stands for "not found", and the search keeps the first row of each kind. A
    // title row is required, while the item part is skipped if the shop has none.
    std::size_t title_row = shop.size();
    std::size_t item_row = shop.size();
    for (std::size_t i = 0; i < shop.size(); ++i) {
        const std::string code(shop[i].code);
        if (code.rfind("title:", 0) == 0 && title_row == shop.size()) {
            title_row = i;
        }
        if (code.rfind("item:", 0) == 0 && item_row == shop.size()) {
            item_row = i;
        }
    }
    ASSERT_LT(title_row, shop.size());
    give("cristal_gelo", 500);
    // Makes the title already owned, so buying it again must be refused without taking any
    // crystals.
    game.titles.push_back(DialogAction::parse(shop[title_row].code).arg(0));
    const std::string npc = "vovo_nevasca";
    EXPECT_EQ(world->dialog_action(npc, "fbuy:" + std::to_string(title_row)).text, "Esse título já é seu.");
    EXPECT_EQ(game.count_item("cristal_gelo"), 500);
    EXPECT_EQ(world->dialog_action(npc, "fbuy:99").text, world->build_dialog(npc, "greet").text);
    EXPECT_EQ(world->dialog_action(npc, "fbuy:x").text, world->build_dialog(npc, "greet").text);
    EXPECT_EQ(game.count_item("cristal_gelo"), 500);
    if (item_row < shop.size()) {
        fill_bag();
        EXPECT_EQ(world->dialog_action(npc, "fbuy:" + std::to_string(item_row)).text,
                  "Sua mochila está cheia, querido. Abra espaço e volte.");
        EXPECT_EQ(game.count_item("cristal_gelo"), 500);
    }
}


TEST_F(RewardsTest, TheFestivalCountsByDateAndRegion) {
    // Set before start() so that the world is built with it. The single grid cell, 1000 tiles wide
    // from 0,0, puts the kill tiles in one region.
    description = Json{{"region_grid", Json::array({"7"})}, {"grid_step", 1000}, {"origin", Json::array({0, 0})}};
    start();
    MonsterDef def = pig();
    def.xp = 100;
    struct Case {
        DateTime date;
        TilePos tile;
        std::int64_t xp;
    };
    // On 1 January on floor 7 the 100 XP become 115, a bonus of 15 percent. The March row changes
    // the date and the December row also changes the floor, and both pay the plain 100.
    for (const Case& c : {Case{DateTime{2026, 1, 1}, EAST, 115}, Case{DateTime{2026, 3, 1}, EAST, 100},
                          Case{DateTime{2026, 12, 24}, TilePos{21, 20, 6}, 100}}) {
        clock.set_local_date(c.date);
        const std::int64_t before = game.xp;
        WorldDevSeam::kill_rewards(*world, "Porco", def, c.tile, false, 1.0, false, false);
        EXPECT_EQ(game.xp - before, c.xp) << c.date.month << "/" << c.tile.z;
    }
}

TEST_F(RewardsTest, ClickingACorpseWithLootOpensItsWindowBesideIt) {
    start();
    settings.auto_loot = "nada";
    WorldDevSeam::kill_rewards(*world, "Porco", pig(), EAST, false, 1.0, true, false);
    // Stands in for the click. The hero is already within reach, so the next frames open the
    // window without a walk; "nada" above makes sure there is loot left to show.
    world->pending_loot = EAST;
    run(0.2);
    EXPECT_EQ(hud->loots, (std::vector<TilePos>{EAST}));
}

TEST_F(RewardsTest, BoatRoutesByStageAndBrotherhood) {
    start();
    // Builds the menu afresh on each call, so a change of stage or reputation made between two
    // calls shows up in the list.
    const auto actions = [this](const std::string& npc) {
        std::vector<std::string> out;
        for (const auto& [label, action] : world->build_dialog(npc, "boat").options) {
            out.push_back(action);
        }
        return out;
    };
    for (const RouteList& list : Regions::BOATS) {
        for (const TravelRoute& route : list.routes) {
            if (!route.min_stage) {
                continue;
            }
            for (const NpcDef& npc : Npcs::NPCS) {
                if (!npc.boat || npc.city != list.from) {
                    continue;
                }
                const std::string action = "travel:" + std::string(route.destination) + ":" + std::to_string(route.price);
                // Tests both sides of the limit: one stage below, the route must be absent; at the
                // stage itself, it must be listed exactly once. Reading the optional is valid
                // because routes without a minimum stage were skipped above.
                game.main_stage = *route.min_stage - 1;
                const auto before = actions(std::string(npc.id));
                EXPECT_EQ(std::count(before.begin(), before.end(), action), 0);
                game.main_stage = *route.min_stage;
                const auto now = actions(std::string(npc.id));
                EXPECT_EQ(std::count(now.begin(), now.end(), action), 1) << npc.id;
            }
        }
    }
    for (const SecretBoat& secret : Factions::SECRET_BOATS) {
        for (const NpcDef& npc : Npcs::NPCS) {
            if (!npc.boat || npc.city != secret.from) {
                continue;
            }
            const std::string action = "travel:" + std::string(secret.to) + ":" + std::to_string(secret.price);
            // The same boundary check for the secret boats: 1499 reputation hides the route and
            // 1500 shows it.
            game.rep["mare"] = 1499;
            auto list = actions(std::string(npc.id));
            EXPECT_EQ(std::count(list.begin(), list.end(), action), 0);
            game.rep["mare"] = 1500;
            list = actions(std::string(npc.id));
            EXPECT_EQ(std::count(list.begin(), list.end(), action), 1) << npc.id;
        }
    }
}

TEST_F(RewardsTest, RealmTabsAnswerOfflineAndTheGreetingOpensTheBox) {
    start();
    for (const NpcDef& npc : Npcs::NPCS) {
        if (npc.arena) {
            EXPECT_EQ(world->dialog_action(std::string(npc.id), "realm:arena").text.rfind("Isso só funciona no modo online", 0),
                      0u);
            break;
        }
    }
    world->open_dialog("brann");
    ASSERT_EQ(hud->dialogs.size(), 1u);
    EXPECT_EQ(hud->dialogs.front(), world->build_dialog("brann", "greet"));
    world->open_dialog("shop:Bob");
    // The count stays at 1, so the stall id added no dialog of its own, not even an empty one.
    EXPECT_EQ(hud->dialogs.size(), 1u);
}

}  // namespace
}  // namespace test::world
}  // namespace quelmar
