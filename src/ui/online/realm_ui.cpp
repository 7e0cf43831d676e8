// The realm windows' frame: building, opening, the shared state and the redraws.
#include "ui/online/realm_ui.hpp"

#include <cmath>

#include "engine/format.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/realm/realm.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr float MAIN_WIDTH = 560;
constexpr float STALL_WIDTH = 440;
constexpr Vec2 MAIN_BODY{540, 420};
constexpr float STALL_BODY_HEIGHT = 380;

}  // namespace

RealmUI::RealmUI(HUD& owner) : OnlineWindows("RealmUI", owner) {}

RealmUI::~RealmUI() = default;

// Goes through _net, so it too requires a world.
Realm& RealmUI::_realm() const { return _net().realm(); }

// Both windows are made before the signals are connected, because the handlers look at them. The
// world must already be set, since the connections go through _realm and _game.
void RealmUI::build() {
    window = hud._window("Arenas, Cerco e Bancas", MAIN_WIDTH);
    auto* tabs = window.content->add<HBoxContainer>();
    tabs->set_separation(6);
    // TABS, TAB_TITLES and tab_buttons share one index, so a tab added or moved in one list has to
    // be added or moved in the others.
    for (std::size_t i = 0; i < TABS.size(); ++i) {
        auto* button = static_cast<Button*>(tabs->add_child(UIStyle::button(std::string(TAB_TITLES[i]))));
        const std::string name(TABS[i]);
        button->keep(button->pressed.connect([this, name] { _set_tab(name); }));
        tab_buttons[i] = button;
    }
    body = _add_body(window, MAIN_BODY.y);
    body->set_custom_minimum_size(MAIN_BODY);
    stall = hud._window("Banca", STALL_WIDTH);
    stall_body = _add_body(stall, STALL_BODY_HEIGHT);

    Realm& realm = _realm();
    _links.push_back(realm.info.connect([this](const Json& info) {
        // The data is stored even while the window is hidden, so the next opening starts from the
        // latest news. Anything that is not an object becomes an empty one, which keeps the lookup
        // in _siege valid.
        data = info.is_object() ? info : Json::object();
        if (_shown(window)) {
            redraw();
        }
    }));
    // The signal's payload is ignored, because _siege reads the live state from the realm. Other
    // tabs need no redraw for it.
    _links.push_back(realm.siege_changed.connect([this](const Json&) {
        if (_shown(window) && tab == "siege") {
            redraw();
        }
    }));
    // One change can concern both windows: the stall being visited and the shop tab of the main
    // window.
    _links.push_back(realm.shops_changed.connect([this](const Json&) {
        if (_shown(stall)) {
            redraw_stall();
        }
        if (_shown(window) && tab == "shop") {
            redraw();
        }
    }));
    // The own stall's bag grid shows the bag as it is now.
    _links.push_back(_game().inventory_changed.connect([this] {
        if (_shown(window) && tab == "shop") {
            redraw();
        }
    }));
}

// A named tab always ends with the window shown: toggle("shop") on an open siege tab switches tabs
// and does not close it. Only an empty name can hide the window.
void RealmUI::toggle(const std::string& wanted) {
    if (window.panel == nullptr) {
        return;
    }
    if (!wanted.empty()) {
        tab = wanted;
        window.panel->show();
    } else if (window.panel->is_visible()) {
        window.panel->hide();
    } else {
        window.panel->show();
    }
    if (window.panel->is_visible()) {
        // The request goes out and the window is drawn at once from the data at hand; the reply
        // redraws it through the info signal.
        _realm().send("info");
        redraw();
        // Centring waits for flush, which does it after the body has been filled.
        _center_main = true;
    }
}

void RealmUI::open_stall(const std::string& owner) {
    if (stall.panel == nullptr) {
        return;
    }
    st_owner = owner;
    stall.panel->show();
    redraw_stall();
    _center_stall = true;
}

bool RealmUI::any_open() const { return _shown(window) || _shown(stall); }

void RealmUI::close_all() {
    for (const HUD::Window* each : {&window, &stall}) {
        if (each->panel != nullptr) {
            each->panel->hide();
        }
    }
}

bool RealmUI::typing() const {
    // A field left focused in a hidden window does not count as typing, hence the visibility test
    // up the tree.
    for (const LineEdit* field : {bounty_name, title_field}) {
        if (field != nullptr && field->is_visible_in_tree() && field->has_focus()) {
            return true;
        }
    }
    return false;
}

void RealmUI::_set_tab(const std::string& name) {
    tab = name;
    _realm().send("info");
    redraw();
}

void RealmUI::_mark_tab() {
    for (std::size_t i = 0; i < TABS.size(); ++i) {
        tab_buttons[i]->add_theme_color_override("font_color", TABS[i] == tab ? UIStyle::GOLD : UIStyle::MUTED);
    }
}

// The live state wins when it has content; otherwise the siege part of the last info is used. The
// static empty object gives the returned reference something lasting to point to when neither
// exists.
const Json& RealmUI::_siege() const {
    const Json& live = _realm().siege_state();
    if (live.is_object() && !live.empty()) {
        return live;
    }
    static const Json NONE = Json::object();
    const auto found = data.find("siege");
    return found != data.end() && found->is_object() ? *found : NONE;
}

// Gives the entry itself, not a copy, or null when nobody of that name has a stall. The pointer
// should be used before the list changes.
const Json* RealmUI::_stall_of(const std::string& owner) const {
    for (const Json& entry : _realm().shop_list()) {
        if (json_text(entry, "owner") == owner) {
            return &entry;
        }
    }
    return nullptr;
}

// Smaller units are dropped, not rounded: 93784 seconds are 1563 minutes and give "1 d 2 h", 3725
// give "1 h 2 min", and 59.9 give "0 min 59 s". Negative times count as zero.
std::string RealmUI::_dur(double seconds) {
    const auto whole = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    const long long minutes = whole / 60;
    if (minutes >= 1440) {
        return fmt("%lld d %lld h", minutes / 1440, minutes % 1440 / 60);
    }
    if (minutes >= 60) {
        return fmt("%lld h %lld min", minutes / 60, minutes % 60);
    }
    return fmt("%lld min %lld s", minutes, whole % 60);
}

void RealmUI::process(double /*dt*/) { flush(); }

// However often a body was marked since the last call, it is rebuilt once here.
void RealmUI::flush() {
    if (hud.world == nullptr) {
        return;
    }
    if (_main_dirty) {
        // The mark is cleared before the filling, so one set while the body is being filled
        // survives until the next flush.
        _main_dirty = false;
        // The old body's fields go with it.
        bounty_name = nullptr;
        bounty_gold = nullptr;
        title_field = nullptr;
        _mark_tab();
        // The field pointers are null by now because typing() follows any that are not.
        VBoxContainer& rows = _clear(*body);
        if (tab == "siege") {
            _fill_siege(rows);
        } else if (tab == "bounty") {
            _fill_bounty(rows);
        } else if (tab == "shop") {
            _fill_shop(rows);
        } else {
            // A tab name that matches none of the three above shows the arena, while _mark_tab
            // goldens only a name found in TABS.
            _fill_arena(rows);
        }
    }
    if (_stall_dirty) {
        _stall_dirty = false;
        _fill_stall();
    }
    // A window stands in the middle once its first body is in.
    for (auto [each, pending] : {std::pair{&window, &_center_main}, std::pair{&stall, &_center_stall}}) {
        if (*pending) {
            *pending = false;
            // This comes after both fills and happens once per opening, so later redraws do not
            // move the window.
            hud._center(*each);
        }
    }
}

}  // namespace quelmar
