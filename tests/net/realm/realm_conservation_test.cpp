// Gold and goods the realm holds are never made or lost: a seeded run of stalls, bounties and
// arena matches by four players who pay as the windows do.
#include <gtest/gtest.h>

#include <random>

#include "net/realm/realm_world.hpp"

namespace quelmar {
// gtest finds this by argument-dependent lookup, so it must stand in a namespace of the type. With
// it a failed comparison prints readable sums.
inline void PrintTo(const LedgerSums& sums, std::ostream* out) { *out << "\n" << sums.text(); }
}  // namespace quelmar

namespace quelmar::test {
namespace {

constexpr const char* GOODS[] = {"pocao_vida", "pocao_mana"};
// Stalls are refused at (30, 30), so the run also covers goods sent back from a bad place.
constexpr TilePos SPOTS[] = {{3, 3, 7}, {4, 4, 7}, {44, 4, 7}, {30, 30, 7}};

class RealmRun {
public:
    // Teams of one and a low minimum let four players fill matches often, so prizes are really
    // paid.
    RealmRun() : w({"--testserver", "--team-size=1", "--ffa-min=2"}) {
        for (int i = 0; i < 4; ++i) {
            const int peer = w.join("Jog" + std::string(1, static_cast<char>('A' + i)), SPOTS[i % 4], 30, 20000);
            Json bag = Json::array();
            for (const char* key : GOODS) {
                bag.push_back(Json{{"key", key}, {"count", 40}});
            }
            w.hero[peer]["bag"] = bag;
            w.saved(peer);
            peers.push_back(peer);
            // Two of them killed unjustly: bounties can stand on them.
            if (i < 2) {
                w.net().accounts.mut(w.record(peer).acc)["unjust"] = Json::array({w.now()});
            }
        }
        // Taken once all four have joined and their bags are saved, because each later check
        // compares with this sum.
        start = kept();
    }

    // Taxes take gold out of the players' reach and prizes bring new gold in, so both are undone
    // here. A sale at 1000 leaves 980 with the seller and 20 in the books, which adds up to 1000
    // again. The taxes field is zeroed because it is already counted in the gold.
    LedgerSums kept() {
        LedgerSums sums = Ledger::of(w.net());
        sums.gold += w.realm().books().taxes;
        sums.gold -= w.realm().books().prizes;
        sums.taxes = 0;
        return sums;
    }

    // Takes n of the key out of the hero's bag; false when it holds fewer.
    bool take(int peer, const std::string& key, std::int64_t n) {
        // Looks for one cell that holds enough and never joins two. The cell is changed in place
        // and stays even at a count of 0.
        for (Json& cell : w.hero[peer]["bag"]) {
            if (cell["key"] == key && cell["count"].get<std::int64_t>() >= n) {
                cell["count"] = cell["count"].get<std::int64_t>() - n;
                return true;
            }
        }
        return false;
    }

    void step(std::mt19937& rng) {
        // The output of mt19937 is fixed by the standard and a plain remainder keeps it so, while
        // the library's distributions may differ between platforms.
        const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int who = peers[static_cast<std::size_t>(pick(4))];
        const std::int64_t gold = json_int(w.hero[who], "gold");
        switch (pick(9)) {
        case 0: {
            Json lines = Json::array();
            for (int n = pick(4); n > 0; --n) {
                const std::string key = GOODS[pick(2)];
                const std::int64_t count = 1 + pick(3);
                // Only goods that really left the bag go into the call. Otherwise the stall would
                // hold pieces nobody gave up and the sums would grow.
                if (take(who, key, count)) {
                    lines.push_back(Json::array({key, count, 1 + pick(400), Json::object()}));
                }
            }
            w.realm_call(who, "shop_open", "Banca", 0, lines);
            break;
        }
        case 1: {
            const auto& shops = w.realm().shops();
            if (shops.empty()) {
                break;
            }
            auto it = shops.begin();
            std::advance(it, pick(static_cast<int>(shops.size())));
            const StallRecord& stall = it->second;
            // May be one past the last item. Such a purchase pays 50 for nothing and has to be
            // refunded.
            const int index = pick(static_cast<int>(stall.items.size()) + 1);
            std::int64_t price = index < static_cast<int>(stall.items.size()) ? stall.items[static_cast<std::size_t>(index)].price : 50;
            if (pick(5) == 0) {
                price += 1;  // a price changed since the window drew it
            }
            if (gold >= price) {
                w.pay_gold(who, price);
                w.realm_call(who, "shop_buy", stall.owner_name, index, Json::array({price}));
            }
            break;
        }
        case 2:
            w.realm_call(who, "shop_close");
            break;
        case 3: {
            // Sums run from 500 to 3250 in steps of 250. Those of 500 and 750 are below the
            // minimum of 1000, so refusals are part of the run.
            const std::int64_t sum = 500 + 250 * pick(12);
            if (gold >= sum) {
                w.pay_gold(who, sum);
                // The target may be the poster or a player without an unjust kill, which also
                // leads to refunds.
                w.realm_call(who, "bounty", w.record(peers[static_cast<std::size_t>(pick(4))]).name, sum);
            }
            break;
        }
        case 4: {
            const int victim = peers[static_cast<std::size_t>(pick(4))];
            if (victim != who) {
                w.net().realm().claim_bounty(who, victim);
            }
            break;
        }
        case 5:
            w.realm_call(who, pick(2) == 0 ? "arena_3x3" : "arena_ffa", "Aurora");
            break;
        case 6:
            w.realm_call(who, pick(2) == 0 ? "arena_out" : "arena_leave");
            break;
        case 7:
            w.move(who, SPOTS[pick(4)]);
            break;
        // Picked for 8: the only action that lets time pass.
        default:
            w.run(0.5);
            break;
        }
    }

    RealmWorld w;
    std::vector<int> peers;
    LedgerSums start;
};

TEST(RealmConservation, EveryPieceIsInAMailboxAStallOrABounty) {
    RealmRun run;
    ASSERT_TRUE(run.w.started) << run.w.started.reason;
    // The fixed seed makes a failure repeat at the same step.
    std::mt19937 rng(20261231);
    std::size_t most = 0;
    for (int i = 0; i < 3000; ++i) {
        run.step(rng);
        most = std::max(most, run.w.realm().shops().size());
        // Regular checks narrow a failure down to 250 steps, and the check after the loop covers
        // the steps since the last one.
        if (i % 250 == 0) {
            ASSERT_EQ(run.kept(), run.start) << "after step " << i;
        }
    }
    EXPECT_EQ(run.kept(), run.start);
    // These three guard against an idle run, in which the sums would match because nothing had
    // moved.
    EXPECT_GE(most, 2u) << "stalls were open";
    EXPECT_GT(run.w.realm().books().taxes, 0);
    EXPECT_GT(run.w.realm().books().prizes, 0);

    // The generation on disk holds what the live server holds.
    run.w.net()._persist();
    run.w.net().flush_files();
    std::string why;
    const std::optional<LedgerSums> disk = Ledger::of_folder(run.w.folder.path() / "server", &why);
    ASSERT_TRUE(disk) << why;
    LedgerSums live = Ledger::of(run.w.net());
    // Taxes are copied over so that the comparison covers the other sums only.
    live.taxes = disk->taxes;
    EXPECT_EQ(*disk, live);
}

}  // namespace
}  // namespace quelmar::test
