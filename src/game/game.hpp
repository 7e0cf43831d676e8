#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/classes.hpp"
#include "data/items.hpp"
#include "engine/color.hpp"
#include "engine/json_util.hpp"
#include "engine/rng.hpp"
#include "engine/rpc_codec.hpp"
#include "engine/signal.hpp"
#include "engine/user_args.hpp"
#include "game/appearance.hpp"
#include "game/bag_entry.hpp"
#include "game/character_record.hpp"
#include "game/explored_cells.hpp"
#include "game/quest_progress.hpp"

namespace quelmar {

class NetPort;

// The one process-wide hero: who it is, what it carries, wears, knows and has done, and every
// rule that works on that state alone. The title menu, the world and the windows read and
// write its fields directly and call its operations, all on the main loop.
class Game {
public:
    template <typename T>
    using Table = std::map<std::string, T, std::less<>>;
    using Names = std::set<std::string, std::less<>>;

    // Where a new hero lives, and an old-format record starts over.
    static constexpr std::string_view DEFAULT_HOME = "Porto Alvorada";
    static constexpr int BAG_SIZE = 40;
    static constexpr int BAG_BASE = 20;
    static constexpr int HOTBAR_SIZE = 20;
    static constexpr int ARENA_LEVEL = 100;
    static constexpr std::array<int, 5> ROBE_LOOKS{35, 34, 36, 32, 33};
    static constexpr std::array<std::string_view, 12> LEGACY_SPELLS{
        "giratorio", "furia", "execucao", "perfurante", "chuva", "foco",
        "bola_fogo", "explosao", "inferno", "cura", "gelo", "espinhos"};
    // The skills in their fixed order, with their names and start values.
    static constexpr std::array<std::string_view, 4> SKILLS{"espada", "distancia", "magia", "escudo"};
    static constexpr std::array<std::string_view, 4> SKILL_NAMES{
        "Combate corpo a corpo", "Combate à distância", "Nível mágico", "Defesa com escudo"};
    static constexpr std::array<int, 4> SKILL_START{10, 10, 0, 10};
    static constexpr std::array<std::int64_t, 3> BESTIARY_TIERS{25, 250, 1000};
    static constexpr std::string_view SAVE_NAME = "quelmar_save.json";
    static constexpr std::string_view TEST_SAVE_NAME = "quelmar_save_test.json";

    // Start-up: picks the save name (the test name when there is any user argument), makes the
    // default hero and applies the user arguments in the order given. The save lives in
    // `save_dir`, the user's data folder unless a test says otherwise.
    explicit Game(const UserArgs& args = UserArgs(), const std::filesystem::path& save_dir = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The generator for damage rolls, enchanting and crafting (owned until one is given), and
    // the online service that takes the saves while online (none until the online layer lands).
    void set_rng(Rng* rng);
    Rng& rng() { return *_rng; }
    void set_net(NetPort* net) { _net = net; }
    // A hero that entered a server's world stays that server's: once its link is lost, a save
    // writes nothing to the offline file and answers this line. A new or loaded offline hero
    // is no longer one.
    static constexpr std::string_view LINK_LOST = "Conexão com o servidor perdida. Volte ao menu para entrar de novo.";
    void set_from_server(bool value) { _from_server = value; }
    bool from_server() const { return _from_server; }

    // --- state and start-up
    void new_game(std::string_view name, std::string_view cls_key);
    std::string class_title() const;
    // "" when done or not for this hero; "Bolsa cheia." (and nothing changes) when the bag
    // cannot take the old weapon or the potions.
    [[nodiscard]] std::string choose_class(std::string_view cls_key);
    void learn(std::string_view spell_key);
    bool knows(std::string_view spell_key) const;
    void default_hotbar();
    int enchant_cost(std::string_view slot) const;
    [[nodiscard]] std::string enchant(std::string_view slot);

    // --- statistics and looks
    // The class's record; a class the catalogue lacks reads as the apprentice's.
    const ClassDef& class_data() const;
    std::int64_t bonus_sum(std::string_view bonus_key) const;
    int eff_level() const;
    int bag_capacity() const;
    std::int64_t max_hp() const;
    std::int64_t max_mana() const;
    std::int64_t attack() const;
    std::int64_t armor() const;
    std::int64_t speed() const;
    const ItemDef& weapon() const;
    int attack_range() const;
    Appearance appearance() const;
    Color gear_aura() const;
    static std::int64_t xp_for(std::int64_t level);
    std::int64_t roll_damage(double multiplier = 1.0);
    std::int64_t shield_block();

    // --- bag and equipment
    bool can_use_class(std::string_view key) const;
    // Places all the pieces or none: false (nothing placed) when the key is unknown or the
    // pieces do not all fit.
    [[nodiscard]] bool add_item(std::string_view key, std::int64_t count = 1, bool notify = true, const ItemExtra& extra = {});
    std::int64_t count_item(std::string_view key) const;
    [[nodiscard]] bool remove_item(std::string_view key, std::int64_t count = 1);
    // The pieces without a roll, the only ones a trade may give away (a trade line carries no roll).
    std::int64_t count_plain(std::string_view key) const;
    [[nodiscard]] bool remove_plain(std::string_view key, std::int64_t count);
    using Bag = std::array<std::optional<BagEntry>, BAG_SIZE>;
    // Takes the pieces from the cells, plain ones first, rolled ones too unless `plain_only`:
    // all of them, or none (false) when the cells hold fewer. `taken`, when given, gets what
    // left as it can travel whole: the plain pieces as one [key, n], each rolled piece as
    // [key, 1, extra].
    static bool take_from(Bag& cells, std::string_view key, std::int64_t count, bool plain_only,
                          Json* taken = nullptr);
    // Takes `count` pieces out of the bag, plain ones first, and gives back what left (as
    // `take_from` lists it). Empty, and nothing taken, when the bag holds fewer.
    Json take_pieces(std::string_view key, std::int64_t count);
    static std::int64_t count_in(const Bag& cells, std::string_view key, bool plain_only);
    int free_slots() const;
    [[nodiscard]] std::string equip_from_bag(int cell);
    [[nodiscard]] std::string move_bag(int from, int to);
    [[nodiscard]] std::string equip_to(int cell, std::string_view slot);
    [[nodiscard]] std::string unequip_to(std::string_view slot, int cell);
    [[nodiscard]] std::string unequip(std::string_view slot);
    [[nodiscard]] std::string use_item_key(std::string_view key);

    // --- growth: skills, rest, bestiary, buffs, reputation, crafting, quests
    std::string weapon_skill() const;
    double skill_need(std::string_view skill) const;
    std::string add_skill_try(std::string_view skill, double amount);
    void lose_skills(double fraction);
    double skill_progress(std::string_view skill) const;
    void rest_tick(double seconds);
    int bestiary_tier(std::string_view monster) const;
    double bestiary_bonus(std::string_view monster) const;
    std::string add_kill(std::string_view monster);
    void tick_buffs(double seconds);
    double xp_mult() const;
    bool is_blocked(std::string_view player) const;
    std::int64_t rep_of(std::string_view faction) const;
    int rank_of(std::string_view faction) const;
    std::vector<std::string> add_rep(std::string_view faction, std::int64_t amount);
    std::string can_craft(std::string_view recipe_id) const;
    [[nodiscard]] std::string craft(std::string_view recipe_id);
    std::string quest_state(std::string_view quest_id) const;
    void on_monster_killed(std::string_view monster);
    std::int64_t quest_progress(std::string_view quest_id) const;
    int fragments_count() const;

    // --- the character record and the save file
    // One field of the character record: its key, how it is written and how it is read back
    // from the whole record (null when another field's reading takes it).
    struct RecordField {
        std::string_view key;
        Json (*write)(const Game& game);
        void (*read)(Game& game, const Json& record, std::string_view key);
    };
    // Every field, in the order they are read back; the record's keys are these.
    static const std::array<RecordField, CharacterRecord::KEY_COUNT> RECORD_FIELDS;
    Json to_dict() const;
    [[nodiscard]] bool from_dict(const Json& record);
    bool has_save() const;
    // "" when saved (or handed to the server online), else what failed; a failed write leaves
    // the previous save as it was.
    [[nodiscard]] std::string save_game() const;
    // False when the file is missing, unreadable or not a record; a file that is there but
    // cannot be read is moved aside (the message names where), so no save ever replaces it.
    [[nodiscard]] bool load_game();
    // Copies of unreadable saves kept beside the save file at the most.
    static constexpr int MAX_KEPT_SAVES = 99;

    // The save file, fixed when the service is created.
    const std::filesystem::path SAVE_PATH;

    Signal<> inventory_changed;
    Signal<> stats_changed;
    Signal<> quests_changed;

    std::string char_name;
    std::string cls;
    int level = 1;
    std::int64_t xp = 0;
    std::int64_t hp = 0;
    std::int64_t mana = 0;
    std::int64_t gold = 20;
    Bag bag{};
    Table<std::string> equip;
    Table<ItemExtra> equip_extra;
    std::int64_t ammo_count = 0;
    std::vector<std::string> learned;
    std::array<std::string, HOTBAR_SIZE> hotbar{};
    Table<int> skills;
    Table<double> skill_tries;
    Table<double> buffs;
    Table<std::int64_t> kills;
    double rested_xp = 0.0;
    bool promoted = false;
    Table<QuestProgress> quests;
    int main_stage = 0;
    Names bosses_killed;
    Names story_kills;
    Table<std::string> boss_daily;
    Names opened;
    std::vector<std::string> dungeon_keys;
    bool finished = false;
    bool seen_intro = false;
    int rift_best = 0;
    bool blessed = false;
    std::string home_city{DEFAULT_HOME};
    TilePos pos{-1, -1, -1};
    double play_time = 0.0;
    double world_minutes = 480.0;
    bool guide_on = true;
    Table<std::int64_t> rep;
    std::vector<std::string> mounts;
    std::string mount;
    std::vector<std::string> titles;
    std::string title;
    std::vector<std::string> owned_cosmetics;
    int cosmetic_look = 0;
    std::vector<Color> custom_colors;
    int robe_look = 0;
    std::string planned_class;
    std::vector<std::string> friends;
    std::vector<std::string> blocked;
    std::vector<std::string> loot_marks;
    ExploredCells explored;
    int arena_level = 0;

private:
    void _reset();
    void _apply_user_args(const UserArgs& args);
    void _set_level(int new_level);
    void _equip_direct(std::string_view key);
    void _derive_skills(double factor);
    void _clamp_vitals();
    double _skill_rate(std::string_view skill) const;
    std::int64_t _equip_sum(std::string_view stat) const;
    std::int64_t _vital_max(int base, int per_level, std::string_view stat) const;
    std::string _worn(std::string_view slot) const;
    const ItemExtra* _worn_extra(std::string_view slot) const;
    int _capacity_with(std::string_view backpack_key) const;
    // The first empty cell below the capacity, or -1.
    int _first_free() const;
    bool _has_key_anywhere(std::string_view key) const;

    // The save file's record, or none with the reason it cannot be one.
    std::optional<Json> _read_save(std::string& why) const;
    // Moves the unreadable save to a free ".bad" name beside it; the name, or empty on failure.
    std::filesystem::path _keep_save_aside(const std::string& why) const;

    std::unique_ptr<Rng> _own_rng;
    Rng* _rng = nullptr;
    NetPort* _net = nullptr;
    // Whether the file at the save path is known to be a readable save or gone: until then a
    // save first checks it.
    mutable bool _save_vetted = false;
    bool _from_server = false;
};

}  // namespace quelmar
