// Pictures of the realm windows on the fixture world, for people to look at: the arenas of the
// three towns, the sieges, the bounty board, the own stall being stocked, and another
// player's stall with a steep price.
#include <gtest/gtest.h>

#include "engine/window.hpp"
#include "game/game.hpp"
#include "ui/online/realm_ui_fixture.hpp"

namespace quelmar {
namespace {

using test::online::AURORA;
using test::online::fort_of;
using test::online::RealmUITest;
using test::online::stall_of;

// Brings up one hero with a known bag and purse and one fixed realm state, then walks the windows
// tab by tab, saving a picture and checking one telling line of text beside it. SetUp goes online
// through start_realm before it plays the server's message with queues, bounties and forts. The
// single test shares that state, so each picture builds on the stalls, draft and tab left by the
// step before.
class RealmRenderTest : public RealmUITest {
protected:
    std::unique_ptr<Window> window;

    void SetUp() override {
        RealmUITest::SetUp();
        window = test::hud::open_render_window();
        ASSERT_NE(window, nullptr);
        game.new_game("Ana", "aprendiz");
        game.seen_intro = true;
        game.gold = 5000;
        // Apples and a rolled sword give the bag two entries that are not potions, which the shop
        // picture needs for its two draft lines.
        ASSERT_TRUE(game.add_item("maca", 4, false));
        ASSERT_TRUE(game.add_item("espada_longa", 1, false, ItemExtra{2, {{"hp", 9}}}));
        start_realm();
        test::online::from_server(net, protocol::RealmInfoCall{info()});
    }
    // The first fort is under siege with 1140 s left, or 19 min; the others wait 279000 s (3 d 5
    // h) and 11100 s (3 h 5 min). Aurora's four in the queue read "3x3 (4/6)", six being two teams
    // of three.
    static Json info() {
        return Json{{"queues",
                     {{"Aurora", {{"3x3", 4}, {"ffa", 2}}},
                      {"Porto Brisa", {{"3x3", 1}, {"ffa", 0}}},
                      {"Khazmor", {{"3x3", 0}, {"ffa", 6}}}}},
                    {"team_size", 3},
                    {"bounties", Json::array({{{"name", "Caio"}, {"gold", 3500}, {"from", 2}},
                                              {{"name", "Duda"}, {"gold", 1000}, {"from", 1}}})},
                    {"siege",
                     {{"forts", Json::array({fort_of(0, {{"Corvos", 20}, {"Leões", 35}}, true, 1140, 0,
                                                     {AURORA.x + 6, AURORA.y + 3, 7}),
                                             fort_of(1, {}, false, 0, 279'000, {40, 12, 7}),
                                             fort_of(2, {}, false, 0, 11'100, {90, 40, 7})})}}}};
    }
    Image shoot(const std::string& name) {
        run(0.2);
        return test::hud::shoot(*viewport, *window, name);
    }
};

TEST_F(RealmRenderTest, EachTabAndTheStallAsThePlayerSeesThem) {
    realm->toggle("arena");
    shoot("realm_arena.png");
    EXPECT_TRUE(has(body_texts(), "3x3 (4/6)"));

    realm->_set_tab("siege");
    shoot("realm_siege.png");
    EXPECT_TRUE(has(body_texts(), "  Leões: 35 pontos"));

    realm->_set_tab("bounty");
    shoot("realm_bounty.png");
    EXPECT_TRUE(has(body_texts(), "Duda"));

    stalls(Json::array({stall_of("Ana", "Poções da Ana", Json::array({Json::array({"pocao_vida", 2, 60, Json::object()})})),
                        stall_of("Bia", "Armas da Bia",
                                 Json::array({Json::array({"espada_longa", 1, 90000, Json{{"r", 3}, {"b", {{"atk", 4}}}}}),
                                              Json::array({"pocao_vida", 3, 45, Json::object()})}))}));
    realm->draft_title = "Achados da Ana";
    realm->_set_tab("shop");
    run(0.1);
    int prepared = 0;
    // Takes the first two filled cells that hold no potions, wherever the bag put them.
    for (int i = 0; i < game.bag_capacity() && prepared < 2; ++i) {
        if (game.bag[static_cast<std::size_t>(i)] && game.bag[static_cast<std::size_t>(i)]->key != "pocao_vida") {
            realm->_prepare(i);
            ++prepared;
        }
    }
    shoot("realm_shop.png");
    EXPECT_EQ(realm->draft.size(), 2u);
    realm->window.panel->hide();

    realm->open_stall("Bia");
    shoot("stall.png");
    // Potions at 45 are 7.5 times their shop value of 6, so the warning comes from the sword at
    // 90000.
    EXPECT_TRUE(test::online::has_part(*realm->stall.panel, "⚠ Preço"));
}

}  // namespace
}  // namespace quelmar
