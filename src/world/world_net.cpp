// The online service's calls into the world that need no mirror; offline nothing calls these.
#include "world/world.hpp"

#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "world/endgame.hpp"
#include "world/world_text.hpp"

namespace quelmar {

// Passes requests from the online service on to the hero, the HUD, the endgame object and the
// message log. The calls keep no state of their own and can come in any order; those that need
// player, hud or endgame do nothing while that pointer is null.
void World::show_message(const std::string& text, const Color& colour) { msg(text, colour); }

void World::clear_target() { set_target(nullptr); }

void World::set_player_mark(int skull, const std::string& guild) {
    if (player != nullptr) {
        player->skull = skull;
        player->guild_name = guild;
        player->queue_redraw();
    }
}

void World::set_player_guild(int emblem, const std::string& guild) {
    if (player != nullptr) {
        player->guild_emblem = emblem;
        player->guild_name = guild;
        player->queue_redraw();
    }
}

void World::gm_teleport(const TilePos& tile) {
    if (player == nullptr) {
        return;
    }
    // The squares round the tile in turn, each by x then y: the first walkable tile found.
    TilePos landing = tile;
    bool found = map->is_walkable(tile);
    // Rings grow outward, so a nearer walkable tile beats a farther one. With r = 2 the loops
    // visit 25 tiles but on_ring passes only the outer 16, the inner 9 having failed already. If
    // no ring has a walkable tile, landing is still the requested one.
    for (int r = 1; r <= GM_TELEPORT_REACH && !found; ++r) {
        for (int x = tile.x - r; x <= tile.x + r && !found; ++x) {
            for (int y = tile.y - r; y <= tile.y + r && !found; ++y) {
                const TilePos candidate{x, y, tile.z};
                const bool on_ring = std::abs(x - tile.x) == r || std::abs(y - tile.y) == r;
                if (on_ring && in_map_range(candidate) && map->is_walkable(candidate)) {
                    landing = candidate;
                    found = true;
                }
            }
        }
    }
    change_floor(landing);
    FX::effect(*view, things(), landing, GM_TELEPORT_EFFECT);
    msg("Teleporte para " + std::to_string(landing.x) + ", " + std::to_string(landing.y) + ", " +
            std::to_string(landing.z) + ".",
        Color{0.7f, 0.9f, 1.0f, 1.0f});
}

void World::banner(const std::string& text) {
    if (hud != nullptr) {
        hud->banner(text);
    }
}

void World::server_event(const Json& event) {
    if (endgame != nullptr) {
        endgame->on_server_event(event);
    }
}

void World::area_blow(std::int64_t dmg, const std::string& boss) {
    // A dead hero gets neither the message nor the damage.
    if (hero_dead()) {
        return;
    }
    msg(fmt("O golpe de %s acerta você!", boss.c_str()), Color{1.0f, 0.5f, 0.4f});
    // The boss is known here only by name, so no attacking creature is passed.
    damage_player(dmg, nullptr);
}

}  // namespace quelmar
