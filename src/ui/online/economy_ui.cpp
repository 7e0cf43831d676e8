// The economy windows' frame: building, keys, opening, the shared state and the redraws.
#include "ui/online/economy_ui.hpp"

#include "engine/input_event.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// The keys are capitals because key() passes the code through upper_key() before comparing, so "n"
// and "N" both open the market.
constexpr int KEY_MARKET = 'N';
constexpr int KEY_HOUSES = 'H';
constexpr int KEY_ARENA = 'R';
constexpr float MARKET_WIDTH = 700;
constexpr float HOUSES_WIDTH = 520;
constexpr float ARENA_WIDTH = 420;
constexpr float MARKET_BODY_HEIGHT = 520;
constexpr float HOUSES_BODY_HEIGHT = 500;
constexpr float ARENA_BODY_HEIGHT = 440;

}  // namespace

EconomyUI::EconomyUI(HUD& owner) : OnlineWindows("EconomyUI", owner) {}

EconomyUI::~EconomyUI() = default;

// Goes through hud.world without a test, so callers need a world. flush() checks for one before it
// builds anything.
Economy& EconomyUI::_eco() const { return hud.world->net().eco(); }

// Makes the three windows with empty bodies and links them to the economy's signals. It needs
// hud.world to exist, since _eco() is used here. The contents come later, from flush().
void EconomyUI::build() {
    market = hud._window("Mercado", MARKET_WIDTH);
    auto* tabs = market.content->add<HBoxContainer>();
    tabs->set_separation(6);
    tab_market = static_cast<Button*>(tabs->add_child(UIStyle::button("Mercado")));
    tab_market->keep(tab_market->pressed.connect([this] { _set_tab("mercado"); }));
    tab_mail = static_cast<Button*>(tabs->add_child(UIStyle::button("Correio")));
    tab_mail->keep(tab_mail->pressed.connect([this] { _set_tab("correio"); }));
    // Both tabs fill this one body, so switching tabs means a rebuild and not showing another
    // container.
    market_body = _add_body(market, MARKET_BODY_HEIGHT);
    houses = hud._window("Casas", HOUSES_WIDTH);
    houses_body = _add_body(houses, HOUSES_BODY_HEIGHT);
    arena = hud._window("Arena Ranqueada", ARENA_WIDTH);
    arena_body = _add_body(arena, ARENA_BODY_HEIGHT);

    Economy& eco = _eco();
    // The view is stored even while the window is closed, and a redraw is asked for only when it
    // is shown. The connections go into _links, so they last as long as this object holds them.
    _links.push_back(eco.market_data.connect([this](const Json& view) {
        mk_data = view;
        if (_shown(market)) {
            redraw_market();
        }
    }));
    _links.push_back(eco.mail_data.connect([this](const Json& data) {
        mail_box = json_list(data, "box");
        if (_shown(market)) {
            redraw_market();
        }
    }));
    _links.push_back(eco.houses_data.connect([this](const Json& record) { _on_houses(record); }));
    _links.push_back(eco.arena_data.connect([this](const Json& info) {
        // An answer that is not an object becomes an empty one, which _fill_arena() shows as its
        // loading line.
        arena_info = info.is_object() ? info : Json::object();
        if (_shown(arena)) {
            redraw_arena();
        }
    }));
    _links.push_back(_game().inventory_changed.connect([this] {
        // The mail tab lists the bag's items with their counts, so it must follow a change of the
        // inventory while it is open.
        if (_shown(market) && mk_tab == "correio") {
            redraw_market();
        }
    }));
}

// Returns true when the key was one of the three and has been used, false when it is left for
// others.
bool EconomyUI::key(int keycode) {
    switch (upper_key(keycode)) {
    case KEY_MARKET:
        toggle_market();
        return true;
    case KEY_HOUSES:
        toggle_houses();
        return true;
    case KEY_ARENA:
        toggle_arena();
        return true;
    default:
        return false;
    }
}

bool EconomyUI::any_open() const { return _shown(market) || _shown(houses) || _shown(arena); }

bool EconomyUI::typing() const {
    // A field is null while its tab or window has not been built, so each is tested before use.
    // The focus counts only while the field can be seen, so a closed window does not claim the
    // keyboard.
    for (const LineEdit* field : {search_field, mail_to, guest_field}) {
        if (field != nullptr && field->is_visible_in_tree() && field->has_focus()) {
            return true;
        }
    }
    return false;
}

void EconomyUI::close_all() {
    for (const HUD::Window* window : {&market, &houses, &arena}) {
        // The panel is null until build() has made the window.
        if (window->panel != nullptr) {
            window->panel->hide();
        }
    }
}

void EconomyUI::toggle_market() {
    hud._toggle_window(market, [this] {
        _eco().market_order("view", mk_item);
        redraw_market();
        // The window is not centred here: flush() does it once the body has been filled.
        _center_market = true;
    }, false);
}

void EconomyUI::toggle_houses() {
    hud._toggle_window(houses, [this] {
        redraw_houses();
        _center_houses = true;
    }, false);
}

void EconomyUI::toggle_arena() {
    hud._toggle_window(arena, [this] {
        // The old record is dropped before the new one is asked for, so the window opens with the
        // loading line and not with the standing of an earlier visit.
        arena_info = Json::object();
        _eco().arena("info");
        redraw_arena();
        _center_arena = true;
    }, false);
}

// Compares the tenant's name in each entry with the hero's name and gives an empty text when there
// is no match, which callers take as "rents no house".
std::string EconomyUI::_own_house_id() const {
    // The last house of the table the hero rents, as the server lists them.
    std::string own;
    for (const auto& [id, entry] : _eco().house_owners().items()) {
        if (json_text(entry, "owner_name") == _game().char_name) {
            own = id;
        }
    }
    return own;
}

void EconomyUI::_mark_tab() {
    const bool mail = mk_tab == "correio";
    tab_market->add_theme_color_override("font_color", mail ? UIStyle::MUTED : UIStyle::GOLD);
    tab_mail->add_theme_color_override("font_color", mail ? UIStyle::GOLD : UIStyle::MUTED);
}

// Gives the town nearest to the hero, even when the hero stands outside it. Without a world, map
// or player the name is empty.
std::string EconomyUI::_city_now() const {
    const World* world = hud.world;
    if (world == nullptr || !world->map || world->player == nullptr) {
        return "";
    }
    return world->map->nearest_town(world->player->tile);
}

void EconomyUI::process(double /*dt*/) { flush(); }

// Carries out the redraws marked since the last call, so several changes in between cost one build
// per window. process() calls it regularly, and it may also be called directly.
void EconomyUI::flush() {
    if (hud.world == nullptr) {
        return;
    }
    if (_market_dirty) {
        // The flag is cleared before the body is filled, so a redraw asked for during the build is
        // kept for the next flush. The list flag goes too, because a full build includes the list.
        _market_dirty = false;
        _list_dirty = false;
        ++market_builds;
        // The old body's fields go with it.
        search_field = nullptr;
        item_list = nullptr;
        // These are plain pointers to buttons of the old body, and _entry_keys runs parallel to
        // them. Left in place, they would have _fill_item_list() relabel buttons that are gone.
        _entries.clear();
        _entry_keys.clear();
        _spare_entries.clear();
        qty_field = nullptr;
        price_field = nullptr;
        mail_to = nullptr;
        mail_item = nullptr;
        mail_qty = nullptr;
        mail_gold = nullptr;
        _mark_tab();
        if (mk_tab == "correio") {
            _fill_mail();
        } else {
            _fill_market();
        }
    } else if (_list_dirty) {
        // Reached only when the market is not rebuilt as a whole, so typing in the search costs
        // just the list.
        _list_dirty = false;
        _fill_item_list();
    }
    if (_houses_dirty) {
        _houses_dirty = false;
        ++houses_builds;
        guest_field = nullptr;
        _fill_houses();
    }
    if (_arena_dirty) {
        _arena_dirty = false;
        ++arena_builds;
        _fill_arena(arena_info);
    }
    // A window stands in the middle once its first body is in.
    for (auto [window, pending] : {std::pair{&market, &_center_market}, std::pair{&houses, &_center_houses},
                                   std::pair{&arena, &_center_arena}}) {
        // The wish to be centred is used up once, so later redraws leave the window where the
        // player has put it.
        if (*pending) {
            *pending = false;
            hud._center(*window);
        }
    }
}

// The mailbox is asked for on each switch to the mail tab; the market tab is redrawn from the view
// already held.
void EconomyUI::_set_tab(const std::string& tab) {
    mk_tab = tab;
    if (tab == "correio") {
        _eco().mail("list");
    }
    redraw_market();
}

}  // namespace quelmar
