// Rift records: a new best floor is kept and every fifth announced; the two boards.
#include <gtest/gtest.h>

#include "net/social/social_table.hpp"

namespace quelmar::test {
namespace {

std::int64_t best_of(Net& server, const std::string& acc) { return json_int(server.accounts.get(acc), "rift_best", 0); }

TEST(Rift, ANewBestIsKeptAndEveryFifthFloorAnnounced) {
    // The waiting client takes the index after the two players, so it is client 2 and its account
    // is "espera2", the name read at the end of this test.
    SocialTable t({"Ana", "Bia"}, 1);
    const std::string announced = "sistema||Ana chegou ao andar 10 da Fenda do Abismo!";
    struct Step {
        int floor;
        std::int64_t best;  // after it
        bool announced;
    };
    // The steps share one account, so each starts from the best the one before it left. 5 is below
    // 7 and changes nothing, and 501 is refused outright. The first 10 is both a new best and a
    // multiple of five. The second only equals the best, so it is not announced again, and 11 is
    // kept in silence.
    const Step steps[] = {{7, 7, false}, {5, 7, false}, {501, 7, false}, {10, 10, true}, {10, 10, false}, {11, 11, false}};
    for (const Step& s : steps) {
        t.clear_heard();
        t.client(0).rift_record(s.floor);
        t.link.pump();
        EXPECT_EQ(best_of(t.server(), "ana"), s.best) << s.floor;
        // Bia is the one asked, not Ana, so the line must have reached a player other than the one
        // who set the record.
        EXPECT_EQ(t.of(1).heard(announced), s.announced) << s.floor;
        // Counting the lines as well catches an announcement with another text, which the exact
        // match above would miss.
        EXPECT_EQ(t.of(1).lines.size(), s.announced ? 1u : 0u) << s.floor;
    }
    // 500 is kept where 501 was refused, which fixes the highest floor the server takes.
    t.client(0).rift_record(500);
    t.link.pump();
    EXPECT_EQ(best_of(t.server(), "ana"), 500);

    // Outside the world there is no name to announce: nothing is kept.
    t.clear_heard();
    // 15 would be a new best and is a multiple of five, so having no hero in the world is the one
    // thing that can stop it here.
    t.server().dispatch(t.peer(2), RpcCall{"Net", "c_rift", Json::array({15})});
    EXPECT_EQ(best_of(t.server(), "espera2"), 0);
    t.link.pump();
    EXPECT_TRUE(t.of(1).lines.empty());
}

class RiftBoards : public ::testing::Test {
protected:
    // An account whose hero bears `name` ("" for one that never entered) with that best floor.
    void account(const std::string& acc, const std::string& name, std::int64_t floor) {
        Json record{{"char", name.empty() ? Json::object() : Json{{"name", name}}}};
        if (floor > 0) {
            // Without a floor the key is left out altogether, as in an account that never set a
            // record, instead of being stored as 0.
            record["rift_best"] = floor;
        }
        server().accounts.mut(acc) = std::move(record);
    }
    void guild(const std::string& name, const std::vector<std::string>& members) {
        Json list = Json::array();
        for (const std::string& m : members) {
            // Members are listed by hero name, not by account, so the boards have to match a guild
            // to its heroes through the name inside "char".
            list.push_back(Json{{"name", m}, {"rank", "Membro"}});
        }
        server().guilds.mut(name) = Json{{"members", std::move(list)}};
    }
    Net& server() { return link.server(); }

    // No clients are needed: the tests write straight into the server's tables and call the boards
    // directly.
    InProcessLink link{0};
};

TEST_F(RiftBoards, EmptyWithoutRecords) {
    account("ana", "Ana", 0);
    EXPECT_EQ(server().rift_top(), Json::array());
    EXPECT_EQ(server().rift_guild_top(), Json::array());
}

TEST_F(RiftBoards, TheBestTenCharactersAndTheBestTenGuilds) {
    // Seven ranked Lobos: five best floors count, all seven are members.
    const std::vector<std::pair<std::string, std::int64_t>> lobos{
        {"Lia", 40}, {"Leo", 35}, {"Luz", 30}, {"Lara", 25}, {"Lino", 20}, {"Lu", 15}, {"Lot", 10}};
    std::vector<std::string> names;
    for (const auto& [name, floor] : lobos) {
        account(to_lower(name), name, floor);
        names.push_back(name);
    }
    // An eighth Lobo without a floor. The guild row still expects 7 members, so only those with a
    // record are counted.
    names.push_back("Sem Recorde");
    guild("Lobos", names);
    account("sem", "Sem Recorde", 0);
    // Equal floors and equal points go by name.
    account("bruno", "Bruno", 35);
    account("ze", "Zé", 50);
    account("anonimo", "", 99);  // its account name is half of a login: never on the board
    guild("Corvos", {"Bruno"});
    guild("Aguias", {"Ave"});
    account("ave", "Ave", 35);
    // Ten named heroes already hold 10 or more. These eight at floor 1 bring the ranked ones to
    // 18, so the board has to cut its list and drop the lowest.
    for (int i = 0; i < 8; ++i) {
        account("extra" + std::to_string(i), "Extra " + std::to_string(i), 1);
    }

    const Json top = server().rift_top();
    // This must stop the test on failure, because the loop below indexes the board up to its tenth
    // row.
    ASSERT_EQ(top.size(), 10u);
    const std::vector<std::tuple<std::string, std::int64_t, std::string>> expected{
        {"Zé", 50, ""},      {"Lia", 40, "Lobos"}, {"Ave", 35, "Aguias"}, {"Bruno", 35, "Corvos"}, {"Leo", 35, "Lobos"},
        {"Luz", 30, "Lobos"}, {"Lara", 25, "Lobos"}, {"Lino", 20, "Lobos"}, {"Lu", 15, "Lobos"},   {"Lot", 10, "Lobos"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [name, floor, guild_name] = expected[i];
        EXPECT_EQ(top[i], (Json{{"name", name}, {"floor", floor}, {"guild", guild_name}})) << i;
    }
    // Lobos score 40 + 35 + 30 + 25 + 20 = 150; the 15 and the 10 add nothing to the points.
    // Aguias and Corvos tie at 35 and stand in name order.
    EXPECT_EQ(server().rift_guild_top(), (Json::array({Json{{"guild", "Lobos"}, {"points", 150}, {"best", 40}, {"members", 7}},
                                                       Json{{"guild", "Aguias"}, {"points", 35}, {"best", 35}, {"members", 1}},
                                                       Json{{"guild", "Corvos"}, {"points", 35}, {"best", 35}, {"members", 1}}})));
}

}  // namespace
}  // namespace quelmar::test
