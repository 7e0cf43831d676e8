// The hero as one record: built for the save file and the server, read back with repairs and
// migrations of older records.
#include <algorithm>
#include <iostream>
#include <optional>

#include "data/classes.hpp"
#include "data/items.hpp"
#include "data/main_story.hpp"
#include "data/quests.hpp"
#include "engine/files.hpp"
#include "game/character_record.hpp"
#include "game/game.hpp"
#include "game/net_port.hpp"

namespace quelmar {

namespace {

// Levels beyond this would overflow the experience curve.
constexpr std::int64_t LEVEL_MAX = 1000000;
// Far beyond any reachable skill; keeps a damaged record from stalling the training loop.
constexpr std::int64_t SKILL_MAX = 1000;

// A missing key gives a reference to one shared null value, so callers need only test the type.
// The reference to a found value points into record and lasts no longer than it.
const Json& field(const Json& record, std::string_view key) {
    static const Json NONE;
    const auto it = record.find(key);
    return it != record.end() ? *it : NONE;
}

// Numbers and booleans become their JSON text, 12 as "12" and true as "true"; null, lists and
// objects become empty text.
std::string any_text(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number() || value.is_boolean()) {
        return value.dump();
    }
    return "";
}

// Entries that are not text are dropped, and a value that is no array gives an empty list, so one
// damaged entry does not cost the others.
std::vector<std::string> text_list(const Json& value) {
    std::vector<std::string> list;
    if (value.is_array()) {
        for (const Json& entry : value) {
            if (entry.is_string()) {
                list.push_back(entry.get<std::string>());
            }
        }
    }
    return list;
}

// Takes the keys alone; the values are not looked at, so a key with false beside it still counts.
// true_map writes the matching shape.
Game::Names key_set(const Json& value) {
    Game::Names names;
    if (value.is_object()) {
        for (const auto& [key, flag] : value.items()) {
            names.insert(key);
        }
    }
    return names;
}

Json true_map(const Game::Names& names) {
    Json out = Json::object();
    for (const std::string& name : names) {
        out[name] = true;
    }
    return out;
}

// Keeps the numeric entries and drops the rest. read turns each entry into T, so one loop serves
// both whole and real numbers.
template <typename T, typename Read>
Game::Table<T> read_table(const Json& value, Read read) {
    Game::Table<T> table;
    if (value.is_object()) {
        for (const auto& [key, entry] : value.items()) {
            if (entry.is_number()) {
                table[key] = read(entry);
            }
        }
    }
    return table;
}

template <typename Map>
Json write_table(const Map& table) {
    Json out = Json::object();
    for (const auto& [key, value] : table) {
        out[key] = value;
    }
    return out;
}

// r and b are written only for a rolled entry, beside key and count rather than nested, which is
// why read_bag_cell hands the whole cell to ItemExtra::from_json.
Json bag_cell(const BagEntry& entry) {
    Json cell = {{"key", entry.key}, {"count", entry.count}};
    if (entry.rolled()) {
        const Json extra = entry.extra.to_json();
        cell["r"] = extra["r"];
        cell["b"] = extra["b"];
    }
    return cell;
}

// An empty optional is an empty cell, which is also how the null written for one by the "bag"
// field reads back. The presence of "r" alone decides whether an extra is read.
std::optional<BagEntry> read_bag_cell(const Json& cell) {
    if (!cell.is_object()) {
        return std::nullopt;
    }
    const std::string key = json_text(cell, "key");
    const std::int64_t count = json_int(cell, "count", 0);
    // A cell of an unknown item, or without a single piece, reads as empty.
    if (Items::get_item(key).empty() || count < 1) {
        return std::nullopt;
    }
    BagEntry entry{key, count, {}};
    if (cell.contains("r")) {
        entry.extra = ItemExtra::from_json(cell);
    }
    return entry;
}

}  // namespace

// Read in this order: a field comes after every field its reading looks at (the maxima of hp and
// mana need everything else). "story_v" and "skill_tries" are read with "main_stage" and "skills".
constinit const std::array<Game::RecordField, CharacterRecord::KEY_COUNT> Game::RECORD_FIELDS{{
    {"name", [](const Game& g) -> Json { return g.char_name; },
     [](Game& g, const Json& r, std::string_view k) { g.char_name = json_text(r, k, "Aventureiro"); }},
    {"cls", [](const Game& g) -> Json { return g.cls; },
     [](Game& g, const Json& r, std::string_view k) { g.cls = json_text(r, k, "guerreiro"); }},
    {"level", [](const Game& g) -> Json { return g.level; },
     [](Game& g, const Json& r, std::string_view k) {
         // Clamped as 64 bits before the cast, so a huge number cannot wrap in the int: 0 becomes
         // 1 and 5000000 becomes 1000000.
         g.level = static_cast<int>(std::clamp<std::int64_t>(json_int(r, k, 1), 1, LEVEL_MAX));
     }},
    {"xp", [](const Game& g) -> Json { return g.xp; },
     [](Game& g, const Json& r, std::string_view k) { g.xp = json_int(r, k, 0); }},
    {"gold", [](const Game& g) -> Json { return g.gold; },
     [](Game& g, const Json& r, std::string_view k) { g.gold = json_int(r, k, 0); }},
    {"bag",
     [](const Game& g) -> Json {
         // Empty cells are written as null so that each entry keeps its index.
         Json bag_json = Json::array();
         for (const auto& cell : g.bag) {
             bag_json.push_back(cell ? bag_cell(*cell) : Json());
         }
         return bag_json;
     },
     [](Game& g, const Json& r, std::string_view k) {
         if (const Json& bag_json = field(r, k); bag_json.is_array()) {
             // Bounded by both lengths: a short list leaves the remaining cells as _reset set
             // them, and a longer one is cut off.
             for (std::size_t i = 0; i < g.bag.size() && i < bag_json.size(); ++i) {
                 g.bag[i] = read_bag_cell(bag_json[i]);
             }
         }
     }},
    {"equip",
     [](const Game& g) -> Json {
         Json equip_json = Json::object();
         for (const std::string_view slot : Items::SLOTS) {
             equip_json[std::string(slot)] = g._worn(slot);
         }
         return equip_json;
     },
     [](Game& g, const Json& r, std::string_view k) {
         const Json& equip_json = field(r, k);
         // Goes by the known slots, not by the record's keys, so a slot name outside Items::SLOTS
         // is not taken over from the record.
         for (const std::string_view slot : Items::SLOTS) {
             g.equip[std::string(slot)] = json_text(equip_json, slot, "");
         }
         // Tells a missing key from an empty one: without "backpack" the hero gets "mochila",
         // while "backpack" with empty text means none is worn and stays so. The writer above puts
         // down each slot, so a record it made keeps that difference.
         if (!equip_json.is_object() || !equip_json.contains("backpack")) {
             g.equip["backpack"] = "mochila";
         }
     }},
    // Arrows without a quiver worn are none.
    {"ammo", [](const Game& g) -> Json { return g.ammo_count; },
     [](Game& g, const Json& r, std::string_view k) {
         // Looks at the worn ammunition, so "equip" has to be read first. A negative count becomes
         // 0.
         g.ammo_count = g._worn("ammo").empty() ? 0 : std::max<std::int64_t>(0, json_int(r, k, 0));
     }},
    {"clock", [](const Game& g) -> Json { return g.world_minutes; },
     [](Game& g, const Json& r, std::string_view k) { g.world_minutes = json_real(r, k, 480.0); }},
    {"rift", [](const Game& g) -> Json { return g.rift_best; },
     [](Game& g, const Json& r, std::string_view k) { g.rift_best = static_cast<int>(json_int(r, k, 0)); }},
    {"blessed", [](const Game& g) -> Json { return g.blessed; },
     [](Game& g, const Json& r, std::string_view k) { g.blessed = json_bool(r, k, false); }},
    {"rested", [](const Game& g) -> Json { return g.rested_xp; },
     [](Game& g, const Json& r, std::string_view k) { g.rested_xp = json_real(r, k, 0.0); }},
    {"boss_daily", [](const Game& g) -> Json { return write_table(g.boss_daily); },
     [](Game& g, const Json& r, std::string_view k) {
         g.boss_daily.clear();
         if (const Json& daily = field(r, k); daily.is_object()) {
             for (const auto& [name, date] : daily.items()) {
                 // A date stored as a number is kept as its text instead of being lost.
                 g.boss_daily[name] = any_text(date);
             }
         }
     }},
    // A record from before spells were learned one by one knows the old spells of its level.
    {"learned", [](const Game& g) -> Json { return g.learned; },
     [](Game& g, const Json& r, std::string_view k) {
         g.learned = text_list(field(r, k));
         if (g.learned.empty()) {
             // The level test relies on "level" being read earlier. A legacy spell with lvl 8 is
             // given at level 8 or above and left out at 7.
             for (const SpellDef& spell : g.class_data().spells) {
                 const bool legacy =
                     std::find(LEGACY_SPELLS.begin(), LEGACY_SPELLS.end(), spell.key) != LEGACY_SPELLS.end();
                 if (legacy && spell.lvl <= g.level) {
                     g.learned.emplace_back(spell.key);
                 }
             }
         }
     }},
    {"promoted", [](const Game& g) -> Json { return g.promoted; },
     [](Game& g, const Json& r, std::string_view k) { g.promoted = json_bool(r, k, false); }},
    {"explored", [](const Game& g) -> Json { return CharacterRecord::write_explored(g.explored); },
     [](Game& g, const Json& r, std::string_view k) { g.explored = CharacterRecord::read_explored(field(r, k)); }},
    {"equip_extra",
     [](const Game& g) -> Json {
         Json extras = Json::object();
         for (const auto& [slot, extra] : g.equip_extra) {
             extras[slot] = extra.to_json();
         }
         return extras;
     },
     [](Game& g, const Json& r, std::string_view k) {
         if (const Json& extras = field(r, k); extras.is_object()) {
             for (const auto& [slot, extra] : extras.items()) {
                 g.equip_extra[slot] = ItemExtra::from_json(extra);
             }
         }
     }},
    {"planned", [](const Game& g) -> Json { return g.planned_class; },
     [](Game& g, const Json& r, std::string_view k) { g.planned_class = any_text(field(r, k)); }},
    {"hotbar", [](const Game& g) -> Json { return g.hotbar; },
     [](Game& g, const Json& r, std::string_view k) {
         const Json& hotbar_json = field(r, k);
         // Only a list of exactly HOTBAR_SIZE is placed key by key, with non-text entries as
         // empty; a list of another length falls back to the default bar as a whole.
         if (hotbar_json.is_array() && hotbar_json.size() == HOTBAR_SIZE) {
             for (std::size_t i = 0; i < g.hotbar.size(); ++i) {
                 g.hotbar[i] = hotbar_json[i].is_string() ? hotbar_json[i].get<std::string>() : "";
             }
         } else {
             g.default_hotbar();
         }
     }},
    {"title", [](const Game& g) -> Json { return g.title; },
     [](Game& g, const Json& r, std::string_view k) { g.title = any_text(field(r, k)); }},
    {"cosm", [](const Game& g) -> Json { return g.owned_cosmetics; },
     [](Game& g, const Json& r, std::string_view k) { g.owned_cosmetics = text_list(field(r, k)); }},
    {"cosm_look", [](const Game& g) -> Json { return g.cosmetic_look; },
     [](Game& g, const Json& r, std::string_view k) { g.cosmetic_look = static_cast<int>(json_int(r, k, 0)); }},
    {"opened", [](const Game& g) -> Json { return true_map(g.opened); },
     [](Game& g, const Json& r, std::string_view k) { g.opened = key_set(field(r, k)); }},
    {"dkeys", [](const Game& g) -> Json { return g.dungeon_keys; },
     [](Game& g, const Json& r, std::string_view k) { g.dungeon_keys = text_list(field(r, k)); }},
    {"rep", [](const Game& g) -> Json { return write_table(g.rep); },
     [](Game& g, const Json& r, std::string_view k) {
         g.rep = read_table<std::int64_t>(field(r, k), [](const Json& v) { return as_int(v); });
     }},
    {"mounts", [](const Game& g) -> Json { return g.mounts; },
     [](Game& g, const Json& r, std::string_view k) { g.mounts = text_list(field(r, k)); }},
    // Only a mount the hero owns can be ridden.
    {"mount", [](const Game& g) -> Json { return g.mount; },
     [](Game& g, const Json& r, std::string_view k) {
         g.mount = any_text(field(r, k));
         // Needs "mounts" read before it. An unowned mount leaves the field empty.
         if (std::find(g.mounts.begin(), g.mounts.end(), g.mount) == g.mounts.end()) {
             g.mount.clear();
         }
     }},
    {"titles", [](const Game& g) -> Json { return g.titles; },
     [](Game& g, const Json& r, std::string_view k) { g.titles = text_list(field(r, k)); }},
    {"friends", [](const Game& g) -> Json { return g.friends; },
     [](Game& g, const Json& r, std::string_view k) { g.friends = text_list(field(r, k)); }},
    {"loot_marks", [](const Game& g) -> Json { return g.loot_marks; },
     [](Game& g, const Json& r, std::string_view k) { g.loot_marks = text_list(field(r, k)); }},
    {"blocked", [](const Game& g) -> Json { return g.blocked; },
     [](Game& g, const Json& r, std::string_view k) { g.blocked = text_list(field(r, k)); }},
    {"kills", [](const Game& g) -> Json { return write_table(g.kills); },
     [](Game& g, const Json& r, std::string_view k) {
         g.kills = read_table<std::int64_t>(field(r, k), [](const Json& v) { return as_int(v); });
     }},
    {"buffs", [](const Game& g) -> Json { return write_table(g.buffs); },
     [](Game& g, const Json& r, std::string_view k) {
         g.buffs = read_table<double>(field(r, k), [](const Json& v) { return as_real(v); });
     }},
    {"quests",
     [](const Game& g) -> Json {
         Json quests_json = Json::object();
         for (const auto& [id, progress] : g.quests) {
             quests_json[id] = {{"state", progress.state}, {"progress", progress.progress}};
         }
         return quests_json;
     },
     [](Game& g, const Json& r, std::string_view k) {
         if (const Json& quests_json = field(r, k); quests_json.is_object()) {
             for (const auto& [id, entry] : quests_json.items()) {
                 // An id that Quests does not know is dropped, so none from a record reaches the
                 // lookup in on_monster_killed.
                 if (Quests::has(id)) {
                     g.quests[id] = QuestProgress{json_text(entry, "state", ""), json_int(entry, "progress", 0)};
                 }
             }
         }
     }},
    // A stage of an older story is moved to where that point now lies.
    {"main_stage", [](const Game& g) -> Json { return g.main_stage; },
     [](Game& g, const Json& r, std::string_view k) {
         g.main_stage = static_cast<int>(std::max<std::int64_t>(0, json_int(r, k, 0)));
         // A record without "story_v" counts as version 1. The stage is made non-negative before
         // the migration sees it.
         if (json_int(r, "story_v", 1) < MainStory::STORY_VERSION) {
             g.main_stage = MainStory::migrate_stage(g.main_stage);
         }
     }},
    {"story_v", [](const Game&) -> Json { return MainStory::STORY_VERSION; }, nullptr},
    {"bosses", [](const Game& g) -> Json { return true_map(g.bosses_killed); },
     [](Game& g, const Json& r, std::string_view k) { g.bosses_killed = key_set(field(r, k)); }},
    {"story_kills", [](const Game& g) -> Json { return true_map(g.story_kills); },
     [](Game& g, const Json& r, std::string_view k) { g.story_kills = key_set(field(r, k)); }},
    {"home", [](const Game& g) -> Json { return g.home_city; },
     [](Game& g, const Json& r, std::string_view k) { g.home_city = json_text(r, k, DEFAULT_HOME); }},
    {"guide", [](const Game& g) -> Json { return g.guide_on; },
     [](Game& g, const Json& r, std::string_view k) { g.guide_on = json_bool(r, k, true); }},
    {"colors",
     [](const Game& g) -> Json {
         Json colors = Json::array();
         for (const Color& color : g.custom_colors) {
             colors.push_back(CharacterRecord::color_text(color));
         }
         return colors;
     },
     [](Game& g, const Json& r, std::string_view k) {
         g.custom_colors.clear();
         if (const Json& colors = field(r, k); colors.is_array()) {
             for (const Json& text : colors) {
                 if (const auto color =
                         text.is_string() ? CharacterRecord::read_color(text.get<std::string>()) : std::nullopt) {
                     g.custom_colors.push_back(*color);
                 }
             }
         }
     }},
    {"robe", [](const Game& g) -> Json { return g.robe_look; },
     [](Game& g, const Json& r, std::string_view k) { g.robe_look = static_cast<int>(json_int(r, k, 0)); }},
    // A record of the first format keeps its hero but starts the story over.
    {"v", [](const Game&) -> Json { return CharacterRecord::FORMAT_VERSION; },
     [](Game& g, const Json& r, std::string_view k) {
         // Placed after "main_stage", "story_kills" and "home" because it overrides what they
         // read; placed before them, its resets would be lost. A record without "v" counts as
         // version 1.
         if (json_int(r, k, 1) < CharacterRecord::FORMAT_VERSION) {
             g.main_stage = 0;
             g.story_kills.clear();
             g.home_city = DEFAULT_HOME;
         }
     }},
    {"pos", [](const Game& g) -> Json { return Json::array({g.pos.x, g.pos.y, g.pos.z}); },
     [](Game& g, const Json& r, std::string_view k) {
         // Looks at "v" in the record itself. In a current record a list that is not three long
         // leaves the position from _reset, and a coordinate that is no number becomes -1.
         if (json_int(r, "v", 1) < CharacterRecord::FORMAT_VERSION) {
             g.pos = TilePos{-1, -1, -1};
         } else if (const Json& where = field(r, k); where.is_array() && where.size() == 3) {
             g.pos = TilePos{static_cast<int>(as_int(where[0], -1)), static_cast<int>(as_int(where[1], -1)),
                             static_cast<int>(as_int(where[2], -1))};
         }
     }},
    {"intro", [](const Game& g) -> Json { return g.seen_intro; },
     [](Game& g, const Json& r, std::string_view k) { g.seen_intro = json_bool(r, k, true); }},
    {"finished", [](const Game& g) -> Json { return g.finished; },
     [](Game& g, const Json& r, std::string_view k) { g.finished = json_bool(r, k, false); }},
    {"time", [](const Game& g) -> Json { return g.play_time; },
     [](Game& g, const Json& r, std::string_view k) { g.play_time = json_real(r, k, 0.0); }},
    // A skill the record lacks starts where a hero of that level would have it.
    {"skills", [](const Game& g) -> Json { return write_table(g.skills); },
     [](Game& g, const Json& r, std::string_view k) {
         const Json& skills_json = field(r, k);
         const Json& tries_json = field(r, "skill_tries");
         for (std::size_t i = 0; i < SKILLS.size(); ++i) {
             const std::string skill(SKILLS[i]);
             // Value and tries belong together: tries are taken only with a usable value, and a
             // replaced value starts with none.
             if (skills_json.is_object() && skills_json.contains(skill) && skills_json[skill].is_number()) {
                 g.skills[skill] =
                     static_cast<int>(std::clamp<std::int64_t>(as_int(skills_json[skill]), 0, SKILL_MAX));
                 g.skill_tries[skill] = std::max(0.0, json_real(tries_json, skill, 0.0));
             } else {
                 // The cast drops the fraction: at level 50 with a rate of 2, 50 * 0.8 / 2 adds 20
                 // to the start; at level 8 with a rate of 1, 6.4 adds 6.
                 g.skills[skill] = SKILL_START[i] + static_cast<int>(g.level * 0.8 / g._skill_rate(skill));
                 g.skill_tries[skill] = 0.0;
             }
         }
     }},
    {"skill_tries", [](const Game& g) -> Json { return write_table(g.skill_tries); }, nullptr},
    // The maxima are known only now that class, level, promotion and equipment are set.
    {"hp", [](const Game& g) -> Json { return g.hp; },
     [](Game& g, const Json& r, std::string_view k) {
         // At least 1, so a record with 0 hp or none loads a living hero; 900 against a maximum of
         // 500 becomes 500. The inner max keeps the upper bound from falling below the lower one,
         // for which std::clamp is undefined.
         g.hp = std::clamp<std::int64_t>(json_int(r, k, 1), 1, std::max<std::int64_t>(1, g.max_hp()));
     }},
    {"mana", [](const Game& g) -> Json { return g.mana; },
     [](Game& g, const Json& r, std::string_view k) {
         // The same with a floor of 0, so a missing value loads as no mana.
         g.mana = std::clamp<std::int64_t>(json_int(r, k, 0), 0, std::max<std::int64_t>(0, g.max_mana()));
     }},
}};

// Writes each entry of RECORD_FIELDS, including "story_v" and "skill_tries", which have no reader
// of their own. The two version entries are constants, so a migrated hero is saved as a current
// record and is not migrated again.
Json Game::to_dict() const {
    Json record = Json::object();
    for (const RecordField& f : RECORD_FIELDS) {
        record[std::string(f.key)] = f.write(*this);
    }
    return record;
}

// Refuses a non-object before _reset, so the present hero survives that failure. After the reset
// the readers run in table order; a field the record lacks gets its reader's default or keeps the
// value from _reset.
bool Game::from_dict(const Json& record) {
    if (!record.is_object()) {
        return false;
    }
    _reset();
    for (const RecordField& f : RECORD_FIELDS) {
        if (f.read != nullptr) {
            f.read(*this, record, f.key);
        }
    }
    return true;
}

// The error_code form does not throw: a path that cannot be examined counts as no save, as does a
// directory.
bool Game::has_save() const {
    std::error_code error;
    return std::filesystem::is_regular_file(SAVE_PATH, error);
}

// Empty text means success. An online hero goes to the server and no file is written; otherwise
// the record is written to SAVE_PATH, once an unreadable file found there has been moved aside.
std::string Game::save_game() const {
    const Json record = to_dict();
    if (_net != nullptr && _net->online()) {
        _net->save_character(record);
        return "";
    }
    // A hero that came from the server is refused while offline, so it does not overwrite the hero
    // in the local file.
    if (_from_server) {
        std::cerr << "Game: the server's hero is not written to " << SAVE_PATH.string()
                  << ": the link to the server is lost\n";
        return std::string(LINK_LOST);
    }
    if (std::string error = make_dirs(SAVE_PATH.parent_path()); !error.empty()) {
        std::cerr << "Game: could not save " << SAVE_PATH.string() << ": " << error << '\n';
        return error;
    }
    // Whatever way this hero started, a save that could not be read is not written over
    // before a copy of it stands aside.
    if (!_save_vetted) {
        // Three cases, tested in order: no file, so nothing to protect; a readable file, which may
        // be replaced; an unreadable one, which _keep_save_aside must move first. If the move
        // fails, the method returns before _save_vetted is set, so the next save tries again. Once
        // it is set, later saves skip the reading.
        std::string why;
        if (has_save() && !_read_save(why) && _keep_save_aside(why).empty()) {
            const std::string error = "the unreadable save could not be kept aside";
            std::cerr << "Game: did not save over " << SAVE_PATH.string() << ": " << error << '\n';
            return error;
        }
        _save_vetted = true;
    }
    std::string error = write_file_atomic(SAVE_PATH, CharacterRecord::to_text(record));
    if (!error.empty()) {
        std::cerr << "Game: could not save " << SAVE_PATH.string() << ": " << error << '\n';
    }
    return error;
}

// On failure why holds the reason and the result is empty; on success why is not touched. This
// checks only the outer shape, as damage in single fields is repaired by the readers in from_dict.
std::optional<Json> Game::_read_save(std::string& why) const {
    std::string error;
    const auto text = read_file(SAVE_PATH, &error);
    if (!text) {
        why = error;
        return std::nullopt;
    }
    auto record = parse_json(*text, &error);
    if (!record || !record->is_object()) {
        // Valid JSON that is no object, such as a list, has no parser error to add, so the text
        // then ends without the colon.
        why = "not a character record" + (error.empty() ? std::string() : ": " + error);
        return std::nullopt;
    }
    // An object with none of the hero's own keys is some other file.
    if (!record->contains("name") && !record->contains("cls") && !record->contains("level")) {
        why = "it holds no hero";
        return std::nullopt;
    }
    return record;
}

// Moves the file instead of copying it, so SAVE_PATH is free for the next save. Returns the new
// path, or an empty one if the move failed, which the callers test.
std::filesystem::path Game::_keep_save_aside(const std::string& why) const {
    // A copy kept earlier stays: the next free name beside it.
    std::filesystem::path kept = SAVE_PATH;
    kept += ".bad";
    std::error_code ec;
    // Each pass builds the name from SAVE_PATH anew, since += would otherwise append to the
    // earlier suffix. With ".bad" and ".bad.2" present, n runs through 2 and 3 and the free name
    // is ".bad.3".
    for (int n = 2; std::filesystem::exists(kept, ec) && n <= MAX_KEPT_SAVES; ++n) {
        kept = SAVE_PATH;
        kept += ".bad." + std::to_string(n);
    }
    std::filesystem::rename(SAVE_PATH, kept, ec);
    if (ec) {
        std::cerr << "Game: " << SAVE_PATH.string() << " could not be read (" << why
                  << ") and could not be kept as " << kept.string() << ": " << ec.message() << '\n';
        return {};
    }
    std::cerr << "Game: " << SAVE_PATH.string() << " could not be read (" << why << "); it is kept as "
              << kept.string() << '\n';
    return kept;
}

// False means no hero was loaded and the present one is untouched, because from_dict runs only on
// a record _read_save accepted.
bool Game::load_game() {
    if (!has_save()) {
        return false;
    }
    std::string why;
    const auto record = _read_save(why);
    if (!record || !from_dict(*record)) {
        // Vetted only if the unreadable file was moved away. If it is still there, the flag is
        // false and save_game tries again before it writes.
        _save_vetted = !_keep_save_aside(why.empty() ? "its fields cannot be read" : why).empty();
        return false;
    }
    _save_vetted = true;
    // The hero now comes from the file, so save_game may write it there when no server is
    // connected.
    _from_server = false;
    return true;
}

}  // namespace quelmar
