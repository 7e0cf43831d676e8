// The bounty board: gold on the head of an unjust killer, claimed by whoever fells the hero.
#include <algorithm>

#include "engine/format.hpp"
#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/realm/realm.hpp"
#include "net/realm/realm_server.hpp"
#include "net/social/social_server.hpp"

namespace quelmar {

namespace {

constexpr const char* BOARD = "Quadro de Recompensas";

}  // namespace

// The gold is treated as already paid by the sender: a refusal mails it back, and an accepted
// bounty adds it to the record.
void RealmServer::_post_bounty(int peer, const PeerRecord& me, const protocol::RealmAction& call) {
    Net& net = _net();
    const std::string target(trim(call.arg.value));
    const std::int64_t gold = call.num.value;
    const auto owner = net.name_owner.find(target);
    // The target must be a registered name, spelled as name_owner holds it, and not the poster in
    // any letter case.
    bool accepted = owner != net.name_owner.end() && gold >= RealmRules::BOUNTY_MIN && to_lower(target) != to_lower(me.name);
    if (accepted) {
        const double now = net._now();
        bool recent = false;
        // One unjust kill inside the window is enough; entries that are not numbers are passed
        // over. Failing that, a skull of 2 or more also qualifies.
        for (const Json& at : json_list(net.accounts.get(owner->second), "unjust")) {
            recent = recent || (at.is_number() && at.get<double>() > now - RealmRules::BOUNTY_WINDOW);
        }
        accepted = recent || net.social_server()._skull_of(owner->second) >= 2;
    }
    const std::string key = to_lower(target);
    // A record kept aside as damaged is not built over; a sum never passes what gold can be.
    if (accepted && (_bounties_aside.contains(key) ||
                     (_bounties.contains(key) && _bounties.at(key).gold > protocol::GOLD_MAX - gold))) {
        accepted = false;
    }
    if (!accepted) {
        if (gold > 0) {
            _mail(me.acc, Json::array(), gold, BOARD, "Recompensa recusada: devolvido.");
        }
        _notice(peer, fmt("Só dá para pôr recompensa (mínimo %d) em quem matou injustamente nos últimos 7 dias.",
                          static_cast<int>(RealmRules::BOUNTY_MIN)));
        return;
    }
    BountyRecord& record = _bounties[key];
    // An empty name marks a record just created by the lookup above.
    if (record.name.empty()) {
        record.name = target;
    }
    record.gold += gold;
    // Someone who pays twice is listed once, though both sums count.
    if (std::find(record.from.begin(), record.from.end(), me.name) == record.from.end()) {
        record.from.push_back(me.name);
    }
    _world_chat(fmt("Nova recompensa: %lld de ouro pela cabeça de %s (total %lld).", static_cast<long long>(gold),
                    target.c_str(), static_cast<long long>(record.gold)));
}

void RealmServer::claim_bounty(int killer, int victim) {
    Net& net = _net();
    const PeerRecord* k = net._p(killer);
    const PeerRecord* v = net._p(victim);
    if (k == nullptr || v == nullptr) {
        return;
    }
    const auto found = _bounties.find(to_lower(v->name));
    if (found == _bounties.end()) {
        return;
    }
    // -1 stands for no party, so two players without one are not taken for companions.
    const int party = net.social_server()._party_of(killer);
    // Guild and party companions cannot collect; the bounty stays on the board for another killer.
    if ((!k->guild.empty() && k->guild == v->guild) || (party != -1 && party == net.social_server()._party_of(victim))) {
        return;
    }
    // Copied because the record is erased next, before the payment, so a later kill finds nothing
    // to claim.
    const BountyRecord bounty = found->second;
    _bounties.erase(found);
    _mail(k->acc, Json::array(), bounty.gold, BOARD, "Recompensa por " + bounty.name + ".");
    _world_chat(fmt("%s cobrou a recompensa de %lld de ouro pela cabeça de %s!", k->name.c_str(),
                    static_cast<long long>(bounty.gold), bounty.name.c_str()));
}

Json RealmServer::_bounty_list() const {
    std::vector<const BountyRecord*> all;
    for (const auto& [key, record] : _bounties) {
        all.push_back(&record);
    }
    // Highest sum first, with ties left in the order of the map. Sorting comes before the cut to
    // BOARD_MAX, so the smallest bounties are the ones left out.
    std::stable_sort(all.begin(), all.end(), [](const BountyRecord* a, const BountyRecord* b) { return a->gold > b->gold; });
    Json out = Json::array();
    for (std::size_t i = 0; i < all.size() && i < RealmRules::BOARD_MAX; ++i) {
        out.push_back(all[i]->entry());
    }
    return out;
}

}  // namespace quelmar
