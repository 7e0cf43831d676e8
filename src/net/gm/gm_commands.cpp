// What each game-master command does. Typed words are only looked up (catalogue keys, player
// names); the rights come from the sender's account alone.
#include <algorithm>
#include <iostream>

#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/gm/gm.hpp"
#include "net/gm/gm_calls.hpp"
#include "net/gm/gm_server.hpp"
#include "net/pve/pve.hpp"

namespace quelmar {

namespace {

using protocol::GmEffect;
using protocol::GmOrder;

std::optional<std::int64_t> whole(const std::string& text) { return parse_number<std::int64_t>(text); }

// Joins the pieces from index `from` up to but not including `to` with single spaces; `to` may run
// past the end. With {"a", "b", "3"}, from 0 and to 2 give "a b", and a `from` past the end gives
// an empty string.
std::string joined(const std::vector<std::string>& pieces, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < std::min(to, pieces.size()); ++i) {
        out += (out.empty() ? "" : " ") + pieces[i];
    }
    return out;
}

std::string joined_from(const std::vector<std::string>& pieces, std::size_t from) {
    return joined(pieces, from, pieces.size());
}

std::string tile_text(const TilePos& t) {
    return std::to_string(t.x) + "," + std::to_string(t.y) + "," + std::to_string(t.z);
}

// "Itens: a, b" or "Itens: nenhum".
std::string found_list(std::string_view head, const std::vector<std::string>& found) {
    std::string out(head);
    for (std::size_t i = 0; i < found.size(); ++i) {
        out += (i > 0 ? ", " : "") + found[i];
    }
    return found.empty() ? out + "nenhum" : out;
}

// The caller must lower-case the part first, as just the searched text is folded here. An empty
// part is found in any text.
bool holds(std::string_view text, const std::string& lower_part) { return to_lower(text).find(lower_part) != std::string::npos; }

}  // namespace

// Turns typed text into a monster's name by three tries: the exact key, then the same name
// whatever its case, then the first row whose name begins with the text. The whole-name pass ends
// before the prefix pass starts, so a monster called "Lobo" is not hidden by an earlier "Lobo
// Negro". An empty result means no match; empty text is stopped first, because it is a prefix of
// any name.
std::string GmServer::monster_named(const std::string& typed) {
    if (typed.empty()) {
        return "";
    }
    if (MonsterDB::DEFS.contains(typed)) {
        return typed;
    }
    const std::string lower = to_lower(typed);
    for (const auto& row : MonsterDB::DEFS) {
        if (to_lower(row.name) == lower) {
            return std::string(row.name);
        }
    }
    for (const auto& row : MonsterDB::DEFS) {
        if (to_lower(row.name).starts_with(lower)) {
            return std::string(row.name);
        }
    }
    return "";
}

// Picks who a command acts on: the sender when no name was typed, otherwise the peer of that name.
// 0 means nobody was found and the sender has already been told, so callers simply stop.
int GmServer::_target(int gm, const std::string& name) {
    if (name.empty()) {
        return gm;
    }
    const int peer = _net()._peer_by_name(name);
    if (peer == 0) {
        _notice(gm, name + " não está online.");
    }
    return peer;
}

// Runs one command, with `word` already split from its arguments and compared exactly against
// lower-case words. Effects on a hero are not applied here: they are sent as a GmEffect to that
// player's own client. The sender must have a player record, which is read straight away.
void GmServer::_run(int gm, const std::string& word, const std::vector<std::string>& args) {
    Net& net = _net();
    const PeerRecord& me = *net._p(gm);
    const std::string rest = joined_from(args, 0);
    const auto name_of = [&net](int peer) { return net._p(peer)->name; };

    if (word == "ajuda" || word == "help" || word == "gm") {
        _notice(gm, std::string(Gm::HELP));
    } else if (word == "quem") {
        std::vector<std::string> entries;
        for (const auto& [peer, record] : net.players) {
            if (record.in_world) {
                entries.push_back(record.name + " (nv " + std::to_string(record.level) + ", " + tile_text(record.pos) + ")");
            }
        }
        std::string list;
        for (const std::string& entry : entries) {
            list += (list.empty() ? "" : ", ") + entry;
        }
        _notice(gm, std::to_string(entries.size()) + " online: " + list);
    } else if (word == "ir" || word == "goto") {
        const auto x = args.size() >= 2 ? whole(args[0]) : std::nullopt;
        const auto y = args.size() >= 2 ? whole(args[1]) : std::nullopt;
        const auto third = args.size() >= 3 ? whole(args[2]) : std::nullopt;
        // A missing or non-numeric third word keeps the sender's own z: from z 7, "/ir 100 200"
        // aims at 100,200,7.
        const std::int64_t z = third.value_or(me.pos.z);
        // Numbers off the map are no tile: the line is read as a name.
        if (x && y && in_map_range(*x, *y, z)) {
            net.send(gm, GmEffect{GmOrder::teleport({static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(z)})});
        } else if (const int to = _target(gm, rest); to != 0) {
            net.send(gm, GmEffect{GmOrder::teleport(net._p(to)->pos)});
        }
    } else if (word == "trazer" || word == "puxar") {
        if (const int who = _target(gm, rest); who != 0 && who != gm) {
            net.send(who, GmEffect{GmOrder::teleport(me.pos)});
            _notice(who, "Um GM trouxe você até ele.");
        }
    } else if (word == "aviso" || word == "anuncio") {
        if (!rest.empty()) {
            net._broadcast_chat("sistema", "", "[GM " + me.name + "] " + rest, true, 0);
        }
    } else if (word == "chutar" || word == "kick") {
        if (const int who = _target(gm, rest); who != 0 && who != gm) {
            _notice(who, "Você foi desconectado por um GM.");
            _notice(gm, name_of(who) + " foi desconectado.");
            // The disconnection is queued for KICK_DELAY_MS from now, not done here, so the notice
            // sent above goes first.
            _kicks.push_back(Kick{who, net._p(who)->acc, net.clock().ticks_ms() + KICK_DELAY_MS});
        }
    } else if (word == "ouro" || word == "gold") {
        const auto sum = args.empty() ? std::nullopt : whole(args[0]);
        if (!sum) {
            _notice(gm, "Uso: /ouro 1000 [Nome]");
        } else if (const int who = _target(gm, joined_from(args, 1)); who != 0) {
            // GmOrder::read refuses a sum beyond GOLD_MAX either way, so the typed number is cut
            // to that range before it is sent.
            const std::int64_t amount = std::clamp(*sum, -protocol::GOLD_MAX, protocol::GOLD_MAX);
            net.send(who, GmEffect{GmOrder::gold(amount)});
            _notice(gm, "+" + std::to_string(amount) + " de ouro para " + name_of(who) + ".");
        }
    } else if (word == "item") {
        if (args.empty()) {
            _notice(gm, "Uso: /item chave [qtd] [Nome]  (use /buscaritem para achar a chave)");
            return;
        }
        const std::string& key = args[0];
        if (Items::get_item(key).empty()) {
            _notice(gm, "Item \"" + key + "\" não existe. Tente /buscaritem " + key);
            return;
        }
        // The count is optional, so the second word decides where the name starts: "/item x 5 Ana"
        // gives 5 to Ana, "/item x Ana" gives 1 to Ana, and a count of 500 becomes 100.
        const auto asked = args.size() >= 2 ? whole(args[1]) : std::nullopt;
        const std::int64_t count = asked ? std::clamp<std::int64_t>(*asked, 1, GmOrder::ITEM_MAX) : 1;
        if (const int who = _target(gm, joined_from(args, asked ? 2 : 1)); who != 0) {
            net.send(who, GmEffect{GmOrder::item(key, count)});
            _notice(gm, std::to_string(count) + "x " + key + " para " + name_of(who) + ".");
        }
    } else if (word == "nivel" || word == "level") {
        const auto level = args.empty() ? std::nullopt : whole(args[0]);
        if (!level) {
            _notice(gm, "Uso: /nivel 50 [Nome]");
        } else if (const int who = _target(gm, joined_from(args, 1)); who != 0) {
            net.send(who, GmEffect{GmOrder::level(std::clamp<std::int64_t>(*level, 1, GmOrder::LEVEL_TOP))});
        }
    } else if (word == "curar" || word == "heal") {
        if (const int who = _target(gm, rest); who != 0) {
            net.send(who, GmEffect{GmOrder::heal()});
        }
    } else if (word == "monstro" || word == "spawn") {
        // A monster's name may hold spaces, so the count is looked for in the last word, and just
        // when there are two or more. "/monstro Lobo Negro 3" gives the name "Lobo Negro" and
        // count 3; without the 3 the whole rest is the name and the count is 1.
        const auto last = args.size() >= 2 ? whole(args.back()) : std::nullopt;
        const std::int64_t count = last ? std::clamp<std::int64_t>(*last, 1, MONSTERS_MAX) : 1;
        const std::string typed = last ? joined(args, 0, args.size() - 1) : rest;
        const std::string monster = monster_named(typed);
        if (monster.empty()) {
            _notice(gm, "Monstro \"" + typed + "\" não existe. Tente /buscarmonstro " + typed);
            return;
        }
        const int placed = net.pve().gm_spawn(monster, me.pos, static_cast<int>(count));
        _notice(gm, placed == 0 ? std::string("Não dá para criar monstros aqui (cidade/zona protegida ou sem espaço livre).")
                                : std::to_string(placed) + " x " + monster + " criado(s) (somem em 10 min).");
    } else if (word == "buscaritem") {
        const std::string part = to_lower(rest);
        std::vector<std::string> found;
        for (const ItemDef& item : Items::ITEMS) {
            // The cap is tested first, so once FOUND_MAX entries are listed the remaining rows are
            // passed over without a search. With no text typed, the list is the first FOUND_MAX
            // items.
            if (found.size() < FOUND_MAX && (holds(item.key, part) || holds(item.name, part))) {
                found.push_back(std::string(item.key) + " (" + std::string(item.name) + ")");
            }
        }
        _notice(gm, found_list("Itens: ", found));
    } else if (word == "buscarmonstro") {
        const std::string part = to_lower(rest);
        std::vector<std::string> found;
        for (const auto& row : MonsterDB::DEFS) {
            if (found.size() < FOUND_MAX && holds(row.name, part)) {
                found.push_back(std::string(row.name));
            }
        }
        _notice(gm, found_list("Monstros: ", found));
    } else {
        _notice(gm, "Comando desconhecido. " + std::string(Gm::HELP));
    }
}

}  // namespace quelmar
