#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image.hpp"
#include "engine/node.hpp"
#include "engine/signal.hpp"
#include "engine/texture.hpp"
#include "ui/hud/hud.hpp"
#include "world/hud_port.hpp"
#include "world/world.hpp"

namespace quelmar {

struct MonsterDef;
class Button;
struct InputEvent;
class Control;
class HBoxContainer;
class LineEdit;
class TextureRect;
class VBoxContainer;
class WindowList;

// The in-game pop-up windows that are not the HUD's own, under the HUD. Each window is made by
// the HUD's window factory; the one file per window beside this one fills it.
class GameWindows : public Node, public GameWindowsPort {
public:
    static constexpr int SWITCH_W = 34;
    static constexpr int SWITCH_H = 18;
    static constexpr Color SWITCH_ON{0.86f, 0.69f, 0.38f};
    static constexpr Color SWITCH_OFF{0.3f, 0.31f, 0.38f};
    static constexpr Color SWITCH_KNOB{0.97f, 0.95f, 0.9f};

    // What the windows ask of the world and the program. The HUD's set-up fills what the world
    // offers; tests put recorders in their place.
    struct Calls {
        // "" when saved, else what failed.
        std::function<std::string()> save;
        std::function<void()> toggle_guide;
        std::function<void()> to_title;
        std::function<bool()> is_phone;
        // The loot still on the corpse at a tile, null when none.
        std::function<const World::CorpseLoot*(TilePos)> corpse_loot;
        // index -1: the gold, -2: the gold and every item, 0 or more: that item.
        std::function<void(TilePos, int)> take_loot;
        // Rides that mount, or gets down from it; the world refuses in combat.
        std::function<void(const std::string&)> toggle_mount;
    };

    explicit GameWindows(HUD& hud);
    ~GameWindows() override;

    // The windows in their order; then the bag's changes refill the open lists.
    void build();
    bool any_open() const;
    void close_all();
    // While a name is typed in the friends field, its letters must not walk the hero.
    bool typing() const;
    // Whether the key window waits for a key; the HUD's hot keys rest meanwhile.
    bool capturing_key() const { return !_capture.empty(); }
    // While a key is awaited, and until the key that answered is let go, the world reads no
    // held keys.
    bool holds_input() const;

    void open_loot(TilePos tile) override;
    void toggle_cosmetics() override;
    void toggle_trainer() override;
    void toggle_enchant() override;
    void toggle_crafting() override;
    void toggle_bestiary() override;
    void toggle_book() override;
    void toggle_settings() override;
    void toggle_friends() override;
    void toggle_keys() override;
    void toggle_factions() override;
    void add_friend(const std::string& name) override;
    void block(const std::string& name) override;

    // The switch picture of either state, 34 x 18, made once each.
    static Image _switch_tex(bool on);
    static const std::shared_ptr<Texture>& _switch_texture(bool on);

    // Whether the station works where the hero stands: cooking anywhere, the rest in town.
    bool _station_ok(std::string_view station) const;
    void _fill_crafting();

    HUD& hud;
    Calls calls;
    HUD::Window crafting;
    std::string craft_tab = "forja";
    std::map<std::string, Button*> craft_tabs;
    WindowList* craft_list = nullptr;
    HUD::Window settings;
    HUD::Window loot;
    TilePos loot_pos{-1, -1, -1};
    WindowList* loot_list = nullptr;
    // Bestiary, spell book, enchanting and the spell trainer.
    HUD::Window bestiary;
    WindowList* bestiary_list = nullptr;
    HUD::Window book;
    WindowList* book_list = nullptr;
    HUD::Window enchanting;
    WindowList* enchant_list = nullptr;
    HUD::Window trainer;
    WindowList* trainer_list = nullptr;

    void _fill_bestiary();
    // The bestiary's text lines of one species.
    static std::string _bestiary_progress(std::int64_t kills);
    static std::string _bestiary_elements(const MonsterDef& def);
    static std::string _bestiary_loot(const MonsterDef& def);
    void _fill_book();
    // "Barra 1 — tecla 1" … "Barra 2 — Shift+0".
    static std::string _slot_name(int slot);
    // A list row: a 32 px icon, the name and a muted line; the caller adds its controls.
    static HBoxContainer* _icon_row(WindowList& list, std::shared_ptr<Texture> icon, const std::string& name,
                                    const std::string& line);
    // Puts the entry on the slot, taking it off the first slot that held it.
    void _book_put(const std::string& entry, int slot);
    void _fill_enchant();
    void _enchant(const std::string& slot);
    void _fill_trainer();
    // "" when learned, else the refusal shown.
    std::string _learn(const std::string& spell_key);
    // ---- key rebinding
    HUD::Window key_window;
    WindowList* key_list = nullptr;
    void _fill_keys();
    // ---- factions, cosmetics, friends
    HUD::Window factions;
    WindowList* factions_list = nullptr;
    HUD::Window cosmetics;
    WindowList* cosmetics_list = nullptr;
    HUD::Window friends;
    WindowList* friends_list = nullptr;
    LineEdit* friends_field = nullptr;
    // The last friends' state from the server: name to {online, level, cls} or {online, exists}.
    Json fr_status = Json::object();

protected:
    // The friends' state is asked for every 30 s while online with friends.
    void process(double dt) override;

private:
    // A window of that title and least size: a wrapping muted note (none when empty) over a
    // scrolling list that takes the rest, at least `list_height` tall.
    WindowList* _list_window(HUD::Window& window, const std::string& title, Vec2 size, const std::string& note,
                             float list_height);
    // Makes the window as tall as the list's rows, up to `most` for the list; past that it
    // scrolls. A window on show stands again, clear of the HUD.
    void _fit(const HUD::Window& window, WindowList& list, float most);
    // Asks the world to save; a failure goes to the log in orange. True when saved.
    bool _save_state();
    // The window's scrolling list below what it holds, taking the height left.
    static WindowList* _add_list(HUD::Window& window, float min_height);
    // A square picture of an outfit's first south frame at the row's start: pictures larger
    // than the square shrink to fit, smaller ones keep their pixels whole.
    TextureRect* _outfit_picture(HBoxContainer& row, float side, const std::shared_ptr<const OutfitFrames>& outfit);
    std::vector<const HUD::Window*> _all() const;
    // ---- crafting (game_windows_crafting)
    void _build_crafting();
    void _craft(const std::string& recipe_id);
    void _on_inventory();
    // ---- settings (game_windows_settings)
    void _build_settings();
    // `read` gives the value shown, now and at every opening.
    void _slider(VBoxContainer& box, const std::string& title, double low, double high, double step,
                 std::function<double()> read, std::function<void(double)> change);
    Button* _check(VBoxContainer& box, const std::string& title, std::function<bool()> read,
                   std::function<void(bool)> change);
    // Sets every control of the settings window to its setting.
    std::vector<std::function<void()>> _settings_shown;
    void _save_game();
    void _main_menu();
    void _on_settings_hidden();
    // ---- corpse loot (game_windows_loot)
    void _fill_loot();
    // `entry` is what the row showed at `index`; a changed corpse takes nothing.
    void _take_loot(int index, const World::CorpseItem* entry);
    void _toggle_mark(const std::string& key);
    // ---- bestiary, spell book, enchanting, trainer (game_windows_bestiary, _book, _enchant)
    void _build_bestiary();
    void _build_book();
    void _build_enchant();
    void _build_trainer();
    // ---- key rebinding (game_windows_keys)
    void _build_keys();
    // The capture listens on the viewport's key hook, ahead of any focused field.
    void _hook_keys();
    void _on_key(InputEvent& event);
    // The action whose new key is awaited, "" when none.
    std::string _capture;
    int _bound_key = 0;
    Connection _key_hook;
    // ---- factions and mounts (game_windows_factions)
    void _build_factions();
    void _fill_factions();
    // ---- cosmetics (game_windows_cosmetics)
    void _build_cosmetics();
    void _fill_cosmetics();
    void _cosmetic_action(const std::string& key);
    // ---- friends and blocked players (game_windows_friends)
    void _build_friends();
    void _fill_friends();
    void _request_friends();
    void _on_friends_status(const Json& status);

    double _fr_timer = 0;

    bool _crafting_now = false;
    std::vector<Connection> _links;
};

}  // namespace quelmar
