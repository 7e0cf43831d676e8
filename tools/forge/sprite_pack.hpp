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

    bool has_item(int id) const { return items_.count(id) > 0; }
    const std::map<int, ThingEntry>& items() const { return items_; }
    const std::map<int, std::string>& labels() const { return labels_; }
    Json catalogue_json() const;
    const std::vector<Image>& pages() const { return pages_; }

    // Writes the sheets, "things.json", "server_to_client.json" and the authors file.
    std::string write(const std::filesystem::path& data_folder) const;

private:
    ThingEntry with_rects(ThingEntry entry, const std::vector<Image>& sprites);

    std::vector<Image> pages_;
    int shelf_x_ = 0;
    int shelf_y_ = 0;
    int shelf_h_ = 0;
    std::unordered_map<std::string, SpriteRect> known_;
    std::map<int, ThingEntry> items_;
    std::map<int, ThingEntry> outfits_;
    std::map<int, ThingEntry> effects_;
    std::map<int, ThingEntry> missiles_;
    std::map<int, std::string> labels_;
};

}  // namespace quelmar::forge
