/*
 * Holds what the pop-up windows share: their wiring to the world, the open and close checks, and
 * the layout helpers their builders use. build() first fills the calls that are still unset, then
 * makes the windows, then connects the inventory and friends signals. Without a world it still
 * makes the windows, but sets no calls and connects nothing.
 */
#include "ui/windows/game_windows.hpp"

#include <algorithm>

#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "game/game.hpp"
#include "map/sprite_cache.hpp"
#include "net/core/net.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

GameWindows::GameWindows(HUD& owner) : Node("GameWindows"), hud(owner) {}

GameWindows::~GameWindows() = default;

void GameWindows::build() {
    if (World* world = hud.world; world != nullptr) {
        // Only an empty call is filled, so one set before build() stays in place.
        if (!calls.save) {
            calls.save = [world] { return world->save(); };
        }
        if (!calls.toggle_guide) {
            calls.toggle_guide = [world] { world->toggle_guide(); };
        }
    }
    // The check of corpse_loot decides for take_loot too: a replacement for take_loot is kept only
    // if corpse_loot is also set beforehand.
    if (hud.world != nullptr && !calls.corpse_loot) {
        World* world = hud.world;
        // The result points into the world's own container, so it must not be used after that
        // corpse's entry is removed.
        calls.corpse_loot = [world](TilePos tile) -> const World::CorpseLoot* {
            const auto it = world->corpse_loot.find(tile);
            return it != world->corpse_loot.end() ? &it->second : nullptr;
        };
        calls.take_loot = [world](TilePos tile, int index) { world->take_loot(tile, index); };
    }
    if (hud.world != nullptr && !calls.toggle_mount) {
        World* world = hud.world;
        calls.toggle_mount = [world](const std::string& key) { world->toggle_mount(key); };
    }
    _build_crafting();
    _build_bestiary();
    _build_settings();
    _build_cosmetics();
    _build_book();
    _build_enchant();
    _build_trainer();
    _build_factions();
    _build_keys();
    _build_friends();
    // Connected last, so that the handlers find the windows already built.
    if (hud.world != nullptr) {
        _links.push_back(hud.world->game().inventory_changed.connect([this] { _on_inventory(); }));
        _links.push_back(hud.world->net().friends_status.connect([this](const Json& status) { _on_friends_status(status); }));
    }
}

// any_open() and close_all() see only the windows listed here, so a new window has to be added.
std::vector<const HUD::Window*> GameWindows::_all() const {
    return {&crafting, &bestiary, &settings, &cosmetics, &book, &enchanting, &trainer, &factions, &key_window,
            &friends, &loot};
}

bool GameWindows::any_open() const {
    for (const HUD::Window* window : _all()) {
        // The panel is null until its window is made; build() has no step for the loot window.
        if (window->panel != nullptr && window->panel->is_visible()) {
            return true;
        }
    }
    return false;
}

void GameWindows::close_all() {
    // Ends a pending wait for a key, so capturing_key() turns false and the HUD's hot keys work
    // again.
    _capture.clear();
    for (const HUD::Window* window : _all()) {
        if (window->panel != nullptr) {
            window->panel->hide();
        }
    }
}

WindowList* GameWindows::_list_window(HUD::Window& window, const std::string& title, Vec2 size,
                                      const std::string& note, float list_height) {
    window = hud._window(title, size.x, size.y);
    if (!note.empty()) {
        auto label = UIStyle::label(note, 11, UIStyle::MUTED);
        label->set_autowrap(true);
        window.content->add_child(std::move(label));
    }
    return _add_list(window, list_height);
}

void GameWindows::_fit(const HUD::Window& window, WindowList& list, float most) {
    // Wrapped lines know their height only once laid out at the window's width.
    window.panel->layout_in(window.panel->size());
    list.fit_rows(most);
    window.panel->reset_size();
    hud._refit(*window.panel);
}

WindowList* GameWindows::_add_list(HUD::Window& window, float min_height) {
    auto* list = window.content->add<WindowList>();
    list->set_v_size_flags(size_flags::EXPAND_FILL);
    list->set_custom_minimum_size({0, min_height});
    // Marks the list as the part of the window that gives way in height.
    window.yielding = list;
    return list;
}

TextureRect* GameWindows::_outfit_picture(HBoxContainer& row, float side,
                                          const std::shared_ptr<const OutfitFrames>& outfit) {
    auto* picture = row.add<TextureRect>();
    picture->set_custom_minimum_size({side, side});
    picture->set_expand(true);
    picture->set_mouse_filter(MouseFilter::ignore);
    // A true result also guarantees that the south frame exists, which makes the indexing below
    // valid.
    if (hud.world != nullptr && UIStyle::south_picture(hud.world->things().sprite_cache().textures, outfit, *picture)) {
        const SpriteView& view = outfit->dirs[2][0];
        // With a side of 32, a 64 x 48 region is shrunk, while a 24 x 32 one is not, since 32 is
        // not above 32.
        const bool larger = static_cast<float>(std::max(view.region.w, view.region.h)) > side;
        picture->set_stretch(larger ? TextureRect::Stretch::keep_aspect_centered : TextureRect::Stretch::keep_centered);
    }
    return picture;
}

bool GameWindows::_save_state() {
    // An empty text means success, so a missing save call has to yield a text to count as a
    // failure.
    const std::string failed = calls.save ? calls.save() : std::string("nothing to save through");
    if (!failed.empty()) {
        hud.add_message("Não foi possível salvar o jogo: " + failed, WindowList::REFUSAL);
    }
    return failed.empty();
}

// Built once and never refilled: opening it sets each control to the setting as it is now.
void GameWindows::toggle_settings() {
    hud._toggle_window(settings, [this] {
        for (const auto& show : _settings_shown) {
            show();
        }
    }, true);
}

}  // namespace quelmar
