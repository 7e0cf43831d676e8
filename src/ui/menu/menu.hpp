#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.hpp"
#include "engine/image.hpp"
#include "engine/scene_tree.hpp"
#include "engine/signal.hpp"
#include "engine/sound_player.hpp"
#include "engine/task.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/cached_panel.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/user_args.hpp"
#include "game/game.hpp"
#include "map/things.hpp"
#include "net/core/net.hpp"

namespace quelmar {

class Music;
class TitleBackdrop;

// What the title needs of the program around it: the world loader, the world and title
// factories, the frame capture and a few settings. The program fills it in; tests fake it.
struct TitleLinks {
    enum class LoadStatus { none, loading, loaded, failed };
    // The background load of the world (on the worker pool).
    std::function<void()> request_load;
    std::function<LoadStatus()> load_status;
    std::function<float()> load_progress;
    // The world scene built from the finished load; null with the reason when it failed.
    // Taking it ends the request.
    std::function<std::unique_ptr<Node>(std::string& error)> take_world;
    // Reads the world on the spot (the program waits); null with the reason when it fails.
    std::function<std::unique_ptr<Node>(std::string& error)> load_world_direct;
    // Hands the next drawn frame to the callback; without it no picture can be taken.
    std::function<void(std::function<void(const Image&)>)> capture_frame;
    std::function<bool()> is_phone;
    // The run's first title with a hero made on the command line (--new=, --load) ends its
    // start-up in the world; a title opened again from the world does not.
    bool enter_world_now = false;
    std::string version = "1.0";
    std::string default_server = "127.0.0.1:7171";
};

// The services the title works with; Music and the click sound may be absent (tests).
struct TitleServices {
    Game& game;
    Things& things;
    Net& net;
    Music* music = nullptr;
    std::shared_ptr<SoundPlayer> click;
};

// The title scene: backdrop, logo and main menu, character creation, credits and the online
// login, with the command-line drivers of automated runs (screenshot, typing test).
class Menu : public Control {
public:
    static constexpr std::array<std::string_view, 4> PARTS{"Cabelo", "Roupa", "Calça", "Botas"};
    static constexpr std::array<Color, 14> PALETTE{{
        {0.95f, 0.95f, 0.95f}, {0.6f, 0.6f, 0.62f}, {0.3f, 0.3f, 0.33f},  {0.85f, 0.2f, 0.18f},
        {0.55f, 0.12f, 0.12f}, {0.95f, 0.55f, 0.15f}, {0.95f, 0.8f, 0.25f}, {0.35f, 0.7f, 0.3f},
        {0.18f, 0.42f, 0.2f},  {0.3f, 0.55f, 0.95f}, {0.18f, 0.25f, 0.6f},  {0.6f, 0.35f, 0.85f},
        {0.55f, 0.38f, 0.22f}, {0.85f, 0.7f, 0.5f},
    }};
    static constexpr std::string_view ONLINE_CFG = "online.cfg";
    static constexpr std::string_view CONNECTION_LOST = "Conexão com o servidor perdida.";
    static constexpr std::string_view NAME_WARNING = "Digite o nome do seu herói (3 a 16 letras).";
    static constexpr std::size_t NAME_LIMIT = 16;
    static constexpr double SHOT_DELAY = 1.5;

    Menu(TitleServices services, TitleLinks links, UserArgs args);
    ~Menu() override;

    // ---- panels
    Control* main_box = nullptr;
    Control* create_box = nullptr;
    Control* credits_box = nullptr;
    Control* online_box = nullptr;
    Control* logo_box = nullptr;
    Control* overlay = nullptr;
    Label* version_lbl = nullptr;
    Label* credit_lbl = nullptr;
    TitleBackdrop* bg_node = nullptr;
    // ---- creation
    std::string selected = "guerreiro";
    std::map<std::string, PanelContainer*, std::less<>> cards;
    std::map<std::string, TextureRect*, std::less<>> card_tex;
    LineEdit* name_edit = nullptr;
    Label* name_warn = nullptr;
    RichTextLabel* desc_lbl = nullptr;
    VBoxContainer* pick_box = nullptr;
    std::array<Color, 4> cur_colors{};
    int cur_robe = 0;
    // ---- credits
    RichTextLabel* credits_text = nullptr;
    // ---- online
    LineEdit* srv_edit = nullptr;
    LineEdit* acc_edit = nullptr;
    LineEdit* pw_edit = nullptr;
    Label* online_status = nullptr;
    bool online_mode = false;
    bool _auto_online = false;
    // ---- loading
    ProgressBar* load_bar = nullptr;
    bool going_world() const { return _going_world; }

    void _show(Control* panel);
    void _select(std::string_view cls_key);
    void _pick_color(int part, Color color);
    void _pick_robe(int look);
    void _start();
    void _continue();
    void _do_login(bool create);
    void _on_login(bool ok, const std::string& message, const Json& character);
    void _on_connection_lost();
    void _go_world();

    // ---- helpers that tests check on their own
    // The palette colour nearest to c (earlier wins on a tie).
    static int nearest_palette(Color c);
    // Host and port of a server text; port 0 when the port written is not one (1 to 65535).
    struct ServerAddress {
        std::string host;
        int port = 0;
    };
    static ServerAddress parse_server(std::string_view text);
    // The names an authors file gives ("- " or "* " lines), in file order.
    static std::vector<std::string> author_names(std::string_view text);
    // The credits' rich text, with the names escaped; `authors_path` stands in when none.
    static std::string credits_markup(const std::vector<std::string>& names, std::string_view authors_path);
    // The typing test: a script of its own, which outlives the title (it runs on in the world).
    static Task type_test(SceneTree& tree, Menu* menu, Game& game, TitleLinks links);

protected:
    void enter_tree() override;
    void process(double dt) override;

private:
    void _build_main();
    void _place_main();
    void _build_create();
    void _build_credits();
    void _build_online();
    void _build_pick();
    void _refresh_preview();
    void _apply_args();
    void _shot(std::string path);
    void _centre(Control* panel);
    void _schedule(std::function<void()> call);
    Task _go_world_task();
    std::unique_ptr<Control> _card(std::string_view cls_key, int index);
    std::unique_ptr<HBoxContainer> _field(std::string_view name, LineEdit*& edit, std::string text);
    void _refresh_tip();
    void _write_online_cfg() const;
    void _click();
    bool _is_phone() const;

    TitleServices _services;
    TitleLinks _links;
    UserArgs _args;
    bool _started = false;
    bool _going_world = false;
    bool _building = false;
    SceneTree::TimerId _shot_timer = 0;
    bool _shot_pending = false;
    // The automatic login's answer has not come yet: the title's picture waits for it.
    bool _auto_login_waiting = false;
    std::optional<std::string> _shot_after_login;
    std::vector<Connection> _connections;
    Label* _tip_lbl = nullptr;
};

}  // namespace quelmar
