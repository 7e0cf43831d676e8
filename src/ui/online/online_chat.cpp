// The chat line under the log: the channel button, the field, sending and showing lines.
#include <algorithm>

#include "audio/sfx.hpp"
#include "engine/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "net/core/net.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr float CHANNEL_WIDTH = 84;
// Looked for anywhere inside the lowered message, so entries must be in lower case to match at
// all.
constexpr std::array<std::string_view, 4> ASKS_FOR_ACCOUNT{"senha", "password", "login", "sua conta"};

}  // namespace

std::string OnlineUI::channel_title(std::string_view ch) {
    for (const auto& [key, shown] : CH_NAMES) {
        if (key == ch) {
            return std::string(shown);
        }
    }
    // A channel without an entry shows its own key with the first letter raised, so "abc" becomes
    // "Abc". Only a to z are changed; an empty key stays empty.
    std::string title(ch);
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') {
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
    }
    return title;
}

Color OnlineUI::channel_color(std::string_view ch) {
    for (const auto& [key, colour] : CH_COLORS) {
        if (key == ch) {
            return colour;
        }
    }
    return Color{1, 1, 1};
}

void OnlineUI::_build_chat() {
    if (hud.log_panel == nullptr || hud.log_box == nullptr) {
        return;
    }
    // Removing the log hands its ownership to this pointer, which keeps it alive until the column
    // takes it over. hud.log_box stays valid throughout, as the node itself is only moved.
    std::unique_ptr<Node> log = hud.log_panel->remove_child(hud.log_box);
    auto* column = hud.log_panel->add<VBoxContainer>("ChatColumn");
    column->set_separation(4);
    column->set_mouse_filter(MouseFilter::pass);
    column->add_child(std::move(log));
    hud.log_box->set_v_size_flags(size_flags::EXPAND_FILL);
    auto* row = column->add<HBoxContainer>("ChatRow");
    row->set_separation(4);
    channel_button = static_cast<Button*>(row->add_child(UIStyle::button(channel_title(channel))));
    channel_button->set_custom_minimum_size({CHANNEL_WIDTH, 0});
    channel_button->add_theme_font_size_override("font_size", 11);
    channel_button->keep(channel_button->pressed.connect([this] { next_channel(); }));
    chat_field = row->add<LineEdit>("ChatField");
    chat_field->set_placeholder("Enter para falar • @nome = privado");
    chat_field->set_max_length(CHAT_MAX);
    chat_field->add_theme_font_size_override("font_size", 12);
    chat_field->set_h_size_flags(size_flags::EXPAND_FILL);
    chat_field->keep(chat_field->text_submitted.connect([this](const std::string& text) { _send(text); }));
    hud.log_panel->set_mouse_filter(MouseFilter::pass);
    hud._apply_settings();
}

void OnlineUI::next_channel() {
    const auto it = std::find(CHANNELS.begin(), CHANNELS.end(), channel);
    // The last channel wraps round to the first, and a channel not in the list also leads to the
    // first.
    const std::size_t next = it == CHANNELS.end() ? 0 : (static_cast<std::size_t>(it - CHANNELS.begin()) + 1) % CHANNELS.size();
    channel = std::string(CHANNELS[next]);
    if (channel_button != nullptr) {
        channel_button->set_text(channel_title(channel));
    }
}

void OnlineUI::start_typing(const std::string& text) {
    if (chat_field == nullptr) {
        return;
    }
    chat_field->set_text(text);
    chat_field->grab_focus();
    // The caret goes behind the given text, so that typing continues it.
    chat_field->set_caret_column(text.size());
}

void OnlineUI::_send(const std::string& typed) {
    // Copied before the field is cleared, since the argument may refer to the field's own text.
    // Clearing and letting go of the focus come before the check for empty text, so Enter on an
    // empty line still gives the keyboard back.
    const std::string text(trim(typed));
    if (chat_field != nullptr) {
        chat_field->set_text("");
        chat_field->release_focus();
    }
    if (text.empty() || hud.world == nullptr) {
        return;
    }
    Net& net = hud.world->net();
    // "@name message": the name ends at the first blank, which must leave at least one letter.
    if (text[0] == '@') {
        const std::size_t blank = text.find(' ');
        // "@Ana oi" has its blank at 4, giving the name "Ana" and the message "oi". "@ oi" has it
        // at 1 and "@Ana" has none, so both go to the current channel as ordinary text.
        if (blank != std::string::npos && blank >= 2) {
            net.send_chat(text.substr(1, blank - 1), text.substr(blank + 1));
            return;
        }
    }
    net.send_chat(channel, text);
}

void OnlineUI::_on_chat(const std::string& ch, const std::string& from, const std::string& said) {
    if (hud.world == nullptr) {
        return;
    }
    const Game& game = hud.world->game();
    // The account warning comes before the block check, so it appears even when the line itself is
    // then dropped. The hero's own lines and those without a sender never raise it.
    if (!from.empty() && from != game.char_name) {
        const std::string lower = to_lower(said);
        if (std::any_of(ASKS_FOR_ACCOUNT.begin(), ASKS_FOR_ACCOUNT.end(),
                        [&lower](std::string_view word) { return lower.find(word) != std::string::npos; })) {
            hud.add_message(std::string(PASSWORD_WARNING), WARNING);
        }
    }
    if (!from.empty() && game.is_blocked(from)) {
        return;
    }
    // System lines skip the player's text filter and, below, the channel title. Text and sender
    // are both reduced to one line before they are reported or shown.
    const std::string text = one_line(ch == "sistema" ? said : hud.world->settings().filter_text(said));
    const std::string who = one_line(from);
    _report("CHAT [" + ch + "] " + who + ": " + text);
    std::string line = ch == "sistema" ? std::string() : "[" + channel_title(ch) + "] ";
    if (!who.empty()) {
        line += who + ": ";
    }
    hud.add_message(line + text, channel_color(ch));
    if (ch == "privado") {
        hud.world->sfx().play("click");
    }
}

}  // namespace quelmar
