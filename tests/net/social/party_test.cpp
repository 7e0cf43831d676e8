// Parties through the in-process link: invitations and their refusals, shared experience,
// loot turns, leaving, the 2-s record, and the friends query.
#include <gtest/gtest.h>

#include "net/social/social_calls.hpp"
#include "net/social/social_table.hpp"

namespace quelmar::test {
namespace {

// Lists the members in the order of the record and puts a star after the leader, so one comparison
// checks who belongs, their order and who leads.
std::vector<std::string> member_names(const Json& info) {
    std::vector<std::string> names;
    for (const Json& m : json_list(info, "members")) {
        names.push_back(json_text(m, "name") + (json_bool(m, "leader") ? "*" : ""));
    }
    return names;
}

TEST(Party, InvitationsAcceptancesAndTheirRefusals) {
    SocialTable t({"Ana", "Bia", "Caio", "Dani", "Eva", "Fabi", "Gil"});
    // Clients and players are addressed by their index in the name list, while the server knows
    // them by peer id, which is what peer() gives. The pump carries the request over and the
    // answers back, so the checks come after it.
    t.client(0).party("invite", t.peer(1));
    t.link.pump();
    EXPECT_TRUE(t.of(0).noticed("Convite de grupo enviado para Bia."));
    ASSERT_EQ(t.of(1).invites.size(), 1u);
    EXPECT_EQ(t.of(1).invites[0], (std::pair<int, std::string>{t.peer(0), "Ana"}));
    // Ana already leads a party of one: nobody else can invite her.
    ASSERT_EQ(t.of(0).parties.size(), 1u);
    EXPECT_EQ(member_names(t.of(0).parties.back()), (std::vector<std::string>{"Ana*"}));
    t.client(2).party("invite", t.peer(0));
    t.link.pump();
    EXPECT_TRUE(t.of(2).noticed("Esse jogador já está num grupo."));

    t.client(1).party("accept", t.peer(0));
    t.link.pump();
    for (const int who : {0, 1}) {
        EXPECT_TRUE(t.of(who).heard("grupo||Bia entrou no grupo.")) << who;
        // Members are listed in the order they joined, and the new record goes to the old member
        // as well as to the new one.
        EXPECT_EQ(member_names(t.of(who).parties.back()), (std::vector<std::string>{"Ana*", "Bia"})) << who;
    }
    EXPECT_EQ(json_text(t.of(1).parties.back(), "loot"), "dano");
    t.client(1).party("invite", t.peer(2));
    t.link.pump();
    EXPECT_TRUE(t.of(1).noticed("Só o líder do grupo convida."));

    // Fabi's invitation comes while there is room; by her accept the party is full.
    t.party_of(0, {2, 3});
    // Ana, Bia, Caio and Dani are in, so a fifth place is free and this invitation is accepted by
    // the server. Eva then takes the place while Fabi's invitation is still open.
    t.client(0).party("invite", t.peer(5));
    t.link.pump();
    t.party_of(0, {4});
    EXPECT_EQ(t.social().parties.at(t.social()._party_of(t.peer(0))).members.size(), 5u);
    // With five members the invitation itself is refused, and the leader is told why.
    t.client(0).party("invite", t.peer(6));
    t.link.pump();
    EXPECT_TRUE(t.of(0).noticed("O grupo já tem 5 jogadores."));
    t.clear_heard();
    t.client(5).party("accept", t.peer(0));
    t.link.pump();
    // The size has to be checked again at the accept, or the earlier invitation would let in a
    // sixth member. A party id of -1 means no party.
    EXPECT_EQ(t.social()._party_of(t.peer(5)), -1);
    EXPECT_TRUE(t.of(5).parties.empty());
    EXPECT_TRUE(t.of(0).lines.empty()) << "a sixth accept stays outside, silently";

    // Oneself is no guest.
    t.client(6).party("invite", t.peer(6));
    t.link.pump();
    EXPECT_TRUE(t.of(6).invites.empty());
    EXPECT_TRUE(t.of(6).notices.empty());
}

TEST(Party, ExperienceSharesAreExactAmongTheMembersInRange) {
    SocialTable t({"Ana", "Bia", "Caio", "Dani", "Eva"});
    // Alone, outside a party: the whole amount comes back, with no line.
    t.client(0).party_xp(1000, "Lobo");
    t.link.pump();
    EXPECT_EQ(t.of(0).world.xp, 1000);
    EXPECT_TRUE(t.of(0).world.messages.empty());
    t.party_of(0, {1, 2, 3, 4});

    // The amount grows by a tenth for each member near beyond the first and is then split evenly.
    // For three near, 1000 x 1.2 / 3 is 400; for five, 1000 x 1.4 / 5 is 280.
    struct Case {
        int near;  // Ana and the next near - 1 members stand close, the others 31 tiles off
        std::int64_t amount;
        std::int64_t share;
    };
    // The last two rows show that the amount is capped at 5,000,000 before the split. With two
    // near, 5,000,000 x 1.1 / 2 gives 2,750,000, whereas 6,000,000 uncapped would give 3,300,000.
    const Case cases[] = {
        {1, 1000, 1000}, {2, 1000, 550}, {3, 1000, 400}, {4, 1000, 325}, {5, 1000, 280},
        {5, 175, 49},  // 175 x 1.4 / 5 is 49 exactly; in reals it comes out as 48.999...
        {1, 6'000'000, 5'000'000}, {2, 6'000'000, 2'750'000},
    };
    for (const Case& c : cases) {
        // Starts at 1 because Ana, the killer, stays where she is and counts as the first one
        // near. With near = 3, members 1 and 2 stand close and 3 and 4 are out of range.
        for (int i = 1; i < 5; ++i) {
            t.move(i, i < c.near ? TilePos{10 + i, 12, 7} : TilePos{10 + 31, 10, 7});
        }
        // This also takes the experience counters back to zero; otherwise a member who was near in
        // the row before could not show 0 in this one.
        t.clear_heard();
        t.client(0).party_xp(c.amount, "Lobo");
        t.link.pump();
        EXPECT_EQ(t.of(0).world.xp, c.share) << c.near << " near, " << c.amount;
        EXPECT_TRUE(t.of(0).world.messages.empty()) << "the killer's own share shows no line";
        for (int i = 1; i < 5; ++i) {
            // Those out of range get no experience, and they do not make the shares of the others
            // smaller either.
            EXPECT_EQ(t.of(i).world.xp, i < c.near ? c.share : 0) << c.near << " near, member " << i;
            if (i < c.near) {
                EXPECT_EQ(t.of(i).world.messages,
                          (std::vector<std::string>{"Grupo: +" + std::to_string(c.share) + " XP (Lobo)"}));
            }
        }
    }
}

TEST(Party, LootGoesByTurnsAmongTheMembersNearTheMonster) {
    SocialTable t({"Ana", "Bia", "Caio"});
    t.party_of(0, {1, 2});
    const TilePos monster{12, 12, 7};
    // Until the leader switches modes, the answer is just the dealer that was passed in.
    EXPECT_EQ(t.social().party_loot_owner(t.peer(1), monster), t.peer(1)) << "by damage, the top dealer keeps it";
    t.client(1).party("loot");
    t.link.pump();
    EXPECT_EQ(json_text(t.of(1).parties.back(), "loot"), "dano") << "only the leader switches";
    t.client(0).party("loot");
    t.link.pump();
    for (const int who : {0, 1, 2}) {
        EXPECT_TRUE(t.of(who).heard("grupo||Loot do grupo: rodízio (cada monstro vai para um membro, na vez)."));
        EXPECT_EQ(json_text(t.of(who).parties.back(), "loot"), "rodizio");
    }

    std::vector<int> owners;
    // Caio is the top dealer in each call, yet the turn decides. Kills 0 to 3 over three members
    // fall to 0, 1, 2 and 0 again.
    for (int kill = 0; kill < 4; ++kill) {
        owners.push_back(t.social().party_loot_owner(t.peer(2), monster));
    }
    EXPECT_EQ(owners, (std::vector<int>{t.peer(0), t.peer(1), t.peer(2), t.peer(0)}));
    // Bia walks off: the counter goes on, over the two still near.
    t.move(1, TilePos{12 + 31, 12, 7});
    owners.clear();
    // Kills 4, 5 and 6 over the two still near, Ana and Caio, give remainders 0, 1 and 0. Members
    // out of range are left out before the turn is taken, so no loot goes to somebody far away.
    for (int kill = 0; kill < 3; ++kill) {
        owners.push_back(t.social().party_loot_owner(t.peer(2), monster));
    }
    EXPECT_EQ(owners, (std::vector<int>{t.peer(0), t.peer(2), t.peer(0)}));
    // With nobody in range there is no turn to take, and the top dealer keeps the loot, as outside
    // the rotation.
    EXPECT_EQ(t.server().party_loot_owner(t.peer(2), TilePos{12, 12, 6}), t.peer(2)) << "nobody near on that floor";

    // The same request switches back, so the command is a toggle and carries no mode.
    t.client(0).party("loot");
    t.link.pump();
    EXPECT_TRUE(t.of(2).heard("grupo||Loot do grupo: por dano (fica com quem causou mais dano)."));
}

TEST(Party, LeavingKickingAndDepartures) {
    SocialTable t({"Ana", "Bia", "Caio", "Dani"});
    t.party_of(0, {1, 2});
    // The leader leaves a party of three: the earliest joiner leads.
    t.client(0).party("leave");
    t.link.pump();
    // The one who leaves is sent an empty record, which clears the party on that client.
    EXPECT_EQ(t.of(0).parties.back(), Json::object());
    EXPECT_EQ(member_names(t.of(2).parties.back()), (std::vector<std::string>{"Bia*", "Caio"}));
    // One of two leaves: the other is told the party is gone.
    t.client(2).party("leave");
    t.link.pump();
    EXPECT_EQ(t.of(1).parties.back(), Json::object());
    EXPECT_TRUE(t.of(1).noticed("O grupo foi desfeito."));
    // A party does not go on with the one member left behind; it is removed from the table, so
    // that player is free to join or found another.
    EXPECT_TRUE(t.social().parties.empty());

    t.party_of(0, {1, 2});
    t.client(1).party("kick", t.peer(2));
    t.link.pump();
    EXPECT_EQ(t.social()._party_of(t.peer(2)), t.social()._party_of(t.peer(0))) << "only the leader kicks";
    t.client(0).party("kick", t.peer(3));
    t.link.pump();
    // Dani is no member, so the leader's kick must not reach her even as a notice.
    EXPECT_FALSE(t.of(3).noticed("Você foi removido do grupo.")) << "nor anyone outside the party";
    t.client(0).party("kick", t.peer(2));
    t.link.pump();
    EXPECT_TRUE(t.of(2).noticed("Você foi removido do grupo."));
    // A kicked member gets the notice and the empty record, while one who leaves by choice is sent
    // the record for the same change.
    EXPECT_EQ(t.of(2).parties.back(), Json::object());
    EXPECT_EQ(member_names(t.of(1).parties.back()), (std::vector<std::string>{"Ana*", "Bia"}));

    // A departure leaves the party as well: the one left behind has no party.
    t.clear_heard();
    t.link.leave(1);
    EXPECT_EQ(t.social()._party_of(t.peer(0)), -1);
    EXPECT_TRUE(t.of(0).noticed("O grupo foi desfeito."));
    EXPECT_TRUE(t.of(1).parties.empty()) << "the leaver is told nothing";
}

TEST(Party, EveryPartyHearsItsRecordEveryTwoSeconds) {
    SocialTable t({"Ana", "Bia", "Caio"});
    t.client(0).party("invite", t.peer(1));  // a party of one, the invitation still open
    t.link.pump();
    t.clear_heard();
    // Six seconds hold three periods of two, hence three records, even for a party of one. Bia has
    // only been invited and gets none.
    t.link.step(6.0);
    EXPECT_EQ(t.of(0).parties.size(), 3u);
    EXPECT_TRUE(t.of(1).parties.empty());
    EXPECT_FALSE(t.client(0).in_party()) << "a party of one shows no panel";
    t.client(1).party("accept", t.peer(0));
    // The two coordinates differ, so a record that swapped them would not pass.
    t.move(1, TilePos{20, 21, 7});
    t.link.step(2.0);
    const Json& last = t.of(0).parties.back();
    // The second member is indexed next, so the test has to stop here if there is none.
    ASSERT_EQ(json_list(last, "members").size(), 2u);
    const Json& bia = json_list(last, "members")[1];
    // The object is compared as a whole, so a missing field fails as well as an extra one. The
    // position must be the one from after the move.
    EXPECT_EQ(bia, (Json{{"peer", t.peer(1)}, {"name", "Bia"}, {"level", 1}, {"hp", t.record(1).hp},
                         {"max_hp", t.record(1).max_hp}, {"x", 20}, {"y", 21}, {"z", 7}, {"leader", false}}));
    EXPECT_TRUE(t.client(0).in_party());
    EXPECT_TRUE(t.of(2).parties.empty());
}

TEST(Friends, TheFirstHundredNamesAnyLetterCaseOnlineExactSpellingKnown) {
    SocialTable t({"Ana", "Bia"});
    // Marks the name as taken by an account although nobody is playing it, which makes it known
    // but offline.
    t.server().name_owner["Zeca"] = "zeca";
    std::vector<std::string> names{"bIA", "Zeca", "zeca", "Ninguem"};
    // Four names are there already, so this adds "Amigo 0" to "Amigo 145" and stops at 150.
    for (int i = 0; names.size() < 150; ++i) {
        names.push_back("Amigo " + std::to_string(i));
    }
    names.push_back("Ana");  // the 151st: never looked at
    t.link.game(0).friends = names;
    t.client(0).request_friends();
    t.link.pump();
    ASSERT_EQ(t.of(0).friends.size(), 1u);
    const Json& st = t.of(0).friends[0];
    // Answers are keyed by the name as it was asked, so "Zeca" and "zeca" count as two of the
    // hundred.
    EXPECT_EQ(st.size(), 100u);
    // Players online are found in any letter case, but a player offline must be spelled exactly,
    // which is why "zeca" below does not exist while "Zeca" does.
    EXPECT_EQ(st["bIA"], (Json{{"online", true}, {"level", 1}, {"cls", t.record(1).cls}}));
    EXPECT_EQ(st["Zeca"], (Json{{"online", false}, {"exists", true}}));
    EXPECT_EQ(st["zeca"], (Json{{"online", false}, {"exists", false}}));
    EXPECT_EQ(st["Ninguem"], (Json{{"online", false}, {"exists", false}}));
    // Ana is online, so if the list had been read that far she would have an entry.
    EXPECT_FALSE(st.contains("Ana"));
}

}  // namespace
}  // namespace quelmar::test
