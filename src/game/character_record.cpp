/*
 * Translates parts of the hero's record between memory and their stored forms: colours, fog cells
 * and the final JSON text. The key list is copied from the field table in Game, so that table
 * alone decides which keys exist and in what order. write_explored and read_explored mirror each
 * other, and both drop floors that hold no cells.
 */
#include "game/character_record.hpp"

#include <cmath>

#include "engine/text.hpp"
#include "game/game.hpp"

namespace quelmar {

const std::array<std::string_view, CharacterRecord::KEY_COUNT> CharacterRecord::KEYS = [] {
    std::array<std::string_view, KEY_COUNT> keys{};
    for (std::size_t i = 0; i < KEY_COUNT; ++i) {
        keys[i] = Game::RECORD_FIELDS[i].key;
    }
    return keys;
}();
std::string CharacterRecord::color_text(const Color& color) { return color.to_hex(); }

std::optional<Color> CharacterRecord::read_color(std::string_view text) { return Color::parse(text); }

namespace {
// C++ division rounds toward zero, which would put tiles -1 and 1 in the same cell. For -1 by 4, q
// is 0 with a remainder, so the result becomes -1. This holds for a positive divisor only.
std::int64_t floor_div(std::int64_t value, std::int64_t by) {
    const std::int64_t q = value / by;
    return (value % by != 0 && value < 0) ? q - 1 : q;
}

// Floats are accepted too and lose their fraction, so 12.7 reads as 12. The 9.0e18 bound keeps the
// cast inside the 64-bit range, outside which it would be undefined.
std::optional<std::int64_t> whole_number(const Json& value) {
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double real = value.get<double>();
        if (std::isfinite(real) && std::abs(real) < 9.0e18) {
            return static_cast<std::int64_t>(real);
        }
    }
    return std::nullopt;
}

}  // namespace

// Tile (5, -1) gives 1 * 65536 - 1 = 65535. Keys stay distinct while the y cells in use span fewer
// than 65536 values.
std::int64_t CharacterRecord::cell_key(int x, int y) { return floor_div(x, 4) * 65536 + floor_div(y, 4); }

Json CharacterRecord::write_explored(const ExploredCells& explored) {
    Json out = Json::object();
    for (const auto& [floor, cells] : explored) {
        if (cells.empty()) {
            continue;
        }
        Json list = Json::array();
        for (const std::int64_t cell : cells) {
            list.push_back(cell);
        }
        out[std::to_string(floor)] = std::move(list);
    }
    return out;
}

ExploredCells CharacterRecord::read_explored(const Json& value) {
    ExploredCells explored;
    if (!value.is_object()) {
        return explored;
    }
    for (const auto& [key, cells] : value.items()) {
        const auto floor = parse_number<int>(key);
        if (!floor || !cells.is_array()) {
            continue;
        }
        auto& set = explored[*floor];
        for (const Json& cell : cells) {
            if (const auto number = whole_number(cell)) {
                set.insert(*number);
            }
        }
        // The lookup above creates the floor's entry before any cell is accepted, so a floor whose
        // cells were all skipped is removed again.
        if (set.empty()) {
            explored.erase(*floor);
        }
    }
    return explored;
}

std::string CharacterRecord::to_text(const Json& record) { return to_compact_json(record); }

}  // namespace quelmar
