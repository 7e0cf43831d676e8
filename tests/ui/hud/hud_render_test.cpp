// Pictures of the HUD on the fixture world for people to look at: a fight (boss target, chips,
// a spell mid-sweep, a log line with brackets, a banner) and the world map under its fog.
#include <gtest/gtest.h>

#include "data/classes.hpp"
#include "engine/font.hpp"
#include "engine/window.hpp"
#include "ui/fog_cache.hpp"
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
    // Draws into `window`, so open_window has to come first in a test.
    Image shoot(const std::string& name) {
        return test::hud::shoot(*viewport, *window, name);
    }
};

TEST_F(HudRenderTest, Combat) {
    open_window();
    game.cls = "guerreiro";
    game.level = 30;
    const ClassDef& cls = Classes::CLASSES.get("guerreiro");
    // Empties the bar first, so the shortcuts in the picture are the ones set below.
    game.hotbar.fill("");
    // Fills up to six slots, fewer if the class has fewer spells. Spell i goes to slot i, which
    // the cooldown check on slot 1 relies on.
    for (std::size_t i = 0; i < 6 && i < cls.spells.size(); ++i) {
        game.learn(cls.spells[i].key);
        game.hotbar[i] = "spell:" + std::string(cls.spells[i].key);
    }
    start_hud();
    Creature* boss = creature_at({ALVORADA.x + 2, ALVORADA.y, 7});
    boss->display_name = "Rei Goblin";
    boss->is_boss = true;
    boss->max_hp = 900;
    // 540 of 900 leaves the boss at 60% health, so the bar in the picture is partly empty.
    boss->hp = 540;
    world->set_target(boss);
    real->set_conditions({{"Veneno", Color{0.45f, 1, 0.45f}}, {"Lento", Color{0.55f, 0.65f, 1}}});
    // Starts the second spell with 40% of its cooldown left. Time passes before the shot, so the
    // check on slot 1 asks for more than 0.2 and not for 0.4 itself.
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
    // Opens a patch of fog by hand around (50, 20). The entrance at (90, 40) lies 40 tiles further
    // along x and has to stay covered, while the one at (28, 24) has to be open.
    real->reveal(TilePos{50, 20, 7});
    real->toggle_map();
    run(0.1);
    const Image shot = shoot("map.png");
    EXPECT_TRUE(HUDTestAccess::map_window(*real).is_visible());
    EXPECT_TRUE(real->explored_at(TilePos{28, 24, 7}));
    EXPECT_FALSE(real->explored_at(TilePos{90, 40, 7}));
}

// After a walk the map shows the ground walked over, not the fog, and every name lies whole
// inside the map.
TEST_F(HudRenderTest, WorldMapShowsTheWalkedGround) {
    open_window();
    start_hud();
    const TilePos from = world->player->tile;
    std::vector<TilePos> walked;
    // Starts at 1 because the path lists the tiles still to be entered, not the one the hero
    // stands on.
    for (int step = 1; step <= 24; ++step) {
        walked.push_back(TilePos{from.x + step, from.y, from.z});
    }
    world->path = walked;
    // Gives the 24 steps half a second apiece. The arrival is asserted before the picture is
    // taken, since the pixel checks below make sense only for ground the hero has crossed.
    run(12.0);
    ASSERT_EQ(world->player->tile, walked.back());
    real->toggle_map();
    run(0.1);
    const Image shot = shoot("map_walked.png");
    const WorldMap& map = HUDTestAccess::world_map(*real);
    const MinimapCache& surface = real->get_minimap(from.z);
    // Works out where the floor's picture lies inside the map control: the offset of its corner
    // and the screen pixels per tile.
    const WorldMap::Fit fit = WorldMap::fit(map.size(), surface.image.width(), surface.image.height());
    const Vec2 corner = map.global_rect().position() + fit.corner;
    for (const TilePos& t : walked) {
        // Turns a tile into a screen position: its distance from the picture's origin, plus half a
        // tile to hit the middle, times the scale. At scale 4, a tile 10 columns right of the
        // origin is sampled 42 pixels right of the corner.
        const Vec2 at = corner + Vec2{(static_cast<float>(t.x - surface.origin_x) + 0.5f) * fit.scale,
                                      (static_cast<float>(t.y - surface.origin_y) + 0.5f) * fit.scale};
        const Rgba8 pixel = shot.get_pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_NE(pixel, FogCache::DARK) << t.x << "," << t.y;
    }
    const std::vector<WorldMap::Label> labels = map.labels();
    // With no labels at all the loop below would check nothing and still pass.
    EXPECT_FALSE(labels.empty());
    // Label boxes are measured from the map control's own corner, hence the comparison with 0 and
    // the control's size and not with screen positions.
    for (const WorldMap::Label& label : labels) {
        EXPECT_GE(label.box.x, 0) << label.text;
        EXPECT_GE(label.box.y, 0) << label.text;
        EXPECT_LE(label.box.x + label.box.w, map.size().x) << label.text;
        EXPECT_LE(label.box.y + label.box.h, map.size().y) << label.text;
    }
}

// A name whose dot stands at an edge moves inward, whole.
TEST(WorldMapLabels, NamesAtTheEdgesStayInside) {
    const Font& font = *Font::sans();
    const Vec2 area = WorldMap::SIZE;
    for (const Vec2 dot : {Vec2{530, 250}, Vec2{536, 494}, Vec2{3, 3}, Vec2{270, 498}, Vec2{520, 4}}) {
        // The box has to keep LABEL_MARGIN free on all four sides, which is stricter than merely
        // lying on the map. The dots sit near different edges, so the name must give way in more
        // than one direction.
        const FRect box = WorldMap::label_box(font, "Acampamento Brasa", dot, WorldMap::TOWN_BESIDE, area);
        EXPECT_GE(box.x, WorldMap::LABEL_MARGIN) << dot.x << "," << dot.y;
        EXPECT_GE(box.y, WorldMap::LABEL_MARGIN) << dot.x << "," << dot.y;
        EXPECT_LE(box.x + box.w, area.x - WorldMap::LABEL_MARGIN) << dot.x << "," << dot.y;
        EXPECT_LE(box.y + box.h, area.y - WorldMap::LABEL_MARGIN) << dot.x << "," << dot.y;
    }
}

}  // namespace
}  // namespace quelmar
