#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/color.hpp"
#include "engine/json_util.hpp"
#include "game/explored_cells.hpp"

namespace quelmar {

// The encodings of the hero's record (the save file and the character the server stores): its
// key order, colours as "rrggbbaa" texts and the explored fog cells.
class CharacterRecord {
public:
    static constexpr int FORMAT_VERSION = 2;
    static constexpr std::size_t KEY_COUNT = 51;
    // The record's keys, from the hero's field table (Game::RECORD_FIELDS), in its order.
    static const std::array<std::string_view, KEY_COUNT> KEYS;

    // Eight lower-case hexadecimal digits, red, green, blue, alpha, each held within 0 to 255.
    static std::string color_text(const Color& color);
    // The same text, with or without "#", or six digits without alpha; nothing for anything else.
    static std::optional<Color> read_color(std::string_view text);

    // The fog cell of a tile: (x div 4) x 65536 + (y div 4).
    static std::int64_t cell_key(int x, int y);
    // Floor number as decimal text to the list of its cell keys; floors without cells are left out.
    static Json write_explored(const ExploredCells& explored);
    // Keys and cells that are not whole numbers are skipped.
    static ExploredCells read_explored(const Json& value);

    // The record as the save file holds it: compact, keys sorted at every level, UTF-8.
    static std::string to_text(const Json& record);
};

}  // namespace quelmar
