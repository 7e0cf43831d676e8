// The fight both ways: the hero's blows, spells and consumables, the hits the hero takes, the
// offline monsters and the combat rules, on the fixture map with a manual clock.
#include <algorithm>

#include "data/classes.hpp"
#include "map/map_view.hpp"
#include "world/combat_rules.hpp"
#include "world/floating_text.hpp"
#include "world/monster.hpp"
#include "world_fixture.hpp"

namespace quelmar::test::world {
namespace {

constexpr TilePos HERO{50, 35, 7};
constexpr TilePos EAST{51, 35, 7};
// A think delay so long that its countdown cannot run out within a test.
constexpr double FROZEN = 1e9;

// A test calls begin() first, because mob(), meta() and put() work on the world it starts.
// Monsters stay passive unless a test passes a think delay or calls the rules itself.
class CombatTest : public WorldTest {
protected:
    int deaths = 0;
    Connection death_link;

    // Class and position are set before start(), so the world is built from them. Equipment is
    // cleared afterwards and health refilled last, so that max_hp() is taken without gear. The
    // death count is not reset here, so a second begin() in one test goes on counting.
    World& begin(std::string_view cls = "mago", TilePos at = HERO) {
        game.new_game("Teste", cls);
        game.seen_intro = true;
        game.pos = at;
        World& w = start();
        death_link = w.player_died.connect([this] { ++deaths; });
        game.equip.clear();
        game.hp = game.max_hp();
        return w;
    }

    // A monster of that name on the tile that does not think unless told to.
    Creature& mob(const std::string& name, TilePos tile, double think = FROZEN) {
        // The spawn point has to be in world->spawns before spawn() runs, since spawn() is given
        // the stored element; the local one has been moved from. The tile check catches a monster
        // that was put somewhere else than asked.
        LiveSpawn point;
        point.point = SpawnPoint{tile, name, 2, 60};
        world->spawns.push_back(std::move(point));
        Creature* m = world->spawn(world->spawns.back());
        EXPECT_NE(m, nullptr);
        EXPECT_EQ(m->tile, tile);
        meta(*m).think = think;
        return *m;
    }

    // The creature must have a meta entry, as those made by mob() do, because the result is
    // dereferenced at once.
    MonsterMeta& meta(Creature& c) { return *world->meta_of(c); }

    // Takes the creature out of the world and places it again, so it changes tile without walking
    // and no time passes.
    void put(Creature& c, TilePos tile) {
        world->remove_creature(c);
        world->place_creature(c, tile);
    }

    // Searches from the newest call backwards and returns null when none has that name. The
    // pointer leads into the sink's own list, so it is to be used before that list changes.
    const Sent* last_sent(const std::string& name) const {
        for (auto it = sink.sent.rbegin(); it != sink.sent.rend(); ++it) {
            if (it->call.name == name) {
                return &*it;
            }
        }
        return nullptr;
    }
};

// ---- the hero's blows

struct DealCase {
    const char* what;
    int armour;
    std::vector<ElementMultiplier> res;
    const char* element;
    std::int64_t damage;
    // The smallest and largest health loss over all the blows of a case. Both ends must really
    // occur, not just bound the result.
    int least;
    int most;
};

// Resistance scales the damage and drops the fraction: 10 at 1.35 gives 13.5, so 13. Armour 5 then
// takes away 0 to 5, so 10 ends between 5 and 10, and a blow of 2 ends between 0 and 2, never
// below zero.
TEST_F(CombatTest, DealAppliesResistanceThenArmour) {
    World& w = begin();
    const std::vector<DealCase> cases{
        {"armour 0 takes all", 0, {}, "fisico", 10, 10, 10},
        {"armour 5 takes 0 to 5 less", 5, {}, "fisico", 10, 5, 10},
        {"armour never heals", 5, {}, "fisico", 2, 0, 2},
        {"fire at 0.2", 0, {{"fogo", 0.2}}, "fogo", 10, 2, 2},
        {"fire at 1.35", 0, {{"fogo", 1.35}}, "fogo", 10, 13, 13},
        {"another element ignores the fire row", 0, {{"fogo", 0.2}}, "gelo", 10, 10, 10},
    };
    for (const DealCase& c : cases) {
        Creature& m = mob("Goblin", EAST);
        // 200 blows of at most 13 take 2600 health, so the monster outlives the loop and every
        // blow is measured in full.
        m.hp = m.max_hp = 100000;
        meta(m).db.arm = c.armour;
        meta(m).db.res = c.res;
        // Both start outside the possible range, so the first blow replaces them.
        int least = 1 << 30;
        int most = -1;
        // What armour takes away varies from blow to blow, so many blows are needed for both ends
        // of the range to turn up.
        for (int i = 0; i < 200; ++i) {
            const int before = m.hp;
            WorldDevSeam::deal(w, &m, c.damage, 0, c.element);
            least = std::min(least, before - m.hp);
            most = std::max(most, before - m.hp);
        }
        EXPECT_EQ(least, c.least) << c.what;
        EXPECT_EQ(most, c.most) << c.what;
        EXPECT_TRUE(meta(m).aggro) << c.what;
        // The next case needs the same tile and a clean monster list. The monster leaves the world
        // and the list before it is freed, and queue_free() takes effect in the frame that
        // follows.
        w.remove_creature(m);
        w.monsters.clear();
        m.queue_free();
        frame();
    }
}

TEST_F(CombatTest, AMissShowsErrouAndStillAngers) {
    World& w = begin();
    Creature& m = mob("Goblin", EAST);
    const int before = m.hp;
    // Damage 0 stands for a miss: health stays the same, yet the monster must turn on the hero as
    // after a real hit.
    WorldDevSeam::deal(w, &m, 0, 0);
    EXPECT_EQ(m.hp, before);
    EXPECT_TRUE(shown("errou"));
    EXPECT_TRUE(meta(m).aggro);
}

TEST_F(CombatTest, AHitEndsInvisibility) {
    World& w = begin();
    Creature& m = mob("Goblin", EAST);
    // The buff and the see-through look are set by hand, because the hit has to undo both.
    game.buffs["invis"] = 20.0;
    w.player->set_modulate(Color{1, 1, 1, 0.45f});
    WorldDevSeam::deal(w, &m, 5, 0);
    EXPECT_EQ(game.buffs.count("invis"), 0u);
    EXPECT_FLOAT_EQ(w.player->modulate().a, 1.0f);
}

// With a server id set, the local copy may not die: 50 damage on 3 health leaves 1, while the
// report carries the id and the whole 50. Armour is set to 0 so that the figure is exact.
TEST_F(CombatTest, AServerMonsterIsReportedAndKeptAlive) {
    net.set_online(true);
    World& w = begin();
    Creature& m = mob("Goblin", EAST);
    meta(m).db.arm = 0;
    meta(m).sid = 77;
    m.hp = 3;
    WorldDevSeam::deal(w, &m, 50, 0);
    EXPECT_EQ(m.hp, 1);
    EXPECT_FALSE(m.dead);
    EXPECT_TRUE(shown("50"));
    const Sent* hit = last_sent("c_hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->call.args, Json::array({77, 50}));
}

TEST_F(CombatTest, ARemotePlayerGetsTheDamageUnchanged) {
    net.set_online(true);
    World& w = begin();
    Creature* rival = WorldDevSeam::make_creature(w, view::GOBLIN_LOOK);
    rival->is_remote = true;
    w.place_creature(*rival, EAST);
    // The key 9 is what identifies the rival in the sent call, so the rival has to be registered
    // here before the blow.
    w.remotes[9] = NodeRef<Creature>(rival);
    WorldDevSeam::deal(w, rival, 37, 0);
    const Sent* attack = last_sent("c_attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->call.args, Json::array({9, 37, 0}));
}

TEST_F(CombatTest, AKillTakesTheMonsterOutAndFreesItOnce) {
    World& w = begin();
    Creature& m = mob("Goblin", EAST);
    meta(m).db.arm = 0;
    w.set_target(&m);
    WorldDevSeam::deal(w, &m, m.max_hp + 10, 0);
    EXPECT_TRUE(w.monsters.empty());
    EXPECT_FALSE(w.target);
    // The dead monster is freed in this frame, so a second free or a pointer left behind would
    // show here. After this, m must not be used.
    frame();
}

// ---- the automatic attack

struct AttackCase {
    const char* what;
    TilePos hero;
    TilePos foe;
    bool remote;
    bool duel;
    bool attacks;
};

TEST_F(CombatTest, TheAutomaticAttackKeepsItsRules) {
    const std::vector<AttackCase> cases{
        {"beside, in the open", HERO, EAST, false, false, true},
        {"a monster from a protection zone", ALVORADA, {ALVORADA.x + 1, ALVORADA.y, 7}, false, false, false},
        {"a duel foe from a protection zone", ALVORADA, {ALVORADA.x + 1, ALVORADA.y, 7}, true, true, true},
        {"another floor", HERO, {HERO.x + 1, HERO.y, 8}, false, false, false},
    };
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs a world of its own, so the scene of the last one leaves the tree before
        // begin() starts another.
        if (scene != nullptr) {
            tree.root().remove_child(scene);
            scene = nullptr;
        }
        sink.sent.clear();
        net.set_online(c.remote);
        // The duel id 4 has to match the key under which the foe is entered in w.remotes below.
        net.duel_with = c.duel ? 4 : 0;
        World& w = begin("guerreiro", c.hero);
        ASSERT_EQ(w.player->tile, c.hero);
        Creature* foe = nullptr;
        if (c.remote) {
            foe = WorldDevSeam::make_creature(w, view::GOBLIN_LOOK);
            foe->is_remote = true;
            w.place_creature(*foe, c.foe);
            w.remotes[4] = NodeRef<Creature>(foe);
        } else {
            foe = &mob("Goblin", c.foe);
            meta(*foe).db.arm = 0;
            foe->hp = foe->max_hp = 100000;
        }
        w.rng.seed(5);
        w.set_target(foe);
        const int before = foe->hp;
        WorldDevSeam::player_combat(w, 0.1);
        // A remote foe loses no health here, so the sent call is the proof of an attack. For a
        // monster it is the started cooldown, which shows the attack whatever damage it did.
        const bool hit = c.remote ? last_sent("c_attack") != nullptr : w.attack_cd > 0.0;
        EXPECT_EQ(hit, c.attacks);
        if (!c.remote && !c.attacks) {
            EXPECT_EQ(foe->hp, before);
        }
    }
    net.duel_with = 0;
}

TEST_F(CombatTest, StunnedHeroDoesNotAttack) {
    World& w = begin("guerreiro");
    Creature& m = mob("Goblin", EAST);
    w.set_target(&m);
    w.rules->apply("atordoamento", 10);
    // The stun has to outlast the first second and be over by the end of the next. The cooldown is
    // compared with "at most 0" because no blow has started it.
    run(1.0);
    EXPECT_LE(w.attack_cd, 0.0) << "no blow while stunned";
    run(1.0);
    EXPECT_FALSE(w.rules->stunned());
    EXPECT_GT(w.attack_cd, 0.0) << "the blow comes once the stun is over";
}

TEST_F(CombatTest, ABowDoesNotShootThroughAWall) {
    // Hero and goblin stand on either side of the wall tile, two tiles apart, so distance alone
    // would allow the shot. From two rows further down the line passes beside the wall.
    World& w = begin("arqueiro", TilePos{WALL_TILE.x - 1, WALL_TILE.y, 7});
    game.equip["weapon"] = "arco_curto";
    Creature& m = mob("Goblin", TilePos{WALL_TILE.x + 1, WALL_TILE.y, 7});
    w.set_target(&m);
    WorldDevSeam::player_combat(w, 0.1);
    EXPECT_LE(w.attack_cd, 0.0) << "no line of sight";
    w.attack_cd = 0.0;
    put(*w.player, TilePos{WALL_TILE.x - 1, WALL_TILE.y + 2, 7});
    WorldDevSeam::player_combat(w, 0.0);
    EXPECT_DOUBLE_EQ(w.attack_cd, World::ATTACK_TIME) << "a clear line";
}

TEST_F(CombatTest, ArrowsRunOut) {
    World& w = begin("arqueiro");
    game.equip["weapon"] = "arco_curto";
    game.equip["ammo"] = "flecha";
    // One arrow left: the shot must bring the count to 0 and also remove the slot entry, so that
    // no empty ammunition stays equipped.
    game.ammo_count = 1;
    WorldDevSeam::ammo_shot(w);
    EXPECT_EQ(game.equip.count("ammo"), 0u);
    EXPECT_EQ(game.ammo_count, 0);
    EXPECT_TRUE(said("Suas flechas acabaram."));
}

TEST_F(CombatTest, AMissileWhoseTargetIsGoneDeliversNothing) {
    World& w = begin("arqueiro");
    game.equip["weapon"] = "arco_curto";
    Creature& dies = mob("Goblin", TilePos{HERO.x + 4, HERO.y, 7});
    w.set_target(&dies);
    WorldDevSeam::player_combat(w, 0.1);
    ASSERT_DOUBLE_EQ(w.attack_cd, World::ATTACK_TIME);
    WorldDevSeam::deal(w, &dies, 100000, 0);  // dies and is freed before the arrow lands
    // Time enough for the arrow to arrive after its target has been freed. The reference to the
    // dead goblin is not used past this point.
    run(1.0);
    EXPECT_TRUE(w.monsters.empty());

    Creature& flies = mob("Goblin", TilePos{HERO.x + 4, HERO.y, 7});
    w.attack_cd = 0.0;
    w.set_target(&flies);
    WorldDevSeam::player_combat(w, 0.1);
    // The scene ends with the arrow in the air: the teardown must not reach the world.
}

// ---- casting

struct CastCase {
    const char* what;
    const char* key;
    int level;
    std::int64_t mana;
    TilePos hero;
    // No value means that no monster is made and no target chosen.
    std::optional<TilePos> foe;
    const char* message;  // "" for a silent refusal
};

// Each case breaks one condition and meets the others, so the message shows which check refused.
// For example, "too far" has level 50, mana 999 and a learned spell, but a goblin 7 tiles away.
TEST_F(CombatTest, EachFailedCheckSaysWhyAndCostsNothing) {
    const std::vector<CastCase> cases{
        {"not a spell of the class", "cura", 50, 999, HERO, EAST, ""},
        {"not learned", "raio", 50, 999, HERO, EAST, "Você ainda não aprendeu Raio. Procure um treinador."},
        {"level too low", "bola_fogo", 0, 999, HERO, EAST, "Bola de Fogo exige nível 1."},
        {"no mana", "bola_fogo", 50, 5, HERO, EAST, "Mana insuficiente."},
        {"no target", "bola_fogo", 50, 999, HERO, std::nullopt, "Escolha um alvo primeiro (clique ou Tab)."},
        {"too far", "bola_fogo", 50, 999, HERO, TilePos{HERO.x + 7, HERO.y, 7}, "Alvo muito longe."},
        {"behind a wall", "bola_fogo", 50, 999, TilePos{WALL_TILE.x - 1, WALL_TILE.y, 7},
         TilePos{WALL_TILE.x + 1, WALL_TILE.y, 7}, "Sem linha de visão até o alvo."},
        {"in town", "bola_fogo", 50, 999, ALVORADA, TilePos{ALVORADA.x + 1, ALVORADA.y, 7},
         "Você não pode atacar dentro da cidade."},
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (scene != nullptr) {
            tree.root().remove_child(scene);
            scene = nullptr;
        }
        World& w = begin("mago", c.hero);
        game.learned = {"bola_fogo"};
        game.level = c.level;
        game.mana = c.mana;
        if (c.foe) {
            Creature& m = mob("Goblin", *c.foe);
            w.set_target(&m);
        }
        // Messages from starting the world and choosing the target are dropped, so those left come
        // from the cast.
        hud->messages.clear();
        w.cast_spell_key(c.key);
        EXPECT_EQ(game.mana, c.mana);
        EXPECT_DOUBLE_EQ(w.gcd, 0.0);
        // An entry with no time left is as good as no entry: either way, the refused cast has
        // started no cooldown.
        EXPECT_TRUE(w.spell_cd.empty() || w.spell_cd.begin()->second == 0.0);
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(hud->messages.empty());
        } else {
            EXPECT_TRUE(said(c.message)) << (hud->messages.empty() ? "" : hud->messages.back());
        }
    }
}

TEST_F(CombatTest, HealsAndAttacksHaveTheirOwnGlobalCooldowns) {
    World& w = begin("mago");
    game.level = 50;
    game.learned = {"bola_fogo", "faisca", "cura_mago"};
    game.mana = 5000;
    Creature& m = mob("Goblin", TilePos{HERO.x + 3, HERO.y, 7});
    w.set_target(&m);
    // The attack spell starts the global cooldown, and the heal that follows has to go through in
    // spite of it. The same heal and another attack spell are then tried while both cooldowns run.
    w.cast_spell_key("bola_fogo");
    EXPECT_DOUBLE_EQ(w.gcd, World::GCD_TIME);
    game.hp = 1;
    w.cast_spell_key("cura_mago");
    EXPECT_GT(game.hp, 1) << "a heal right after an attack spell";
    // Taken after the first heal, so that equal values below prove that neither repeated cast cost
    // mana or healed.
    const std::int64_t mana = game.mana;
    const std::int64_t hp = game.hp;
    hud->messages.clear();
    w.cast_spell_key("cura_mago");
    w.cast_spell_key("faisca");
    EXPECT_EQ(game.mana, mana);
    EXPECT_EQ(game.hp, hp);
    EXPECT_TRUE(hud->messages.empty()) << "the second heal and bolt are silent";
}

TEST_F(CombatTest, AMissileSpellHitsOnArrival) {
    World& w = begin("mago");
    game.learned = {"bola_fogo"};
    game.mana = 5000;
    Creature& m = mob("Goblin", TilePos{HERO.x + 3, HERO.y, 7});
    m.hp = m.max_hp = 100000;
    w.set_target(&m);
    w.cast_spell_key("bola_fogo");
    // Checked before any time passes, because the damage is dealt when the missile lands and not
    // when the spell is cast. The large health keeps the target alive for the second check.
    EXPECT_EQ(m.hp, 100000) << "still in flight";
    run(1.0);
    EXPECT_LT(m.hp, 100000);
    EXPECT_TRUE(shown("Bola de Fogo"));
}

TEST_F(CombatTest, TauntWithNoMonsterStillCosts) {
    World& w = begin("guerreiro");
    game.level = 50;
    game.learned = {"provocacao"};
    game.mana = 500;
    w.cast_spell_key("provocacao");
    // The cost comes from the class data, so the test still holds when the spell is rebalanced.
    // Finding no monster to taunt counts as a cast and not as a refusal.
    EXPECT_EQ(game.mana, 500 - Classes::spell("guerreiro", "provocacao").mana);
    EXPECT_TRUE(said("Provocação: 0 inimigo(s) vêm para cima de você."));
}

TEST_F(CombatTest, ATrapOnARemotePlayerFails) {
    World& w = begin("arqueiro");
    game.level = 50;
    game.learned = {"armadilha"};
    game.mana = 500;
    Creature* rival = WorldDevSeam::make_creature(w, view::GOBLIN_LOOK);
    rival->is_remote = true;
    // The rival stands right beside the hero, so the refusal comes from being a remote player and
    // not from distance.
    w.place_creature(*rival, EAST);
    w.set_target(rival);
    w.cast_spell_key("armadilha");
    EXPECT_EQ(game.mana, 500);
    EXPECT_TRUE(said("Escolha um monstro por perto para prender."));
    EXPECT_EQ(w.spell_cd.count("armadilha"), 0u);
}

// A rune may be used up only by a cast that goes through. The first try fails on range and the
// second on the global cooldown, with a target now in range; the third meets both and takes one
// rune.
TEST_F(CombatTest, AFireRuneIsKeptWhenTheCastStops) {
    World& w = begin("mago");
    ASSERT_TRUE(game.add_item("runa_fogo", 2));
    Creature& far = mob("Goblin", TilePos{HERO.x + 7, HERO.y, 7});
    w.set_target(&far);
    w.use_rune("runa_fogo");
    EXPECT_EQ(game.count_item("runa_fogo"), 2) << "7 tiles away";
    Creature& near = mob("Goblin", TilePos{HERO.x + 3, HERO.y, 7});
    w.set_target(&near);
    w.gcd = 1.0;
    w.use_rune("runa_fogo");
    EXPECT_EQ(game.count_item("runa_fogo"), 2) << "within the global cooldown";
    w.gcd = 0.0;
    w.use_rune("runa_fogo");
    EXPECT_EQ(game.count_item("runa_fogo"), 1);
}

TEST_F(CombatTest, EngravingIntoAFullBagFailsAndPaysNothing) {
    World& w = begin("mago");
    game.level = 50;
    game.learned = {"runa_m"};
    game.mana = 500;
    game.bag = {};
    ASSERT_TRUE(game.add_item("runa_branca", 2));
    // Adds swords until add_item refuses, which leaves no room for a new kind of item.
    while (game.add_item("espada_longa", 1)) {
    }
    w.cast_spell_key("runa_m");
    EXPECT_TRUE(said("Mochila cheia: não há lugar para as runas."));
    EXPECT_EQ(game.count_item("runa_branca"), 2);
    EXPECT_EQ(game.count_item("runa_fogo"), 0);
    EXPECT_EQ(game.mana, 500);
    EXPECT_EQ(w.spell_cd.count("runa_m"), 0u);

    // Giving up one sword makes room for the new runes. The same cast now turns one runa_branca
    // into three runa_fogo: the counts go from 2 to 1 and from 0 to 3.
    ASSERT_TRUE(game.remove_item("espada_longa", 1));
    w.cast_spell_key("runa_m");
    EXPECT_EQ(game.count_item("runa_branca"), 1);
    EXPECT_EQ(game.count_item("runa_fogo"), 3);
    EXPECT_LT(game.mana, 500);
}

TEST_F(CombatTest, TheHealthPotionEntryDrinksTheLargeOneFirst) {
    World& w = begin("mago");
    ASSERT_TRUE(game.add_item("pocao_vida", 1));
    ASSERT_TRUE(game.add_item("pocao_vida_g", 1));
    // Counted after adding, because a new hero's bag may already hold some of these potions.
    const std::int64_t small = game.count_item("pocao_vida");
    // The slot names the small potion, but it stands for health potions in general, so the large
    // one is used while there is one.
    game.hotbar[0] = "item:pocao_vida";
    game.hp = 1;
    w.activate_slot(0);
    EXPECT_EQ(game.count_item("pocao_vida_g"), 0);
    EXPECT_EQ(game.count_item("pocao_vida"), small);
    EXPECT_DOUBLE_EQ(w.potion_cd, World::POTION_TIME);
}

TEST_F(CombatTest, ADeadHeroUsesNothingUp) {
    World& w = begin("mago");
    ASSERT_TRUE(game.add_item("carne", 2));
    w.damage_player(1000000, nullptr);
    ASSERT_TRUE(w.hero_dead());
    w.use_item("carne");
    w.use_potion("hp");
    EXPECT_EQ(game.count_item("carne"), 2);
}

// ---- damage to the hero

TEST_F(CombatTest, BuffsShieldTheHero) {
    World& w = begin("mago");
    // The expected losses below are exact, which needs a hero whose armour takes nothing off.
    ASSERT_EQ(game.armor(), 0);
    struct Case {
        const char* what;
        const char* buff;
        std::int64_t mana;
        std::int64_t raw;
        std::int64_t lost;
        std::int64_t mana_after;
    };
    // Halving drops the fraction: 15 becomes 7, and 1 becomes 0, which is shown as a miss. The
    // mana shield pays as far as mana goes: 5 mana covers 5 of 12, so 7 come off health and mana
    // ends at 0.
    const std::vector<Case> cases{
        {"steel halves 15", "steel", 0, 15, 7, 0},
        {"steel turns 1 into a miss", "steel", 0, 1, 0, 0},
        {"mana shield pays 5 of 12", "mana_shield", 5, 12, 7, 0},
        {"no buff", "", 0, 12, 12, 0},
    };
    for (const Case& c : cases) {
        game.buffs.clear();
        if (*c.buff != 0) {
            game.buffs[c.buff] = 10.0;
        }
        game.mana = c.mana;
        game.hp = game.max_hp();
        w.damage_player(c.raw, nullptr);
        EXPECT_EQ(game.max_hp() - game.hp, c.lost) << c.what;
        EXPECT_EQ(game.mana, c.mana_after) << c.what;
        // The hero's creature in the world keeps its own health value, which must follow the game
        // state after every hit.
        EXPECT_EQ(w.player->hp, game.hp) << c.what;
    }
    EXPECT_TRUE(shown("escudo -5"));
    EXPECT_TRUE(shown("errou"));
}

TEST_F(CombatTest, ADeadHeroTakesNoHitAndTheHookRunsOnce) {
    World& w = begin("mago");
    w.damage_player(1000000, nullptr);
    EXPECT_EQ(deaths, 1);
    const auto at = w.last_damage_ms;
    // Moves the clock so that a new time stamp would differ from the old one; without this step
    // the last check could not fail.
    clock.advance_ms(500);
    w.damage_player(10, nullptr);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(w.last_damage_ms, at) << "not even the in-combat time";
}

TEST_F(CombatTest, AGroundAttackIgnoresConditions) {
    World& w = begin("mago");
    w.rules->rng.seed(1);
    // Conditions come by chance, so one blow would prove little. Health is refilled before each
    // blow because death clears the conditions and would hide one that had been applied.
    for (int i = 0; i < 50; ++i) {
        game.hp = game.max_hp();
        w.damage_player(20, nullptr);
    }
    EXPECT_TRUE(w.rules->conds.empty());
}

// ---- conditions

TEST_F(CombatTest, ConditionTicksFollowTheMonstersDamage) {
    struct Case {
        const char* key;
        std::int64_t dmg;
        std::int64_t tick;
    };
    // The strength of a tick follows the monster's damage and differs by condition: 40 gives 3 for
    // veneno and 4 for queimadura. A weak monster's poison, from damage 5, still ticks for 1.
    const std::vector<Case> cases{{"veneno", 40, 3}, {"queimadura", 40, 4}, {"sangramento", 40, 3}, {"veneno", 5, 1}};
    World& w = begin("mago");
    for (const Case& c : cases) {
        w.rules->conds.clear();
        w.rules->apply(c.key, c.dmg);
        ASSERT_EQ(w.rules->conds.size(), 1u);
        EXPECT_EQ(w.rules->conds[0].second.dmg, c.tick) << c.key << " " << c.dmg;
    }
}

TEST_F(CombatTest, PoisonTicksOutsideTownAndOnlyRunsOutInside) {
    World& w = begin("mago");
    w.rules->apply("veneno", 40);
    EXPECT_TRUE(shown("Envenenado"));
    game.hp = game.max_hp();
    // Two seconds bring the first tick, which is worth 3 for a damage of 40.
    w.rules->update(2.0);
    EXPECT_EQ(game.max_hp() - game.hp, 3);
    EXPECT_TRUE(shown("-3"));

    put(*w.player, ALVORADA);
    game.hp = game.max_hp();
    w.rules->update(2.0);
    EXPECT_EQ(game.hp, game.max_hp());
    // Together 2 + 2 + 9 = 13 seconds have passed, more than the 12 the poison lasts. Its time
    // runs on in town, though its ticks do no harm there.
    w.rules->update(9.0);
    EXPECT_TRUE(w.rules->conds.empty());
}

TEST_F(CombatTest, ARestartedConditionShowsNoNewName) {
    World& w = begin("mago");
    w.rules->apply("veneno", 40);
    // Leaves 7 of the 12 seconds and a tick part of the way through, so the full values after the
    // second apply() prove that both were set back.
    w.rules->update(5.0);
    run(2.0);  // the first name fades away
    const auto before = texts().size();
    w.rules->apply("veneno", 40);
    EXPECT_EQ(texts().size(), before);
    EXPECT_DOUBLE_EQ(w.rules->conds[0].second.left, 12.0);
    EXPECT_DOUBLE_EQ(w.rules->conds[0].second.tick, 2.0);
}

TEST_F(CombatTest, DeathByPoisonClearsEveryCondition) {
    World& w = begin("mago");
    w.rules->apply("veneno", 40);
    w.rules->apply("congelamento", 40);
    // Less than the tick of 3, so the hero dies inside update(). A second condition is in the list
    // at that moment, and the clearing has to cope with that.
    game.hp = 2;
    w.rules->update(2.0);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(w.rules->conds.empty());
}

TEST_F(CombatTest, AStunnedHeroStillDrinks) {
    World& w = begin("mago");
    ASSERT_TRUE(game.add_item("pocao_vida", 1));
    game.hp = 1;
    w.rules->apply("atordoamento", 10);
    ASSERT_TRUE(w.rules->stunned());
    w.use_potion("hp");
    EXPECT_GT(game.hp, 1);
    // The stun holds the hero back through stunned() and leaves the speed factor alone; the freeze
    // is what lowers it.
    EXPECT_DOUBLE_EQ(w.rules->speed_mult(), 1.0);
    w.rules->apply("congelamento", 10);
    EXPECT_DOUBLE_EQ(w.rules->speed_mult(), 0.55);
}

TEST_F(CombatTest, ACureWithNothingToCureSaysNothing) {
    World& w = begin("mago");
    // With nothing to remove, the cure must show no text. The same call is repeated with poison
    // present to prove that the text does appear then.
    w.rules->cure({"veneno"});
    EXPECT_FALSE(shown("Curado"));
    w.rules->apply("veneno", 10);
    w.rules->cure({"veneno"});
    EXPECT_TRUE(shown("Curado"));
}

// ---- ground attacks

TEST_F(CombatTest, AGroundAttackStrikesOnlyWhoStaysInside) {
    struct Case {
        const char* what;
        TilePos stand;
        bool hit;
    };
    // Radius 2 covers 5 x 5 = 25 tiles, so a hero 3 tiles to the side is just outside. The last
    // case stands on the centre column but one floor down, so the floor has to be compared too.
    const std::vector<Case> cases{
        {"stays inside", HERO, true},
        {"steps out", TilePos{HERO.x + 3, HERO.y, 7}, false},
        {"below, on another floor", TilePos{HERO.x, HERO.y, 8}, false},
    };
    for (const Case& c : cases) {
        if (scene != nullptr) {
            tree.root().remove_child(scene);
            scene = nullptr;
        }
        World& w = begin("mago");
        w.rules->show_telegraph(HERO, 2, 1.4, "Chefe", 30);
        ASSERT_EQ(w.rules->telegraphs.size(), 1u);
        EXPECT_EQ(w.rules->telegraphs[0].tiles.size(), 25u);
        // The hero moves after the attack is announced: where he stands when it lands decides, not
        // where he stood at the warning.
        w.player->set_tile(c.stand);
        game.hp = game.max_hp();
        // 0.7 of the 1.4 seconds is half-way. The 0.8 that follow bring the total to 1.5, past the
        // end, so the attack lands and is removed.
        w.rules->update(0.7);
        EXPECT_NEAR(w.rules->telegraphs[0].drawing.get()->opacity, 0.425f, 1e-4f);
        w.rules->update(0.8);
        EXPECT_TRUE(w.rules->telegraphs.empty());
        EXPECT_EQ(game.hp < game.max_hp(), c.hit) << c.what;
    }
}

// ---- monsters

TEST_F(CombatTest, MonstersThinkOftenOnlyNearTheHero) {
    World& w = begin("mago");
    struct Case {
        TilePos at;
        double least;
        double most;
    };
    const std::vector<Case> cases{
        {TilePos{HERO.x + 12, HERO.y, 7}, 0.25, 0.25},
        {TilePos{HERO.x + 15, HERO.y, 7}, 2.0, 3.0},
        {TilePos{HERO.x + 25, HERO.y, 7}, 2.0, 3.0},
        {TilePos{HERO.x + 2, HERO.y, 8}, 3.0, 3.0},
    };
    std::vector<Creature*> made;
    for (const Case& c : cases) {
        made.push_back(&mob("Porco", c.at, 0.0));
    }
    // All monsters are due to think, so one call gives each a new delay, and that delay shows how
    // closely it is followed. Equal bounds in a case mean a fixed delay, unequal ones a range.
    WorldDevSeam::monsters_think(w, 0.01);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_GE(meta(*made[i]).think, cases[i].least) << to_text(cases[i].at);
        EXPECT_LE(meta(*made[i]).think, cases[i].most) << to_text(cases[i].at);
    }
    EXPECT_EQ(made[2]->tile, cases[2].at) << "25 tiles away it stands still";
}

TEST_F(CombatTest, BossesStrikeEvery16AndOthersEvery2Seconds) {
    World& w = begin("mago");
    Creature& goblin = mob("Goblin", EAST, 0.0);
    Creature& boss = mob("Goblin", TilePos{HERO.x - 1, HERO.y, 7}, 0.0);
    // Both monsters are of the same kind, so this flag alone accounts for the shorter time between
    // blows.
    boss.is_boss = true;
    meta(goblin).atk = 0.0;
    meta(boss).atk = 0.0;
    game.hp = 1000000;
    WorldDevSeam::monsters_think(w, 0.01);
    EXPECT_DOUBLE_EQ(meta(goblin).atk, 2.0);
    EXPECT_DOUBLE_EQ(meta(boss).atk, 1.6);
    EXPECT_TRUE(w.last_damage_ms.has_value());
}

TEST_F(CombatTest, NoMonsterStrikesIntoAProtectionZone) {
    World& w = begin("mago", TilePos{ALVORADA.x + 4, ALVORADA.y, 7});
    Creature& m = mob("Goblin", TilePos{ALVORADA.x + 5, ALVORADA.y, 7}, 0.0);
    meta(m).atk = 0.0;
    // 20 rounds of 0.25 s make 5 s, longer than the 2 s between blows. The think delay is set to 0
    // in each round so that the monster decides every time.
    for (int i = 0; i < 20; ++i) {
        meta(m).think = 0.0;
        WorldDevSeam::monsters_think(w, 0.25);
    }
    EXPECT_FALSE(w.last_damage_ms.has_value());
}

TEST_F(CombatTest, ARootedArcherShootsButANoSightOneChases) {
    World& w = begin("mago", TilePos{WALL_TILE.x - 2, WALL_TILE.y, 7});
    Creature& archer = mob("Goblin", TilePos{WALL_TILE.x + 2, WALL_TILE.y, 7}, 0.0);
    meta(archer).db.range = 4;
    meta(archer).db.missile = 2;
    WorldDevSeam::monsters_think(w, 0.01);
    EXPECT_TRUE(archer.moving) << "no line of sight: it chases";
    // The strike timer has just counted down by the step of 0.01. A shot would have set it to 2
    // instead.
    EXPECT_DOUBLE_EQ(meta(archer).atk, 1.0 - 0.01);

    // Three tiles below the hero, within its range of 4 and in line with him along the column. It
    // cannot step closer, so a timer set back to 2 means that it shot from where it stood.
    Creature& rooted = mob("Goblin", TilePos{WALL_TILE.x - 2, WALL_TILE.y + 3, 7}, 0.0);
    meta(rooted).db.range = 4;
    meta(rooted).db.missile = 2;
    meta(rooted).rooted = 5.0;
    meta(rooted).atk = 0.0;
    WorldDevSeam::monsters_think(w, 0.01);
    EXPECT_DOUBLE_EQ(meta(rooted).atk, 2.0) << "rooted, it still shoots";
}

TEST_F(CombatTest, AWoundedArcherFleesAndABossDoesNot) {
    World& w = begin("mago");
    Creature& archer = mob("Goblin", TilePos{HERO.x + 3, HERO.y, 7});
    meta(archer).db.range = 4;
    archer.max_hp = 100;
    archer.hp = 10;
    // A return of true means that the monster has acted and its turn is used up. At 10 of 100
    // health the archer steps from 3 to 4 tiles away; the boss below has the same health and range
    // but gets false.
    EXPECT_TRUE(w.rules->monster_act(archer, meta(archer).db, 3));
    EXPECT_TRUE(archer.moving) << "one step away from the hero";
    run(1.0);
    EXPECT_EQ(archer.tile, (TilePos{HERO.x + 4, HERO.y, 7}));

    Creature& boss = mob("Goblin", TilePos{HERO.x, HERO.y + 3, 7});
    boss.is_boss = true;
    meta(boss).db.range = 4;
    boss.max_hp = 100;
    boss.hp = 10;
    EXPECT_FALSE(w.rules->monster_act(boss, meta(boss).db, 3));
}

TEST_F(CombatTest, AShotFromAMonsterThatDiedInFlightDoesNoHarm) {
    World& w = begin("mago");
    Creature& archer = mob("Goblin", TilePos{HERO.x + 4, HERO.y, 7}, 0.0);
    meta(archer).db.range = 5;
    meta(archer).db.missile = view::ARROW_MISSILE;
    meta(archer).db.dmg = 50;
    meta(archer).atk = 0.0;
    WorldDevSeam::monsters_think(w, 0.01);
    ASSERT_DOUBLE_EQ(meta(archer).atk, 2.0) << "it shot";
    // The archer dies while its arrow is in the air and is freed during the run, so the landing
    // arrow must not rely on it. The unset damage time shows that no hit came through, not even
    // one of 0.
    WorldDevSeam::deal(w, &archer, 1000000, 0);
    const std::int64_t hp = game.hp;
    run(1.0);
    EXPECT_EQ(game.hp, hp);
    EXPECT_FALSE(w.last_damage_ms.has_value());
}

TEST_F(CombatTest, AHealerMindsOnlyNearWoundedAllies) {
    World& w = begin("mago");
    struct Case {
        const char* what;
        int ally_dx;
        int ally_hp_percent;
        bool healed;
    };
    // Each refused case fails on one point: the first ally is wounded but too far, the second is
    // near but sits exactly on the limit of 0.8, which does not count as wounded.
    const std::vector<Case> cases{
        {"five tiles away", 5, 30, false},
        {"at 0.8", 2, 80, false},
        {"near and wounded", 2, 30, true},
    };
    for (const Case& c : cases) {
        Creature& healer = mob("Goblin", TilePos{HERO.x + 3, HERO.y + 3, 7});
        meta(healer).db.healer = true;
        Creature& ally = mob("Goblin", TilePos{HERO.x + 3 + c.ally_dx, HERO.y + 3, 7});
        // With a maximum of 100, the percentage can be used as the health value itself.
        ally.max_hp = 100;
        ally.hp = c.ally_hp_percent;
        EXPECT_EQ(w.rules->monster_act(healer, meta(healer).db, 3), c.healed) << c.what;
        EXPECT_EQ(ally.hp > c.ally_hp_percent, c.healed) << c.what;
        for (Creature* m : std::vector<Creature*>{&healer, &ally}) {
            w.remove_creature(*m);
            m->queue_free();
        }
        w.monsters.clear();
        frame();
    }
}

TEST_F(CombatTest, ABlockedSummonerCallsOnce) {
    World& w = begin("mago", TilePos{ALVORADA.x + 4, ALVORADA.y, 7});
    Creature& caller = mob("Goblin", ALVORADA);
    meta(caller).db.summon = "Porco";
    caller.hp = 1;
    // The call for help counts as made even when no tile is free for the summoned monster, so the
    // later calls must not repeat the message.
    for (int i = 0; i < 5; ++i) {
        w.rules->monster_act(caller, meta(caller).db, 4);
    }
    EXPECT_EQ(std::count(hud->messages.begin(), hud->messages.end(), "Goblin chama reforços!"), 1);
    EXPECT_EQ(w.monsters.size(), 1u) << "every tile round it is a protection zone";
}

TEST_F(CombatTest, ASummonOwnsItsSpawnPoint) {
    World& w = begin("mago");
    Creature& caller = mob("Goblin", TilePos{HERO.x + 5, HERO.y, 7});
    meta(caller).db.summon = "Porco";
    caller.hp = 1;
    // A fixed seed makes the summoning repeatable. The caller is the first entry in the monster
    // list, so the new monster is the second.
    w.rules->rng.seed(3);
    w.rules->monster_act(caller, meta(caller).db, 5);
    ASSERT_GE(w.monsters.size(), 2u);
    Creature& summoned = *w.monsters[1];
    EXPECT_TRUE(meta(summoned).aggro);
    LiveSpawn* own = meta(summoned).spawn;
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->point.respawn, 999999);
    // The summoned monster owns the point that its meta entry refers to, so the point lives as
    // long as the monster does.
    EXPECT_EQ(dynamic_cast<Monster&>(summoned).own_spawn.get(), own);
    WorldDevSeam::deal(w, &summoned, 100000, 0);
    // Read before frame(), because freeing the dead monster also destroys the spawn point it owns.
    EXPECT_DOUBLE_EQ(own->timer, 999999.0);
    frame();
}

TEST_F(CombatTest, ABossFallingToPhaseThreeShowsOnce) {
    World& w = begin("mago");
    Creature& boss = mob("Goblin", TilePos{HERO.x + 3, HERO.y, 7});
    boss.is_boss = true;
    boss.max_hp = 100;
    boss.hp = 20;
    const int speed = boss.speed;
    w.rules->monster_act(boss, meta(boss).db, 3);
    // The second call finds the boss already in phase 3, so neither the message nor the gain in
    // speed may come again. For example, a speed of 210 becomes 241 once, but would become 277 if
    // it were applied twice.
    w.rules->monster_act(boss, meta(boss).db, 3);
    EXPECT_EQ(meta(boss).phase, 3);
    EXPECT_EQ(std::count(hud->messages.begin(), hud->messages.end(), "Goblin entra na fase 3!"), 1);
    EXPECT_EQ(boss.speed, static_cast<int>(speed * 1.15));
}

// ---- end to end

TEST_F(CombatTest, AnArcherShootsAGoblinDeadWhileAPoisoningWolfBites) {
    World& w = begin("arqueiro");
    game.level = 100;
    game.equip["weapon"] = "arco_longo";
    game.hp = game.max_hp();
    Creature& goblin = mob("Goblin", TilePos{HERO.x + 4, HERO.y, 7}, 0.0);
    Creature& wolf = mob("Lobo", TilePos{HERO.x - 1, HERO.y, 7}, 0.0);
    meta(wolf).db.cond = "veneno";
    meta(wolf).aggro = true;
    w.rules->rng.seed(2);
    // The goblin is freed some time after its death, so the loop watches it through a NodeRef,
    // which turns null, and not through the plain reference.
    const NodeRef<Creature> target(&goblin);
    w.set_target(&goblin);
    bool poisoned = false;
    const auto fallen = [&target] { return target.get() == nullptr || target.get()->dead; };
    // At most 1200 steps of 0.1 s, or two minutes of game time. It ends early once the goblin has
    // fallen and the hero has been poisoned.
    for (int i = 0; i < 1200 && !(fallen() && poisoned); ++i) {
        // Keeps the hero at half health or more before each step, so that the wolf cannot end the
        // fight before both goals are met.
        game.hp = std::max<std::int64_t>(game.hp, game.max_hp() / 2);
        run(0.1);
        // Remembers that poison was seen, since it may have run out by the time the goblin falls.
        poisoned = poisoned || w.rules->active("veneno");
    }
    EXPECT_TRUE(target.get() == nullptr || target.get()->dead) << "the goblin fell";
    EXPECT_TRUE(w.last_damage_ms.has_value()) << "the wolf bit";
    EXPECT_TRUE(poisoned);
}

TEST_F(CombatTest, APhaseThreeBossTelegraphHitsTheHeroInside) {
    World& w = begin("mago");
    Creature& boss = mob("Goblin", TilePos{HERO.x + 3, HERO.y, 7}, 0.0);
    boss.is_boss = true;
    boss.max_hp = 1000;
    boss.hp = 100;
    // The phase is set beforehand, so monster_act() has no change of phase to announce and can go
    // on to the ground attack.
    meta(boss).phase = 3;
    meta(boss).tele_cd = 0.1;
    meta(boss).db.range = 1;
    meta(boss).rooted = 100.0;
    game.hp = 1000000;
    w.rules->monster_act(boss, meta(boss).db, 3);
    ASSERT_EQ(w.rules->telegraphs.size(), 1u);
    EXPECT_EQ(w.rules->telegraphs[0].tiles.size(), 25u);
    const std::int64_t before = game.hp;
    // Long enough for the attack to land on the hero, who has not moved. The large health set
    // above lets him survive it, so the loss can be measured.
    w.rules->update(1.5);
    EXPECT_LT(game.hp, before);
}

}  // namespace
}  // namespace quelmar::test::world
