// The house window: the houses of the nearest town, renting, and the own house's guests,
// chest and furniture.
#include <ctime>
#include <set>

#include "data/furniture.hpp"
#include "data/houses.hpp"
#include "data/items.hpp"
#include "engine/format.hpp"
#include "engine/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/separator.hpp"
#include "game/game.hpp"
#include "net/economy/economy.hpp"
#include "ui/online/economy_ui.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/item_slot.hpp"
#include "ui/windows/window_list.hpp"
#include "world/house_deco.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

long long ll(std::int64_t n) { return static_cast<long long>(n); }

// Seconds since 1970 as "YYYY-MM-DD HH:MM", universal time.
std::string utc_minutes(std::int64_t seconds) {
    // The text is in universal time, not the player's local time; 0 gives "1970-01-01 00:00".
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // gmtime_r gives null when the year does not fit into std::tm. The caller then shows "?" in
    // place of a date.
    if (gmtime_r(&t, &parts) == nullptr) {
        return "?";
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

// The chest and the bag use the same column count and gaps, so their cells line up under each
// other.
GridContainer* cell_grid(VBoxContainer& body) {
    auto* grid = body.add<GridContainer>(EconomyUI::CHEST_COLUMNS);
    grid->add_theme_constant_override("h_separation", 3);
    grid->add_theme_constant_override("v_separation", 3);
    return grid;
}

}  // namespace

// Takes in a house record from the server. The chest is replaced only when the record carries one,
// so other records leave the last chest in place. chest and chest_id change together, because
// _fill_houses() draws the chest only when the id is that of the hero's own house.
void EconomyUI::_on_houses(const Json& record) {
    if (record.contains("chest")) {
        chest = json_list(record, "chest");
        chest_id = json_text(record, "id");
    }
    // With the window closed the data is just stored; toggle_houses() asks for a redraw when the
    // window opens.
    if (houses.panel != nullptr && houses.panel->is_visible()) {
        redraw_houses();
    }
}

// Builds the house window in two parts: the houses of the nearest town for everyone, then the
// guests, chest and furniture for a hero who rents one. Buttons send requests through
// _eco().house() with the house id copied into the handler, since the rows and the record they
// came from may be gone by the time of a later click.
void EconomyUI::_fill_houses() {
    const WindowList::Refill refill(*houses_body);
    VBoxContainer& body = refill.rows();
    Game& game = _game();
    const std::string city = _city_now();
    body.add_child(UIStyle::label(fmt("Casas de %s", city.c_str()), 15, UIStyle::GOLD));
    _text(body, "Aluguel por 7 dias. Só o dono e os convidados entram. O baú guarda itens com segurança.", 12,
          UIStyle::MUTED);
    const Json& owners = _eco().house_owners();
    const std::string own_id = _own_house_id();
    for (const HouseDef& house : Houses::all()) {
        if (house.city != city) {
            continue;
        }
        const bool rented = owners.contains(house.id);
        // With no house own_id is empty and matches no listed house, so no row turns gold as the
        // hero's own.
        const bool own = house.id == own_id;
        const std::string tenant = rented ? json_text(owners[house.id], "owner_name") : "";
        HBoxContainer* row = body.add<HBoxContainer>();
        row->set_separation(6);
        const std::string state = rented ? fmt("de %s", tenant.c_str()) : std::string("livre");
        const Color colour = own ? UIStyle::GOLD : (rented ? UIStyle::MUTED : FREE_HOUSE);
        Label* line = _text(*row,
                            fmt("Casa %d  •  %d tiles  •  %lld ouro/semana  •  %s", house.n, house.size, ll(house.rent),
                                state.c_str()),
                            12, colour);
        line->set_v_size_flags(size_flags::SHRINK_CENTER);
        auto* go = static_cast<Button*>(row->add_child(UIStyle::button("Ir")));
        go->set_tooltip_text("Andar até a porta");
        const std::string id = house.id;
        // The handler keeps the id and looks the house up again at the click. _walk_to_door() and
        // _rent() return when the definition they get is empty.
        go->keep(go->pressed.connect([this, id] { _walk_to_door(Houses::by_id(id)); }));
        // A hero without a house gets the rent button on each free one. A hero who has one gets it
        // only on that house, as a renewal; other free houses then show just "Ir". Both captions
        // end in the same _rent() call.
        if ((!rented && own_id.empty()) || own) {
            auto* rent = static_cast<Button*>(row->add_child(UIStyle::button(own ? "Pagar +7 dias" : "Alugar", true)));
            rent->keep(rent->pressed.connect([this, id] { _rent(Houses::by_id(id)); }));
        }
    }
    // Everything below reads the hero's own entry, so it needs a house. Past this point own_id is
    // a key taken from the same owners table, and owners[own_id] finds its entry.
    if (own_id.empty()) {
        return;
    }
    const Json& mine = owners[own_id];
    const HouseDef& own_house = Houses::by_id(own_id);
    body.add<Separator>();
    body.add_child(UIStyle::label(
        fmt("Sua casa: %s (paga até %s)", own_id.c_str(), utc_minutes(json_int(mine, "paid_until")).c_str()), 13,
        UIStyle::GOLD));

    const Json& guests = json_list(mine, "guests");
    _text(body, "Convidados: " + (guests.empty() ? std::string("ninguém") : _joined(guests)), 12, UIStyle::TEXT);
    auto* guest_row = body.add<HBoxContainer>();
    guest_row->set_separation(6);
    // The field is a member so that typing() can see whether it has the focus. flush() sets it to
    // null before each rebuild, because the old field leaves with the old body.
    guest_field = guest_row->add<LineEdit>();
    guest_field->set_placeholder("Nome");
    guest_field->set_max_length(TYPED_NAME_MAX);
    guest_field->set_custom_minimum_size({160, 0});
    // Both buttons share the one name field and differ only in the action they send. The name is
    // read at the click, not now, and trimmed, so " Ana " goes out as "Ana".
    for (const auto& [sign, action] : {std::pair{"+", "guest_add"}, std::pair{"−", "guest_del"}}) {
        auto* button = static_cast<Button*>(guest_row->add_child(UIStyle::button(sign)));
        const std::string what = action;
        button->keep(button->pressed.connect([this, what, own_id] {
            _eco().house(what, own_id, std::string(trim(guest_field->text())));
        }));
    }

    auto* chest_row = body.add<HBoxContainer>();
    chest_row->set_separation(6);
    chest_row->add_child(UIStyle::label("Baú (clique para pegar):", 12, UIStyle::TEXT));
    auto* open = static_cast<Button*>(chest_row->add_child(UIStyle::button("Abrir baú")));
    // The chest is not part of this build: the request brings a record with a "chest" list, and
    // _on_houses() then stores it and redraws.
    open->keep(open->pressed.connect([this, own_id] { _eco().house("chest", own_id); }));
    SpriteCache& icons = hud.world->things().sprite_cache();
    // Without the id check a chest kept from an earlier house could be drawn here, and its
    // positions would be sent as withdrawals from the present house.
    if (chest_id == own_id && !chest.empty()) {
        GridContainer* grid = cell_grid(body);
        for (std::size_t i = 0; i < chest.size(); ++i) {
            const Json& entry = chest[i];
            // An entry is [key, count] with an optional third element for the piece's extra data.
            // Entries of another shape are skipped, since the reads below would fail on them.
            if (!entry.is_array() || entry.size() < 2 || !entry[0].is_string()) {
                continue;
            }
            auto* cell = grid->add<ItemSlot>(icons, GRID_CELL);
            cell->set_item(entry[0].get<std::string>(), static_cast<int>(as_int(entry[1])),
                           entry.size() > 2 ? ItemExtra::from_json(entry[2]) : ItemExtra{});
            // The position in the chest list is sent, not the position in the grid. If entry 0 is
            // skipped as malformed, the first cell drawn still sends "1".
            const std::string index = std::to_string(i);
            cell->keep(cell->clicked.connect([this, own_id, index](ItemSlot*, MouseButton) {
                _eco().house("withdraw", own_id, index);
            }));
        }
    }

    body.add_child(UIStyle::label("Guardar da mochila:", 12, UIStyle::TEXT));
    GridContainer* bag_grid = cell_grid(body);
    std::set<std::string, std::less<>> seen;
    for (const auto& cell : game.bag) {
        // Empty cells and quest items are left out, and a key is drawn once however many bag cells
        // hold it. The insert comes last, so seen holds only keys that passed the other tests.
        if (!cell || Items::get_item(cell->key).type == "quest" || !seen.insert(cell->key).second) {
            continue;
        }
        auto* slot = bag_grid->add<ItemSlot>(icons, GRID_CELL);
        // The number is the total of the key over the whole bag: cells of 20 and 5 of one item
        // make a single slot showing 25.
        slot->set_item(cell->key, static_cast<int>(game.count_item(cell->key)));
        const std::string key = cell->key;
        slot->keep(slot->clicked.connect([this, key](ItemSlot*, MouseButton) { _deposit(key); }));
    }

    body.add<Separator>();
    // hidden counts the original pieces put away. It also decides whether "Restaurar móveis
    // originais" can be pressed, because with 0 there is nothing to bring back.
    const std::size_t hidden = json_list(mine, "hidden").size();
    body.add_child(UIStyle::label(fmt("Móveis: %d de %d  •  originais guardados: %d",
                                      static_cast<int>(json_list(mine, "furn").size()), Furniture::limit(own_house),
                                      static_cast<int>(hidden)),
                                  12, UIStyle::TEXT));
    _text(body,
          "Compre móveis com os Marceneiros das cidades. Dentro de casa, clique num móvel da mochila para colocar "
          "(botão direito gira). Em \"Decorar\", clique num móvel para guardar na mochila. Ao deixar a casa ou "
          "vencer o aluguel, os móveis voltam pelo correio.",
          11, UIStyle::MUTED);
    auto* buttons = body.add<HBoxContainer>();
    buttons->set_separation(6);
    auto* decorate = static_cast<Button*>(buttons->add_child(UIStyle::button("Decorar", true)));
    decorate->keep(decorate->pressed.connect([this] {
        // The window goes first, so that it does not cover the rooms while decorating. The world
        // may have no deco object, and then the click only closes the window.
        houses.panel->hide();
        if (hud.world->deco != nullptr) {
            hud.world->deco->toggle();
        }
    }));
    auto* restore = static_cast<Button*>(buttons->add_child(UIStyle::button("Restaurar móveis originais")));
    _enable(*restore, hidden > 0);
    restore->keep(restore->pressed.connect([this, own_id] { _eco().house("restore", own_id); }));
    auto* leave = static_cast<Button*>(buttons->add_child(UIStyle::button("Deixar a casa")));
    leave->keep(leave->pressed.connect([this, own_id] { _eco().house("leave", own_id); }));
}

// Serves both a first rent and a renewal, which send the same "rent" request. The tests run before
// any gold moves: the house must exist, the game be online, the hero in a city and the gold
// enough.
void EconomyUI::_rent(const HouseDef& house) {
    if (house.empty() || !_online_or_say()) {
        return;
    }
    if (!_in_city()) {
        _say("Alugue estando na cidade.");
        return;
    }
    Game& game = _game();
    if (game.gold < house.rent) {
        _say(fmt("Ouro insuficiente (%lld).", ll(house.rent)));
        return;
    }
    // The price is taken here, before the request goes out, and stats_changed tells listeners that
    // the gold is different. With 1000 gold and a rent of 300 the hero has 700 left at once.
    game.gold -= house.rent;
    game.stats_changed.emit();
    _eco().house("rent", house.id);
}

// Moves a clicked bag item into the chest of the hero's own house. The pieces leave the bag first
// and travel inside the request, so each test that can refuse has to come before take_pieces().
void EconomyUI::_deposit(const std::string& item_key) {
    if (!_online_or_say()) {
        return;
    }
    if (!_in_city()) {
        _say("Use o baú estando na cidade.");
        return;
    }
    const std::string own_id = _own_house_id();
    Game& game = _game();
    // A click moves the whole amount of a stackable item but only one piece of any other: 37
    // potions go together, while three swords take three clicks.
    const std::int64_t count = Items::get_item(item_key).stack ? game.count_item(item_key) : 1;
    // Without a house there is nowhere to put the goods, so this must return before anything is
    // taken from the bag.
    if (own_id.empty() || count <= 0) {
        return;
    }
    // A rolled piece goes into the chest whole, with its rarity.
    const Json goods = game.take_pieces(item_key, count);
    // take_pieces() gives the pieces it took. If there are none, no request is sent and the window
    // stays as it is.
    if (goods.empty()) {
        return;
    }
    _eco().house("deposit", own_id, "", goods);
    redraw_houses();
}

void EconomyUI::_walk_to_door(const HouseDef& house) {
    World* world = hud.world;
    // The rows can outlive the hero or the world, and an unknown id gives an empty definition; in
    // each case the click does nothing.
    if (house.empty() || world == nullptr || world->player == nullptr) {
        return;
    }
    // The goal is the tile next to the door at y + 1, not the door itself: a door at (40, 12)
    // sends the hero to (40, 13) on the same floor.
    world->walk_to(TilePos{house.door.x, house.door.y + 1, house.z});
}

}  // namespace quelmar
