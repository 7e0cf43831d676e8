// What the hero sees on a look: who a creature is, and the most telling thing on a tile.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "data/crafting.hpp"
#include "data/factions.hpp"
#include "data/monster_db.hpp"
#include "data/npcs.hpp"
#include "game/game.hpp"
#include "map/things.hpp"
#include "world/world.hpp"
#include "world/world_secrets.hpp"

namespace quelmar {

namespace {

using Name = std::pair<std::string_view, std::string_view>;

// Turns a look at a tile into one line of Portuguese text for the message log. examine_at picks
// the target: a creature on the tile, else a creature on a neighbouring tile, else the tile
// itself. creature_text and tile_text build the sentence, and the examine methods pass it to msg
// in a shared colour. The tables supply wording for item ids, creature groups and elements, while
// hero details such as mount, kills and opened chests come from the game state.
constexpr std::array<std::pair<int, std::string_view>, 16> LOOK_NAMES{{
    {1111, "um baú antigo"},
    {1113, "um baú"},
    {1138, "um selo de pedra"},
    {1009, "uma escada"},
    {996, "um buraco"},
    {1169, "uma tocha"},
    {1151, "uma fonte"},
    {1197, "um banco"},
    {1116, "uma mesa"},
    {1167, "um poste de luz"},
    {1199, "uma cama"},
    {1200, "uma cama"},
    {1271, "teias de aranha"},
    {1272, "teias de aranha"},
    {1273, "teias de aranha"},
    {1274, "teias de aranha"},
}};

constexpr std::array<Name, 9> GROUP_NAMES{{
    {"morto_vivo", "morto-vivo"},
    {"fogo", "criatura de fogo"},
    {"gelo", "criatura de gelo"},
    {"demonio", "demônio"},
    {"fera", "fera"},
    {"inseto", "inseto"},
    {"construto", "construto"},
    {"humano", "humanoide"},
    {"reptil", "réptil"},
}};

constexpr std::array<Name, 7> ELEM_NAMES{{
    {"sagrado", "sagrado"},
    {"morte", "morte"},
    {"fisico", "físico"},
    {"fogo", "fogo"},
    {"gelo", "gelo"},
    {"terra", "terra"},
    {"energia", "energia"},
}};

// A key missing from a table shows as itself.
template <std::size_t N>
std::string named(const std::array<Name, N>& table, std::string_view key) {
    for (const auto& [k, v] : table) {
        if (k == key) {
            return std::string(v);
        }
    }
    return std::string(key);
}

// The separator depends on whether any text has been gathered yet, so {"gelo", "terra"} gives
// "gelo, terra". An empty list gives an empty string, which is why callers test the list before
// adding brackets or a sentence.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) {
        text += text.empty() ? p : ", " + p;
    }
    return text;
}

}  // namespace

// Walks the factions in ORDER and returns the key of the first one whose npc is this id. An empty
// result means the NPC heads no faction, and creature_text then falls back to plain membership.
std::string World::_npc_faction_owner(std::string_view npc_id) {
    for (const std::string_view key : Factions::ORDER) {
        if (Factions::faction(key).npc == npc_id) {
            return std::string(key);
        }
    }
    return "";
}

void World::examine_at(TilePos tile) {
    // Uses find instead of indexing, so looking at a free tile does not add an empty entry to
    // occupied.
    const auto on = [this](TilePos t) -> Creature* {
        const auto it = occupied.find(t);
        return it != occupied.end() ? it->second : nullptr;
    };
    if (const Creature* c = on(tile)) {
        // The exact tile wins over its diagonal neighbour. A look at (10, 10) tries a creature
        // there first, then one at (11, 11) on the same floor, and only then describes the ground.
        examine_creature(*c);
    } else if (const Creature* below_right = on(TilePos{tile.x + 1, tile.y + 1, tile.z})) {
        examine_creature(*below_right);
    } else {
        examine_tile(tile);
    }
}

void World::examine_creature(const Creature& creature) { msg(creature_text(creature), EXAMINE_COLOR); }

void World::examine_tile(TilePos tile) { msg(tile_text(tile), EXAMINE_COLOR); }

// The tests run from the most specific case to the least: the hero by address, then NPCs, then
// remote players. Whatever is left is described as a monster, so a new kind of creature needs its
// own branch before that point.
std::string World::creature_text(const Creature& creature) {
    const Game& hero = game();
    if (&creature == player) {
        std::string riding;
        if (!hero.mount.empty()) {
            riding = " montado em " + std::string(Factions::mount(hero.mount).name);
        }
        return "Você se vê: " + hero.char_name + ", " + hero.class_title() + " nível " + std::to_string(hero.level) +
               riding + ".";
    }
    if (creature.is_npc) {
        std::vector<std::string> roles;
        // An NPC with an empty id or no definition is described by its display name alone, without
        // brackets.
        if (const NpcDef* def = Npcs::NPCS.find(creature.npc_id); def != nullptr && !creature.npc_id.empty()) {
            const std::pair<bool, const char*> flags[] = {{!def->shop.empty(), "vende itens"},
                                                          {def->trainer, "ensina magias"},
                                                          {def->boat, "leva de barco"},
                                                          {def->carriage, "tem carruagem"},
                                                          {def->carpet, "tem tapete voador"}};
            for (const auto& [on, role] : flags) {
                if (on) {
                    roles.emplace_back(role);
                }
            }
            // A faction that names this NPC as its own takes precedence over the one the NPC
            // merely belongs to.
            std::string faction = _npc_faction_owner(creature.npc_id);
            if (faction.empty()) {
                faction = std::string(Factions::npc_faction(creature.npc_id));
            }
            if (!faction.empty()) {
                roles.emplace_back(Factions::faction(faction).name);
            }
        }
        return "Você vê " + creature.display_name + (roles.empty() ? "" : " (" + joined(roles) + ")") + ".";
    }
    if (creature.is_remote) {
        std::string text = "Você vê " + creature.display_name + ", nível " + std::to_string(creature.player_level);
        if (!creature.guild_name.empty()) {
            text += ", da guilda " + creature.guild_name;
        }
        // Only values 1 and 2 add a sentence. Each starts with its own full stop and leaves the
        // last one to the return below.
        if (creature.skull == 2) {
            text += ". Caveira vermelha: matou outros jogadores";
        } else if (creature.skull == 1) {
            text += ". Atacou alguém há pouco";
        }
        return text + ".";
    }
    const MonsterMeta* meta = meta_of(creature);
    const std::string& name = creature.display_name;
    // Without metadata the definition is looked up by display name, so that name must match the
    // database key.
    const MonsterDef& def = meta != nullptr ? meta->db : MonsterDB::get_def(name);
    const int level = def.lvl > 0 ? def.lvl : 1;
    const bool boss = creature.is_boss || def.boss;
    // A maximum of 0 is raised to 1 to avoid dividing by zero. The result is rounded: 45 of 120 is
    // 37.5 and shows as 38%, while 1 of 300 shows as 0% though the creature still lives.
    const int percent =
        static_cast<int>(std::lround(100.0 * creature.hp / static_cast<double>(std::max(creature.max_hp, 1))));
    std::string text = "Você vê " + name + " (nível " + std::to_string(level) + (boss ? ", chefe" : "") + "), vida " +
                       std::to_string(percent) + "%.";
    if (const NamePair* group = MonsterDB::GROUP_OF.find(name)) {
        std::vector<std::string> weak;
        std::vector<std::string> resists;
        if (const CreatureGroup* g = MonsterDB::GROUPS.find(group->value)) {
            // A factor of exactly 1.0 goes in neither list; 1.2 counts as weak, and 0.8 or 0 as
            // resisting.
            for (const ElementMultiplier& m : g->multipliers) {
                if (m.factor > 1.0) {
                    weak.push_back(named(ELEM_NAMES, m.element));
                } else if (m.factor < 1.0) {
                    resists.push_back(named(ELEM_NAMES, m.element));
                }
            }
        }
        text += " É " + named(GROUP_NAMES, group->value) + ".";
        if (!weak.empty()) {
            text += " Fraco contra " + joined(weak) + ".";
        }
        if (!resists.empty()) {
            text += " Resiste a " + joined(resists) + ".";
        }
    }
    if (const auto it = hero.kills.find(name); it != hero.kills.end() && it->second > 0) {
        text += " Você já derrotou " + std::to_string(it->second) + ".";
    }
    return text;
}

std::string World::tile_text(TilePos tile) const {
    const std::vector<MapData::Id> ids = map->get_tile(tile);
    if (ids.empty()) {
        return "Você não vê nada ali.";
    }
    // The secrets' nouns come first.
    std::string thing;
    // An unrecognised or empty kind leaves thing empty, which lets the item search below run.
    if (const std::string kind = secret_kind_at(tile); kind == "secret") {
        thing = "um baú escondido";
        if (game().opened.contains(WorldSecrets::tile_key(tile))) {
            thing += " (já aberto)";
        }
    } else if (kind == "key_chest") {
        thing = "um baú no fundo do beco";
    } else if (kind == "lock") {
        thing = "um selo de pedra tampando a passagem para baixo";
    } else if (kind == "false_wall") {
        thing = "uma rocha... com uma rachadura estranha";
    }
    // Goes from the last id to the first and stops at the first one that gets a name. The
    // decrement sits inside the test because the index is unsigned: three ids are visited as 2, 1,
    // 0, and the loop ends without using a wrapped index.
    for (std::size_t i = ids.size(); i-- > 0 && thing.empty();) {
        const int id = static_cast<int>(ids[i]);
        if (const auto it = std::find_if(LOOK_NAMES.begin(), LOOK_NAMES.end(), [id](const auto& row) { return row.first == id; });
            it != LOOK_NAMES.end()) {
            thing = it->second;
        } else if (const std::string_view kind = Crafting::gather_kind(id); !kind.empty()) {
            thing = kind == "rocha"  ? "uma rocha com minério (precisa de picareta)"
                    : kind == "erva" ? "uma planta que dá para colher"
                                     : "algo para coletar";
        } else if (i > 0 && things().blocks(id)) {
            // The first id never gets this wording. If it blocks and nothing else named the tile,
            // the walkability fallback after the loop describes it.
            thing = "um obstáculo";
        }
    }
    if (thing.empty()) {
        thing = map->is_walkable(tile) ? "o chão" : "algo que bloqueia o caminho";
    }
    std::string zone;
    // Protection is tested before depth, so a protected tile below the surface shows its town
    // instead of its floor number.
    if (map->is_protection_zone(tile)) {
        zone = _town_name(tile) + ", zona de proteção";
    } else if (tile.z > SURFACE_FLOOR) {
        // Larger z is deeper: two floors past SURFACE_FLOOR reads "andar -2".
        zone = "subsolo, andar -" + std::to_string(tile.z - SURFACE_FLOOR);
    } else {
        zone = region_name_at(tile);
    }
    // The distance is measured from the hero, so player must be set before a tile is described.
    return "Você vê " + thing + ". (" + zone + ", " + std::to_string(_dist(tile, player->tile)) + " passos)";
}

}  // namespace quelmar
