// The market tab: the item list with its search, the item's books, selling and buying, and
// the player's own orders.
#include <algorithm>
#include <set>

#include "data/items.hpp"
#include "engine/format.hpp"
#include "engine/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "net/economy/economy.hpp"
#include "ui/online/economy_ui.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr float ITEM_COLUMN = 210;
constexpr float ITEM_LIST_HEIGHT = 380;
constexpr float ORDERS_HEIGHT = 150;

long long ll(std::int64_t n) { return static_cast<long long>(n); }

// Draws one side of the book as a column. The lines keep the order of the data, so the "lowest
// price" and "highest price" order in the titles depends on what the server sends.
void book_column(HBoxContainer& row, const std::string& title, const Json& lines) {
    auto* column = row.add<VBoxContainer>();
    column->set_h_size_flags(size_flags::EXPAND_FILL);
    column->set_separation(2);
    column->add_child(UIStyle::label(title, 13, UIStyle::GOLD));
    if (lines.empty()) {
        column->add_child(UIStyle::label("nenhuma oferta", 12, UIStyle::MUTED));
    }
    for (const Json& line : lines) {
        column->add_child(UIStyle::label(fmt("%lld x %lld ouro  (%s)", ll(json_int(line, "count")),
                                             ll(json_int(line, "price")), json_text(line, "name").c_str()),
                                         12, UIStyle::TEXT));
    }
}

// The catalogue's names as the search folds them, in its order, made once.
const std::vector<std::string>& folded_names() {
    // The static is filled on the first call and then reused. Entry n belongs to Items::ITEMS[n],
    // so nothing may be skipped here: quest items are folded too, although the list never shows
    // them.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> folded;
        for (const ItemDef& item : Items::ITEMS) {
            folded.push_back(fold_for_search(item.name));
        }
        return folded;
    }();
    return names;
}

}  // namespace

// Builds the market tab: search and item list on the left, the chosen item with its books, order
// fields and own orders on the right. Outside a city it can still be read, but the sell and buy
// buttons are disabled.
void EconomyUI::_fill_market() {
    const WindowList::Refill refill(*market_body);
    VBoxContainer& body = refill.rows();
    Game& game = _game();
    const bool in_city = _in_city();
    if (!in_city) {
        _text(body, "O mercado fica nas cidades. Volte a uma cidade para comprar e vender.", 13, WARNING);
    }
    auto* columns = body.add<HBoxContainer>();
    columns->set_separation(12);

    auto* left = columns->add<VBoxContainer>();
    left->set_custom_minimum_size({ITEM_COLUMN, 0});
    left->set_separation(6);
    search_field = left->add<LineEdit>();
    search_field->set_placeholder("Buscar item...");
    search_field->set_max_length(40);
    // The typed text lives in mk_search and is put back after each rebuild. The handler is
    // connected afterwards, so this call cannot reach it and ask for another list.
    search_field->set_text(mk_search);
    search_field->keep(search_field->text_changed.connect([this](const std::string& text) {
        mk_search = text;
        // Only the list is marked for a refill. A rebuild of the whole tab would replace this very
        // field while the player is typing in it.
        _list_dirty = true;
    }));
    item_list = left->add<WindowList>(1);
    item_list->set_custom_minimum_size({ITEM_COLUMN, ITEM_LIST_HEIGHT});
    // flush() has already emptied _entries and the other vectors at this point, so this call makes
    // new buttons inside the new list.
    _fill_item_list();

    auto* right = columns->add<VBoxContainer>();
    right->set_h_size_flags(size_flags::EXPAND_FILL);
    right->set_separation(8);
    // The view counts only when it is of the item shown.
    const bool ours = json_text(mk_data, "item") == mk_item;
    // After a click on another item mk_item changes at once, while mk_data still holds the former
    // item until the answer comes. In between the average reads "—" and both books are empty,
    // rather than showing another item's prices.
    const std::int64_t avg = ours ? json_int(mk_data, "avg") : 0;
    auto* head = right->add<HBoxContainer>();
    head->set_separation(8);
    auto* cell = head->add<ItemSlot>(hud.world->things().sprite_cache(), HEAD_CELL);
    cell->set_item(mk_item, 1);
    auto* named = head->add<VBoxContainer>();
    named->set_h_size_flags(size_flags::EXPAND_FILL);
    named->add_child(UIStyle::label(item_name(mk_item), 15, UIStyle::rarity_of(mk_item)));
    const std::string avg_text = avg > 0 ? std::to_string(avg) : "—";
    named->add_child(UIStyle::label(fmt("Preço médio (30 dias): %s  •  você tem %lld", avg_text.c_str(),
                                        ll(game.count_item(mk_item))),
                                    12, UIStyle::MUTED));

    auto* books = right->add<HBoxContainer>();
    books->set_separation(12);
    book_column(*books, "Vendendo (menor preço)", ours ? json_list(mk_data, "sells") : Json::array());
    book_column(*books, "Comprando (maior preço)", ours ? json_list(mk_data, "buys") : Json::array());

    auto* action = right->add<HBoxContainer>();
    action->set_separation(6);
    action->add_child(UIStyle::label("Qtd", 12, UIStyle::MUTED));
    qty_field = _number(*action, 1, COUNT_MAX, 1);
    action->add_child(UIStyle::label("Preço un.", 12, UIStyle::MUTED));
    // The suggested price is the largest of the average, the catalogue's sell price and 1. An
    // average of 0 with a sell price of 12 gives 12, an average of 40 gives 40, and 1 keeps the
    // start inside the field's range.
    price_field = _number(*action, 1, PRICE_MAX, std::max<std::int64_t>({avg, Items::sell_price(mk_item), 1}));
    auto* sell = static_cast<Button*>(action->add_child(UIStyle::button("Vender", true)));
    _enable(*sell, in_city);
    sell->keep(sell->pressed.connect([this] { _sell(); }));
    auto* buy = static_cast<Button*>(action->add_child(UIStyle::button("Comprar", true)));
    _enable(*buy, in_city);
    buy->keep(buy->pressed.connect([this] { _buy(); }));
    _text(*right, "Taxa de 2% na venda. O que você compra ou vende chega pelo Correio.", 11, UIStyle::MUTED);

    right->add_child(UIStyle::label("Minhas ordens", 13, UIStyle::GOLD));
    auto* orders = right->add<WindowList>(3);
    orders->set_custom_minimum_size({0, ORDERS_HEIGHT});
    // Own orders are read without the test on the item shown, so they stay in view while the books
    // of a newly chosen item are on their way.
    for (const Json& order : json_list(mk_data, "mine")) {
        HBoxContainer* row = orders->add_row();
        const bool selling = json_text(order, "type") == "sell";
        auto* line = static_cast<Label*>(row->add_child(UIStyle::label(
            fmt("%s %lld x %s a %lld", selling ? "Venda" : "Compra", ll(json_int(order, "count")),
                item_name(json_text(order, "item")).c_str(), ll(json_int(order, "price"))),
            12, UIStyle::TEXT)));
        line->set_h_size_flags(size_flags::EXPAND_FILL);
        auto* cancel = static_cast<Button*>(row->add_child(UIStyle::button("Cancelar")));
        // The id is copied for the handler, because order belongs to mk_data, which the next view
        // replaces. A cancel sends 0 for count and price.
        const std::int64_t id = json_int(order, "id");
        cancel->keep(cancel->pressed.connect([this, id] { _eco().market_order("cancel", mk_item, 0, 0, id); }));
    }
}

// Refills the item list from the search text and the keys in "listed". It runs as part of a full
// market build and also alone from flush() after typing. On the mail tab item_list is null and
// nothing happens.
void EconomyUI::_fill_item_list() {
    if (item_list == nullptr) {
        return;
    }
    // The search text is folded by the same function as the names, or the plain substring search
    // below would miss matches.
    const std::string wanted = fold_for_search(mk_search);
    std::set<std::string, std::less<>> listed;
    for (const Json& key : json_list(mk_data, "listed")) {
        if (key.is_string()) {
            listed.insert(key.get<std::string>());
        }
    }
    std::vector<const ItemDef*> first;
    std::vector<const ItemDef*> rest;
    const std::vector<std::string>& folded = folded_names();
    std::size_t at = 0;
    for (const ItemDef& item : Items::ITEMS) {
        // The position moves on before any item is skipped. If it moved after the tests, each
        // skipped quest item would shift the names by one against the items.
        const std::string& name = folded[at++];
        if (item.type == "quest") {
            continue;
        }
        // An empty search matches everything; otherwise the text may stand anywhere in the name,
        // not just at its start.
        if (!wanted.empty() && name.find(wanted) == std::string::npos) {
            continue;
        }
        (listed.contains(item.key) ? first : rest).push_back(&item);
    }
    // Listed items come before the others, and each group keeps the catalogue's order. The limit
    // below is applied after this, so listed items are the last to be cut off.
    first.insert(first.end(), rest.begin(), rest.end());
    const std::size_t shown = std::min(first.size(), ITEMS_SHOWN);
    // Making 80 buttons again for each letter typed was most of a keystroke's cost: the entries
    // stay and are labelled anew.
    const WindowList::Hold hold(*item_list);
    // The list starts at the top again, since the old scroll position belongs to other results.
    item_list->set_v_scroll(0);
    VBoxContainer& rows = hold.rows();
    while (_entries.size() > shown) {
        // A surplus button is taken out of the tree but kept. When a search narrows 80 rows to 5,
        // 75 buttons move to _spare_entries, and clearing the search brings them back without
        // building any.
        _spare_entries.push_back(rows.remove_child(_entries.back()));
        _entries.pop_back();
        _entry_keys.pop_back();
    }
    while (_entries.size() < shown) {
        std::unique_ptr<Node> entry;
        if (!_spare_entries.empty()) {
            entry = std::move(_spare_entries.back());
            _spare_entries.pop_back();
        } else {
            auto button = UIStyle::button("");
            button->set_flat(true);
            button->set_alignment(HAlign::left);
            const Button* self = button.get();
            button->keep(button->pressed.connect([this, self] {
                // A button shows different items over time, so the handler holds no key. It finds
                // its own place in _entries at the click and reads the key that _entry_keys has
                // there now.
                const auto at = std::find(_entries.begin(), _entries.end(), self);
                if (at != _entries.end()) {
                    _show_item(_entry_keys[static_cast<std::size_t>(at - _entries.begin())]);
                }
            }));
            entry = std::move(button);
        }
        _entries.push_back(static_cast<Button*>(rows.add_child(std::move(entry))));
        // _entries and _entry_keys must keep the same length and order. The empty key added here
        // is filled in the loop below.
        _entry_keys.emplace_back();
    }
    for (std::size_t i = 0; i < shown; ++i) {
        const ItemDef& item = *first[i];
        std::string key(item.key);
        // Listed items carry a dot; the others get spaces in its place so that the names start at
        // about the same spot.
        const std::string mark = listed.contains(key) ? "● " : "   ";
        _entries[i]->set_text(mark + std::string(item.name));
        _entries[i]->add_theme_color_override("font_color", key == mk_item ? UIStyle::GOLD : UIStyle::TEXT);
        // The key is moved away last, because the mark and the colour above still read it.
        _entry_keys[i] = std::move(key);
    }
}

// Chooses an item, asks for its view and redraws. item_key may refer into _entry_keys, which a
// rebuild empties, so it is copied into mk_item first and only that copy is used afterwards.
void EconomyUI::_show_item(const std::string& item_key) {
    mk_item = item_key;
    _eco().market_order("view", mk_item);
    redraw_market();
}

// Places a sell order for the item shown. The pieces leave the bag before the order is sent, so
// what is on offer can no longer be used or sold a second time.
void EconomyUI::_sell() {
    if (!_online_or_say() || !_in_city() || qty_field == nullptr || price_field == nullptr) {
        return;
    }
    Game& game = _game();
    const std::int64_t count = _whole(*qty_field);
    const std::int64_t price = _whole(*price_field);
    // The book holds no rarity: only plain pieces are sold.
    if (game.count_plain(mk_item) < count) {
        _say(fmt("Você não tem %lld desse item.", ll(count)));
        return;
    }
    // If the plain pieces cannot be removed, no order may go out, or it would offer goods that
    // were never given up.
    if (!game.remove_plain(mk_item, count)) {
        return;
    }
    _eco().market_order("sell", mk_item, count, price);
}

// Places a buy order and pays for it in full at once: 5 pieces at 120 take 600 gold now, whether
// or not somebody is selling.
void EconomyUI::_buy() {
    if (!_online_or_say() || !_in_city() || qty_field == nullptr || price_field == nullptr) {
        return;
    }
    Game& game = _game();
    // The cost is reckoned in whole numbers from both fields, so the gold test and the amount
    // taken below use the same figure.
    const std::int64_t cost = _whole(*qty_field) * _whole(*price_field);
    if (game.gold < cost) {
        _say(fmt("Ouro insuficiente (%lld).", ll(cost)));
        return;
    }
    game.gold -= cost;
    game.stats_changed.emit();
    _eco().market_order("buy", mk_item, _whole(*qty_field), _whole(*price_field));
}

}  // namespace quelmar
