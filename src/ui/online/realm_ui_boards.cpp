// The realm window's public boards: the group arenas of the three towns, the fortress sieges
// and the bounty board with its offer.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/format.hpp"
#include "engine/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/separator.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/realm/realm.hpp"
#include "ui/online/realm_ui.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Fills three tabs of the realm window from the server's last information and turns their buttons
// into realm requests. Each _fill method appends controls to the rows it is given. _fill_bounty
// also leaves its two input fields in bounty_name and bounty_gold, which _post_bounty reads back
// when the offer button is pressed, so that body has to be filled first. The queue counts, siege
// points and bounties shown are the last reported ones; pressing a button sends a request and does
// not change them here.
long long ll(std::int64_t n) { return static_cast<long long>(n); }

// A fort's guilds with their points, most points first.
std::vector<std::pair<std::string, std::int64_t>> ranked(const Json& points) {
    // JSON objects iterate in their own key order, so the pairs are copied to a vector that can be
    // sorted by points. Anything other than an object gives an empty list, and the siege tab then
    // shows no guild lines.
    std::vector<std::pair<std::string, std::int64_t>> out;
    if (points.is_object()) {
        for (const auto& [guild, value] : points.items()) {
            out.emplace_back(guild, as_int(value));
        }
    }
    // The sort is stable, so guilds with equal points keep the order the object gave them and do
    // not swap places between redraws.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

}  // namespace

void RealmUI::_fill_arena(VBoxContainer& rows) {
    _text(rows,
          fmt("Na arena todos lutam como nível %d e os bônus de raridade valem metade: ganha quem joga melhor. "
              "Ninguém morre nem perde nada: quem chega a 1 de vida sai. Vencedores levam %d de ouro pelo correio.",
              Game::ARENA_LEVEL, static_cast<int>(RealmRules::ARENA_PRIZE)),
          12, UIStyle::TEXT);
    // The server may send its own team size; TEAM_SIZE stands in until it does. With size 3 and
    // four players waiting, the button reads "3x3 (4/6)", the 6 being both teams together. Only
    // the label follows this size: the queue key and the request name stay fixed.
    const int size = static_cast<int>(json_int(data, "team_size", TEAM_SIZE));
    const Json& queues = json_object(data, "queues");
    for (const std::string_view town : RealmRules::ARENA_CITIES) {
        // An owned string is needed here: the two handlers capture it by value and run long after
        // this loop has ended.
        const std::string city(town);
        const Json& waiting = json_object(queues, city);
        auto* row = rows.add<HBoxContainer>();
        row->set_separation(6);
        Label* name = _text(*row, fmt("Arena de %s", city.c_str()), 13, UIStyle::GOLD);
        name->set_v_size_flags(size_flags::SHRINK_CENTER);
        auto* teams = static_cast<Button*>(row->add_child(UIStyle::button(
            fmt("%dx%d (%lld/%d)", size, size, ll(json_int(waiting, "3x3")), size * 2))));
        teams->keep(teams->pressed.connect([this, city] { _realm().send("arena_3x3", city); }));
        auto* last = static_cast<Button*>(
            row->add_child(UIStyle::button(fmt("Último de Pé (%lld)", ll(json_int(waiting, "ffa"))))));
        last->keep(last->pressed.connect([this, city] { _realm().send("arena_ffa", city); }));
    }
    auto* leave = static_cast<Button*>(rows.add_child(UIStyle::button("Sair das filas")));
    leave->set_h_size_flags(size_flags::SHRINK_BEGIN);
    leave->keep(leave->pressed.connect([this] { _realm().send("arena_leave"); }));
    _text(rows, "Arena ranqueada 1 contra 1 (com rating e ligas): tecla R.", 12, UIStyle::MUTED);
    // This comes from the realm service and not from data, so the line does not depend on the last
    // information received.
    if (!_realm().arena_kind().empty()) {
        _text(rows, "Você está numa luta de arena agora.", 13, IN_MATCH);
    }
}

void RealmUI::_fill_siege(VBoxContainer& rows) {
    rows.add_child(UIStyle::label("Fortalezas", 15, UIStyle::GOLD));
    _text(rows,
          "Cada fortaleza tem um cerco de 30 minutos por semana: a guilda que ficar sozinha perto da bandeira ganha "
          "pontos (mais membros, mais pontos) e cada inimigo derrubado vale 5. Dentro da zona do cerco, guildas "
          "diferentes lutam sem marca. A vencedora fica com a fortaleza até o próximo cerco: cobra 5% no mercado das "
          "cidades da região (o ouro vai para o banco da guilda), ganha +5% de XP e a caverna de caça vizinha vira só "
          "dela.",
          11, UIStyle::MUTED);
    // The world is used only for the distance line further down. Without a world or a player the
    // forts are still listed, just without their flag's position.
    const World* world = hud.world;
    for (const Json& fort : json_list(_siege(), "forts")) {
        rows.add<Separator>();
        rows.add_child(UIStyle::label(fmt("%s  (entre %s e %s)", json_text(fort, "name").c_str(),
                                          json_text(fort, "a").c_str(), json_text(fort, "b").c_str()),
                                      14, UIStyle::GOLD));
        const std::string owner = json_text(fort, "owner");
        // The double modulo brings any weekday number into 0..6 before it indexes WEEKDAYS,
        // because % keeps the sign in C++. A value of 8 gives 1, "segunda"; a value of -1 gives
        // -1, then 6, "sábado".
        const auto day = static_cast<std::size_t>(((json_int(fort, "wd") % 7) + 7) % 7);
        _text(rows,
              fmt("Dona: %s  •  mercado taxado: %s  •  cerco: %s às %lldh", owner.empty() ? "ninguém" : owner.c_str(),
                  _joined(json_list(fort, "cities")).c_str(), std::string(WEEKDAYS[day]).c_str(),
                  ll(json_int(fort, "hour"))),
              12, UIStyle::TEXT);
        // One record carries both clocks: "left" is read while the siege runs and "next_in"
        // otherwise. The points table is shown only during a siege.
        if (json_bool(fort, "active")) {
            rows.add_child(UIStyle::label(
                fmt("CERCO EM ANDAMENTO! Termina em %s.", _dur(json_real(fort, "left")).c_str()), 13, SIEGE_ON));
            for (const auto& [guild, points] : ranked(json_object(fort, "points"))) {
                rows.add_child(UIStyle::label(fmt("  %s: %lld pontos", guild.c_str(), ll(points)), 12, UIStyle::TEXT));
            }
        } else {
            rows.add_child(UIStyle::label(fmt("Próximo cerco em %s.", _dur(json_real(fort, "next_in")).c_str()), 12,
                                          UIStyle::MUTED));
        }
        const std::optional<TilePos> site = tile_of(json_list(fort, "site"));
        if (site && world != nullptr && world->player != nullptr) {
            const TilePos& at = world->player->tile;
            // Distance is the larger of the two axis differences, so a diagonal step counts as
            // one. A flag 3 tiles across and 5 down is 5 steps away. Walls and detours are not
            // considered.
            const int steps = std::max(std::abs(at.x - site->x), std::abs(at.y - site->y));
            rows.add_child(UIStyle::label(
                fmt("Bandeira em %d, %d (você está a %d passos).", site->x, site->y, steps), 12, UIStyle::MUTED));
        }
    }
}

void RealmUI::_fill_bounty(VBoxContainer& rows) {
    _text(rows,
          fmt("Quadro de Recompensas: ofereça ouro pela cabeça de quem matou injustamente nos últimos 7 dias (mínimo "
              "%lld). Quem derrotar o procurado recebe pelo correio. Mesma guilda ou mesmo grupo não cobram.",
              ll(BOUNTY_MIN)),
          12, UIStyle::TEXT);
    auto* row = rows.add<HBoxContainer>();
    row->set_separation(6);
    // Kept in a member because _post_bounty reads it later. The pointer belongs to the body shown
    // now and is replaced when this method runs again.
    bounty_name = row->add<LineEdit>();
    bounty_name->set_placeholder("Nome do assassino");
    bounty_name->set_max_length(TYPED_NAME_MAX);
    bounty_name->set_h_size_flags(size_flags::EXPAND_FILL);
    // The box starts at the minimum, so pressing the offer button without touching it offers
    // BOUNTY_MIN. The step of BOUNTY_STEP is set separately, after the range.
    bounty_gold = _number(*row, BOUNTY_MIN, BOUNTY_MAX, BOUNTY_MIN);
    bounty_gold->set_step(static_cast<double>(BOUNTY_STEP));
    bounty_gold->set_custom_minimum_size({120, 0});
    auto* offer = static_cast<Button*>(row->add_child(UIStyle::button("Oferecer", true)));
    offer->keep(offer->pressed.connect([this] { _post_bounty(); }));

    const Json& board = json_list(data, "bounties");
    // No return is needed after this line, since the loop below adds nothing for an empty board.
    if (board.empty()) {
        rows.add_child(UIStyle::label("Ninguém está sendo procurado.", 12, UIStyle::MUTED));
    }
    for (const Json& entry : board) {
        auto* line = rows.add<HBoxContainer>();
        line->set_separation(10);
        line->add_child(UIStyle::label(json_text(entry, "name"), 13, WANTED));
        line->add_child(UIStyle::label(
            fmt("%lld de ouro  •  %lld oferta(s)", ll(json_int(entry, "gold")), ll(json_int(entry, "from"))), 12,
            UIStyle::TEXT));
    }
}

// Checks run from cheapest to most telling: missing fields and a blank name end silently, being
// offline or short of gold is told to the player. No gold moves until every check has passed.
void RealmUI::_post_bounty() {
    if (bounty_name == nullptr || bounty_gold == nullptr) {
        return;
    }
    // Trimming comes before the empty test, so a name made only of spaces counts as no name and
    // costs nothing.
    const std::string name(trim(bounty_name->text()));
    if (name.empty() || !_online_or_say()) {
        return;
    }
    Game& game = _game();
    // The amount is read once, so the sum checked, the sum taken and the sum sent are the same
    // number.
    const std::int64_t amount = _whole(*bounty_gold);
    // Offering the whole purse is allowed: 1000 gold covers a bounty of 1000, while 999 stops
    // here.
    if (game.gold < amount) {
        _say("Ouro insuficiente.");
        return;
    }
    game.gold -= amount;
    game.stats_changed.emit();
    _realm().send("bounty", name, amount);
    // Requested after the bounty so that the board, which is drawn from data, can be brought up to
    // date.
    _realm().send("info");
}

}  // namespace quelmar
