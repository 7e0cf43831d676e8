#include "map/spawn_file.hpp"

#include <algorithm>
#include <charconv>
#include <functional>

#include <pugixml.hpp>

#include "data/monster_db.hpp"
#include "engine/files.hpp"

namespace quelmar {

namespace {

// Whole-number attributes: missing or unreadable text reads as 0.
int int_attribute(const pugi::xml_node& node, const char* name) {
    const std::string_view text = node.attribute(name).as_string();
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first != last && *first == ' ') {
        ++first;
    }
    if (first != last && *first == '+') {
        ++first;
    }
    std::from_chars(first, last, value);
    return value;
}

std::string game_name(std::string_view name) {
    if (const NamePair* alias = MonsterDB::ALIASES.find(name)) {
        return std::string(alias->value);
    }
    return std::string(name);
}

}  // namespace

std::vector<SpawnPoint> SpawnFile::parse(std::string_view xml) {
    std::vector<SpawnPoint> points;
    pugi::xml_document doc;
    // A broken document still yields the elements parsed before the fault.
    doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_fragment);

    TilePos centre;
    int radius = DEFAULT_RADIUS;
    // Element starts in document order: a pre-order walk of the tree.
    const std::function<void(const pugi::xml_node&)> walk = [&](const pugi::xml_node& parent) {
        for (const pugi::xml_node& node : parent.children()) {
            if (node.type() != pugi::node_element) {
                continue;
            }
            const std::string_view tag = node.name();
            if (tag == "spawn") {
                centre = {int_attribute(node, "centerx"), int_attribute(node, "centery"),
                          int_attribute(node, "centerz")};
                radius = int_attribute(node, "radius");
            } else if (tag == "monster") {
                std::string name = game_name(node.attribute("name").as_string());
                if (MonsterDB::has(name)) {
                    SpawnPoint point;
                    point.name = std::move(name);
                    point.pos = {centre.x + int_attribute(node, "x"), centre.y + int_attribute(node, "y"),
                                 node.attribute("z").empty() ? centre.z : int_attribute(node, "z")};
                    point.radius = std::max(radius, MIN_RADIUS);
                    const std::string_view spawntime = node.attribute("spawntime").as_string();
                    point.respawn = spawntime.empty() ? DEFAULT_SPAWNTIME : int_attribute(node, "spawntime");
                    points.push_back(std::move(point));
                }
            }
            walk(node);
        }
    };
    walk(doc);
    return points;
}

std::vector<SpawnPoint> SpawnFile::load(const std::filesystem::path& path) {
    const std::optional<std::string> text = read_file(path);
    if (!text) {
        return {};
    }
    return parse(*text);
}

std::filesystem::path SpawnFile::path_for_map(const std::filesystem::path& map_path) {
    std::filesystem::path out = map_path;
    out.replace_filename(map_path.stem().string() + "-spawn.xml");
    return out;
}

}  // namespace quelmar
