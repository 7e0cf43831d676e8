#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_util.hpp"

namespace quelmar {

struct GuildRecord;
struct WarRecord;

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

    // A pending declaration, as the target guild keeps it under the declaring guild's name.
    struct WarOffer {
        std::int64_t goal = 0;
        std::int64_t wager = 0;
        std::int64_t days = 7;
    };
    // An offer as stored; an older bare number is its goal, with no wager and 7 days.
    static WarOffer offer_of(const Json& stored);
    // A record in its memory shape read with every field checked: one missing or of the wrong
    // type reads as its default. Keys beyond the known ones are not read.
    static GuildRecord record_of(const Json& stored);
    static WarRecord war_of(const Json& stored);
    // The memory shape of a record made afresh; a read record is not written back this way,
    // so whatever the file held beyond the known fields stays as it was.
    static Json to_json(const GuildRecord& guild);
    static Json to_json(const WarRecord& war);

    // A record as the file holds it, in its memory shape; nothing when it is not a guild record
    // (then it is kept aside and written back as it was). A field of the wrong type is left
    // out, with a line naming the guild.
    static std::optional<Json> from_file(const OrderedJson& stored, std::string_view guild = "");
    // The record's text as the file holds it.
    static std::string to_text(const Json& record);
    // Whether a character of exactly that name is a member, whichever shape "members" has.
    static bool has_member(const Json& guild, std::string_view name);
    // The members' names in joining order, whichever shape "members" has; they point into `guild`.
    static std::vector<std::string_view> member_names(const Json& guild);
};

// A running war; both guilds keep the same record under each other's name.
struct WarRecord {
    std::int64_t goal = 0;
    std::map<std::string, std::int64_t, std::less<>> score;  // guild -> its kills
    std::int64_t start = 0;
    std::int64_t wager = 0;
    std::int64_t until = 0;

    std::int64_t kills_of(std::string_view guild) const {
        const auto it = score.find(guild);
        return it == score.end() ? 0 : it->second;
    }
};

struct GuildMember {
    std::string name;
    std::string rank;
};

struct GuildRecord {
    std::string leader;
    std::vector<GuildMember> members;  // in joining order
    std::map<std::string, WarRecord, std::less<>> wars;
    std::map<std::string, GuildStore::WarOffer, std::less<>> war_offers;  // by the declaring guild
    std::int64_t level = 1;
    double created = 0.0;
    bool founding = false;
    std::int64_t bank = 0;
    std::vector<std::string> log;  // newest first
    std::int64_t xp = 0;
    std::int64_t emblem = -1;
    std::string hq;
};

}  // namespace quelmar
