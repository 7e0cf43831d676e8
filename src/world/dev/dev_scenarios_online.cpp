// Scripted scenarios played by several clients against one server: each client prints what it
// saw, for whoever runs them to judge.
#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "data/furniture.hpp"
#include "data/houses.hpp"
#include "engine/files.hpp"
#include "engine/format.hpp"
#include "engine/node_ref.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "engine/viewport.hpp"
#include "game/game.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/realm/realm.hpp"
#include "world/dev/dev_report.hpp"
#include "world/house_deco.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// Caps the length of a server notice in the report line; the copy that goes to the on-screen log
// through msg stays whole.
constexpr std::size_t NOTICE_SHOWN = 160;
// Counted from the moment the partner is in view, because _lead waits for partners first and only
// then for this time.
constexpr double LEAD_TIME = 6.0;
constexpr double COMMAND_GAP = 1.0;
constexpr double SETTLE = 1.5;
// Role b must still be there when a's commands reach it. Role a sends eleven commands one second
// apart, so it needs about 11 s, while b reports after 1.5 + 14 = 15.5 s.
constexpr double PULLED_WAIT = 14.0;
constexpr double CLOSING_WAIT = 4.0;
// How long a client waits for the row's other clients to come into view, and how often a
// condition is looked at.
constexpr double PARTNER_WAIT = 30.0;
// With PARTNER_WAIT at 30 s, a condition that stays false is looked at about 300 times before the
// wait gives up.
constexpr double CONDITION_LOOK = 0.1;

constexpr double NET_FIRST_LOOK = 3.0;
constexpr double NET_STEP = 2.0;
constexpr double NET_SETTLE = 3.0;
// Must outlast everything a does after the greeting, or b quits under it. At its longest a takes 2
// + 2 + 3 + 2 + 40 + 4 + 30 + 2 + 3 + 5 = 93 s, which leaves 17 s to spare. Raise this when a step
// of a grows.
constexpr double NET_B_WAIT = 110.0;
constexpr int NET_DUEL_SECONDS = 40;
// The duel has to be given time to begin: duel_with is also 0 before the challenge is answered, so
// a zero in seconds 1 and 2 is not taken for an end.
constexpr int NET_DUEL_LEAST = 3;
constexpr int NET_FIGHT_SECONDS = 30;
constexpr double NET_AFTER_DUEL = 4.0;
constexpr double NET_CLOSING = 5.0;
constexpr int NET_POTIONS = 3;

}  // namespace

// Plays one of two parts: "a" sends a list of slash commands through the ordinary chat, and
// another role renames itself, asks for gold and watches whether it gets moved. The role is taken
// by value because the coroutine outlives the caller's string. The part ends by quitting the scene
// tree.
Task World::_gm_test(std::string role) {
    // The world can be torn down while the coroutine is suspended. After each wait the code asks
    // this reference, directly or through still, before it touches a member again.
    const NodeRef<World> self(this);
    const std::string tag = "GMT " + role;
    Net& online = net();
    Game& hero = game();
    // Held in the coroutine's frame, so the connections stay in hand across the waits until the
    // scenario returns.
    std::vector<Connection> links;
    links.push_back(online.notice.connect([this, tag](const std::string& text) {
        report_line(tag + " aviso: " + utf8_cut(text, NOTICE_SHOWN));
        // No online layer shows the server's notices in the log yet; the scenario does, so that
        // its picture holds them.
        msg(text);
    }));
    links.push_back(online.chat.connect([tag](const std::string& channel, const std::string& from, const std::string& text) {
        report_line(tag + " chat [" + channel + "] " + from + ": " + text);
    }));
    co_await _lead(LEAD_TIME, 1);
    // _lead gives no result, so the caller has to find out for itself whether the world outlived
    // the wait.
    if (self.get() == nullptr) {
        co_return;
    }
    if (role == "a") {
        // Taken before the first command so that the report gives the change in gold, whatever the
        // character already carried.
        const std::int64_t gold_before = hero.gold;
        for (const char* command : {"/ajuda", "/quem", "/ouro 500", "/item rubi 2", "/nivel 40", "/curar", "/monstro porco 2",
                                    "/item naoexiste", "/aviso Servidor em teste", "/trazer Bia", "/buscaritem espada"}) {
            online.send_chat("local", command);
            // One command at a time, with a pause after it, keeps the notices in the report next
            // to the command that caused them.
            if (!co_await still(self, COMMAND_GAP)) {
                co_return;
            }
        }
        report_line("GMT a ouro +" + std::to_string(hero.gold - gold_before) + " rubis=" +
                    std::to_string(hero.count_item("rubi")) + " nivel=" + std::to_string(hero.level));
        online.send_chat("local", "ola a todos");
        if (!co_await still(self, 1.0)) {
            co_return;
        }
        // Sent after the summary above, since it moves the player; the tile is read once SETTLE
        // has passed, not right after sending.
        online.send_chat("local", "/ir 100 100 7");
        if (!co_await still(self, SETTLE)) {
            co_return;
        }
        report_line("GMT a posicao depois de /ir: " + xyz_text(player->tile));
    } else {
        // Read before anything is sent, so that the last report can set the starting tile against
        // the one b ends on.
        const TilePos before = player->tile;
        online.send_chat("local", "/nome Teodoro");
        if (!co_await still(self, SETTLE)) {
            co_return;
        }
        // Prints the name twice, from the game state and from the creature on the map, because a
        // rename has to reach both.
        report_line("GMT b nome agora: " + hero.char_name + " / cabeca: " + player->display_name);
        if (Viewport* vp = viewport()) {
            const std::filesystem::path shot = user_dir() / "hudtest.png";
            // The callback runs when a later frame is drawn, so it holds its own copy of the path
            // and nothing from this coroutine. The picture therefore shows the name after the
            // rename, not before it.
            vp->capture_next_frame([shot](const Image& image) {
                if (const std::string error = image.save_png(shot.string()); !error.empty()) {
                    std::cerr << "GMT: hudtest.png não gravado em " << shot.string() << ": " << error << '\n';
                }
            });
        }
        // The same command a sends, but from the other role; the gold printed after the long wait
        // shows whether it had an effect here.
        online.send_chat("local", "/ouro 999");
        if (!co_await still(self, PULLED_WAIT)) {
            co_return;
        }
        report_line("GMT b ouro=" + std::to_string(hero.gold) + " posicao antes " + xyz_text(before) + " depois " + xyz_text(player->tile));
    }
    co_await wait(CLOSING_WAIT);
    // A plain wait does not report whether the world is still there, and tree() needs a live node,
    // so the check comes first.
    if (self.get() != nullptr) {
        tree()->quit(0);
    }
}

// The first remote player in view by peer, and its creature; 0 and null when there is none.
std::pair<int, Creature*> World::_first_remote() const {
    for (const auto& [peer, held] : remotes) {
        // An entry in remotes does not prove that a creature is in view; remote may give null for
        // it, and such peers are passed over.
        if (Creature* c = remote(peer)) {
            return {peer, c};
        }
    }
    return {0, nullptr};
}

// Counts the peers that have a creature at this moment, not the entries in remotes, so the number
// can fall again when somebody walks out of view.
std::size_t World::_remotes_in_view() const {
    return static_cast<std::size_t>(
        std::count_if(remotes.begin(), remotes.end(), [this](const auto& entry) { return remote(entry.first) != nullptr; }));
}

// Gives the first match in the order of remotes, which need not be the nearest. The floor must be
// the same and the radius is inclusive: with radius 2, a player at distance 2 on this floor
// counts, and one directly above does not.
Creature* World::_remote_near(TilePos tile, int radius) const {
    for (const auto& [peer, held] : remotes) {
        if (Creature* c = remote(peer); c != nullptr && c->tile.z == tile.z && _dist(c->tile, tile) <= radius) {
            return c;
        }
    }
    return nullptr;
}

// Returns when ready turns true, when the time is up, or when the world is gone, and does not tell
// which. Callers test their own NodeRef afterwards, and test the condition again if it matters.
// The functions may capture locals of the caller by reference, as long as the caller awaits this
// task and so keeps its frame alive.
Task World::_wait_for(std::function<bool()> ready, double most, std::function<void()> each) {
    const NodeRef<World> self(this);
    const double until = tree()->time() + most;
    // The condition is looked at before the first pause, so one that already holds costs no time.
    // With most at 0 or below it is not looked at.
    while (tree()->time() < until && !ready()) {
        if (each) {
            // Runs after a look that failed and before the pause, so it is not called once the
            // condition holds.
            each();
        }
        if (!co_await still(self, CONDITION_LOOK)) {
            co_return;
        }
    }
}

// The two waits add up: with LEAD_TIME the scenario starts 6 s after the partner appears, or about
// 36 s in when nobody comes. Running out of PARTNER_WAIT is no error; the scenario then plays with
// whoever is there. The caller must check that the world still exists.
Task World::_lead(double seconds, std::size_t partners) {
    const NodeRef<World> self(this);
    // Offline no partner can come.
    if (net().online()) {
        co_await _wait_for([this, partners] { return _remotes_in_view() >= partners; }, PARTNER_WAIT);
    }
    if (self.get() != nullptr) {
        co_await wait(seconds);
    }
}

// Role "a" leads through trade, duel, fight and guild with a single partner, while the other role
// greets, stays in the world and reports what it was left with. The replies to a's requests are
// not given here, so b's client has to answer them in another way.
Task World::_net_test(std::string role) {
    const NodeRef<World> self(this);
    Net& online = net();
    Game& hero = game();
    // A fixed pause instead of _lead: this scenario looks once after 3 s, and a quits if nobody is
    // in view by then.
    if (!co_await still(self, NET_FIRST_LOOK)) {
        co_return;
    }
    std::size_t seen = 0;
    for (const auto& [peer, held] : remotes) {
        seen += remote(peer) != nullptr ? 1 : 0;
    }
    report_line(fmt("NETTEST %s: vejo %zu jogador(es)", role.c_str(), seen));
    online.send_chat("local", fmt("Oi, eu sou %s!", hero.char_name.c_str()));
    online.send_chat("mundo", "Teste do canal mundo");
    // Whatever is not "a" takes this branch, though its last line reports as b.
    if (role != "a") {
        if (!co_await still(self, NET_B_WAIT)) {
            co_return;
        }
        report_line(fmt("NETTEST b fim: ouro=%lld pocoes=%lld hp=%lld guilda=%s", static_cast<long long>(hero.gold),
                        static_cast<long long>(hero.count_item("pocao_vida")), static_cast<long long>(hero.hp),
                        online.my_guild.c_str()));
        tree()->quit(0);
        co_return;
    }
    // The peer number is kept for the whole run, not the creature pointer. Creatures may come and
    // go during the waits, so remote(other) is asked again at the steps that need one.
    const int other = _first_remote().first;
    // Peer 0 is what _first_remote gives for nobody, so it can't stand for a player here.
    if (other == 0) {
        report_line("NETTEST a: ninguém por perto!");
        tree()->quit(0);
        co_return;
    }
    // The trade: three potions for whatever the other offers.
    online.trade("request", other);
    if (!co_await still(self, NET_STEP)) {
        co_return;
    }
    // Goods travel as pairs of key and count, here [["pocao_vida", 3]], with the gold offered as
    // the last argument. The peer's place holds 0 because the trade is already open.
    online.trade("offer", 0, Json::array({Json::array({"pocao_vida", NET_POTIONS})}), 0);
    if (!co_await still(self, NET_STEP)) {
        co_return;
    }
    // Comes a step after the offer, which gives the other side time to put in its own before a
    // confirms.
    online.trade("confirm");
    if (!co_await still(self, NET_SETTLE)) {
        co_return;
    }
    report_line(fmt("NETTEST a após troca: pocoes=%lld ouro=%lld", static_cast<long long>(hero.count_item("pocao_vida")),
                    static_cast<long long>(hero.gold)));
    // The duel, fought by the automatic attack; a duel over at once is still waited for.
    online.duel("challenge", other);
    if (!co_await still(self, NET_STEP)) {
        co_return;
    }
    set_target(remote(other));
    for (int second = 1; second <= NET_DUEL_SECONDS; ++second) {
        if (!co_await still(self, 1.0)) {
            co_return;
        }
        // Worked through: a duel that ends in the first second is noticed at second 3, one that
        // ends during second 12 at second 12, and one that never ends is left after 40 s with
        // duel_with still set.
        if (second >= NET_DUEL_LEAST && online.duel_with == 0) {
            break;
        }
    }
    report_line(fmt("NETTEST a após duelo: duelo=%d", online.duel_with));
    if (!co_await still(self, NET_AFTER_DUEL)) {
        co_return;
    }
    // A fight outside a duel, until the target is gone.
    set_target(remote(other));
    // The target reference is read again before each second, so the loop ends at the first look
    // after the creature has gone, or after 30 s.
    for (int second = 0; second < NET_FIGHT_SECONDS && target.get() != nullptr; ++second) {
        if (!co_await still(self, 1.0)) {
            co_return;
        }
    }
    report_line(fmt("NETTEST a após PvP: marca=%d", online.my_skull));
    // The guild, with the other invited by the name it shows.
    online.guild("create", "Lobos do Norte");
    if (!co_await still(self, NET_STEP)) {
        co_return;
    }
    // Without a creature there is no shown name to read, so the invitation is left out and the run
    // goes on.
    if (Creature* them = remote(other)) {
        const std::string shown = them->display_name;
        // Cuts what follows the dash in the name above the head: "Bob — Lobos" becomes "Bob".
        // Without a dash, find gives npos and substr keeps the whole name.
        online.guild("invite", shown.substr(0, shown.find(" — ")));
    }
    if (!co_await still(self, NET_SETTLE)) {
        co_return;
    }
    report_line("NETTEST a guilda=" + online.my_guild);
    co_await wait(NET_CLOSING);
    if (self.get() != nullptr) {
        tree()->quit(0);
    }
}

namespace {

// The %lld format wants long long, and std::int64_t is plain long on some platforms, so the
// numbers are converted before they go through the variable arguments of fmt.
long long ll(std::int64_t n) { return static_cast<long long>(n); }

std::string grid_text(const GridPoint& t) { return "(" + std::to_string(t.x) + ", " + std::to_string(t.y) + ")"; }

// The gold an offer costs leaves the hero before the offer goes, as the windows do it.
bool take_gold(Game& hero, std::int64_t amount) {
    // A negative amount is refused as well, since subtracting it would add gold. On false nothing
    // has changed and no signal goes out, so the caller can simply skip the offer: with 100 gold,
    // asking for 120 leaves 100.
    if (amount < 0 || hero.gold < amount) {
        return false;
    }
    hero.gold -= amount;
    hero.stats_changed.emit();
    return true;
}

void give(Game& hero, std::string_view tag, std::string_view key, std::int64_t count) {
    // A full bag is reported on the error stream and the scenario goes on, so later counts may be
    // lower than the script suggests.
    if (!hero.add_item(key, count, false)) {
        std::cerr << tag << ": the bag had no room for " << count << " " << key << '\n';
    }
}

// Adds gold on this client with no request to the server, then emits stats_changed as take_gold
// does.
void give_gold(Game& hero, std::int64_t amount) {
    hero.gold += amount;
    hero.stats_changed.emit();
}

// The first fortress of a siege record, or an empty record.
const Json& first_fort_in(const Json& siege) {
    // Static because the function returns a reference: an empty object made on the spot would be
    // gone before the caller read it.
    static const Json NONE = Json::object();
    const Json& forts = json_list(siege, "forts");
    return forts.empty() ? NONE : forts.front();
}

// The result refers into a siege record that later news may replace. Callers here read it within
// one step and ask again after a wait.
const Json& first_fort(const Realm& realm) { return first_fort_in(realm.siege_state()); }

// Reads a tile stored as [x, y, z]. Anything but exactly three integers, such as [100, 120] or an
// empty list, gives (-1, -1, -1), so a missing fortress needs no check of its own before this
// call.
TilePos fort_tile(const Json& fort, std::string_view key) {
    const Json& list = json_list(fort, key);
    if (list.size() != 3 || !list[0].is_number_integer() || !list[1].is_number_integer() || !list[2].is_number_integer()) {
        return TilePos{-1, -1, -1};
    }
    return TilePos{list[0].get<int>(), list[1].get<int>(), list[2].get<int>()};
}

// The furnishing of a house as this client last heard it.
HouseDecor known_decor(const Economy& eco, const std::string& id) {
    const Json& owners = eco.house_owners();
    const auto entry = owners.find(id);
    // A house without an entry, or with one that is not an object, reads as an unfurnished house.
    // Callers can't tell the two apart, and b in _deco_online relies on that once the house is
    // given up.
    return entry != owners.end() && entry->is_object() ? HouseDecor::from_json(*entry) : HouseDecor{};
}

std::string pieces_text(const HouseDecor& decor) {
    std::vector<std::string> pieces;
    for (const PlacedPiece& piece : decor.furn) {
        // One piece comes out as, for example, "cama (12, 8) v1": key, anchor tile, variant.
        pieces.push_back(piece.key + " " + grid_text(GridPoint{piece.x, piece.y}) + " v" + std::to_string(piece.variant));
    }
    return list_text(pieces);
}

// Hidden built-in sprites counted by the tiles they leave bare.
std::size_t hidden_tiles(const HouseDecor& decor) {
    // A tile can hold several hidden sprites; the set counts it once. Two sprites on (5, 5) and
    // one on (6, 5) give 2.
    std::set<std::pair<int, int>> tiles;
    for (const HiddenSprite& h : decor.hidden) {
        tiles.emplace(h.x, h.y);
    }
    return tiles.size();
}

std::string rented_ids(const Economy& eco) {
    std::vector<std::string> ids;
    for (const auto& [id, entry] : eco.house_owners().items()) {
        // The ids are the keys of the owners record, so a house is listed when it has an entry,
        // whatever that entry holds.
        ids.push_back(id);
    }
    return list_text(ids);
}

// Takes the first match in table order, with the least size included. Clients that search the same
// table with the same arguments land on the same house without having to tell each other. Null
// when the city has none that large.
const HouseDef* first_house_of(std::string_view city, int least_size) {
    for (const HouseDef& house : Houses::all()) {
        if (house.city == city && house.size >= least_size) {
            return &house;
        }
    }
    return nullptr;
}

constexpr double ROLE_LEAD = 4.0;
constexpr double DO_LEAD = 8.0;
constexpr double DO_MOST = 15.0;
constexpr int DO_LEAST_SIZE = 20;
constexpr double B13_LEAD = 9.0;
constexpr double B13_MOST = 10.0;
constexpr int B13_SPAWN_RADIUS = 4;
constexpr int B13_REACH = 6;
constexpr int B13_PASSES = 6;
constexpr int B13_HITS = 30;
constexpr int B13_MONSTERS = 4;
constexpr std::int64_t B13_HIT = 500;
// Role b has nothing to do but stand in the party; this keeps its client open while a fights.
constexpr double B13_B_WAIT = 25.0;
constexpr double B14_LEAD = 8.0;
constexpr double B14_HOLD = 70.0;
// Set against B14_HOLD. Role a puts its ruby up for sale about 2 + 70 + 1.5 = 73.5 s after the
// lead and asks for the bank again at 81.5 s. With 78 s, b's buy order falls between the two;
// change one of these times and the other has to follow.
constexpr double B14_B_WAIT = 78.0;
constexpr int GUILD_SUFFIX_MAX = 999;
constexpr double B9_OUT_GRACE = 2.0;
// Four clients take part, so each waits for three others.
constexpr std::size_t B9_PARTNERS = 3;

}  // namespace

// The name must match exactly. An unknown town falls back on the world's own temple, so callers
// get a tile to stand near either way.
TilePos World::_town_temple(std::string_view name) const {
    for (const MapData::Town& town : map->towns()) {
        if (town.name == name) {
            return town.temple;
        }
    }
    return temple;
}

// Both roles run through the same list of waits and act in turn between them, so the clock alone
// puts a's sell order before b's buy order, or the letter before its collection. A wait changed
// for one role has to be changed for both, or the turns slip.
Task World::_m5_test(std::string role) {
    const NodeRef<World> self(this);
    Net& online = net();
    Economy& eco = online.eco();
    Game& hero = game();
    const auto report = [&hero, &eco, role](const std::string& step) {
        report_line(fmt("M5 %s %s: ouro=%lld pocoes=%lld macas=%lld correio=%lld", role.c_str(), step.c_str(), ll(hero.gold),
                        ll(hero.count_item("pocao_vida")), ll(hero.count_item("maca")), ll(eco.my_mail())));
    };
    const bool a = role == "a";
    co_await _lead(ROLE_LEAD, 1);
    if (self.get() == nullptr) {
        co_return;
    }
    report("inicio");

    // The market: a's sell order rests, b's dearer buy order meets it.
    if (a) {
        give(hero, "M5", "pocao_vida", 5);
        give(hero, "M5", "maca", 2);
        // The goods leave the bag before the order goes, and the order is sent only if three could
        // really be taken. The server is offered nothing the hero still holds.
        if (hero.remove_plain("pocao_vida", 3)) {
            eco.market_order("sell", "pocao_vida", 3, 50);
        }
    }
    if (!co_await still(self, 3.0)) {
        co_return;
    }
    // The buyer pays its own limit up front: 2 × 60 = 120 gold, although the resting order asks
    // 50. Two of the three potions are wanted, so one stays on a's order once they meet.
    if (!a && take_gold(hero, 2 * 60)) {
        eco.market_order("buy", "pocao_vida", 2, 60);
    }
    if (!co_await still(self, 3.0)) {
        co_return;
    }
    // Both roles collect, so the counts printed next include whatever the market has sent to
    // either side by then.
    eco.mail("collect");
    if (!co_await still(self, 2.0)) {
        co_return;
    }
    report("apos mercado");

    // The mail: an apple and 500 gold to Bob.
    if (a && hero.gold >= 500 + EconomyServer::MAIL_FEE) {
        const Json goods = hero.take_pieces("maca", 1);
        if (!goods.empty() && take_gold(hero, 500 + EconomyServer::MAIL_FEE)) {
            eco.mail("send", "Bob", goods, 500);
        }
    }
    if (!co_await still(self, 3.0)) {
        co_return;
    }
    if (!a) {
        eco.mail("collect");
    }
    if (!co_await still(self, 2.0)) {
        co_return;
    }
    report("apos correio");

    // The house: a rents the first one and puts a potion in its chest.
    const std::vector<HouseDef>& houses = Houses::all();
    // Both clients pick the same house, which lets b ask below about the one a rented.
    const HouseDef* house = houses.empty() ? nullptr : &houses.front();
    if (a && house != nullptr && take_gold(hero, house->rent)) {
        eco.house("rent", house->id);
    }
    if (!co_await still(self, 2.0)) {
        co_return;
    }
    // Waits until after the rent request has had two seconds to be answered, since a chest can be
    // filled only in a house one holds. No potion left in the bag means no deposit.
    if (a && house != nullptr) {
        if (const Json goods = hero.take_pieces("pocao_vida", 1); !goods.empty()) {
            eco.house("deposit", house->id, "", goods);
        }
    }
    if (!co_await still(self, 3.0)) {
        co_return;
    }
    report_line("M5 " + role + " casas alugadas: " + rented_ids(eco));
    // Both roles ask about the same inside tile, so the two reports can be compared: one from the
    // tenant, one from a stranger.
    if (house != nullptr && !house->inside.empty()) {
        const TilePos first_inside{house->inside.front().x, house->inside.front().y, SURFACE_FLOOR};
        report_line("M5 " + role + " pode entrar na casa " + house->id + "? " + yes(eco.house_allows(first_inside)));
    } else {
        report_line("M5 " + role + " pode entrar na casa ? false");
    }

    // The ranked arena, waited out.
    eco.arena("queue");
    if (!co_await still(self, 4.0)) {
        co_return;
    }
    report_line(fmt("M5 %s arena: duelo=%d tile=%s", role.c_str(), online.duel_with, xyz_text(player->tile).c_str()));
    // Leaves at once when no duel began, otherwise when duel_with falls back to 0, and after 40 s
    // at the latest.
    for (int step = 0; step < 40 && online.duel_with != 0; ++step) {
        if (!co_await still(self, 1.0)) {
            co_return;
        }
    }
    if (!co_await still(self, 2.0)) {
        co_return;
    }
    eco.arena("info");

    // The guild war, declared by a and accepted by b.
    online.guild("create", a ? "Lobos" : "Corvos");
    if (!co_await still(self, 3.0)) {
        co_return;
    }
    if (a) {
        online.guild_war("war", "Corvos", 5, 20000);
    }
    if (!co_await still(self, 4.0)) {
        co_return;
    }
    if (!a) {
        // Comes four seconds after the declaration and names the declaring guild. The last figure
        // repeats a's 20000; keep the two the same.
        online.guild_war("accept_war", "Lobos", 0, 20000);
    }
    if (!co_await still(self, 3.0)) {
        co_return;
    }
    online.guild("info");
    if (!co_await still(self, 2.0)) {
        co_return;
    }
    report("fim");
    tree()->quit(0);
}

// Role a rents and furnishes a house, step by step, and b watches the same house from its own
// client. Pieces are placed through the deco clicks a player would make, except where a request
// goes straight to the server. Both print the furnishing as their own client knows it, so a
// difference between the reports is a difference in what the server told them.
Task World::_deco_online(std::string role) {
    const NodeRef<World> self(this);
    Net& online = net();
    Economy& eco = online.eco();
    Game& hero = game();
    const std::string tag = "DO " + role;
    std::vector<Connection> links;
    links.push_back(online.notice.connect([tag](const std::string& text) { report_line(tag + " aviso: " + text); }));
    const HouseDef* const found = first_house_of("Aurora", DO_LEAST_SIZE);
    co_await _lead(DO_LEAD, 1);
    if (self.get() == nullptr) {
        co_return;
    }
    // Checked after the lead, and for both roles, since neither part can be played without the
    // house and the decoration layer.
    if (found == nullptr || deco == nullptr) {
        report_line(tag + " sem casa");
        tree()->quit(0);
        co_return;
    }
    const HouseDef& house = *found;
    // Reads the furnishing anew at each call, so the line shows what the server has confirmed by
    // then. It captures the locals by reference and must not outlive this coroutine.
    const auto state = [&](const std::string& step) {
        const HouseDecor decor = known_decor(eco, house.id);
        report_line(fmt("DO %s %s: furn=%s hidden=%zu camas=%lld tapecarias=%lld vasos=%lld", role.c_str(), step.c_str(),
                        pieces_text(decor).c_str(), hidden_tiles(decor), ll(hero.count_item("cama")),
                        ll(hero.count_item("tapecaria_rubra")), ll(hero.count_item("vaso_planta"))));
    };
    // The house's grid points carry no floor; it is added from the house.
    const auto tile_at = [&house](const GridPoint& p) { return TilePos{p.x, p.y, house.z}; };

    if (role == "a") {
        // 1. The rent, and the pieces to place.
        give_gold(hero, 20000);
        if (take_gold(hero, house.rent)) {
            eco.house("rent", house.id);
        }
        give(hero, "DO", "cama", 1);
        give(hero, "DO", "tapecaria_rubra", 1);
        // Two vases, because one is placed in step 4 and the other is spent on the refused
        // placement in step 6.
        give(hero, "DO", "vaso_planta", 2);
        if (!co_await still(self, 2.0)) {
            co_return;
        }
        // 2. Inside.
        GridPoint stand = house.inside.empty() ? house.door : house.inside.front();
        // The first inside tile may be blocked by furniture, so the first walkable one is taken.
        // If none is, the starting choice stands.
        for (const GridPoint& t : house.inside) {
            if (map->is_walkable(tile_at(t))) {
                stand = t;
                break;
            }
        }
        _stand_at(tile_at(stand));
        if (!co_await still(self, 0.5)) {
            co_return;
        }
        state("alugou");
        report_line("DO a donos=" + rented_ids(eco) + " eu=" + hero.char_name + " casa=" + house.id +
                    " online=" + yes(online.online()) + " peer=" + std::to_string(online.my_id));
        // 3. A click outside the house spends nothing.
        deco->start_place("vaso_planta");
        deco->click(tile_at(GridPoint{house.door.x, house.door.y + 2}), HouseDeco::Button::left);
        report_line(fmt("DO a fora da casa: vasos=%lld (2 = não gastou)", ll(hero.count_item("vaso_planta"))));
        // 4. One of each piece, on the first tile that takes it.
        for (const std::string key : {"cama", "tapecaria_rubra", "vaso_planta"}) {
            deco->start_place(key);
            // Read again for each piece. The second's pause at the end of the loop lets the last
            // placement come back from the server, and the next piece then sees its tiles as
            // taken.
            const HouseDecor decor = known_decor(eco, house.id);
            const BaseTiles base = deco->base_for(house.z);
            GridPoint chosen{-1, -1};
            for (const GridPoint& t : house.inside) {
                // A wall piece hangs one tile above the floor tile it belongs to: for the inside
                // tile (12, 8) the anchor tried is (12, 7).
                const GridPoint at = Furniture::is_wall(key) ? GridPoint{t.x, t.y - 1} : t;
                FurnitureChoice choice;
                // The tile the player stands on is passed over. can_place answers with a reason,
                // and an empty text means the piece fits.
                if ((at.x != player->tile.x || at.y != player->tile.y) &&
                    Furniture::can_place(things(), base, decor, house, key, 0, at, choice).empty()) {
                    chosen = at;
                    break;
                }
            }
            report_line("DO a colocar " + key + " em " + grid_text(chosen));
            // When no tile took the piece, chosen is still (-1, -1); the report shows that and
            // nothing is clicked.
            if (chosen.x >= 0) {
                deco->click(tile_at(chosen), HouseDeco::Button::left);
            }
            if (!co_await still(self, 1.0)) {
                co_return;
            }
        }
        // 5.
        state("colocou 3");
        // 6. A raw placement outside the house: the server refuses and mails the vase back.
        if (hero.remove_item("vaso_planta", 1)) {
            // The request goes past the checks that a click would make, so it is the server that
            // has to judge it. The vase is taken from the bag first, as with a real placement, and
            // the position, key and variant travel as JSON text.
            eco.house("place", house.id, Json::array({house.door.x, house.door.y + 3, "vaso_planta", 0}).dump());
        }
        if (!co_await still(self, 1.5)) {
            co_return;
        }
        state("servidor recusou (vaso volta)");
        // 7. The decoration mode: beds turned, vases taken back.
        deco->stop();
        deco->toggle();
        // The loop runs over a copy of the furnishing, which the range keeps alive, so a click
        // that changes the record can't disturb it.
        for (const PlacedPiece& piece : known_decor(eco, house.id).furn) {
            if (piece.key == "cama") {
                deco->click(TilePos{piece.x, piece.y, house.z}, HouseDeco::Button::right);
            }
        }
        if (!co_await still(self, 1.0)) {
            co_return;
        }
        // Asked for anew after the beds were turned; the right button turns a piece, the left one
        // takes it back.
        for (const PlacedPiece& piece : known_decor(eco, house.id).furn) {
            if (piece.key == "vaso_planta") {
                deco->click(TilePos{piece.x, piece.y, house.z}, HouseDeco::Button::left);
            }
        }
        if (!co_await still(self, 1.0)) {
            co_return;
        }
        state("girou cama e guardou vaso");
        // 8. A built-in piece put away.
        {
            const HouseDecor decor = known_decor(eco, house.id);
            const BaseTiles base = deco->base_for(house.z);
            for (const GridPoint& t : house.inside) {
                const int original = Furniture::original_at(things(), base, decor, house, t);
                // Wants a tile with a built-in piece and no placed one on it, since a left click
                // on a placed piece would take that back instead. One is enough, so the search
                // stops there.
                if (original != 0 && Furniture::piece_at(decor, t) < 0) {
                    report_line(fmt("DO a guardar original %d em %s", original, grid_text(t).c_str()));
                    deco->click(tile_at(t), HouseDeco::Button::left);
                    break;
                }
            }
        }
        if (!co_await still(self, 1.0)) {
            co_return;
        }
        state("guardou original");
        // 9.
        eco.house("restore", house.id);
        if (!co_await still(self, 1.0)) {
            co_return;
        }
        state("restaurou");
        deco->stop();
        // Keeps the house furnished for b's look. Counted from the lead, a has restored it at
        // about 11 s and gives it up at about 17 s; b looks first at 14 s.
        if (!co_await still(self, 6.0)) {
            co_return;
        }
        // 10. The house given up: its pieces come back by mail.
        eco.house("leave", house.id);
        if (!co_await still(self, 1.5)) {
            co_return;
        }
        eco.mail("collect");
        if (!co_await still(self, 2.0)) {
            co_return;
        }
        state("deixou a casa e pegou o correio");
    } else {
        // b looks once a's bed is down, and again once a has given the house up; a's steps
        // take their own time under load.
        const auto bed_down = [&eco, &house] {
            const HouseDecor now = known_decor(eco, house.id);
            return std::any_of(now.furn.begin(), now.furn.end(), [](const PlacedPiece& p) { return p.key == "cama"; });
        };
        // Adding up a's waits puts the bed down at about 2.5 s and the leaving at 17 s, so 14 s
        // falls between them. The wait on the condition after it covers an a that runs late, up to
        // DO_MOST more.
        if (!co_await still(self, 14.0)) {
            co_return;
        }
        co_await _wait_for(bed_down, DO_MOST);
        if (self.get() == nullptr) {
            co_return;
        }
        const HouseDecor decor = known_decor(eco, house.id);
        report_line("DO b ve furn=" + pieces_text(decor));
        for (const PlacedPiece& piece : decor.furn) {
            for (const FurnPart& part : Furniture::parts(piece.key, piece.variant)) {
                // A piece may cover several tiles; each part lies at an offset from the anchor
                // that depends on the variant. Reading the map there shows whether b's own copy of
                // the world took the piece in, and whether it now blocks the way.
                const TilePos at{piece.x + part.dx, piece.y + part.dy, house.z};
                std::vector<int> ids;
                for (const MapData::Id id : map->get_tile(at)) {
                    ids.push_back(static_cast<int>(id));
                }
                report_line("DO b tile " + xyz_text(at) + " = " + list_text(ids) +
                            " (andavel=" + yes(map->is_walkable(at)) + ")");
            }
        }
        if (!co_await still(self, 10.0)) {
            co_return;
        }
        // Also true once the house has no entry left, because known_decor then gives an empty
        // furnishing. The report that follows is printed even if the time ran out.
        co_await _wait_for([&eco, &house] { return known_decor(eco, house.id).furn.empty(); }, DO_MOST);
        if (self.get() == nullptr) {
            co_return;
        }
        report_line("DO b depois que a saiu: furn=" + pieces_text(known_decor(eco, house.id)));
    }
    report_line(tag + " fim");
    tree()->quit(0);
}

// Role a forms a party with whoever is in view, beats a few of the server's monsters and founds a
// guild; b stands by and accepts. Both first go to the nearest spawn point, so that they see each
// other and the monsters.
Task World::_b13_test(std::string role) {
    const NodeRef<World> self(this);
    Net& online = net();
    Game& hero = game();
    // The online windows answer by themselves under --autoaccept: a second answer would be refused.
    const bool answered = user_args().has("--autoaccept");
    std::vector<Connection> links;
    links.push_back(online.party_invite.connect([&online, answered](int, const std::string&) {
        if (!answered) {
            online.party("accept");
        }
    }));
    // Filled by the signal whenever guild news comes and read at the end; it stays an empty object
    // until then.
    Json guild = Json::object();
    links.push_back(online.guild_info.connect([&guild](const Json& info) { guild = info; }));
    co_await _lead(B13_LEAD, 1);
    if (self.get() == nullptr) {
        co_return;
    }
    const bool a = role == "a";
    if (LiveSpawn* point = _nearest_spawn(true)) {
        const TilePos p = point->point.pos;
        // The two stand on either side of the spawn point: for one at (50, 60), a aims at (52, 61)
        // and b at (48, 61). The search then settles on a walkable tile near that.
        _stand_at(_walkable_near(TilePos{p.x + (a ? 2 : -2), p.y + 1, p.z}, {}, B13_SPAWN_RADIUS));
    }
    if (!co_await still(self, 2.0)) {
        co_return;
    }
    if (a) {
        // 1. The party, its loot in turns, once b stands in view.
        co_await _wait_for([this] { return _remotes_in_view() > 0; }, B13_MOST);
        if (self.get() == nullptr) {
            co_return;
        }
        for (const auto& [peer, held] : remotes) {
            if (remote(peer) != nullptr) {
                online.party("invite", peer);
            }
        }
        if (!co_await still(self, 2.0)) {
            co_return;
        }
        online.party("loot");
        if (!co_await still(self, 1.5)) {
            co_return;
        }
        report_line("B13 a grupo=" + yes(online.in_party()) + " loot=" + json_text(online.party_info, "loot"));
        // 2. The server's monsters nearby, beaten one by one.
        int killed = 0;
        for (int pass = 0; pass < B13_PASSES && killed < B13_MONSTERS; ++pass) {
            // The ids are gathered before the fighting. The hits are separated by waits in which
            // mobs_by_sid may change, and a loop still open over the map could not survive that.
            std::vector<int> near;
            for (const auto& [sid, held] : mobs_by_sid) {
                const Creature* c = mirror(sid);
                if (c != nullptr && c->tile.z == player->tile.z && _dist(c->tile, player->tile) <= B13_REACH) {
                    near.push_back(sid);
                }
            }
            for (const int sid : near) {
                if (killed >= B13_MONSTERS) {
                    break;
                }
                // A monster from the list may have gone while an earlier one was being fought; it
                // is skipped and not counted.
                if (mirror(sid) == nullptr) {
                    continue;
                }
                for (int hit = 0; hit < B13_HITS; ++hit) {
                    // Looked up again before each hit, because the creature may be gone after the
                    // pause. Null ends the fight; otherwise it stops after 30 hits, which is 15000
                    // damage and 6 s.
                    Creature* c = mirror(sid);
                    if (c == nullptr) {
                        break;
                    }
                    // Health is kept both in the game state and on the creature, so both are
                    // filled up before each hit to keep the player standing.
                    hero.hp = hero.max_hp();
                    player->hp = static_cast<int>(hero.hp);
                    _deal(c, B13_HIT, 0, "fisico");
                    if (!co_await still(self, 0.2)) {
                        co_return;
                    }
                }
                ++killed;
            }
            // Gives further monsters time to come within reach before the next pass gathers them.
            if (!co_await still(self, 2.0)) {
                co_return;
            }
        }
        report_line("B13 a matou " + std::to_string(killed));
        // 3. A guild of one, and the slots its window shows.
        online.guild("create", "Lobos" + std::to_string(rng.randi_range(0, GUILD_SUFFIX_MAX)));
        if (!co_await still(self, 2.0)) {
            co_return;
        }
        online.guild("info");
        if (!co_await still(self, 1.5)) {
            co_return;
        }
        // A question mark stands for guild news that never came or that held no slots, so it can't
        // be mistaken for a count of 0.
        const std::string slots = guild.contains("slots") ? std::to_string(json_int(guild, "slots")) : "?";
        report_line("B13 a guilda=" + online.my_guild + " vagas=" + slots);
    } else if (!co_await still(self, B13_B_WAIT)) {
        co_return;
    }
    report_line("B13 " + role + " fim");
    tree()->quit(0);
}

// Role a takes a fortress with a new guild, then sells in a city and looks at its guild's bank; b
// comes in late as the buyer and the partner of the trade. The two meet through timing alone: see
// B14_B_WAIT for how the waits fit together.
Task World::_b14_test(std::string role) {
    const NodeRef<World> self(this);
    Net& online = net();
    Economy& eco = online.eco();
    Realm& realm = online.realm();
    Game& hero = game();
    const std::string tag = "B14 " + role;
    const bool answered = user_args().has("--autoaccept");
    std::vector<Connection> links;
    links.push_back(online.notice.connect([tag](const std::string& text) { report_line(tag + " aviso: " + text); }));
    links.push_back(online.chat.connect([tag](const std::string& channel, const std::string& from, const std::string& text) {
        // The server's own lines on the world channel (the siege news) arrive as "sistema".
        if (channel == "mundo" || channel == "sistema") {
            report_line(tag + " mundo: " + (from.empty() ? text : from + ": " + text));
        }
    }));
    links.push_back(online.trade_request.connect([&online, answered](int from, const std::string&) {
        if (!answered) {
            // The answer names the asker, so a request from whichever client opens the trade is
            // taken up.
            online.trade("accept", from);
        }
    }));
    // Null until the first guild news arrives, which is how the bank lookup below tells "nothing
    // heard" from a bank holding 0.
    Json guild;
    links.push_back(online.guild_info.connect([&guild](const Json& info) { guild = info; }));
    co_await _lead(B14_LEAD, 1);
    if (self.get() == nullptr) {
        co_return;
    }
    std::vector<std::string> forts;
    for (const Json& fort : json_list(realm.siege_state(), "forts")) {
        forts.push_back(json_text(fort, "name") + " ativo=" + yes(json_bool(fort, "active")) + " dona='" +
                        json_text(fort, "owner") + "'");
    }
    report_line(tag + " fortalezas: " + list_text(forts));
    const TilePos aurora = _town_temple("Aurora");
    if (role == "a") {
        // 1. A new guild on the first fort's flag.
        online.guild("create", "Leoes" + std::to_string(rng.randi_range(0, GUILD_SUFFIX_MAX)));
        if (!co_await still(self, 2.0)) {
            co_return;
        }
        _stand_at(_walkable_near(fort_tile(first_fort(realm), "site"), {}, 2));
        report_line("B14 a guilda=" + online.my_guild + " na bandeira " + xyz_text(player->tile));
        // 2. Held through the siege.
        if (!co_await still(self, B14_HOLD)) {
            co_return;
        }
        // The request has no direct result. Its answer comes through the guild_info signal into
        // guild, so the bank is read after a pause.
        online.guild("info");
        if (!co_await still(self, 1.5)) {
            co_return;
        }
        // Gives -1 when no news has come or the news names no bank.
        const auto bank = [&guild] { return guild.is_object() ? json_int(guild, "bank", -1) : -1; };
        report_line(fmt("B14 a dona agora: %s | banco antes da venda: %lld", json_text(first_fort(realm), "owner").c_str(),
                        ll(bank())));
        // 3. A sale in a taxed city: the tax goes to the owner guild's bank.
        change_floor(_walkable_near(aurora, {}, 3));
        give(hero, "B14", "rubi", 1);
        if (hero.remove_plain("rubi", 1)) {
            // One ruby at 1000, the same price b bids, so the two orders can meet.
            eco.market_order("sell", "rubi", 1, 1000);
        }
        if (!co_await still(self, 8.0)) {
            co_return;
        }
        online.guild("info");
        if (!co_await still(self, 1.5)) {
            co_return;
        }
        report_line(fmt("B14 a banco depois da venda: %lld", ll(bank())));
        // 4. A trade of 100 gold.
        for (const auto& [peer, held] : remotes) {
            if (remote(peer) != nullptr) {
                online.trade("request", peer);
            }
        }
        if (!co_await still(self, 2.0)) {
            co_return;
        }
        // No goods and 100 gold; the empty array keeps the gold in its place among the arguments.
        online.trade("offer", 0, Json::array(), 100);
        if (!co_await still(self, 2.0)) {
            co_return;
        }
    } else {
        if (!co_await still(self, B14_B_WAIT)) {
            co_return;
        }
        change_floor(_walkable_near(aurora, {}, 3));
        give_gold(hero, 2000);
        // The bid is paid before it is sent, which leaves 1000 of the 2000 just given.
        if (take_gold(hero, 1000)) {
            eco.market_order("buy", "rubi", 1, 1000);
        }
        if (!co_await still(self, 4.0)) {
            co_return;
        }
        const TilePos room = fort_tile(first_fort(realm), "room");
        // The answer is printed between quotes so that an empty text can still be seen in the
        // report.
        report_line("B14 b sala exclusiva em " + xyz_text(room) + ": '" + realm.room_blocked(room) + "'");
        // Keeps b in the world for the trade: a asks at about 83 s and offers at 85 s, and b
        // leaves at about 90 s.
        if (!co_await still(self, 8.0)) {
            co_return;
        }
    }
    report_line(tag + " fim");
    tree()->quit(0);
}

// Four clients, a to d, go through guild, arenas, stall and siege in step. Signals print the news
// as it arrives, while the direct reports give the state at fixed moments. The scripts name other
// players as Bob, Caio and Duda, so the clients must be logged in under those names, with b as
// Bob.
Task World::_b9_test(std::string role) {
    const NodeRef<World> self(this);
    Net& online = net();
    Economy& eco = online.eco();
    Realm& realm = online.realm();
    Game& hero = game();
    std::vector<Connection> links;
    links.push_back(realm.info.connect([role](const Json& info) {
        report_line("B9 " + role + " info: filas=" + to_compact_json(json_object(info, "queues")) + " recompensas=" +
                    to_compact_json(json_list(info, "bounties")) + " cerco=" +
                    yes(json_bool(first_fort_in(json_object(info, "siege")), "active")));
    }));
    links.push_back(online.guild_info.connect([role](const Json& info) {
        const std::string name = json_text(info, "name");
        // News without a guild name says that there is no guild to describe, so nothing is
        // printed.
        if (name.empty()) {
            return;
        }
        report_line(fmt("B9 %s guilda: %s fundacao=%s membros=%zu banco=%lld nivel=%lld emblema=%lld", role.c_str(),
                        name.c_str(), yes(json_bool(info, "founding")).c_str(), json_list(info, "members").size(),
                        ll(json_int(info, "bank")), ll(json_int(info, "level")), ll(json_int(info, "emblem", -1))));
    }));
    // The signal's own argument is ignored; the first fortress is read from the realm's siege
    // state instead.
    links.push_back(realm.siege_changed.connect([role, &realm](const Json&) {
        const Json& fort = first_fort(realm);
        report_line("B9 " + role + " cerco: ativo=" + yes(json_bool(fort, "active")) + " pontos=" +
                    to_compact_json(json_object(fort, "points")) + " dona=" + json_text(fort, "owner"));
    }));
    links.push_back(realm.shops_changed.connect([role](const Json& stalls) {
        std::vector<std::string> listed;
        for (const Json& stall : stalls) {
            listed.push_back("[" + json_text(stall, "owner") + ", " + json_text(stall, "title") + ", " +
                             std::to_string(json_list(stall, "items").size()) + "]");
        }
        report_line("B9 " + role + " bancas: " + list_text(listed));
    }));
    const auto report = [&](const std::string& step) {
        report_line(fmt("B9 %s %s: ouro=%lld correio=%lld guilda=%s nivel_g=%lld pocoes=%lld tile=%s", role.c_str(),
                        step.c_str(), ll(hero.gold), ll(eco.my_mail()), online.my_guild.c_str(), ll(online.guild_level),
                        ll(hero.count_item("pocao_vida")), xyz_text(player->tile).c_str()));
    };
    const bool a = role == "a";
    // 1.
    co_await _lead(ROLE_LEAD, B9_PARTNERS);
    if (self.get() == nullptr) {
        co_return;
    }
    report("inicio");
    // 2. a founds the guild and invites the others.
    if (a) {
        hero.level = 35;
        // Level and experience are stored apart, so the experience is set to match the new level.
        hero.xp = Game::xp_for(hero.level);
        // Sets the gold instead of adding to it, so that the later sums start from a known 60000
        // before the guild's costs.
        hero.gold = 60000;
        hero.stats_changed.emit();
        // Sends the changed hero to the server before the guild is founded, with a second for it
        // to arrive.
        online.send_look(hero.appearance());
        if (!co_await still(self, 1.0)) {
            co_return;
        }
        online.guild("create", "Leões");
        if (!co_await still(self, 2.0)) {
            co_return;
        }
        for (const char* name : {"Bob", "Caio", "Duda"}) {
            online.guild("invite", name);
        }
    } else if (!co_await still(self, 3.0)) {
        // Three seconds, the same as a's 1 + 2 above, so the four clients leave this step
        // together.
        co_return;
    }
    if (!co_await still(self, 3.0)) {
        co_return;
    }
    // 3. The bank, the emblem, two levels and a bounty.
    if (a) {
        if (take_gold(hero, 5000)) {
            online.guild("deposit", "", 5000);
        }
        online.guild("emblem", "", 3 * 16 + 3);
        online.guild("xp", "", 5000);
        online.guild("xp", "", 5000);
        if (take_gold(hero, 1000)) {
            realm.send("bounty", "Bob", 1000);
        }
    }
    if (!co_await still(self, 3.0)) {
        co_return;
    }
    online.guild("info");
    if (!co_await still(self, 1.0)) {
        co_return;
    }
    report("apos guilda");
    // 4. The group arenas.
    if (role == "b" || role == "c") {
        // Splits the four into pairs: b and c go to one arena, a and d to the other.
        realm.send("arena_3x3", "Porto Brisa");
    } else {
        realm.send("arena_ffa", "Khazmor");
    }
    if (!co_await still(self, 4.0)) {
        co_return;
    }
    // The effective level, health and tile are printed here, and level and tile again after the
    // arena, so that what the arena changed can be seen to come back.
    report_line(fmt("B9 %s arena: tipo=%s inimigos=%zu nivel_efetivo=%d vida=%lld/%lld tile=%s", role.c_str(),
                    realm.arena_kind().c_str(), realm.arena_foes().size(), hero.eff_level(), ll(hero.hp), ll(hero.max_hp()),
                    xyz_text(player->tile).c_str()));
    if (!co_await still(self, 14.0)) {
        co_return;
    }
    report_line(fmt("B9 %s arena (depois da espera): tipo=%s inimigos=%zu", role.c_str(), realm.arena_kind().c_str(),
                    realm.arena_foes().size()));
    // The beaten leave a moment after the others looked, or a foe whose clock runs a little
    // ahead would end the match before a slower one saw it; the next step keeps its time.
    const double out_grace = role == "b" || role == "d" ? B9_OUT_GRACE : 0.0;
    if (out_grace > 0.0) {
        if (!co_await still(self, out_grace)) {
            co_return;
        }
        realm.send("arena_out");
    }
    // Keeps the four in step: b and d have used 2 s already and wait 1 more, a and c wait the full
    // 3.
    if (!co_await still(self, 3.0 - out_grace)) {
        co_return;
    }
    report_line(fmt("B9 %s depois da arena: tipo=%s nivel_efetivo=%d tile=%s", role.c_str(), realm.arena_kind().c_str(),
                    hero.eff_level(), xyz_text(player->tile).c_str()));
    // 5. b's stall, and d's purchase from it.
    if (role == "b") {
        give(hero, "B9", "pocao_vida", 3);
        // Searched from the end of the bag, so the last stack of potions is the one offered. Its
        // whole count goes on the stall, which can be more than the three just given if they
        // joined an older stack.
        for (auto cell = hero.bag.rbegin(); cell != hero.bag.rend(); ++cell) {
            if (cell->has_value() && (*cell)->key == "pocao_vida") {
                const std::int64_t count = (*cell)->count;
                // The cell is emptied before the stall is opened, so the potions are not in the
                // bag and on sale at once. It is cleared by hand, so the signal has to be emitted
                // by hand too.
                cell->reset();
                hero.inventory_changed.emit();
                realm.send("shop_open", "Poções do Bob", 0,
                           Json::array({Json::array({"pocao_vida", count, 90, Json::object()})}));
                break;
            }
        }
    }
    if (!co_await still(self, 3.0)) {
        co_return;
    }
    // The 90 paid and the 90 sent along match the price b set on its stall. Change them together.
    if (role == "d" && take_gold(hero, 90)) {
        realm.send("shop_buy", "Bob", 0, Json::array({90}));
    }
    if (!co_await still(self, 3.0)) {
        co_return;
    }
    eco.mail("collect");
    if (!co_await still(self, 2.0)) {
        co_return;
    }
    report("apos banca");
    // 6. a on the bastion's flag; the clients stay open.
    if (a) {
        // Standing on the flag is left to a alone; the 14 s that follow give the siege news time
        // to show it.
        change_floor(_walkable_near(fort_tile(first_fort(realm), "site"), {}, 6));
    }
    if (!co_await still(self, 14.0)) {
        co_return;
    }
    realm.send("info");
    if (!co_await still(self, 2.0)) {
        co_return;
    }
    report("fim");
}

}  // namespace quelmar
