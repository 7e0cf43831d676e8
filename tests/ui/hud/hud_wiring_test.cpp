// The HUD and its windows calling the real world over the fixture map: the hotbar, the
// dialogue box, the bag's consumables, the guide switch, the guide's tracker line and route,
// the boss marker and the rift's title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/main_story.hpp"
#include "data/npcs.hpp"
#include "game/game.hpp"
#include "ui/windows/game_windows_fixture.hpp"
#include "world/endgame.hpp"
#include "world/house_deco.hpp"
#include "world/quest_guide.hpp"

namespace quelmar {
namespace {

using Access = HUDWindowsTestAccess;

int first_stage(std::string_view type) {
    for (int i = 0; i < 60; ++i) {
        if (MainStory::stage(i).type == type) {
            return i;
        }
    }
    return -1;
}

class HudWiringTest : public test::windows::GameWindowsTest {
protected:
    static constexpr TilePos HERO{60, 45, 7};

    void open() {
        game.cls = "guerreiro";
        game.pos = HERO;
        start_hud();
    }
    bool logged(const std::string& text) const {
        return real->log_box->parsed_text().find(text) != std::string::npos;
    }
    std::string tracker() const { return HUDTestAccess::tracker(*real).parsed_text(); }
    // The guide leads to the current talk stage's NPC, standing `north` tiles above the hero.
    QuestGuide& guide_to_npc(int north) {
        QuestGuide& g = *world->guide;
        g.finish_builds();
        EXPECT_NE(g.grid_for(HERO.z), nullptr);
        const std::string id(MainStory::stage(game.main_stage).npc);
        const TilePos at{HERO.x, HERO.y - north, HERO.z};
        if (const auto it = world->npcs.find(id); it != world->npcs.end()) {
            world->place_creature(*it->second, at);
        } else {
            Creature* c = creature_at(at, true);
            c->npc_id = id;
            world->npcs[id] = c;
        }
        g.update(0.0, true);
        return g;
    }
};

TEST_F(HudWiringTest, HotbarClicksRunTheSlot) {
    game.hotbar[3] = "item:pocao_vida";
    open();
    ASSERT_TRUE(game.add_item("pocao_vida", 3));
    const std::int64_t held = game.count_item("pocao_vida");
    HotSlot& slot = HUDTestAccess::slot(*real, 3);
    for (const MouseButton button : {MouseButton::left, MouseButton::middle}) {
        world->potion_cd = 0.0;
        game.hp = 1;
        InputEvent press = InputEvent::mouse_button({5, 5}, button, true);
        slot.on_gui_input(press);
        EXPECT_TRUE(press.handled);
    }
    EXPECT_EQ(game.count_item("pocao_vida"), held - 2);
    EXPECT_GT(game.hp, 1);
}

TEST_F(HudWiringTest, DialogueOptionsAskTheWorld) {
    open();
    const DialogView greeting = world->build_dialog("mara", "greet");
    ASSERT_FALSE(greeting.empty());
    real->open_dialog("mara", DialogView{"Alguém", greeting.look, "Olá.", {{"De novo.", "greet"}, {"Até logo.", "bye"}}});
    frame();
    auto options = Access::dialog_options(*real);
    ASSERT_EQ(options.size(), 2u);
    // The world's own greeting replaces the screen.
    options[0]->press();
    frame();
    ASSERT_TRUE(Access::dialog(*real).is_visible());
    EXPECT_EQ(Access::dialog_name(*real).text(), greeting.name);
    EXPECT_EQ(Access::dialog_options(*real).size(), greeting.options.size());
    // "bye" gets the empty view: the talk ends.
    real->_choose_dialog("bye");
    frame();
    EXPECT_FALSE(Access::dialog(*real).is_visible());
}

TEST_F(HudWiringTest, DialogueActionsToggleTheTrainerAndEnchanting) {
    open();
    GameWindows& windows = *real->game_windows();
    EXPECT_TRUE(world->dialog_action("durgan", "trainer").empty());
    EXPECT_TRUE(windows.trainer.panel->is_visible());
    world->dialog_action("durgan", "enchant");
    EXPECT_TRUE(windows.enchanting.panel->is_visible());
    world->dialog_action("durgan", "trainer");
    EXPECT_FALSE(windows.trainer.panel->is_visible());
}

TEST_F(HudWiringTest, BagClicksUsePotionsFoodAndRunes) {
    open();
    real->toggle_inventory();
    game.bag.fill(std::nullopt);
    game.bag[0] = BagEntry{"pocao_vida", 1, {}};
    game.bag[1] = BagEntry{"carne", 2, {}};
    game.bag[2] = BagEntry{"runa_fogo", 2, {}};
    real->_on_inventory();
    game.hp = 1;
    // The last potion: its cell empties while the world uses it.
    real->press_bag_cell(0);
    EXPECT_EQ(game.count_item("pocao_vida"), 0);
    EXPECT_FALSE(game.bag[0].has_value());
    EXPECT_EQ(real->inv_bag[0]->key, "");
    world->potion_cd = 0.0;
    real->press_bag_cell(1);
    EXPECT_EQ(game.count_item("carne"), 1);
    // A fire rune needs a target: the world says so and keeps the rune.
    real->press_bag_cell(2);
    EXPECT_TRUE(logged("Escolha um alvo para a runa."));
    EXPECT_EQ(game.count_item("runa_fogo"), 2);
}

// Offline, with no house furnished locally, a piece of furniture only points to the online game.
TEST_F(HudWiringTest, BagClicksOnFurnitureAskTheDecorator) {
    open();
    real->toggle_inventory();
    game.bag.fill(std::nullopt);
    game.bag[0] = BagEntry{"cama", 1, {}};
    real->_on_inventory();
    real->press_bag_cell(0);
    EXPECT_TRUE(logged("Móveis vão na casa que você aluga no jogo online (tecla H mostra as casas)."));
    EXPECT_FALSE(world->deco->active);
    EXPECT_EQ(game.count_item("cama"), 1);
}

TEST_F(HudWiringTest, TheSettingsSwitchTogglesTheWorldsGuide) {
    open();
    GameWindows* windows = real->game_windows();
    ASSERT_NE(windows, nullptr);
    windows->toggle_settings();
    Button* button = test::windows::find_text<Button>(*windows->settings.panel, "Guia de missão no minimapa (G)");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(game.guide_on);
    button->press();
    EXPECT_FALSE(game.guide_on);
    EXPECT_FALSE(world->guide->enabled);
    EXPECT_TRUE(logged("Guia de missão desligado (tecla G)."));
}

TEST_F(HudWiringTest, TrackerAndMinimapFollowTheGuide) {
    game.main_stage = first_stage("talk");
    ASSERT_GE(game.main_stage, 0);
    open();
    QuestGuide& g = guide_to_npc(10);
    ASSERT_FALSE(g.label.empty());
    ASSERT_EQ(g.path.size(), 11u);
    run(0.6);
    EXPECT_NE(tracker().find("◆ " + g.label + "  " + g.direction_text()), std::string::npos);
    const MiniMapView& view = HUDTestAccess::minimap(*real).view();
    ASSERT_EQ(view.route.size(), g.path.size());
    EXPECT_EQ(view.route.back(), (std::pair<int, int>{HERO.x, HERO.y - 10}));

    world->toggle_guide();
    run(0.6);
    EXPECT_NE(tracker().find("Guia desligado (G)"), std::string::npos);
    EXPECT_EQ(tracker().find("◆ "), std::string::npos);
    EXPECT_TRUE(HUDTestAccess::minimap(*real).view().route.empty());
}

TEST_F(HudWiringTest, BossMarkerAndRiftTitle) {
    open();
    ASSERT_NE(world->endgame, nullptr);
    // Offline the marker lasts while a boss lives: an event monster stands in for it.
    Creature* made = world->endgame->_make("Goblin", TilePos{HERO.x + 5, HERO.y, HERO.z});
    ASSERT_NE(made, nullptr);
    const TilePos boss = made->tile;
    world->endgame->boss_mob = NodeRef<Creature>(made);
    world->endgame->boss_life = 100.0;
    world->endgame->boss_pos = boss;
    run(0.4);
    ASSERT_TRUE(HUDTestAccess::minimap(*real).view().boss.has_value());
    EXPECT_EQ(*HUDTestAccess::minimap(*real).view().boss, boss);

    // The rift's own floor wherever the HUD names one; the title is too long for the minimap
    // panel, so it gives up letters before the dash and shows whole in its tooltip.
    Label& zone = HUDTestAccess::zone(*real);
    const TilePos rift = Endgame::rift_tile(2, 2);
    for (const int floor : {1, 3}) {
        world->endgame->rift_floor = floor;
        move_to(rift);
        run(0.4);
        const std::string named = "Fenda do Abismo — andar " + std::to_string(floor);
        EXPECT_EQ(zone.tooltip_text(), named);
        EXPECT_TRUE(zone.text().starts_with("Fenda do"));
        EXPECT_TRUE(zone.text().ends_with("… — andar " + std::to_string(floor))) << zone.text();
        EXPECT_LE(zone.size().x, MiniMap::SIZE.x);
        EXPECT_TRUE(HUDTestAccess::coords(*real).text().ends_with("  •  andar " + std::to_string(floor)))
            << HUDTestAccess::coords(*real).text();
    }
    // Floor 10 without a rift run is plain underground.
    world->endgame->rift_floor = 0;
    move_to(rift);
    EXPECT_EQ(zone.text().find("Fenda"), std::string::npos);
}

// The rift lies beyond the map's own 1024 x 1024: its minimap and fog are built from the floor's
// tiles, never from the map's size.
TEST_F(HudWiringTest, TheRiftFloorGetsItsMinimapAndFog) {
    open();
    ASSERT_EQ(world->map->width(), 1024);
    world->endgame->rng.seed(5);
    world->endgame->enter_rift();
    const TilePos hero = world->player->tile;
    ASSERT_EQ(hero.z, Endgame::RIFT_Z);
    ASSERT_GE(hero.x, 1024) << "the hero stands outside the map's own extent";
    world->change_floor(hero);
    run(0.4);
    const MinimapCache& minimap = real->get_minimap(hero.z);
    ASSERT_FALSE(minimap.empty());
    EXPECT_GE(minimap.origin_x, Endgame::RIFT_ORIGIN_X);
    EXPECT_GT(minimap.origin_x + minimap.image.width(), hero.x);
    EXPECT_GT(minimap.origin_y + minimap.image.height(), hero.y);
    const FogCache& fog = real->get_fog(hero.z);
    const int cx = hero.x / FogCache::FOG_CELL - fog.origin_x;
    const int cy = hero.y / FogCache::FOG_CELL - fog.origin_y;
    ASSERT_TRUE(cx >= 0 && cy >= 0 && cx < fog.img.width() && cy < fog.img.height());
    EXPECT_NE(fog.img.get_pixel(cx, cy), FogCache::DARK) << "the hero's surroundings are seen";
    EXPECT_TRUE(real->explored_at(hero));
}

}  // namespace
}  // namespace quelmar
