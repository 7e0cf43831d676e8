/*
 * Seats a server and several clients on one in-process link and records, for each client, what its
 * signals and its world receive. The constructor hooks up the recorders first, then logs everyone
 * in and brings the named players into the world, and finally empties the records so that a test
 * starts from silence. Tests act through a client, pump the link to carry the calls across, and
 * then read that client's record. Clients are addressed by index, while calls between players need
 * the peer number the server knows them by.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/in_process_link.hpp"
#include "net/recording_sink.hpp"
#include "net/social/social_server.hpp"

namespace quelmar::test {

// What one client heard of the social calls, through the signals and the world the game hooks.
struct Heard {
    std::vector<std::string> notices;
    std::vector<std::string> lines;  // "channel|from|text"
    std::vector<Json> parties;
    std::vector<Json> trades;
    std::vector<Json> done;  // [give, give_gold, get, get_gold]
    // The peer number of the one who invites, then the name; trade requests have the same form.
    std::vector<std::pair<int, std::string>> invites;
    std::vector<std::pair<int, std::string>> trade_requests;
    std::vector<Json> friends;
    RecordingWorld world;

    bool noticed(const std::string& text) const {
        for (const std::string& n : notices) {
            if (n == text) {
                return true;
            }
        }
        return false;
    }
    // The whole line has to match, channel and sender included. A system line has an empty sender
    // and so reads "sistema||text".
    bool heard(const std::string& line) const {
        for (const std::string& l : lines) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
    // Assigning over the object keeps its address, so the signal handlers and the client's world
    // pointer stay valid after a clear.
    void clear() { *this = Heard(); }
};

// Players logged in and in the world through the in-process link, each client's news recorded:
// player i enters at (10 + i, 10, 7). The `waiting` clients after them log in ("espera0", ...)
// and stay out of the world.
class SocialTable {
public:
    explicit SocialTable(const std::vector<std::string>& names, int waiting = 0)
        : link(static_cast<int>(names.size()) + waiting) {
        const int count = static_cast<int>(names.size()) + waiting;
        for (int i = 0; i < count; ++i) {
            // Each record lives on the heap because listen() hands out references to it, which
            // must survive the vector growing.
            heard.push_back(std::make_unique<Heard>());
            listen(i);
        }
        // This is a second loop so that every client is already listening when the first one
        // enters.
        for (int i = 0; i < count; ++i) {
            const bool enters = i < static_cast<int>(names.size());
            const std::string acc = enters ? to_lower(names[static_cast<std::size_t>(i)]) : "espera" + std::to_string(i);
            // A failed login throws, so no test runs with a seat missing.
            if (!link.login(i, acc)) {
                throw std::runtime_error("login of " + acc);
            }
            if (enters) {
                link.enter(i, names[static_cast<std::size_t>(i)], TilePos{10 + i, 10, 7});
            }
        }
        for (auto& h : heard) {
            h->clear();
        }
    }
    // The link is declared before the records and therefore destroyed after them. Without this
    // reset the clients would outlive the worlds they point to.
    ~SocialTable() {
        for (int i = 0; i < static_cast<int>(heard.size()); ++i) {
            link.client(i).world = nullptr;
        }
    }

    Net& server() { return link.server(); }
    SocialServer& social() { return link.server().social_server(); }
    Net& client(int i) { return link.client(i); }
    int peer(int i) const { return link.peer(i); }
    Heard& of(int i) { return *heard.at(static_cast<std::size_t>(i)); }
    // The record is dereferenced unchecked, so the client must still be attached to the server.
    const PeerRecord& record(int i) { return *link.server()._p(peer(i)); }

    void move(int i, const TilePos& to) {
        // The client's own game is moved along with the server's view, so that both agree on where
        // the player stands.
        link.game(i).pos = to;
        client(i).send_move(to, 2);
        link.pump();
    }
    // A party led by player `leader` with the others in this order.
    void party_of(int leader, const std::vector<int>& others) {
        for (const int o : others) {
            // Each invitation is delivered before it is answered, and each answer before the next
            // invitation, so the members join one at a time.
            client(leader).party("invite", peer(o));
            link.pump();
            client(o).party("accept", peer(leader));
            link.pump();
        }
    }
    // The stored hero has played more than a day: its account may trade gold.
    void season(int i) {
        // One second past the limit is enough. The save then matters as much as the time, since it
        // is what carries the play time to the server.
        link.game(i).play_time = Net::NEW_ACCOUNT_TIME + 1.0;
        client(i).save_character(link.game(i).to_dict());
        link.pump();
    }
    void clear_heard() {
        for (auto& h : heard) {
            h->clear();
        }
    }

    InProcessLink link;

private:
    // The handlers keep a reference to the client's record, so this runs only once that record is
    // in place.
    void listen(int i) {
        Net& net = link.client(i);
        Heard& h = *heard[static_cast<std::size_t>(i)];
        net.world = &h.world;
        _links.push_back(net.notice.connect([&h](const std::string& t) { h.notices.push_back(t); }));
        _links.push_back(net.chat.connect([&h](const std::string& channel, const std::string& from, const std::string& text) {
            h.lines.push_back(channel + "|" + from + "|" + text);
        }));
        _links.push_back(net.party_changed.connect([&h](const Json& info) { h.parties.push_back(info); }));
        _links.push_back(net.trade_state.connect([&h](const Json& state) { h.trades.push_back(state); }));
        _links.push_back(net.trade_done.connect([&h](const Json& give, std::int64_t give_gold, const Json& get, std::int64_t get_gold) {
            // The four arguments are packed into one array so that a test can compare a whole
            // exchange at once.
            h.done.push_back(Json::array({give, give_gold, get, get_gold}));
        }));
        _links.push_back(net.party_invite.connect([&h](int p, const std::string& n) { h.invites.emplace_back(p, n); }));
        _links.push_back(net.trade_request.connect([&h](int p, const std::string& n) { h.trade_requests.emplace_back(p, n); }));
        _links.push_back(net.friends_status.connect([&h](const Json& st) { h.friends.push_back(st); }));
    }

    std::vector<std::unique_ptr<Heard>> heard;
    // Keeps the connections for as long as the table lives; as the last member, it is the first to
    // be destroyed.
    std::vector<Connection> _links;
};

}  // namespace quelmar::test
