/*
 * Runs the hidden things of a world by tile: seals and their key chests, secret chests, false
 * walls, and vault doors opened by torches or pressure plates. load_from must run first; it fills
 * the tile tables and brings the map in line with the hero's `opened` set. After that a used tile
 * goes through interact, which asks kind_at what is there and hands over to the matching _use_
 * method, while on_step handles plates from the hero's movement. The handlers record progress in
 * `opened` or the hero's key list, change sprites through _remove_sprite or _swap_sprite, and end
 * in _save. The tables themselves stay unchanged during play, so whether something is still closed
 * is decided by `opened`.
 */
#include "world/world_secrets.hpp"

#include <algorithm>
#include <cstdio>
#include <random>

#include "audio/sfx.hpp"
#include "data/items.hpp"
#include "data/rarity.hpp"
#include "game/game.hpp"
#include "map/effect_ids.hpp"
#include "map/fx.hpp"
#include "engine/scene_tree.hpp"
#include "map/map_view.hpp"

namespace quelmar {

namespace {

constexpr Color EMPTY_GREY{0.8f, 0.8f, 0.7f};
constexpr Color GOLDEN{1.0f, 0.85f, 0.35f};
constexpr Color SEAL_ORANGE{1.0f, 0.75f, 0.5f};
constexpr Color OPEN_GREEN{0.8f, 1.0f, 0.7f};
constexpr Color SECRET_LILAC{0.85f, 0.8f, 1.0f};
constexpr Color HINT_AMBER{1.0f, 0.8f, 0.5f};
constexpr Color TORCH_AMBER{1.0f, 0.75f, 0.4f};
constexpr Color PLATE_GREY{0.85f, 0.85f, 0.7f};

// Formats in two passes: the first snprintf writes nothing and returns the length, the second
// fills a string of that size. Passing size() + 1 lets the terminator land on the string's own
// closing null. A formatting error gives a negative length, which is raised to 0 and yields an
// empty text.
std::string fmt(const char* pattern, int a, int b) {
    const int size = std::snprintf(nullptr, 0, pattern, a, b);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, a, b);
    return text;
}

}  // namespace

// A world without a secrets node answers "", the same answer as a tile with nothing on it, so
// callers need no separate check.
std::string World::secret_kind_at(TilePos tile) const { return secrets != nullptr ? secrets->kind_at(tile) : ""; }

WorldSecrets::WorldSecrets(World& world) : Node("WorldSecrets"), rng(std::random_device{}()), _world(world) {}

// This text is what `opened` stores, for example "12,-3,7" for x 12, y -3, z 7. Changing the
// format would make places that are already open count as closed again.
std::string WorldSecrets::tile_key(TilePos tile) {
    return std::to_string(tile.x) + "," + std::to_string(tile.y) + "," + std::to_string(tile.z);
}

std::int64_t WorldSecrets::_now_ms() const { return tree() != nullptr ? tree()->clock().ticks_ms() : 0; }

bool WorldSecrets::_opened(const std::string& key) const { return _world.game().opened.contains(key); }

bool WorldSecrets::_door_open(const PuzzleRecord& p) const { return _opened(tile_key(p.door)); }

// Counts from `opened`, not from the sprites on the map, so the number holds whatever is drawn.
// Torch entries carry TORCH_PREFIX, which keeps them apart from seals, walls, doors and chests
// stored under the bare tile key.
int WorldSecrets::_lit(const PuzzleRecord& p) const {
    return static_cast<int>(std::count_if(p.parts.begin(), p.parts.end(), [this](TilePos t) {
        return _opened(std::string(TORCH_PREFIX) + tile_key(t));
    }));
}

// Needs `_world.map` to be set, since false walls are read from it and opened sprites are taken
// off it. The tables are emptied first so that a second call does not mix two worlds. Step 5 has
// to come before step 6, or seals without a key chest would be marked open but keep their stone on
// the map.
void WorldSecrets::load_from(const WorldInfo& info) {
    locks.clear();
    key_chests.clear();
    secrets.clear();
    false_walls.clear();
    puzzles.clear();
    puzzle_door.clear();
    puzzle_part.clear();
    plate_at.clear();
    MapData& map = *_world.map;
    // 1. Seals and key chests.
    for (const DungeonRecord& d : info.dungeons()) {
        if (d.lock) {
            locks[*d.lock] = d;
        }
        if (d.key_chest) {
            key_chests[*d.key_chest] = d;
        }
    }
    // 2. Secret chests.
    for (const SecretChest& s : info.secrets()) {
        secrets[s.pos] = s.tier;
    }
    // 3. Puzzles.
    puzzles = info.puzzles();
    // Parts and doors map to an index into `puzzles`, so the record is held once. The indexes stay
    // right as long as `puzzles` is not reordered or shortened after this loop. If two puzzles
    // name the same tile, the later one wins.
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        for (const TilePos& part : puzzles[i].parts) {
            puzzle_part[part] = i;
        }
        puzzle_door[puzzles[i].door] = i;
    }
    // 4. False walls: a wall over at least one other sprite.
    for (const TilePos& w : info.false_walls()) {
        // The last id on the tile is taken as the wall. A tile with ids {100, 200} records 200 and
        // keeps 100 after the collapse; a tile with just {200} is skipped, because removing it
        // would leave nothing there, and kind_at then does not report it as a false wall.
        const auto ids = map.get_tile(w);
        if (ids.size() >= 2) {
            false_walls[w] = static_cast<int>(ids.back());
        }
    }
    // 5. A seal without a key chest is open for everyone.
    Game& hero = _world.game();
    // Marking these seals in `opened` lets kind_at and step 6 treat them like seals broken with a
    // key, with no special case elsewhere.
    for (const auto& [tile, d] : locks) {
        if (!d.key_chest) {
            hero.opened.insert(tile_key(tile));
        }
    }
    // 6. The opened state on the map.
    for (const auto& [tile, d] : locks) {
        if (_opened(tile_key(tile))) {
            _remove_sprite(tile, LOCK_STONE);
        }
    }
    for (const auto& [tile, id] : false_walls) {
        if (_opened(tile_key(tile))) {
            _remove_sprite(tile, id);
        }
    }
    for (const PuzzleRecord& p : puzzles) {
        if (_door_open(p)) {
            _remove_sprite(p.door, p.door_id);
        } else if (p.type == "torches") {
            for (const TilePos& t : p.parts) {
                if (_opened(std::string(TORCH_PREFIX) + tile_key(t))) {
                    _swap_sprite(t, TORCH_OFF, TORCH_ON);
                }
            }
        }
    }
}

// Both chest kinds are matched before the rest and without looking at `opened`, so an emptied
// chest still reacts and can say that it is empty. Walls, seals, doors and torches stop being
// reported once they are used. Plates give "" because they work through on_step.
std::string WorldSecrets::kind_at(TilePos tile) const {
    if (key_chests.contains(tile)) {
        return "key_chest";
    }
    if (secrets.contains(tile)) {
        return "secret";
    }
    const std::string key = tile_key(tile);
    if (false_walls.contains(tile) && !_opened(key)) {
        return "false_wall";
    }
    if (locks.contains(tile) && !_opened(key)) {
        return "lock";
    }
    if (const auto door = puzzle_door.find(tile); door != puzzle_door.end() && !_door_open(puzzles[door->second])) {
        return "puzzle_door";
    }
    if (const auto part = puzzle_part.find(tile); part != puzzle_part.end()) {
        const PuzzleRecord& p = puzzles[part->second];
        // A torch can be used while it is unlit and its door is still shut. After the vault opens,
        // the remaining torches have no more effect and are no longer offered.
        if (p.type == "torches" && !_opened(std::string(TORCH_PREFIX) + key) && !_door_open(p)) {
            return "torch";
        }
    }
    return "";
}

// The `at` lookups below cannot throw, because kind_at returned the kind from the same table that
// is read here. The hero turns only when there is something to use.
void WorldSecrets::interact(TilePos tile) {
    const std::string kind = kind_at(tile);
    if (kind.empty()) {
        return;
    }
    if (_world.player != nullptr) {
        _world.player->turn_to(tile);
    }
    if (kind == "key_chest") {
        _use_key_chest(tile, key_chests.at(tile));
    } else if (kind == "secret") {
        _use_secret(tile, secrets.at(tile));
    } else if (kind == "false_wall") {
        _use_false_wall(tile);
    } else if (kind == "lock") {
        _use_lock(tile, locks.at(tile));
    } else if (kind == "puzzle_door") {
        _door_hint(puzzles[puzzle_door.at(tile)]);
    } else if (kind == "torch") {
        _use_torch(tile, puzzles[puzzle_part.at(tile)]);
    }
}

// Handles puzzles of a type other than "torches". Each step refreshes the time of its plate, and
// the door opens when all parts were stepped on within PLATE_TIME. Stepping on one plate twice
// renews its time but still counts as one.
void WorldSecrets::on_step(TilePos tile) {
    const auto part = puzzle_part.find(tile);
    if (part == puzzle_part.end()) {
        return;
    }
    const PuzzleRecord& p = puzzles[part->second];
    if (p.type == "torches" || _door_open(p)) {
        return;
    }
    const std::int64_t now = _now_ms();
    // The time is stored before the count below, so the plate under the hero is included in it.
    plate_at[tile] = now;
    _world.sfx().play("block");
    if (_world.view != nullptr) {
        FX::effect(*_world.view, _world.things(), tile, EffectIds::PUFF);
    }
    // 12.0 seconds become 12000 ms, and an age of exactly 12000 still counts. With plates stepped
    // on at 0, 5000 and 11000 ms the third step counts 3; if it comes at 13000 ms, the first plate
    // is 13000 ms old and the count is 2.
    const auto window = static_cast<std::int64_t>(PLATE_TIME * 1000.0);
    const int n = static_cast<int>(std::count_if(p.parts.begin(), p.parts.end(), [&](TilePos t) {
        const auto at = plate_at.find(t);
        return at != plate_at.end() && now - at->second <= window;
    }));
    if (n == static_cast<int>(p.parts.size())) {
        _open_vault(p);
        _save();
    } else if (_world.player != nullptr) {
        _world.show_text(*_world.player, fmt("placa %d/%d", n, static_cast<int>(p.parts.size())), PLATE_GREY);
    }
}

// The chest's own tile is not written to `opened`. It counts as empty while the hero carries its
// key or once a seal with that key is open. The second test matters because _use_lock uses the key
// up; without it the chest would hand out another.
void WorldSecrets::_use_key_chest(TilePos tile, const DungeonRecord& d) {
    Game& hero = _world.game();
    const bool carried = std::find(hero.dungeon_keys.begin(), hero.dungeon_keys.end(), d.key) != hero.dungeon_keys.end();
    const bool seal_open = std::any_of(locks.begin(), locks.end(), [&](const auto& entry) {
        return entry.second.key == d.key && _opened(tile_key(entry.first));
    });
    if (carried || seal_open) {
        _world.msg("O baú está vazio.", EMPTY_GREY);
        return;
    }
    hero.dungeon_keys.push_back(d.key);
    _world.sfx().play("coin");
    if (_world.view != nullptr) {
        FX::effect(*_world.view, _world.things(), tile, EffectIds::HOLY);
    }
    if (_world.player != nullptr) {
        _world.show_text(*_world.player, "Chave de " + d.name, GOLDEN);
    }
    _world.msg("Você achou a Chave de " + d.name + "! Ela abre o selo de pedra no fundo deste andar.", GOLDEN);
    _save();
}

// Takes one matching key out of the hero's list and marks the seal as open. Without the key
// nothing changes and the hero just gets the hint.
void WorldSecrets::_use_lock(TilePos tile, const DungeonRecord& d) {
    Game& hero = _world.game();
    const auto key = std::find(hero.dungeon_keys.begin(), hero.dungeon_keys.end(), d.key);
    if (key == hero.dungeon_keys.end()) {
        _world.msg("Um selo de pedra tampa a passagem para baixo. Procure a chave num baú escondido deste andar.",
                   SEAL_ORANGE);
        return;
    }
    hero.dungeon_keys.erase(key);
    hero.opened.insert(tile_key(tile));
    _remove_sprite(tile, LOCK_STONE);
    _world.sfx().play("block");
    if (_world.view != nullptr) {
        FX::pack_effect(*_world.view, _world.things(), tile, "explosion", std::nullopt, 1.2f);
    }
    _world.msg("A chave gira e o selo se parte. O caminho para o andar 2 de " + d.name + " está aberto.", OPEN_GREEN);
    _save();
}

// The entry in `false_walls` stays after the collapse. The tile stops being a false wall because
// its key is now in `opened`, which also lets load_from take the sprite away again next time.
void WorldSecrets::_use_false_wall(TilePos tile) {
    _world.game().opened.insert(tile_key(tile));
    _remove_sprite(tile, false_walls.at(tile));
    _world.sfx().play("block");
    if (_world.view != nullptr) {
        FX::effect(*_world.view, _world.things(), tile, EffectIds::PUFF);
    }
    _world.msg("A rocha era falsa e desmorona! Há uma passagem escondida.", SECRET_LILAC);
    _save();
}

// The tier is clamped to 1 to 5 before it becomes an index: tier 2 reads entry 1, prices 150 to
// 900, and tier 0 is treated as tier 1. Stackable items are left out, and the result is empty when
// nothing in the band suits the hero's class.
std::vector<std::string> WorldSecrets::gear_candidates(int tier) const {
    const PriceBand band = GEAR_BANDS[static_cast<std::size_t>(std::clamp(tier, 1, 5) - 1)];
    const Game& hero = _world.game();
    std::vector<std::string> found;
    for (const ItemDef& item : Items::ITEMS) {
        if (Items::is_slot(item.type) && !item.stack && item.price >= band.low && item.price <= band.high &&
            hero.can_use_class(item.key)) {
            found.emplace_back(item.key);
        }
    }
    return found;
}

// Walks this world's chests instead of taking the size of `opened`, which also holds seals, walls,
// doors and torches.
int WorldSecrets::secrets_found() const {
    return static_cast<int>(std::count_if(secrets.begin(), secrets.end(),
                                          [this](const auto& entry) { return _opened(tile_key(entry.first)); }));
}

void WorldSecrets::_use_secret(TilePos tile, int tier) {
    Game& hero = _world.game();
    const std::string key = tile_key(tile);
    if (_opened(key)) {
        _world.msg("Este baú secreto já foi saqueado.", EMPTY_GREY);
        return;
    }
    // Everything is rolled first and goes in together: a one-time reward is never half lost
    // to a full bag, the chest just stays closed.
    const std::int64_t gold = rng.randi_range(40, 90) * tier * tier;
    struct Piece {
        std::string key;
        std::int64_t count;
        ItemExtra extra;
        std::string gain;
    };
    std::vector<Piece> pieces;
    for (const std::string_view potion : {std::string_view("pocao_vida"), std::string_view("pocao_mana")}) {
        const ItemDef& item = Items::get_item(potion);
        if (!item.empty()) {
            // Two or three potions plus the tier, so a tier 3 chest gives 5 or 6 of each kind. A
            // potion missing from the item table is skipped.
            pieces.push_back({std::string(potion), rng.randi_range(2, 3) + tier, {}, std::string(item.name)});
        }
    }
    if (const std::vector<std::string> gear = gear_candidates(tier); !gear.empty()) {
        const std::string& pick = gear[static_cast<std::size_t>(rng.randi_range(0, static_cast<std::int64_t>(gear.size()) - 1))];
        // The roll can only be raised here: the lowest rarity is 1 up to tier 3 and 2 above it.
        // The name lookup below clamps the value separately, so the index stays inside NAMES.
        const int rarity = std::max(Rarity::roll_rarity("boss", rng), tier <= 3 ? 1 : 2);
        pieces.push_back({pick, 1, Rarity::make(pick, rarity, rng),
                          std::string(Items::get_item(pick).name) + " (" +
                              std::string(Rarity::NAMES[static_cast<std::size_t>(std::clamp(rarity, 0, Rarity::TIERS - 1))]) + ")"});
    }
    // The whole bag is copied because an earlier piece may already be in when a later one does not
    // fit. Gold and `opened` are untouched at that point, so putting the bag back undoes the
    // attempt and the chest can be tried again.
    const auto bag_before = hero.bag;
    for (const Piece& piece : pieces) {
        if (!hero.add_item(piece.key, piece.count, false, piece.extra)) {
            hero.bag = bag_before;
            _world.msg("Bolsa cheia.", EMPTY_GREY);
            return;
        }
    }
    // The chest is marked before the totals are reported below, so secrets_found already includes
    // it.
    hero.opened.insert(key);
    hero.gold += gold;
    hero.inventory_changed.emit();
    std::string gains = std::to_string(gold) + " ouro";
    for (const Piece& piece : pieces) {
        gains += ", " + piece.gain;
    }
    _world.sfx().play("coin");
    if (_world.view != nullptr) {
        FX::effect(*_world.view, _world.things(), tile, EffectIds::HOLY);
    }
    if (_world.player != nullptr) {
        _world.show_text(*_world.player, "Tesouro!", GOLDEN);
    }
    _world.msg("Baú secreto: " + gains + ".", GOLDEN);
    _world.msg(fmt("Segredos encontrados: %d de %d.", secrets_found(), secrets_total()), SECRET_LILAC);
    _save();
}

void WorldSecrets::_door_hint(const PuzzleRecord& p) {
    if (p.type == "torches") {
        // The pattern has a single number; the extra 0 fills fmt's second parameter and printf
        // ignores it.
        _world.msg(fmt("Uma porta selada por magia antiga. Há uma inscrição: \"Que três chamas despertem a pedra.\" "
                       "(%d de 3 tochas acesas neste andar)",
                       _lit(p), 0),
                   HINT_AMBER);
    } else {
        _world.msg("Uma porta selada. No chão, perto dela, há placas de pedra soltas: \"Pise nas três antes que a "
                   "pedra volte ao lugar.\"",
                   HINT_AMBER);
    }
}

// The torch goes into `opened` before _lit counts, so the last torch completes the set. Unlike
// plate times, lit torches are kept in the save, and there is no time limit between them. One
// _save at the end covers both the torch and a vault it may have opened.
void WorldSecrets::_use_torch(TilePos tile, const PuzzleRecord& p) {
    _world.game().opened.insert(std::string(TORCH_PREFIX) + tile_key(tile));
    _swap_sprite(tile, TORCH_OFF, TORCH_ON);
    _world.sfx().play("spell");
    if (_world.view != nullptr) {
        FX::effect(*_world.view, _world.things(), tile, EffectIds::FIRE);
    }
    const int lit = _lit(p);
    if (lit == static_cast<int>(p.parts.size())) {
        _open_vault(p);
    } else {
        _world.msg(fmt("A tocha acende. (%d de %d)", lit, static_cast<int>(p.parts.size())), TORCH_AMBER);
    }
    _save();
}

// Does not save. Both callers, on_step and _use_torch, call _save after it, and a new caller has
// to do the same or the open door would be missing from the save.
void WorldSecrets::_open_vault(const PuzzleRecord& p) {
    _world.game().opened.insert(tile_key(p.door));
    _remove_sprite(p.door, p.door_id);
    _world.sfx().play("portal");
    if (_world.view != nullptr) {
        FX::pack_effect(*_world.view, _world.things(), p.door, "explosion", std::nullopt, 1.0f);
    }
    _world.msg("Um estalo ecoa pela caverna: a porta selada se abriu! Há um baú lá dentro.", OPEN_GREEN);
    if (_world.hud != nullptr) {
        _world.hud->banner("Cofre aberto!");
    }
}

// Edits a local list of ids and writes it back with set_tile, then redraws the tile. The false
// result on a missing sprite lets load_from call this without first checking what the map holds.
bool WorldSecrets::_remove_sprite(TilePos tile, int id) {
    auto ids = _world.map->get_tile(tile);
    const auto it = std::find(ids.begin(), ids.end(), static_cast<MapData::Id>(id));
    if (it == ids.end()) {
        return false;
    }
    ids.erase(it);
    _world.map->set_tile(tile, ids);
    _redraw(tile);
    return true;
}

bool WorldSecrets::_swap_sprite(TilePos tile, int from, int to) {
    auto ids = _world.map->get_tile(tile);
    const auto it = std::find(ids.begin(), ids.end(), static_cast<MapData::Id>(from));
    if (it == ids.end()) {
        return false;
    }
    *it = static_cast<MapData::Id>(to);
    _world.map->set_tile(tile, ids);
    _redraw(tile);
    return true;
}

void WorldSecrets::_redraw(TilePos tile) {
    if (_world.view != nullptr) {
        _world.view->refresh_tile(tile);
    }
}

// save_game returns an empty text on success. A failure is reported on stderr and play goes on, so
// what was just opened stays open in memory.
void WorldSecrets::_save() {
    if (const std::string failure = _world.game().save_game(); !failure.empty()) {
        std::fprintf(stderr, "WorldSecrets: the game was not saved: %s\n", failure.c_str());
    }
}

}  // namespace quelmar
