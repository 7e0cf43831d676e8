#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/color.hpp"
#include "engine/geometry.hpp"
#include "engine/image.hpp"
#include "engine/json_util.hpp"
#include "map/tile_pos.hpp"

namespace quelmar {

class Creature;
class World;

// One screen of an NPC talk: who speaks, with what face, the text (rich text of the game's
// own making, colour tags allowed) and the options as (label, action) pairs. An empty view
// ends the talk.
struct DialogView {
    std::string name;
    int look = 0;
    std::string text;
    std::vector<std::pair<std::string, std::string>> options;
    bool empty() const { return name.empty() && text.empty() && options.empty(); }
    bool operator==(const DialogView&) const = default;
};

// One chip of the condition row: its shown name and colour.
struct ConditionChip {
    std::string name;
    Color color;
    bool operator==(const ConditionChip&) const = default;
};

// The in-game windows, as the world opens them.
class GameWindowsPort {
public:
    virtual ~GameWindowsPort() = default;
    virtual void open_loot(TilePos tile) = 0;
    virtual void toggle_cosmetics() = 0;
    virtual void toggle_trainer() = 0;
    virtual void toggle_enchant() = 0;
    virtual void toggle_crafting() = 0;
    virtual void toggle_bestiary() = 0;
    virtual void toggle_book() = 0;
    virtual void toggle_settings() = 0;
    virtual void toggle_friends() = 0;
    virtual void toggle_keys() = 0;
    virtual void toggle_factions() = 0;
    virtual void add_friend(const std::string& name) = 0;
    virtual void block(const std::string& name) = 0;
};

// Game windows that open nothing: the stand-in until the windows exist, and for tests.
class NoGameWindows : public GameWindowsPort {
public:
    void open_loot(TilePos /*tile*/) override {}
    void toggle_cosmetics() override {}
    void toggle_trainer() override {}
    void toggle_enchant() override {}
    void toggle_crafting() override {}
    void toggle_bestiary() override {}
    void toggle_book() override {}
    void toggle_settings() override {}
    void toggle_friends() override {}
    void toggle_keys() override {}
    void toggle_factions() override {}
    void add_friend(const std::string& /*name*/) override {}
    void block(const std::string& /*name*/) override {}
};

// What the world asks of the interface layer standing beside it. The world works without one;
// every text handed over is plain, and the interface escapes it before it enters rich text.
class HudPort {
public:
    virtual ~HudPort() = default;

    // Builds the interface for this world (it connects the world's and the hero's signals).
    virtual void setup(World& world) = 0;
    // Marks the fog cells round the tile as explored.
    virtual void reveal(TilePos tile) = 0;
    // "" recomputes the zone title from the player's tile.
    virtual void set_zone(const std::string& name) = 0;
    virtual void add_message(const std::string& text, Color color) = 0;
    virtual void banner(const std::string& text) = 0;
    // The story screen: the title plain, the body the game's own rich text.
    virtual void show_story(const std::string& title, const std::string& rich_text) = 0;
    virtual void set_conditions(const std::vector<ConditionChip>& chips) = 0;
    virtual void refresh_portrait() = 0;
    virtual void rebuild_class_ui() = 0;
    virtual void player_menu(Creature& remote, Vec2 screen_position) = 0;
    virtual void open_dialog(const std::string& npc_id, const DialogView& view) = 0;
    virtual void open_shop(const std::string& npc_id, const std::string& shop_key = "") = 0;
    // Drops a floor's minimap so it is built again on its next draw.
    virtual void forget_minimap(int floor) = 0;
    virtual void toggle_inventory() = 0;
    virtual void toggle_quests() = 0;
    virtual void toggle_map() = 0;
    // The online layer's realm window: a player's stall, or a tab toggled ("bounty", "arena",
    // "siege"); the last guild information the online layer received. Offline: nothing, {}.
    virtual void open_stall(const std::string& owner) = 0;
    virtual void toggle_realm(const std::string& tab) = 0;
    virtual Json guild_data() const = 0;
    virtual GameWindowsPort& windows() = 0;
};

}  // namespace quelmar
