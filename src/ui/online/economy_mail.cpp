// The mail tab: the mailbox with its parcels, collecting them, and sending a parcel.
#include <algorithm>
#include <set>

#include "data/items.hpp"
#include "engine/format.hpp"
#include "engine/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/separator.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "net/economy/economy.hpp"
#include "ui/online/economy_ui.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"

namespace quelmar {

namespace {

long long ll(std::int64_t n) { return static_cast<long long>(n); }

// "20 ouro, 2 x Poção de Vida": the gold first, then each item.
std::string parcel_parts(const Json& parcel) {
    std::vector<std::string> parts;
    // No gold entry is written for 0, so a parcel with items only begins with the first item.
    if (const std::int64_t gold = json_int(parcel, "gold"); gold > 0) {
        parts.push_back(fmt("%lld ouro", ll(gold)));
    }
    for (const Json& element : json_list(parcel, "items")) {
        // An item is [key, count]; anything shorter or without a text key is passed over, and the
        // rest of the parcel is still listed.
        if (!element.is_array() || element.size() < 2 || !element[0].is_string()) {
            continue;
        }
        const std::string key = element[0].get<std::string>();
        const ItemDef& item = Items::get_item(key);
        // An item the catalogue does not know is shown by its key, so the parcel's line still
        // tells that something is there.
        parts.push_back(fmt("%lld x %s", ll(as_int(element[1])), item.empty() ? key.c_str() : std::string(item.name).c_str()));
    }
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? "" : ", ") + part;
    }
    return out;
}

}  // namespace

// Builds the mail tab in market_body, which it shares with _fill_market(); flush() chooses between
// them by mk_tab. The mailbox can be read anywhere, but collecting and sending are enabled only in
// a city.
void EconomyUI::_fill_mail() {
    const WindowList::Refill refill(*market_body);
    VBoxContainer& body = refill.rows();
    Game& game = _game();
    const bool in_city = _in_city();
    // The list and the count come from two sources, and the larger wins. Before the list arrives
    // mail_box is empty, so a count of 3 still shows 3 parcels.
    const std::int64_t waiting = std::max<std::int64_t>(static_cast<std::int64_t>(mail_box.size()), _eco().my_mail());
    body.add_child(UIStyle::label(fmt("Caixa de correio: %lld encomenda(s)", ll(waiting)), 14, UIStyle::GOLD));
    // Only the first PARCELS_SHOWN parcels get a line; the title above still counts them all.
    const std::size_t shown = std::min(mail_box.size(), PARCELS_SHOWN);
    for (std::size_t i = 0; i < shown; ++i) {
        const Json& parcel = mail_box[i];
        _text(body,
              fmt("• %s — %s (%s)", json_text(parcel, "from").c_str(), parcel_parts(parcel).c_str(),
                  json_text(parcel, "text").c_str()),
              12, UIStyle::TEXT);
    }
    auto* collect = static_cast<Button*>(body.add_child(UIStyle::button("Receber tudo", true)));
    collect->set_h_size_flags(size_flags::SHRINK_BEGIN);
    _enable(*collect, in_city);
    collect->keep(collect->pressed.connect([this] { _eco().mail("collect"); }));
    if (!in_city) {
        _text(body, "A caixa de correio fica nas cidades.", 13, WARNING);
    }
    body.add<Separator>();
    body.add_child(UIStyle::label(fmt("Enviar encomenda (taxa %lld de ouro)", ll(MAIL_FEE)), 13, UIStyle::GOLD));

    auto* row = body.add<HBoxContainer>();
    row->set_separation(6);
    mail_to = row->add<LineEdit>();
    mail_to->set_placeholder("Personagem");
    mail_to->set_max_length(TYPED_NAME_MAX);
    mail_to->set_custom_minimum_size({140, 0});
    mail_item = row->add<OptionButton>();
    mail_item->set_h_size_flags(size_flags::EXPAND_FILL);
    // Entry 0 means that no item is sent. It has no key, so option n belongs to mail_keys[n - 1],
    // and _send_mail() relies on that shift.
    mail_item->add_item("(só ouro)");
    // mail_keys must be emptied and refilled together with the options. A key left from the last
    // build would shift the pairs and send the wrong item.
    mail_keys.clear();
    std::set<std::string, std::less<>> seen;
    for (const auto& cell : game.bag) {
        // Quest items cannot be mailed, and a key held in several cells gets one option with the
        // total count.
        if (!cell || Items::get_item(cell->key).type == "quest" || !seen.insert(cell->key).second) {
            continue;
        }
        mail_keys.push_back(cell->key);
        const ItemDef& item = Items::get_item(cell->key);
        mail_item->add_item(fmt("%s (%lld)", std::string(item.name).c_str(), ll(game.count_item(cell->key))));
    }
    mail_item->select(0);
    // The quantity starts at 1 and has no 0, so "no item" is said through the option list. The
    // gold may be 0.
    mail_qty = _number(*row, 1, COUNT_MAX, 1);
    mail_qty->set_tooltip_text("Quantidade");
    mail_gold = _number(*row, 0, GOLD_MAX, 0);
    mail_gold->set_tooltip_text("Ouro");
    auto* send = static_cast<Button*>(row->add_child(UIStyle::button("Enviar")));
    _enable(*send, in_city);
    send->keep(send->pressed.connect([this] { _send_mail(); }));
}

// Sends one parcel with an item, gold or both. All tests come first, then goods and gold leave the
// hero, and the request goes out last with what was taken.
void EconomyUI::_send_mail() {
    if (!_online_or_say() || !_in_city() || mail_to == nullptr || mail_item == nullptr) {
        return;
    }
    const std::string to(trim(mail_to->text()));
    const int choice = mail_item->selected();
    // Choice 1 gives mail_keys[0]. Choice 0, no choice (a negative number) or one past the list
    // gives an empty key, which stands for a parcel of gold only.
    const std::string key =
        choice > 0 && static_cast<std::size_t>(choice) <= mail_keys.size() ? mail_keys[choice - 1] : "";
    const std::int64_t count = _whole(*mail_qty);
    const std::int64_t gold = _whole(*mail_gold);
    // A parcel needs a receiver and some content. The quantity does not count as content, since it
    // is at least 1 even when no item is chosen.
    if (to.empty() || (key.empty() && gold <= 0)) {
        return;
    }
    Game& game = _game();
    // The fee comes on top of the gold sent and is due for item parcels too. The count is compared
    // only when there is a key, as the quantity field means nothing without one.
    if (game.gold < gold + MAIL_FEE || (!key.empty() && game.count_item(key) < count)) {
        _say(fmt("Você não tem o suficiente (lembre da taxa de %lld).", ll(MAIL_FEE)));
        return;
    }
    // Rolled pieces travel whole, with their rarity.
    const Json goods = key.empty() ? Json::array() : game.take_pieces(key, count);
    // The hero pays gold plus fee, but the request below names only the gold: for 500 sent, 500 +
    // MAIL_FEE leaves the purse and 500 is in the parcel.
    game.gold -= gold + MAIL_FEE;
    game.stats_changed.emit();
    _eco().mail("send", to, goods, gold);
    redraw_market();
}

}  // namespace quelmar
