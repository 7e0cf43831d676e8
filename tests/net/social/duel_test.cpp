// Duels: challenges, acceptances that cross, the loser's report, arena results and departures.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/social/social_world.hpp"

namespace quelmar {
namespace {

using test::SocialWorld;

// Each entry's opponent names it back, and nobody duels itself.
bool symmetric(const std::map<int, int>& duels) {
    // With 1 and 2 naming each other the map passes. With 1 to 2, 2 to 3 and 3 to 2 it fails at 1,
    // because 2 names somebody else. An empty map passes.
    return std::all_of(duels.begin(), duels.end(), [&](const auto& entry) {
        const auto back = duels.find(entry.second);
        return entry.first != entry.second && back != duels.end() && back->second == entry.first;
    });
}

// Puts the opponent's id in front of the text, so one comparison covers both. An id of 0 means
// that the player is no longer in a duel.
std::vector<std::string> duel_texts(const SocialWorld& w, int peer) {
    std::vector<std::string> out;
    for (const Json& args : w.args_to(peer, "s_duel")) {
        out.push_back(std::to_string(args[0].get<int>()) + " " + args[1].get<std::string>());
    }
    return out;
}

TEST(Duels, ChallengeAndAcceptStartADuelOnBothSides) {
    SocialWorld w;
    const int ana = w.join("Ana");
    const int bia = w.join("Bia");
    w.forget();
    w.duel(ana, "challenge", bia);
    // The request carries the challenger's id, which the other side sends back with its accept.
    EXPECT_EQ(w.args_to(bia, "s_duel_request"), (std::vector<Json>{Json::array({ana, "Ana"})}));
    EXPECT_EQ(w.notices(ana), (std::vector<std::string>{"Desafio enviado para Bia."}));
    w.duel(bia, "accept", ana);
    // One duel is two entries, one under each player, so either side can look up its opponent
    // directly.
    EXPECT_EQ(w.social().duels, (std::map<int, int>{{ana, bia}, {bia, ana}}));
    EXPECT_EQ(duel_texts(w, ana), (std::vector<std::string>{std::to_string(bia) + " Duelo contra Bia começou! Ninguém perde nada."}));
    EXPECT_EQ(duel_texts(w, bia), (std::vector<std::string>{std::to_string(ana) + " Duelo contra Ana começou! Ninguém perde nada."}));
    EXPECT_TRUE(w.social().duel_invites.empty());
}

// A challenges B and C; C accepts. B's later accept must not start a second duel for A.
TEST(Duels, AnAcceptThatCrossesARunningDuelIsRefused) {
    SocialWorld w;
    const int a = w.join("Ana");
    const int b = w.join("Bia");
    const int c = w.join("Caio");
    w.duel(a, "challenge", b);
    w.duel(a, "challenge", c);
    // This uses up Ana's challenge to Caio. Her challenge to Bia was made earlier and is answered
    // only after the duel has begun.
    w.duel(c, "accept", a);
    w.forget();
    w.duel(b, "accept", a);
    EXPECT_EQ(w.notices(b), (std::vector<std::string>{"Alguém já está em duelo."}));
    // Had the late accept gone through, Ana's entry would point to Bia while Caio's still pointed
    // to Ana, which is the lopsided state that symmetric() catches.
    EXPECT_EQ(w.social().duels, (std::map<int, int>{{a, c}, {c, a}}));
    EXPECT_TRUE(symmetric(w.social().duels));
    EXPECT_TRUE(w.args_to(a, "s_duel").empty());
    // B hitting A in town is still refused: B is nobody's opponent.
    w.record(a).pos = {3, 3, 7};
    w.record(b).pos = {4, 3, 7};
    // The answer is the reason for a refusal, and an empty string means that the attack is
    // allowed.
    EXPECT_EQ(w.social()._can_attack(b, a), "Não há combate dentro da cidade.");
    // And a challenge to someone duelling is refused at once.
    w.duel(b, "challenge", c);
    // Bia has collected an earlier notice with the same text since the last forget, so the newest
    // one is read.
    EXPECT_EQ(w.notices(b).back(), "Alguém já está em duelo.");
}

TEST(Duels, AcceptsFromOthersChallengesToOneselfAndMisnamedLossesDoNothing) {
    SocialWorld w;
    const int a = w.join("Ana");
    const int b = w.join("Bia");
    const int c = w.join("Caio");
    w.forget();
    // Neither request makes sense, and both are dropped without a notice, a message or a stored
    // challenge.
    w.duel(a, "challenge", a);
    w.duel(b, "accept", c);  // Caio never challenged Bia
    EXPECT_TRUE(w.sink.sent.empty());
    EXPECT_TRUE(w.social().duel_invites.empty());

    w.duel(a, "challenge", b);
    w.duel(b, "accept", a);
    w.forget();
    // A loss counts only if it names the reporter's own opponent. Ana names a bystander here, and
    // next the bystander names Ana; the running duel, two entries in the map, survives both.
    w.duel(a, "lost", c);
    w.duel(c, "lost", a);
    EXPECT_TRUE(w.sink.sent.empty());
    EXPECT_EQ(w.social().duels.size(), 2u);
}

TEST(Duels, TheLoserReportsAndEverybodyHearsWhoWon) {
    SocialWorld w;
    const int a = w.join("Ana");
    const int b = w.join("Bia");
    const int viewer = w.join("Caio");
    w.duel(a, "challenge", b);
    w.duel(b, "accept", a);
    w.forget();
    // The report comes from the loser and names the winner, so a client can give a duel away but
    // not claim one.
    w.duel(b, "lost", a);
    EXPECT_EQ(duel_texts(w, b), (std::vector<std::string>{"0 Você perdeu o duelo para Ana."}));
    EXPECT_EQ(duel_texts(w, a), (std::vector<std::string>{"0 Você venceu o duelo contra Bia!"}));
    // A system line has an empty sender and the id 0, and it reaches a player who had no part in
    // the duel.
    EXPECT_EQ(w.lines(viewer), (std::vector<Json>{Json::array({"sistema", "", "Ana venceu Bia num duelo.", 0})}));
    EXPECT_TRUE(w.social().duels.empty());
    // The economy stub is told the loser first and the winner second, once for the duel.
    EXPECT_EQ(std::count(w.events.begin(), w.events.end(), "duel_finished " + std::to_string(b) + " " + std::to_string(a)), 1);
}

TEST(Duels, AnArenaMatchSettlesItselfWithoutDuelMessages) {
    SocialWorld w;
    const int a = w.join("Ana");
    const int b = w.join("Bia");
    // Written straight into the map, with no challenge or accept, so no invitation lies behind
    // this pair.
    w.social().duels = {{a, b}, {b, a}};  // the arena puts its pairs here
    w.eco->arena_match = true;
    w.forget();
    w.duel(a, "lost", b);
    EXPECT_TRUE(w.args_to(a, "s_duel").empty());
    EXPECT_TRUE(w.args_to(b, "s_duel").empty());
    EXPECT_TRUE(w.lines(b).empty());
    EXPECT_TRUE(w.social().duels.empty());
    // The log records messages sent as well as calls, so being equal to this single entry means
    // that nobody was sent anything.
    EXPECT_EQ(w.events, (std::vector<std::string>{"duel_finished " + std::to_string(a) + " " + std::to_string(b)}));
}

TEST(Duels, DuellersOfAnyLevelFightInTownWithoutMarks) {
    SocialWorld w;
    // Both stand in town, and Ana is below the level that fights outside a duel need. Either rule
    // would refuse the strikes if the duel did not come first.
    const int a = w.join("Ana", {3, 3, 7}, 5);
    const int b = w.join("Bia", {4, 3, 7}, 50);
    w.duel(a, "challenge", b);
    w.duel(b, "accept", a);
    w.forget();
    w.attack(a, b, 100);
    w.attack(b, a, 100);
    EXPECT_EQ(w.args_to(b, "s_damage"), (std::vector<Json>{Json::array({a, 100, 0})})) << "within level 5's cap of 165";
    EXPECT_EQ(w.args_to(a, "s_damage").size(), 1u);
    EXPECT_TRUE(w.args_to(a, "s_skull_self").empty());
    EXPECT_TRUE(w.args_to(b, "s_skull_self").empty());
    // Strikes in a duel are not noted as aggression, so they give nobody a right to strike back
    // later.
    EXPECT_TRUE(w.record(a).attacked.empty());
}

}  // namespace
}  // namespace quelmar
