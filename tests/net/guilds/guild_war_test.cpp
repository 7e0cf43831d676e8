/*
 * Drives guild wars the way clients do, through wager and guild calls on a simulated server, then
 * checks the stored guild records, chat lines and mailed gold. A wager call leaves gold pending
 * for the guild call that follows, so the wager has to come first; a stake then sits in an offer
 * or a war until it is paid out or mailed back. Scripted tests follow single outcomes, while a
 * seeded random run checks that no gold appears or vanishes between those places. Every test
 * builds a fresh world, so mailbox sizes and last-line checks depend on the earlier steps of the
 * same test.
 */
#include <gtest/gtest.h>

#include <random>

#include "net/economy/ledger.hpp"
#include "net/guilds/guild_world.hpp"

namespace quelmar::test {
namespace {

// Two official guilds, each of four members standing outside town.
struct TwoGuilds {
    // Must stay the first member: the two guilds below are founded by initialisers that call into
    // it, and members are initialised in declaration order. That order also fixes the order of
    // joining, Lobos before Corvos.
    GuildWorld w;
    std::vector<int> lobos = w.found("Lobos", {"Zeca", "Bia", "Caio", "Duda"});
    std::vector<int> corvos = w.found("Corvos", {"Ana", "Rui", "Teo", "Lia"});

    // The terms travel as one number, days times a thousand plus the kills needed: 1005 is stored
    // as 1 day and goal 5. A wager of 0 sends no wager call at all.
    void declare(std::int64_t num, std::int64_t wager) {
        if (wager > 0) {
            w.wager(lobos[0], wager);
        }
        w.guild(lobos[0], "war", "Corvos", num);
    }
    // Here num repeats the terms the leader believes he is accepting, and a mismatch is refused.
    // Passing 0 accepts whatever is on offer, as the deadline test does with terms 1500.
    void accept(std::int64_t num, std::int64_t wager) {
        if (wager > 0) {
            w.wager(corvos[0], wager);
        }
        w.guild(corvos[0], "accept_war", "Lobos", num);
    }
    // Looks at the Lobos record only; a war is stored in both guilds, so tests that care about the
    // other copy check it themselves.
    bool at_war() { return json_object(w.g("Lobos"), "wars").contains("Corvos"); }
    // `side` chooses whose copy of the war is read and `of` whose kills are counted, so one score
    // can be compared across both copies.
    std::int64_t score(const std::string& side, const std::string& of) {
        return json_int(json_object(json_object(w.g(side), "wars")[side == "Lobos" ? "Corvos" : "Lobos"], "score"), of);
    }
    // Reports the death straight to the guild server without any fight, so repeated kills of one
    // victim can be scripted.
    void kill(int killer, int victim) { w.guilds()._war_kill(killer, victim); }
};

TEST(GuildWar, DeclaredAcceptedScoredAndWonPaysTheWinnersLeader) {
    TwoGuilds t;
    t.declare(1005, 50'000);
    // An offer is kept in the record of the guild that receives it, under the declarer's name.
    const Json offer = json_object(t.w.g("Corvos"), "war_offers")["Lobos"];
    EXPECT_EQ(offer, (Json{{"goal", 5}, {"wager", 50'000}, {"days", 1}}));
    EXPECT_EQ(t.w.guild_lines(t.corvos[2]).back(),
              "A guilda Lobos declarou guerra (5 mortes para vencer em até 1 dias, aposta 50000 de ouro). O líder pode aceitar "
              "na janela da guilda (U).");
    t.accept(1005, 50'000);
    ASSERT_TRUE(t.at_war());
    EXPECT_EQ(json_object(t.w.g("Corvos"), "wars")["Lobos"], json_object(t.w.g("Lobos"), "wars")["Corvos"]);
    // Stops one short of the goal of 5, because the next kill removes the war and its score with
    // it.
    for (int i = 0; i < 4; ++i) {
        t.kill(t.lobos[1], t.corvos[1]);
    }
    EXPECT_EQ(t.score("Lobos", "Lobos"), 4);
    EXPECT_EQ(t.score("Corvos", "Lobos"), 4);
    EXPECT_EQ(t.w.guild_lines(t.corvos[1]).back(), "Guerra: Rui caiu para Bia (Lobos 4/5).");
    EXPECT_EQ(t.w.guild_lines(t.lobos[2]).back(), "Guerra: Bia derrubou Rui (4/5).");
    t.kill(t.lobos[1], t.corvos[1]);
    EXPECT_FALSE(t.at_war());
    EXPECT_TRUE(json_object(t.w.g("Corvos"), "wars").empty());
    ASSERT_EQ(t.w.mail(t.lobos[0]).size(), 1U);
    // Two stakes of 50000 make 100000, and a tenth is kept.
    EXPECT_EQ(t.w.mail(t.lobos[0])[0].gold, 90'000);
    EXPECT_EQ(t.w.mail(t.lobos[0])[0].text, "Prêmio da guerra contra Corvos");
    EXPECT_EQ(t.w.system_lines(t.corvos[3]).back(), "A guilda Lobos venceu a guerra contra Corvos!");
}

TEST(GuildWar, TheDeadlineEndsEvenWarsWithBothWagersBack) {
    // A draw and a one-kill lead. Both stay far below the goal of 500 packed in 1500, so the
    // deadline has to end the war.
    for (const auto& [lobos_kills, corvos_kills] : {std::pair{7, 7}, std::pair{8, 7}}) {
        SCOPED_TRACE(lobos_kills);
        TwoGuilds t;
        t.declare(1500, 1000);
        t.accept(0, 1000);
        for (int i = 0; i < lobos_kills; ++i) {
            t.kill(t.lobos[0], t.corvos[0]);
        }
        for (int i = 0; i < corvos_kills; ++i) {
            t.kill(t.corvos[0], t.lobos[0]);
        }
        t.w.later(86400);
        t.w.run(31);
        EXPECT_FALSE(t.at_war());
        // A draw returns each stake of 1000 whole. At 8 to 7 the leading guild wins without
        // reaching the goal: 2000 less 200 is 1800, and the other side gets nothing.
        if (lobos_kills == corvos_kills) {
            EXPECT_EQ(t.w.mail(t.lobos[0]).at(0).gold, 1000);
            EXPECT_EQ(t.w.mail(t.corvos[0]).at(0).text, "A guerra terminou empatada: aposta devolvida.");
            EXPECT_EQ(t.w.system_lines(t.lobos[1]).back(), "O prazo da guerra entre Corvos e Lobos acabou: empate em 7 mortes.");
        } else {
            EXPECT_EQ(t.w.mail(t.lobos[0]).at(0).gold, 1800);
            EXPECT_TRUE(t.w.mail(t.corvos[0]).empty());
        }
    }
}

TEST(GuildWar, RefusalsGiveTheWagerBack) {
    TwoGuilds t;
    // A founding guild neither declares nor is declared on.
    const std::vector<int> young = t.w.found("Filhotes", {"Nico", "Gui", "Lu"});
    t.w.wager(young[0], 300);
    t.w.guild(young[0], "war", "Lobos", 10);
    EXPECT_EQ(t.w.notices(young[0]).back(), "Guildas em fundação (menos de 4 membros) não entram em guerra.");
    EXPECT_EQ(t.w.mail(young[0]).at(0).gold, 300);
    // Not the leader.
    t.w.wager(t.lobos[1], 200);
    t.w.guild(t.lobos[1], "war", "Corvos", 10);
    EXPECT_EQ(t.w.notices(t.lobos[1]).back(),
              "Só o líder declara guerra, a uma guilda que exista e com quem ainda não estão em guerra.");
    // The refund goes to the member who sent the gold, not to the leader. This parcel is the first
    // of the two counted in this mailbox further down.
    EXPECT_EQ(t.w.mail(t.lobos[1]).at(0).gold, 200);

    // An acceptance without the wager.
    t.declare(1010, 100'000);
    // With 0 there are no terms to mismatch, so the missing stake alone causes the refusal. The
    // offer stays open for the next attempts.
    t.w.guild(t.corvos[0], "accept_war", "Lobos", 0);
    EXPECT_EQ(t.w.notices(t.corvos[0]).back(), "Para aceitar, a sua guilda também aposta 100000 de ouro.");
    EXPECT_FALSE(t.at_war());
    // The offer changed since the leader looked: refused, the wager back.
    t.w.wager(t.corvos[0], 100'000);
    // The stake is sufficient this time; 2010 asks for two days while the offer made with 1010 has
    // one.
    t.w.guild(t.corvos[0], "accept_war", "Lobos", 2010);
    EXPECT_FALSE(t.at_war());
    EXPECT_EQ(t.w.mail(t.corvos[0]).back().gold, 100'000);

    // The leadership changes, then the offer is refused: the present leader gets the wager.
    t.w.guild(t.lobos[0], "leave");
    t.w.forget();
    t.w.guild(t.corvos[0], "refuse_war", "Lobos");
    ASSERT_EQ(t.w.mail(t.lobos[1]).size(), 2U);
    EXPECT_EQ(t.w.mail(t.lobos[1]).back().gold, 100'000);
    EXPECT_EQ(t.w.mail(t.lobos[1]).back().text, "Corvos recusou a guerra: aposta devolvida.");
    EXPECT_EQ(t.w.guild_lines(t.lobos[2]).back(), "Corvos recusou a guerra.");
    EXPECT_TRUE(t.w.mail(t.lobos[0]).empty());
}

TEST(GuildWar, WagersTheServerWouldDropGoBackByMail) {
    TwoGuilds t;
    // An older pending amount replaced by a newer one.
    t.w.wager(t.lobos[0], 10);
    t.w.wager(t.lobos[0], 20);
    // One pending amount is held per player: the 20 displaces the 10, which is mailed back.
    EXPECT_EQ(t.w.mail(t.lobos[0]).at(0).gold, 10);
    // What the clamp cuts, and a replaced offer's wager.
    t.w.wager(t.lobos[0], 100'000'007);
    t.w.guild(t.lobos[0], "war", "Corvos", 1005);
    // A stake is capped at 100000000, so 7 of the 100000007 comes back at once and the rest is
    // held by the offer.
    EXPECT_EQ(t.w.mail(t.lobos[0]).back().gold, 7);
    t.declare(1006, 5);
    EXPECT_EQ(t.w.mail(t.lobos[0]).back().gold, 100'000'000);
    EXPECT_EQ(json_object(t.w.g("Corvos"), "war_offers")["Lobos"]["wager"], 5);
    // An excess at acceptance.
    t.accept(1006, 9);
    EXPECT_TRUE(t.at_war());
    // The acceptor matches the offered stake of 5, and 9 less 5 is returned.
    EXPECT_EQ(t.w.mail(t.corvos[0]).back().gold, 4);
    // A pending amount at departure, even though the peer is gone.
    t.w.wager(t.corvos[1], 33);
    t.w.leave_peer(t.corvos[1]);
    // The mailbox is looked up by account name because the peer's record cannot be relied on after
    // the departure. Rui was the sixth to join, hence the 6.
    EXPECT_EQ(t.w.mail_of("crui" + std::to_string(6)).back().gold, 33);
}

TEST(GuildWar, ADissolutionPaysEverySumItHeld) {
    TwoGuilds t;
    const std::vector<int> lone = t.w.found("Ursos", {"Ivo", "Gil", "Max", "Léo"});
    // Ursos at war with Lobos, offered war to Corvos, and offered war by Corvos.
    t.w.wager(lone[0], 100);
    t.w.guild(lone[0], "war", "Lobos", 1010);
    t.w.wager(t.lobos[0], 100);
    t.w.guild(t.lobos[0], "accept_war", "Ursos", 0);
    t.w.wager(lone[0], 40);
    t.w.guild(lone[0], "war", "Corvos", 1010);
    t.w.wager(t.corvos[0], 60);
    t.w.guild(t.corvos[0], "war", "Ursos", 1010);
    t.w.guild(lone[0], "deposit", "", 500);
    // The leader goes last, so leadership does not pass to anyone else before the guild dissolves
    // and its sums are owed to Ivo.
    for (const int p : {lone[1], lone[2], lone[3], lone[0]}) {
        t.w.guild(p, "leave");
    }
    EXPECT_FALSE(t.w.net().guilds.contains("Ursos"));
    EXPECT_TRUE(json_object(t.w.g("Lobos"), "wars").empty());
    EXPECT_TRUE(json_object(t.w.g("Corvos"), "war_offers").empty());
    std::int64_t ivo = 0;
    // Adds up the whole mailbox, so the check does not depend on how many parcels carry the money
    // or in what order. The 100 staked on the lost war must not be among them.
    for (const auto& parcel : t.w.mail(lone[0])) {
        ivo += parcel.gold;
    }
    EXPECT_EQ(ivo, 500 + 40);                            // the bank and its own offer
    EXPECT_EQ(t.w.mail(t.lobos[0]).back().gold, 180);    // the war, won by the other side
    EXPECT_EQ(t.w.mail(t.corvos[0]).back().gold, 60);    // its offer, refused
}

// Gold handed over = mailed + banks + pending + stakes + the tenth kept from settled wars, after
// every step of a random run over three guilds.
TEST(GuildWar, TheLedgerHoldsOverARandomRun) {
    GuildWorld w;
    const std::vector<std::string> names{"Lobos", "Corvos", "Ursos"};
    std::vector<std::vector<int>> peers;
    const char* people[3][5] = {{"Zeca", "Bia", "Caio", "Duda", "Edu"},
                                {"Ana", "Rui", "Teo", "Lia", "Gabi"},
                                {"Ivo", "Gil", "Max", "Leo", "Nina"}};
    for (int g = 0; g < 3; ++g) {
        peers.push_back(w.found(names[static_cast<std::size_t>(g)],
                                {people[g][0], people[g][1], people[g][2], people[g][3], people[g][4]}));
    }
    // A fixed seed makes a failing step repeatable. The generator's sequence is set by the
    // standard, and `pick` takes a plain remainder because the library's distributions may differ
    // between implementations.
    std::mt19937 rng(7);
    std::int64_t handed = 0;
    std::int64_t kept = 0;
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // A war is counted once in each guild's record, which yields both stakes: a wager of 3000 adds
    // 6000. An offer lies in the receiver's record alone and adds its single stake.
    const auto held_by_guilds = [&] {
        std::int64_t total = 0;
        for (const auto& [name, record] : w.net().guilds) {
            total += json_int(record, "bank");
            for (const auto& [other, war] : json_object(record, "wars").items()) {
                total += json_int(war, "wager");
            }
            for (const auto& [other, offer] : json_object(record, "war_offers").items()) {
                total += GuildStore::offer_of(offer).wager;
            }
        }
        return total;
    };
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        const int g = pick(3);
        // Always a different guild from g: with g = 2 the two picks give 0 and 1.
        const int other = (g + 1 + pick(2)) % 3;
        const auto& mine = peers[static_cast<std::size_t>(g)];
        const int actor = mine[static_cast<std::size_t>(pick(2))];  // the leader or the next
        // Actors can disconnect and guilds can dissolve during the run; such a step changes
        // nothing, so its checks are skipped too.
        if (w.net()._p(actor) == nullptr || !w.net().guilds.contains(names[static_cast<std::size_t>(g)])) {
            continue;
        }
        // War calls and kills own several of the eleven numbers so that wars start and get fought;
        // only 10 reaches the default.
        switch (pick(11)) {
        case 0:
        case 1:
        case 8: {
            // Acceptances mostly bring enough; some come short, or crossed by a new offer.
            const bool accepting = pick(2) == 0;
            const std::int64_t gold = accepting && pick(4) != 0 ? 3000 : pick(4) * 1000;
            w.wager(actor, gold);
            // Counted whatever the guild call answers, since refused gold must turn up again as
            // mail or pending.
            handed += gold;
            w.guild(actor, accepting ? "accept_war" : "war", names[static_cast<std::size_t>(other)],
                    accepting && pick(3) != 0 ? 0 : 1000 * (1 + pick(2)) + 5);
            break;
        }
        case 2:
            w.guild(actor, "refuse_war", names[static_cast<std::size_t>(other)]);
            break;
        case 3:
        case 9: {
            const int victim = peers[static_cast<std::size_t>(other)][static_cast<std::size_t>(pick(5))];
            if (w.net()._p(victim) != nullptr) {
                w.guilds()._war_kill(actor, victim);
            }
            break;
        }
        case 4: {
            const std::int64_t gold = 1 + pick(5000);
            w.guild(actor, "deposit", "", gold);
            handed += gold;
            break;
        }
        // Withdrawing moves gold already counted, so `handed` stays as it is. The amount may
        // exceed the bank.
        case 5: {
            // Now and then a mailbox that takes nothing.
            const Json box = json_list(w.account_of(actor), "mail");
            const bool refuses = pick(4) == 0;
            if (refuses) {
                // A string in place of the list makes the mailbox unusable for this one call. The
                // saved copy has to be back before the totals below are taken.
                w.account_of(actor)["mail"] = "recusa";
            }
            w.guild(actor, "withdraw", "", pick(8000));
            if (refuses) {
                w.account_of(actor)["mail"] = box;
            }
            break;
        }
        case 6:
            // Thirty hours outlast a one-day war, while a two-day war needs a second such jump.
            w.later(3600.0 * 30);
            w.run(31);
            break;
        case 7:
            if (pick(6) == 0) {
                // Picks members 2 to 4, so the two possible actors do not leave their guild this
                // way.
                w.guild(mine[static_cast<std::size_t>(2 + pick(3))], "leave");
            }
            break;
        default:
            // Leaves gold pending with no guild call behind it, and sometimes disconnects the
            // player in that state.
            w.wager(actor, 500);
            handed += 500;
            if (pick(6) == 0) {
                w.leave_peer(actor);
            }
            break;
        }
        // A war settled in this step: its two stakes less the prize.
        const std::int64_t now_held = held_by_guilds() + w.guilds().pending_total() + w.mailed_total();
        // The economy's ledger sees the same gold (the fake heroes carry none).
        EXPECT_EQ(static_cast<std::int64_t>(Ledger::of(w.net()).gold), now_held);
        // Recomputed from running totals, not added up per step. A settled war with stakes of 3000
        // raises it by 600.
        kept = handed - now_held;
        EXPECT_GE(kept, 0);
        EXPECT_EQ(kept % 2, 0) << "only settled wars keep gold, a tenth of two equal stakes";
        // No name in two guilds; one leader, who is the record's; every war has its twin.
        std::set<std::string> seen;
        for (const auto& [name, record] : w.net().guilds) {
            int leaders = 0;
            for (const Json& m : json_list(record, "members")) {
                EXPECT_TRUE(seen.insert(json_text(m, "name")).second);
                EXPECT_EQ(w.guilds()._guild_of(json_text(m, "name")), name);
                if (json_text(m, "rank") == "Líder") {
                    ++leaders;
                    EXPECT_EQ(json_text(m, "name"), json_text(record, "leader"));
                }
            }
            EXPECT_EQ(leaders, 1);
            for (const auto& [other, war] : json_object(record, "wars").items()) {
                // Compares the whole war entry, so a score or wager updated on one side only would
                // fail here.
                EXPECT_EQ(json_object(w.g(other), "wars")[name], war);
            }
        }
        // The guild name held in each connected player's record must agree with the membership
        // lists after joins, departures and dissolutions.
        for (const auto& [peer, record] : w.net().players) {
            EXPECT_EQ(record.guild, w.guilds()._guild_of(record.name));
        }
    }
    // These count chat messages sent, one per recipient, not wars; they serve to explain a failure
    // of the last check.
    int started = 0, offers = 0, won = 0;
    for (const Sent& sent : w.sink.sent) {
        if (sent.call.name == "s_chat") {
            const std::string text = sent.call.args[2].get<std::string>();
            started += text.rfind("GUERRA!", 0) == 0;
            won += text.find("venceu a guerra") != std::string::npos;
            offers += text.find("declarou guerra") != std::string::npos;
        }
    }
    // Without a settled war the checks on kept gold would pass while proving nothing.
    EXPECT_GT(kept, 0) << "the run settled no war " << started << " " << offers << " " << won;
}

TEST(GuildWar, TheSelfTestLeavesRealGuildsAlone) {
    GuildWorld w;
    w.net().guilds.mut("TesteA") = Json{{"leader", "Real"}, {"members", Json::array({Json{{"name", "Real"}, {"rank", "Líder"}}})}};
    // Has to be a copy: `g` returns a reference, and comparing through it would set the record
    // against itself.
    const Json before = w.g("TesteA");
    testing::internal::CaptureStdout();
    w.guilds()._war_selftest();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("GUERRA teste: A x B ainda em guerra=false | C x D ainda em guerra=false"), std::string::npos);
    EXPECT_EQ(w.g("TesteA"), before);
    // Any guild the self-test creates for itself must be gone again, leaving the planted one.
    EXPECT_EQ(w.net().guilds.size(), 1U);
}

}  // namespace
}  // namespace quelmar::test
