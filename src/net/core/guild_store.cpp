/*
 * Converts guild records between the file's ordered JSON, the JSON held in memory and the typed
 * GuildRecord. On loading, from_file checks a record and brings its members to one list shape;
 * to_text turns that list back into the file's table. record_of and to_json convert between the
 * memory shape and the structs. The functions share no state, so each result depends on its
 * arguments alone. Several of them accept members in more than one shape and rely on member_name
 * to read a single list entry.
 */
#include "net/core/guild_store.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "net/core/kinds.hpp"

namespace quelmar {

namespace {

// The members of a stored record in joining order, or nothing when they are not of either shape.
std::optional<Json> members_from_file(const GuildStore::OrderedJson& stored) {
    const auto it = stored.find("members");
    Json members = Json::array();
    // No members at all is a valid, empty list; nullopt is kept for a wrong shape, which makes
    // from_file refuse the whole record.
    if (it == stored.end()) {
        return members;
    }
    // The order of the table is the joining order, so it is read here, while the record is still
    // ordered JSON, and fixed in a list.
    if (it->is_object()) {
        for (const auto& [name, rank] : it->items()) {
            if (!rank.is_string()) {
                return std::nullopt;
            }
            if (name.empty()) {
                continue;  // nobody: the file could not name it again
            }
            members.push_back(Json{{"name", name}, {"rank", rank.get<std::string>()}});
        }
        return members;
    }
    // An empty list passes this test, since all_of holds for no entries.
    if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const auto& name) { return name.is_string(); })) {
        return std::nullopt;
    }
    // A list of names: the one the record names as leader leads, else the first.
    const auto leader = stored.find("leader");
    // The stored leader counts only when also on the list: leader "Bia" with ["Ana", "Caio"] makes
    // Ana the head.
    const bool named = leader != stored.end() && leader->is_string() && std::find(it->begin(), it->end(), *leader) != it->end();
    // The empty() test must come before front(), which needs at least one entry.
    const std::string head = named ? leader->get<std::string>() : it->empty() ? "" : it->front().get<std::string>();
    std::set<std::string, std::less<>> seen;
    for (const auto& entry : *it) {
        const std::string name = entry.get<std::string>();
        // A repeated name keeps its first place: ["Ana", "Bia", "Ana"] gives Ana, then Bia.
        if (!name.empty() && seen.insert(name).second) {
            members.push_back(Json{{"name", name}, {"rank", name == head ? GuildStore::LEADER : GuildStore::MEMBER}});
        }
    }
    return members;
}

// Gives an empty view when the entry holds no usable name. The view points into the entry, which
// must outlive it.
std::string_view member_name(const Json& entry) {
    if (entry.is_string()) {
        return entry.get_ref<const std::string&>();
    }
    if (entry.is_object()) {
        const auto name = entry.find("name");
        if (name != entry.end() && name->is_string()) {
            return name->get_ref<const std::string&>();
        }
    }
    return {};
}

}  // namespace

// Tries the bare number first, then the object; anything else gives the default offer of goal 0,
// wager 0 and 7 days.
GuildStore::WarOffer GuildStore::offer_of(const Json& stored) {
    const auto whole = [](const Json& v) -> std::optional<std::int64_t> {
        if (v.is_number_integer()) {
            return v.get<std::int64_t>();
        }
        // The finite and size tests keep the cast within what an int64 can hold. The fraction is
        // dropped: 12.7 reads as 12.
        if (v.is_number_float() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) < 9e15) {
            return static_cast<std::int64_t>(v.get<double>());
        }
        return std::nullopt;
    };
    WarOffer offer;
    if (const std::optional<std::int64_t> goal = whole(stored)) {
        offer.goal = *goal;
        return offer;
    }
    if (!stored.is_object()) {
        return offer;
    }
    const auto field = [&](std::string_view key, std::int64_t fallback) {
        const auto it = stored.find(key);
        return it == stored.end() ? fallback : whole(*it).value_or(fallback);
    };
    offer.goal = field("goal", 0);
    // A negative wager is raised to zero, so -50 reads as 0.
    offer.wager = std::max<std::int64_t>(0, field("wager", 0));
    offer.days = field("days", 7);
    return offer;
}

namespace {

// Stricter on reals than offer_of: 12.0 reads as 12, but 12.5 gives the fallback.
std::int64_t whole_or(const Json& record, std::string_view key, std::int64_t fallback) {
    const auto it = record.find(key);
    return it == record.end() ? fallback : protocol::wire::whole(*it).value_or(fallback);
}

}  // namespace

WarRecord GuildStore::war_of(const Json& stored) {
    WarRecord war;
    if (!stored.is_object()) {
        return war;
    }
    war.goal = whole_or(stored, "goal", 0);
    for (const auto& [guild, kills] : json_object(stored, "score").items()) {
        // A count that is not whole is left out of the map, and kills_of then answers 0 for that
        // guild.
        if (const std::optional<std::int64_t> n = protocol::wire::whole(kills)) {
            war.score[guild] = *n;
        }
    }
    war.start = whole_or(stored, "start", 0);
    war.wager = whole_or(stored, "wager", 0);
    war.until = whole_or(stored, "until", 0);
    return war;
}

GuildRecord GuildStore::record_of(const Json& stored) {
    GuildRecord guild;
    if (!stored.is_object()) {
        return guild;
    }
    // Read before the members, because a bare name in the list gets its rank by comparison with
    // the leader.
    guild.leader = json_text(stored, "leader");
    // Members in either shape: a list (of {"name", "rank"} or of bare names) or a table.
    const auto members = stored.find("members");
    if (members != stored.end() && members->is_object()) {
        for (auto it = members->begin(); it != members->end(); ++it) {
            if (!it.key().empty()) {
                // A rank that is not text reads as MEMBER here, while from_file refuses a record
                // with such a table.
                guild.members.push_back({it.key(), it->is_string() ? it->get<std::string>() : std::string(MEMBER)});
            }
        }
    } else if (members != stored.end() && members->is_array()) {
        for (const Json& entry : *members) {
            const std::string name(member_name(entry));
            if (name.empty()) {
                continue;
            }
            // The rank for a bare name, and the fallback for an object entry without a rank of its
            // own.
            const std::string_view plain = name == guild.leader ? LEADER : MEMBER;
            guild.members.push_back({name, entry.is_object() ? json_text(entry, "rank", plain) : std::string(plain)});
        }
    }
    for (const auto& [other, war] : json_object(stored, "wars").items()) {
        guild.wars[other] = war_of(war);
    }
    for (const auto& [other, offer] : json_object(stored, "war_offers").items()) {
        guild.war_offers[other] = offer_of(offer);
    }
    guild.level = whole_or(stored, "level", 1);
    guild.created = json_real(stored, "created");
    guild.founding = json_bool(stored, "founding");
    guild.bank = whole_or(stored, "bank", 0);
    // Lines that are not text are skipped; the others keep their order.
    for (const Json& line : json_list(stored, "log")) {
        if (line.is_string()) {
            guild.log.push_back(line.get<std::string>());
        }
    }
    guild.xp = whole_or(stored, "xp", 0);
    guild.emblem = whole_or(stored, "emblem", -1);
    guild.hq = json_text(stored, "hq");
    return guild;
}

Json GuildStore::to_json(const WarRecord& war) {
    Json score = Json::object();
    for (const auto& [guild, kills] : war.score) {
        score[guild] = kills;
    }
    return Json{{"goal", war.goal}, {"score", std::move(score)}, {"start", war.start}, {"wager", war.wager},
                {"until", war.until}};
}

// Sets every key in KEYS, so a fresh record has the full set even when its lists and tables are
// empty.
Json GuildStore::to_json(const GuildRecord& guild) {
    Json members = Json::array();
    for (const GuildMember& member : guild.members) {
        members.push_back(Json{{"name", member.name}, {"rank", member.rank}});
    }
    Json wars = Json::object();
    for (const auto& [other, war] : guild.wars) {
        wars[other] = to_json(war);
    }
    Json offers = Json::object();
    for (const auto& [other, offer] : guild.war_offers) {
        offers[other] = Json{{"goal", offer.goal}, {"wager", offer.wager}, {"days", offer.days}};
    }
    Json record = Json::object();
    record["leader"] = guild.leader;
    record["members"] = std::move(members);
    record["wars"] = std::move(wars);
    record["war_offers"] = std::move(offers);
    record["level"] = guild.level;
    record["created"] = guild.created;
    record["founding"] = guild.founding;
    record["bank"] = guild.bank;
    record["log"] = guild.log;
    record["xp"] = guild.xp;
    record["emblem"] = guild.emblem;
    record["hq"] = guild.hq;
    return record;
}

std::optional<Json> GuildStore::from_file(const OrderedJson& stored, std::string_view guild) {
    if (!stored.is_object()) {
        return std::nullopt;
    }
    // Members are settled first, so a record refused for them returns before any field is
    // reported.
    std::optional<Json> members = members_from_file(stored);
    if (!members) {
        return std::nullopt;
    }
    // Each known field's type; one of another type would be read as a default far from here.
    const auto fits = [](std::string_view key, const OrderedJson& value) {
        if (key == "leader" || key == "hq") {
            return value.is_string();
        }
        if (key == "wars" || key == "war_offers") {
            return value.is_object();
        }
        if (key == "log") {
            return value.is_array();
        }
        if (key == "founding") {
            return value.is_boolean();
        }
        if (key == "level" || key == "bank" || key == "xp" || key == "emblem" || key == "created") {
            return value.is_number();
        }
        // Unknown keys pass, which carries them through memory and back to the file by way of
        // to_text.
        return true;
    };
    Json record = Json::object();
    for (const auto& [key, value] : stored.items()) {
        if (key == "members") {
            continue;
        }
        if (!fits(key, value)) {
            std::cerr << "SERVIDOR guilds.json: guilda " << guild << ": o campo \"" << key
                      << "\" não é do tipo certo e fica de fora\n";
            continue;
        }
        record[key] = Json(value);
    }
    // Runs after the loop because a leader of the wrong type was dropped there and counts as
    // missing too. The first member ranked LEADER fills it; with none, the key stays absent.
    if (!record.contains("leader")) {
        for (const Json& member : *members) {
            if (member["rank"] == LEADER) {
                record["leader"] = member["name"];
                break;
            }
        }
    }
    // Moved last, since the search for a leader above still reads the list.
    record["members"] = std::move(*members);
    return record;
}

std::string GuildStore::to_text(const Json& record) {
    if (!record.is_object()) {
        return to_compact_json(record);
    }
    OrderedJson out = OrderedJson::object();
    const auto put = [&](const std::string& key, const Json& value) {
        // Only a members list needs reshaping; every other value, including members already in a
        // table, is copied as it stands.
        if (key != "members" || !value.is_array()) {
            out[key] = OrderedJson(value);
            return;
        }
        const std::string leader = json_text(record, "leader");
        OrderedJson table = OrderedJson::object();
        for (const Json& entry : value) {
            const std::string name(member_name(entry));
            if (name.empty()) {
                continue;
            }
            const std::string rank = entry.is_object() ? json_text(entry, "rank", MEMBER)
                                                       : std::string(name == leader ? LEADER : MEMBER);
            // A name listed twice keeps its first place in the table but takes the later rank.
            table[name] = rank;
        }
        out[key] = std::move(table);
    };
    // Two passes fix the order: known keys as KEYS lists them, skipping absent ones, then the
    // remaining keys. The test in the second pass keeps a known key from being put twice.
    for (const std::string_view key : KEYS) {
        if (const auto it = record.find(key); it != record.end()) {
            put(std::string(key), *it);
        }
    }
    for (const auto& [key, value] : record.items()) {
        if (std::find(KEYS.begin(), KEYS.end(), key) == KEYS.end()) {
            put(key, value);
        }
    }
    // Written on one line with accented letters left as they are. The replace handler substitutes
    // invalid UTF-8, where the default one would throw and lose the whole text.
    return out.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// The match is exact, so "ana" does not find "Ana". An empty name is never a member, which matters
// because member_name also answers empty for unusable entries.
bool GuildStore::has_member(const Json& guild, std::string_view name) {
    if (!guild.is_object() || name.empty()) {
        return false;
    }
    const auto members = guild.find("members");
    if (members == guild.end()) {
        return false;
    }
    if (members->is_object()) {
        return members->find(name) != members->end();
    }
    if (members->is_array()) {
        return std::any_of(members->begin(), members->end(), [&](const Json& entry) { return member_name(entry) == name; });
    }
    return false;
}

// The views stay good only while the record lives and its members are unchanged; copy the names
// before editing the list.
std::vector<std::string_view> GuildStore::member_names(const Json& guild) {
    std::vector<std::string_view> names;
    if (!guild.is_object()) {
        return names;
    }
    const auto members = guild.find("members");
    if (members == guild.end()) {
        return names;
    }
    if (members->is_object()) {
        for (auto it = members->begin(); it != members->end(); ++it) {
            names.push_back(it.key());
        }
    } else if (members->is_array()) {
        for (const Json& entry : *members) {
            if (const std::string_view name = member_name(entry); !name.empty()) {
                names.push_back(name);
            }
        }
    }
    return names;
}

}  // namespace quelmar
