// Player stalls: the own stall's tab (what it offers, the lines prepared from the bag, opening
// it here) and the "Banca" window that buys at another player's stall.
#include <algorithm>

#include "data/items.hpp"
#include "engine/format.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "map/things.hpp"
#include "net/core/net.hpp"
#include "net/realm/realm.hpp"
#include "ui/online/realm_ui.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Lets the player sell from the bag at a stall and buy from the stalls of others. On the own tab,
// a click on a bag cell goes through _prepare into draft, the rows below edit that list, and
// _open_shop takes the items from the bag and sends them. On the other side, _fill_stall lists the
// stall of st_owner and _buy pays for one line by its index. Handlers hold indexes and not
// pointers, because the bag, the draft and the server's list can change between drawing and
// clicking; each index is checked again when used.
long long ll(std::int64_t n) { return static_cast<long long>(n); }

// A stall line as the server lists it: [key, count, price, extra].
struct Offered {
    std::string key;
    // Zero defaults describe a line that could not be read: no key, no pieces, no price.
    std::int64_t count = 0;
    std::int64_t price = 0;
    ItemExtra extra;
};

Offered offered(const Json& line) {
    Offered out;
    // The extra is optional, so three entries are enough. A shorter line, or one whose key is not
    // a string, returns the defaults instead of failing on access.
    if (!line.is_array() || line.size() < 3 || !line[0].is_string()) {
        return out;
    }
    out.key = line[0].get<std::string>();
    out.count = as_int(line[1]);
    out.price = as_int(line[2]);
    out.extra = line.size() > 3 ? ItemExtra::from_json(line[3]) : ItemExtra{};
    return out;
}

// Item slots take an int, while counts travel as 64-bit numbers. The clamp to 0..2^30 keeps the
// cast within range; a count of 5,000,000,000 is drawn as 1,073,741,824.
int cell_count(std::int64_t n) { return static_cast<int>(std::clamp<std::int64_t>(n, 0, 1 << 30)); }

}  // namespace

void RealmUI::_fill_shop(VBoxContainer& rows) {
    Game& game = _game();
    _text(rows,
          "Monte uma banca onde você está (dentro de uma cidade). Ela fica lá mesmo quando você sai do jogo; o "
          "dinheiro das vendas chega pelo correio (taxa de 2%). Máximo de 12 itens.",
          12, UIStyle::TEXT);
    // The own stall is found by the hero's name in the service's list. When it is there, its
    // contents and the closing button come first; the preparation part below is drawn in either
    // case.
    if (const Json* own = _stall_of(game.char_name)) {
        const Json& lines = json_list(*own, "items");
        const std::optional<TilePos> at = tile_of(json_list(*own, "pos"));
        _text(rows,
              fmt("Sua banca \"%s\" está aberta em %d, %d com %d item(ns).", json_text(*own, "title").c_str(),
                  at ? at->x : 0, at ? at->y : 0, static_cast<int>(lines.size())),
              13, OWN_STALL);
        for (const Json& line : lines) {
            const Offered item = offered(line);
            rows.add_child(UIStyle::label(
                fmt("  • %s x%lld — %lld ouro", item_name(item.key).c_str(), ll(item.count), ll(item.price)), 12,
                UIStyle::TEXT));
        }
        auto* close = static_cast<Button*>(rows.add_child(UIStyle::button("Fechar a banca (itens voltam pelo correio)")));
        close->set_h_size_flags(size_flags::SHRINK_BEGIN);
        close->keep(close->pressed.connect([this] { _realm().send("shop_close"); }));
    }

    title_field = rows.add<LineEdit>();
    title_field->set_placeholder("Nome da banca (ex.: Poções da Ana)");
    title_field->set_max_length(RealmRules::TITLE_MAX);
    title_field->set_text(draft_title);
    // The text is copied into draft_title at each change because the field is lost when the body
    // is rebuilt. Without this, picking an item would wipe a half-typed name.
    title_field->keep(title_field->text_changed.connect([this](const std::string& text) { draft_title = text; }));
    _text(rows, "Clique num item da mochila para pôr na banca (o preço sugerido é 3x o valor de venda ao NPC):", 12,
          UIStyle::MUTED);

    auto* grid = rows.add<GridContainer>(BAG_COLUMNS);
    grid->add_theme_constant_override("h_separation", 3);
    grid->add_theme_constant_override("v_separation", 3);
    SpriteCache& icons = hud.world->things().sprite_cache();
    // Both limits matter: the hero's capacity may be lower than the cell array, and an index must
    // never pass the array's end.
    const int capacity = std::min<int>(game.bag_capacity(), static_cast<int>(game.bag.size()));
    for (int i = 0; i < capacity; ++i) {
        // The slot is added before the empty test, so an empty cell still takes its place in the
        // grid and the others keep their positions.
        auto* slot = grid->add<ItemSlot>(icons, BAG_CELL);
        const auto& cell = game.bag[static_cast<std::size_t>(i)];
        if (!cell) {
            continue;
        }
        slot->set_item(cell->key, cell_count(cell->count), cell->extra);
        // A prepared item is still in the bag until the stall opens. Fading it shows that it is
        // already picked, and _prepare ignores a second click on it.
        const bool prepared = std::any_of(draft.begin(), draft.end(), [i](const DraftLine& d) { return d.cell == i; });
        if (prepared) {
            slot->set_modulate(Color{1, 1, 1, PREPARED_ALPHA});
        }
        slot->keep(slot->clicked.connect([this, i](ItemSlot*, MouseButton) { _prepare(i); }));
    }

    for (std::size_t n = 0; n < draft.size(); ++n) {
        const DraftLine& line = draft[n];
        auto* row = rows.add<HBoxContainer>();
        row->set_separation(6);
        Label* name = _text(*row, fmt("%s x%lld", item_name(line.key).c_str(), ll(line.count)), 12, UIStyle::TEXT);
        name->set_v_size_flags(size_flags::SHRINK_CENTER);
        SpinBox* price = _number(*row, 1, STALL_PRICE_MAX, line.price);
        price->set_suffix("ouro");
        price->set_custom_minimum_size({130, 0});
        // The handler finds its line by position, so it tests the range first: the draft may have
        // shrunk since this row was drawn. It asks for no redraw, which would replace the box
        // while the player is still editing it.
        price->keep(price->value_changed.connect([this, n](double value) {
            if (n < draft.size()) {
                draft[n].price = static_cast<std::int64_t>(value);
            }
        }));
        auto* remove = static_cast<Button*>(row->add_child(UIStyle::button("Tirar")));
        remove->keep(remove->pressed.connect([this, n] {
            if (n < draft.size()) {
                draft.erase(draft.begin() + static_cast<std::ptrdiff_t>(n));
                // Erasing shifts the later lines down by one, so the rows must be rebuilt for
                // their captured positions to match the draft again.
                redraw();
            }
        }));
    }
    if (!draft.empty()) {
        auto* open = static_cast<Button*>(rows.add_child(UIStyle::button("Abrir a banca aqui", true)));
        open->set_h_size_flags(size_flags::SHRINK_BEGIN);
        open->keep(open->pressed.connect([this] { _open_shop(); }));
    }
}

// Adds the whole content of a bag cell to the draft; nothing leaves the bag yet. Empty cells,
// quest items and cells already picked are ignored, so a cell appears in the draft at most once.
void RealmUI::_prepare(int cell) {
    const Game& game = _game();
    if (cell < 0 || cell >= game.bag_capacity() || static_cast<std::size_t>(cell) >= game.bag.size()) {
        return;
    }
    const auto& entry = game.bag[static_cast<std::size_t>(cell)];
    if (!entry || Items::get_item(entry->key).type == "quest" ||
        std::any_of(draft.begin(), draft.end(), [cell](const DraftLine& d) { return d.cell == cell; })) {
        return;
    }
    // The price is for the whole line, not for one piece. Five potions that sell for 20 each are
    // suggested at 3 * 20 * 5 = 300; a single item worth 2 would give 6 and is raised to 10. The
    // next line caps the result at STALL_PRICE_MAX.
    const std::int64_t suggested = std::max<std::int64_t>(3 * Items::sell_price(entry->key) * entry->count, 10);
    // Key, count and extra are stored along with the cell number, so that _open_shop can tell
    // whether the cell still holds the same thing.
    draft.push_back(DraftLine{entry->key, entry->count, std::min(suggested, STALL_PRICE_MAX), entry->extra, cell});
    redraw();
}

void RealmUI::_open_shop() {
    if (draft.empty() || !_online_or_say()) {
        return;
    }
    // Tested before any cell is emptied, so a refusal leaves both the bag and the draft as they
    // were.
    if (!_in_city()) {
        _say("Bancas só dentro das cidades.");
        return;
    }
    Game& game = _game();
    std::vector<DraftLine> lines = draft;
    // A copy is sorted, from the highest cell to the lowest, so the draft itself keeps the order
    // in which the player picked.
    std::stable_sort(lines.begin(), lines.end(), [](const DraftLine& a, const DraftLine& b) { return a.cell > b.cell; });
    Json goods = Json::array();
    for (const DraftLine& line : lines) {
        if (line.cell < 0 || static_cast<std::size_t>(line.cell) >= game.bag.size()) {
            continue;
        }
        auto& cell = game.bag[static_cast<std::size_t>(line.cell)];
        // A cell changed since it was prepared keeps what it holds now.
        if (!cell || cell->key != line.key || cell->count != line.count || cell->extra != line.extra) {
            continue;
        }
        goods.push_back(Json::array({line.key, line.count, line.price, line.extra.to_json()}));
        // The item goes into the message first and leaves the bag right after, so what was sent is
        // no longer in the hero's hands. The cell is emptied in place, which leaves the other
        // lines' cell numbers valid.
        cell.reset();
    }
    game.inventory_changed.emit();
    _realm().send("shop_open", draft_title, 0, goods);
    // The whole draft goes, including lines skipped because their cell had changed. The stall's
    // name stays in draft_title for the next time.
    draft.clear();
    redraw();
}

void RealmUI::_fill_stall() {
    VBoxContainer& rows = _clear(*stall_body);
    const Json* shop = _stall_of(st_owner);
    // The stall can vanish from the list while its window is open. The title is reset too, or the
    // old stall's name would stay above the notice.
    if (shop == nullptr) {
        stall.title->set_text("Banca");
        rows.add_child(UIStyle::label("Esta banca fechou.", 13, UIStyle::MUTED));
        hud._refit(*stall.panel);
        return;
    }
    Game& game = _game();
    const std::string title = json_text(*shop, "title");
    stall.title->set_text(title.empty() ? std::string("Banca") : title);
    _text(rows,
          fmt("Vendedor: %s  •  Você tem %lld de ouro. Compras chegam pelo correio (tecla N).", st_owner.c_str(),
              ll(game.gold)),
          12, UIStyle::TEXT);
    const Json& lines = json_list(*shop, "items");
    if (lines.empty()) {
        rows.add_child(UIStyle::label("Nada à venda agora.", 12, UIStyle::MUTED));
    }
    // Players can look at their own stall here, but its buy buttons are disabled and _buy refuses
    // it as well.
    const bool own = st_owner == game.char_name;
    SpriteCache& icons = hud.world->things().sprite_cache();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Offered item = offered(lines[i]);
        HBoxContainer* row = stall_body->add_row();
        row->set_separation(8);
        auto* cell = row->add<ItemSlot>(icons, BAG_CELL);
        cell->set_item(item.key, cell_count(item.count), item.extra);
        auto* about = row->add<VBoxContainer>();
        about->set_h_size_flags(size_flags::EXPAND_FILL);
        about->set_separation(2);
        // The tier arrives from the server, so it is clamped to the valid indexes before it picks
        // a name. An item without extra gets no suffix.
        const std::string tier =
            item.extra.empty() ? "" : fmt(" (%s)", std::string(Rarity::NAMES[static_cast<std::size_t>(
                                                       std::clamp(item.extra.tier, 0, Rarity::TIERS - 1))])
                                                       .c_str());
        about->add_child(UIStyle::label(fmt("%s x%lld%s", item_name(item.key).c_str(), ll(item.count), tier.c_str()), 13,
                                        UIStyle::rarity_of(item.key)));
        about->add_child(UIStyle::label(fmt("%lld de ouro", ll(item.price)), 12, UIStyle::GOLD));
        const std::int64_t reference = static_cast<std::int64_t>(Items::sell_price(item.key)) * item.count;
        // Both sides cover the whole line. Five pieces selling at 20 give a reference of 100, so
        // 1000 passes and 1500 warns with "15x". The division drops the remainder, and the test
        // for a positive reference keeps it from dividing by zero.
        if (reference > 0 && item.price > PRICE_WARN_FACTOR * reference) {
            _text(*about,
                  fmt("⚠ Preço %lldx maior que o valor de venda ao NPC (%lld). Confira antes de comprar.",
                      ll(item.price / reference), ll(reference)),
                  11, PRICE_WARNING);
        }
        auto* buy = static_cast<Button*>(row->add_child(UIStyle::button("Comprar", true)));
        buy->set_v_size_flags(size_flags::SHRINK_CENTER);
        _enable(*buy, !own);
        buy->keep(buy->pressed.connect([this, i] { _buy(i); }));
    }
    hud._refit(*stall.panel);
}

void RealmUI::_buy(std::size_t index) {
    Game& game = _game();
    if (st_owner == game.char_name || !_online_or_say()) {
        return;
    }
    // The stall is looked up again at the click, since the list may have been replaced after the
    // row was drawn. A closed stall yields an empty list, and the index test then ends the
    // purchase.
    const Json* shop = _stall_of(st_owner);
    const Json& lines = shop != nullptr ? json_list(*shop, "items") : Json::array();
    if (index >= lines.size()) {
        return;
    }
    const std::int64_t price = offered(lines[index]).price;
    if (game.gold < price) {
        _say("Ouro insuficiente.");
        return;
    }
    game.gold -= price;
    game.stats_changed.emit();
    // The price just paid travels with the line's index, so the request states which line was
    // meant and at what price.
    _realm().send("shop_buy", st_owner, static_cast<std::int64_t>(index), Json::array({price}));
    // The window shows the purse, which has just changed, so it has to be drawn again.
    redraw_stall();
}

}  // namespace quelmar
