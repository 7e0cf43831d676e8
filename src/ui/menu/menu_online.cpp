// The online login panel: server, account and password, the attempt and its answer.
#include <charconv>
#include <iostream>
#include <utility>

#include "engine/config_file.hpp"
#include "engine/files.hpp"
#include "engine/text.hpp"
#include "ui/menu/menu.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

namespace {

constexpr Color REFUSED{1, 0.5f, 0.45f};
constexpr std::string_view CANNOT_CONNECT = "Não foi possível conectar.";

std::filesystem::path online_cfg_path() { return user_dir() / Menu::ONLINE_CFG; }

}  // namespace

// Splits "host:port". "host" alone gets Net::PORT, "host:7000" gets 7000, and "host:", "host:abc"
// and "host:70000" get port 0, which _do_login treats as a failed connection. ":7000" gives an
// empty host.
Menu::ServerAddress Menu::parse_server(std::string_view text) {
    const std::string_view t = trim(text);
    const auto colon = t.find(':');
    if (colon == std::string_view::npos) {
        return {std::string(t), Net::PORT};
    }
    ServerAddress out{std::string(t.substr(0, colon)), 0};
    std::string_view rest = t.substr(colon + 1);
    // Whatever follows a second colon is dropped, so "host:7000:x" still gives 7000. Without a
    // second colon the whole rest is kept.
    rest = rest.substr(0, rest.find(':'));
    int port = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), port);
    // A port that is not a number, or not one of 1..65535, must not be narrowed into another one.
    if (!rest.empty() && ec == std::errc() && end == rest.data() + rest.size() && port >= 1 && port <= 65535) {
        out.port = port;
    }
    return out;
}

// Hands back the row and, through edit, a pointer to the field inside it. The row owns the field,
// so the pointer is good for as long as the row lives.
std::unique_ptr<HBoxContainer> Menu::_field(std::string_view name, LineEdit*& edit, std::string text) {
    auto row = std::make_unique<HBoxContainer>(std::string(name));
    auto label = UIStyle::label(std::string(name), 13);
    label->set_custom_minimum_size({80, 0});
    label->set_vertical_alignment(VAlign::center);
    row->add_child(std::move(label));
    edit = row->add<LineEdit>(std::string(name) + "Edit");
    edit->set_h_size_flags(size_flags::EXPAND_FILL);
    edit->set_text(std::move(text));
    return row;
}

void Menu::_build_online() {
    auto panel = std::make_unique<CachedPanel>("Online");
    panel->add_theme_stylebox_override("panel", UIStyle::frame("window"));
    auto* column = panel->add<VBoxContainer>();
    column->set_separation(10);
    column->set_custom_minimum_size({380, 0});
    auto heading = UIStyle::title("Jogar Online", 26, UIStyle::GOLD);
    heading->set_horizontal_alignment(HAlign::center);
    column->add_child(std::move(heading));

    // The row is hidden but still needed: _do_login, _refresh_tip and _write_online_cfg all read
    // the address from srv_edit.
    auto server_row = _field("Servidor", srv_edit, _links.default_server.empty() ? "127.0.0.1:7171" : _links.default_server);
    server_row->hide();
    column->add_child(std::move(server_row));
    // load answers with an error text, so an empty answer means success.
    ConfigFile cfg;
    // A missing or unreadable file leaves the field empty.
    const std::string account = cfg.load(online_cfg_path()).empty() ? cfg.get_text("online", "account") : "";
    column->add_child(_field("Conta", acc_edit, account));
    column->add_child(_field("Senha", pw_edit, ""));
    // The password field starts empty each time, since _write_online_cfg stores the server and the
    // account but not the password.
    pw_edit->set_secret(true);
    pw_edit->keep(pw_edit->text_submitted.connect([this](const std::string&) { _do_login(false); }));

    auto status = UIStyle::label("", 12, UIStyle::MUTED);
    status->set_autowrap(true);
    status->set_custom_minimum_size({360, 0});
    online_status = static_cast<Label*>(column->add_child(std::move(status)));

    auto* buttons = column->add<HBoxContainer>();
    buttons->set_separation(8);
    buttons->set_alignment(BoxContainer::Alignment::center);
    const auto add_button = [&](std::string text, bool primary, float width, std::function<void()> press) {
        auto b = UIStyle::button(std::move(text), primary);
        b->set_custom_minimum_size({width, 38});
        b->keep(b->pressed.connect(std::move(press)));
        buttons->add_child(std::move(b));
    };
    add_button("Entrar", true, 110, [this] { _do_login(false); });
    add_button("Criar conta", false, 110, [this] { _do_login(true); });
    add_button("Voltar", false, 90, [this] {
        _services.net.disconnect_from_server();
        // The connection is gone, so a hero made from here on plays offline and is saved.
        online_mode = false;
        _show(main_box);
    });

    auto tip = UIStyle::label("", 10, UIStyle::MUTED);
    tip->set_autowrap(true);
    tip->set_custom_minimum_size({360, 0});
    _tip_lbl = static_cast<Label*>(column->add_child(std::move(tip)));
    _refresh_tip();

    panel->hide();
    online_box = static_cast<Control*>(add_child(std::move(panel)));
}

// Needs srv_edit and _tip_lbl, so _build_online calls it after creating both. Only the host is
// taken from the address; the game port plays no part, and an empty host is replaced by the local
// machine.
void Menu::_refresh_tip() {
    const ServerAddress address = parse_server(srv_edit->text());
    const std::string host = address.host.empty() ? "127.0.0.1" : address.host;
    _tip_lbl->set_text("Ainda não tem conta? Crie em http://" + host + ":8080 ou no botão Criar conta.");
}

// Starts from an empty ConfigFile instead of the stored one, so these two values are all it passes
// on to be saved. A failed write is logged and does not stop the login.
void Menu::_write_online_cfg() const {
    ConfigFile cfg;
    cfg.set("online", "server", std::string(trim(srv_edit->text())));
    cfg.set("online", "account", std::string(trim(acc_edit->text())));
    if (const std::string error = cfg.save(online_cfg_path()); !error.empty()) {
        std::cerr << "Menu: " << online_cfg_path().string() << " not written: " << error << '\n';
    }
}

// Starts an attempt from a clean state: the fields are remembered first, even if the server later
// refuses them, then the old connection is closed and online_mode cleared. _on_login sets it again
// once the server accepts.
void Menu::_do_login(bool create) {
    const ServerAddress address = parse_server(srv_edit->text());
    online_status->set_text("Conectando ao servidor...");
    online_status->add_theme_color_override("font_color", UIStyle::MUTED);
    _write_online_cfg();
    _services.net.disconnect_from_server();
    online_mode = false;
    if (address.port == 0) {
        // An unusable port takes the same path as a refusal from the server, so the message, the
        // colour and any waiting picture are handled in one place.
        _on_login(false, std::string(CANNOT_CONNECT), Json());
        return;
    }
    _services.net.login(address.host, address.port, acc_edit->text(), pw_edit->text(), create);
}

// Handles the three answers. A refusal shows its message, an account without a hero goes on to
// character creation, and an account with one loads it and enters the world.
void Menu::_on_login(bool ok, const std::string& message, const Json& character) {
    _auto_login_waiting = false;
    if (!ok) {
        if (_shot_after_login) {
            // The exchange empties _shot_after_login before the picture is taken, so a second
            // refusal does not take it again.
            _shot(*std::exchange(_shot_after_login, std::nullopt));
        }
        online_status->set_text(message);
        online_status->add_theme_color_override("font_color", REFUSED);
        std::cout << "LOGIN falhou: " << message << std::endl;
        return;
    }
    // Set before the creation panel opens, because _start looks at it to choose between playing
    // online and writing a local save.
    online_mode = true;
    // The tests run from left to right and stop at the first failure, so the name is read only
    // once it is known to be a string. A null answer, a record without a name and an empty name
    // all count as having no hero yet.
    const bool stored = character.is_object() && character.contains("name") && character["name"].is_string() &&
                        !character["name"].get<std::string>().empty();
    std::cout << "LOGIN ok, personagem: " << (stored ? character["name"].get<std::string>() : "(novo)")
              << std::endl;
    if (!stored) {
        online_status->set_text("Conta pronta! Crie seu personagem.");
        online_status->add_theme_color_override("font_color", UIStyle::MUTED);
        _show(create_box);
        if (_auto_online && !_args.has("--typetest")) {
            // With _auto_online set, the hero is started without a button press, using whatever
            // the panel holds; a name that is too short still stops it there. "--typetest" leaves
            // the panel waiting.
            _schedule([this] { _start(); });
        }
        return;
    }
    // The record has to be read before set_online and _go_world, so an unreadable one leaves the
    // player on this panel with a message.
    if (!_services.game.from_dict(character)) {
        std::cerr << "Menu: the server's character record could not be read\n";
        online_status->set_text("Personagem inválido recebido do servidor.");
        online_status->add_theme_color_override("font_color", REFUSED);
        return;
    }
    _services.net.set_online(true);
    _go_world();
}

void Menu::_on_connection_lost() {
    // The old value is kept because the flag is cleared even when nothing else has to be done. A
    // loss during the move into the world, or without an accepted login, changes nothing on
    // screen.
    const bool was_online = online_mode;
    online_mode = false;
    if (_going_world || !was_online) {
        return;
    }
    // A hero being made for the server would otherwise start offline as if nothing happened.
    if (create_box->is_visible()) {
        online_status->set_text(std::string(CONNECTION_LOST));
        online_status->add_theme_color_override("font_color", REFUSED);
        _show(online_box);
    }
}

}  // namespace quelmar
