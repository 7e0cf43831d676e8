// The furnishing scenario: a house of a city furnished by itself offline, its lines printed,
// the hero inside and the bed's placement preview showing, for the developer to look at.
#include <optional>
#include <string>
#include <vector>

#include "data/furniture.hpp"
#include "data/houses.hpp"
#include "engine/text.hpp"
#include "map/map_view.hpp"
#include "map/things.hpp"
#include "world/auto_furnish.hpp"
#include "world/dev/dev_report.hpp"
#include "world/house_deco.hpp"
#include "world/world.hpp"
#include "world/world_text.hpp"

namespace quelmar {

namespace {

// Empty fields are kept and even an empty text yields one field, so callers can read the first
// without checking. "Aurora,,wall" gives "Aurora", "" and "wall".
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(sep, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) {
            return parts;
        }
        from = at + 1;
    }
}

// Without a number the largest house (the first of equal size), with one the last so numbered.
const HouseDef* pick_house(const std::string& city, const std::optional<int>& number) {
    const HouseDef* found = nullptr;
    for (const HouseDef& house : Houses::all()) {
        if (house.city != city) {
            continue;
        }
        // The conditional covers the whole test: with a number, size plays no part. Without one,
        // the strict > keeps the earlier of two equally large houses.
        if (number ? house.n == *number : found == nullptr || house.size > found->size) {
            found = &house;
        }
    }
    return found;
}

}  // namespace

// The value reads "city,number,wall", as in "Aurora,3,wall". An empty city means Aurora.
void World::_deco_test(const std::string& value) {
    const std::vector<std::string> fields = split(value, ',');
    const std::string city = fields[0].empty() ? "Aurora" : fields[0];
    std::optional<int> number;
    if (fields.size() > 1) {
        // A second field that does not parse counts as 0, so "Aurora,wall" looks for house number
        // 0 and not for the largest one.
        number = parse_number<int>(fields[1]).value_or(0);
    }
    const bool wall_layout = value.ends_with(",wall");
    const HouseDef* found = pick_house(city, number);
    if (found == nullptr || deco == nullptr) {
        report_line("DECO sem casa");
        return;
    }
    const HouseDef& house = *found;
    // Clears whatever was stored for this house before the base tiles are read and the plan is
    // made; the finished decor then takes its place.
    deco->offline_data[house.id] = HouseDecor{};
    const BaseTiles base = deco->base_for(house.z);
    const AutoFurnish plan = AutoFurnish::furnish(things(), base, house, wall_layout);
    deco->offline_data[house.id] = plan.decor;

    if (plan.last_bed >= 0) {
        FurnitureChoice turn;
        // This merely asks whether the bed could turn. An empty refusal means yes and prints the
        // variant from `turn`; the plan is const, so the bed stays as it was placed.
        const std::string refusal = Furniture::can_rotate(things(), base, plan.decor, house, plan.last_bed, turn);
        report_line(fmt("DECO girar cama: '%s' -> v%s", refusal.c_str(),
                     refusal.empty() ? std::to_string(turn.v).c_str() : "-"));
    }
    deco->apply(Json::object());
    // The base is asked for anew after apply, not reused from before the furnishing.
    report_line(fmt("DECO casa %s (%d tiles, limite %d), conectada=%s", house.id.c_str(), house.size,
                 Furniture::limit(house),
                 yes(Furniture::connected(things(), deco->base_for(house.z), plan.decor, house)).c_str()));
    std::string notes = "DECO";
    for (const std::string& note : plan.notes) {
        notes += " " + note;
    }
    report_line(notes);
    Json failures = Json::object();
    for (const auto& [text, count] : plan.failures) {
        failures[text] = count;
    }
    report_line("DECO falhas " + failures.dump());
    std::string hidden = "DECO guardados";
    for (const HiddenSprite& h : plan.decor.hidden) {
        hidden += fmt(" %d,%d", h.x, h.y);
    }
    report_line(hidden);

    const std::vector<GridPoint> inside = AutoFurnish::sorted_inside(house);
    // The first inside tile is the fallback when none is walkable. This needs a house with at
    // least one inside tile.
    TilePos stand{inside.front().x, inside.front().y, house.z};
    for (const GridPoint& t : inside) {
        if (map->is_walkable(TilePos{t.x, t.y, house.z})) {
            stand = TilePos{t.x, t.y, house.z};
            break;
        }
    }
    // The hero is placed first, then the view is brought to the same floor, position and roof
    // state.
    place_creature(*player, stand);
    view->set_floor(stand.z);
    view->update_view(stand.x, stand.y);
    view->update_roof(stand);

    deco->active = true;
    deco->house_id = house.id;
    deco->placing = "cama";
    deco->variant = 0;
    deco->lock_hover = true;
    // (-1, -1) marks that no spot has been found, and it is what the last line prints if the bed
    // fits nowhere.
    deco->hover = GridPoint{-1, -1};
    for (const GridPoint& t : inside) {
        FurnitureChoice choice;
        // The hero's own tile is passed over, so the preview does not start on it. An empty text
        // from can_place means the bed is allowed there, and the first such tile wins.
        if ((t.x != stand.x || t.y != stand.y) &&
            Furniture::can_place(things(), deco->base_for(house.z), plan.decor, house, "cama", 0, t, choice).empty()) {
            deco->hover = t;
            break;
        }
    }
    report_line(fmt("DECO fantasma da cama em (%d, %d)", deco->hover.x, deco->hover.y));
}

}  // namespace quelmar
