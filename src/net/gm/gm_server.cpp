// The game masters' accounts, the rename open to everybody, and the kicks' delayed drop.
#include "net/gm/gm_server.hpp"

#include <iostream>

#include "engine/crypto.hpp"
#include "engine/files.hpp"
#include "engine/text.hpp"
#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"
#include "net/core/net_server.hpp"
#include "net/gm/gm.hpp"
#include "net/guilds/guild_server.hpp"

namespace quelmar {

namespace {

constexpr std::string_view PLACEHOLDER_NAME = "Aventureiro";

// A letter of a name: A-Z, a-z or U+00C0 to U+00FF (two bytes, 0xC3 then 0x80..0xBF). The
// length of the character in bytes, 0 for none.
std::size_t letter_at(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        return 1;
    }
    if (c == 0xC3 && at + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + 1]);
        return next >= 0x80 && next <= 0xBF ? 2 : 0;
    }
    return 0;
}

}  // namespace

GmServer::GmServer(Gm& owner) : _owner(owner) {
    drop_connection = [this](int peer) { _net().transport().disconnect_peer(peer); };
}

Net& GmServer::_net() const { return *_owner.net(); }

void GmServer::register_calls() {}

void GmServer::load_accounts(const std::vector<std::filesystem::path>& places) {
    for (const std::filesystem::path& place : places) {
        if (std::filesystem::exists(place)) {
            _load_file(place);
        }
    }
    int masters = 0;
    for (const auto& [acc, record] : _net().accounts) {
        masters += json_bool(record, "gm") ? 1 : 0;
    }
    if (masters > 0) {
        std::cout << "SERVIDOR " << masters << " conta(s) de GM" << std::endl;
    }
}

void GmServer::_load_file(const std::filesystem::path& path) {
    Net& net = _net();
    const std::string file = path.string();
    std::string why;
    const std::optional<std::string> text = read_file(path, &why);
    const std::optional<Json> document = text ? parse_json(*text, &why) : std::nullopt;
    if (!document || !document->is_object()) {
        std::cerr << "SERVIDOR " << file << ": " << (why.empty() ? "não é um objeto JSON" : why) << "; ignorado\n";
        return;
    }
    bool changed = false;
    for (const auto& [acc, entry] : document->items()) {
        const bool well_formed = entry.is_object() && entry.contains("salt") && entry["salt"].is_string() &&
                                 entry.contains("hash") && entry["hash"].is_string();
        if (!NetServer::valid_account(acc) || !well_formed) {
            std::cerr << "SERVIDOR " << file << ": entrada \"" << strip_controls(utf8_cut(acc, 40))
                      << "\" ignorada (conta de 3 a 20 letras minúsculas, números ou _, com \"salt\" e \"hash\" em texto)\n";
            continue;
        }
        const std::string salt = entry["salt"].get<std::string>();
        const std::string hash = entry["hash"].get<std::string>();
        if (const Json* account = net.accounts.find(acc)) {
            // Whoever registered the name first must not get the powers: only the file's own
            // password makes a game master.
            if (!constant_time_equal(json_text(*account, "salt"), salt) ||
                !constant_time_equal(json_text(*account, "hash"), hash)) {
                std::cerr << "SERVIDOR gm-contas.json: a conta " << acc << " já existe com outra senha; não virou GM\n";
                continue;
            }
        } else if (const std::string refusal = net.create_account_from_hash(acc, salt, hash); !refusal.empty()) {
            std::cerr << "SERVIDOR " << file << ": a conta " << acc << " não pôde ser criada: " << refusal << '\n';
            continue;
        } else {
            std::cout << "SERVIDOR conta de GM criada: " << acc << std::endl;
        }
        if (!json_bool(*net.accounts.find(acc), "gm")) {
            net.accounts.mut(acc)["gm"] = true;
            changed = true;
        }
    }
    if (changed) {
        net.persist_soon();
    }
}

void GmServer::start_ticks() {
    if (_ticks_started) {
        return;
    }
    _ticks_started = true;
    _net().ticks().on(Ticks::Slot::FRAME, [this](double) { _drop_kicked(); });
}

void GmServer::peer_left(int peer) {
    // Its login is over: a new one on the same connection id is not the kicked one.
    std::erase_if(_kicks, [peer](const Kick& k) { return k.peer == peer; });
}

void GmServer::_drop_kicked() {
    if (_kicks.empty()) {
        return;
    }
    const std::int64_t now = _net().clock().ticks_ms();
    std::vector<int> due;
    std::erase_if(_kicks, [&](const Kick& k) {
        if (now < k.due_ms) {
            return false;
        }
        const PeerRecord* record = _net()._p(k.peer);
        if (record != nullptr && record->acc == k.acc) {
            due.push_back(k.peer);
        }
        return true;
    });
    for (const int peer : due) {
        drop_connection(peer);
    }
}

void GmServer::_notice(int peer, const std::string& text) {
    // A notice past the wire's cap would be refused by the client, and the game master hear nothing.
    _net().send(peer, protocol::Notice{utf8_cut(text, protocol::NOTICE_MAX)});
}

bool GmServer::valid_new_name(const std::string& name) {
    if (name.starts_with(PLACEHOLDER_NAME)) {
        return false;
    }
    std::size_t chars = 0;
    for (std::size_t at = 0; at < name.size(); ++chars) {
        std::size_t width = letter_at(name, at);
        if (width == 0 && chars > 0 && (name[at] == '\'' || name[at] == ' ')) {
            width = 1;
        }
        if (width == 0) {
            return false;
        }
        at += width;
    }
    return chars >= NEW_NAME_MIN && chars <= NEW_NAME_MAX;
}

void GmServer::_rename(int peer, const std::string& wanted, bool any_name) {
    Net& net = _net();
    PeerRecord* record = net._p(peer);
    if (record == nullptr || !record->in_world) {
        return;
    }
    if (!any_name && !record->name.starts_with(PLACEHOLDER_NAME)) {
        _notice(peer, "Só dá para trocar o nome de quem ficou como \"Aventureiro\".");
        return;
    }
    if (!valid_new_name(wanted)) {
        _notice(peer, "Nome inválido: use de 3 a 16 letras. Ex.: /nome Aldric");
        return;
    }
    if (const auto owner = net.name_owner.find(wanted); owner != net.name_owner.end() && owner->second != record->acc) {
        _notice(peer, "Esse nome já existe no servidor.");
        return;
    }
    const std::string old_name = record->name;
    if (const auto owner = net.name_owner.find(old_name); owner != net.name_owner.end() && owner->second == record->acc) {
        net.name_owner.erase(owner);
    }
    net.name_owner[wanted] = record->acc;
    record->name = wanted;
    Json& account = net.accounts.mut(record->acc);
    if (!account["char"].is_object()) {
        account["char"] = Json::object();
    }
    account["char"]["name"] = wanted;
    net.guild_server()._guild_rename(old_name, wanted);

    net.send(peer, protocol::Renamed{wanted});
    net._refresh_public(peer);
    net.persist_soon();
    std::cout << "SERVIDOR renomeado: " << old_name << " -> " << wanted << std::endl;
    _notice(peer, "Pronto! Agora você se chama " + wanted + ".");
}

bool GmServer::command(int peer, const std::string& text) {
    if (!text.starts_with('/')) {
        return false;
    }
    const PeerRecord* record = _net()._p(peer);
    if (record == nullptr) {
        return true;
    }
    const bool master = _owner.is_gm(peer);
    if (to_lower(text.substr(0, 6)) == "/nome ") {
        _rename(peer, std::string(trim(std::string_view(text).substr(6))), master);
        return true;
    }
    if (!master) {
        _notice(peer, "Comando desconhecido.");
        return true;
    }
    std::vector<std::string> pieces;
    for (std::size_t at = 1; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) {
            pieces.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    if (pieces.empty()) {
        return true;
    }
    std::cout << "SERVIDOR GM " << record->name << ": " << text << std::endl;
    const std::string word = to_lower(pieces.front());
    pieces.erase(pieces.begin());
    _run(peer, word, pieces);
    return true;
}

}  // namespace quelmar
