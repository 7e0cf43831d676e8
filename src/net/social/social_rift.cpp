// Rift records: each account's best floor, every fifth floor announced, and the two boards.
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "net/core/guild_store.hpp"
#include "net/core/net.hpp"
#include "net/social/social_calls.hpp"
#include "net/social/social_server.hpp"

namespace quelmar {

namespace {

struct Ranked {
    std::string name;
    std::int64_t floor = 0;
    std::string guild;
};

// Each ranked character (an account with a best floor and a character name; the account name
// is half of a login and never shown), with the guild that lists it, in one pass over the
// accounts.
std::vector<Ranked> ranked_characters(const Net& net) {
    // Holds views instead of copies, which is enough for this one pass; the rows returned own
    // their strings.
    std::unordered_map<std::string_view, std::string_view> guild_of;
    for (const auto& [guild_name, guild] : net.guilds) {
        for (const std::string_view member : GuildStore::member_names(guild)) {
            // emplace keeps the first entry, so a name listed by two guilds stays with the one met
            // first.
            guild_of.emplace(member, guild_name);
        }
    }
    std::vector<Ranked> ranked;
    for (const auto& [acc, account] : net.accounts) {
        const std::int64_t floor = json_int(account, "rift_best", 0);
        const std::string name = json_text(json_object(account, "char"), "name");
        if (floor <= 0 || name.empty()) {
            continue;
        }
        const auto guild = guild_of.find(name);
        ranked.push_back(Ranked{name, floor, guild != guild_of.end() ? std::string(guild->second) : std::string()});
    }
    return ranked;
}

// The best rows of a board, ties ordered by name.
template <typename Row, typename Better, typename Entry>
Json board(std::vector<Row> rows, Better better, Entry entry) {
    // Bounded by the number of rows, so the middle of the partial sort cannot lie past the end.
    // Only the rows shown are put in order; an empty list gives an empty array.
    const std::size_t shown = std::min(rows.size(), SocialServer::RIFT_BOARD);
    std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(shown), rows.end(), better);
    Json out = Json::array();
    for (std::size_t i = 0; i < shown; ++i) {
        out.push_back(entry(rows[i]));
    }
    return out;
}

}  // namespace

void SocialServer::_register_rift() {
    _owner.on<protocol::RiftRecord>([this](const protocol::RiftRecord& c) { c_rift(c); });
}

void SocialServer::c_rift(const protocol::RiftRecord& c) {
    // Announced by name, so only from the world.
    const PeerRecord* me = _owner._p(_owner._sender());
    if (me == nullptr || !me->in_world) {
        return;
    }
    const int floor = c.floor.value;
    // Only a strict improvement counts. A missing record reads as 0, so floor 0 is refused, and so
    // is a repeat of the best floor.
    if (floor > RIFT_FLOOR_MAX || floor <= json_int(_owner.accounts.get(me->acc), "rift_best", 0)) {
        return;
    }
    _owner.accounts.mut(me->acc)["rift_best"] = floor;
    // Only the floor reached is looked at, not those skipped: going from 4 to 7 announces nothing,
    // while 10 does.
    if (floor % 5 == 0) {
        _owner._broadcast_chat("sistema", "",
                               me->name + " chegou ao andar " + std::to_string(floor) + " da Fenda do Abismo!", true, 0);
    }
}

Json SocialServer::rift_top() const {
    return board(
        ranked_characters(_owner),
        [](const Ranked& a, const Ranked& b) { return a.floor != b.floor ? a.floor > b.floor : a.name < b.name; },
        [](const Ranked& r) { return Json{{"name", r.name}, {"floor", r.floor}, {"guild", r.guild}}; });
}

// Ranks guilds by the sum of their five best floors, gathered from the same characters as the
// player board. A guild without a ranked character does not appear.
Json SocialServer::rift_guild_top() const {
    std::map<std::string, std::vector<std::int64_t>> floors;
    for (const Ranked& r : ranked_characters(_owner)) {
        if (!r.guild.empty()) {
            floors[r.guild].push_back(r.floor);
        }
    }
    struct Row {
        std::string guild;
        std::int64_t points = 0;
        std::int64_t best = 0;
        std::size_t members = 0;
    };
    std::vector<Row> rows;
    for (auto& [guild, list] : floors) {
        // Highest first, so the loop below adds the best five and front() is the best floor.
        std::sort(list.begin(), list.end(), std::greater<>());
        std::int64_t points = 0;
        // Floors 12, 9, 7, 5, 3 and 2 give 36 points, a best of 12 and 6 members; a guild with
        // fewer than five adds what it has.
        for (std::size_t i = 0; i < list.size() && i < 5; ++i) {
            points += list[i];
        }
        // The member count covers ranked characters alone, not the guild's whole list. No guild's
        // list is empty here, since an entry is created by adding a floor to it, so front() is
        // valid.
        rows.push_back(Row{guild, points, list.front(), list.size()});
    }
    return board(
        std::move(rows),
        [](const Row& a, const Row& b) { return a.points != b.points ? a.points > b.points : a.guild < b.guild; },
        [](const Row& r) { return Json{{"guild", r.guild}, {"points", r.points}, {"best", r.best}, {"members", r.members}}; });
}

Json Net::rift_top() const { return _social_server->rift_top(); }

Json Net::rift_guild_top() const { return _social_server->rift_guild_top(); }

}  // namespace quelmar
