#include "net/core/guild_store.hpp"

#include <algorithm>
#include <set>

namespace quelmar {

namespace {

// The members of a stored record in joining order, or nothing when they are not of either shape.
std::optional<Json> members_from_file(const GuildStore::OrderedJson& stored) {
    const auto it = stored.find("members");
    Json members = Json::array();
    if (it == stored.end()) {
        return members;
    }
    if (it->is_object()) {
        for (const auto& [name, rank] : it->items()) {
            if (!rank.is_string()) {
                return std::nullopt;
            }
            members.push_back(Json{{"name", name}, {"rank", rank.get<std::string>()}});
        }
        return members;
    }
    if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const auto& name) { return name.is_string(); })) {
        return std::nullopt;
    }
    // A list of names: the one the record names as leader leads, else the first.
    const auto leader = stored.find("leader");
    const bool named = leader != stored.end() && leader->is_string() && std::find(it->begin(), it->end(), *leader) != it->end();
    const std::string head = named ? leader->get<std::string>() : it->empty() ? "" : it->front().get<std::string>();
    std::set<std::string, std::less<>> seen;
    for (const auto& entry : *it) {
        const std::string name = entry.get<std::string>();
        if (seen.insert(name).second) {
            members.push_back(Json{{"name", name}, {"rank", name == head ? GuildStore::LEADER : GuildStore::MEMBER}});
        }
    }
    return members;
}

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

std::optional<Json> GuildStore::from_file(const OrderedJson& stored) {
    if (!stored.is_object()) {
        return std::nullopt;
    }
    std::optional<Json> members = members_from_file(stored);
    if (!members) {
        return std::nullopt;
    }
    Json record = Json::object();
    for (const auto& [key, value] : stored.items()) {
        if (key != "members") {
            record[key] = Json(value);
        }
    }
    if (!record.contains("leader")) {
        for (const Json& member : *members) {
            if (member["rank"] == LEADER) {
                record["leader"] = member["name"];
                break;
            }
        }
    }
    record["members"] = std::move(*members);
    return record;
}

std::string GuildStore::to_text(const Json& record) {
    if (!record.is_object()) {
        return to_compact_json(record);
    }
    OrderedJson out = OrderedJson::object();
    const auto put = [&](const std::string& key, const Json& value) {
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
            table[name] = rank;
        }
        out[key] = std::move(table);
    };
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
    return out.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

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
