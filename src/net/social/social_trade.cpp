// Trades between two players standing close: the server keeps both offers and both
// confirmations; the clients hold the goods and apply the agreed exchange.
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "net/core/net.hpp"
#include "net/social/social_calls.hpp"
#include "net/social/social_server.hpp"

namespace quelmar {

namespace {

Json offer_json(const SocialServer::TradeOffer& offer) { return Json{{"items", offer.items}, {"gold", offer.gold}}; }

// Distance is judged per axis, so a diagonal step counts as one: from (10, 10), (12, 8) is within
// reach and (13, 10) is not. Another floor is out of reach at any distance. The subtraction is
// widened to 64 bits so that coordinates far apart cannot overflow it.
bool within_reach(const TilePos& a, const TilePos& b) {
    return a.z == b.z && std::abs(static_cast<std::int64_t>(a.x) - b.x) <= SocialServer::TRADE_REACH &&
           std::abs(static_cast<std::int64_t>(a.y) - b.y) <= SocialServer::TRADE_REACH;
}

}  // namespace

void SocialServer::_register_trades() {
    _owner.on<protocol::TradeAction>([this](const protocol::TradeAction& c) { c_trade(c); });
}

// Looks at both seats of the open trades. Ids start at 1, because _trade_accept raises _trade_seq
// before using it, so -1 can stand for "none". Request and accept refuse a peer that is already
// trading, which keeps a peer in one trade at most and makes the first match the only one.
int SocialServer::_trade_of(int peer) const {
    for (const auto& [id, trade] : trades) {
        if (trade.peers[0] == peer || trade.peers[1] == peer) {
            return id;
        }
    }
    return -1;
}

// One record gives two mirrored views: what is "mine" for side 0 is "theirs" for side 1. The side
// must be 0 or 1, since 1 - side picks the partner. A partner whose record is gone is shown with
// an empty name.
Json SocialServer::_trade_state(const TradeRecord& trade, int side) const {
    const PeerRecord* other = _owner._p(trade.peers[1 - side]);
    return Json{{"active", true},
                {"with", other != nullptr ? other->name : std::string()},
                {"mine", offer_json(trade.offer[side])},
                {"theirs", offer_json(trade.offer[1 - side])},
                {"my_ok", trade.ok[side]},
                {"their_ok", trade.ok[1 - side]},
                {"rev", trade.rev}};
}

void SocialServer::_trade_send(int id) {
    const auto it = trades.find(id);
    if (it == trades.end()) {
        return;
    }
    for (int side = 0; side < 2; ++side) {
        _owner.send(it->second.peers[side], protocol::TradeState{_trade_state(it->second, side)});
    }
}

void SocialServer::_trade_cancel(int id, const std::string& why) {
    const auto it = trades.find(id);
    if (it == trades.end()) {
        return;
    }
    // Copied because the erase destroys the record that the loop below still needs. With the erase
    // first, the trade no longer exists when either side is told.
    const TradeRecord trade = it->second;
    trades.erase(it);
    for (const int peer : trade.peers) {
        // A cancel can follow a departure, so a side without a record or a connection is passed
        // over.
        if (_owner._p(peer) != nullptr && _owner.connected(peer)) {
            _owner.send(peer, protocol::TradeState{Json{{"active", false}, {"why", why}}});
        }
    }
}

void SocialServer::c_trade(const protocol::TradeAction& c) {
    const int sender = _owner._sender();
    const PeerRecord* me = _owner._p(sender);
    if (me == nullptr) {
        return;
    }
    const std::string& action = c.action.value;
    if (action == "request") {
        _trade_request(sender, *me, c.other.value);
    } else if (action == "accept") {
        _trade_accept(sender, c.other.value);
    } else if (action == "offer") {
        _trade_offer(sender, *me, c);
    } else if (action == "confirm") {
        // For a confirmation the "other" field carries the revision being confirmed, not a peer.
        _trade_confirm(sender, c.other.value);
    } else if (action == "cancel") {
        if (const int id = _trade_of(sender); id >= 0) {
            _trade_cancel(id, me->name + " cancelou a troca.");
        }
    }
}

void SocialServer::_trade_request(int sender, const PeerRecord& me, int other) {
    PeerRecord* asked = _owner._p(other);
    // A trade with oneself would be both sides of one exchange.
    if (other == sender || asked == nullptr || !asked->in_world || !me.in_world || _trade_of(sender) >= 0 ||
        _trade_of(other) >= 0) {
        _notice(sender, "Não dá para trocar agora.");
        return;
    }
    if (!within_reach(me.pos, asked->pos)) {
        _notice(sender, "Chegue mais perto (2 passos) para trocar.");
        return;
    }
    // Only the latest request is kept: a second asker replaces the first, who must ask again
    // before being accepted.
    asked->trade_from = sender;
    _owner.send(other, protocol::TradeRequest{sender, me.name});
    _notice(sender, "Pedido de troca enviado para " + asked->name + ".");
}

void SocialServer::_trade_accept(int sender, int other) {
    PeerRecord* me = _owner._p(sender);
    // The acceptance must name the peer whose request is stored, so nobody can be pulled into a
    // trade they did not ask for. Both sides are checked for an open trade again, since either may
    // have entered one after the request.
    if (me == nullptr || _owner._p(other) == nullptr || me->trade_from != other || other == sender ||
        _trade_of(sender) >= 0 || _trade_of(other) >= 0) {
        return;
    }
    me->trade_from.reset();
    const int id = ++_trade_seq;
    TradeRecord& trade = trades[id];
    trade.peers = {other, sender};
    _trade_send(id);
}

// An offer replaces the sender's previous one whole, so an item left out of the new list is
// withdrawn. A refusal over gold only zeroes the gold: the items of the same call still go
// through.
void SocialServer::_trade_offer(int sender, const PeerRecord& me, const protocol::TradeAction& c) {
    const int id = _trade_of(sender);
    if (id < 0) {
        return;
    }
    TradeRecord& trade = trades.at(id);
    const int side = trade.peers[0] == sender ? 0 : 1;
    const PeerRecord* partner = _owner._p(trade.peers[1 - side]);
    std::int64_t gold = std::max<std::int64_t>(0, c.gold.value);
    if (gold > 0 && _owner.is_new_account(me.acc)) {
        _notice(sender, "Contas com menos de 24 h de jogo não podem trocar ouro (proteção contra golpes).");
        gold = 0;
    } else if (gold > 0 && partner != nullptr && _owner.is_new_account(partner->acc)) {
        _notice(sender, partner->name + " ainda tem menos de 24 h de jogo e não pode receber ouro em troca.");
        gold = 0;
    }
    Json items = Json::array();
    const Json& given = c.items.value;
    // The index counts entries received, not entries kept, so a malformed one is skipped but still
    // uses up one of the 12 places. Counts are clamped to 1..9999: 0 becomes 1 and 20000 becomes
    // 9999.
    for (std::size_t i = 0; i < given.size() && i < TRADE_ITEMS; ++i) {
        const Json& entry = given[i];
        if (entry.is_array() && entry.size() == 2) {
            items.push_back(Json::array({entry[0].get<std::string>(), std::clamp<std::int64_t>(as_int(entry[1]), 1, TRADE_COUNT_MAX)}));
        }
    }
    trade.offer[side] = TradeOffer{std::move(items), gold};
    // Both confirmations fall, the sender's own included, since each was given for the earlier
    // pair of offers. With the revision going from 3 to 4, a confirmation naming 3 no longer
    // matches.
    trade.ok = {false, false};
    ++trade.rev;
    _trade_send(id);
}

// A confirmation counts only for the offers its sender last saw: one that crossed a change on
// the wire is ignored.
void SocialServer::_trade_confirm(int sender, int rev) {
    const int id = _trade_of(sender);
    if (id < 0 || trades.at(id).rev != rev) {
        return;
    }
    TradeRecord& trade = trades.at(id);
    trade.ok[trade.peers[0] == sender ? 0 : 1] = true;
    // The first confirmation only refreshes both views; the second one goes on to close the trade.
    if (!trade.ok[0] || !trade.ok[1]) {
        _trade_send(id);
        return;
    }
    // The erase leaves the reference above dangling, so everything below reads the copy. Erasing
    // before the hand-over also means that a repeated confirmation finds no trade to complete
    // twice.
    const TradeRecord done = trade;
    trades.erase(id);
    std::array<std::string, 2> names;
    for (int side = 0; side < 2; ++side) {
        const PeerRecord* r = _owner._p(done.peers[side]);
        names[side] = r != nullptr ? r->name : std::string();
    }
    for (int side = 0; side < 2; ++side) {
        // Each side receives the same two offers from its own point of view, what it gives before
        // what it gets. The callback captures the names by value, so it needs no player record
        // when it runs.
        const TradeOffer& give = done.offer[side];
        const TradeOffer& get = done.offer[1 - side];
        // The server keeps no goods: a side that leaves before its save has only its own record
        // to answer for, and the log says so.
        _owner.hand_over(
            done.peers[side], protocol::TradeDone{give.items, give.gold, get.items, get.gold}, {},
            [who = names[side], with = names[1 - side]] {
                std::cout << "SERVIDOR troca: " << who << " saiu antes de salvar a troca com " << with << std::endl;
            });
    }
    std::cout << "SERVIDOR troca: " << names[0] << " <-> " << names[1] << std::endl;
}

}  // namespace quelmar
