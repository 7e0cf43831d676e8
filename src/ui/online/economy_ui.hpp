#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.hpp"
#include "engine/json_util.hpp"
#include "engine/signal.hpp"
#include "ui/hud/hud.hpp"
#include "ui/online/online_windows.hpp"

namespace quelmar {

class Button;
class Economy;
class Game;
class LineEdit;
class Net;
class OptionButton;
class SpinBox;
class VBoxContainer;
class WindowList;
struct HouseDef;

// The economy's windows online: the market with its mail tab (N), the houses of the nearest
// town (H) and the ranked arena (R). Requests go through the economy service; its news
// redraws the windows, each body rebuilt whole at most once a frame. Payment leaves the hero
// here, before the request. Split by duty: economy_ui (frame, keys, state), economy_market,
// economy_mail, economy_houses, economy_arena.
class EconomyUI : public OnlineWindows {
public:
    static constexpr std::int64_t MAIL_FEE = 10;
    static constexpr std::size_t ITEMS_SHOWN = 80;
    static constexpr std::size_t PARCELS_SHOWN = 12;
    static constexpr std::int64_t COUNT_MAX = 9999;
    static constexpr std::int64_t PRICE_MAX = 10'000'000;
    static constexpr std::int64_t GOLD_MAX = 10'000'000;
    static constexpr int CHEST_COLUMNS = 10;
    static constexpr int HEAD_CELL = 40;
    static constexpr int GRID_CELL = 34;
    static constexpr Color WARNING{1, 0.6f, 0.3f};
    static constexpr Color FREE_HOUSE{0.6f, 1, 0.6f};

    explicit EconomyUI(HUD& hud);
    ~EconomyUI() override;

    // The three hidden windows and the connections to the service and the bag.
    void build();
    // "N", "H" and "R" flip their windows; true when taken.
    bool key(int keycode);
    bool any_open() const;
    void close_all();
    // While a field of a window has the keyboard, its letters must not walk the hero.
    bool typing() const;
    void toggle_market();
    void toggle_houses();
    void toggle_arena();
    // The town nearest the hero, as the server reckons it.
    std::string _city_now() const;

    // ---- market and mail (economy_market.cpp, economy_mail.cpp)
    void _set_tab(const std::string& tab);
    void _fill_market();
    void _fill_item_list();
    void _show_item(const std::string& item_key);
    void _sell();
    void _buy();
    void _fill_mail();
    void _send_mail();
    // ---- houses and arena (economy_houses.cpp, economy_arena.cpp)
    void _on_houses(const Json& record);
    void _fill_houses();
    void _rent(const HouseDef& house);
    void _deposit(const std::string& item_key);
    void _walk_to_door(const HouseDef& house);
    void _fill_arena(const Json& info);

    // The wanted redraws, done once in the next frame.
    void redraw_market() { _market_dirty = true; }
    void redraw_houses() { _houses_dirty = true; }
    void redraw_arena() { _arena_dirty = true; }
    // Runs the redraws asked for since the last frame.
    void flush();

    std::string mk_tab = "mercado";
    std::string mk_item = "pocao_vida";
    std::string mk_search;
    Json mk_data = Json::object();
    Json mail_box = Json::array();
    Json chest = Json::array();
    std::string chest_id;
    // The last arena information; empty until the server answers.
    Json arena_info = Json::object();

    HUD::Window market;
    HUD::Window houses;
    HUD::Window arena;
    Button* tab_market = nullptr;
    Button* tab_mail = nullptr;
    // Each body scrolls in the window and is rebuilt whole.
    WindowList* market_body = nullptr;
    WindowList* houses_body = nullptr;
    WindowList* arena_body = nullptr;
    // The fields of the bodies shown now; rebuilt with them.
    LineEdit* search_field = nullptr;
    WindowList* item_list = nullptr;
    SpinBox* qty_field = nullptr;
    SpinBox* price_field = nullptr;
    LineEdit* mail_to = nullptr;
    OptionButton* mail_item = nullptr;
    std::vector<std::string> mail_keys;
    SpinBox* mail_qty = nullptr;
    SpinBox* mail_gold = nullptr;
    LineEdit* guest_field = nullptr;
    // Whole rebuilds of each body so far.
    int market_builds = 0;
    int houses_builds = 0;
    int arena_builds = 0;

protected:
    void process(double dt) override;

private:
    // The id of the house the hero rents, "" for none.
    std::string _own_house_id() const;
    // The shown tab's button in gold.
    void _mark_tab();
    Economy& _eco() const;

    bool _market_dirty = false;
    bool _list_dirty = false;
    bool _houses_dirty = false;
    bool _arena_dirty = false;
    bool _center_market = false;
    bool _center_houses = false;
    bool _center_arena = false;
    std::vector<Connection> _links;
    // The item list's entries in order and the item of each. A keystroke re-labels them rather
    // than making them again; those it does not need wait off the list, the last first.
    std::vector<Button*> _entries;
    std::vector<std::string> _entry_keys;
    std::vector<std::unique_ptr<Node>> _spare_entries;
};

}  // namespace quelmar
