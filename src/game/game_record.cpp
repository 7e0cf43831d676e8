// The hero as one record: built for the save file and the server, read back with repairs and
// migrations of older records.
#include <algorithm>
#include <iostream>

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

const Json& field(const Json& record, std::string_view key) {
    static const Json NONE;
    const auto it = record.find(key);
    return it != record.end() ? *it : NONE;
}

std::string any_text(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number() || value.is_boolean()) {
        return value.dump();
    }
    return "";
}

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

Json bag_cell(const BagEntry& entry) {
    Json cell = {{"key", entry.key}, {"count", entry.count}};
    if (entry.rolled()) {
        const Json extra = entry.extra.to_json();
        cell["r"] = extra["r"];
        cell["b"] = extra["b"];
    }
    return cell;
}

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

Json Game::to_dict() const {
    Json bag_json = Json::array();
    for (const auto& cell : bag) {
        bag_json.push_back(cell ? bag_cell(*cell) : Json());
    }
    Json equip_json = Json::object();
    for (const std::string_view slot : Items::SLOTS) {
        equip_json[std::string(slot)] = _worn(slot);
    }
    Json quests_json = Json::object();
    for (const auto& [id, progress] : quests) {
        quests_json[id] = {{"state", progress.state}, {"progress", progress.progress}};
    }
    Json colors = Json::array();
    for (const Color& color : custom_colors) {
        colors.push_back(CharacterRecord::color_text(color));
    }
    Json extras = Json::object();
    for (const auto& [slot, extra] : equip_extra) {
        extras[slot] = extra.to_json();
    }

    Json record = Json::object();
    record["name"] = char_name;
    record["cls"] = cls;
    record["level"] = level;
    record["xp"] = xp;
    record["hp"] = hp;
    record["mana"] = mana;
    record["gold"] = gold;
    record["bag"] = std::move(bag_json);
    record["equip"] = std::move(equip_json);
    record["quests"] = std::move(quests_json);
    record["main_stage"] = main_stage;
    record["story_v"] = MainStory::STORY_VERSION;
    record["bosses"] = true_map(bosses_killed);
    record["story_kills"] = true_map(story_kills);
    record["home"] = home_city;
    record["v"] = CharacterRecord::FORMAT_VERSION;
    record["guide"] = guide_on;
    record["colors"] = std::move(colors);
    record["robe"] = robe_look;
    record["pos"] = Json::array({pos.x, pos.y, pos.z});
    record["intro"] = seen_intro;
    record["finished"] = finished;
    record["time"] = play_time;
    record["skills"] = write_table(skills);
    record["skill_tries"] = write_table(skill_tries);
    record["ammo"] = ammo_count;
    record["clock"] = world_minutes;
    record["kills"] = write_table(kills);
    record["buffs"] = write_table(buffs);
    record["rift"] = rift_best;
    record["blessed"] = blessed;
    record["rested"] = rested_xp;
    record["boss_daily"] = write_table(boss_daily);
    record["learned"] = learned;
    record["hotbar"] = hotbar;
    record["promoted"] = promoted;
    record["equip_extra"] = std::move(extras);
    record["explored"] = CharacterRecord::write_explored(explored);
    record["planned"] = planned_class;
    record["title"] = title;
    record["cosm"] = owned_cosmetics;
    record["cosm_look"] = cosmetic_look;
    record["opened"] = true_map(opened);
    record["dkeys"] = dungeon_keys;
    record["rep"] = write_table(rep);
    record["mounts"] = mounts;
    record["mount"] = mount;
    record["titles"] = titles;
    record["friends"] = friends;
    record["loot_marks"] = loot_marks;
    record["blocked"] = blocked;
    return record;
}

bool Game::from_dict(const Json& record) {
    if (!record.is_object()) {
        return false;
    }
    _reset();
    char_name = json_text(record, "name", "Aventureiro");
    cls = json_text(record, "cls", "guerreiro");
    level = static_cast<int>(std::clamp<std::int64_t>(json_int(record, "level", 1), 1, LEVEL_MAX));
    xp = json_int(record, "xp", 0);
    gold = json_int(record, "gold", 0);

    const Json& bag_json = field(record, "bag");
    if (bag_json.is_array()) {
        for (std::size_t i = 0; i < bag.size() && i < bag_json.size(); ++i) {
            bag[i] = read_bag_cell(bag_json[i]);
        }
    }

    const Json& equip_json = field(record, "equip");
    for (const std::string_view slot : Items::SLOTS) {
        equip[std::string(slot)] = json_text(equip_json, slot, "");
    }
    if (!equip_json.is_object() || !equip_json.contains("backpack")) {
        equip["backpack"] = "mochila";
    }

    ammo_count = std::max<std::int64_t>(0, json_int(record, "ammo", 0));
    world_minutes = json_real(record, "clock", 480.0);
    rift_best = static_cast<int>(json_int(record, "rift", 0));
    blessed = json_bool(record, "blessed", false);
    rested_xp = json_real(record, "rested", 0.0);
    boss_daily.clear();
    if (const Json& daily = field(record, "boss_daily"); daily.is_object()) {
        for (const auto& [name, date] : daily.items()) {
            boss_daily[name] = any_text(date);
        }
    }
    learned = text_list(field(record, "learned"));
    promoted = json_bool(record, "promoted", false);
    explored = CharacterRecord::read_explored(field(record, "explored"));

    if (const Json& extras = field(record, "equip_extra"); extras.is_object()) {
        for (const auto& [slot, extra] : extras.items()) {
            equip_extra[slot] = ItemExtra::from_json(extra);
        }
    }

    planned_class = any_text(field(record, "planned"));
    if (learned.empty()) {
        for (const SpellDef& spell : class_data().spells) {
            const bool legacy = std::find(LEGACY_SPELLS.begin(), LEGACY_SPELLS.end(), spell.key) != LEGACY_SPELLS.end();
            if (legacy && spell.lvl <= level) {
                learned.emplace_back(spell.key);
            }
        }
    }

    const Json& hotbar_json = field(record, "hotbar");
    if (hotbar_json.is_array() && hotbar_json.size() == HOTBAR_SIZE) {
        for (std::size_t i = 0; i < hotbar.size(); ++i) {
            hotbar[i] = hotbar_json[i].is_string() ? hotbar_json[i].get<std::string>() : "";
        }
    } else {
        default_hotbar();
    }
    title = any_text(field(record, "title"));
    owned_cosmetics = text_list(field(record, "cosm"));
    cosmetic_look = static_cast<int>(json_int(record, "cosm_look", 0));
    opened = key_set(field(record, "opened"));
    dungeon_keys = text_list(field(record, "dkeys"));
    rep = read_table<std::int64_t>(field(record, "rep"), [](const Json& v) { return as_int(v); });
    mounts = text_list(field(record, "mounts"));
    mount = any_text(field(record, "mount"));
    if (std::find(mounts.begin(), mounts.end(), mount) == mounts.end()) {
        mount.clear();
    }
    titles = text_list(field(record, "titles"));
    friends = text_list(field(record, "friends"));
    loot_marks = text_list(field(record, "loot_marks"));
    blocked = text_list(field(record, "blocked"));
    kills = read_table<std::int64_t>(field(record, "kills"), [](const Json& v) { return as_int(v); });
    buffs = read_table<double>(field(record, "buffs"), [](const Json& v) { return as_real(v); });
    if (_worn("ammo").empty()) {
        ammo_count = 0;
    }

    if (const Json& quests_json = field(record, "quests"); quests_json.is_object()) {
        for (const auto& [id, entry] : quests_json.items()) {
            if (Quests::has(id)) {
                quests[id] = QuestProgress{json_text(entry, "state", ""), json_int(entry, "progress", 0)};
            }
        }
    }

    main_stage = static_cast<int>(std::max<std::int64_t>(0, json_int(record, "main_stage", 0)));
    if (json_int(record, "story_v", 1) < MainStory::STORY_VERSION) {
        main_stage = MainStory::migrate_stage(main_stage);
    }

    bosses_killed = key_set(field(record, "bosses"));
    story_kills = key_set(field(record, "story_kills"));
    home_city = json_text(record, "home", DEFAULT_HOME);
    guide_on = json_bool(record, "guide", true);
    custom_colors.clear();
    if (const Json& colors = field(record, "colors"); colors.is_array()) {
        for (const Json& text : colors) {
            if (const auto color = text.is_string() ? CharacterRecord::read_color(text.get<std::string>()) : std::nullopt) {
                custom_colors.push_back(*color);
            }
        }
    }
    robe_look = static_cast<int>(json_int(record, "robe", 0));
    if (json_int(record, "v", 1) < CharacterRecord::FORMAT_VERSION) {
        // A record of the first format keeps its hero but starts the story over.
        main_stage = 0;
        story_kills.clear();
        home_city = DEFAULT_HOME;
        pos = TilePos{-1, -1, -1};
    } else if (const Json& where = field(record, "pos"); where.is_array() && where.size() == 3) {
        pos = TilePos{static_cast<int>(as_int(where[0], -1)), static_cast<int>(as_int(where[1], -1)),
                      static_cast<int>(as_int(where[2], -1))};
    }
    seen_intro = json_bool(record, "intro", true);
    finished = json_bool(record, "finished", false);
    play_time = json_real(record, "time", 0.0);

    const Json& skills_json = field(record, "skills");
    const Json& tries_json = field(record, "skill_tries");
    for (std::size_t i = 0; i < SKILLS.size(); ++i) {
        const std::string skill(SKILLS[i]);
        if (skills_json.is_object() && skills_json.contains(skill) && skills_json[skill].is_number()) {
            skills[skill] = static_cast<int>(std::clamp<std::int64_t>(as_int(skills_json[skill]), 0, SKILL_MAX));
            skill_tries[skill] = std::max(0.0, json_real(tries_json, skill, 0.0));
        } else {
            skills[skill] = SKILL_START[i] + static_cast<int>(level * 0.8 / _skill_rate(skill));
            skill_tries[skill] = 0.0;
        }
    }

    // The maxima are known only now that class, level, promotion and equipment are set.
    hp = std::clamp<std::int64_t>(json_int(record, "hp", 1), 1, std::max<std::int64_t>(1, max_hp()));
    mana = std::clamp<std::int64_t>(json_int(record, "mana", 0), 0, std::max<std::int64_t>(0, max_mana()));
    return true;
}

bool Game::has_save() const {
    std::error_code error;
    return std::filesystem::is_regular_file(SAVE_PATH, error);
}

std::string Game::save_game() const {
    const Json record = to_dict();
    if (net_ != nullptr && net_->online()) {
        net_->save_character(record);
        return "";
    }
    if (std::string error = make_dirs(SAVE_PATH.parent_path()); !error.empty()) {
        std::cerr << "Game: could not save " << SAVE_PATH.string() << ": " << error << '\n';
        return error;
    }
    std::string error = write_file_atomic(SAVE_PATH, CharacterRecord::to_text(record));
    if (!error.empty()) {
        std::cerr << "Game: could not save " << SAVE_PATH.string() << ": " << error << '\n';
    }
    return error;
}

bool Game::load_game() {
    if (!has_save()) {
        return false;
    }
    std::string error;
    const auto text = read_file(SAVE_PATH, &error);
    if (!text) {
        std::cerr << "Game: could not read " << SAVE_PATH.string() << ": " << error << '\n';
        return false;
    }
    const auto record = parse_json(*text, &error);
    if (!record || !record->is_object()) {
        std::cerr << "Game: " << SAVE_PATH.string() << " is not a character record" << (error.empty() ? "" : ": ")
                  << error << '\n';
        return false;
    }
    // An object with none of the hero's own keys is some other file, not a damaged save.
    if (!record->contains("name") && !record->contains("cls") && !record->contains("level")) {
        std::cerr << "Game: " << SAVE_PATH.string() << " holds no hero\n";
        return false;
    }
    return from_dict(*record);
}

}  // namespace quelmar
