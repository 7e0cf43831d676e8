#pragma once

// A world over the fixture map with the real HUD beside it, for the HUD's tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "data/items.hpp"
#include "engine/image.hpp"
#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "map/sprite_cache.hpp"
#include "map/things_item_images.hpp"
#include "ui/hud/hud.hpp"
#include "world/world_fixture.hpp"

namespace quelmar {

struct HUDTestAccess {
    static Label& zone(HUD& h) { return *h._zone_label; }
    static Label& banner(HUD& h) { return *h._banner; }
    static Control& map_window(HUD& h) { return *h._map_window.panel; }
    static WorldMap& world_map(HUD& h) { return *h._world_map; }
    static HotSlot& slot(HUD& h, int i) { return *h._hot_slots[static_cast<std::size_t>(i)]; }
    static Control& target_frame(HUD& h) { return *h._target_frame; }
    static Label& target_name(HUD& h) { return *h._target_name; }
    static PortraitRing& ring(HUD& h) { return *h.portrait_ring; }
    static Control* chips(HUD& h) { return h._chips; }
    static Label& name(HUD& h) { return *h._name_label; }
    static RichTextLabel& tracker(HUD& h) { return *h._tracker; }
    static MiniMap& minimap(HUD& h) { return *h._minimap; }
    static Label& coords(HUD& h) { return *h._coords; }
    static void renamed(HUD& h, const std::string& n) { h._on_renamed(n); }
};

namespace test::hud {

// A 1280 x 720 software window for the render tests.
inline std::unique_ptr<Window> open_render_window() {
    Window::Options options;
    options.width = 1280;
    options.height = 720;
    options.software = true;
    return Window::open(options);
}

// Draws the viewport into the window and writes the picture under QUELMAR_ARTIFACTS (or
// "artifacts") for people to look at.
inline Image shoot(Viewport& viewport, Window& window, const std::string& name) {
    viewport.layout();
    viewport.draw(window.renderer());
    Image shot = window.renderer().read_pixels();
    const char* dir = std::getenv("QUELMAR_ARTIFACTS");
    const std::filesystem::path out = std::filesystem::path(dir != nullptr ? dir : "artifacts") / name;
    std::filesystem::create_directories(out.parent_path());
    EXPECT_EQ(shot.save_png(out), "");
    return shot;
}

// The catalogue's picture of an item; the fixture catalogue draws no items, so any other gets a
// square in a colour of its own, and a picture of a window shows where its cells hold items.
class FixtureItemImages final : public ItemImageSource {
public:
    explicit FixtureItemImages(const Things& things) : _real(things) {}
    std::shared_ptr<const Image> item_sprite(int sprite) const override {
        if (auto real = _real.item_sprite(sprite)) {
            return real;
        }
        if (sprite <= 0) {
            return nullptr;
        }
        const auto hue = static_cast<std::uint32_t>(sprite) * 2654435761u;
        const Rgba8 fill{static_cast<std::uint8_t>(90 + (hue >> 8) % 150), static_cast<std::uint8_t>(90 + (hue >> 16) % 150),
                         static_cast<std::uint8_t>(90 + (hue >> 24) % 150), 255};
        const Rgba8 edge{static_cast<std::uint8_t>(fill.r / 2), static_cast<std::uint8_t>(fill.g / 2),
                         static_cast<std::uint8_t>(fill.b / 2), 255};
        auto picture = std::make_shared<Image>(32, 32);
        for (int y = 6; y < 26; ++y) {
            for (int x = 6; x < 26; ++x) {
                picture->set_pixel(x, y, x < 8 || x > 23 || y < 8 || y > 23 ? edge : fill);
            }
        }
        return picture;
    }

private:
    ThingsItemImages _real;
};

// While it lives, item cells draw their icons as the program's own start-up sets them; without
// it every cell is empty.
class ItemIcons {
public:
    explicit ItemIcons(Things& things) : _things(things) {
        Items::set_image_source(std::make_shared<FixtureItemImages>(things));
        _things.sprite_cache().item_icons.clear();
    }
    ~ItemIcons() {
        _things.sprite_cache().item_icons.clear();
        Items::set_image_source(nullptr);
    }
    ItemIcons(const ItemIcons&) = delete;
    ItemIcons& operator=(const ItemIcons&) = delete;

private:
    Things& _things;
};

using test::world::ALVORADA;
using test::world::WorldTest;

// Whether the control's rectangle lies inside the screen and meets none of the HUD's fixed
// panels (the player frame, the minimap column, the hotbar, the log).
inline bool clear_of_fixed_panels(HUD& hud, const Control& window) {
    const FRect w = window.global_rect();
    const Viewport* vp = window.viewport();
    if (vp == nullptr || w.x < 0 || w.y < 0 || w.x + w.w > vp->size().x || w.y + w.h > vp->size().y) {
        return false;
    }
    for (const FRect& p : hud._fixed_panels()) {
        if (p.intersection(w).w > 0 && p.intersection(w).h > 0) {
            return false;
        }
    }
    return true;
}

inline constexpr TilePos OPEN_LAND{60, 40, 7};  // region 1, levels 8 to 25

class HudTest : public WorldTest {
protected:
    HUD* real = nullptr;
    std::unique_ptr<Viewport> viewport;

    void SetUp() override {
        WorldTest::SetUp();
        // Region 0 west of x = 50, region 1 east of it.
        Json grid = Json::array();
        for (int row = 0; row < 5; ++row) {
            grid.push_back("0000011111");
        }
        description["region_grid"] = grid;
        description["grid_step"] = 10;
        description["origin"] = Json::array({0, 0});
    }

    // `prepare` sets what the program lends the HUD before the world sets it up.
    World& start_hud(const std::function<void(HUD&)>& prepare = nullptr) {
        viewport = std::make_unique<Viewport>(tree);
        viewport->set_size({1280, 720});
        auto owned = std::make_unique<HUD>();
        real = owned.get();
        if (prepare) {
            prepare(*real);
        }
        world = rig.enter(bundle(), std::move(owned));
        scene = world->parent();
        world->rng.seed(11);
        frame();
        return *world;
    }
    void key(int code, bool pressed = true, bool echo = false) {
        InputEvent e = InputEvent::key(code, pressed, {}, echo);
        real->unhandled_input(e);
        last_handled = e.handled;
    }
    void move_to(TilePos tile) {
        world->place_creature(*world->player, tile);
        real->set_zone(world->map->is_protection_zone(tile) ? world->_town_name(tile) : "");
    }
    bool last_handled = false;
};

}  // namespace test::hud
}  // namespace quelmar
