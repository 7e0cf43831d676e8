// The ranked arena window: season, rating and league, the queue, the ranking and the rift
// records.
#include <cstdio>

#include "engine/format.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/economy_server.hpp"
#include "ui/online/economy_ui.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"

namespace quelmar {

namespace {

// std::int64_t is long on some platforms and long long on others, while %lld takes exactly long
// long, so a number goes through this cast before it reaches fmt or printf.
long long ll(std::int64_t n) { return static_cast<long long>(n); }

// Names on one line for the printed report.
std::string one_line(std::string text) {
    // Each line break becomes one space and nothing is removed, so the length stays the same:
    // "Ana\nBia" comes out as "Ana Bia".
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

// Builds the arena body from the last info record, which flush() passes in. The body is made anew
// on each build, so the handlers below keep copies of the values they need and no references into
// info.
void EconomyUI::_fill_arena(const Json& info) {
    const WindowList::Refill refill(*arena_body);
    VBoxContainer& body = refill.rows();
    // toggle_arena() empties the record before it asks for a new one, so this line shows until the
    // answer arrives, instead of old ratings.
    if (!info.is_object() || info.empty()) {
        body.add_child(UIStyle::label("Carregando...", 13, UIStyle::MUTED));
        return;
    }
    const std::int64_t rating = json_int(info, "elo");
    const std::int64_t wins = json_int(info, "wins");
    const std::int64_t losses = json_int(info, "losses");
    const std::string league = json_text(info, "league");
    const Json& top = json_list(info, "top");
    std::string top_names;
    for (const Json& entry : top) {
        // The separator goes in front of a name only when something is already there, so three
        // entries give "A,B,C" with no comma at either end.
        top_names += (top_names.empty() ? "" : ",") + json_text(entry, "name");
    }
    // League and names pass through one_line() because the report is a single line of key=value
    // fields, and a line break inside a name would split it.
    std::printf("ARENA rating=%lld liga=%s v=%lld d=%lld top=%s\n", ll(rating), one_line(league).c_str(), ll(wins),
                ll(losses), one_line(top_names).c_str());
    // stdout can be block buffered when it goes to a file or a pipe; the flush lets a reader see
    // the line at once.
    std::fflush(stdout);

    // Only the last three digits of the season number are shown, so 12007 reads as "Temporada 7".
    body.add_child(UIStyle::label(
        fmt("Temporada %lld  •  Liga %s", ll(json_int(info, "season") % 1000), league.c_str()), 15, UIStyle::GOLD));
    body.add_child(UIStyle::label(fmt("Rating %lld  •  %lld vitórias, %lld derrotas", ll(rating), ll(wins), ll(losses)),
                                  13, UIStyle::TEXT));
    _text(body,
          "1x1 na arena de Aurora. Ninguém perde nada; o rating sobe ou desce. Ligas: Bronze, Prata (1100), Ouro "
          "(1250), Platina (1400), Lenda (1600). Temporadas de 8 semanas.",
          11, UIStyle::MUTED);
    const bool queued = json_bool(info, "queued");
    auto* queue = static_cast<Button*>(body.add_child(UIStyle::button(queued ? "Sair da fila" : "Entrar na fila", !queued)));
    queue->set_h_size_flags(size_flags::SHRINK_BEGIN);
    // queued is copied as it was when the button was built, so the click does what the caption
    // says. The info request follows the queue request so that a fresh record can rebuild the
    // window with the other caption.
    queue->keep(queue->pressed.connect([this, queued] {
        _eco().arena(queued ? "leave" : "queue");
        _eco().arena("info");
    }));

    body.add_child(UIStyle::label("Ranking", 13, UIStyle::GOLD));
    // place is raised before it is printed, so it starts at 0 for the first row to read 1, and it
    // goes back to 0 before each of the later lists.
    int place = 0;
    for (const Json& entry : top) {
        const std::int64_t elo = json_int(entry, "elo");
        body.add_child(UIStyle::label(fmt("%d. %s — %lld (%s)", ++place, json_text(entry, "name").c_str(), ll(elo),
                                          EconomyServer::league(elo).c_str()),
                                      12, UIStyle::TEXT));
    }
    body.add_child(UIStyle::label("Fendas do Abismo — recordes", 13, UIStyle::GOLD));
    place = 0;
    for (const Json& entry : json_list(info, "rift")) {
        const std::string guild = json_text(entry, "guild");
        // The guild tag is optional: floor 12 without a guild reads "1. Ana — andar 12", with one
        // "1. Ana [Lua] — andar 12". The temporary string behind c_str() lives until the whole
        // expression ends, so the pointer holds while fmt reads it.
        body.add_child(UIStyle::label(fmt("%d. %s%s — andar %lld", ++place, json_text(entry, "name").c_str(),
                                          guild.empty() ? "" : fmt(" [%s]", guild.c_str()).c_str(),
                                          ll(json_int(entry, "floor"))),
                                      12, UIStyle::TEXT));
    }
    _text(body, "Fendas do Abismo — guildas (soma dos 5 melhores recordes)", 13, UIStyle::GOLD);
    place = 0;
    for (const Json& entry : json_list(info, "rift_guilds")) {
        body.add_child(UIStyle::label(
            fmt("%d. %s — %lld pontos (melhor andar %lld, %lld membros com recorde)", ++place,
                json_text(entry, "guild").c_str(), ll(json_int(entry, "points")), ll(json_int(entry, "best")),
                ll(json_int(entry, "members"))),
            12, UIStyle::TEXT));
    }
}

}  // namespace quelmar
