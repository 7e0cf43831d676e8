/*
 * Keeps a terrain image and a fog image for each floor and feeds them, with markers from the
 * world, to the corner minimap and the large map. Both images are built when a floor is first
 * asked for and then reused; reveal updates the fog in place as the hero explores. The two maps
 * receive views holding pointers into these caches, so an entry that is replaced must be followed
 * by new views. The corner panel also carries the icon buttons, which run the same actions as the
 * keys.
 */
#include "engine/ui/grid_container.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "map/creature.hpp"
#include "map/things.hpp"
#include "net/core/net.hpp"
#include "ui/hud/hud.hpp"
#include "ui/ui_style.hpp"
#include "world/endgame.hpp"
#include "world/quest_guide.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// The action has to be a name that _run_action knows; the same name looks up the key shown in the
// tooltip.
struct MenuEntry {
    int sprite;
    const char* title;
    const char* action;
};
// Buttons appear in this order, in a grid of four columns: the eight entries make two rows.
constexpr MenuEntry MENU[] = {
    {2099, "Mochila", "inventory"},          {1905, "Missões", "quests"},
    {1899, "Mapa", "map"},                   {1904, "Livro de Magias", "book"},
    {2273, "Criação", "crafting"},           {1938, "Bestiário", "bestiary"},
    {1921, "Facções e montarias", "factions"}, {2119, "Configurações", "settings"},
};

}  // namespace

// A missing world or map gives an empty image, which is cached like a real one and stays until
// forget_minimap drops it.
const MinimapCache& HUD::get_minimap(int floor) {
    auto it = minimaps.find(floor);
    if (it == minimaps.end()) {
        MinimapImage image = world != nullptr && world->map ? world->map->build_minimap(floor) : MinimapImage{};
        it = minimaps.emplace(floor, MinimapCache::from(std::move(image))).first;
    }
    return it->second;
}

const FogCache& HUD::get_fog(int floor) {
    auto it = fog.find(floor);
    if (it == fog.end()) {
        // Static, so the pointer below has a set to point at when the floor has no explored cells
        // or there is no world.
        static const std::set<std::int64_t> none;
        const std::set<std::int64_t>* cells = &none;
        if (world != nullptr) {
            const auto& explored = world->game().explored;
            if (const auto found = explored.find(floor); found != explored.end()) {
                cells = &found->second;
            }
        }
        // The fog is made from the floor's terrain image, so asking for it also builds the minimap
        // if needed.
        it = fog.emplace(floor, FogCache::build(get_minimap(floor), *cells)).first;
    }
    return it->second;
}

void HUD::forget_minimap(int floor) {
    minimaps.erase(floor);
    // The minimap and the world map point into the entries: give them the new one at once.
    _redraw_minimap();
    // A hidden world map can wait: toggle_map fills it again before showing it.
    if (_map_window.panel != nullptr && _map_window.panel->is_visible()) {
        _fill_world_map();
    }
}

// Reads the hero's saved cells and not the fog image, so no image has to be built. A floor with no
// entry counts as unexplored, and the lookup adds none.
bool HUD::explored_at(TilePos tile) const {
    if (world == nullptr) {
        return false;
    }
    const auto& explored = world->game().explored;
    const auto it = explored.find(tile.z);
    return it != explored.end() && it->second.contains(FogCache::key_of(tile));
}

void HUD::reveal(TilePos tile) {
    if (world == nullptr) {
        return;
    }
    // Called for its effect: it makes sure the entry is properly built, as the indexing below
    // would otherwise put in a blank one.
    get_fog(tile.z);
    FogCache& floor_fog = fog[tile.z];
    // The hero's cells and the cached image are handed over together so they stay in step.
    // Indexing explored creates the floor's set on the first visit.
    FogCache::reveal(tile, world->game().explored[tile.z], &floor_fog);
}

// The caller takes ownership and must add the button to the tree. The key name in the tooltip is
// read once, when the button is made.
std::unique_ptr<Button> HUD::_icon_button(int sprite, const std::string& title, const std::string& action) {
    auto button = std::make_unique<Button>();
    button->set_custom_minimum_size({42, 38});
    button->set_focus_mode(FocusMode::none);
    // The same margins go on all three states, so the content area does not change when the button
    // is hovered or pressed.
    for (const auto& [state, kind] : {std::pair{"normal", "button"}, std::pair{"hover", "button_hover"},
                                      std::pair{"pressed", "button_down"}}) {
        auto frame = UIStyle::frame(kind);
        frame->set_content_margin(SIDE_LEFT, 5);
        frame->set_content_margin(SIDE_RIGHT, 5);
        frame->set_content_margin(SIDE_TOP, 4);
        frame->set_content_margin(SIDE_BOTTOM, 4);
        button->add_theme_stylebox_override(state, frame);
    }
    auto icon = UIStyle::item_icon(sprite, 30);
    icon->set_mouse_filter(MouseFilter::ignore);
    icon->set_anchors_and_offsets_preset(LayoutPreset::full_rect, 4);
    button->add_child(std::move(icon));
    button->set_tooltip_text(title + " (" + world->settings().key_name(action) + ")");
    // The action is copied into the handler, because the parameter is only a reference and the
    // button outlives this call.
    button->keep(button->pressed.connect([this, action] {
        world->sfx().play("click");
        _run_action(action);
    }));
    return button;
}

void HUD::_build_minimap_panel() {
    _minimap_panel = _panel();
    auto* column = _minimap_panel->add<VBoxContainer>();
    column->set_separation(4);
    _zone_label = static_cast<Label*>(column->add_child(UIStyle::title("Quelmar", 14, UIStyle::GOLD)));
    _zone_label->set_horizontal_alignment(HAlign::center);
    _minimap = column->add<MiniMap>();
    _minimap->set_tooltip_text("Clique para abrir o mapa (M)");
    _minimap->on_gui_input = [this](InputEvent& event) {
        if (event.type == InputEvent::Type::mouse_button && event.pressed) {
            toggle_map();
            event.handled = true;
        }
    };
    _coords = static_cast<Label*>(column->add_child(UIStyle::label("", 10, UIStyle::MUTED)));
    _coords->set_horizontal_alignment(HAlign::center);
    column->add_child(UIStyle::ornament());
    auto* grid = column->add<GridContainer>(4);
    grid->add_theme_constant_override("h_separation", 4);
    grid->add_theme_constant_override("v_separation", 4);
    for (const MenuEntry& entry : MENU) {
        grid->add_child(_icon_button(entry.sprite, entry.title, entry.action));
    }
    // Placed once its content is in, so the corner preset knows its size.
    _minimap_panel->set_anchors_and_offsets_preset(LayoutPreset::top_right, 10);
    // The quest tracker's place depends on this panel, so it is set anew whenever the panel
    // changes size.
    _minimap_panel->keep(_minimap_panel->resized.connect([this] { _place_tracker(); }));
}

// Collects a fresh view each time and keeps nothing from the last one. Without a player there is
// no floor to draw, so the old picture stays.
void HUD::_redraw_minimap() {
    if (_minimap == nullptr || world == nullptr || world->player == nullptr) {
        return;
    }
    const TilePos p = world->player->tile;
    MiniMapView view;
    view.player = p;
    view.minimap = &get_minimap(p.z);
    view.fog = &get_fog(p.z);
    for (const MapData::Town& town : world->map->towns()) {
        view.towns.push_back(town.temple);
    }
    const int stage = world->game().main_stage;
    for (const DungeonRecord& d : world->dungeons) {
        // The record gives only x and y, so entrances are put on the surface floor. The flag is
        // true while the dungeon needs a later stage: at stage 3, one that requires 4 is flagged
        // and one that requires 3 is not.
        view.dungeons.push_back({TilePos{d.entrance_x, d.entrance_y, MiniMap::SURFACE_Z}, d.requires_stage > stage});
    }
    for (const Creature* m : world->monsters) {
        view.monsters.push_back(m->tile);
    }
    for (const auto& [id, npc] : world->npcs) {
        view.npcs.push_back(npc->tile);
    }
    // A route left from the floor before the last step down waits for the guide's next update.
    if (const QuestGuide* guide = world->guide.get();
        guide != nullptr && guide->enabled && guide->waypoint.z == p.z) {
        for (const GridPoint& point : guide->path) {
            view.route.emplace_back(point.x, point.y);
        }
    }
    if (world->endgame != nullptr) {
        view.boss = world->endgame->boss_pos;
    }
    // The other party members on this floor, where the server last placed them.
    const Net& net = world->net();
    for (const Json& member : json_list(net.party_info, "members")) {
        const TilePos at{static_cast<int>(json_int(member, "x")), static_cast<int>(json_int(member, "y")),
                         static_cast<int>(json_int(member, "z"))};
        // The hero is left out here, being already in the view as player.
        if (json_int(member, "peer") != net.my_id && at.z == p.z) {
            view.party.push_back(at);
        }
    }
    _minimap->redraw(std::move(view));
}

void HUD::_build_world_map() {
    _map_window = _window("Mapa de Quelmar", 560, 560);
    _world_map = _map_window.content->add<WorldMap>();
    // A short screen gets a smaller map: the surface is fitted to whatever it is given.
    _map_window.yielding = _world_map;
}

// Shows the surface whatever floor the hero is on; below or above it the map simply has no player
// mark. The world and its map must be there, as they are not checked.
void HUD::_fill_world_map() {
    WorldMapView view;
    view.surface = &get_minimap(MiniMap::SURFACE_Z);
    view.fog = &get_fog(MiniMap::SURFACE_Z);
    const int stage = world->game().main_stage;
    for (const DungeonRecord& d : world->dungeons) {
        const TilePos entrance{d.entrance_x, d.entrance_y, MiniMap::SURFACE_Z};
        // Unexplored entrances are passed too, with the last value telling the map whether the
        // hero has seen the spot.
        view.dungeons.push_back({entrance, d.name, d.lvl, d.requires_stage > stage, explored_at(entrance)});
    }
    for (const MapData::Town& town : world->map->towns()) {
        view.towns.push_back({town.temple, town.name});
    }
    if (world->player != nullptr && world->player->tile.z == MiniMap::SURFACE_Z) {
        view.player = world->player->tile;
    }
    _world_map->set_view(std::move(view));
}

void HUD::toggle_map() {
    if (_map_window.panel == nullptr) {
        return;
    }
    if (_map_window.panel->is_visible()) {
        _map_window.panel->hide();
        return;
    }
    _fill_world_map();
    _map_window.panel->show();
    // Centring also enters the window in _placed, where Escape looks for the topmost window and
    // _arrange for those to place again.
    _center(_map_window);
}

}  // namespace quelmar
