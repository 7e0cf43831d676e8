// The sprite catalogue over two small sheets: every entry that loads must draw within bounds.
#include "engine/image.hpp"
#include "engine/json_util.hpp"
#include "fuzz_target.hpp"
#include "map/things.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = quelmar::parse_json(quelmar::fuzz::text_of(data, size));
    if (!document) {
        return 0;
    }
    quelmar::Things things;
    std::vector<quelmar::Image> pages;
    pages.emplace_back(64, 64);
    pages.emplace_back(128, 32);
    // A non-empty result means the catalogue was refused, which leaves nothing to draw.
    if (!things.load_json(*document, std::move(pages)).empty()) {
        return 0;
    }
    quelmar::Image canvas(96, 96);
    // Ids 0 to 63 are tried whether or not the catalogue has them, and the last two arguments grow
    // with the id: 10 draws with 10 and 30.
    for (int id = 0; id < 64; ++id) {
        things.draw_item(canvas, id, 0, 0, id, id * 3);
        things.effect_frames(id);
        things.build_outfit(id, {quelmar::Color(1, 0, 0), quelmar::Color(0, 1, 0)}, 3);
    }
    return 0;
}
