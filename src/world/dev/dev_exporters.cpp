/*
 * Turns catalogue sprites into contact sheets and boils the map and audio down to counts, peaks
 * and text lines, keeping no state between calls. The item and look sheets place cell i at column
 * i % columns and row i / columns, while the face sheet is a single row of columns. Both outfit
 * sheets get their pictures from preview_frame, whose empty image means the cell is skipped. The
 * sound measures share sample_at, and the ground lines share lut_at.
 */
#include "world/dev/dev_exporters.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "audio/sfx.hpp"
#include "engine/text.hpp"
#include "map/things.hpp"
#include "map/tile_store.hpp"
#include "world/dev/dev_report.hpp"

namespace quelmar {

namespace {

void blend_whole(Image& sheet, const Image& picture, int x, int y) {
    sheet.blend(picture, IntRect{0, 0, picture.width(), picture.height()}, x, y);
}

// The little-endian 16-bit sample starting at that byte.
std::int16_t sample_at(std::string_view bytes, std::size_t at) {
    // Going through uint8_t stops a negative char from spreading its sign over the other byte.
    // Bytes 0x00, 0x80 give 0x8000, which is -32768. The caller must make sure that at + 1 is
    // still inside the bytes.
    const auto lo = static_cast<std::uint8_t>(bytes[at]);
    const auto hi = static_cast<std::uint8_t>(bytes[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// An id outside the table, negative ones included, reads as -1 instead of indexing past the end.
int lut_at(std::span<const std::int32_t> table, int id) {
    return id >= 0 && static_cast<std::size_t>(id) < table.size() ? table[static_cast<std::size_t>(id)] : -1;
}

}  // namespace

std::optional<IdRange> DevExporters::parse_range(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    const auto first = parse_number<int>(text.substr(0, dash));
    const auto last = parse_number<int>(text.substr(dash + 1));
    // The order matters: once 0 <= first <= last is known, the subtraction cannot overflow.
    // "100-118" passes with a difference of 18, which is 19 ids; a difference of 65536 would be
    // 65537 ids and is refused.
    if (!first || !last || *first < 0 || *last < *first || *last - *first >= MAX_RANGE) {
        return std::nullopt;
    }
    return IdRange{*first, *last};
}

Image DevExporters::item_sheet(const Things& things, IdRange range) {
    const int n = range.count();
    // The added row holds the remainder of the division: 19 ids give 19 / 20 + 1 = 1 row, 45 ids
    // give 3.
    Image sheet(ITEM_COLUMNS * ITEM_CELL_W, (n / ITEM_COLUMNS + 1) * ITEM_CELL_H, SHEET_BACKGROUND);
    for (int i = 0; i < n; ++i) {
        const SpriteView icon = things.item_texture(range.first + i);
        if (icon.empty()) {
            continue;
        }
        // Index 21 falls in column 1, row 1, so its icon starts at x = 40 + 4 and y = 44 + 8.
        blend_whole(sheet, icon.to_image(), (i % ITEM_COLUMNS) * ITEM_CELL_W + ITEM_INSET_X,
                    (i / ITEM_COLUMNS) * ITEM_CELL_H + ITEM_INSET_Y);
    }
    return sheet;
}

std::vector<int> DevExporters::sorted_look_ids(const Things& things) {
    std::vector<int> ids;
    for (const auto& [id, entry] : things.outfits()) {
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end(), [](int a, int b) { return std::to_string(a) < std::to_string(b); });
    return ids;
}

// South is the third direction list of an outfit. A missing outfit, too few directions or an empty
// list all end in an empty image, which callers must test before blending.
Image DevExporters::preview_frame(Things& things, int look) {
    const auto outfit = things.build_outfit(look);
    constexpr std::size_t SOUTH = 2;
    if (!outfit || outfit->dirs.size() <= SOUTH || outfit->dirs[SOUTH].empty()) {
        return {};
    }
    return outfit->dirs[SOUTH].front().to_image();
}

Image DevExporters::look_sheet(Things& things, const std::vector<int>& ids) {
    const int count = static_cast<int>(ids.size());
    Image sheet(LOOK_COLUMNS * LOOK_CELL_W, (count / LOOK_COLUMNS + 1) * LOOK_CELL_H, SHEET_BACKGROUND);
    for (int i = 0; i < count; ++i) {
        const Image frame = preview_frame(things, ids[static_cast<std::size_t>(i)]);
        if (!frame.empty()) {
            blend_whole(sheet, frame, (i % LOOK_COLUMNS) * LOOK_CELL_W + LOOK_INSET_X,
                        (i / LOOK_COLUMNS) * LOOK_CELL_H + LOOK_INSET_Y);
        }
    }
    return sheet;
}

Image DevExporters::face_sheet(Things& things, const std::function<Image(const Image& figure)>& face) {
    Image sheet(static_cast<int>(FACE_LOOKS.size()) * FACE_COLUMN_W, FACE_SHEET_H, FACE_BACKGROUND);
    for (std::size_t i = 0; i < FACE_LOOKS.size(); ++i) {
        const Image frame = preview_frame(things, FACE_LOOKS[i]);
        if (frame.empty()) {
            continue;
        }
        const int x = static_cast<int>(i) * FACE_COLUMN_W;
        // The doubled figure is drawn first, so the portrait lies on top wherever the two overlap.
        // The face is cut from the unscaled frame.
        blend_whole(sheet, frame.scaled_nearest(frame.width() * 2, frame.height() * 2), x, 0);
        if (face) {
            const Image portrait = face(frame);
            sheet.blend(portrait, IntRect{0, 0, FACE_SIZE, FACE_SIZE}, x + FACE_INSET_X, FACE_TOP);
        }
    }
    return sheet;
}

// The map leaves the ids in ascending order and the stable sort keeps that order among equal
// counts, so the result is repeatable. Each visited tile must carry at least one id, since front()
// is read unchecked.
std::vector<GroundCount> DevExporters::ground_counts(const TileStore& tiles) {
    std::map<int, std::int64_t> by_id;
    tiles.for_each_tile([&](TilePos, std::span<const TileStore::Id> ids) { ++by_id[static_cast<int>(ids.front())]; });
    std::vector<GroundCount> counts;
    counts.reserve(by_id.size());
    for (const auto& [id, count] : by_id) {
        counts.push_back(GroundCount{id, count});
    }
    std::stable_sort(counts.begin(), counts.end(),
                     [](const GroundCount& a, const GroundCount& b) { return a.count > b.count; });
    return counts;
}

std::string DevExporters::ground_line(const GroundCount& ground, const Things& things) {
    return "CHAO " + std::to_string(ground.id) + " n=" + std::to_string(ground.count) +
           " mm=" + std::to_string(lut_at(things.lut_minimap(), ground.id)) +
           " vel=" + std::to_string(lut_at(things.lut_speed(), ground.id));
}

std::vector<std::int16_t> DevExporters::pcm_samples(std::string_view bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = sample_at(bytes, 2 * i);
    }
    return samples;
}

int DevExporters::pcm_peak(std::string_view bytes) {
    int peak = 0;
    // Testing at + 1 keeps the last read whole for odd lengths and skips the loop for empty input,
    // giving a peak of 0. Widening to int before abs lets -32768 count as 32768.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += PEAK_STRIDE_BYTES) {
        peak = std::max(peak, std::abs(static_cast<int>(sample_at(bytes, at))));
    }
    return peak;
}

double DevExporters::pcm_seconds(std::string_view bytes, int rate) {
    // Two bytes make one mono sample: 88200 bytes at a rate of 44100 last 1.0 second.
    return static_cast<double>(bytes.size()) / 2.0 / static_cast<double>(rate);
}

std::array<std::string, 2> DevExporters::sfx_lines(const Sfx& sfx) {
    std::vector<std::string> recorded;
    std::vector<std::string> missing;
    for (const SfxSample& sound : Sfx::SAMPLES) {
        const auto found = sfx.samples().find(sound.name);
        // A sound listed with no variants counts as missing, just like one that is not in the map
        // at all.
        if (found != sfx.samples().end() && !found->second.empty()) {
            recorded.push_back(std::string(sound.name) + "=" + std::to_string(found->second.size()));
        } else {
            missing.emplace_back(sound.name);
        }
    }
    return {"SFX gravados: " + list_text(recorded), "SFX faltando: " + list_text(missing)};
}

}  // namespace quelmar
