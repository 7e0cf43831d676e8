#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/image.hpp"
#include "engine/json_util.hpp"
#include "map/things.hpp"

namespace quelmar::forge {

// The sprite pack being made: sheets packed shelf by shelf, and the four records of the
// catalogue. Sprites are added in rectangle-index order; a transparent picture is a slot
// without sprite, and identical pictures share one rectangle.
class SpritePack {
public:
    static constexpr int PAGE_SIZE = 1024;

    SpriteRect add_sprite(const Image& picture);

    // `entry` carries the size, pattern counts and flags; its rectangles come from `sprites`.
    void add_item(int id, ThingEntry entry, const std::vector<Image>& sprites, std::string label = "");
    void add_outfit(int id, ThingEntry entry, const std::vector<Image>& sprites);
    void add_effect(int id, ThingEntry entry, const std::vector<Image>& sprites);
    void add_missile(int id, ThingEntry entry, const std::vector<Image>& sprites);

    bool has_item(int id) const { return _items.count(id) > 0; }
    const std::map<int, ThingEntry>& items() const { return _items; }
    const std::map<int, std::string>& labels() const { return _labels; }
    Json catalogue_json() const;
    const std::vector<Image>& pages() const { return _pages; }

    // Writes the sheets, "things.json", "server_to_client.json" and the authors file.
    std::string write(const std::filesystem::path& data_folder) const;

private:
    ThingEntry with_rects(ThingEntry entry, const std::vector<Image>& sprites);

    std::vector<Image> _pages;
    int _shelf_x = 0;
    int _shelf_y = 0;
    int _shelf_h = 0;
    std::unordered_map<std::string, SpriteRect> _known;
    std::map<int, ThingEntry> _items;
    std::map<int, ThingEntry> _outfits;
    std::map<int, ThingEntry> _effects;
    std::map<int, ThingEntry> _missiles;
    std::map<int, std::string> _labels;
};

}  // namespace quelmar::forge
