#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image.hpp"

namespace quelmar {

class Sfx;
class Things;
class TileStore;

// A first-last range of ids, both included, as the developer options write it ("100-118").
struct IdRange {
    int first = 0;
    int last = 0;
    int count() const { return last - first + 1; }
    bool operator==(const IdRange&) const = default;
};

// One ground kind of the map and how many tiles have it.
struct GroundCount {
    int id = 0;
    std::int64_t count = 0;
    bool operator==(const GroundCount&) const = default;
};

// What the developer options draw from the sprite catalogue and measure of the assets: the
// sheets are plain pictures made here, the world only saves them.
class DevExporters {
public:
    // Item ids are 16-bit in the catalogue; a wider range is a typing slip, not a sheet.
    static constexpr int MAX_RANGE = 65536;

    static constexpr int ITEM_COLUMNS = 20;
    static constexpr int ITEM_CELL_W = 40;
    static constexpr int ITEM_CELL_H = 44;
    static constexpr int ITEM_INSET_X = 4;
    static constexpr int ITEM_INSET_Y = 8;

    static constexpr int LOOK_COLUMNS = 16;
    static constexpr int LOOK_CELL_W = 72;
    static constexpr int LOOK_CELL_H = 80;
    static constexpr int LOOK_INSET_X = 4;
    static constexpr int LOOK_INSET_Y = 12;

    static constexpr std::array<int, 12> FACE_LOOKS{44, 18, 35, 32, 22, 20, 23, 15, 45, 34, 17, 33};
    static constexpr int FACE_COLUMN_W = 140;
    static constexpr int FACE_SHEET_H = 210;
    static constexpr int FACE_SIZE = 64;
    static constexpr int FACE_INSET_X = 30;
    static constexpr int FACE_TOP = 140;

    static constexpr Rgba8 SHEET_BACKGROUND{64, 77, 64, 255};  // (0.25, 0.3, 0.25)
    static constexpr Rgba8 FACE_BACKGROUND{51, 64, 51, 255};   // (0.2, 0.25, 0.2)

    static constexpr std::size_t GROUND_LINES = 60;
    static constexpr std::array<std::string_view, 9> STEP_SOUNDS{
        "step_grass", "step_stone", "step_sand", "step_snow", "step_wood",
        "step_mud",   "step_dirt",  "step_ash",  "step_mount"};
    // Music is 16-bit mono; its peak looks at every 32nd sample.
    static constexpr std::size_t PEAK_STRIDE_BYTES = 64;

    // "first-last" with 0 <= first <= last and at most MAX_RANGE ids; none for anything else.
    static std::optional<IdRange> parse_range(std::string_view text);

    // Twenty icons a row, one cell per id; an id without a picture leaves its cell bare.
    static Image item_sheet(const Things& things, IdRange range);
    // Every outfit id, sorted as text (10 before 2), so the sheet's cells can be named.
    static std::vector<int> sorted_look_ids(const Things& things);
    static Image look_sheet(Things& things, const std::vector<int>& ids);
    // The first frame facing south, in white without add-ons; empty for a look without frames.
    static Image preview_frame(Things& things, int look);
    // Each of the twelve looks twice its size on top and its portrait face below it, cut by
    // `face` from the same frame (an empty face leaves its place bare).
    static Image face_sheet(Things& things, const std::function<Image(const Image& figure)>& face);

    // Tiles of every floor counted by their first id, the most common first.
    static std::vector<GroundCount> ground_counts(const TileStore& tiles);
    static std::string ground_line(const GroundCount& ground, const Things& things);

    // Little-endian 16-bit samples of PCM bytes (a trailing odd byte is dropped).
    static std::vector<std::int16_t> pcm_samples(std::string_view bytes);
    // The largest absolute sample among every 32nd one, from the first.
    static int pcm_peak(std::string_view bytes);
    static double pcm_seconds(std::string_view bytes, int rate);

    // "SFX gravados: [name=variants, ...]" and "SFX faltando: [name, ...]" over the sound
    // table, in its order.
    static std::array<std::string, 2> sfx_lines(const Sfx& sfx);
};

}  // namespace quelmar
