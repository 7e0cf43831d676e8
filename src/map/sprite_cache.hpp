#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/color.hpp"
#include "engine/locked_cache.hpp"
#include "map/sprite_textures.hpp"
#include "map/sprite_view.hpp"
#include "map/things.hpp"

namespace quelmar {

// Everything made once from one sprite catalogue and kept: the pictures the map's effects,
// missiles, mounts and roofs cut or compute, and the textures they are drawn with. `Things`
// owns it and empties it when it loads again. Pictures may be made on any thread (the world
// loads on a worker); the textures are uploaded by the renderer on the main loop.
struct SpriteCache {
    SpriteTextures textures;
    LockedCache<int, std::vector<SpriteView>> effect_frames;
    // Keyed by (missile id, pattern x, pattern y).
    LockedCache<std::tuple<int, int, int>, SpriteView> missile_views;
    LockedCache<std::string, std::vector<SpriteView>> pack_frames;
    LockedCache<int, std::shared_ptr<const OutfitFrames>> whitened_outfits;
    LockedCache<int, Color> wall_colors;
    // The interface's pictures made from the catalogue: item icons by item key, spell icons
    // by spell key.
    LockedCache<std::string, std::shared_ptr<Texture>> item_icons;
    LockedCache<std::string, std::shared_ptr<Texture>> spell_icons;

    void clear() {
        textures.clear();
        effect_frames.clear();
        missile_views.clear();
        pack_frames.clear();
        whitened_outfits.clear();
        wall_colors.clear();
        item_icons.clear();
        spell_icons.clear();
    }
};

}  // namespace quelmar
