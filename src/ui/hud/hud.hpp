#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/classes.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/node_ref.hpp"
#include "engine/ui/button.hpp"
#include "engine/signal.hpp"
#include "engine/tween.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/cached_panel.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "ui/fog_cache.hpp"
#include "ui/hud/hot_slot.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/hud/mini_map.hpp"
#include "ui/hud/portrait_ring.hpp"
#include "ui/windows/world_map.hpp"
#include "ui/windows/window_list.hpp"
#include "map/creature.hpp"
#include "world/dev/hud_dev_seam.hpp"
#include "world/hud_port.hpp"

namespace quelmar {

class Creature;
class GameWindows;
class OnlineUI;
class ScrollContainer;
class TouchControls;
class World;

// The in-game interface layer, beside the world on a layer above the map: the player and
// target frames, the minimap with its fog and menu buttons, the quest tracker, the hotbar, the
// message log and the banner, and the world map window. The world hands itself over with
// setup; every frame the HUD refreshes what it shows and tells the world whether input is
// locked. Split by duty: hud, hud_log, hud_hotbar, hud_minimap, hud_tracker.
class HUD : public CanvasLayer, public HudPort, public HudDevSeam, public InputReceiver {
public:
    static constexpr int LAYER = 10;
    static constexpr int FOG_CELL = FogCache::FOG_CELL;
    static constexpr int FOG_RADIUS = FogCache::FOG_RADIUS;
    static constexpr std::size_t LOG_LINES = 60;
    static constexpr double MINIMAP_CLOCK = 0.3;
    static constexpr double HOTBAR_CLOCK = 0.1;
    static constexpr double TRACKER_CLOCK = 0.5;
    // Frame times come from whole milliseconds; a 0.1 s frame may read a hair short.
    static constexpr double CLOCK_SLACK = 1e-6;
    static constexpr Color REFUSAL{1, 0.6f, 0.4f};
    static constexpr Color CONFIRMATION{0.7f, 1, 0.7f};
    static constexpr Color ZONE_WARNING{1, 0.55f, 0.45f};
    static constexpr double BANNER_IN = 0.35;
    static constexpr double BANNER_HOLD = 1.8;
    static constexpr double BANNER_OUT = 0.8;

    HUD();
    ~HUD() override;

    // ---- the port
    void setup(World& world) override;
    void reveal(TilePos tile) override;
    void set_zone(const std::string& name) override;
    void add_message(const std::string& text, Color color) override;
    void banner(const std::string& text) override;
    void show_story(const std::string& title, const std::string& rich_text) override;
    bool story_shown() const override { return story_panel != nullptr; }
    void close_story() override;
    void set_conditions(const std::vector<ConditionChip>& chips) override;
    void refresh_portrait() override;
    void rebuild_class_ui() override;
    void player_menu(Creature& remote, Vec2 screen_position) override;
    void open_dialog(const std::string& npc_id, const DialogView& view) override;
    void open_shop(const std::string& npc_id, const std::string& shop_key = "") override;
    void forget_minimap(int floor) override;
    void toggle_inventory() override;
    void toggle_quests() override;
    void toggle_map() override;
    // The online layer's: offline there is none, and these do nothing.
    void open_stall(const std::string& owner) override;
    void toggle_realm(const std::string& tab) override;
    Json guild_data() const override;
    GameWindowsPort& windows() override;
    Image face_image(const Image& figure, int size) override;
    // ---- the seam for tests and developer scenarios
    void press_bag_cell(int bag_index) override;
    Json bag_drag_data(int bag_index) override;
    bool bag_can_drop(int bag_index, const Json& payload) override;
    void bag_drop(int bag_index, const Json& payload) override;
    bool hot_can_drop(Vec2 point, const Json& payload, int hotbar_index) override {
        return _hot_can_drop(point, payload, hotbar_index);
    }
    void hot_drop(Vec2 point, const Json& payload, int hotbar_index) override {
        _hot_drop(point, payload, hotbar_index);
    }

    // The pop-up windows once set-up has made them.
    GameWindows* game_windows() const { return _windows; }
    // What the program lends the windows: the way back to the title, and whether it runs on a
    // phone. Set before set-up.
    std::function<void()> to_title;
    std::function<bool()> is_phone;
    // Whether the device has a touch screen: there the mouse leaves the touch stick alone.
    std::function<bool()> has_touchscreen;

    void unhandled_input(InputEvent& event) override;

    // ---- shared with the window scripts
    World* world = nullptr;
    Control* root = nullptr;
    PanelContainer* log_panel = nullptr;
    RichTextLabel* log_box = nullptr;
    std::map<int, MinimapCache> minimaps;
    std::map<int, FogCache> fog;
    // The online layer, made only online; none offline.
    OnlineUI* online_ui = nullptr;
    // The touch stick and buttons, shown as the touch preference says.
    TouchControls* touch = nullptr;

    const MinimapCache& get_minimap(int floor);
    const FogCache& get_fog(int floor);
    bool explored_at(TilePos tile) const;

    void _apply_settings();
    // The smallest interface the HUD is laid out for: on a smaller window the interface
    // scale goes down until it fits.
    static constexpr Vec2 LEAST_SCREEN{1024, 600};
    // A framed, hidden window under the root: the panel, its content column and its title,
    // and the part that gives up height when the screen has too little room (a list or a
    // body that scrolls, a map that scales).
    struct Window {
        PanelContainer* panel = nullptr;
        VBoxContainer* content = nullptr;
        Label* title = nullptr;
        Control* yielding = nullptr;
    };
    Window _window(const std::string& title, float min_width = 0, float min_height = 0);
    // Where a window wants to stand, from the screen's size and its own.
    using Placing = std::function<Vec2(Vec2 screen, Vec2 size)>;
    // Stands the window where `wanted` puts it when that leaves the HUD's fixed panels clear,
    // else at the nearest place that does; a window taller than the room left there gets the
    // room's height, its yielding part giving up the rest. Visible windows are stood again
    // whenever the screen changes.
    void _place(Control& panel, Control* yielding, Placing wanted);
    // The same, wanting the middle of the screen.
    void _center(const Window& window);
    // Hides a shown window; else shows it, then calls `opened` (shown first, so it can lay the
    // window out to measure wrapped lines) and centres it when `centre` says so.
    void _toggle_window(const Window& window, const std::function<void()>& opened, bool centre);
    // A placed window whose size changed stands again, as near as it can to where it is.
    void _refit(Control& panel);
    // The rectangles that windows leave clear: the player frame, the minimap column with the
    // tracker, the hotbar and the log, as they stand now.
    std::vector<FRect> _fixed_panels();

    bool _hot_can_drop(Vec2 point, const Json& payload, int index) const;
    void _hot_drop(Vec2 point, const Json& payload, int index);
    void _on_hot_input(InputEvent& event, int index);
    void _hot_pressed(int index);
    const SpellDef& _slot_spell(int index) const;
    void _refresh_hot_icons();
    void _update_hotbar();

    void _update_tracker();
    void _on_target(Creature* creature);
    // The floor as the HUD names it: the rift's own floor while a rift runs there, else 0 on
    // the surface, counting up above it and down below it.
    int shown_floor(TilePos tile) const;

    // ---- character and bag window (hud_bag)
    // The bag's cells in bag order; the developer drivers reach them.
    std::vector<ItemSlot*> inv_bag;
    std::unique_ptr<Control> _line();
    void _on_inventory();
    void _on_bag_clicked(int index);
    // The bag cell of that bag index; null past the cells.
    ItemSlot* _bag_cell(int bag_index) const;
    void _on_equip_clicked(const std::string& slot);
    void _on_item_dropped(const Json& src, ItemSlot& dst);
    void _on_slot_examined(ItemSlot& slot);

    // ---- dialogue box (hud_dialog) and shop (hud_shop)
    // How the box asks the world for the next screen of a talk (the world's dialog_action).
    std::function<DialogView(const std::string& npc_id, const std::string& action)> dialog_action;
    std::string dialog_npc;
    std::string shop_npc;
    std::string shop_key;
    std::string shop_mode = "buy";
    void _show_dialog(const DialogView& view);
    void _choose_dialog(const std::string& action);
    void _place_dialog();
    void _set_shop_mode(const std::string& mode);
    void _fill_shop();
    void _shop_action(const std::string& key, int price);
    // Whether a window that holds the world's input is up.
    bool _windows_lock_input() const;
    // The open window or dialog drawn over the others, which Escape closes first; null when
    // none is open.
    Control* _topmost_window() const;

    // ---- quest journal (hud_journal); the tracker refills it while it is shown
    void _fill_quests();

    // ---- story screen (hud_story): the screen shown now, or none
    Control* story_panel = nullptr;
    void _center_story();

protected:
    void process(double dt) override;

private:
    friend struct HUDTestAccess;
    friend struct HUDWindowsTestAccess;
    struct Bar {
        ProgressBar* bar = nullptr;
        Label* label = nullptr;
        Control* holder = nullptr;
    };

    void _make_root();
    // A HUD panel in its frame, kept as one picture.
    CachedPanel* _panel();
    Bar _bar_with_label(Color a, Color b, int height = 16);
    void _build_player_frame();
    void _build_target_frame();
    void _build_minimap_panel();
    void _build_tracker();
    void _build_hotbar();
    void _build_log();
    void _build_world_map();
    void _build_inventory();
    void _build_dialog();
    void _build_shop();
    void _build_journal();
    void _place_tracker();
    void _show_zone(const std::string& name);
    // The hotbar stays centred unless that would meet the log; then it moves right of it.
    void _place_hotbar();
    void _stand(Control& panel, Control* yielding, const Placing& wanted);
    // The hotbar and every visible window, after the screen or the scale changed.
    void _arrange();
    // The screen's size in pixels.
    Vec2 _screen_pixels() const;
    std::unique_ptr<Button> _icon_button(int sprite, const std::string& title, const std::string& action);
    void _run_action(const std::string& action);
    void _redraw_minimap();
    void _fill_world_map();
    void _refresh_frame(double dt);
    void _on_renamed(const std::string& name);

    // player frame
    CachedPanel* _player_frame = nullptr;
    PortraitRing* portrait_ring = nullptr;
    Label* _name_label = nullptr;
    Label* _class_label = nullptr;
    Bar _hp;
    Bar _mp;
    ProgressBar* _xp_bar = nullptr;
    // target frame
    CachedPanel* _target_frame = nullptr;
    Label* _target_name = nullptr;
    ProgressBar* _target_bar = nullptr;
    NodeRef<Creature> target_c;
    HBoxContainer* _chips = nullptr;
    // minimap panel and tracker
    CachedPanel* _minimap_panel = nullptr;
    Label* _zone_label = nullptr;
    MiniMap* _minimap = nullptr;
    Label* _coords = nullptr;
    CachedPanel* _tracker_panel = nullptr;
    RichTextLabel* _tracker = nullptr;
    // hotbar
    CachedPanel* _hotbar_panel = nullptr;
    std::array<HotSlot*, 20> _hot_slots{};
    std::string _hot_signature;
    // log and banner
    std::vector<std::string> _lines;
    Label* _banner = nullptr;
    TweenRef _banner_tween;
    // world map
    Window _map_window;
    GameWindows* _windows = nullptr;
    WorldMap* _world_map = nullptr;

    // character and bag window
    Window _inv_window;
    std::map<std::string, ItemSlot*, std::less<>> _inv_equip;
    RichTextLabel* _inv_stats = nullptr;
    std::array<Label*, 4> _inv_skill_values{};
    std::array<ProgressBar*, 4> _inv_skill_bars{};
    Label* _inv_bag_line = nullptr;
    // dialogue box and shop
    PanelContainer* _dialog_box = nullptr;
    ScrollContainer* _dialog_body = nullptr;
    PortraitRing* _dialog_face = nullptr;
    Label* _dialog_name = nullptr;
    RichTextLabel* _dialog_text = nullptr;
    VBoxContainer* _dialog_options = nullptr;
    std::vector<std::unique_ptr<Node>> _dialog_retired;
    bool _dialog_place_pending = false;
    Window _shop_window;
    Button* _shop_buy = nullptr;
    Button* _shop_sell = nullptr;
    Label* _shop_gold = nullptr;
    WindowList* _shop_list = nullptr;
    // quest journal
    Window _quests_window;
    RichTextLabel* _quests_text = nullptr;
    // story screen
    PanelContainer* _story_box = nullptr;
    RichTextLabel* _story_text = nullptr;
    std::unique_ptr<Node> _story_retired;
    bool _story_place_pending = false;

    double _minimap_clock = MINIMAP_CLOCK;
    double _hotbar_clock = HOTBAR_CLOCK;
    double _tracker_clock = TRACKER_CLOCK;
    TilePos _minimap_tile{-1, -1, -1};
    struct Placed {
        Control* yielding = nullptr;
        Placing wanted;
    };
    std::map<Control*, Placed> _placed;
    // The screen the interface was last arranged for, in pixels, and its interface size.
    Vec2 _arranged_pixels{};
    Vec2 _arranged_size{};
    bool _built = false;
    std::vector<Connection> _links;
};

}  // namespace quelmar
