// The guild window: the player's guild from the last guild record, and what the rank allows.
#include "engine/ui/box_container.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "ui/online/online_ui.hpp"
#include "world/world.hpp"

namespace quelmar {

void OnlineUI::_build_guild() {
    guild_window = hud._window("Guilda", 420);
    guild_box = guild_window.content->add<VBoxContainer>("GuildBox");
    guild_box->set_separation(6);
}

void OnlineUI::toggle_guild() {
    if (guild_window.panel == nullptr) {
        return;
    }
    if (guild_window.panel->is_visible()) {
        guild_window.panel->hide();
        return;
    }
    if (hud.world != nullptr) {
        hud.world->net().guild("info");
    }
    _fill_guild();
    guild_window.panel->show();
    hud._center(guild_window);
}

void OnlineUI::_on_guild(const Json& info) {
    guild_data = info.is_object() ? info : Json::object();
    if (guild_window.panel != nullptr && guild_window.panel->is_visible()) {
        _fill_guild();
    }
}

void OnlineUI::_fill_guild() {}

}  // namespace quelmar
