#pragma once

#include <map>
#include <string>
#include <vector>

#include "net/guilds/guild_server.hpp"
#include "net/social/social_world.hpp"

namespace quelmar::test {

// The social fixture with the guild calls as a client makes them: a paying call is followed by
// the save that acknowledges it.
class GuildWorld : public SocialWorld {
public:
    using SocialWorld::SocialWorld;

    GuildServer& guilds() { return net().guild_server(); }
    // The peer's connection drops.
    void leave_peer(int peer) { net().detach_peer(peer); }

    void guild(int peer, const std::string& action, const std::string& arg = "", std::int64_t num = 0) {
        call(peer, "c_guild", Json::array({action, arg, num}));
        if (action == "deposit") {
            saved(peer);
        }
    }
    void wager(int peer, std::int64_t gold) {
        call(peer, "c_wager", Json::array({gold}));
        saved(peer);
    }
    // The save that says every paying call so far has been paid.
    void saved(int peer) {
        const PeerRecord& r = record(peer);
        call(peer, "c_save",
             Json::array({Json{{"name", r.name}, {"pos", Json::array({r.pos.x, r.pos.y, r.pos.z})}, {"level", r.level}, {"hp", 100}},
                          ++_paid[peer], 0}));
    }
    // A guild of these members (the first leads), official when it has four or more.
    std::vector<int> found(const std::string& name, const std::vector<std::string>& members) {
        std::vector<int> peers;
        for (const std::string& m : members) {
            peers.push_back(join(m, {20, 20, 7}, 30));
        }
        guild(peers[0], "create", name);
        for (std::size_t i = 1; i < peers.size(); ++i) {
            guild(peers[0], "invite", members[i]);
            guild(peers[i], "accept", name);
        }
        return peers;
    }

    const Json& g(const std::string& name) { return net().guilds.get(name); }
    std::vector<std::string> member_names(const std::string& name) {
        std::vector<std::string> out;
        for (const Json& m : json_list(g(name), "members")) {
            out.push_back(json_text(m, "name"));
        }
        return out;
    }
    // The gold of every parcel in the account's mailbox, with the parcel's sender and text.
    struct Parcel {
        std::int64_t gold;
        std::string from;
        std::string text;
    };
    std::vector<Parcel> mail(int peer) { return mail_of(record(peer).acc); }
    std::vector<Parcel> mail_of(const std::string& acc) {
        std::vector<Parcel> out;
        for (const Json& p : json_list(net().accounts.get(acc), "mail")) {
            out.push_back(Parcel{json_int(p, "gold"), json_text(p, "from"), json_text(p, "text")});
        }
        return out;
    }
    std::int64_t mailed_total() {
        std::int64_t total = 0;
        for (const auto& [acc, record] : net().accounts) {
            for (const Json& p : json_list(record, "mail")) {
                total += json_int(p, "gold");
            }
        }
        return total;
    }
    // The last s_guild the peer was sent.
    Json last_info(int peer) {
        const std::vector<Json> all = args_to(peer, "s_guild");
        return all.empty() ? Json() : all.back()[0];
    }
    // Every guild-chat line the peer was sent.
    std::vector<std::string> guild_lines(int peer) {
        std::vector<std::string> out;
        for (const Json& l : lines(peer)) {
            if (l[0] == "guilda") {
                out.push_back(l[2].get<std::string>());
            }
        }
        return out;
    }
    std::vector<std::string> system_lines(int peer) {
        std::vector<std::string> out;
        for (const Json& l : lines(peer)) {
            if (l[0] == "sistema") {
                out.push_back(l[2].get<std::string>());
            }
        }
        return out;
    }

private:
    std::map<int, std::int64_t> _paid;
};

}  // namespace quelmar::test
