#include "ui/game_windows.hpp"

#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/game.hpp"
#include "ui/ui_style.hpp"
#include "ui/window_list.hpp"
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
    _build_bestiary();
    _build_settings();
    // Cosmetics comes between the settings and the spell book, factions before the keys.
    _build_book();
    _build_enchant();
    _build_trainer();
    _build_keys();
    if (hud.world != nullptr) {
        _links.push_back(hud.world->game().inventory_changed.connect([this] { _on_inventory(); }));
    }
}

std::vector<const HUD::Window*> GameWindows::_all() const {
    return {&crafting, &bestiary, &settings, &book, &enchanting, &trainer, &key_window, &loot};
}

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
    // Shown before the fill, so a fill can lay the window out to measure wrapped lines.
    window.panel->show();
    if (fill) {
        fill();
    }
    hud._center(*window.panel);
}

WindowList* GameWindows::_list_window(HUD::Window& window, const std::string& title, Vec2 size,
                                      const std::string& note, float list_height) {
    window = hud._window(title, size.x, size.y);
    if (!note.empty()) {
        auto label = UIStyle::label(note, 11, UIStyle::MUTED);
        label->set_autowrap(true);
        window.content->add_child(std::move(label));
    }
    auto* list = window.content->add<WindowList>();
    list->set_v_size_flags(size_flags::EXPAND_FILL);
    list->set_custom_minimum_size({0, list_height});
    return list;
}

void GameWindows::_fit(const HUD::Window& window, WindowList& list, float most) {
    // Wrapped lines know their height only once laid out at the window's width.
    window.panel->layout_in(window.panel->size());
    list.fit_rows(most);
    window.panel->reset_size();
}

bool GameWindows::_save_state() {
    const std::string failed = calls.save ? calls.save() : std::string("nothing to save through");
    if (!failed.empty()) {
        hud.add_message("Não foi possível salvar o jogo: " + failed, WindowList::REFUSAL);
    }
    return failed.empty();
}

// Built once: its controls follow the player's own changes, so it is never refilled.
void GameWindows::toggle_settings() { _toggle(settings, nullptr); }

// The windows below arrive one by one; until each exists its toggle does nothing.
void GameWindows::toggle_cosmetics() {}
void GameWindows::toggle_friends() {}
void GameWindows::toggle_factions() {}
void GameWindows::add_friend(const std::string& /*name*/) {}
void GameWindows::block(const std::string& /*name*/) {}

}  // namespace quelmar
