// Developer options that export sprite sheets, lay out an item gallery on the map, check the
// music and sound assets, count the ground kinds and watch memory.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "audio/music.hpp"
#include "audio/sfx.hpp"
#include "engine/node_ref.hpp"
#include "engine/process_memory.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "engine/texture.hpp"
#include "map/map_view.hpp"
#include "map/things.hpp"
#include "world/dev/dev_exporters.hpp"
#include "world/dev/dev_report.hpp"
#include "world/dev/hud_dev_seam.hpp"
#include "world/dev/id_label.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// A double, so the divisions in _mem_test() keep their fraction: 1572864 bytes print as 1.5.
constexpr double MIB = 1024.0 * 1024.0;

// Parses the text and, when it is not a usable range, names the option on stderr and hands back
// the empty optional. Callers then only have to test the result and leave, without a message of
// their own.
std::optional<IdRange> range_of(std::string_view option, const std::string& text) {
    auto range = DevExporters::parse_range(text);
    if (!range) {
        std::cerr << "quelmar: " << option << " wants first-last ids (0 <= first <= last, at most "
                  << DevExporters::MAX_RANGE << " of them), not \"" << text << "\"; skipped\n";
    }
    return range;
}

}  // namespace

// An empty string from save_png() means success. On failure this reports the path, asks the tree
// to quit with code 1 and returns false, so a caller can skip whatever should follow a written
// picture.
bool World::_write_picture(const Image& picture, const std::string& path, std::string_view option) {
    if (const std::string error = picture.save_png(path); !error.empty()) {
        std::cerr << "quelmar: " << option << " picture not written to " << path << ": " << error << '\n';
        tree()->quit(1);
        return false;
    }
    return true;
}

void World::_item_sheet(const std::string& range_text, const std::string& path) {
    const auto range = range_of("--itemsheet=", range_text);
    // A bad range ends the option here without asking for an exit, unlike a picture that cannot be
    // written.
    if (!range) {
        return;
    }
    _write_picture(DevExporters::item_sheet(things(), *range), path, "--itemsheet=");
}

void World::_look_sheet(const std::string& path) {
    // The same id list makes the sheet and the LOOKS line, so the printed order is the order in
    // which the ids were handed to the sheet.
    const std::vector<int> ids = DevExporters::sorted_look_ids(things());
    if (!_write_picture(DevExporters::look_sheet(things(), ids), path, "--looksheet")) {
        return;
    }
    report_line("LOOKS " + list_text(ids));
}

void World::_face_test(const std::string& path) {
    if (path.empty()) {
        std::cerr << "quelmar: --facetest= wants the PNG path after \"=\"; skipped\n";
        return;
    }
    // The interface is reached through a second base, so the cast is checked at run time. It gives
    // null both when there is no hud and when the hud does not implement HudDevSeam.
    HudDevSeam* const faces = dynamic_cast<HudDevSeam*>(hud);
    if (faces == nullptr) {
        std::cerr << "quelmar: --facetest=: no interface to cut the faces; the sheet shows the figures only\n";
    }
    // The callback is handed over even without an interface. It then returns an empty Image for
    // each figure, so the sheet is still made and written.
    const Image sheet = DevExporters::face_sheet(things(), [faces](const Image& figure) {
        return faces != nullptr ? faces->face_image(figure, DevExporters::FACE_SIZE) : Image();
    });
    // Code 0 is asked for only after a successful write; a failed one has already asked for code 1
    // inside _write_picture().
    if (_write_picture(sheet, path, "--facetest=")) {
        tree()->quit(0);
    }
}

// Places item i of the range at column i % GALLERY_COLUMNS and row i / GALLERY_COLUMNS, counted
// from an origin north-west of the hero on the hero's floor. Each cell gets a patch of ground, the
// item and a label with its id.
void World::_furni_gallery(const std::string& range_text) {
    const auto range = range_of("--furni=", range_text);
    if (!range) {
        return;
    }
    int ground = GALLERY_GROUND;
    // The ground option may be left out: empty text keeps GALLERY_GROUND in silence, while a text
    // that is no number, or a number below 1, is reported and keeps it too.
    if (const std::string text = _services.args.value("--furnig="); !text.empty()) {
        if (const auto id = parse_number<int>(text); id && *id > 0) {
            ground = *id;
        } else {
            std::cerr << "quelmar: --furnig= wants an item id, not \"" << text << "\"; using " << ground << '\n';
        }
    }
    const auto ground_id = static_cast<MapData::Id>(ground);
    const TilePos origin{player->tile.x - GALLERY_WEST, player->tile.y - GALLERY_NORTH, player->tile.z};
    const int n = range->count();
    for (int i = 0; i < n; ++i) {
        const TilePos cell{origin.x + (i % GALLERY_COLUMNS) * GALLERY_SPACING,
                           origin.y + (i / GALLERY_COLUMNS) * GALLERY_SPACING, origin.z};
        // Nine tiles of ground around the cell. The centre is written here as bare ground and
        // again after the loop, with the ground id first and the item id second, so the item needs
        // the later write.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                map->set_tile(TilePos{cell.x + dx, cell.y + dy, cell.z}, {ground_id});
            }
        }
        map->set_tile(cell, {ground_id, static_cast<MapData::Id>(range->first + i)});
        // Under the cell's tile: its left edge, one pixel below its bottom.
        view->add<IdLabel>(std::to_string(range->first + i),
                           Vec2{static_cast<float>(cell.x * T), static_cast<float>((cell.y + 1) * T + 1)});
    }
    // Indexes of the last row and the rightmost column in use, not counts. If GALLERY_COLUMNS were
    // 10, 25 items would give rows = 2 and columns = 9, and 4 items would give 0 and 3. The
    // refreshed area reaches one tile further on each side to take in the ground patches.
    const int rows = (n - 1) / GALLERY_COLUMNS;
    const int columns = std::min(n, GALLERY_COLUMNS) - 1;
    view->refresh_area(origin.z, origin.x - 1, origin.y - 1, origin.x + columns * GALLERY_SPACING + 1,
                       origin.y + rows * GALLERY_SPACING + 1);
    player->hide();
}

// Composes each mood and reports its length, the time it took and its peak. With a folder it also
// writes one WAV per mood; with an empty folder it only measures.
void World::_music_test(const std::string& folder) {
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::cerr << "quelmar: --musictest=: cannot make the folder " << folder << ": " << error.message() << '\n';
            tree()->quit(1);
        }
    }
    for (const MoodEntry& mood : Music::MOODS) {
        // A steady clock, so a change of the system time during the composing cannot distort the
        // figure.
        const auto began = std::chrono::steady_clock::now();
        const std::string track = Music::compose(mood.name);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        char text[160];
        // The temporary string made from the mood's name lives until the snprintf call ends, which
        // keeps its c_str() valid. Text beyond the 160 bytes of the buffer would be cut.
        std::snprintf(text, sizeof text, "MUSICA %s: %.1f s de faixa em %d ms, pico %d",
                      std::string(mood.name).c_str(), DevExporters::pcm_seconds(track, Music::RATE),
                      static_cast<int>(ms.count()), DevExporters::pcm_peak(track));
        report_line(text);
        if (folder.empty()) {
            continue;
        }
        const std::filesystem::path wav = std::filesystem::path(folder) / (std::string(mood.name) + ".wav");
        // An empty error means the file was written. A failure asks for exit code 1 but does not
        // leave the loop, so the moods after it are still composed and reported.
        if (const std::string error = write_wav_mono16(wav, DevExporters::pcm_samples(track), Music::RATE);
            !error.empty()) {
            std::cerr << "quelmar: --musictest=: " << wav.string() << " not written: " << error << '\n';
            tree()->quit(1);
        }
    }
    // This looks each step sound up among the loaded streams and plays none of them.
    for (const std::string_view step : DevExporters::STEP_SOUNDS) {
        report_line("PASSO " + std::string(step) + ": " + yes(sfx().streams().contains(step)));
    }
    // The mood is read once and repeated on both lines; only the step sound is asked for per tile,
    // first under the hero and then MUSIC_SOUTH tiles further along y.
    const std::string mood = music_mood();
    for (const TilePos tile : {player->tile, TilePos{player->tile.x, player->tile.y + MUSIC_SOUTH, player->tile.z}}) {
        report_line("CHAO em " + to_text(tile) + ": " + step_sound(tile) + ", musica=" + mood);
    }
}

void World::_sfx_test() {
    // All samples are played before any line is read, so the lines describe the sound state after
    // each one has been asked for.
    for (const SfxSample& sound : Sfx::SAMPLES) {
        sfx().play(sound.name);
    }
    for (const std::string& text : DevExporters::sfx_lines(sfx())) {
        report_line(text);
    }
}

void World::_ground_stats() {
    const std::vector<GroundCount> counts = DevExporters::ground_counts(map->store());
    // Bounds the loop by both the list and the line limit, so a map with few ground kinds is not
    // read past its end. The lines keep the order ground_counts() returned.
    const std::size_t shown = std::min(counts.size(), DevExporters::GROUND_LINES);
    for (std::size_t i = 0; i < shown; ++i) {
        report_line(DevExporters::ground_line(counts[i], things()));
    }
}

// Moves the hero about at random and prints the memory figures after each stay, so a steady growth
// shows from line to line. The world can go away during a wait, so the reference is tested after
// each one before a member is touched.
Task World::_mem_test() {
    const NodeRef<World> self(this);
    for (int pass = 0; pass < MEM_PASSES; ++pass) {
        // Each jump starts from the hero's present tile, so the passes wander over the map instead
        // of circling one point. The floor number stays the same.
        const TilePos at = player->tile;
        const auto dx = static_cast<int>(rng.randi_range(-MEM_JUMP, MEM_JUMP));
        const auto dy = static_cast<int>(rng.randi_range(-MEM_JUMP, MEM_JUMP));
        const TilePos jump{at.x + dx, at.y + dy, at.z};
        change_floor(_walkable_near(jump, {}, MEM_LANDING_RADIUS));
        for (int i = 0; i < MEM_WAITS; ++i) {
            co_await wait(MEM_WAIT);
            if (self.get() == nullptr) {
                co_return;
            }
        }
        // Counts are taken once per pass, after its last wait. Live nodes that are not in the tree
        // are printed as orphans: 120 live with 118 in the tree gives 2. The object count adds the
        // live textures to the nodes.
        const std::int64_t nodes = Node::live_count();
        char text[200];
        // The t column is worked out from the pass number and not measured: pass 3 prints 15.
        std::snprintf(text, sizeof text, "MEM t=%3ds objetos=%lld nos=%lld orfaos=%lld estatica=%.1fMB textura=%.1fMB",
                      pass * 5, static_cast<long long>(nodes + Texture::live_count()), static_cast<long long>(nodes),
                      static_cast<long long>(nodes - Node::in_tree_count()),
                      static_cast<double>(resident_bytes()) / MIB, static_cast<double>(Renderer::texture_bytes()) / MIB);
        report_line(text);
    }
    tree()->quit(0);
}

}  // namespace quelmar
