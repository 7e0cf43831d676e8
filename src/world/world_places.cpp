// Where the player is: floor changes, the nearest town, regions and dungeons.
#include <limits>

#include "audio/sfx.hpp"
#include "map/day_night.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "world/world.hpp"

namespace quelmar {

// Moves the hero to a tile, which may lie on another floor, and tells where a tile belongs. A
// floor change first drops the target, path and pending actions, then places the hero, brings the
// map view to the new floor, and after that sends the move, plays the effect and emits
// floor_changed. The zone label uses the nearest town's name, while region and dungeon lookups are
// passed on to _rinfo.
void World::change_floor(TilePos tile) {
    set_target(nullptr);
    path.clear();
    // Nothing reached on the old floor is used from the new one.
    pending_talk.clear();
    pending_gather.reset();
    place_creature(*player, tile);
    view->set_floor(tile.z);
    _sync_below(tile);
    view->update_view(tile.x, tile.y);
    view->update_roof(tile);
    if (hud != nullptr) {
        hud->reveal(tile);
    }
    _refresh_visibility();
    if (daynight != nullptr) {
        daynight->refresh();
    }
    net().send_move(tile, static_cast<int>(player->dir));
    sfx().play("portal", 0.0);
    FX::pack_effect(*view, things(), tile, "portal");
    floor_changed.emit(tile.z);
    if (hud != nullptr) {
        hud->set_zone(map->is_protection_zone(tile) ? _town_name(tile) : "");
    }
}

std::string World::_town_name(TilePos tile) const {
    std::string best;
    long long best_d2 = std::numeric_limits<long long>::max();
    for (const MapData::Town& town : map->towns()) {
        const long long dx = town.temple.x - tile.x;
        const long long dy = town.temple.y - tile.y;
        // Squared distance ranks towns as true distance would: offsets of 3 and 4 give 25. A tie
        // keeps the earlier town, and without towns the name stays empty.
        if (const long long d2 = dx * dx + dy * dy; d2 < best_d2) {
            best_d2 = d2;
            best = town.name;
        }
    }
    return best;
}

int World::region_at(TilePos tile) const { return _rinfo.region_at(tile); }

std::string World::region_name_at(TilePos tile) const { return _rinfo.region_name_at(tile); }

const DungeonRecord& World::_dungeon_at(TilePos tile) const { return _rinfo.dungeon_at(tile); }

}  // namespace quelmar
