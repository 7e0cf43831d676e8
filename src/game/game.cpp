/*
 * Sets up the hero and carries out the operations that reshape it: start-up arguments, a new hero,
 * the class change, learning spells and enchanting. The constructor first makes a default hero and
 * then applies the user arguments, which may replace it. Making a hero or changing its class
 * settles gear, class and spells before the hotbar is filled from the learned spells. Operations
 * that can be refused answer with a message for the player, and an empty one means there is
 * nothing to report.
 */
#include "game/game.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "data/classes.hpp"
#include "data/items.hpp"
#include "engine/crypto.hpp"
#include "engine/files.hpp"
#include "engine/text.hpp"

namespace quelmar {

namespace {

std::filesystem::path save_path_for(const UserArgs& args, const std::filesystem::path& save_dir) {
    const std::filesystem::path dir = save_dir.empty() ? user_dir() : save_dir;
    return dir / (args.empty() ? Game::SAVE_NAME : Game::TEST_SAVE_NAME);
}

// Empty text counts as blank too, because all_of is true for an empty range.
bool is_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

// Members initialise in declaration order, so _own_rng must stay declared before _rng, which takes
// its pointer. The seed joins two 32-bit draws, and the cast comes before the shift because
// shifting a 32-bit value by 32 is undefined.
Game::Game(const UserArgs& args, const std::filesystem::path& save_dir)
    : SAVE_PATH(save_path_for(args, save_dir)),
      _own_rng(std::make_unique<Rng>((static_cast<std::uint64_t>(secure_random_u32()) << 32) | secure_random_u32())),
      _rng(_own_rng.get()) {
    _reset();
    new_game("Aventureiro", "guerreiro");
    _apply_user_args(args);
}

Game::~Game() = default;

// Null goes back to the hero's own generator, so _rng is never null. A generator passed in is not
// owned and must outlive its use here.
void Game::set_rng(Rng* rng) { _rng = rng != nullptr ? rng : _own_rng.get(); }

// Name, class, hp, mana, learned spells and hotbar are not touched here; new_game fills them in
// afterwards.
void Game::_reset() {
    level = 1;
    xp = 0;
    gold = 20;
    bag.fill(std::nullopt);
    equip.clear();
    // Each slot gets an entry, and an empty key means nothing is worn there.
    for (const std::string_view slot : Items::SLOTS) {
        equip[std::string(slot)] = "";
    }
    equip["backpack"] = "mochila";
    equip_extra.clear();
    ammo_count = 0;
    skills.clear();
    skill_tries.clear();
    for (std::size_t i = 0; i < SKILLS.size(); ++i) {
        skills[std::string(SKILLS[i])] = SKILL_START[i];
        skill_tries[std::string(SKILLS[i])] = 0.0;
    }
    buffs.clear();
    kills.clear();
    rested_xp = 0.0;
    promoted = false;
    quests.clear();
    main_stage = 0;
    bosses_killed.clear();
    story_kills.clear();
    boss_daily.clear();
    opened.clear();
    dungeon_keys.clear();
    finished = false;
    seen_intro = false;
    rift_best = 0;
    blessed = false;
    home_city = DEFAULT_HOME;
    pos = TilePos{-1, -1, -1};
    play_time = 0.0;
    rep.clear();
    mounts.clear();
    mount.clear();
    titles.clear();
    title.clear();
    owned_cosmetics.clear();
    cosmetic_look = 0;
    custom_colors.clear();
    robe_look = 0;
    friends.clear();
    blocked.clear();
    loot_marks.clear();
    explored.clear();
}

// Order matters, since --new= runs new_game and so wipes what earlier arguments set: "--lvl=50
// --new=guerreiro" ends at level 1, the reverse order at level 50. Arguments that match no branch
// are ignored.
void Game::_apply_user_args(const UserArgs& args) {
    for (const std::string& arg : args.all()) {
        const std::string_view text = arg;
        if (text.starts_with("--new=")) {
            const std::string_view key = text.substr(6);
            if (Classes::CLASSES.contains(key)) {
                new_game("Teste", key);
            } else {
                std::cerr << "Game: --new= names no class: \"" << key << "\"\n";
            }
        } else if (text.starts_with("--lvl=")) {
            if (const auto n = parse_number<int>(text.substr(6))) {
                _set_level(std::max(1, *n));
            } else {
                std::cerr << "Game: --lvl= needs a whole number, got \"" << text.substr(6) << "\"\n";
            }
        } else if (text == "--load") {
            // Asked before loading, because load_game moves an unreadable save aside and has_save
            // could then no longer tell the two failures apart.
            const bool there = has_save();
            if (!load_game()) {
                std::cerr << "Game: --load " << (there ? "could not read the save" : "found no save to load")
                          << "; a new hero starts\n";
            }
        } else if (text == "--nointro") {
            seen_intro = true;
        } else if (text.starts_with("--hour=")) {
            // The clock counts minutes, so 7.5 becomes 450. Text that is no finite number leaves
            // the time as it was.
            if (const auto h = parse_number<double>(text.substr(7)); h && std::isfinite(*h)) {
                world_minutes = *h * 60.0;
            }
        } else if (text.starts_with("--stage=")) {
            if (const auto n = parse_number<int>(text.substr(8))) {
                main_stage = std::max(0, *n);
            }
        } else if (text.starts_with("--equip=")) {
            std::string_view rest = text.substr(8);
            // Takes one key per turn: "a,b" equips a, then b. Without a further comma, substr
            // takes the whole remainder and the empty view ends the loop.
            while (!rest.empty()) {
                const auto comma = rest.find(',');
                _equip_direct(rest.substr(0, comma));
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
        }
    }
}

// The level is stored first because _derive_skills reads it. The hero ends with full hp and mana
// and the experience xp_for gives for that level.
void Game::_set_level(int new_level) {
    level = new_level;
    _derive_skills(0.8);
    hp = max_hp();
    mana = max_mana();
    xp = xp_for(new_level);
}

// Overwrites the skills instead of adding to them. With start value 10, level 20, factor 0.8 and a
// rate of 2, the gain is 16 / 2 = 8 and the skill becomes 18; fractions are cut off.
void Game::_derive_skills(double factor) {
    for (std::size_t i = 0; i < SKILLS.size(); ++i) {
        skills[std::string(SKILLS[i])] =
            SKILL_START[i] + static_cast<int>(level * factor / _skill_rate(SKILLS[i]));
    }
}

// Puts the item on without going through the bag: the key it replaces is overwritten, not stowed.
// An item's type doubles as the name of its slot, and unknown keys or items that cannot be worn
// are ignored.
void Game::_equip_direct(std::string_view key) {
    const ItemDef& item = Items::get_item(key);
    if (item.empty() || !Items::is_slot(item.type)) {
        return;
    }
    equip[std::string(item.type)] = std::string(key);
    if (item.type == "ammo") {
        ammo_count = 200;
    }
}

void Game::new_game(std::string_view name, std::string_view cls_key) {
    _reset();
    _from_server = false;
    // Whatever lies at the save path now is looked at again before the new hero's first save.
    _save_vetted = false;
    char_name = is_blank(name) ? "Aventureiro" : std::string(name);
    cls = std::string(cls_key);
    const ClassDef& def = class_data();
    for (const StartItem& entry : def.start) {
        const ItemDef& item = Items::get_item(entry.key);
        // The first item for a free slot is worn; a later one for the same slot goes to the bag.
        // _reset has already filled the backpack slot.
        if (Items::is_slot(item.type) && _worn(item.type).empty()) {
            equip[std::string(item.type)] = std::string(entry.key);
            if (item.type == "ammo") {
                ammo_count = entry.count;
            }
        } else if (!add_item(entry.key, entry.count, false)) {
            std::cerr << "Game: the start item " << entry.key << " of " << cls << " does not fit the bag\n";
        }
    }
    hp = max_hp();
    mana = max_mana();
    learned.clear();
    for (const SpellDef& spell : def.spells) {
        if (spell.lvl <= 1) {
            learned.emplace_back(spell.key);
        }
    }
    default_hotbar();
}

std::string Game::class_title() const {
    const ClassDef& def = class_data();
    if (promoted && !def.promo.empty()) {
        return std::string(def.promo);
    }
    return std::string(def.name);
}

// Gear is swapped on the live hero first and the class only afterwards, so a full bag can be
// undone by restoring the four copies. A hero who is no longer "aprendiz", or an unknown class,
// gets the same empty answer as a success.
std::string Game::choose_class(std::string_view cls_key) {
    if (cls != "aprendiz" || !Classes::CLASSES.contains(cls_key)) {
        return "";
    }
    // Whatever must go into the bag has to fit, or the class change waits: nothing is lost.
    const auto saved_bag = bag;
    const auto saved_equip = equip;
    const auto saved_extra = equip_extra;
    const auto saved_ammo = ammo_count;

    const ClassDef& def = *Classes::CLASSES.find(cls_key);
    bool fits = true;
    for (const StartItem& entry : def.start) {
        const ItemDef& item = Items::get_item(entry.key);
        if (item.type == "weapon") {
            const std::string old = _worn("weapon");
            if (!old.empty()) {
                const auto old_extra = equip_extra.contains("weapon") ? equip_extra["weapon"] : ItemExtra{};
                // Once one item has failed to fit, the short circuit skips further add_item calls.
                // The loop still runs on, but the rollback below discards whatever it changes.
                fits = fits && add_item(old, 1, false, old_extra);
            }
            equip["weapon"] = std::string(entry.key);
            // The old roll went to the bag with the old weapon; left here, it would count for the
            // new one.
            equip_extra.erase("weapon");
        } else if (item.type == "ammo") {
            const std::string old = _worn("ammo");
            // The same ammunition just piles up: 30 worn plus 50 given makes 80. A different kind
            // sends the old pieces to the bag first.
            if (old == entry.key) {
                ammo_count += entry.count;
            } else {
                if (!old.empty() && ammo_count > 0) {
                    fits = fits && add_item(old, ammo_count, false);
                }
                equip["ammo"] = std::string(entry.key);
                ammo_count = entry.count;
            }
        } else if (item.type == "shield") {
            // A shield already worn stays on, and the class's own is then not handed out.
            if (_worn("shield").empty()) {
                equip["shield"] = std::string(entry.key);
            }
        } else if (!Items::is_slot(item.type)) {
            // Only items that cannot be worn reach the bag here. Start gear for any other slot
            // matches no branch and is not given.
            fits = fits && add_item(entry.key, entry.count, false);
        }
    }
    if (!fits) {
        bag = saved_bag;
        equip = saved_equip;
        equip_extra = saved_extra;
        ammo_count = saved_ammo;
        return "Bolsa cheia.";
    }

    cls = std::string(cls_key);
    learned.clear();
    for (const SpellDef& spell : def.spells) {
        if (spell.lvl <= 1) {
            learned.emplace_back(spell.key);
        }
    }
    // The skills are worked out afresh below, so progress toward the old values is dropped.
    for (auto& [skill, tries] : skill_tries) {
        tries = 0.0;
    }
    _derive_skills(0.5);
    default_hotbar();
    hp = max_hp();
    mana = max_mana();
    // Emitted last, so listeners see the finished hero and hear nothing of a change that was
    // rolled back.
    inventory_changed.emit();
    stats_changed.emit();
    return "";
}

// The spell counts as learned even when no hotbar cell is free. Cells 8 and 9 are passed over even
// if empty, because default_hotbar keeps them for the potions.
void Game::learn(std::string_view spell_key) {
    if (knows(spell_key)) {
        return;
    }
    learned.emplace_back(spell_key);
    const std::string entry = "spell:" + std::string(spell_key);
    if (std::find(hotbar.begin(), hotbar.end(), entry) != hotbar.end()) {
        return;
    }
    for (int i = 0; i < HOTBAR_SIZE; ++i) {
        if (i != 8 && i != 9 && hotbar[i].empty()) {
            hotbar[i] = entry;
            return;
        }
    }
}

bool Game::knows(std::string_view spell_key) const {
    return std::find(learned.begin(), learned.end(), spell_key) != learned.end();
}

// Spells fill cells 0 to 7 and then 10 to 19, so the ninth lands in cell 10. Beyond 18 they stay
// learned but get no cell.
void Game::default_hotbar() {
    hotbar.fill("");
    std::size_t next = 0;
    for (const std::string& spell : learned) {
        while (next == 8 || next == 9) {
            ++next;
        }
        if (next >= hotbar.size()) {
            break;
        }
        hotbar[next++] = "spell:" + spell;
    }
    hotbar[8] = "item:pocao_vida";
    hotbar[9] = "item:pocao_mana";
}

// Tier 0, or a slot without a roll, costs 2; tier 3 costs 8.
int Game::enchant_cost(std::string_view slot) const {
    const ItemExtra* extra = _worn_extra(slot);
    return 2 + 2 * (extra != nullptr ? extra->tier : 0);
}

// Swaps one randomly picked bonus for a fresh roll. Each refusal comes before the item is changed,
// and the payment comes after the search for candidates, so an item with nothing to swap costs
// nothing.
std::string Game::enchant(std::string_view slot) {
    const std::string key = _worn(slot);
    const auto it = equip_extra.find(slot);
    if (key.empty() || it == equip_extra.end() || it->second.empty()) {
        return "Só itens com bônus (incomum ou melhor) podem ser encantados.";
    }
    const int cost = enchant_cost(slot);
    if (count_item("essencia") < cost) {
        return "Faltam essências espectrais (precisa de " + std::to_string(cost) + ").";
    }
    ItemExtra& extra = it->second;
    std::vector<std::size_t> candidates;
    // Holds positions in extra.bonuses, not bonuses: with a unique one at 0 and others at 1 and 2
    // the list is {1, 2}, and pick 0 erases position 1.
    for (std::size_t i = 0; i < extra.bonuses.size(); ++i) {
        if (!Rarity::UNIQUES.contains(extra.bonuses[i].key)) {
            candidates.push_back(i);
        }
    }
    if (candidates.empty()) {
        return "Esse item não tem bônus para trocar.";
    }
    if (!remove_item("essencia", cost)) {
        return "Faltam essências espectrais (precisa de " + std::to_string(cost) + ").";
    }
    const auto pick = static_cast<std::size_t>(_rng->randi_range(0, static_cast<std::int64_t>(candidates.size()) - 1));
    extra.bonuses.erase(extra.bonuses.begin() + static_cast<std::ptrdiff_t>(candidates[pick]));
    std::vector<std::string> remaining;
    for (const Bonus& bonus : extra.bonuses) {
        remaining.push_back(bonus.key);
    }
    Bonus fresh = Rarity::roll_bonus(key, *_rng, remaining);
    // An empty key means no bonus was rolled, and the item then ends up with one fewer.
    if (!fresh.key.empty()) {
        extra.bonuses.push_back(std::move(fresh));
    }
    // The lost bonus may have raised a maximum, so current values are cut down to the new ones but
    // never raised.
    hp = std::min(hp, max_hp());
    mana = std::min(mana, max_mana());
    inventory_changed.emit();
    stats_changed.emit();
    return "";
}

// Returns a copy, so choose_class still has the old key after overwriting the slot. A slot without
// an entry reads as empty.
std::string Game::_worn(std::string_view slot) const {
    const auto it = equip.find(slot);
    return it != equip.end() ? it->second : std::string();
}

// Null covers a missing roll, an empty one and a slot with nothing worn. The pointer leads into
// equip_extra, so it must not be kept once that entry is erased.
const ItemExtra* Game::_worn_extra(std::string_view slot) const {
    const auto it = equip_extra.find(slot);
    if (it == equip_extra.end() || it->second.empty() || _worn(slot).empty()) {
        return nullptr;
    }
    return &it->second;
}

}  // namespace quelmar
