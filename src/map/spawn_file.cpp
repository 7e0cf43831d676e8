/*
 * Reads monster spawn points out of XML. The walk keeps the centre and radius of the latest spawn
 * element as running state, so where a monster lands depends on document order and not on its
 * nesting. Unusable monsters are dropped one by one, with a summary on standard error for those
 * out of range, while nesting that is too deep discards the whole result.
 */
#include "map/spawn_file.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <vector>

#include <pugixml.hpp>

#include "data/monster_db.hpp"
#include "engine/files.hpp"

namespace quelmar {

namespace {

// Whole-number attributes: missing or unreadable text reads as 0.
std::int64_t int_attribute(const pugi::xml_node& node, const char* name) {
    const std::string_view text = node.attribute(name).as_string();
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes neither leading spaces nor a plus sign, so both are stepped over first.
    while (first != last && *first == ' ') {
        ++first;
    }
    if (first != last && *first == '+') {
        ++first;
    }
    // The outcome is not checked: text without digits or a number too large leaves 0, and trailing
    // text is ignored, so "12abc" reads as 12.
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

    std::int64_t centre_x = 0;
    std::int64_t centre_y = 0;
    std::int64_t centre_z = 0;
    std::int64_t radius = DEFAULT_RADIUS;
    int out_of_range = 0;
    // Element starts in document order: a pre-order walk of the tree, with its own stack so
    // that no nesting can exhaust the real one.
    std::vector<std::pair<pugi::xml_node, int>> stack;
    // Pushed last to first, so that the first sibling is popped first.
    for (pugi::xml_node child = doc.last_child(); child; child = child.previous_sibling()) {
        stack.emplace_back(child, 1);
    }
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (node.type() != pugi::node_element) {
            continue;
        }
        if (depth > MAX_DEPTH) {
            std::cerr << "Spawn: elementos aninhados além de " << MAX_DEPTH << " níveis, arquivo recusado\n";
            return {};
        }
        const std::string_view tag = node.name();
        if (tag == "spawn") {
            centre_x = int_attribute(node, "centerx");
            centre_y = int_attribute(node, "centery");
            centre_z = int_attribute(node, "centerz");
            radius = int_attribute(node, "radius");
        } else if (tag == "monster") {
            std::string name = game_name(node.attribute("name").as_string());
            const std::int64_t x = centre_x + int_attribute(node, "x");
            const std::int64_t y = centre_y + int_attribute(node, "y");
            // Unlike x and y, z is absolute; a missing attribute takes the centre's floor, while
            // unreadable text reads as 0.
            const std::int64_t z = node.attribute("z").empty() ? centre_z : int_attribute(node, "z");
            // Tested in 64 bits, before the casts below narrow the values to int.
            if (!in_map_range(x, y, z)) {
                ++out_of_range;
            } else if (MonsterDB::has(name)) {
                SpawnPoint point;
                point.name = std::move(name);
                point.pos = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
                // Extreme values are pulled into range and the monster is kept: 0 becomes 2, 5000
                // becomes 1000.
                point.radius = static_cast<int>(std::clamp<std::int64_t>(radius, MIN_RADIUS, MAX_RADIUS));
                const std::string_view spawntime = node.attribute("spawntime").as_string();
                // The default covers only an absent or empty value; a negative or unreadable one
                // ends up as 0 seconds.
                point.respawn = spawntime.empty() ? DEFAULT_SPAWNTIME
                                                  : static_cast<int>(std::clamp<std::int64_t>(
                                                        int_attribute(node, "spawntime"), 0, MAX_SPAWNTIME));
                points.push_back(std::move(point));
            }
        }
        // Children go on top of the siblings still waiting, which keeps the walk in document
        // order.
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) {
            stack.emplace_back(child, depth + 1);
        }
    }
    if (out_of_range > 0) {
        std::cerr << "Spawn: " << out_of_range << " monstros fora da área do mapa ignorados\n";
    }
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
