#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/color.hpp"
#include "engine/geometry.hpp"
#include "engine/json_util.hpp"
#include "engine/signal.hpp"
#include "ui/hud/hud.hpp"

namespace quelmar {

class Button;
class Creature;
class GridContainer;
class HBoxContainer;
class Label;
class LineEdit;
class PanelContainer;
class PopupMenu;
class SpinBox;
class VBoxContainer;
// The economy and realm windows live in this layer.
class EconomyUI;
class RealmUI;

// The part of the in-game interface that exists only online, under the HUD: the chat line
// under the log, the online hot keys, the menu on other players, the invitation prompts, the
// guild window, the party panel and the trade window. It turns the online service's news into
// log lines, prompts and window updates. Split by duty: online_ui (build, keys, signals),
// online_chat, online_menu, online_prompts, guild_window, party_panel, trade_window.
class OnlineUI : public Node {
public:
    static constexpr std::array<std::string_view, 5> CHANNELS{"local", "mundo", "comercio", "guilda", "grupo"};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> CH_NAMES{{
        {"local", "Local"},
        {"mundo", "Mundo"},
        {"comercio", "Comércio"},
        {"guilda", "Guilda"},
        {"grupo", "Grupo"},
    }};
    static constexpr std::array<std::pair<std::string_view, Color>, 7> CH_COLORS{{
        {"local", Color{1, 1, 0.6f}},
        {"mundo", Color{0.75f, 0.85f, 1.0f}},
        {"comercio", Color{0.6f, 1, 0.75f}},
        {"guilda", Color{0.6f, 1, 1}},
        {"grupo", Color{0.55f, 0.85f, 1.0f}},
        {"privado", Color{1, 0.6f, 0.95f}},
        {"sistema", Color{1, 0.85f, 0.45f}},
    }};
    static constexpr Color WARNING{1, 0.6f, 0.3f};
    static constexpr Color LOST{1, 0.4f, 0.4f};
    static constexpr Color REFUSAL{1, 0.6f, 0.4f};
    static constexpr std::size_t CHAT_MAX = 200;
    static constexpr double PROMPT_SECONDS = 30.0;
    static constexpr int MENU_FONT = 13;
    static constexpr std::string_view HELP =
        "Online! Enter abre o chat. Clique com o botão direito num jogador para atacar, trocar, duelar ou "
        "convidar. U guilda • N mercado e correio • H casas • R arena ranqueada • P arenas, cerco, recompensas "
        "e bancas.";
    static constexpr std::string_view PASSWORD_WARNING =
        "⚠ Nunca passe sua senha ou sua conta para ninguém. A equipe do jogo nunca pede isso.";
    static constexpr std::string_view CONNECTION_LOST =
        "Conexão com o servidor perdida. Volte ao menu para entrar de novo.";
    // The player menu's entries, by id.
    enum MenuId {
        MENU_TITLE = 0,
        MENU_ATTACK = 1,
        MENU_TRADE = 2,
        MENU_DUEL = 3,
        MENU_WHISPER = 4,
        MENU_GUILD = 5,
        MENU_PARTY = 6,
        MENU_FRIEND = 7,
        MENU_BLOCK = 8,
        MENU_EXAMINE = 9,
    };
    static constexpr int TRADE_LINES = 12;
    static constexpr std::int64_t TRADE_GOLD_MAX = 99'999'999;
    static constexpr int PARTY_SIZE = 5;

    explicit OnlineUI(HUD& hud);
    ~OnlineUI() override;

    // ---- asked by the HUD
    // In order: the chat line, the player menu, the prompts, the guild window, the trade
    // window, the economy and realm windows, the service's signals, the party panel, then the
    // help line.
    void build();
    // While the chat field has the keyboard, the world's keyboard walk rests.
    bool typing() const;
    // A key press before the HUD's own keys; true when taken.
    bool key(int keycode);
    void open_player_menu(Creature& remote, Vec2 screen_position);
    bool any_open() const;
    void close_all();
    // The realm window on a tab ("" flips it), or a player's stall.
    void toggle_realm(const std::string& tab);
    void open_stall(const std::string& owner);

    // ---- the chat line (online_chat.cpp)
    // The field gets the text with the caret at its end and takes the keyboard.
    void start_typing(const std::string& text);
    // The channel button's step to the next channel.
    void next_channel();
    void _send(const std::string& typed);
    void _on_chat(const std::string& channel, const std::string& from, const std::string& text);
    static std::string channel_title(std::string_view channel);
    static Color channel_color(std::string_view channel);

    // ---- the player menu (online_menu.cpp)
    void _on_menu(int id);

    // ---- prompts (online_prompts.cpp): the text and what "Aceitar" does.
    void _ask(const std::string& text, std::function<void()> yes);

    // ---- the guild window (guild_window.cpp)
    void toggle_guild();
    void _on_guild(const Json& info);
    void _fill_guild();

    // ---- the party panel (party_panel.cpp)
    void _on_party(const Json& info);

    // ---- the trade window (trade_window.cpp)
    void _on_trade(const Json& state);
    void _on_trade_done(const Json& given, std::int64_t given_gold, const Json& got, std::int64_t got_gold);
    // A bag cell's item offered: all still free of a stackable item, else one piece.
    void _offer_from_bag(const std::string& item_key);
    void _take_back(const std::string& item_key);
    void _push_offer();
    // The reference value of an offer: its gold and the items' shop prices.
    static std::int64_t _offer_value(const Json& offer);
    static std::vector<std::string> scam_warnings(const Json& mine, const Json& theirs, const std::string& other);
    // The units of an item the bag holds that carry no roll: only those can be traded.
    std::int64_t _tradable(const std::string& item_key) const;
    // The offer lowered to what the bag and purse hold now; true when it changed.
    bool _fit_offer_to_bag();
    // Whether what the partner offers fits once what is given has left the bag.
    bool _received_fits(const Json& theirs) const;

    HUD& hud;
    std::string channel{CHANNELS.front()};
    LineEdit* chat_field = nullptr;
    Button* channel_button = nullptr;
    PopupMenu* player_menu = nullptr;
    int menu_peer = 0;
    std::string menu_name;
    VBoxContainer* prompts = nullptr;
    Json guild_data = Json::object();
    // The economy and realm windows, made by build.
    EconomyUI* economy_ui = nullptr;
    RealmUI* realm_ui = nullptr;

    HUD::Window guild_window;
    VBoxContainer* guild_box = nullptr;
    // Read by the fill: the leader's choices and the fields, kept while the window is rebuilt.
    struct GuildInputs {
        LineEdit* name = nullptr;
        SpinBox* amount = nullptr;
        LineEdit* invite = nullptr;
        LineEdit* enemy = nullptr;
        SpinBox* goal = nullptr;
        SpinBox* days = nullptr;
        SpinBox* wager = nullptr;
    } guild_inputs;

    PanelContainer* party_panel = nullptr;
    VBoxContainer* party_box = nullptr;

    HUD::Window trade_window;
    GridContainer* trade_bag = nullptr;
    VBoxContainer* trade_mine = nullptr;
    VBoxContainer* trade_theirs = nullptr;
    SpinBox* trade_gold = nullptr;
    Label* trade_status = nullptr;
    Button* trade_confirm = nullptr;
    Button* trade_cancel = nullptr;
    // The own offer: [item key, count] lines, at most TRADE_LINES.
    Json my_offer = Json::array();
    // The last state shown: the partner's side and both confirmations.
    Json trade_state = Json::object();

private:
    void _build_chat();
    void _build_menu();
    void _build_prompts();
    void _build_guild();
    void _build_trade();
    void _build_party();
    void _connect();
    void _refill_trade();
    void _fill_trade_bag();
    void _fill_offer(VBoxContainer& column, const Json& offer, bool removable);
    void _set_trade_gold(std::int64_t gold);
    // The remote player's creature of that peer while it is in view; null when it is gone.
    Creature* _remote(int peer) const;
    // A report line on standard output, control characters printed as blanks.
    static void _report(const std::string& text);
    bool _autoaccept() const;

    bool _offer_guard = false;
    bool _auto_offered = false;
    std::vector<Connection> _links;
};

}  // namespace quelmar
