#include "net/guilds/guild_server.hpp"

#include "engine/format.hpp"
#include "net/core/kinds.hpp"
#include "net/core/net.hpp"

namespace quelmar {

void GuildServer::register_calls() {}

bool GuildServer::bank_credit(const std::string& guild, std::int64_t amount) {
    const Json* record = _owner.guilds.find(guild);
    if (record == nullptr || amount < 0) {
        return false;
    }
    const auto bank_it = record->find("bank");
    const std::optional<std::int64_t> bank =
        bank_it == record->end() ? std::optional<std::int64_t>(0) : protocol::wire::whole(*bank_it);
    if (!bank || *bank < 0 || *bank > protocol::GOLD_MAX - amount) {
        return false;
    }
    _owner.guilds.mut(guild)["bank"] = *bank + amount;
    return true;
}

void GuildServer::log(const std::string& guild, const std::string& text) {
    if (!_owner.guilds.contains(guild)) {
        return;
    }
    const DateTime now = utc_date(_owner.clock().unix_time());
    Json& record = _owner.guilds.mut(guild);
    Json lines = Json::array({fmt("%02d-%02d %02d:%02d  ", now.month, now.day, now.hour, now.minute) + text});
    if (const auto old = record.find("log"); old != record.end() && old->is_array()) {
        for (const Json& line : *old) {
            if (lines.size() >= LOG_LINES) {
                break;
            }
            lines.push_back(line);
        }
    }
    record["log"] = std::move(lines);
}

void GuildServer::_war_kill(int /*killer*/, int /*victim*/) {}

// No guilds are founded yet, so no seat holds a name to move.
void GuildServer::_guild_rename(const std::string& /*old_name*/, const std::string& /*new_name*/) {}

}  // namespace quelmar
