// A peer's departure, in its order: the children, the party, those who saw it, its trade, its
// duel, then its record and the files.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/social/social_world.hpp"

namespace quelmar {
namespace {

using test::SocialWorld;

// The position of the first event that begins with `prefix`, or -1.
long first(const test::EventLog& log, const std::string& prefix) {
    const auto it = std::find_if(log.begin(), log.end(), [&](const std::string& e) { return e.starts_with(prefix); });
    return it == log.end() ? -1 : it - log.begin();
}

TEST(Departure, GoesInItsOrderAndLeavesNoDuelInvitationOrHitBehind) {
    SocialWorld w;
    const int ana = w.join("Ana");
    const int bia = w.join("Bia");
    const int caio = w.join("Caio");
    w.duel(caio, "challenge", ana);  // an open challenge to the leaver
    w.duel(ana, "challenge", caio);  // and one from it
    w.duel(ana, "challenge", bia);
    w.duel(bia, "accept", ana);
    ASSERT_EQ(w.social().duel_invites.size(), 2u);
    w.attack(ana, bia);
    w.attack(bia, ana);
    w.run(0.5);  // nothing due
    ASSERT_FALSE(w.net().store().persist_due());
    w.forget();
    w.net().detach_peer(ana);

    const std::string leaver = std::to_string(ana);
    const long eco = first(w.events, "eco.peer_left " + leaver);
    const long realm = first(w.events, "realm.peer_left " + leaver + " (record)");
    const long pve = first(w.events, "pve.peer_left " + leaver);
    const long gone = first(w.events, "s_player_gone -> " + std::to_string(bia));
    const long duel = first(w.events, "s_duel -> " + std::to_string(bia));
    ASSERT_NE(eco, -1);
    EXPECT_LT(eco, realm);
    EXPECT_LT(realm, pve);
    EXPECT_LT(pve, gone);
    EXPECT_LT(gone, duel);
    EXPECT_EQ(w.args_to(bia, "s_duel"), (std::vector<Json>{Json::array({0, "O duelo terminou (o outro jogador saiu)."})}));
    EXPECT_TRUE(w.args_to(caio, "s_duel").empty());

    EXPECT_EQ(w.net()._p(ana), nullptr);
    EXPECT_TRUE(w.net().store().persist_due());
    EXPECT_TRUE(w.social().duels.empty());
    EXPECT_TRUE(w.social().duel_invites.empty());
    EXPECT_TRUE(w.social().hits.empty());
    EXPECT_TRUE(w.social().hit_books_balance());
}

}  // namespace
}  // namespace quelmar
