/*
 * Checks that a hero survives being written out and read back, and that a bad save never costs the
 * player anything. The path runs from to_dict through CharacterRecord::to_text to the save file,
 * then back through load_game and from_dict. from_dict also has to accept older formats, missing
 * keys and damaged values, which it migrates, fills in or clamps. An online hero goes to the
 * network port instead of the disk. Most comparisons are made on whole records, so a field that
 * changes by accident shows up even where no line names it.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "data/main_story.hpp"
#include "engine/files.hpp"
#include "game/character_record.hpp"
#include "game/net_port.hpp"
#include "hero_fixture.hpp"

namespace quelmar {
namespace {

using test::HeroTest;

// The save of a new apprentice named Ana, byte for byte.
constexpr std::string_view NEW_APPRENTICE_SAVE = R"json({"ammo":0,"bag":[{"count":5,"key":"pocao_vida"},null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null],"blessed":false,"blocked":[],"boss_daily":{},"bosses":{},"buffs":{},"clock":480.0,"cls":"aprendiz","colors":[],"cosm":[],"cosm_look":0,"dkeys":[],"equip":{"ammo":"","backpack":"mochila","body":"gibao_couro","feet":"","head":"","legs":"","neck":"","ring":"","shield":"","weapon":"espada_curta"},"equip_extra":{},"explored":{},"finished":false,"friends":[],"gold":20,"guide":true,"home":"Porto Alvorada","hotbar":["spell:primeiros_socorros","","","","","","","","item:pocao_vida","item:pocao_mana","","","","","","","","","",""],"hp":150,"intro":false,"kills":{},"learned":["primeiros_socorros"],"level":1,"loot_marks":[],"main_stage":0,"mana":50,"mount":"","mounts":[],"name":"Ana","opened":{},"planned":"","pos":[-1,-1,-1],"promoted":false,"quests":{},"rep":{},"rested":0.0,"rift":0,"robe":0,"skill_tries":{"distancia":0.0,"escudo":0.0,"espada":0.0,"magia":0.0},"skills":{"distancia":10,"escudo":10,"espada":10,"magia":0},"story_kills":{},"story_v":2,"time":0.0,"title":"","titles":[],"v":2,"xp":0})json";

// Stands in for the server by keeping the records it is handed in memory. is_online can be
// switched in the middle of a test to change where save_game sends the hero.
struct FakeNet : NetPort {
    bool is_online = false;
    std::vector<Json> sent;
    bool online() const override { return is_online; }
    void save_character(const Json& record) override { sent.push_back(record); }
};

// A hero that has done a bit of everything, with values that survive the trip exactly.
void make_rich(Game& game) {
    game.new_game("Ana Clara", "aprendiz");
    game.level = 9;
    ASSERT_EQ(game.choose_class("druida"), "");
    game.level = 42;
    game.xp = 600000;
    // This does not fit in 32 bits, so a narrower type anywhere on the way would change it.
    game.gold = 9876543210LL;
    game.promoted = true;
    ASSERT_TRUE(game.add_item("espada_longa", 1, false, ItemExtra{3, {{"crit", 4}, {"hp", 40}, {"mana", 11}}}));
    ASSERT_TRUE(game.add_item("erva", 17, false));
    // Writing the slot directly leaves a gap before it, which proves that items return to their
    // own slots instead of being packed together.
    game.bag[33] = BagEntry{"osso", 2, {}};
    game.equip["ring"] = "anel_prata";
    game.equip_extra["ring"] = ItemExtra{4, {{"res_fogo", 9}, {"speed", 7}, {"u_regen", 1}}};
    // An entry without bonuses differs from no entry at all, and the round trip has to keep it.
    game.equip_extra["body"] = ItemExtra{};
    game.equip["ammo"] = "";
    game.learned.push_back("gelo");
    // default_hotbar rebuilds the bar from the learned spells, so the custom slot has to be set
    // after it.
    game.default_hotbar();
    game.hotbar[12] = "item:erva";
    game.skills["magia"] = 37;
    // Halves and quarters have exact binary values, which lets the tests compare whole records for
    // equality.
    game.skill_tries["magia"] = 12.5;
    game.buffs["xp"] = 90.5;
    game.kills["Lobo"] = 300;
    game.rested_xp = 120.25;
    game.quests["q_ervas"] = QuestProgress{"done", 6};
    game.quests["q_aldric1"] = QuestProgress{"active", 3};
    game.main_stage = 12;
    game.bosses_killed = {"Garra-Negra", "Lamento"};
    game.story_kills = {"Garra-Negra"};
    game.boss_daily["Lamento"] = "2026-12-30";
    game.opened = {"10,20,7", "tocha:11,21,8"};
    game.dungeon_keys = {"chave_cripta"};
    game.finished = true;
    game.seen_intro = true;
    game.rift_best = 17;
    game.blessed = true;
    game.home_city = "Lunaria";
    game.pos = TilePos{512, 300, 7};
    game.play_time = 3600.5;
    game.world_minutes = 1234.5;
    game.guide_on = false;
    game.rep["coroa"] = 2500;
    game.rep["veu"] = -300;
    game.mounts = {"urso_floresta"};
    game.mount = "urso_floresta";
    game.titles = {"Amigo da Floresta"};
    game.title = "Amigo da Floresta";
    game.owned_cosmetics = {"look_druida"};
    game.cosmetic_look = 21;
    game.custom_colors = {Color::parse("ff000080").value(), Color::parse("00ff00").value(),
                          Color::parse("0000ff").value(), Color::parse("808080").value()};
    game.robe_look = 33;
    game.planned_class = "druida";
    game.friends = {"Bia", "Caio"};
    game.blocked = {"Troll"};
    game.loot_marks = {"rubi"};
    game.explored[7] = {CharacterRecord::cell_key(512, 300), CharacterRecord::cell_key(0, 0)};
    game.explored[8] = {65537};
    // Taken last because max_hp follows the class and level set above. Staying 5 below it shows
    // that loading neither heals the hero nor cuts the value.
    game.hp = game.max_hp() - 5;
    game.mana = 17;
}

TEST_F(HeroTest, RecordHasItsKeys) {
    const Json record = game.to_dict();
    // The size rules out extra keys and the loop rules out missing ones, so a new field also has
    // to be entered in KEYS.
    EXPECT_EQ(record.size(), CharacterRecord::KEY_COUNT);
    for (const std::string_view key : CharacterRecord::KEYS) {
        EXPECT_TRUE(record.contains(key)) << key;
    }
    EXPECT_EQ(record["v"], 2);
    EXPECT_EQ(record["story_v"], MainStory::STORY_VERSION);
    EXPECT_EQ(record["bag"].size(), 40u);
}

// The comparison covers key order, number format (0.0 against 0) and default values, so any change
// to the saved form has to be made on purpose in the expected text too. A missing file reads as
// empty and fails the test.
TEST_F(HeroTest, GoldenSaveOfANewApprentice) {
    game.new_game("Ana", "aprendiz");
    ASSERT_EQ(game.save_game(), "");
    EXPECT_EQ(read_file(game.SAVE_PATH).value_or(""), NEW_APPRENTICE_SAVE);
}

TEST_F(HeroTest, RichHeroSurvivesWriteParseAndRead) {
    make_rich(game);
    const Json original = game.to_dict();
    const auto text = CharacterRecord::to_text(original);
    const auto parsed = parse_json(text);
    ASSERT_TRUE(parsed);
    // The record is read into a second hero, so nothing can pass merely because it was still in
    // memory.
    const auto other = make({});
    ASSERT_TRUE(other->from_dict(*parsed));
    EXPECT_EQ(other->to_dict(), original);
    EXPECT_EQ(CharacterRecord::to_text(other->to_dict()), text);
    EXPECT_EQ(other->gold, 9876543210LL);
    EXPECT_EQ(other->explored, game.explored);
    EXPECT_EQ(other->bag, game.bag);
    EXPECT_EQ(other->custom_colors[0], game.custom_colors[0]);
    // contains has to come first, since the operator[] on the next line would create a missing
    // entry.
    EXPECT_TRUE(other->equip_extra.contains("body"));
    EXPECT_TRUE(other->equip_extra["body"].empty());
    EXPECT_EQ(other->equip_extra["ring"].tier, 4);
    EXPECT_EQ(other->hp, game.hp);
    EXPECT_EQ(other->pos, (TilePos{512, 300, 7}));
}

// A hero saved while dead would otherwise be loaded dead.
TEST_F(HeroTest, ZeroHealthComesBackAsOne) {
    game.hp = 0;
    ASSERT_TRUE(game.from_dict(game.to_dict()));
    EXPECT_EQ(game.hp, 1);
}

TEST_F(HeroTest, OldRecordsAreMigrated) {
    // Without a "v" key the record counts as the first format. Story stage, home, position and
    // story kills are then reset, while the level stays, even though it is written as 20.0.
    const Json format_one = {{"name", "Velho"}, {"cls", "mago"},        {"level", 20.0}, {"main_stage", 5},
                             {"home", "Lunaria"}, {"pos", {1, 2, 7}}, {"story_kills", {{"Lamento", true}}}};
    ASSERT_TRUE(game.from_dict(format_one));
    EXPECT_EQ(game.main_stage, 0);
    EXPECT_EQ(game.home_city, "Porto Alvorada");
    EXPECT_EQ(game.pos, (TilePos{-1, -1, -1}));
    EXPECT_TRUE(game.story_kills.empty());
    EXPECT_EQ(game.level, 20);

    Json format_two = format_one;
    // With "v" but no "story_v", home, position and story kills are kept, and the stage is
    // converted from the older numbering, 5 to 9.
    format_two["v"] = 2;
    ASSERT_TRUE(game.from_dict(format_two));
    EXPECT_EQ(game.main_stage, MainStory::migrate_stage(5));
    EXPECT_EQ(game.main_stage, 9);
    EXPECT_EQ(game.home_city, "Lunaria");
    EXPECT_EQ(game.pos, (TilePos{1, 2, 7}));
    EXPECT_EQ(game.story_kills.size(), 1u);

    // A record with the current story version must not be converted again, so 5 stays 5.
    format_two["story_v"] = 2;
    ASSERT_TRUE(game.from_dict(format_two));
    EXPECT_EQ(game.main_stage, 5);
}

TEST_F(HeroTest, MissingKeysTakeTheirDefaults) {
    // Skills that are missing are worked out from class and level: a level 20 warrior gets 16
    // points above the start in espada and escudo, 6 in distancia and 4 in magia. Learned spells
    // follow from the same two values. Missing health becomes 1 and not the maximum, while excess
    // mana is cut to the maximum.
    ASSERT_TRUE(game.from_dict(Json{{"cls", "guerreiro"}, {"level", 20}, {"mana", 99999}}));
    EXPECT_EQ(game.char_name, "Aventureiro");
    // A missing flag counts as seen, although a new hero is saved with false.
    EXPECT_TRUE(game.seen_intro);
    EXPECT_EQ(game.hp, 1);
    EXPECT_EQ(game.mana, game.max_mana());
    EXPECT_EQ(game.gold, 0);
    EXPECT_EQ(game.skills["espada"], 10 + 16);
    EXPECT_EQ(game.skills["distancia"], 10 + 6);
    EXPECT_EQ(game.skills["magia"], 0 + 4);
    EXPECT_EQ(game.skills["escudo"], 10 + 16);
    EXPECT_EQ(game.equip["backpack"], "mochila");
    EXPECT_EQ(game.equip["weapon"], "");
    EXPECT_EQ(game.learned, std::vector<std::string>({"giratorio", "furia", "execucao"}));
    EXPECT_EQ(game.hotbar[0], "spell:giratorio");
    EXPECT_DOUBLE_EQ(game.world_minutes, 480.0);
    EXPECT_TRUE(game.guide_on);
}

TEST_F(HeroTest, DamagedPartsAreRepaired) {
    Json record = game.to_dict();
    record["bag"] = Json::array();
    // The bag has 40 slots, so 45 cells test that the surplus is dropped along with the bone in
    // cell 42.
    for (int i = 0; i < 45; ++i) {
        record["bag"].push_back(nullptr);
    }
    record["bag"][2] = {{"key", "pocao_vida"}, {"count", 4.0}};
    // An item key the game does not know empties its slot, as does the count of zero in slot 6.
    record["bag"][3] = {{"key", "coisa_sumida"}, {"count", 1}};
    record["bag"][5] = {{"key", "espada_curta"}, {"count", 1}, {"r", 2.0}, {"b", {{"hp", 12}}}};
    record["bag"][6] = {{"key", "osso"}, {"count", 0}};
    record["bag"][42] = {{"key", "osso"}, {"count", 1}};
    // A backpack stored as empty stays empty; the default mochila is for records that lack the
    // key. The 50 rounds below fall to 0 because no ammunition is equipped.
    record["equip"] = {{"weapon", "espada_curta"}, {"backpack", ""}, {"ammo", ""}};
    record["ammo"] = 50;
    record["equip_extra"] = {{"weapon", Json::object()}, {"ring", {{"r", 1}, {"b", {{"mana", 8}}}}}};
    record["hotbar"] = Json::array();
    // One entry short of the 20 slots, so the whole bar is replaced by the default one instead of
    // being patched.
    for (int i = 0; i < 19; ++i) {
        record["hotbar"].push_back("item:osso");
    }
    record["quests"] = {{"q_ervas", {{"state", "active"}, {"progress", 2.0}}}, {"q_inventada", {{"state", "done"}}}};
    // The hero does not own this mount, so it cannot stay selected.
    record["mount"] = "tigre_real";
    record["mounts"] = Json::array();
    // Within a floor, entries that are not numbers are skipped and 3.0 is read as 3. A floor whose
    // name is not a number is dropped whole.
    record["explored"] = {{"7", {65537, 3.0, "x"}}, {"nada", {1}}};

    ASSERT_TRUE(game.from_dict(record));
    EXPECT_EQ(*game.bag[2], (BagEntry{"pocao_vida", 4, {}}));
    EXPECT_FALSE(game.bag[3]);
    EXPECT_EQ(game.bag[5]->extra.tier, 2);
    EXPECT_EQ(game.bag[5]->extra.bonus("hp"), 12);
    EXPECT_FALSE(game.bag[6]);
    EXPECT_EQ(game.count_item("osso"), 0);
    EXPECT_EQ(game.equip["backpack"], "");
    EXPECT_EQ(game.ammo_count, 0);
    EXPECT_TRUE(game.equip_extra["weapon"].empty());
    EXPECT_EQ(game.enchant("weapon"), "Só itens com bônus (incomum ou melhor) podem ser encantados.");
    EXPECT_EQ(game.equip_extra["ring"].bonus("mana"), 8);
    EXPECT_EQ(game.hotbar[8], "item:pocao_vida");
    EXPECT_EQ(game.hotbar[0], "spell:giratorio");
    EXPECT_EQ(game.quests.size(), 1u);
    EXPECT_EQ(game.quests["q_ervas"].progress, 2);
    EXPECT_EQ(game.mount, "");
    EXPECT_EQ(game.explored, (ExploredCells{{7, {3, 65537}}}));
}

// Values far outside the range of an int must be clamped, not wrapped: skills to 0 and 1000, the
// level to 1 and health to the 150 of a beginner. An unknown class keeps its stored name but plays
// with the data of aprendiz.
TEST_F(HeroTest, OutOfRangeValuesAreHeld) {
    ASSERT_TRUE(game.from_dict(Json{{"cls", "feiticeiro"}, {"level", -4}, {"hp", 1e9},
                                    {"skills", {{"espada", -2000000000}, {"magia", 1e12}}}}));
    EXPECT_EQ(game.skills["espada"], 0);
    EXPECT_EQ(game.skills["magia"], 1000);
    // Training still has to work from a skill of 0, which lies below the usual start of 10.
    EXPECT_NE(game.add_skill_try("espada", 1e6), "");
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.class_data().key, "aprendiz");
    EXPECT_EQ(game.cls, "feiticeiro");
    EXPECT_EQ(game.hp, 150);
    EXPECT_FALSE(game.from_dict(Json::array()));
}

TEST_F(HeroTest, SaveAndLoadThroughTheFile) {
    EXPECT_FALSE(game.has_save());
    EXPECT_FALSE(game.load_game());
    make_rich(game);
    ASSERT_EQ(game.save_game(), "");
    EXPECT_TRUE(game.has_save());
    // The temporary file must be gone once the save has succeeded.
    EXPECT_FALSE(std::filesystem::exists(game.SAVE_PATH.string() + ".tmp"));
    const auto other = make({});
    ASSERT_TRUE(other->load_game());
    EXPECT_EQ(other->to_dict(), game.to_dict());

    // Runs started with --load use a separate test file. It does not exist here, so the hero stays
    // the default one although the normal save is present.
    const auto test_run = make({"--load"});
    EXPECT_EQ(test_run->SAVE_PATH.filename(), "quelmar_save_test.json");
    EXPECT_EQ(test_run->char_name, "Aventureiro");
}

// A save that cannot be read leaves the hero as it was and is moved aside, never written over:
// each one keeps its own copy beside the save file.
TEST_F(HeroTest, BrokenSaveFilesAreKeptAsideAndLeaveTheHeroUntouched) {
    make_rich(game);
    ASSERT_EQ(game.save_game(), "");
    const std::string good = read_file(game.SAVE_PATH).value();
    // Covers text cut off half-way, valid JSON that is not an object, an object with none of a
    // hero's keys, an empty file and bytes that are not JSON.
    const std::string cases[] = {good.substr(0, good.size() / 2), "[1, 2, 3]", "{\"imagem\": \"gato.png\"}", "", "\x89PNG",
                                 "42"};
    int kept = 0;
    for (const std::string& broken : cases) {
        // Written again in each round, because the save at the end of the previous round left a
        // good file here.
        ASSERT_EQ(write_file_atomic(game.SAVE_PATH, broken), "");
        const auto other = make({});
        other->new_game("Intocado", "mago");
        const Json before = other->to_dict();
        EXPECT_FALSE(other->load_game()) << broken.substr(0, 20);
        EXPECT_EQ(other->to_dict(), before);
        // The condition sees the count before the increment and the suffix sees it after, so the
        // names run ".bad", ".bad.2", ".bad.3".
        const std::string copy = game.SAVE_PATH.string() + (kept++ == 0 ? ".bad" : ".bad." + std::to_string(kept));
        EXPECT_EQ(read_file(copy).value_or("(none)"), broken) << copy;
        // Saving must still work after the failed load, and must leave the copy alone.
        EXPECT_EQ(other->save_game(), "");
        EXPECT_EQ(read_file(copy).value_or("(none)"), broken) << copy;
    }
}

// --load with a damaged save starts a new hero; the hero's first save, and any other hero's
// that never tried to load, moves the damaged file aside before writing.
TEST_F(HeroTest, EveryWayAHeroStartsKeepsADamagedSave) {
    // Made before the damaged file exists, only to learn the path used by test runs.
    const auto loading = make({"--load"});
    ASSERT_EQ(write_file_atomic(loading->SAVE_PATH, "{ \"name\": \"Bia\", \"lev"), "");
    const auto again = make({"--load"});
    // Starting the hero has already moved the file, before any save is made.
    EXPECT_FALSE(again->has_save());
    EXPECT_EQ(read_file(again->SAVE_PATH.string() + ".bad").value_or(""), "{ \"name\": \"Bia\", \"lev");
    EXPECT_EQ(again->save_game(), "");

    const auto fresh = make({"--new=mago"});
    ASSERT_EQ(write_file_atomic(fresh->SAVE_PATH, "[]"), "");
    EXPECT_EQ(fresh->save_game(), "");
    // The first copy still holds ".bad", so this one takes the next number.
    EXPECT_EQ(read_file(fresh->SAVE_PATH.string() + ".bad.2").value_or(""), "[]");
    EXPECT_TRUE(fresh->has_save());
}

TEST_F(HeroTest, AnInterruptedWriteLeavesThePreviousSave) {
    make_rich(game);
    ASSERT_EQ(game.save_game(), "");
    // What a write cut off half-way leaves behind: a partial temporary file beside the save.
    ASSERT_EQ(write_file_atomic(dir / "leftover", "x"), "");
    std::filesystem::rename(dir / "leftover", game.SAVE_PATH.string() + ".tmp");
    const auto other = make({});
    // Loading looks at the save itself and pays no attention to the partial file beside it.
    ASSERT_TRUE(other->load_game());
    EXPECT_EQ(other->to_dict(), game.to_dict());
    game.gold = 1;
    // The leftover must not block the next save either.
    ASSERT_EQ(game.save_game(), "");
    ASSERT_TRUE(other->load_game());
    EXPECT_EQ(other->gold, 1);
}

TEST_F(HeroTest, AFailedSaveIsReported) {
    ASSERT_EQ(write_file_atomic(dir / "ocupado", "x"), "");
    // The folder given to this hero is a regular file, so nothing can be created beneath it.
    Game blocked_in(UserArgs(), dir / "ocupado");
    EXPECT_NE(blocked_in.save_game(), "");
}

TEST_F(HeroTest, OnlineSavesGoToTheServer) {
    // A first save made offline gives the disk contents to compare with. While online the new gold
    // reaches the port and the file stays as it was; back offline the file changes and nothing
    // more is sent.
    ASSERT_EQ(game.save_game(), "");
    const std::string on_disk = read_file(game.SAVE_PATH).value();
    FakeNet net;
    game.set_net(&net);
    net.is_online = true;
    game.gold = 777;
    EXPECT_EQ(game.save_game(), "");
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0]["gold"], 777);
    EXPECT_EQ(read_file(game.SAVE_PATH).value(), on_disk);
    net.is_online = false;
    EXPECT_EQ(game.save_game(), "");
    EXPECT_EQ(net.sent.size(), 1u);
    EXPECT_NE(read_file(game.SAVE_PATH).value(), on_disk);
}

TEST_F(HeroTest, AHeroSavedAndKilledIsTheSameHeroWhenLoaded) {
    make_rich(game);
    const Json expected = game.to_dict();
    // The child builds the same hero in the same folder and is killed right after save_game
    // returns. No destructor or exit handler can finish the job, so the save must be complete by
    // then.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Game hero(UserArgs(), dir.path());
        make_rich(hero);
        const bool saved = hero.save_game().empty();
        raise(SIGKILL);
        // Reached only if the signal did not end the process. _exit keeps the child from running
        // the rest of the tests, and the parent then fails on WIFSIGNALED.
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto other = make({});
    ASSERT_TRUE(other->load_game());
    EXPECT_EQ(other->to_dict(), expected);
}

TEST(CharacterRecordCodec, ColoursAndCells) {
    // Channels are clamped to 0..1 and rounded to the nearest of 256 steps: 0.5 * 255 = 127.5
    // gives 80 in hex, and 0.75 * 255 = 191.25 gives bf.
    EXPECT_EQ(CharacterRecord::color_text(Color(1.0f, 0.5f, 0.0f, 1.0f)), "ff8000ff");
    EXPECT_EQ(CharacterRecord::color_text(Color(1.1f, -0.2f, 0.75f, 0.0f)), "ff00bf00");
    // The leading # is optional, and a colour without alpha is opaque.
    EXPECT_EQ(CharacterRecord::read_color("#ff8000"), Color(1.0f, 128 / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(CharacterRecord::read_color("ff800080")->a, 128 / 255.0f);
    EXPECT_FALSE(CharacterRecord::read_color("vermelho"));
    EXPECT_EQ(CharacterRecord::cell_key(0, 0), 0);
    EXPECT_EQ(CharacterRecord::cell_key(7, 3), 65536 + 0);
    // A cell covers 4 by 4 tiles, with the column in the high part of the key: 512 / 4 = 128 and
    // 301 / 4 = 75, rounded down.
    EXPECT_EQ(CharacterRecord::cell_key(512, 301), 128 * 65536 + 75);
    // Floor 9 has no cells, so it is left out of the JSON and does not come back.
    const ExploredCells cells{{7, {1, 65536}}, {9, {}}};
    const Json written = CharacterRecord::write_explored(cells);
    EXPECT_EQ(to_compact_json(written), R"({"7":[1,65536]})");
    EXPECT_EQ(CharacterRecord::read_explored(written), (ExploredCells{{7, {1, 65536}}}));
}

}  // namespace
}  // namespace quelmar
