// The title scene's start-up, panel switch, command-line options and automated drivers.
#include "ui/menu/menu.hpp"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "audio/music.hpp"
#include "engine/files.hpp"
#include "engine/viewport.hpp"
#include "ui/menu/title_backdrop.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

namespace {

// The casts cut towards zero: (12.9, -3.5) becomes "(12, -3)".
std::string pair_text(Vec2 v) {
    return "(" + std::to_string(static_cast<int>(v.x)) + ", " + std::to_string(static_cast<int>(v.y)) + ")";
}

}  // namespace

// Just stores what it is given; the panel pointers stay null until enter_tree builds them.
Menu::Menu(TitleServices services, TitleLinks links, UserArgs args)
    : Control("Menu"), _services(std::move(services)), _links(std::move(links)), _args(std::move(args)) {}

Menu::~Menu() = default;

// Builds the title on the first entry; entering the tree again changes nothing here.
void Menu::enter_tree() {
    Control::enter_tree();
    if (_started) {
        return;
    }
    _started = true;
    _building = true;
    set_theme(UIStyle::theme());
    set_anchors_and_offsets_preset(LayoutPreset::full_rect);
    set_mouse_filter(MouseFilter::ignore);
    // The backdrop covers the whole window itself: nothing is painted under it.
    bg_node = add<TitleBackdrop>(_services.things);
    _build_main();
    _build_create();
    _build_credits();
    _build_online();
    // Comes after all four builders, since _show sets the visibility of every panel and would miss
    // one built later.
    _show(main_box);

    // Connected before the arguments are applied, as those may queue a login whose answer arrives
    // through this signal.
    _connections.push_back(_services.net.login_result.connect(
        [this](bool ok, const std::string& message, const Json& character) { _on_login(ok, message, character); }));
    _connections.push_back(_services.net.connection_lost.connect([this] { _on_connection_lost(); }));

    // What the first frame does not show waits until it is drawn: the title's music is
    // composed and the world's load (with its map cache) starts on the frame after.
    tree()->create_timer(
        0.0,
        [this] {
            if (_services.music != nullptr) {
                _services.music->set_mood("campo");
            }
            if (_links.request_load) {
                _links.request_load();
            }
        },
        this);
    _apply_args();
    _building = false;
}

// Runs the call later, unless the title is gone by then. Callers capture a bare `this` and rely on
// the lifetime check. Without a tree the call is dropped.
void Menu::_schedule(std::function<void()> call) {
    if (tree() == nullptr) {
        return;
    }
    tree()->call_deferred([alive = lifetime(), call = std::move(call)] {
        if (!alive.expired()) {
            call();
        }
    });
}

bool Menu::_is_phone() const { return _links.is_phone && _links.is_phone(); }

void Menu::_click() {
    if (_services.click) {
        _services.click->play("click", false);
    }
}

// Panel options act in the order given, so the last one decides what is shown. The login values
// are merely collected in the loop and used after it: --acc= may stand before --online=, and has
// no effect without it.
void Menu::_apply_args() {
    std::string online, acc, pw, name;
    bool has_online = false;
    for (const std::string& arg : _args.all()) {
        const std::string_view a = arg;
        if (a.starts_with("--online=")) {
            // 9 is the length of "--online="; the other substr calls skip their own prefixes
            // likewise.
            online = a.substr(9);
            has_online = true;
        } else if (a.starts_with("--acc=")) {
            acc = a.substr(6);
        } else if (a.starts_with("--pw=")) {
            pw = a.substr(5);
        } else if (a.starts_with("--name=")) {
            name = a.substr(7);
        } else if (a == "--menu=online") {
            _show(online_box);
        } else if (a == "--menu=create") {
            _show(create_box);
        } else if (a.starts_with("--class=")) {
            const std::string key(a.substr(8));
            _select(key);
            _show(create_box);
        } else if (a == "--autostart") {
            _schedule([this] { _start(); });
        } else if (a == "--typetest") {
            _schedule([this] {
                if (tree() != nullptr) {
                    // Run by the tree and not by the title, because the script goes on after the
                    // title has given way to the world.
                    tree()->start(type_test(*tree(), this, _services.game, _links));
                }
            });
        } else if (a.starts_with("--shot=")) {
            _schedule([this, path = std::string(a.substr(7))] { _shot(path); });
        }
    }
    if (_links.enter_world_now) {
        _schedule([this] { _go_world(); });
    }
    // The flag, not the text, decides, so an empty "--online=" still starts a login.
    if (has_online) {
        srv_edit->set_text(online);
        _refresh_tip();
        acc_edit->set_text(acc);
        pw_edit->set_text(pw);
        // Looks for the option itself: without it the name field keeps its text, while an empty
        // "--name=" clears it.
        if (_args.all().end() != std::find_if(_args.all().begin(), _args.all().end(),
                                              [](const std::string& s) { return s.starts_with("--name="); })) {
            name_edit->set_text(name);
        }
        _auto_online = true;
        // Set before the login is even queued, so that a screenshot timer firing in between
        // already knows to wait.
        _auto_login_waiting = true;
        const bool create = _args.has("--create");
        _schedule([this, create] { _do_login(create); });
    }
}

// Shows one of the four panels and hides the rest; null hides them all. The logo goes with the
// main panel, which is not centred here.
void Menu::_show(Control* panel) {
    for (Control* p : {main_box, create_box, credits_box, online_box}) {
        if (p != nullptr) {
            p->set_visible(p == panel);
        }
    }
    if (logo_box != nullptr) {
        logo_box->set_visible(panel == main_box);
    }
    if (panel == nullptr || panel == main_box) {
        return;
    }
    _centre(panel);
    if (panel == create_box && !_is_phone()) {
        // Checked again when it runs, because another panel may have replaced this one meanwhile,
        // as with "--menu=create --menu=online".
        _schedule([this] {
            if (name_edit != nullptr && name_edit->is_visible_in_tree()) {
                name_edit->grab_focus();
            }
        });
    }
}

// Fits the panel to its content before measuring it. A 600 x 401 panel on a 1280 x 720 screen goes
// to (340, 159), the 159.5 being floored.
void Menu::_centre(Control* panel) {
    panel->reset_size();
    const Vec2 screen = viewport() != nullptr ? viewport()->size() : Vec2{1280, 720};
    panel->set_position(((screen - panel->size()) / 2).floor());
}

void Menu::process(double /*dt*/) {
    // Wrapped text knows its height only once it has been laid out at its width, so a panel
    // whose content grew after it was shown is fitted and centred again.
    const Vec2 screen = viewport() != nullptr ? viewport()->size() : Vec2{1280, 720};
    for (Control* p : {create_box, credits_box, online_box}) {
        // The target position is floored exactly as in _centre; otherwise a panel with an odd
        // margin would differ from it and be placed anew every frame. The comparison also catches
        // a change of window size.
        if (p != nullptr && p->is_visible() &&
            (p->combined_minimum_size() != p->size() || ((screen - p->size()) / 2).floor() != p->position())) {
            _centre(p);
        }
    }
}

// Takes a picture after SHOT_DELAY and ends the program: exit code 0 when it was written, 1 when
// it could not be taken or saved. With --bgonly everything but the backdrop is hidden first.
void Menu::_shot(std::string path) {
    if (_args.has("--bgonly")) {
        for (Control* c : {logo_box, main_box, create_box, credits_box, online_box,
                           static_cast<Control*>(version_lbl), static_cast<Control*>(credit_lbl)}) {
            if (c != nullptr) {
                c->hide();
            }
        }
    }
    if (tree() == nullptr) {
        return;
    }
    _shot_pending = true;
    _shot_timer = tree()->create_timer(
        SHOT_DELAY,
        [this, path = std::move(path)] {
            _shot_pending = false;
            // A slow server must not end the run on the title: the picture waits for the
            // login's answer, and gives way to the world's if the world comes.
            if (_auto_login_waiting) {
                // Leaves the path behind and returns without quitting, so the run goes on while
                // the login is unanswered.
                _shot_after_login = path;
                return;
            }
            // The frame arrives later, when the title may be gone, so the callback captures the
            // tree and the path but not `this`.
            SceneTree* t = tree();
            if (!_links.capture_frame) {
                std::cerr << "Menu: no frame capture, screenshot " << path << " not taken\n";
                t->quit(1);
                return;
            }
            _links.capture_frame([t, path](const Image& frame) {
                const std::string error = frame.save_png(path);
                if (!error.empty()) {
                    std::cerr << "Menu: screenshot " << path << " not written: " << error << '\n';
                    t->quit(1);
                    return;
                }
                t->quit(0);
            });
        },
        this);
}

// Types a name into the creation panel, starts the game and prints what each stage holds. The menu
// is a bare pointer, so `alive` is checked after every wait before it is touched again; the tree
// and the game are references and must outlast the script.
Task Menu::type_test(SceneTree& tree, Menu* menu, Game& game, TitleLinks links) {
    const std::weak_ptr<const void> alive = menu->lifetime();
    co_await wait(4.0);
    if (alive.expired()) {
        co_return;
    }
    menu->_show(menu->create_box);
    // Gives the layout and process() time to fit and centre the panel before its position is
    // printed.
    co_await next_frame();
    co_await next_frame();
    if (alive.expired()) {
        co_return;
    }
    const Vec2 screen = menu->viewport() != nullptr ? menu->viewport()->size() : menu->size();
    std::cout << "TYPETEST caixa pos=" << pair_text(menu->create_box->position())
              << " tam=" << pair_text(menu->create_box->size()) << " tela=" << pair_text(screen) << std::endl;
    // Shared with the capture callback, which may run after this point; the exit code at the end
    // reads it.
    auto picture_failed = std::make_shared<bool>(false);
    const std::filesystem::path picture = user_dir() / "typetest.png";
    if (links.capture_frame) {
        links.capture_frame([picture, picture_failed](const Image& frame) {
            if (const std::string error = frame.save_png(picture); !error.empty()) {
                std::cerr << "TYPETEST: " << picture.string() << " not written: " << error << '\n';
                *picture_failed = true;
            }
        });
    }
    // The picture is of this frame, before the first letter arrives.
    co_await next_frame();
    if (alive.expired()) {
        co_return;
    }
    menu->name_edit->grab_focus();
    for (const char letter : std::string_view("Zeca")) {
        Viewport* view = menu->viewport();
        if (view == nullptr) {
            break;
        }
        // The key code is the upper-case letter while the text keeps its case: "e" is sent as code
        // 69 with the text "e". Press and release each get a frame of their own.
        const int code = std::toupper(static_cast<unsigned char>(letter));
        view->push_input(InputEvent::key(code, true, std::string(1, letter)));
        co_await next_frame();
        if (alive.expired()) {
            co_return;
        }
        view->push_input(InputEvent::key(code, false));
        co_await next_frame();
        if (alive.expired()) {
            co_return;
        }
    }
    std::cout << "TYPETEST campo='" << menu->name_edit->text() << "'" << std::endl;
    menu->_start();
    // From here on the title may be gone: only the game and the tree are used.
    menu = nullptr;
    std::cout << "TYPETEST Game.char_name='" << game.char_name << "'" << std::endl;
    co_await wait(6.0);
    std::cout << "TYPETEST no mundo: '" << game.char_name << "'" << std::endl;
    // Just a picture that failed to save gives 1. A missing frame capture or a wrong name does not
    // change the code; the names must be read from the printed lines.
    tree.quit(*picture_failed ? 1 : 0);
}

}  // namespace quelmar
