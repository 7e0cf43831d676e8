// The bounty board and the stalls: what is taken, kept, paid and mailed back.
#include <gtest/gtest.h>

#include "net/realm/realm_world.hpp"

namespace quelmar::test {
namespace {

// Refusals of too small a sum, an unknown name, the poster's own head, an old kill and an
// overflowing total all answer with this one text. The tests therefore tell the reasons apart by
// their setup, not by the notice.
const char* const REFUSED_BOUNTY = "Só dá para pôr recompensa (mínimo 1000) em quem matou injustamente nos últimos 7 dias.";

// A world where Bob killed unjustly an hour ago and Ana, Caio and Duda may post.
class RealmBounties : public ::testing::Test {
public:
    RealmBounties() {
        ana = w.join("Ana");
        bob = w.join("Bob");
        caio = w.join("Caio");
        // The kill is written straight into the account, so no fight is needed. An hour old, it
        // lies well inside the 7 days, and a test that wants Bob out of reach must overwrite this
        // list.
        w.net().accounts.mut(w.record(bob).acc)["unjust"] = Json::array({w.now() - 3600});
    }
    // The gold is paid before the call and the call names the same sum. The server then holds the
    // gold already, so a refusal has to mail it back, which the tests read through mailed_gold.
    void post(int peer, const std::string& name, std::int64_t gold) {
        w.pay_gold(peer, gold);
        w.realm_call(peer, "bounty", name, gold);
    }
    RealmWorld w;
    int ana = 0;
    int bob = 0;
    int caio = 0;
};

TEST_F(RealmBounties, RefusedPostsAreMailedBack) {
    struct Case {
        const char* what;
        std::string name;
        std::int64_t gold;
        // Runs on the shared fixture and is not undone, so its changes reach the later cases. The
        // case that ages Bob's kill stands last because any post on Bob after it would be refused
        // for that reason.
        std::function<void(RealmBounties&)> before;
    };
    // Each case fails for one reason. Ana gets a fresh kill so that only the rule about one's own
    // head can refuse her, and 8 * 86400 seconds is one day past the limit of 7.
    const Case cases[] = {
        {"999 gold", "Bob", 999, {}},
        {"another spelling of the name", "bob", 1000, {}},
        {"nobody of that name", "Zed", 1000, {}},
        {"the poster's own head", "Ana", 1000,
         [](RealmBounties& b) { b.w.net().accounts.mut(b.w.record(b.ana).acc)["unjust"] = Json::array({b.w.now()}); }},
        {"a kill 8 days old and no red mark", "Bob", 1000,
         [](RealmBounties& b) { b.w.net().accounts.mut(b.w.record(b.bob).acc)["unjust"] = Json::array({b.w.now() - 8 * 86400.0}); }},
    };
    for (const Case& c : cases) {
        if (c.before) {
            c.before(*this);
        }
        // Refunds pile up in one mailbox over the cases (999, then 1999, 2999 and so on), so each
        // case compares with the sum just before its own post.
        const std::int64_t mailed = w.mailed_gold(ana);
        post(ana, c.name, c.gold);
        EXPECT_EQ(w.mailed_gold(ana), mailed + c.gold) << c.what;
        EXPECT_EQ(w.mail(ana).back()["from"], "Quadro de Recompensas") << c.what;
        EXPECT_EQ(w.last_notice(ana), REFUSED_BOUNTY) << c.what;
        EXPECT_TRUE(w.realm().bounties().empty()) << c.what;
    }
}

TEST_F(RealmBounties, PostsAddUpWithEachPosterOnce) {
    // The spaces around the name are trimmed before the lookup, so this post and the next land on
    // the same record.
    post(ana, " Bob ", 1000);
    post(ana, "Bob", 1000);
    // The board is keyed by the lower-case name while the record keeps \"Bob\" as written. A post
    // must still spell the name exactly: \"bob\" is refused above.
    ASSERT_TRUE(w.realm().bounties().contains("bob"));
    const BountyRecord& record = w.realm().bounties().at("bob");
    EXPECT_EQ(record.gold, 2000);
    EXPECT_EQ(record.from, std::vector<std::string>{"Ana"});
    // The list for the clients carries the number of posters, not their names: two posts by Ana
    // give 2000 gold but a count of 1.
    EXPECT_EQ(w.realm()._bounty_list(), Json::parse(R"([{"name": "Bob", "gold": 2000, "from": 1}])"));
    EXPECT_EQ(w.mailed_gold(ana), 0);
    const std::vector<std::string> chat = w.chat(caio);
    EXPECT_NE(std::find(chat.begin(), chat.end(), "Nova recompensa: 1000 de ouro pela cabeça de Bob (total 2000)."),
              chat.end());
}

TEST_F(RealmBounties, ARedMarkIsEnoughWithoutARecentKill) {
    Json& account = w.net().accounts.mut(w.record(bob).acc);
    // With no unjust kill left on the account, only the mark, which runs for another day, can
    // justify the post.
    account["unjust"] = Json::array();
    account["skull"] = 2;
    account["skull_until"] = w.now() + 86400;
    post(ana, "Bob", 1500);
    EXPECT_TRUE(w.realm().bounties().contains("bob"));
}

TEST_F(RealmBounties, ASumPastWhatGoldCanBeIsRefused) {
    // This leaves room for 500 more. The next post of 1000 would reach GOLD_MAX + 500, so it is
    // refused whole: nothing is cut to fit, and the first sum stays untouched.
    post(ana, "Bob", protocol::GOLD_MAX - 500);
    ASSERT_EQ(w.realm().bounties().at("bob").gold, protocol::GOLD_MAX - 500);
    post(caio, "Bob", 1000);
    EXPECT_EQ(w.realm().bounties().at("bob").gold, protocol::GOLD_MAX - 500);
    EXPECT_EQ(w.mailed_gold(caio), 1000);
    EXPECT_EQ(w.last_notice(caio), REFUSED_BOUNTY);
}

TEST_F(RealmBounties, AnyOutsiderClaimsButNotThePartyOrTheGuild) {
    post(ana, "Bob", 3000);
    // Bob and Caio form a party: Caio's kill leaves the bounty.
    w.call(bob, "Net", "c_party", Json::array({"invite", caio}));
    w.call(caio, "Net", "c_party", Json::array({"accept", 0}));
    // Without this the claims below would prove nothing about parties, so the test stops here if
    // the invitation was not accepted.
    ASSERT_EQ(w.net().social_server()._party_of(bob), w.net().social_server()._party_of(caio));
    const TilePos field{30, 30, 7};
    w.move(bob, field);
    w.move(caio, {31, 30, 7});
    w.move(ana, {30, 31, 7});
    // The claim is called directly, killer first and victim second, so no fight has to be played
    // out.
    w.net().realm().claim_bounty(caio, bob);
    EXPECT_TRUE(w.realm().bounties().contains("bob"));
    // Caio's failed claim took nothing, so the full 3000 is still there. Ana posted the bounty
    // herself, and that does not bar her from collecting it.
    w.net().realm().claim_bounty(ana, bob);
    EXPECT_FALSE(w.realm().bounties().contains("bob"));
    EXPECT_EQ(w.mailed_gold(ana), 3000);
    EXPECT_EQ(w.mail(ana).back()["text"], "Recompensa por Bob.");
    const std::vector<std::string> chat = w.chat(caio);
    EXPECT_NE(std::find(chat.begin(), chat.end(), "Ana cobrou a recompensa de 3000 de ouro pela cabeça de Bob!"), chat.end());
}

// --- stalls

Json line(const std::string& key, std::int64_t count, std::int64_t price, Json extra = Json::object()) {
    // The order of the fields is what shop_open expects: key, count, price, extra. An empty object
    // as extra stands for a plain item.
    return Json::array({key, count, price, std::move(extra)});
}

class RealmStalls : public ::testing::Test {
protected:
    RealmStalls() {
        ana = w.join("Ana", {3, 3, 7});
        bia = w.join("Bia", {4, 3, 7});
        caio = w.join("Caio", {6, 3, 7});
    }
    // Both stall calls have the same shape of text, number and list. Opening has no use for an
    // index, so 0 fills that place.
    void open(int peer, const std::string& title, Json lines) { w.realm_call(peer, "shop_open", title, 0, std::move(lines)); }
    // The price goes along in the call as well as being paid, so the server can compare it with
    // the stall's current price and refund a buyer whose view is out of date.
    void buy(int peer, const std::string& owner, int index, std::int64_t price) {
        w.pay_gold(peer, price);
        w.realm_call(peer, "shop_buy", owner, index, Json::array({price}));
    }
    // Stalls are keyed by account, not by hero name. The pointer leads into the server's own map
    // and is null without a stall, so ask again after each call that may close or change one.
    const StallRecord* stall_of(int peer) {
        const auto it = w.realm().shops().find(w.record(peer).acc);
        return it == w.realm().shops().end() ? nullptr : &it->second;
    }
    RealmWorld w;
    int ana = 0;
    int bia = 0;
    int caio = 0;
};

TEST_F(RealmStalls, AFullStallSendsTheRestBackOneParcelEach) {
    Json lines = Json::array();
    for (int i = 0; i < 15; ++i) {
        // The count marks each line: 1 to 12 fill the twelve places, and 13, 14 and 15 must be the
        // ones that come back, in that order.
        lines.push_back(line("pocao_vida", 1 + i, 100));
    }
    open(bia, "Poções", lines);
    ASSERT_NE(stall_of(bia), nullptr);
    EXPECT_EQ(stall_of(bia)->items.size(), 12u);
    const Json box = w.mail(bia);
    ASSERT_EQ(box.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(box[i]["items"], Json::array({Json::array({"pocao_vida", 13 + static_cast<int>(i)})}));
        EXPECT_EQ(box[i]["text"], "A banca está cheia: item devolvido.");
    }
    EXPECT_EQ(w.last_notice(bia), "Sua banca \"Poções\" está aberta aqui, mesmo quando você sair do jogo.");
}

TEST_F(RealmStalls, ReopeningElsewhereMovesTheStallAndTopsItUp) {
    Json first = Json::array();
    for (int i = 0; i < 10; ++i) {
        first.push_back(line("pocao_vida", 1, 50));
    }
    open(bia, "A", first);
    w.move(bia, {8, 8, 7});
    // The ten old lines stay and two of these three fit, so the third comes back as the single
    // parcel checked below.
    open(bia, "B", Json::array({line("pocao_mana", 1, 60), line("pocao_mana", 2, 60), line("pocao_mana", 3, 60)}));
    ASSERT_NE(stall_of(bia), nullptr);
    EXPECT_EQ(stall_of(bia)->pos, (TilePos{8, 8, 7}));
    EXPECT_EQ(stall_of(bia)->items.size(), 12u);
    // Index 10 is the first place after the ten older lines: new goods are added behind them and
    // the old ones keep their index.
    EXPECT_EQ(stall_of(bia)->items[10].key, "pocao_mana");
    EXPECT_EQ(w.mail(bia).size(), 1u);
}

TEST_F(RealmStalls, ASalePaysTheSellerLessTaxAndTheLateBuyerIsRefunded) {
    open(bia, "", Json::array({line("pocao_vida", 1, 1000)}));
    EXPECT_EQ(stall_of(bia)->title, "Banca de Bia");
    buy(ana, "Bia", 0, 1000);
    EXPECT_EQ(w.last_notice(ana), "Comprado! O item chega pelo correio (tecla N).");
    EXPECT_EQ(w.mail(ana).back()["items"], Json::array({Json::array({"pocao_vida", 1})}));
    EXPECT_EQ(w.mail(ana).back()["from"], "Banca de Bia");
    // The tax is 2 percent: of 1000 paid, 20 goes to the books and 980 to Bia.
    EXPECT_EQ(w.mailed_gold(bia), 980);
    EXPECT_EQ(w.realm().books().taxes, 20);
    // The only item is gone, so index 0 no longer exists. Caio gets back all of his 1000, with no
    // tax taken.
    buy(caio, "Bia", 0, 1000);
    EXPECT_EQ(w.mailed_gold(caio), 1000);
    EXPECT_EQ(w.last_notice(caio), "Esse item já foi vendido ou mudou de preço.");
    EXPECT_TRUE(stall_of(bia)->items.empty()) << "the stall stays open, empty";
}

TEST_F(RealmStalls, TitlesAreCleanedAndCut) {
    struct Case {
        std::string typed;
        std::string kept;
    };
    // The cut counts characters, not bytes: the first title keeps exactly 30 although its accents
    // and dash take several bytes each. Control characters vanish, the ends are trimmed, and a
    // title with nothing left falls back to the owner's name.
    const Case cases[] = {
        {"Poções e Armaduras da Ana — ótimo preço já", "Poções e Armaduras da Ana — ót"},
        {"  \tBanca\x07 nova\n ", "Banca nova"},
        {"   ", "Banca de Bia"},
    };
    for (const Case& c : cases) {
        // An empty list still opens a stall, and each later pass renames that same stall, so no
        // closing is needed between cases.
        open(bia, c.typed, Json::array());
        ASSERT_NE(stall_of(bia), nullptr);
        EXPECT_EQ(stall_of(bia)->title, c.kept) << c.typed;
        EXPECT_LE(utf8_length(stall_of(bia)->title), 30u);
    }
}

TEST_F(RealmStalls, PlacesAreCheckedAndGoodsOfARefusalComeBack) {
    open(bia, "Minha", Json::array({line("pocao_vida", 1, 10)}));
    open(bia, "De novo", Json::array({line("pocao_vida", 1, 10)}));
    EXPECT_EQ(stall_of(bia)->items.size(), 2u) << "one's own tile is allowed";
    // This is the tile of Bia's stall. A stall is bound to one tile per owner, so Ana's goods go
    // back by mail.
    w.move(ana, {4, 3, 7});
    open(ana, "Ana", Json::array({line("pocao_mana", 2, 10)}));
    EXPECT_EQ(stall_of(ana), nullptr);
    EXPECT_EQ(w.last_notice(ana), "Já tem uma banca nesse lugar.");
    EXPECT_EQ(w.mail(ana).back()["items"], Json::array({Json::array({"pocao_mana", 2})}));
    // This tile lies outside a protection zone, so the refusal here is about the zone and not
    // about a neighbour.
    w.move(ana, {30, 30, 7});
    open(ana, "Fora", Json::array({line("pocao_mana", 2, 10)}));
    EXPECT_EQ(stall_of(ana), nullptr);
    EXPECT_EQ(w.last_notice(ana), "Monte a banca dentro de uma cidade (zona de proteção).");
    EXPECT_EQ(w.mail(ana).size(), 2u);
}

TEST_F(RealmStalls, TheExactNameWinsOverOneOfAnotherCase) {
    // This hero differs from Ana only by case and has an account of its own, so both stalls can
    // stand at once.
    const int lower = w.join("ana", {7, 7, 7});
    open(ana, "Maiúscula", Json::array({line("pocao_vida", 1, 100)}));
    open(lower, "Minúscula", Json::array({line("pocao_mana", 1, 200)}));
    buy(caio, "ana", 0, 200);
    EXPECT_EQ(w.mail(caio).back()["items"], Json::array({Json::array({"pocao_mana", 1})}));
    buy(caio, "Ana", 0, 100);
    EXPECT_EQ(w.mail(caio).back()["items"], Json::array({Json::array({"pocao_vida", 1})}));
    // The two stalls ask 100 and 200, so a purchase sent to the wrong one would have missed the
    // price and been refunded. No refund means both names were matched exactly.
    EXPECT_EQ(w.mailed_gold(caio), 0);
    // With no exact match the case-free one serves.
    open(bia, "Bia", Json::array({line("pocao_vida", 1, 100)}));
    buy(caio, "BIA", 0, 100);
    EXPECT_TRUE(stall_of(bia)->items.empty());
}

TEST_F(RealmStalls, LinesNoHonestWindowSendsRefuseTheCall) {
    struct Case {
        const char* what;
        Json items;
    };
    // One bad line refuses the whole call, even after a good line as in the last case. It counts
    // as one dropped call and opens no stall.
    const Case cases[] = {
        {"a count of 0", Json::array({line("pocao_vida", 0, 100)})},
        {"an extra of unknown keys", Json::array({line("pocao_vida", 1, 100, Json{{"x", 1}})})},
        {"a bonus no item has", Json::array({line("pocao_vida", 1, 100, Json{{"r", 2}, {"b", {{"voar", 5}}}})})},
        {"a price among the lines", Json::array({line("pocao_vida", 1, 100), 5})},
    };
    for (const Case& c : cases) {
        const std::uint64_t dropped = w.net().dropped_calls();
        open(bia, "X", c.items);
        EXPECT_EQ(stall_of(bia), nullptr) << c.what;
        EXPECT_EQ(w.net().dropped_calls(), dropped + 1) << c.what;
    }
    // Unknown and quest items are dropped from a stall that opens.
    open(bia, "Y", Json::array({line("nada_disso", 1, 5), line("pocao_vida", 1, 0)}));
    ASSERT_NE(stall_of(bia), nullptr);
    ASSERT_EQ(stall_of(bia)->items.size(), 1u);
    // Unlike a count of 0, a price of 0 does not refuse the call: it is raised to 1.
    EXPECT_EQ(stall_of(bia)->items[0].price, 1) << "prices start at 1";
}

TEST_F(RealmStalls, ClosingMailsTheRestInOneParcel) {
    open(bia, "B", Json::array({line("pocao_vida", 2, 10), line("pocao_mana", 1, 10, Json{{"r", 2}, {"b", Json::object()}})}));
    w.realm_call(bia, "shop_close");
    EXPECT_EQ(stall_of(bia), nullptr);
    ASSERT_EQ(w.mail(bia).size(), 1u);
    // An empty extra is left out of the parcel, so a plain item has two fields, while a rare one
    // keeps its extra unchanged, even with an empty bonus list.
    EXPECT_EQ(w.mail(bia)[0]["items"],
              Json::parse(R"([["pocao_vida", 2], ["pocao_mana", 1, {"r": 2, "b": {}}]])"));
    EXPECT_EQ(w.last_notice(bia), "Banca fechada. O que sobrou foi para o correio.");
}

TEST_F(RealmStalls, SeveralChangesInAFrameSendOneList) {
    // Clears what was recorded while the heroes joined, so that the counts below cover only lists
    // sent from here on.
    w.forget();
    open(bia, "B", Json::array({line("pocao_vida", 2, 10)}));
    open(ana, "A", Json::array({line("pocao_vida", 2, 10)}));
    // Caio has no stall, so this call changes nothing and must not cause a list of its own.
    w.realm_call(caio, "shop_close");
    // Read after the three calls and before time runs: the single encoding must then come from the
    // run, shared by all three receivers.
    const std::uint64_t before = w.realm().shop_encodings();
    w.run(0.5);
    EXPECT_EQ(w.realm().shop_encodings(), before + 1);
    for (const int peer : {ana, bia, caio}) {
        const auto lists = w.args_to(peer, "s_shops");
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0][0].size(), 2u);
    }
    // With no change since the last list, more time sends nothing new.
    w.run(0.5);
    EXPECT_EQ(w.args_to(ana, "s_shops").size(), 1u);
}

}  // namespace
}  // namespace quelmar::test
