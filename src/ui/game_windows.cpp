#include "ui/game_windows.hpp"

#include "engine/ui/panel_container.hpp"
#include "game/game.hpp"
#include "world/world.hpp"

namespace quelmar {

GameWindows::GameWindows(HUD& owner) : Node("GameWindows"), hud(owner) {}

GameWindows::~GameWindows() = default;

void GameWindows::build() {
    if (World* world = hud.world; world != nullptr) {
        if (!calls.save) {
            calls.save = [world] { return world->save(); };
        }
        if (!calls.toggle_guide) {
            calls.toggle_guide = [world] { world->toggle_guide(); };
        }
    }
    if (hud.world != nullptr && !calls.corpse_loot) {
        World* world = hud.world;
        calls.corpse_loot = [world](TilePos tile) -> const World::CorpseLoot* {
            const auto it = world->corpse_loot.find(tile);
            return it != world->corpse_loot.end() ? &it->second : nullptr;
        };
        calls.take_loot = [world](TilePos tile, int index) { world->take_loot(tile, index); };
    }
    _build_crafting();
    // The bestiary comes here once it exists.
    _build_settings();
    // Cosmetics, the spell book, enchanting, the trainer and factions come here once they exist.
    _build_keys();
    if (hud.world != nullptr) {
        _links.push_back(hud.world->game().inventory_changed.connect([this] { _on_inventory(); }));
    }
}

std::vector<const HUD::Window*> GameWindows::_all() const { return {&crafting, &settings, &key_window, &loot}; }

bool GameWindows::any_open() const {
    for (const HUD::Window* window : _all()) {
        if (window->panel != nullptr && window->panel->is_visible()) {
            return true;
        }
    }
    return false;
}

void GameWindows::close_all() {
    _capture.clear();
    for (const HUD::Window* window : _all()) {
        if (window->panel != nullptr) {
            window->panel->hide();
        }
    }
}

void GameWindows::_toggle(const HUD::Window& window, const std::function<void()>& fill) {
    if (window.panel == nullptr) {
        return;
    }
    if (window.panel->is_visible()) {
        window.panel->hide();
        return;
    }
    if (fill) {
        fill();
    }
    window.panel->show();
    hud._center(*window.panel);
}

// Built once: its controls follow the player's own changes, so it is never refilled.
void GameWindows::toggle_settings() { _toggle(settings, nullptr); }

// The windows below arrive one by one; until each exists its toggle does nothing.
void GameWindows::toggle_cosmetics() {}
void GameWindows::toggle_trainer() {}
void GameWindows::toggle_enchant() {}
void GameWindows::toggle_bestiary() {}
void GameWindows::toggle_book() {}
void GameWindows::toggle_friends() {}
void GameWindows::toggle_factions() {}
void GameWindows::add_friend(const std::string& /*name*/) {}
void GameWindows::block(const std::string& /*name*/) {}

}  // namespace quelmar
