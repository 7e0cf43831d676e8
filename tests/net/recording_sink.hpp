/*
 * Test doubles for the two outgoing sides of the networking code, keeping what reaches them in
 * plain vectors for a test to assert on. RecordingSink takes outbound RPC calls into one log, and
 * its queries are filters over that log: notices() goes through args_to(), which goes through
 * to(). RecordingWorld takes the callbacks meant for the game world and keeps the different kinds
 * in separate lists, so order is known within a kind but not between kinds. Nothing here trims a
 * list, so a test that wants only fresh entries clears it first.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/rpc_host.hpp"
#include "net/core/world_port.hpp"

namespace quelmar {

struct Sent {
    int peer;
    RpcCall call;
    bool reliable;
};

// Keeps every call sent; a test sink may add to what each send does.
class RecordingSink : public RpcSink {
public:
    // The peer id is not checked, so calls to a peer that never joined or has already left are
    // logged as well, and the sender gets true for them too.
    bool send(int peer, const RpcCall& call, bool reliable) override {
        sent.push_back(Sent{peer, call, reliable});
        return true;
    }
    std::vector<Sent> to(int peer, const std::string& name) const {
        std::vector<Sent> out;
        for (const Sent& s : sent) {
            // Only the call's name is compared, not its service, so calls of the same name from
            // two services come back together.
            if (s.peer == peer && s.call.name == name) {
                out.push_back(s);
            }
        }
        return out;
    }
    // The arguments of every `name` sent to the peer, in order.
    std::vector<Json> args_to(int peer, const std::string& name) const {
        std::vector<Json> out;
        for (const Sent& s : to(peer, name)) {
            out.push_back(s.call.args);
        }
        return out;
    }
    // The texts of the notices the peer was sent, in order.
    std::vector<std::string> notices(int peer) const {
        std::vector<std::string> out;
        for (const Json& args : args_to(peer, "s_notice")) {
            // The text must be the first argument and a string; a value of another type makes get
            // throw, which fails the test.
            out.push_back(args[0].get<std::string>());
        }
        return out;
    }
    std::vector<Sent> sent;
};

// Records what the online service tells the world.
struct RecordingWorld final : NetWorldPort {
    void net_player(int peer, const Json& data) override { players.emplace_back(peer, data); }
    // Only the peer is kept: a test can tell that a move arrived and whose it was, but not the
    // tile.
    void net_move(int peer, const TilePos&, int) override { moves.push_back(peer); }
    void net_gone(int peer) override { gone.push_back(peer); }
    void net_say(int peer, const std::string& text) override { said.emplace_back(peer, text); }
    // Damage, hurts, death penalties, player marks and player guilds are accepted and dropped, so
    // no list shows that they came.
    void net_damage(int, std::int64_t, int) override {}
    void net_hurt(int, std::int64_t, std::int64_t, std::int64_t) override {}
    void net_death_penalty(const std::string&, const std::string&) override {}
    void show_message(const std::string& text, const Color&) override { messages.push_back(text); }
    void gain_xp(std::int64_t amount) override { xp += amount; }
    // The test sets `target` to choose the answer; clear_target() puts it back to 0, which is also
    // its starting value.
    int target_peer() const override { return target; }
    void clear_target() override { target = 0; }
    void set_player_mark(int, const std::string&) override {}
    void set_player_guild(int, const std::string&) override {}
    void gm_teleport(const TilePos& tile) override { teleports.push_back(tile); }
    void banner(const std::string& text) override { banners.push_back(text); }
    void mob_add(const MobAddEntry& entry) override { added.push_back(entry); }
    void mob_upd(const MobUpdEntry& entry) override { updated.push_back(entry); }
    void mob_del(int sid, bool died) override { deleted.emplace_back(sid, died); }
    void mob_attack(int sid, int peer, std::int64_t dmg, int missile) override {
        // Stored by position: 0 is the sid, 1 the peer, 2 the damage, 3 the missile.
        attacks.push_back(Json::array({sid, peer, dmg, missile}));
    }
    void mob_fx(const Json& fx) override { effects.push_back(fx); }
    void mob_reward(int sid, const std::string& name, const TilePos& tile, double share, bool owner,
                    const MobRewardExtra& extra) override {
        // The inner braces around the tile's numbers make a JSON array, [x, y, z], while the outer
        // name and value pairs make an object, so tests read rewards by key.
        rewards.push_back(Json{{"sid", sid}, {"name", name}, {"tile", {tile.x, tile.y, tile.z}}, {"share", share},
                               {"owner", owner}, {"extra", extra.to_json()}});
    }
    void server_event(const Json& event) override { events.push_back(event); }
    void area_blow(std::int64_t dmg, const std::string& boss) override { blows.emplace_back(dmg, boss); }
    // The pair holds the tile first and the peer second, the reverse of `players`.
    void arena_teleport(const TilePos& tile, int peer) override { arena_moves.emplace_back(tile, peer); }

    std::vector<std::pair<int, Json>> players;
    std::vector<std::pair<TilePos, int>> arena_moves;
    std::vector<int> moves;
    std::vector<int> gone;
    std::vector<std::pair<int, std::string>> said;
    std::vector<std::string> messages;
    std::vector<TilePos> teleports;
    std::vector<std::string> banners;
    std::int64_t xp = 0;
    int target = 0;
    std::vector<MobAddEntry> added;
    std::vector<MobUpdEntry> updated;
    std::vector<std::pair<int, bool>> deleted;
    std::vector<Json> attacks;
    std::vector<Json> effects;
    std::vector<Json> rewards;
    std::vector<Json> events;
    std::vector<std::pair<std::int64_t, std::string>> blows;
};

}  // namespace quelmar
