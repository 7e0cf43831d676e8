// Pictures of the HUD on the fixture world for people to look at: a fight (boss target, chips,
// a spell mid-sweep, a log line with brackets, a banner) and the world map under its fog.
#include <gtest/gtest.h>

#include "data/classes.hpp"
#include "engine/window.hpp"
#include "ui/hud/hud_fixture.hpp"

namespace quelmar {
namespace {

using test::hud::HudTest;
using test::world::ALVORADA;

class HudRenderTest : public HudTest {
protected:
    std::unique_ptr<Window> window;

    void open_window() {
        window = test::hud::open_render_window();
        ASSERT_NE(window, nullptr);
    }
    Image shoot(const std::string& name) {
        return test::hud::shoot(*viewport, *window, name);
    }
};

TEST_F(HudRenderTest, Combat) {
    open_window();
    game.cls = "guerreiro";
    game.level = 30;
    const ClassDef& cls = Classes::CLASSES.get("guerreiro");
    game.hotbar.fill("");
    for (std::size_t i = 0; i < 6 && i < cls.spells.size(); ++i) {
        game.learn(cls.spells[i].key);
        game.hotbar[i] = "spell:" + std::string(cls.spells[i].key);
    }
    start_hud();
    Creature* boss = creature_at({ALVORADA.x + 2, ALVORADA.y, 7});
    boss->display_name = "Rei Goblin";
    boss->is_boss = true;
    boss->max_hp = 900;
    boss->hp = 540;
    world->set_target(boss);
    real->set_conditions({{"Veneno", Color{0.45f, 1, 0.45f}}, {"Lento", Color{0.55f, 0.65f, 1}}});
    world->spell_cd[std::string(cls.spells[1].key)] = cls.spells[1].cd * 0.4;
    real->add_message("[Rei Goblin] grita: \"[b]Vocês não passarão![/b]\"", Color{1, 0.85f, 0.5f});
    real->add_message("Você causou 42 de dano.", Color{1, 1, 1});
    real->banner("Chefe à vista!");
    run(0.6);
    const Image shot = shoot("combat.png");
    // The target frame shows at the top centre.
    EXPECT_TRUE(HUDTestAccess::target_frame(*real).is_visible());
    EXPECT_EQ(HUDTestAccess::target_name(*real).text(), "☠ Rei Goblin");
    EXPECT_GT(HUDTestAccess::slot(*real, 1).overlay().frac(), 0.2f);
    EXPECT_EQ(shot.width(), 1280);
}

TEST_F(HudRenderTest, WorldMap) {
    open_window();
    description["dungeons"] = Json::array({Json{{"key", "esgoto"}, {"name", "Esgoto"}, {"entrance", Json::array({28, 24})},
                                                {"lvl", 6}, {"requires", 0}},
                                           Json{{"key", "cripta"}, {"name", "Cripta"}, {"entrance", Json::array({90, 40})},
                                                {"lvl", 30}, {"requires", 5}}});
    start_hud();
    real->reveal(TilePos{50, 20, 7});
    real->toggle_map();
    run(0.1);
    const Image shot = shoot("map.png");
    EXPECT_TRUE(HUDTestAccess::map_window(*real).is_visible());
    EXPECT_TRUE(real->explored_at(TilePos{28, 24, 7}));
    EXPECT_FALSE(real->explored_at(TilePos{90, 40, 7}));
}

}  // namespace
}  // namespace quelmar
