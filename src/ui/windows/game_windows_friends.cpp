// The friends window: the friends and blocked lists of the saved hero, and online which
// friends are playing, asked of the server every 30 s.
#include <algorithm>
#include <cstdio>

#include "data/classes.hpp"
#include "engine/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr double POLL_SECONDS = 30.0;
// Limits what the field accepts. add_friend and block do not check the length of a name
// themselves.
constexpr std::size_t NAME_LIMIT = 24;
constexpr Color BLOCKED_LINE{1.0f, 0.75f, 0.5f};
constexpr Color CAME_ONLINE{0.6f, 1.0f, 0.8f};
constexpr Color DOT_ONLINE{0.4f, 1.0f, 0.5f};
constexpr Color DOT_OFFLINE{0.45f, 0.45f, 0.5f};

// Ignores case, so "Ana" and "ANA" are one person when looking for duplicates or moving a name
// between the lists.
bool same_name(std::string_view a, std::string_view b) { return to_lower(a) == to_lower(b); }

// Drops each spelling of the name, "Ana" as well as "ana", so none stays behind in the list the
// person is leaving.
void drop_named(std::vector<std::string>& names, std::string_view name) {
    std::erase_if(names, [&](const std::string& held) { return same_name(held, name); });
}

// The status comes from the network: a field of the wrong type counts as absent.
const Json* status_of(const Json& status, const std::string& name) {
    if (!status.is_object()) {
        return nullptr;
    }
    const auto it = status.find(name);
    // The pointer leads into status itself, so it must not be used after that object has been
    // replaced.
    return it != status.end() && it->is_object() ? &*it : nullptr;
}

// A null entry counts as not online, so the result of status_of can be passed straight in.
bool is_online(const Json* entry) { return entry != nullptr && json_bool(*entry, "online"); }

// Removes that exact spelling, as the row showed it.
void erase_exact(std::vector<std::string>& names, const std::string& name) {
    // Takes out the first match. If the name has gone since the row was drawn, the list stays as
    // it is.
    if (const auto it = std::find(names.begin(), names.end(), name); it != names.end()) {
        names.erase(it);
    }
}

}  // namespace

// One text field serves both buttons: "Adicionar" and "Bloquear" each read the name from it.
void GameWindows::_build_friends() {
    friends = hud._window("Amigos", 420, 440);
    auto* top = friends.content->add<HBoxContainer>();
    top->set_separation(6);
    friends_field = top->add<LineEdit>();
    friends_field->set_placeholder("Nome do personagem");
    friends_field->set_max_length(NAME_LIMIT);
    friends_field->set_h_size_flags(size_flags::EXPAND_FILL);
    auto* add = static_cast<Button*>(top->add_child(UIStyle::button("Adicionar", true)));
    add->keep(add->pressed.connect([this] {
        // Copied before the field is emptied. The field is cleared even when add_friend then turns
        // the name down.
        const std::string name = friends_field->text();
        friends_field->set_text("");
        add_friend(name);
    }));
    auto* refuse = static_cast<Button*>(top->add_child(UIStyle::button("Bloquear")));
    refuse->keep(refuse->pressed.connect([this] {
        const std::string name = friends_field->text();
        friends_field->set_text("");
        block(name);
    }));
    friends_list = _add_list(friends, 360);
}

// True while the name field has the focus, and false as long as the window has not been built.
bool GameWindows::typing() const { return friends_field != nullptr && friends_field->has_focus(); }

// Does not wait for the answer: the status arrives later through _on_friends_status.
void GameWindows::_request_friends() {
    if (hud.world != nullptr) {
        hud.world->net().request_friends();
    }
}

// The request goes out first and the list is drawn at once from the last known status. When the
// answer comes, _on_friends_status draws it again if the window is still visible.
void GameWindows::toggle_friends() {
    hud._toggle_window(friends, [this] {
        _request_friends();
        _fill_friends();
    }, true);
}

// Turns down without a message an empty name, the hero's own, and one already listed in some
// spelling. With "Ana" in the list, " ana " is trimmed to "ana" and matches.
void GameWindows::add_friend(const std::string& typed) {
    if (hud.world == nullptr) {
        return;
    }
    Game& hero = hud.world->game();
    const std::string name(trim(typed));
    if (name.empty() || same_name(name, hero.char_name) ||
        std::any_of(hero.friends.begin(), hero.friends.end(), [&](const std::string& f) { return same_name(f, name); })) {
        return;
    }
    hero.friends.push_back(name);
    // Befriending lifts a block, and block does the reverse, so adding a name to one list takes it
    // off the other.
    drop_named(hero.blocked, name);
    hud.add_message(name + " entrou na sua lista de amigos.", WindowList::CONFIRM);
    _save_state();
    // Asked right away, so the new friend's status does not have to wait for the next poll.
    _request_friends();
    // The window may be hidden or not built yet when a name is added. Opening it fills the list
    // anyway.
    if (friends.panel != nullptr && friends.panel->is_visible()) {
        _fill_friends();
    }
}

// The counterpart of add_friend. It sends no request, since the status is looked up for friends
// and not for blocked names.
void GameWindows::block(const std::string& typed) {
    if (hud.world == nullptr) {
        return;
    }
    Game& hero = hud.world->game();
    const std::string name(trim(typed));
    if (name.empty() || hero.is_blocked(name)) {
        return;
    }
    hero.blocked.push_back(name);
    drop_named(hero.friends, name);
    hud.add_message(name + " foi bloqueado: você não verá mais o chat nem os pedidos dele.", BLOCKED_LINE);
    _save_state();
    if (friends.panel != nullptr && friends.panel->is_visible()) {
        _fill_friends();
    }
}

// Counts down only while online with at least one friend. Otherwise _fr_timer keeps its value and
// the countdown goes on from there later.
void GameWindows::process(double dt) {
    if (hud.world == nullptr || !hud.world->net().online() || hud.world->game().friends.empty()) {
        return;
    }
    _fr_timer -= dt;
    if (_fr_timer <= 0) {
        // Set to the full interval instead of adding to what is left. After a frame of 70 s the
        // timer is far below zero, yet one request goes out and the next is 30 s away.
        _fr_timer = POLL_SECONDS;
        _request_friends();
    }
}

// Compares the new answer with the stored one, announces who came or went, and then stores the new
// one.
void GameWindows::_on_friends_status(const Json& status) {
    if (status.is_object()) {
        for (const auto& [name, entry] : status.items()) {
            const Json* before = status_of(fr_status, name);
            // An entry that is not an object counts as offline, so a friend last seen online is
            // reported as having left. A name missing from the answer is not visited and gives no
            // message.
            const bool now = is_online(entry.is_object() ? &entry : nullptr);
            // The first answer announces nobody: only a flip since the last one does.
            if (before == nullptr || is_online(before) == now) {
                continue;
            }
            if (now) {
                hud.add_message("Amigo " + name + " entrou no jogo.", CAME_ONLINE);
            } else {
                hud.add_message("Amigo " + name + " saiu do jogo.", UIStyle::MUTED);
            }
        }
    }
    // Replaced after the loop, because before points into the old status. An answer that is not an
    // object empties it, so the answer after that announces nobody, just like the first.
    fr_status = status.is_object() ? status : Json::object();
    if (friends.panel != nullptr && friends.panel->is_visible()) {
        _fill_friends();
    }
}

// Draws both lists from the saved names and fr_status, the friends first and then the blocked.
void GameWindows::_fill_friends() {
    if (friends_list == nullptr || hud.world == nullptr) {
        return;
    }
    const Game& hero = hud.world->game();
    const bool online = hud.world->net().online();
    friends_list->clear();
    if (!online) {
        auto* note = static_cast<Label*>(friends_list->add_line(UIStyle::label(
            "Jogando offline: a lista fica salva, mas só mostra quem está online quando você entrar num servidor.", 11,
            UIStyle::MUTED)));
        note->set_autowrap(true);
    }
    char text[96];
    std::snprintf(text, sizeof text, "Amigos (%zu)", hero.friends.size());
    friends_list->add_line(UIStyle::label(text, 14, UIStyle::GOLD));
    // A copy is reordered, so the saved order stays untouched. The partition is stable: with B and
    // D online, the order A, B, C, D becomes B, D, A, C.
    std::vector<std::string> order = hero.friends;
    std::stable_partition(order.begin(), order.end(),
                          [this](const std::string& name) { return is_online(status_of(fr_status, name)); });
    for (const std::string& name : order) {
        const Json* entry = status_of(fr_status, name);
        const bool playing = is_online(entry);
        HBoxContainer* row = friends_list->add_row();
        auto* dot = static_cast<Label*>(row->add_child(UIStyle::label("●", 13, playing ? DOT_ONLINE : DOT_OFFLINE)));
        dot->set_v_size_flags(size_flags::SHRINK_CENTER);
        std::string line = name;
        if (playing) {
            // A class key the table does not know gives null, and the line then ends after the
            // level.
            const ClassDef* cls = Classes::CLASSES.find(json_text(*entry, "cls"));
            std::snprintf(text, sizeof text, "  —  nível %lld ", static_cast<long long>(json_int(*entry, "level")));
            // Playing offline, a friend with no online status gets the bare name, as nothing can
            // be said about them.
            line += text + (cls != nullptr ? std::string(cls->name) : std::string());
        } else if (online) {
            // No answer yet, or past the names the server looks at: taken as existing.
            const bool exists = entry == nullptr || json_bool(*entry, "exists", true);
            line += exists ? "  —  offline" : "  —  personagem não existe";
        }
        auto* label = static_cast<Label*>(row->add_child(UIStyle::label(line, 13)));
        label->set_h_size_flags(size_flags::EXPAND_FILL);
        label->set_v_size_flags(size_flags::SHRINK_CENTER);
        // Needs the chat of the online layer to write into, so without online_ui the button is
        // left out.
        if (playing && hud.online_ui != nullptr) {
            auto* whisper = static_cast<Button*>(row->add_child(UIStyle::button("Mensagem")));
            whisper->set_v_size_flags(size_flags::SHRINK_CENTER);
            // Closes this window and starts a chat line already addressed to the friend, with the
            // space after the name in place for the message.
            whisper->keep(whisper->pressed.connect([this, name] {
                friends.panel->hide();
                hud.online_ui->start_typing("@" + name + " ");
            }));
        }
        auto* remove = static_cast<Button*>(row->add_child(UIStyle::button("Remover")));
        remove->set_v_size_flags(size_flags::SHRINK_CENTER);
        // The name is captured by value: the loop variable refers to order, which is gone once
        // this function returns.
        remove->keep(remove->pressed.connect([this, name] {
            erase_exact(hud.world->game().friends, name);
            _save_state();
            _fill_friends();
        }));
    }
    // With nobody blocked the heading is left out as well, so this section has to come last.
    if (hero.blocked.empty()) {
        return;
    }
    std::snprintf(text, sizeof text, "Bloqueados (%zu)", hero.blocked.size());
    friends_list->add_line(UIStyle::label(text, 14, UIStyle::GOLD));
    for (const std::string& name : hero.blocked) {
        HBoxContainer* row = friends_list->add_row();
        auto* label = static_cast<Label*>(row->add_child(UIStyle::label(name, 13, UIStyle::MUTED)));
        label->set_h_size_flags(size_flags::EXPAND_FILL);
        label->set_v_size_flags(size_flags::SHRINK_CENTER);
        auto* unblock = static_cast<Button*>(row->add_child(UIStyle::button("Desbloquear")));
        unblock->set_v_size_flags(size_flags::SHRINK_CENTER);
        // The name is a copy here too, since it is about to be erased from the very list it was
        // read from. Unblocking does not bring back a friendship that block removed.
        unblock->keep(unblock->pressed.connect([this, name] {
            erase_exact(hud.world->game().blocked, name);
            _save_state();
            _fill_friends();
        }));
    }
}

}  // namespace quelmar
