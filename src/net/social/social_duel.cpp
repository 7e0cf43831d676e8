// Duels: a challenge, its acceptance, and the loser's report. `duels` is written for both sides
// or for neither, so a duel never outlives its other half.
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/social/social_server.hpp"

namespace quelmar {

void SocialServer::_register_duels() {
    _owner.on<protocol::DuelAction>([this](const protocol::DuelAction& c) { c_duel(c); });
}

// Handles the three duel actions by name; another name does nothing. Both players need a record
// and must differ before an action is looked at.
void SocialServer::c_duel(const protocol::DuelAction& call) {
    Net& net = _owner;
    const int me = net._sender();
    const int other = call.other.value;
    const PeerRecord* mine = net._p(me);
    const PeerRecord* theirs = net._p(other);
    if (mine == nullptr || theirs == nullptr || me == other) {
        return;
    }
    const std::string& action = call.action.value;
    const bool both_free = !duels.contains(me) && !duels.contains(other);
    if (action == "challenge") {
        if (!mine->in_world || !theirs->in_world) {
            return;
        }
        if (!both_free) {
            _notice(me, "Alguém já está em duelo.");
            return;
        }
        // Keyed by the invited player, so a newer challenge replaces an older one, and accepting
        // must name the latest challenger.
        duel_invites[other] = me;
        net.send(other, protocol::DuelRequest{me, mine->name});
        _notice(me, "Desafio enviado para " + theirs->name + ".");
    } else if (action == "accept") {
        const auto invite = duel_invites.find(me);
        if (invite == duel_invites.end() || invite->second != other) {
            return;
        }
        // Used up before the checks below, so an acceptance that fails them needs a new challenge.
        duel_invites.erase(invite);
        // The challenger may have started another duel since: accepting then would break it.
        if (!mine->in_world || !theirs->in_world || !both_free) {
            _notice(me, "Alguém já está em duelo.");
            return;
        }
        duels[me] = other;
        duels[other] = me;
        net.send(me, protocol::Duel{other, "Duelo contra " + theirs->name + " começou! Ninguém perde nada."});
        net.send(other, protocol::Duel{me, "Duelo contra " + mine->name + " começou! Ninguém perde nada."});
    } else if (action == "lost") {
        // The loser reports, and only against the opponent the duel is recorded with. A repeated
        // report finds no entry and stops here.
        const auto duel = duels.find(me);
        if (duel == duels.end() || duel->second != other) {
            return;
        }
        duels.erase(me);
        duels.erase(other);
        // Copied before duel_finished runs, so the texts below do not depend on the records after
        // that call.
        const std::string loser = mine->name;
        const std::string winner = theirs->name;
        // A ranked arena match settles itself.
        if (net.eco().duel_finished(me, other)) {
            return;
        }
        net.send(me, protocol::Duel{0, "Você perdeu o duelo para " + winner + "."});
        net.send(other, protocol::Duel{0, "Você venceu o duelo contra " + loser + "!"});
        net._broadcast_chat("sistema", "", winner + " venceu " + loser + " num duelo.", true);
    }
}

// Clears what a departing player leaves behind: the challenge it received, those it sent, and its
// duel.
void SocialServer::duel_left(int peer) {
    duel_invites.erase(peer);
    std::erase_if(duel_invites, [peer](const auto& invite) { return invite.second == peer; });
    const auto duel = duels.find(peer);
    if (duel == duels.end()) {
        return;
    }
    // Copied out first, because erasing the entry invalidates the iterator it is read from.
    const int other = duel->second;
    duels.erase(duel);
    duels.erase(other);
    // Both halves are gone by now even if the opponent has no record; just the message depends on
    // one.
    if (_owner._p(other) != nullptr) {
        _owner.send(other, protocol::Duel{0, "O duelo terminou (o outro jogador saiu)."});
    }
}

}  // namespace quelmar
