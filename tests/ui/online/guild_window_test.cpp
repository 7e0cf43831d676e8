// The guild window: what each rank sees and may press, and what the buttons send or refuse.
#include <gtest/gtest.h>

#include "engine/ui/option_button.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "ui/online/online_fixture.hpp"

namespace quelmar {
namespace {

using test::online::button;
using test::online::has_part;
using test::online::has_text;
using test::online::OnlineTest;

// A full guild answer in which only the hero's rank varies, both at the top and on the row of
// "Teste". Ana is always the leader and Caio a plain member, so Caio's is the one row where rank
// and expel buttons can appear.
Json guild(const std::string& rank) {
    return Json{{"name", "Lobos"},
                {"rank", rank},
                {"level", 4},
                {"xp", 1500},
                {"xp_cur", 1000},
                {"xp_next", 2000},
                {"bank", 25000},
                {"emblem", 37},
                {"founding", false},
                {"hq", ""},
                {"slots", 20},
                {"members", Json::array({Json{{"name", "Ana"}, {"rank", "Líder"}, {"online", true}},
                                         Json{{"name", "Teste"}, {"rank", rank}, {"online", true}},
                                         Json{{"name", "Caio"}, {"rank", "Membro"}, {"online", false}}})},
                {"wars", Json::array()},
                {"war_offers", Json::array()},
                {"log", Json::array({"01-02 10:00 Ana depositou 500", "01-01 09:00 Caio entrou"})}};
}

class GuildWindowTest : public OnlineTest {
protected:
    // Starts the UI on the first call only, so a test can show several answers in the same window.
    // The toggle is guarded because toggling an open window would close it. The box is then filled
    // again from the newest answer, and a frame runs before anything is checked.
    void show(const Json& info) {
        if (ui == nullptr) {
            start_online();
        }
        ui->_on_guild(info);
        if (!ui->guild_window.panel->is_visible()) {
            ui->toggle_guild();
        }
        ui->_fill_guild();
        frame();
    }
    const Node& box() const { return *ui->guild_box; }
    // Counts whole texts that are equal to the label, so "Sacar" inside a longer sentence doesn't
    // count.
    int count(const std::string& label) const {
        const std::vector<std::string> all = test::online::texts(box());
        return static_cast<int>(std::count(all.begin(), all.end(), label));
    }
};

// Each rank's buttons by their labels; nobody gets buttons on the leader's row or their own.
TEST_F(GuildWindowTest, EachRankSeesItsButtons) {
    // The numbers say how often the button with that label must appear, in the order of the
    // fields. A 0 is checked as strictly as a 1, so a rank that gains a button by mistake fails
    // too.
    struct Case {
        std::string rank;
        int sacar, cargo, expulsar, convidar, usar, declarar;
    };
    const std::vector<Case> cases{
        {"Líder", 1, 1, 1, 1, 1, 1},
        {"Vice-líder", 1, 0, 1, 1, 0, 0},
        {"Oficial", 0, 0, 0, 1, 0, 0},
        {"Membro", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        show(guild(c.rank));
        EXPECT_EQ(count("Sacar"), c.sacar) << c.rank;
        EXPECT_EQ(count("Cargo"), c.cargo) << c.rank;  // only on Caio's row
        EXPECT_EQ(count("Expulsar"), c.expulsar) << c.rank;
        EXPECT_EQ(count("Convidar"), c.convidar) << c.rank;
        EXPECT_EQ(count("Usar"), c.usar) << c.rank;
        EXPECT_EQ(count("Declarar guerra"), c.declarar) << c.rank;
        // These two don't depend on the rank: even the leader can leave, and a plain member can
        // pay into the bank.
        EXPECT_EQ(count("Depositar"), 1);
        EXPECT_EQ(count("Sair da guilda"), 1);
        EXPECT_TRUE(has_text(box(), "Lobos  •  seu cargo: " + c.rank));
        EXPECT_TRUE(has_text(box(), "Banco: 25000 de ouro"));
        EXPECT_TRUE(has_text(box(), "Nível 4  •  XP da guilda 1500/2000  •  bônus de XP +4%"));
        EXPECT_TRUE(has_text(box(), "Últimas movimentações: 01-02 10:00 Ana depositou 500  |  01-01 09:00 Caio entrou"));
        // The 3 is the length of the member list and the 20 comes from `slots`.
        EXPECT_TRUE(has_text(box(), "Membros: 3 de 20 vagas (as vagas crescem com o nível da guilda, até 100)"));
        EXPECT_TRUE(has_text(box(), "Ana — Líder"));
    }
}

TEST_F(GuildWindowTest, WithoutAGuildFoundingNeedsTheGold) {
    struct Case {
        std::int64_t gold;
        bool sent;
    };
    // 9999 is one short of the price and 10000 meets it exactly, so the comparison must let the
    // equal amount through.
    for (const Case c : {Case{9999, false}, Case{10000, true}}) {
        show(Json::object());
        EXPECT_TRUE(has_text(box(), "Você não está numa guilda."));
        EXPECT_FALSE(has_part(box(), "Banco"));
        game.gold = c.gold;
        ui->guild_inputs.name->set_text("Corvos");
        sink.sent.clear();
        // The log is one growing text. Searching from its present end finds only what this press
        // adds; from the start, the second case would find the refusal of the first.
        const std::size_t before = log().size();
        press("Fundar", &box());
        EXPECT_EQ(sent("c_guild").size(), c.sent ? 1u : 0u) << c.gold;
        EXPECT_EQ(log().find("Ouro insuficiente (precisa de 10000).", before) != std::string::npos, !c.sent) << c.gold;
    }
    EXPECT_EQ(sent("c_guild").back(), Json::array({"create", "Corvos", 0}));
}

TEST_F(GuildWindowTest, WarsOffersAndTheirLines) {
    Json info = guild("Líder");
    const std::int64_t now = 1'700'000'000;
    info["wars"] = Json::array({Json{{"guild", "Corvos"}, {"goal", 50}, {"us", 3}, {"them", 7}, {"wager", 100000},
                                     {"until", now + 2 * 86400 + 5 * 3600 + 59 * 60}, {"now", now}},
                                Json{{"guild", "Ursos"}, {"goal", 10}, {"us", 0}, {"them", 0}, {"wager", 0},
                                     {"until", now - 50}, {"now", now}}});
    info["war_offers"] = Json::array({Json{{"guild", "Touros"}, {"goal", 20}, {"days", 3}, {"wager", 50000}}});
    // The line is printed while the answer is being shown, so the capture must begin before `show`
    // and end before the checks.
    testing::internal::CaptureStdout();
    show(info);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("GUILDA Lobos guerras=[{"), std::string::npos);
    // `days` comes first in the printed offer although it is written third above, because the Json
    // object puts its keys in alphabetical order.
    EXPECT_NE(out.find(" ofertas=[{\"days\":3"), std::string::npos);
    EXPECT_TRUE(has_text(box(), "contra Corvos: 3 x 7 (vence quem chegar a 50) • faltam 2d 5h • aposta 100000"));
    EXPECT_TRUE(has_text(box(), "contra Ursos: 0 x 0 (vence quem chegar a 10) • faltam 0d 0h"));
    EXPECT_TRUE(has_text(box(), "Touros declarou guerra (20 mortes em até 3 dias, aposta 50000)"));
    game.gold = 60000;
    sink.sent.clear();
    press("Aceitar", &box());
    // Accepting sends the stake in a call of its own beside the guild call, and takes it from the
    // hero at once: 60000 less 50000 leaves 10000.
    EXPECT_EQ(sent("c_wager"), (std::vector<Json>{Json::array({50000})}));
    EXPECT_EQ(sent("c_guild"), (std::vector<Json>{Json::array({"accept_war", "Touros", 0})}));
    EXPECT_EQ(game.gold, 10000);
    sink.sent.clear();
    // The offer is still on show after being accepted, since only a new answer from the server
    // changes the list. That lets the same row test the refusal.
    press("Recusar", &box());
    EXPECT_EQ(sent("c_guild"), (std::vector<Json>{Json::array({"refuse_war", "Touros", 0})}));
    // A member sees the lines but answers nothing.
    info["rank"] = "Membro";
    show(info);
    EXPECT_TRUE(has_part(box(), "Touros declarou guerra"));
    EXPECT_EQ(button(box(), "Aceitar"), nullptr);
}

TEST_F(GuildWindowTest, TheDeclarationRefusesASmallWager) {
    struct Case {
        double wager;
        bool sent;
    };
    show(guild("Líder"));
    game.gold = 100000;
    // 20000 lies between nothing and the minimum and is refused. 0 is allowed as a friendly war,
    // and 50000 is the minimum itself. The hero's 100000 covers each of them, so a refusal can't
    // be for lack of gold.
    for (const Case c : {Case{20000, false}, Case{0, true}, Case{50000, true}}) {
        ui->guild_inputs.enemy->set_text("Corvos");
        ui->guild_inputs.goal->set_value(25);
        ui->guild_inputs.days->set_value(3);
        ui->guild_inputs.wager->set_value(c.wager);
        sink.sent.clear();
        press("Declarar guerra", &box());
        EXPECT_EQ(sent("c_guild").size(), c.sent ? 1u : 0u) << c.wager;
        if (c.sent) {
            // Goal and days travel in one number: 3 days * 1000 + a goal of 25 makes 3025.
            EXPECT_EQ(sent("c_guild")[0], Json::array({"war", "Corvos", 3025}));
        }
    }
    EXPECT_NE(log().find("A aposta mínima é 50.000 (ou 0 para guerra amistosa)."), std::string::npos);
}

TEST_F(GuildWindowTest, TheEmblemRowStartsFromTheEmblemAndSendsTheChoice) {
    show(guild("Líder"));
    std::vector<OptionButton*> lists;
    // Gathers the lists in tree order, which the indexes below rely on. It is a `std::function`
    // because it calls itself for the children. Lists waiting to be deleted are skipped, since
    // `show` can fill the box more than once and old ones may still hang there.
    std::function<void(Node&)> find = [&](Node& n) {
        if (auto* o = dynamic_cast<OptionButton*>(&n); o != nullptr && !n.is_queued_for_deletion()) {
            lists.push_back(o);
        }
        for (const auto& c : n.children()) {
            find(*c);
        }
    };
    find(*ui->guild_box);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0]->item_text(static_cast<std::size_t>(lists[0]->selected())), "Losango");
    EXPECT_EQ(lists[1]->item_text(static_cast<std::size_t>(lists[1]->selected())), "Branco");
    lists[0]->select(4);
    lists[1]->select(7);
    sink.sent.clear();
    press("Usar", &box());
    // Choices 4 and 7 go out as 71, which is 4 * 16 + 7. The guild's own 37 is 2 * 16 + 5.
    EXPECT_EQ(sent("c_guild"), (std::vector<Json>{Json::array({"emblem", "", 71})}));
}

TEST_F(GuildWindowTest, DepositsTakeTheGoldFirstAndRanksCycle) {
    show(guild("Líder"));
    // The deposit field starts at 1000, as the call below shows, so 800 is too little and 1500
    // leaves 500. The refused press sent nothing, which is why the sink needs no clearing before
    // the second.
    game.gold = 800;
    sink.sent.clear();
    press("Depositar", &box());
    EXPECT_TRUE(sent("c_guild").empty());
    EXPECT_NE(log().find("Ouro insuficiente."), std::string::npos);
    game.gold = 1500;
    press("Depositar", &box());
    EXPECT_EQ(game.gold, 500);
    EXPECT_EQ(sent("c_guild"), (std::vector<Json>{Json::array({"deposit", "", 1000})}));
    sink.sent.clear();
    press("Cargo", &box());
    // Caio's row is still there after the rank call, because nothing is redrawn until the server
    // answers.
    press("Expulsar", &box());
    EXPECT_EQ(sent("c_guild"), (std::vector<Json>{Json::array({"rank", "Caio", 2}), Json::array({"kick", "Caio", 0})}));
}

TEST_F(GuildWindowTest, FoundingAndHeadquartersLines) {
    Json info = guild("Líder");
    // While the guild is being founded, this line takes the place of the level line. Its 3 is
    // counted from the member list and its 4 is `need`.
    info["founding"] = true;
    info["need"] = 4;
    info["hq"] = "12";
    show(info);
    EXPECT_TRUE(has_part(box(), "EM FUNDAÇÃO: 3 de 4 membros."));
    EXPECT_FALSE(has_part(box(), "Nível 4"));
    EXPECT_TRUE(has_text(box(), "Sede: casa 12"));
    EXPECT_NE(button(box(), "Desfazer sede"), nullptr);
    EXPECT_NE(button(box(), "Voltar à sede"), nullptr);
    // Only the rank at the top changes; the hero's row in the member list still says "Líder". The
    // buttons and the wording of the headquarters line must follow the top one.
    info["rank"] = "Membro";
    show(info);
    EXPECT_TRUE(has_text(box(), "Sede da guilda: casa 12 (todos os membros entram)."));
    EXPECT_EQ(button(box(), "Desfazer sede"), nullptr);
}

}  // namespace
}  // namespace quelmar
