/*
 * Creates accounts, hashes and checks passwords, and turns a connection into a logged-in player.
 * Typed names pass through account_key before any lookup, so the same account is found whatever
 * the case or outer spaces. c_login goes through its checks in a fixed order and ends by adding
 * the peer to players, which is what lets its other calls through; the character itself enters
 * later with c_enter.
 */
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>

#include "engine/crypto.hpp"
#include "engine/text.hpp"
#include "net/net.hpp"

namespace quelmar {

namespace {

std::string account_key(std::string_view typed) { return to_lower(trim(typed)); }

// Expects the result of account_key, since capitals fail here: " Ana_1 " passes only after it has
// become "ana_1". With ASCII alone allowed, bytes and characters count the same.
bool valid_account(const std::string& acc) {
    return acc.size() >= 3 && acc.size() <= 20 && std::all_of(acc.begin(), acc.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}

std::uint64_t micros_since_start() {
    // Set on the first call, so the count starts near zero; the steady clock does not jump when
    // the system time is changed.
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

std::string make_salt() { return std::to_string(secure_random_u32()) + std::to_string(micros_since_start()); }

}  // namespace

// The first digest covers salt, colon and password, and each round then hashes the raw digest
// bytes, not their hex text. Changing the order, the separator or HASH_ROUNDS would make the
// stored hashes stop matching.
std::string Net::_hash(const std::string& salt, const std::string& pw) {
    Sha256Digest digest = sha256(salt + ":" + pw);
    for (int i = 0; i < HASH_ROUNDS; ++i) {
        digest = sha256(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
    }
    return to_hex(digest.data(), digest.size());
}

std::string Net::create_account(const std::string& typed_acc, const std::string& pw, const std::string& email) {
    const std::string acc = account_key(typed_acc);
    if (!valid_account(acc)) {
        return "Conta: 3 a 20 letras minúsculas, números ou _.";
    }
    // Counted in characters rather than bytes: "ação" has 4 and passes, though it takes 6 bytes.
    const std::size_t pw_len = utf8_length(pw);
    if (pw_len < 4 || pw_len > 64) {
        return "Senha: de 4 a 64 caracteres.";
    }
    // Names set aside as damaged count as taken, so a new account cannot take the place of data
    // still being kept.
    if (accounts.contains(acc) || damaged_accounts_.contains(acc)) {
        return "Essa conta já existe.";
    }
    const std::string salt = make_salt();
    Json record = {{"salt", salt}, {"hash", _hash(salt, pw)}, {"char", Json::object()}, {"skull", 0},
                   {"skull_until", 0.0}, {"unjust", Json::array()}, {"created", _now()}};
    if (const std::string_view mail = trim(email); !mail.empty()) {
        record["email"] = utf8_cut(mail, 120);
    }
    accounts[acc] = std::move(record);
    persist_soon();
    return "";
}

// An unknown account counts as new, and a character without a "time" value is read as 0.0.
bool Net::is_new_account(const std::string& acc) const {
    if (!accounts.contains(acc)) {
        return true;
    }
    return json_real(json_object(accounts[acc], "char"), "time", 0.0) < NEW_ACCOUNT_TIME;
}

void Net::send_login_result(int peer, bool ok, const std::string& msg, const Json& char_data) {
    send(peer, protocol::LoginResult{ok, msg, {char_data}});
}

void Net::c_login(const protocol::Login& call) {
    const int peer = _sender();
    const std::string acc = account_key(call.acc);
    const std::string& pw = call.pw;
    const bool create = call.create;
    const std::int64_t version = call.version;

    // Tested before anything else, so a client with another protocol creates nothing and learns
    // the reason.
    if (version != PROTOCOL_VERSION) {
        send_login_result(peer, false, "Versão do jogo diferente do servidor.", Json::object());
        return;
    }
    // One login per connection: a second one must not swap accounts under a live session.
    if (players.contains(peer)) {
        send_login_result(peer, false, "Já conectado.", Json::object());
        return;
    }
    if (!valid_account(acc) || utf8_length(pw) < 4) {
        send_login_result(peer, false, "Conta: 3 a 20 letras/números. Senha: 4+ caracteres.", Json::object());
        return;
    }
    if (create) {
        if (const std::string refusal = create_account(acc, pw); !refusal.empty()) {
            send_login_result(peer, false, refusal, Json::object());
            return;
        }
    } else {
        const auto it = accounts.find(acc);
        // An unknown account and a wrong password get the same answer, so this reply does not tell
        // which of the two it was.
        if (it == accounts.end() || !constant_time_equal(json_text(*it, "hash"), _hash(json_text(*it, "salt"), pw))) {
            send_login_result(peer, false, "Conta ou senha incorreta.", Json::object());
            return;
        }
    }
    // Placed after the password check, so a failed login is not told that the account is in play.
    for (const auto& [other, record] : players) {
        if (record.acc == acc) {
            send_login_result(peer, false, "Essa conta já está conectada.", Json::object());
            return;
        }
    }
    PeerRecord record;
    record.acc = acc;
    // From here on dispatch accepts the peer's other calls. Its known set is emptied so that
    // nothing left under the same id counts as already shown.
    players[peer] = std::move(record);
    known[peer].clear();
    std::cout << "SERVIDOR login: " << acc << " (peer " << peer << ")" << std::endl;
    send_login_result(peer, true, "", json_object(accounts[acc], "char"));
}

}  // namespace quelmar
