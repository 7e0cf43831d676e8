#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/rarity.hpp"
#include "engine/color.hpp"
#include "engine/json_util.hpp"
#include "engine/signal.hpp"
#include "net/realm/realm_records.hpp"
#include "ui/hud/hud.hpp"
#include "ui/online/online_windows.hpp"

namespace quelmar {

class Button;
class LineEdit;
class Realm;
class SpinBox;
class VBoxContainer;
class WindowList;

// The realm's windows online: "Arenas, Cerco e Bancas" (P, or an NPC's option on a tab) with
// the group arenas, the fortress sieges, the bounty board and the player's own stall, and the
// "Banca" window of another player's stall. Requests go through the realm service; payment
// leaves the hero here, before the request. Split by duty: realm_ui (frame, keys, state),
// realm_ui_boards (arenas, sieges, bounties), realm_ui_stalls (own stall, buying).
class RealmUI : public OnlineWindows {
public:
    static constexpr std::int64_t BOUNTY_MIN = RealmRules::BOUNTY_MIN;
    static constexpr std::int64_t BOUNTY_MAX = 10'000'000;
    static constexpr std::int64_t BOUNTY_STEP = 500;
    static constexpr std::int64_t STALL_PRICE_MAX = RealmRules::SHOP_PRICE_MAX;
    static constexpr int TEAM_SIZE = 3;
    static constexpr int BAG_COLUMNS = 10;
    static constexpr int BAG_CELL = 36;
    static constexpr float PREPARED_ALPHA = 0.3f;
    // A stall price this many times the shop value earns the warning.
    static constexpr std::int64_t PRICE_WARN_FACTOR = 10;
    static constexpr std::array<std::string_view, 4> TABS{"arena", "siege", "bounty", "shop"};
    static constexpr std::array<std::string_view, 4> TAB_TITLES{"Arenas", "Cerco", "Recompensas", "Minha banca"};
    static constexpr std::array<std::string_view, 7> WEEKDAYS{"domingo", "segunda", "terça", "quarta",
                                                              "quinta",  "sexta",   "sábado"};
    static constexpr Color SIEGE_ON{1, 0.4f, 0.2f};
    static constexpr Color IN_MATCH{1, 0.6f, 0.3f};
    static constexpr Color WANTED{1, 0.35f, 0.35f};
    static constexpr Color OWN_STALL{0.6f, 1, 0.6f};
    static constexpr Color PRICE_WARNING{1, 0.6f, 0.3f};

    // A stall line being prepared, from the bag cell it was picked in.
    struct DraftLine {
        std::string key;
        std::int64_t count = 1;
        std::int64_t price = 1;
        ItemExtra extra;
        int cell = 0;
    };

    explicit RealmUI(HUD& hud);
    ~RealmUI() override;

    // The two hidden windows and the connections to the service and the bag.
    void build();
    // With a tab, opens the window on it; without, flips the window. Opened, it asks the
    // server for the realm's state.
    void toggle(const std::string& tab = "");
    // The stall window of that owner's stall.
    void open_stall(const std::string& owner);
    bool any_open() const;
    void close_all();
    // While a field has the keyboard, its letters must not walk the hero.
    bool typing() const;
    // A span of seconds as the windows read it: "1 d 2 h", "3 h 5 min", "4 min 30 s".
    static std::string _dur(double seconds);

    void _set_tab(const std::string& name);
    // ---- arenas, sieges and bounties (realm_ui_boards.cpp)
    void _fill_arena(VBoxContainer& body);
    void _fill_siege(VBoxContainer& body);
    void _fill_bounty(VBoxContainer& body);
    void _post_bounty();
    // ---- the own stall and the stall window (realm_ui_stalls.cpp)
    void _fill_shop(VBoxContainer& body);
    void _prepare(int cell);
    void _open_shop();
    void _fill_stall();
    void _buy(std::size_t index);
    // The stall in the service's list whose owner is spelt so; null when none is.
    const Json* _stall_of(const std::string& owner) const;

    // The wanted redraws, done once in the next frame.
    void redraw() { _main_dirty = true; }
    void redraw_stall() { _stall_dirty = true; }
    void flush();

    std::string tab{TABS.front()};
    // The last realm information received.
    Json data = Json::object();
    std::string st_owner;
    std::vector<DraftLine> draft;
    std::string draft_title;

    HUD::Window window;
    HUD::Window stall;
    std::array<Button*, 4> tab_buttons{};
    WindowList* body = nullptr;
    WindowList* stall_body = nullptr;
    // The fields of the body shown now; rebuilt with it.
    LineEdit* bounty_name = nullptr;
    SpinBox* bounty_gold = nullptr;
    LineEdit* title_field = nullptr;

protected:
    void process(double dt) override;

private:
    Realm& _realm() const;
    // The siege record shown: the service's last one, else the one of the last information.
    const Json& _siege() const;
    void _mark_tab();

    bool _main_dirty = false;
    bool _stall_dirty = false;
    bool _center_main = false;
    bool _center_stall = false;
    std::vector<Connection> _links;
};

}  // namespace quelmar
