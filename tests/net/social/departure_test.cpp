// A peer's departure, in its order: the children, the party, those who saw it, its trade, its
// duel, then its record and the files. Invitations to or from it go too.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/social/social_world.hpp"

namespace quelmar {
namespace {

using test::SocialWorld;

// The position of the first event that begins with `prefix`, or -1.
long first(const test::EventLog& log, const std::string& prefix) {
    // Events are plain strings such as "s_party -> 2", so a prefix picks out the kind and the peer
    // whatever follows it.
    const auto it = std::find_if(log.begin(), log.end(), [&](const std::string& e) { return e.starts_with(prefix); });
    return it == log.end() ? -1 : it - log.begin();
}

// Ana is given one of everything that can tie her to another player, with open offers in both
// directions. After she leaves, the order is read from the event log and the tables are checked to
// be empty.
TEST(Departure, GoesInItsOrderAndLeavesNoPartyTradeDuelInvitationOrHitBehind) {
    SocialWorld w;
    const int ana = w.join("Ana");
    const int bia = w.join("Bia");
    const int caio = w.join("Caio");
    const int dan = w.join("Dan");
    w.call(ana, "c_party", Json::array({"invite", bia}));
    w.call(bia, "c_party", Json::array({"accept", ana}));
    // Dan does not answer, so an invitation from the leaver is still pending when she goes.
    w.call(ana, "c_party", Json::array({"invite", dan}));  // left open
    ASSERT_EQ(w.social().parties.size(), 1u);
    w.call(ana, "c_trade", Json::array({"request", caio, Json::array(), 0}));
    w.call(caio, "c_trade", Json::array({"accept", ana, Json::array(), 0}));
    ASSERT_EQ(w.social().trades.size(), 1u);
    w.duel(caio, "challenge", ana);  // an open challenge to the leaver
    w.duel(ana, "challenge", caio);  // and one from it
    w.duel(ana, "challenge", bia);
    w.duel(bia, "accept", ana);
    // Three challenges were made, and Bia's acceptance used up one. The two between Ana and Caio
    // stay open.
    ASSERT_EQ(w.social().duel_invites.size(), 2u);
    // One strike each way puts the leaver into the hit table both as attacker and as victim.
    w.attack(ana, bia);
    w.attack(bia, ana);
    w.run(0.5);  // nothing due
    // Saving must not be due beforehand, or the later check could not tell that the departure
    // itself asked for it.
    ASSERT_FALSE(w.net().store().persist_due());
    // The log is searched for first matches, so the setup's own party, trade and duel messages
    // have to go before the departure.
    w.forget();
    w.net().detach_peer(ana);

    const std::string leaver = std::to_string(ana);
    const long eco = first(w.events, "eco.peer_left " + leaver);
    const long realm = first(w.events, "realm.peer_left " + leaver + " (record)");
    const long pve = first(w.events, "pve.peer_left " + leaver);
    const long party = first(w.events, "s_party -> " + std::to_string(bia));
    const long gone = first(w.events, "s_player_gone -> " + std::to_string(bia));
    const long trade = first(w.events, "s_trade -> " + std::to_string(caio));
    const long duel = first(w.events, "s_duel -> " + std::to_string(bia));
    // A missing event has position -1. Once this one is known to be present, each comparison below
    // also proves that the next event exists, since -1 could not be greater than the position
    // before it.
    ASSERT_NE(eco, -1);
    EXPECT_LT(eco, realm);
    EXPECT_LT(realm, pve);
    EXPECT_LT(pve, party);
    EXPECT_LT(party, gone);
    EXPECT_LT(gone, trade);
    EXPECT_LT(trade, duel);
    // An empty object is how a client learns that it has no party any more.
    EXPECT_EQ(w.args_to(bia, "s_party"), (std::vector<Json>{Json::array({Json::object()})}));
    EXPECT_EQ(w.notices(bia), (std::vector<std::string>{"O grupo foi desfeito."}));
    EXPECT_EQ(w.args_to(caio, "s_trade"), (std::vector<Json>{Json::array({Json{{"active", false}, {"why", "Ana saiu."}}})}));
    EXPECT_EQ(w.args_to(bia, "s_duel"), (std::vector<Json>{Json::array({0, "O duelo terminou (o outro jogador saiu)."})}));
    // Caio's duel ties were only open challenges, and those vanish without a message.
    EXPECT_TRUE(w.args_to(caio, "s_duel").empty());

    EXPECT_EQ(w.net()._p(ana), nullptr);
    EXPECT_TRUE(w.net().store().persist_due());
    EXPECT_TRUE(w.social().duels.empty());
    EXPECT_TRUE(w.social().duel_invites.empty());
    EXPECT_TRUE(w.social().hits.empty());
    EXPECT_TRUE(w.social().parties.empty());
    EXPECT_TRUE(w.social().party_invites.empty());
    EXPECT_TRUE(w.social().trades.empty());
    // The leaver's hits were removed without any death using them up, and the counters must still
    // add up after that.
    EXPECT_TRUE(w.social().hit_books_balance());
}

}  // namespace
}  // namespace quelmar
