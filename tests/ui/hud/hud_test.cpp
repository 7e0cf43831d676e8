// The HUD on a real world over the fixture map: log and banner, keys, fog, hotbar, zone title,
// tracker and the frames.
#include <gtest/gtest.h>

#include <cmath>

#include "data/items.hpp"
#include "data/main_story.hpp"
#include "data/npcs.hpp"
#include "data/quests.hpp"
#include "engine/camera.hpp"
#include "engine/window.hpp"
#include "ui/hud/hud_fixture.hpp"
#include "ui/hud/skill_icons.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

namespace {

using test::hud::HudTest;
using test::hud::OPEN_LAND;
using test::world::ALVORADA;

TEST_F(HudTest, LogKeepsSixtyEscapedLinesInTheirColour) {
    // A HUD that was never started has no log box, and a message sent to it must not need one.
    HUD before;
    before.add_message("lost", HUD::REFUSAL);  // no log yet: dropped, nothing breaks
    EXPECT_EQ(before.log_box, nullptr);

    start_hud();
    real->add_message("[b]x[/b]", HUD::REFUSAL);
    // text() gives the markup and parsed_text() what the player reads. The colour tag shows in the
    // first and the literal "[b]" survives in the second, so tags inside a message are displayed
    // and not applied.
    EXPECT_NE(real->log_box->text().find("[color=#ff9966]"), std::string::npos);
    EXPECT_NE(real->log_box->parsed_text().find("[b]x[/b]"), std::string::npos);
    // These are 60 further lines, enough to fill the log and push out the one added above.
    for (int i = 2; i <= 61; ++i) {
        real->add_message("linha " + std::to_string(i), HUD::CONFIRMATION);
    }
    const std::string shown = real->log_box->parsed_text();
    EXPECT_EQ(shown.find("[b]x[/b]"), std::string::npos);
    // The line break in the search keeps "linha 2" from matching "linha 20" to "linha 29".
    // Position 0 means that it is now the oldest line kept.
    EXPECT_EQ(shown.find("linha 2\n"), 0u);
    EXPECT_NE(shown.find("linha 61"), std::string::npos);
}

TEST_F(HudTest, WindowFactoryBuildsHiddenFramedWindowsAndCentresThem) {
    start_hud();
    const HUD::Window win = real->_window("Baú", 300, 200);
    EXPECT_FALSE(win.panel->is_visible());
    EXPECT_EQ(win.title->text(), "Baú");
    win.title->set_text("Baú de Aurora");  // windows that retitle keep the label
    // The panel is shown and laid out before it is centred, because the expected position is
    // worked out from its size.
    win.panel->show();
    viewport->layout();
    real->_center(win);
    const Vec2 size = win.panel->size();
    EXPECT_GE(size.x, 300);
    // Rounding down keeps the window on whole pixels: a panel 301 wide on the 1280 screen gets x =
    // floor(489.5) = 489.
    EXPECT_EQ(win.panel->position(), (Vec2{std::floor((1280 - size.x) / 2), std::floor((720 - size.y) / 2)}));
}

TEST_F(HudTest, ASecondBannerRestartsTheCycle) {
    start_hud();
    Label& label = HUDTestAccess::banner(*real);
    real->banner("Nível 2!");
    run(1.0);
    // The second banner comes one second into the first. Its opacity has to drop to 0 and rise
    // again, not carry on from where the first one was.
    real->banner("Nível 3!");
    EXPECT_EQ(label.text(), "Nível 3!");
    EXPECT_FLOAT_EQ(label.modulate().a, 0.0f);
    run(0.4);
    EXPECT_NEAR(label.modulate().a, 1.0f, 0.01f);
    run(2.3);  // 2.7 s in: fading out, still visible
    EXPECT_GT(label.modulate().a, 0.05f);
    // This is 3.1 s after the second banner, when the fade must be over. Had the clock not
    // restarted, the check before this one would have fallen 3.7 s into the cycle and not 2.7 s.
    run(0.4);
    EXPECT_NEAR(label.modulate().a, 0.0f, 0.01f);
}

TEST_F(HudTest, MapKeyRebindingAndEscape) {
    start_hud();
    Control& map = HUDTestAccess::map_window(*real);
    key('M');
    EXPECT_TRUE(map.is_visible());
    key('M', true, true);  // a repeat
    key('M', false);       // a release
    EXPECT_TRUE(map.is_visible());
    key('M');
    EXPECT_FALSE(map.is_visible());

    // A new binding counts at once: the old key does nothing from here on and the new one toggles
    // the map.
    settings.set_key("map", 'N');
    key('M');
    EXPECT_FALSE(map.is_visible());
    key('N');
    EXPECT_TRUE(map.is_visible());

    Creature* goblin = creature_at({ALVORADA.x + 2, ALVORADA.y, 7});
    // With both a window open and a target set, Escape has two possible uses. The first press
    // closes the map and is consumed; the second finds no window and is left unhandled.
    world->set_target(goblin);
    key(keys::ESCAPE);
    EXPECT_FALSE(map.is_visible());
    EXPECT_TRUE(last_handled);
    key(keys::ESCAPE);
    EXPECT_FALSE(last_handled);  // goes on to the world, which drops the target
}

TEST_F(HudTest, FogOpensAroundTheHeroAndPersists) {
    World& w = start_hud();
    // Counts fog cells, not tiles. A cell spans 4 x 4 tiles, so the hero starts with 37 of them
    // open.
    ASSERT_EQ(game.explored[7].size(), 37u);
    const FogCache& fog = real->get_fog(7);
    const std::uint64_t uploads = fog.tex->version();
    // One tile further on opens the same 37 cells, so neither the saved set nor the texture may
    // change. The version number would show a needless upload.
    real->reveal(TilePos{w.player->tile.x + 1, w.player->tile.y, 7});
    EXPECT_EQ(game.explored[7].size(), 37u);
    EXPECT_EQ(fog.tex->version(), uploads);
    EXPECT_TRUE(real->explored_at(w.player->tile));
    EXPECT_FALSE(real->explored_at(TilePos{90, 45, 7}));
}

// The end-game drops a floor's minimap when it lays the floor out anew: the next drawing
// builds it again, and nothing keeps the old one.
TEST_F(HudTest, AForgottenMinimapIsBuiltAgain) {
    World& w = start_hud();
    // Points into the HUD's own cache, so it must not be read once forget_minimap has dropped the
    // entry.
    const MinimapCache* before = &real->get_minimap(7);
    EXPECT_FALSE(before->empty());
    real->toggle_map();
    real->forget_minimap(7);
    EXPECT_EQ(real->minimaps.count(7), 1u);  // built again for the minimap's redraw
    Window::Options options;
    options.width = 320;
    options.height = 200;
    options.software = true;
    const auto window = Window::open(options);
    ASSERT_NE(window, nullptr);
    // Draws with the map window open, so that the drawing runs after the old picture was dropped.
    // A small software window is enough for that, as no pixels are checked.
    viewport->draw(window->renderer());
    EXPECT_FALSE(real->get_minimap(7).empty());
    EXPECT_EQ(w.player->tile.z, 7);
}

TEST_F(HudTest, SavedCellsReopenAfterLoading) {
    // Written before the HUD starts, as a loaded game would have it, so the fog has to be built
    // from the saved cells and not from walking.
    game.explored[7] = {FogCache::key_of(TilePos{90, 45, 7})};
    start_hud();
    EXPECT_TRUE(real->explored_at(TilePos{90, 45, 7}));
    const FogCache& fog = real->get_fog(7);
    // The fog picture has one pixel per cell, shifted by its origin. Tile (90, 45) falls in cell
    // (22, 11) by whole division, and an alpha of 0 means the fog is gone there.
    EXPECT_EQ(fog.img.get_pixel(90 / 4 - fog.origin_x, 45 / 4 - fog.origin_y).a, 0);
}

// Returns the first spell of the class, in table order, that has this kind and needs at least
// min_level. Null means no match, so callers check it before use; the pointer refers to the class
// table.
const SpellDef* spell_of_kind(std::string_view cls, std::string_view kind, int min_level = 0) {
    for (const SpellDef& sp : Classes::CLASSES.get(cls).spells) {
        if (sp.kind == kind && sp.lvl >= min_level) {
            return &sp;
        }
    }
    return nullptr;
}

TEST_F(HudTest, HotbarSlotsShowLocksSharesAndCounts) {
    game.cls = "guerreiro";
    const SpellDef* heal = spell_of_kind("guerreiro", "heal");
    const SpellDef* attack = spell_of_kind("guerreiro", "target");
    const SpellDef* high = spell_of_kind("guerreiro", "target", 20);
    ASSERT_TRUE(heal && attack && high);
    // The high-level spell is learned like the others, so its slot has to read as locked even
    // though the hero knows it.
    for (const SpellDef* sp : {heal, attack, high}) {
        game.learn(sp->key);
    }
    game.hotbar.fill("");
    game.hotbar[0] = "spell:" + std::string(heal->key);
    game.hotbar[1] = "spell:" + std::string(attack->key);
    game.hotbar[2] = "spell:" + std::string(high->key);
    // An item the hero has none of: the shortcut stays on the bar, but it is locked and shows a
    // count of 0.
    game.hotbar[3] = "item:no_such_potion_left";
    start_hud();
    // Heals and attacks wait on separate clocks, so slot 0 follows heal_gcd and slot 1 follows
    // gcd. Different values make sure that the slots don't share one.
    world->heal_gcd = 0.5;
    world->gcd = 1.0;
    run(0.2);
    EXPECT_NEAR(HUDTestAccess::slot(*real, 0).overlay().frac(), 0.5f, 0.11f);
    EXPECT_NEAR(HUDTestAccess::slot(*real, 1).overlay().frac(), 0.5f, 0.11f);
    EXPECT_TRUE(HUDTestAccess::slot(*real, 2).overlay().locked());
    EXPECT_TRUE(HUDTestAccess::slot(*real, 3).overlay().locked());
    EXPECT_EQ(HUDTestAccess::slot(*real, 3).info().text(), "0");

    // The spell book moves a spell: the bar follows within 0.1 s.
    game.hotbar[5] = game.hotbar[1];
    // The shortcut has to be copied to slot 5 before it is cleared here. Both writes go straight
    // to the game state, so the bar must find the change on its own.
    game.hotbar[1].clear();
    run(0.1);
    // Compares texture pointers, which works only as long as the same spell yields the same
    // texture object on both calls.
    EXPECT_EQ(HUDTestAccess::slot(*real, 5).icon().texture(), SkillIcons::icon(*attack, things));
    EXPECT_EQ(HUDTestAccess::slot(*real, 1).icon().texture(), nullptr);

    // After a class change the old class's spells read as empty cells.
    game.cls = "mago";
    real->rebuild_class_ui();
    EXPECT_EQ(HUDTestAccess::slot(*real, 0).icon().texture(), nullptr);
    EXPECT_EQ(HUDTestAccess::slot(*real, 0).tooltip_text(),
              "Atalho vazio. Coloque magias e itens pelo Livro de Magias (tecla L).");
}

TEST_F(HudTest, HotbarClicksAndDrops) {
    game.hotbar[4] = "item:pocao_vida";
    start_hud();
    HotSlot& slot = HUDTestAccess::slot(*real, 4);
    InputEvent wheel;
    wheel.type = InputEvent::Type::mouse_wheel;
    // Scrolling over a slot is no click: it must neither clear the shortcut nor mark the event as
    // handled.
    slot.on_gui_input(wheel);
    EXPECT_FALSE(wheel.handled);
    EXPECT_EQ(game.hotbar[4], "item:pocao_vida");
    InputEvent right = InputEvent::mouse_button({5, 5}, MouseButton::right, true);
    slot.on_gui_input(right);
    EXPECT_EQ(game.hotbar[4], "");

    // Builds the data that a dragged item carries: a marker, the place it came from and its key.
    // The source is the bag unless a test says otherwise.
    const auto drag = [](std::string key, std::string kind = "bag") {
        return Json{{"item_drag", true}, {"src", {{"kind", kind}, {"index", 0}}}, {"key", key}};
    };
    std::string sword;
    std::string potion;
    // Takes the first weapon and the first potion from the item table, because the drop rules
    // depend on the type behind a real key.
    for (const ItemDef& item : Items::ITEMS) {
        if (sword.empty() && item.type == "weapon") {
            sword = item.key;
        }
        if (potion.empty() && item.type == "potion") {
            potion = item.key;
        }
    }
    ASSERT_FALSE(sword.empty() || potion.empty());
    // The item is a potion both times, so the refusals come from elsewhere: first from dragging it
    // out of the equipment, then from index 20 lying outside the bar.
    EXPECT_FALSE(real->hot_can_drop({}, drag(potion, "equip"), 13));
    EXPECT_FALSE(real->hot_can_drop({}, drag(potion), 20));
    // An entry that is easy to recognise, so that a refused sword can be seen to leave the slot as
    // it was.
    game.hotbar[7] = "item:x";
    real->hot_drop({}, drag(sword), 7);
    EXPECT_EQ(game.hotbar[7], "item:x");
    EXPECT_NE(real->log_box->parsed_text().find("Só poções, comida e runas vão na barra."), std::string::npos);
    real->hot_drop({}, drag(potion), 13);
    EXPECT_EQ(game.hotbar[13], "item:" + potion);
    EXPECT_NE(real->log_box->parsed_text().find("(tecla Shift+4)."), std::string::npos);
    real->hot_drop({}, drag(potion), 9);
    EXPECT_NE(real->log_box->parsed_text().find("(tecla 0)."), std::string::npos);
    real->hot_drop({}, drag(potion), 25);  // outside the bar: ignored
    // Slots from 10 on use Shift: 13 - 10 = 3 is the fourth key, hence "⇧4". Slot 9 is the tenth
    // plain key, which is "0".
    EXPECT_EQ(HotSlot::key_text(13), "⇧4");
    EXPECT_EQ(HotSlot::key_text(9), "0");
}

TEST_F(HudTest, ZoneTitleFollowsTownRegionAndUnderground) {
    start_hud();
    Label& zone = HUDTestAccess::zone(*real);
    EXPECT_EQ(zone.text(), "Porto Alvorada");

    // Level 5 lies below the region's range of 8 to 25, so the title has to turn to the warning
    // colour.
    game.level = 5;
    move_to(OPEN_LAND);
    EXPECT_EQ(zone.text(), "Vale de Aurora");
    EXPECT_EQ(zone.tooltip_text(), "Níveis 8–25");
    EXPECT_EQ(zone.get_theme_color("font_color"), HUD::ZONE_WARNING);
    // Back in town the warning and the range go: gold, no tooltip.
    move_to(ALVORADA);
    EXPECT_EQ(zone.text(), "Porto Alvorada");
    EXPECT_EQ(zone.get_theme_color("font_color"), UIStyle::GOLD);
    EXPECT_EQ(zone.tooltip_text(), "");

    // Level 8 is the lower bound itself and already counts as inside the range, so there is no
    // warning.
    game.level = 8;
    move_to(OPEN_LAND);
    EXPECT_EQ(zone.get_theme_color("font_color"), UIStyle::GOLD);

    // Floor 8 is underground. The title there is generic and has no level range, so the tooltip
    // must be empty.
    move_to(TilePos{60, 40, 8});
    EXPECT_EQ(zone.text(), "Subterrâneo");
    EXPECT_EQ(zone.tooltip_text(), "");
}

TEST_F(HudTest, TrackerShowsStoryAndQuests) {
    const QuestDef* kill = nullptr;
    const QuestDef* collect = nullptr;
    for (const QuestDef& q : Quests::QUESTS) {
        // Asks for a second target, so that the tracker has two names to join with a comma before
        // the count.
        if (!kill && q.type == "kill" && !q.targets[1].empty()) {
            kill = &q;
        }
        if (!collect && q.type == "collect") {
            collect = &q;
        }
    }
    ASSERT_TRUE(kill && collect);
    game.quests[std::string(kill->id)] = QuestProgress{"active", 3};
    game.quests[std::string(collect->id)] = QuestProgress{"active", 0};
    start_hud();
    const std::string text = HUDTestAccess::tracker(*real).parsed_text();
    EXPECT_NE(text.find("◈ " + std::string(MainStory::MAIN.name)), std::string::npos);
    EXPECT_NE(text.find(std::string(kill->targets[0]) + ", " + std::string(kill->targets[1]) + ": 3/" +
                        std::to_string(kill->count)),
              std::string::npos);

    // A full count turns the quest's line from a tally into the call to go back to its giver.
    game.quests[std::string(kill->id)].progress = kill->count;
    // The collect quest moves on through an item in the bag while its stored progress is left
    // alone. The expected number is therefore taken from quest_progress.
    ASSERT_TRUE(game.add_item(collect->item, 1, false));
    run(0.6);
    const std::string later = HUDTestAccess::tracker(*real).parsed_text();
    EXPECT_NE(later.find("✔ Volte para " + std::string(Npcs::NPCS.get(kill->giver).name)), std::string::npos);
    EXPECT_NE(later.find(std::string(Items::get_item(collect->item).name) + ": " +
                         std::to_string(game.quest_progress(collect->id)) + "/"),
              std::string::npos);
}

TEST_F(HudTest, FrameSettingsTargetBadgeChipsAndRename) {
    World& w = start_hud();
    EXPECT_EQ(real->online_ui, nullptr);
    viewport->set_size({1920, 1080});
    settings.hud_scale = 1.5;
    settings.apply();
    EXPECT_FLOAT_EQ(viewport->content_scale(), 1.5f);
    // The world's zoom is divided by the HUD's scale, so a larger HUD does not enlarge the map: 2
    // / 1.5 = 1.3333, and below 2 / 1.2 = 1.6667.
    EXPECT_NEAR(w.camera()->zoom().x, 1.3333f, 0.001f);
    // A 1280 x 720 screen holds the HUD's 1024 x 600 at 1.2 at the most.
    viewport->set_size({1280, 720});
    settings.apply();
    // The asked-for 1.5 is cut to the smaller of 1280 / 1024 = 1.25 and 720 / 600 = 1.2.
    EXPECT_FLOAT_EQ(viewport->content_scale(), 1.2f);
    EXPECT_NEAR(w.camera()->zoom().x, 1.6667f, 0.001f);
    // A debug zoom is used as it stands, without dividing it by the HUD's scale: 0.5 stays 0.5.
    w.debug_zoom = 0.5;
    settings.apply();
    EXPECT_FLOAT_EQ(w.camera()->zoom().x, 0.5f);

    auto* boss = tree.root().add<Creature>(things);
    boss->display_name = "Rei Goblin";
    boss->is_boss = true;
    real->_on_target(boss);
    EXPECT_TRUE(HUDTestAccess::target_frame(*real).is_visible());
    EXPECT_EQ(HUDTestAccess::target_name(*real).text(), "☠ Rei Goblin");
    // The creature is removed later, not inside this call, hence the two frames. The HUD is not
    // told, so it must drop the frame by itself, and `boss` must not be used afterwards.
    boss->queue_free();
    frame();
    frame();
    EXPECT_FALSE(HUDTestAccess::target_frame(*real).is_visible());

    game.level = 100;
    frame();
    EXPECT_EQ(HUDTestAccess::ring(*real).level(), 100);
    // Three digits need more room in the badge, so level 100 is drawn at type size 9.
    EXPECT_EQ(PortraitRing::badge_type_size(HUDTestAccess::ring(*real).level()), 9);

    real->set_conditions({{"Veneno", Color{0.4f, 1, 0.4f}}, {"Lento", Color{0.5f, 0.5f, 1}}});
    frame();
    EXPECT_EQ(HUDTestAccess::chips(*real)->children().size(), 2u);
    // A new list replaces the old one as a whole, so an empty list clears the row. The last step
    // checks that the row fills again after being empty.
    real->set_conditions({});
    frame();
    EXPECT_EQ(HUDTestAccess::chips(*real)->children().size(), 0u);
    real->set_conditions({{"Sangrando", Color{1, 0.3f, 0.3f}}});
    frame();
    EXPECT_EQ(HUDTestAccess::chips(*real)->children().size(), 1u);

    game.title = "o Bravo";
    HUDTestAccess::renamed(*real, "Nome");
    EXPECT_EQ(HUDTestAccess::name(*real).text(), "Nome");
    // The title is joined to the name over the hero's head, while the HUD's own label keeps the
    // bare name.
    EXPECT_EQ(w.player->display_name, "Nome — o Bravo");
}

}  // namespace
}  // namespace quelmar
