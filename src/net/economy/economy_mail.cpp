// The mailbox: parcels posted to an account, listed, collected and sent between players.
#include <algorithm>
#include <iostream>

#include "engine/format.hpp"
#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/economy_server.hpp"

namespace quelmar {

namespace {

// The bytes of a call beyond its argument list: its service and name and the list's header.
constexpr std::size_t CALL_OVERHEAD = 64;

// Walks the parcels that a list or a collect may send, oldest first: free ones, while the next
// still fits one call by count, goods and bytes. `take(i)` gets each index.
template <typename Take>
void fitting_parcels(const Json& box, const std::vector<std::uint64_t>& marks, std::uint64_t free_mark, Take take) {
    // Running totals over the parcels already taken; the call's own overhead counts against the
    // byte limit from the start.
    std::size_t parcels = 0;
    std::size_t goods = 0;
    std::size_t bytes = CALL_OVERHEAD;
    for (std::size_t i = 0; i < box.size() && i < marks.size(); ++i) {
        if (marks[i] != free_mark) {
            continue;
        }
        const std::size_t n = json_list(box[i], "items").size();
        const std::size_t size = Json::to_msgpack(box[i]).size();
        // The first parcel that does not fit ends the walk, even if a later one would. This keeps
        // the order of arrival, and lets a list and a collect over the same box pick the same
        // parcels.
        if (parcels + 1 > protocol::BOX_MAX || goods + n > protocol::MAIL_ITEMS_MAX ||
            bytes + size > protocol::ECONOMY_SEND_MAX) {
            return;
        }
        ++parcels;
        goods += n;
        bytes += size;
        take(i);
    }
}

}  // namespace

// Keeps one mark per parcel, matched by position. When the sizes differ, as on first use of a box
// with mail in it, the marks are rebuilt: FREE for parcels that pass the rule, DAMAGED for the
// others. Code that adds or removes parcels must change both lists together, or the next call
// rebuilds them and forgets which parcels are being handed over.
std::vector<EconomyServer::Mark>& EconomyServer::_marks_of(const std::string& acc) {
    std::vector<Mark>& marks = _marks[acc];
    const Json& box = json_list(_net().accounts.get(acc), "mail");
    if (marks.size() != box.size()) {
        marks.assign(box.size(), FREE);
        for (std::size_t i = 0; i < box.size(); ++i) {
            if (!protocol::Box::parcel_rule(box[i]).empty()) {
                marks[i] = DAMAGED;
            }
        }
    }
    return marks;
}

// Counts without creating marks, as a const method must. Matching marks leave out parcels under
// way and damaged ones; without them, the parcel rule alone decides.
std::size_t EconomyServer::waiting(const std::string& acc) const {
    const Json& box = json_list(_net().accounts.get(acc), "mail");
    const auto marks = _marks.find(acc);
    if (marks != _marks.end() && marks->second.size() == box.size()) {
        return static_cast<std::size_t>(std::count(marks->second.begin(), marks->second.end(), FREE));
    }
    return static_cast<std::size_t>(std::count_if(box.begin(), box.end(), [](const Json& parcel) {
        return protocol::Box::parcel_rule(parcel).empty();
    }));
}

void EconomyServer::_post(const std::string& acc, Json parcel, Mark mark) {
    // Fetched before the box grows: afterwards the sizes would differ and the marks would be
    // rebuilt.
    std::vector<Mark>& marks = _marks_of(acc);
    const bool sound = protocol::Box::parcel_rule(parcel).empty();
    if (!sound) {
        std::cerr << "ECONOMIA encomenda para " << acc << " fora da regra, guardada sem ser entregue\n";
    }
    Json& box = _net().accounts.mut(acc)["mail"];
    box.push_back(std::move(parcel));
    // A parcel that breaks the rule is stored but never FREE, so no list, collect or count
    // includes it.
    marks.push_back(sound ? mark : DAMAGED);
}

// Splits the goods into parcels of limited size and posts them. Both refusals come before the
// first post, so false means that nothing was stored and the caller may keep the goods without
// doubling them.
bool EconomyServer::_mail(const std::string& acc, const Json& items, std::int64_t gold, const std::string& from,
                          const std::string& text) {
    Net& net = _net();
    const Json* account = net.accounts.find(acc);
    if (account == nullptr) {
        return false;
    }
    // A missing mailbox is accepted; only a field of another type is refused, which leaves its
    // content untouched.
    if (const auto box = account->find("mail"); box != account->end() && !box->is_array()) {
        std::cerr << "ECONOMIA a caixa de correio de " << acc << " não é uma lista: nada postado\n";
        return false;
    }
    const std::size_t per = protocol::PARCEL_ITEMS_MAX;
    const Json goods = items.is_array() ? items : Json::array();
    std::size_t at = 0;
    // The body runs at least once, so gold or a bare message still gets a parcel. With a limit of
    // 10, 23 entries make parcels of 10, 10 and 3.
    do {
        Json part = Json::array();
        for (; at < goods.size() && part.size() < per; ++at) {
            part.push_back(goods[at]);
        }
        _post(acc,
              Json{{"items", std::move(part)},
                   {"gold", gold},
                   {"from", utf8_cut(from, protocol::Box::FROM_MAX)},
                   {"text", utf8_cut(text, protocol::Box::TEXT_MAX)},
                   {"t", net._now()}},
              FREE);
        // Only the first parcel carries the gold; otherwise it would be paid once for each part.
        gold = 0;
    } while (at < goods.size());
    _send_count(acc);
    return true;
}

// Every peer on the account gets the new number; an account with nobody connected simply gets no
// message.
void EconomyServer::_send_count(const std::string& acc) {
    const auto n = static_cast<int>(std::min<std::size_t>(waiting(acc), protocol::COUNT_MAX));
    for (const auto& [peer, record] : _net().players) {
        if (record.acc == acc) {
            _net().send(peer, protocol::MailCount{n});
        }
    }
}

// Brings one peer up to date with its mail count and the full house table, without waiting for the
// next house change.
void EconomyServer::send_mail_count(int peer) {
    const PeerRecord* record = _net()._p(peer);
    if (record == nullptr) {
        return;
    }
    const auto n = static_cast<int>(std::min<std::size_t>(waiting(record->acc), protocol::COUNT_MAX));
    _net().send(peer, protocol::MailCount{n});
    _net().send(peer, protocol::HouseTableCall{_houses_public()});
    // A name taken at this entry is the one the arena's table lists.
    if (const auto ranked = _rank_of.find(record->acc); ranked != _rank_of.end()) {
        _rank(record->acc, json_object(_net().accounts.get(record->acc), "rating"));
    }
}

void EconomyServer::_list(int peer, const std::string& acc) {
    const std::vector<Mark>& marks = _marks_of(acc);
    const Json& box = json_list(_net().accounts.get(acc), "mail");
    Json out = Json::array();
    // Listing leaves the marks alone, so the same parcels can be listed again or collected.
    fitting_parcels(box, marks, FREE, [&](std::size_t i) { out.push_back(box[i]); });
    _net().send(peer, protocol::MailList{std::move(out)});
}

void EconomyServer::_collect(int peer, const std::string& acc) {
    std::vector<Mark>& marks = _marks_of(acc);
    const Json& box = json_list(_net().accounts.get(acc), "mail");
    // Each hand-over has its own number, so its confirmation settles just its own parcels. If
    // parcels 0 and 1 leave under mark 7 and parcel 2 arrives meanwhile, confirming 7 removes the
    // first two and keeps the third.
    const Mark mark = _next_mark++;
    Json out = Json::array();
    fitting_parcels(box, marks, FREE, [&](std::size_t i) {
        out.push_back(box[i]);
        marks[i] = mark;
    });
    // Until the save that holds them arrives, the parcels stay here, out of every count.
    _net().hand_over(
        peer, protocol::MailCollect{std::move(out)}, [this, acc, mark] { _acknowledged(acc, mark); },
        [this, acc, mark] { _unmark(acc, mark); });
    _send_count(acc);
}

// Delivers goods straight to a peer with the mailbox as backing. Each part is posted already
// marked, so it is not listed or counted while under way, and becomes ordinary mail if the
// hand-over fails. An empty list posts nothing, unlike in _mail.
void EconomyServer::_hand_over_goods(int peer, const std::string& acc, Json items) {
    for (std::size_t at = 0; at < items.size();) {
        Json part = Json::array();
        for (; at < items.size() && part.size() < protocol::Goods::MAX; ++at) {
            part.push_back(items[at]);
        }
        const Mark mark = _next_mark++;
        // Posted before it is sent, so that the parcel exists by the time either callback looks
        // for its mark.
        _post(acc,
              Json{{"items", part}, {"gold", 0}, {"from", "Correio"}, {"text", "Não coube na sua bolsa."},
                   {"t", _net()._now()}},
              mark);
        _net().hand_over(
            peer, protocol::ChestTake{std::move(part)}, [this, acc, mark] { _acknowledged(acc, mark); },
            [this, acc, mark] { _unmark(acc, mark); });
    }
}

void EconomyServer::_acknowledged(const std::string& acc, Mark mark) {
    std::vector<Mark>& marks = _marks_of(acc);
    // A mark that is gone, as after an earlier confirmation, leaves the box untouched.
    if (std::find(marks.begin(), marks.end(), mark) == marks.end()) {
        return;
    }
    Json& box = _net().accounts.mut(acc)["mail"];
    Json kept = Json::array();
    std::vector<Mark> kept_marks;
    // Both lists are rebuilt in the same pass, which keeps parcels and marks aligned by position.
    for (std::size_t i = 0; i < box.size(); ++i) {
        if (marks[i] != mark) {
            kept.push_back(std::move(box[i]));
            kept_marks.push_back(marks[i]);
        }
    }
    box = std::move(kept);
    marks = std::move(kept_marks);
}

void EconomyServer::_unmark(const std::string& acc, Mark mark) {
    std::vector<Mark>& marks = _marks_of(acc);
    // Freed parcels keep their place in the box, so the next collect takes them in the old order.
    std::replace(marks.begin(), marks.end(), mark, FREE);
}

std::string EconomyServer::_recipient(const std::string& to) const {
    const auto& owners = _net().name_owner;
    // An exact spelling wins, so names that differ only in case can each be reached.
    if (const auto exact = owners.find(to); exact != owners.end()) {
        return exact->second;
    }
    // Otherwise case is ignored, and an empty result means that no name matches.
    const std::string wanted = to_lower(to);
    std::string found;
    for (const auto& [name, acc] : owners) {
        if (to_lower(name) == wanted) {
            found = acc;
        }
    }
    return found;
}

void EconomyServer::c_mail(const protocol::MailAction& call) {
    Net& net = _net();
    const int peer = net._sender();
    const PeerRecord* sender = _in_world(peer);
    if (sender == nullptr) {
        return;
    }
    const std::string acc = sender->acc;
    const std::string& action = call.action.value;
    const Json& items = call.items.value;
    const std::int64_t gold = call.gold.value;
    if (action == "list") {
        _list(peer, acc);
    } else if (action == "collect") {
        _collect(peer, acc);
    } else if (action == "return" || action == "send") {
        // Goods are checked before anything is posted or any fee is counted, for returns and sends
        // alike.
        if (const std::string why = _goods_refusal(items, false); !why.empty()) {
            net.refuse_call(why);
            return;
        }
        if (action == "return") {
            _mail(acc, items, gold, "Correio", "Não coube na sua bolsa.");
            return;
        }
        // Counted for each send that passes the goods check, whether or not the parcel then
        // reaches its recipient.
        _sinks.fees += MAIL_FEE;
        const std::string& to = call.to.value;
        const std::string recipient = _recipient(to);
        // Sending to one's own account is treated like an unknown name: the goods come back by
        // mail.
        if (recipient.empty() || recipient == acc) {
            _mail(acc, items, gold, "Correio", fmt("Destinatário %s não existe.", to.c_str()));
            _notice(peer, "Destinatário não encontrado; seus itens voltaram pela caixa de correio.");
        } else if (gold > 0 && (net.is_new_account(acc) || net.is_new_account(recipient))) {
            _mail(acc, items, gold, "Correio",
                  "Envio devolvido: contas com menos de 24 h de jogo não mandam nem recebem ouro.");
            _notice(peer,
                    "Contas com menos de 24 h de jogo não mandam nem recebem ouro pelo correio. Tudo voltou para a sua "
                    "caixa.");
        } else {
            // The sender's name comes from the server's record of the peer, not from the call.
            const std::string name = sender->name;
            _mail(recipient, items, gold, name, fmt("Encomenda de %s", name.c_str()));
            _notice(peer, fmt("Enviado para %s.", to.c_str()));
        }
    }
}

}  // namespace quelmar
