#pragma once

#include <string_view>

// Where the packaged art lies, relative to the packaged data folder. The forge writes these and
// the game reads them, so both sides take the names from here.
namespace quelmar::pack_paths {

inline constexpr std::string_view SPRITE_PACK = "assets/sprites";
inline constexpr std::string_view THINGS_FILE = "assets/sprites/things.json";
inline constexpr std::string_view SERVER_TO_CLIENT_FILE = "assets/sprites/server_to_client.json";
inline constexpr std::string_view AUTHORS_FILE = "assets/sprites/AUTHORS.md";
// The effect pack: one folder per effect with frames "001.png", "002.png", ...
inline constexpr std::string_view EFFECT_PACK = "assets/packs/effects";
// The spell-icon pack's folder under "assets/packs/"; its pictures are "Icons/tile%03d.png".
inline constexpr std::string_view SPELL_ICON_PACK = "assets/packs/spell_icons";
// The item-icon pack: "sword.png", "axe.png", ... and the numbered "9.png".
inline constexpr std::string_view ITEM_ICON_PACK = "assets/packs/item_icons";

}  // namespace quelmar::pack_paths
