/*
 * Packs pictures into square sheets and writes them out with a catalogue that finds each one by
 * sheet number and rectangle. The add methods funnel through with_rects into add_sprite, which
 * shares one shelf cursor and one table of known pictures across all four records. Writing comes
 * last, since it saves only what has been added by then.
 */
#include "sprite_pack.hpp"

#include <cstdio>

#include "engine/files.hpp"
#include "map/pack_paths.hpp"

namespace quelmar::forge {

namespace {
// Used for both the saved file and the catalogue's page list, so the two names agree; index 0
// gives "/sheet_000.png".
std::string page_path(std::size_t index) {
    char name[64];
    std::snprintf(name, sizeof name, "/sheet_%03zu.png", index);
    return std::string(pack_paths::SPRITE_PACK) + name;
}
}  // namespace

SpriteRect SpritePack::add_sprite(const Image& picture) {
    if (picture.empty() || picture.visible_bounds().w == 0) {
        return {};
    }
    // The width is part of the key because a 32 x 64 and a 64 x 32 picture can hold the same
    // bytes.
    std::string key(reinterpret_cast<const char*>(picture.bytes().data()), picture.bytes().size());
    key += std::to_string(picture.width());
    if (const auto it = _known.find(key); it != _known.end()) {
        return it->second;
    }
    const int w = picture.width();
    const int h = picture.height();
    // With 32-pixel sprites, 32 fill a shelf exactly (992 + 32 = 1024) and the next one drops
    // below the tallest sprite of that shelf.
    if (_pages.empty() || _shelf_x + w > PAGE_SIZE) {
        _shelf_x = 0;
        _shelf_y += _shelf_h;
        _shelf_h = 0;
    }
    // A sprite too tall for the space left starts a new sheet, and earlier sheets are not returned
    // to.
    if (_pages.empty() || _shelf_y + h > PAGE_SIZE) {
        _pages.emplace_back(PAGE_SIZE, PAGE_SIZE);
        _shelf_x = 0;
        _shelf_y = 0;
        _shelf_h = 0;
    }
    const SpriteRect rect{static_cast<int>(_pages.size()) - 1, _shelf_x, _shelf_y, w, h};
    _pages.back().blit(picture, IntRect{0, 0, w, h}, _shelf_x, _shelf_y);
    _shelf_x += w;
    _shelf_h = std::max(_shelf_h, h);
    _known.emplace(std::move(key), rect);
    return rect;
}

ThingEntry SpritePack::with_rects(ThingEntry entry, const std::vector<Image>& sprites) {
    entry.present = true;
    entry.r.clear();
    for (const Image& sprite : sprites) {
        // Blank and repeated pictures still push an entry, so rectangle i always belongs to
        // sprites[i].
        entry.r.push_back(add_sprite(sprite));
    }
    return entry;
}

void SpritePack::add_item(int id, ThingEntry entry, const std::vector<Image>& sprites, std::string label) {
    // Adding an id again replaces its record, but an empty label leaves the earlier label in
    // place.
    _items[id] = with_rects(std::move(entry), sprites);
    if (!label.empty()) {
        _labels[id] = std::move(label);
    }
}

void SpritePack::add_outfit(int id, ThingEntry entry, const std::vector<Image>& sprites) {
    _outfits[id] = with_rects(std::move(entry), sprites);
}

void SpritePack::add_effect(int id, ThingEntry entry, const std::vector<Image>& sprites) {
    _effects[id] = with_rects(std::move(entry), sprites);
}

void SpritePack::add_missile(int id, ThingEntry entry, const std::vector<Image>& sprites) {
    _missiles[id] = with_rects(std::move(entry), sprites);
}

Json SpritePack::catalogue_json() const {
    Json doc = Json::object();
    Json pages = Json::array();
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        // List order matters: a rectangle's sheet number is an index into this array.
        pages.push_back(page_path(i));
    }
    doc["pages"] = std::move(pages);
    auto record = [](const std::map<int, ThingEntry>& entries) {
        Json out = Json::object();
        for (const auto& [id, e] : entries) {
            out[std::to_string(id)] = e.to_json();
        }
        return out;
    };
    doc["items"] = record(_items);
    doc["outfits"] = record(_outfits);
    doc["effects"] = record(_effects);
    doc["missiles"] = record(_missiles);
    return doc;
}

// Stops at the first failure and returns its message, leaving files already written; "" means
// success. The catalogue follows the sheets, so it is not written if a sheet fails to save.
std::string SpritePack::write(const std::filesystem::path& data_folder) const {
    if (std::string e = make_dirs(data_folder / pack_paths::SPRITE_PACK); !e.empty()) {
        return e;
    }
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        if (std::string e = _pages[i].save_png(data_folder / page_path(i)); !e.empty()) {
            return e;
        }
    }
    if (std::string e = write_file_atomic(data_folder / pack_paths::THINGS_FILE, to_compact_json(catalogue_json()));
        !e.empty()) {
        return e;
    }
    // Our map speaks catalogue ids directly, so nothing needs translating.
    if (std::string e = write_file_atomic(data_folder / pack_paths::SERVER_TO_CLIENT_FILE, "{}\n"); !e.empty()) {
        return e;
    }
    return write_file_atomic(data_folder / pack_paths::AUTHORS_FILE,
                             "# Sprites de Quelmar\n\n"
                             "Todas as imagens desta pasta são desenhadas em código pelo quelmar-forge.\n\n"
                             "Autores:\n\n"
                             "- Projeto Quelmar\n");
}

}  // namespace quelmar::forge
