// The bag of 40 cells and the ten equipment slots: adding, counting, removing, wearing, moving.
#include <algorithm>

#include "data/items.hpp"
#include "game/game.hpp"

namespace quelmar {

namespace {
// Moves items between bag cells and worn slots, and keeps counts, ammunition and vitals in step.
// Pieces are taken out by take_from, which also works on a bag other than the hero's; add_item
// places new ones and opens cells only below bag_capacity. A refused change leaves bag and
// equipment as they were. The methods that return text give a message for the player on refusal
// and an empty string on success or when there was nothing to do, except use_item_key, which
// returns the name of the item used.
bool in_bag(int cell) { return cell >= 0 && cell < Game::BAG_SIZE; }
}  // namespace

// An item with no class list fits everyone. The class "aprendiz" ignores the list and goes by
// price: a listed item at 120 passes, one at 121 does not.
bool Game::can_use_class(std::string_view key) const {
    const ItemDef& item = Items::get_item(key);
    if (item.classes.empty()) {
        return true;
    }
    if (cls == "aprendiz") {
        return item.price <= 120;
    }
    return std::find(item.classes.begin(), item.classes.end(), cls) != item.classes.end();
}

bool Game::_has_key_anywhere(std::string_view key) const {
    return std::any_of(bag.begin(), bag.end(), [&](const auto& cell) { return cell && cell->key == key; });
}

int Game::_first_free() const {
    const int capacity = bag_capacity();
    for (int i = 0; i < capacity; ++i) {
        if (!bag[i]) {
            return i;
        }
    }
    return -1;
}

// Returns false without touching the bag when the item is empty, count is below 1 or room is
// short. extra goes to the first piece of a non-stackable item; a stackable one is stored without
// it. Callers that emit inventory_changed themselves pass notify as false.
bool Game::add_item(std::string_view key, std::int64_t count, bool notify, const ItemExtra& extra) {
    const ItemDef& item = Items::get_item(key);
    if (item.empty() || count < 1) {
        return false;
    }
    if (item.stack) {
        // An existing stack is looked for before room is checked, so a full bag still takes more
        // of a stackable item it already holds.
        for (auto& cell : bag) {
            if (cell && cell->key == key) {
                cell->count += count;
                if (notify) {
                    inventory_changed.emit();
                }
                return true;
            }
        }
    }
    // Every piece of a non-stackable item needs a cell of its own: all of them fit, or none is placed.
    const std::int64_t cells_needed = item.stack ? 1 : count;
    if (free_slots() < cells_needed) {
        return false;
    }
    if (item.stack) {
        bag[_first_free()] = BagEntry{std::string(key), count, {}};
    } else {
        // Room was checked above, so _first_free cannot return -1 here. For count 3 the loop fills
        // three cells with one piece each, and the second and third get an empty extra.
        for (std::int64_t piece = 0; piece < count; ++piece) {
            bag[_first_free()] = BagEntry{std::string(key), 1, piece == 0 ? extra : ItemExtra{}};
        }
    }
    if (notify) {
        inventory_changed.emit();
    }
    return true;
}

std::int64_t Game::count_in(const Bag& cells, std::string_view key, bool plain_only) {
    std::int64_t total = 0;
    for (const auto& cell : cells) {
        if (cell && cell->key == key && !(plain_only && cell->rolled())) {
            total += cell->count;
        }
    }
    return total;
}

// Counts first, so it either takes the full amount or changes nothing and returns false. A count
// of zero or less succeeds at once and leaves taken as it was. It emits no signal; that is left to
// the caller.
bool Game::take_from(Bag& cells, std::string_view key, std::int64_t count, bool plain_only, Json* taken) {
    if (count <= 0) {
        return true;
    }
    if (count_in(cells, key, plain_only) < count) {
        return false;
    }
    std::int64_t left = count;
    std::int64_t plain = 0;
    Json rolled = Json::array();
    // Plain pieces go first, so a rolled item is the last one given up.
    for (const bool rolled_pass : {false, true}) {
        if (rolled_pass && plain_only) {
            break;
        }
        for (auto& cell : cells) {
            if (left == 0) {
                break;
            }
            if (!cell || cell->key != key || cell->rolled() != rolled_pass) {
                continue;
            }
            const std::int64_t n = std::min(cell->count, left);
            if (taken != nullptr && rolled_pass) {
                // A rolled piece is listed with its extra so it can be rebuilt; plain ones need
                // only their sum. Taking 3 from cells of 2 plain and 1 rolled gives [[key, 2],
                // [key, 1, extra]].
                rolled.push_back(Json::array({std::string(key), n, cell->extra.to_json()}));
            } else if (taken != nullptr) {
                plain += n;
            }
            cell->count -= n;
            left -= n;
            // A cell at zero has to be reset, because free_slots and _first_free treat a cell
            // holding an entry as occupied.
            if (cell->count <= 0) {
                cell.reset();
            }
        }
    }
    if (taken != nullptr) {
        *taken = Json::array();
        if (plain > 0) {
            taken->push_back(Json::array({std::string(key), plain}));
        }
        for (Json& piece : rolled) {
            taken->push_back(std::move(piece));
        }
    }
    return true;
}

Json Game::take_pieces(std::string_view key, std::int64_t count) {
    Json taken = Json::array();
    if (count <= 0 || !take_from(bag, key, count, false, &taken)) {
        return Json::array();
    }
    inventory_changed.emit();
    return taken;
}

std::int64_t Game::count_item(std::string_view key) const { return count_in(bag, key, false); }

std::int64_t Game::count_plain(std::string_view key) const { return count_in(bag, key, true); }

bool Game::remove_item(std::string_view key, std::int64_t count) {
    if (count <= 0) {
        return true;
    }
    if (!take_from(bag, key, count, false)) {
        return false;
    }
    inventory_changed.emit();
    return true;
}

bool Game::remove_plain(std::string_view key, std::int64_t count) {
    if (count <= 0) {
        return true;
    }
    if (!take_from(bag, key, count, true)) {
        return false;
    }
    inventory_changed.emit();
    return true;
}

int Game::free_slots() const {
    const int capacity = bag_capacity();
    int free = 0;
    for (int i = 0; i < capacity; ++i) {
        if (!bag[i]) {
            ++free;
        }
    }
    return free;
}

void Game::_clamp_vitals() {
    hp = std::min(hp, max_hp());
    mana = std::min(mana, max_mana());
}

std::string Game::equip_from_bag(int cell) {
    if (!in_bag(cell) || !bag[cell]) {
        return "";
    }
    const BagEntry entry = *bag[cell];
    const ItemDef& item = Items::get_item(entry.key);
    if (!Items::is_slot(item.type)) {
        return "Isso não pode ser equipado.";
    }
    if (!can_use_class(entry.key)) {
        return "Sua classe não pode usar isso.";
    }
    const std::string slot(item.type);
    // Ammunition is worn as a whole stack, with its number kept in ammo_count. The same kind adds
    // up: 30 worn and 20 in the cell give 50. A different kind trades places, the old stack going
    // back into the cell just emptied.
    if (slot == "ammo") {
        const std::string worn = _worn("ammo");
        bag[cell].reset();
        if (worn == entry.key) {
            ammo_count += entry.count;
        } else {
            if (!worn.empty() && ammo_count > 0) {
                bag[cell] = BagEntry{worn, ammo_count, {}};
            }
            ammo_count = entry.count;
        }
        equip["ammo"] = entry.key;
        inventory_changed.emit();
        stats_changed.emit();
        return "";
    }
    if (slot == "backpack") {
        // Cells beyond the new backpack's capacity must be empty. That covers the source cell too,
        // so the old backpack, which takes its place, lands within the new capacity.
        const int capacity = _capacity_with(entry.key);
        for (int i = capacity; i < BAG_SIZE; ++i) {
            if (bag[i]) {
                return "Esvazie os últimos espaços da bolsa antes de trocar para uma mochila menor.";
            }
        }
    }
    const std::string worn = _worn(slot);
    const auto old_extra_it = equip_extra.find(slot);
    const ItemExtra old_extra = old_extra_it != equip_extra.end() ? old_extra_it->second : ItemExtra{};
    equip[slot] = entry.key;
    equip_extra[slot] = entry.extra;
    if (worn.empty()) {
        bag[cell].reset();
    } else {
        bag[cell] = BagEntry{worn, 1, old_extra};
    }
    _clamp_vitals();
    inventory_changed.emit();
    stats_changed.emit();
    return "";
}

std::string Game::move_bag(int from, int to) {
    if (from == to || !in_bag(from) || !in_bag(to)) {
        return "";
    }
    if (to >= bag_capacity()) {
        return "Esse espaço precisa de uma mochila maior.";
    }
    if (!bag[from]) {
        return "";
    }
    auto& source = bag[from];
    auto& target = bag[to];
    // Two stacks of the same plain item merge; all else swaps, and swapping with an empty target
    // is how a simple move works.
    if (target && target->key == source->key && Items::get_item(source->key).stack && !source->rolled() &&
        !target->rolled()) {
        target->count += source->count;
        source.reset();
    } else {
        std::swap(source, target);
    }
    inventory_changed.emit();
    return "";
}

std::string Game::equip_to(int cell, std::string_view slot) {
    if (!in_bag(cell) || !bag[cell]) {
        return "";
    }
    const ItemDef& item = Items::get_item(bag[cell]->key);
    if (item.type != slot) {
        const SlotName* name = Items::SLOT_NAMES.find(slot);
        return "Isso não vai nesse lugar (" + std::string(name != nullptr ? name->label : slot) + ").";
    }
    return equip_from_bag(cell);
}

std::string Game::unequip(std::string_view slot_name) {
    const std::string slot(slot_name);
    const std::string worn = _worn(slot);
    if (worn.empty()) {
        return "";
    }
    if (slot == "backpack") {
        for (int i = BAG_BASE; i < BAG_SIZE; ++i) {
            if (bag[i]) {
                return "Esvazie os espaços extras da mochila primeiro.";
            }
        }
        if (std::none_of(bag.begin(), bag.begin() + BAG_BASE, [](const auto& cell) { return !cell; })) {
            return "Bolsa cheia.";
        }
    } else if (free_slots() == 0) {
        // A full bag still takes ammunition that joins a stack of its kind, and a count of zero
        // needs no cell.
        const bool joins_stack = slot == "ammo" && (_has_key_anywhere(worn) || ammo_count <= 0);
        if (!joins_stack) {
            return "Bolsa cheia.";
        }
    }

    // What does not fit stays worn.
    if (slot == "backpack") {
        // The slot is cleared before add_item so that room is looked for with the backpack already
        // off; on failure it is put back.
        equip[slot] = "";
        if (!add_item(worn, 1, false)) {
            equip[slot] = worn;
            return "Bolsa cheia.";
        }
    } else if (slot == "ammo") {
        if (ammo_count > 0 && !add_item(worn, ammo_count, false)) {
            return "Bolsa cheia.";
        }
        ammo_count = 0;
        equip[slot] = "";
    } else {
        const auto it = equip_extra.find(slot);
        const ItemExtra extra = it != equip_extra.end() ? it->second : ItemExtra{};
        if (!add_item(worn, 1, false, extra)) {
            return "Bolsa cheia.";
        }
        equip[slot] = "";
        equip_extra.erase(slot);
    }
    _clamp_vitals();
    inventory_changed.emit();
    stats_changed.emit();
    return "";
}

std::string Game::unequip_to(std::string_view slot, int cell) {
    if (_worn(slot).empty()) {
        return "";
    }
    // When the target cell holds an item for the same slot, taking off becomes a trade through
    // equip_from_bag, with that method's class and capacity checks.
    if (in_bag(cell) && bag[cell] && Items::get_item(bag[cell]->key).type == slot) {
        return equip_from_bag(cell);
    }
    // unequip chooses the cell by itself. The snapshot shows afterwards which empty cell was
    // filled, and that entry is swapped into the wanted one. If ammunition joined an existing
    // stack, no empty cell was filled and nothing moves.
    std::array<bool, BAG_SIZE> was_empty{};
    for (int i = 0; i < BAG_SIZE; ++i) {
        was_empty[i] = !bag[i];
    }
    const std::string message = unequip(slot);
    if (!message.empty() || !in_bag(cell) || !was_empty[cell] || cell >= bag_capacity()) {
        return message;
    }
    for (int i = 0; i < BAG_SIZE; ++i) {
        if (i != cell && was_empty[i] && bag[i]) {
            std::swap(bag[i], bag[cell]);
            inventory_changed.emit();
            break;
        }
    }
    return "";
}

std::string Game::use_item_key(std::string_view key) {
    const ItemDef& item = Items::get_item(key);
    if (item.empty() || count_item(key) <= 0) {
        return "";
    }
    if ((item.type != "potion" && item.type != "food") || !remove_item(key, 1)) {
        return "";
    }
    if (!item.buff.empty()) {
        // A second dose sets the time anew instead of adding to it: buff_min 10 gives 600 seconds
        // either way.
        buffs[std::string(item.buff)] = item.buff_min * 60.0;
    }
    if (item.heal > 0) {
        // The outer max keeps a hero already above the maximum from losing hp by healing. At 90 of
        // 100 a heal of 30 gives 100; at 110 of 100 it stays 110.
        hp = std::max(hp, std::min(hp + item.heal, max_hp()));
    }
    if (item.mana_heal > 0) {
        mana = std::max(mana, std::min(mana + item.mana_heal, max_mana()));
    }
    stats_changed.emit();
    return std::string(item.name);
}

}  // namespace quelmar
