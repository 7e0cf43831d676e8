#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_util.hpp"

namespace quelmar {

// How a guild record is kept in guilds.json and in memory. The file holds "members" as a table of
// character name to rank in joining order (older files: a list of names), and the record's keys
// in a fixed order; in memory "members" is a list of {"name", "rank"} in joining order.
class GuildStore {
public:
    using OrderedJson = nlohmann::ordered_json;

    static constexpr std::string_view LEADER = "Líder";
    static constexpr std::string_view MEMBER = "Membro";
    // The record's keys in the order the file gives them; keys beyond these follow, sorted.
    static constexpr std::array<std::string_view, 12> KEYS{"leader", "members", "wars",  "war_offers",
                                                           "level",  "created", "founding", "bank",
                                                           "log",    "xp",      "emblem", "hq"};

    // A record as the file holds it, in its memory shape; nothing when it is not a guild record
    // (then it is kept aside and written back as it was).
    static std::optional<Json> from_file(const OrderedJson& stored);
    // The record's text as the file holds it.
    static std::string to_text(const Json& record);
    // Whether a character of exactly that name is a member, whichever shape "members" has.
    static bool has_member(const Json& guild, std::string_view name);
    // The members' names in joining order, whichever shape "members" has; they point into `guild`.
    static std::vector<std::string_view> member_names(const Json& guild);
};

}  // namespace quelmar
