// The trade window: the own offer from the bag and purse, the partner's, and the exchange. The
// server brokers the offers; each side applies its own half of a finished trade.
#include <algorithm>

#include "audio/sfx.hpp"
#include "data/items.hpp"
#include "engine/format.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "map/things.hpp"
#include "net/core/net.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/online/online_windows.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/item_slot.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Runs a trade between two players, from picking items to applying the exchange. Bag clicks change
// my_offer, the box holds the gold, and both end in _push_offer, which sends them. The server's
// answer reaches _on_trade, is kept in trade_state and is drawn by _refill_trade. The bag's free
// counts follow my_offer, while the two offer columns show what the server reported. Bag and purse
// stay untouched until _on_trade_done. _build_trade has to run first, as it makes the controls the
// redraw fills.
constexpr int BAG_COLUMNS = 5;
constexpr int BAG_CELL = 34;
constexpr int OFFER_CELL = 30;
// Offers worth this much or less never raise the lopsided warning, so small gifts and cheap swaps
// stay quiet.
constexpr std::int64_t LOPSIDED_FLOOR = 200;
constexpr Color RECEIVED{0.6f, 1, 0.7f};
constexpr Color GOLD_LINE{1, 0.85f, 0.35f};
constexpr Color WARNED{1, 0.65f, 0.35f};
constexpr Color DONE{0.6f, 1, 0.7f};
constexpr std::string_view NO_ROOM = "⚠ Sua mochila não tem espaço para o que vai receber.";

// One item key with its number of pieces. Lines built by lines_of have a count above zero, which
// the totals and cell counts below rely on.
struct Line {
    std::string key;
    std::int64_t count = 0;
};

// The lines of an offer from the wire: a malformed line counts as absent.
std::vector<Line> lines_of(const Json& items) {
    // Offers pass through here before they are counted, valued or drawn, so the other methods need
    // no shape checks of their own. A line is dropped when it is not an array, has fewer than two
    // entries, lacks a string key or has a count of zero or less.
    std::vector<Line> out;
    if (!items.is_array()) {
        return out;
    }
    for (const Json& entry : items) {
        if (entry.is_array() && entry.size() >= 2 && entry[0].is_string()) {
            const std::int64_t count = as_int(entry[1]);
            if (count > 0) {
                out.push_back(Line{entry[0].get<std::string>(), count});
            }
        }
    }
    return out;
}

// Sums over all lines with the key, so the answer holds even if a key appears twice. A key that is
// not offered gives 0.
std::int64_t offered(const Json& offer, const std::string& key) {
    std::int64_t total = 0;
    for (const Line& line : lines_of(offer)) {
        if (line.key == key) {
            total += line.count;
        }
    }
    return total;
}

// Judged on readable lines, so an offer holding only malformed ones, with no gold, counts as
// empty.
bool empty_offer(const Json& offer) {
    return lines_of(json_list(offer, "items")).empty() && json_int(offer, "gold") <= 0;
}

}  // namespace

void OnlineUI::_build_trade() {
    trade_window = hud._window("Troca", 620);
    auto* columns = trade_window.content->add<HBoxContainer>("TradeColumns");
    columns->set_separation(14);
    auto* bag = columns->add<VBoxContainer>();
    bag->set_separation(6);
    bag->add_child(UIStyle::label("Sua mochila (clique para oferecer)", 12, UIStyle::MUTED));
    trade_bag = bag->add<GridContainer>(BAG_COLUMNS);
    auto* mine = columns->add<VBoxContainer>();
    mine->set_separation(6);
    mine->set_h_size_flags(size_flags::EXPAND_FILL);
    mine->add_child(UIStyle::label("Você oferece (clique para tirar)", 12, UIStyle::GOLD));
    trade_mine = mine->add<VBoxContainer>();
    trade_mine->set_separation(4);
    auto* gold_row = mine->add<HBoxContainer>();
    gold_row->set_separation(6);
    gold_row->add_child(UIStyle::label("Ouro:", 12));
    trade_gold = gold_row->add<SpinBox>("TradeGold");
    trade_gold->set_min(0);
    trade_gold->set_max(static_cast<double>(TRADE_GOLD_MAX));
    trade_gold->set_step(1);
    trade_gold->set_custom_minimum_size({120, 0});
    // Any change of the box sends the whole offer, whether typed or set by code. Code that wants
    // to set it silently goes through _set_trade_gold.
    trade_gold->keep(trade_gold->value_changed.connect([this](double) { _push_offer(); }));
    auto* theirs = columns->add<VBoxContainer>();
    theirs->set_separation(6);
    theirs->set_h_size_flags(size_flags::EXPAND_FILL);
    theirs->add_child(UIStyle::label("Você recebe", 12, RECEIVED));
    trade_theirs = theirs->add<VBoxContainer>();
    trade_theirs->set_separation(4);
    trade_status = static_cast<Label*>(trade_window.content->add_child(UIStyle::label("", 12)));
    trade_status->set_autowrap(true);
    trade_status->set_custom_minimum_size({580, 0});
    auto* buttons = trade_window.content->add<HBoxContainer>();
    buttons->set_separation(8);
    buttons->add<Control>()->set_h_size_flags(size_flags::EXPAND_FILL);
    trade_confirm = static_cast<Button*>(buttons->add_child(UIStyle::button("Confirmar troca", true)));
    // Only the server decides what a confirmation leads to. The window changes when its answer
    // arrives in _on_trade, not at the click.
    trade_confirm->keep(trade_confirm->pressed.connect([this] {
        if (hud.world != nullptr) {
            hud.world->net().trade("confirm");
        }
    }));
    trade_cancel = static_cast<Button*>(buttons->add_child(UIStyle::button("Cancelar")));
    trade_cancel->keep(trade_cancel->pressed.connect([this] {
        if (hud.world != nullptr) {
            hud.world->net().trade("cancel");
        }
    }));
}

// Counts only the plain pieces of a key, the same kind that _on_trade_done later removes. Without
// a world nothing can be offered.
std::int64_t OnlineUI::_tradable(const std::string& item_key) const {
    return hud.world != nullptr ? hud.world->game().count_plain(item_key) : 0;
}

void OnlineUI::_set_trade_gold(std::int64_t gold) {
    if (trade_gold == nullptr) {
        return;
    }
    // The guard makes _push_offer return at once while the value changes. Without it, resetting
    // the box at the start of a trade would send an offer nobody made.
    _offer_guard = true;
    trade_gold->set_value(static_cast<double>(gold));
    _offer_guard = false;
}

void OnlineUI::_offer_from_bag(const std::string& item_key) {
    const ItemDef& def = Items::get_item(item_key);
    // Pieces already in the offer are still in the bag, so they are subtracted. With 30 held and
    // 10 offered, 20 are free.
    const std::int64_t free = _tradable(item_key) - offered(my_offer, item_key);
    if (def.empty() || free <= 0) {
        return;
    }
    // One click offers everything free of a stacking item, but a single piece of any other kind,
    // since those are usually given one by one.
    const std::int64_t amount = def.stack ? free : 1;
    // Adding to an existing line keeps each key on one line. It comes before the limit test, so a
    // full offer can still grow in the lines it has.
    for (Json& line : my_offer) {
        if (line[0] == item_key) {
            line[1] = as_int(line[1]) + amount;
            _push_offer();
            return;
        }
    }
    if (static_cast<int>(my_offer.size()) >= TRADE_LINES) {
        return;
    }
    my_offer.push_back(Json::array({item_key, amount}));
    _push_offer();
}

// Removes the key's whole line, however many clicks built it up. An offer is sent only when
// something was really removed.
void OnlineUI::_take_back(const std::string& item_key) {
    const auto before = my_offer.size();
    my_offer.erase(std::remove_if(my_offer.begin(), my_offer.end(), [&](const Json& line) { return line[0] == item_key; }),
                   my_offer.end());
    if (my_offer.size() != before) {
        _push_offer();
    }
}

// Sends the complete offer, items and gold together, and not just the last change. It is the one
// place that sends an offer, so the check of the gold against the purse covers every path.
void OnlineUI::_push_offer() {
    if (_offer_guard || hud.world == nullptr || trade_gold == nullptr) {
        return;
    }
    const Game& game = hud.world->game();
    const auto shown = static_cast<std::int64_t>(trade_gold->value());
    if (shown > game.gold) {
        // The box's own change sends the offer with what the purse holds.
        trade_gold->set_value(static_cast<double>(std::max<std::int64_t>(game.gold, 0)));
        return;
    }
    hud.world->net().trade("offer", 0, my_offer, shown);
}

// Trims the offer to what the hero still holds and tells whether anything changed. It sends
// nothing itself, because the gold is set under the guard; a caller that gets true has to push the
// offer for the server to learn of it.
bool OnlineUI::_fit_offer_to_bag() {
    if (hud.world == nullptr) {
        return false;
    }
    bool changed = false;
    Json kept = Json::array();
    for (const Json& line : my_offer) {
        const std::string key = line[0].get<std::string>();
        // With 10 offered and 4 left in the bag the line drops to 4; with none left it disappears
        // from the offer.
        const std::int64_t held = std::min(as_int(line[1]), _tradable(key));
        changed = changed || held != as_int(line[1]);
        if (held > 0) {
            kept.push_back(Json::array({key, held}));
        }
    }
    my_offer = std::move(kept);
    const std::int64_t gold = std::max<std::int64_t>(hud.world->game().gold, 0);
    if (trade_gold != nullptr && trade_gold->value() > static_cast<double>(gold)) {
        _set_trade_gold(gold);
        changed = true;
    }
    return changed;
}

bool OnlineUI::_received_fits(const Json& theirs) const {
    if (hud.world == nullptr) {
        return true;
    }
    const Game& game = hud.world->game();
    // The check works on a copy of the bag, from which the own offer is taken first, because the
    // cells it frees can hold what comes in. The real bag is not touched.
    Game::Bag cells = game.bag;
    for (const Line& line : lines_of(my_offer)) {
        Game::take_from(cells, line.key, std::min(line.count, Game::count_in(cells, line.key, true)), true);
    }
    int free = 0;
    for (int i = 0; i < game.bag_capacity() && i < Game::BAG_SIZE; ++i) {
        // Only cells within the hero's capacity count as free, and the second limit keeps the
        // index inside the array.
        free += cells[static_cast<std::size_t>(i)] ? 0 : 1;
    }
    std::int64_t needed = 0;
    std::vector<std::string> stacks;
    for (const Line& line : lines_of(json_list(theirs, "items"))) {
        const ItemDef& def = Items::get_item(line.key);
        if (def.empty()) {
            continue;
        }
        if (!def.stack) {
            needed += line.count;
            continue;
        }
        // A stacking item needs no cell when its key is already in the bag or was counted earlier
        // in this offer. With one cell free, 50 arrows of a kind already held plus one sword need
        // 1 and fit; two swords need 2 and do not.
        const bool held = std::find(stacks.begin(), stacks.end(), line.key) != stacks.end() ||
                          std::any_of(cells.begin(), cells.end(), [&](const auto& c) { return c && c->key == line.key; });
        if (!held) {
            ++needed;
            stacks.push_back(line.key);
        }
    }
    return needed <= free;
}

// Rates an offer in gold: its coins plus the NPC selling price of each piece. Negative gold counts
// as zero, so it cannot lower the value.
std::int64_t OnlineUI::_offer_value(const Json& offer) {
    std::int64_t value = std::max<std::int64_t>(json_int(offer, "gold"), 0);
    for (const Line& line : lines_of(json_list(offer, "items"))) {
        value += static_cast<std::int64_t>(Items::sell_price(line.key)) * line.count;
    }
    return value;
}

std::vector<std::string> OnlineUI::scam_warnings(const Json& mine, const Json& theirs, const std::string& other) {
    std::vector<std::string> out;
    const std::int64_t given = _offer_value(mine);
    const std::int64_t got = _offer_value(theirs);
    // Warns when less than a quarter comes back, using whole numbers only. For 1000 given, 249
    // received makes 996 and warns, while 250 makes exactly 1000 and does not. Below the floor,
    // 150 for nothing raises no warning here.
    if (given > LOPSIDED_FLOOR && 4 * got < given) {
        out.push_back(fmt("⚠ Você está dando bem mais do que recebe (valor de referência %lld x %lld). Confira.",
                          static_cast<long long>(given), static_cast<long long>(got)));
    }
    // Independent of the value test, so giving even a cheap item for nothing is pointed out. A
    // large one-sided offer gets both warnings.
    if (empty_offer(theirs) && !empty_offer(mine)) {
        out.push_back(fmt("⚠ %s não está oferecendo nada em troca.", other.c_str()));
    }
    return out;
}

void OnlineUI::_on_trade(const Json& state) {
    if (trade_window.panel == nullptr || hud.world == nullptr) {
        return;
    }
    World& world = *hud.world;
    Net& net = world.net();
    // The end of a trade clears both the local offer and the last state, so nothing carries over
    // to the next partner. The reason is shown only when the server gave one.
    if (!json_bool(state, "active")) {
        trade_window.panel->hide();
        my_offer = Json::array();
        trade_state = Json::object();
        if (const std::string why = json_text(state, "why"); !why.empty()) {
            hud.add_message(why, channel_color("sistema"));
        }
        return;
    }
    // A hidden panel is the sign that a new trade is starting. Resetting only then matters,
    // because this method also runs for each later update, and the player's offer must survive
    // those.
    if (!trade_window.panel->is_visible()) {
        my_offer = Json::array();
        _auto_offered = false;
        _set_trade_gold(0);
        trade_window.panel->show();
        hud._center(trade_window);
    }
    trade_state = state;
    const Json& mine = json_object(state, "mine");
    const Json& theirs = json_object(state, "theirs");
    const bool my_ok = json_bool(state, "my_ok");
    const bool their_ok = json_bool(state, "their_ok");
    _report("TROCA estado: minha=" + to_compact_json(mine) + " deles=" + to_compact_json(theirs) +
            " ok=" + (my_ok ? "true" : "false") + "/" + (their_ok ? "true" : "false"));
    if (_autoaccept()) {
        // Once a trade: a server that refuses the gold must not be asked again and again, and an
        // answer it emptied still confirms the other's offer.
        if (!_auto_offered && empty_offer(mine) && !lines_of(json_list(theirs, "items")).empty()) {
            _auto_offered = true;
            _set_trade_gold(100);
            // The push has to be explicit, since _set_trade_gold changes the box without sending.
            // A purse with less than 100 is dealt with in _push_offer, which lowers the box to
            // what is there.
            _push_offer();
        } else if (their_ok && !my_ok) {
            net.trade("confirm");
        }
    }
    _refill_trade();
}

// Redraws the whole window from trade_state, so it needs no details of what changed. The item and
// gold rows are rebuilt, while the controls around them stay.
void OnlineUI::_refill_trade() {
    const Json& state = trade_state;
    const std::string other = json_text(state, "with");
    const Json& mine = json_object(state, "mine");
    const Json& theirs = json_object(state, "theirs");
    trade_window.title->set_text(fmt("Troca com %s", other.c_str()));
    _fill_trade_bag();
    _fill_offer(*trade_mine, mine, true);
    _fill_offer(*trade_theirs, theirs, false);
    const bool my_ok = json_bool(state, "my_ok");
    std::string status = my_ok ? "Você confirmou. " : "Você ainda não confirmou. ";
    status += fmt(json_bool(state, "their_ok") ? "%s confirmou." : "%s ainda não confirmou.", other.c_str());
    status += "  (qualquer mudança zera as confirmações)";
    // Warnings only inform the player: they colour the status and add lines to it. Lack of room is
    // the one case that also blocks the confirm button.
    std::vector<std::string> warnings = scam_warnings(mine, theirs, other);
    const bool fits = _received_fits(theirs);
    if (!fits) {
        warnings.emplace_back(NO_ROOM);
    }
    for (const std::string& warning : warnings) {
        status += "\n" + warning;
    }
    trade_status->set_text(status);
    trade_status->add_theme_color_override("font_color", warnings.empty() ? UIStyle::TEXT : WARNED);
    // The button is off once the own side has confirmed, and while the incoming items would not
    // fit, which would lose some of them in _on_trade_done.
    trade_confirm->set_disabled(my_ok || !fits);
    hud._refit(*trade_window.panel);
}

void OnlineUI::_fill_trade_bag() {
    for (const auto& child : trade_bag->children()) {
        child->queue_free();
    }
    const Game& game = hud.world->game();
    std::vector<std::string> keys;
    for (const auto& cell : game.bag) {
        // The bag can hold a key in several cells, but the grid shows each key once, in order of
        // first appearance, with the total still free to offer.
        if (cell && std::find(keys.begin(), keys.end(), cell->key) == keys.end()) {
            keys.push_back(cell->key);
        }
    }
    for (const std::string& key : keys) {
        const ItemDef& def = Items::get_item(key);
        const std::int64_t free = _tradable(key) - offered(my_offer, key);
        // Quest items are never listed. A key whose pieces are all offered or not plain has
        // nothing free and disappears from the grid until some are taken back.
        if (def.empty() || def.type == "quest" || free <= 0) {
            continue;
        }
        auto* slot = trade_bag->add<ItemSlot>(hud.world->things().sprite_cache(), BAG_CELL);
        slot->set_item(key, static_cast<int>(std::min<std::int64_t>(free, 1 << 30)));
        slot->keep(slot->clicked.connect([this, key](ItemSlot*, MouseButton) { _offer_from_bag(key); }));
    }
}

void OnlineUI::_fill_offer(VBoxContainer& column, const Json& offer, bool removable) {
    for (const auto& child : column.children()) {
        child->queue_free();
    }
    for (const Line& line : lines_of(json_list(offer, "items"))) {
        auto* row = column.add<HBoxContainer>();
        row->set_separation(6);
        auto* slot = row->add<ItemSlot>(hud.world->things().sprite_cache(), OFFER_CELL);
        slot->set_item(line.key, static_cast<int>(std::min<std::int64_t>(line.count, 1 << 30)));
        if (removable) {
            // The handler keeps its own copy of the key, because the line belongs to a temporary
            // list that ends with the loop.
            const std::string key = line.key;
            slot->keep(slot->clicked.connect([this, key](ItemSlot*, MouseButton) { _take_back(key); }));
        }
        auto* label = static_cast<Label*>(row->add_child(
            UIStyle::label(fmt("%s x%lld", OnlineWindows::item_name(line.key).c_str(), static_cast<long long>(line.count)), 12)));
        label->set_v_size_flags(size_flags::SHRINK_CENTER);
    }
    if (const std::int64_t gold = json_int(offer, "gold"); gold > 0) {
        column.add_child(UIStyle::label(fmt("◉ %lld ouro", static_cast<long long>(gold)), 12, GOLD_LINE));
    }
}

// Applies this hero's half of the exchange. The order matters: the given items leave before the
// received ones are added, so the freed cells can be used, just as _received_fits counted them.
void OnlineUI::_on_trade_done(const Json& given, std::int64_t given_gold, const Json& got, std::int64_t got_gold) {
    if (hud.world == nullptr) {
        return;
    }
    World& world = *hud.world;
    Game& game = world.game();
    _report(fmt("TROCA feita: dei %s +%lld ouro, recebi %s +%lld ouro", to_compact_json(given).c_str(),
                static_cast<long long>(given_gold), to_compact_json(got).c_str(), static_cast<long long>(got_gold)));
    if (trade_window.panel != nullptr) {
        trade_window.panel->hide();
    }
    // Cleared before the bag changes, so no pieces that have just left are still counted as
    // offered.
    my_offer = Json::array();
    trade_state = Json::object();
    // Only plain pieces were offered, so only plain pieces leave.
    for (const Line& line : lines_of(given)) {
        (void)game.remove_plain(line.key, std::min(line.count, game.count_plain(line.key)));
    }
    // The purse stops at zero before the received gold is added. With 50 held, 80 given and 30
    // received the result is 30, not 0. Negative amounts from the message count as zero.
    game.gold = std::max<std::int64_t>(0, game.gold - std::max<std::int64_t>(given_gold, 0)) +
                std::max<std::int64_t>(got_gold, 0);
    bool lost = false;
    for (const Line& line : lines_of(got)) {
        const ItemDef& def = Items::get_item(line.key);
        if (def.stack) {
            // add_item must stand on the left of the ||. With lost first, one failure would
            // short-circuit the rest and later stacks would never be added.
            lost = !game.add_item(line.key, line.count, false) || lost;
            continue;
        }
        // Piece by piece: what finds a cell stays.
        for (std::int64_t piece = 0; piece < line.count; ++piece) {
            if (!game.add_item(line.key, 1, false)) {
                lost = true;
                // Once one piece finds no cell the rest of the line is not tried, but the loop
                // goes on to the other lines, where a stack may still join pieces already held.
                break;
            }
        }
    }
    game.inventory_changed.emit();
    game.stats_changed.emit();
    world.sfx().play("coin");
    hud.add_message(lost ? "Troca concluída! Bolsa cheia: alguns itens caíram no chão e se perderam." : "Troca concluída!",
                    DONE);
    // Saved last, once items and gold have both changed, so the save holds the complete exchange
    // and not half of it.
    world.save();
}

}  // namespace quelmar
