#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>

#include "engine/crypto.hpp"
#include "engine/text.hpp"
#include "net/core/net.hpp"

namespace quelmar {

namespace {

std::uint64_t micros_since_start() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

std::string make_salt() { return std::to_string(secure_random_u32()) + std::to_string(micros_since_start()); }

}  // namespace

std::string Net::_hash(const std::string& salt, const std::string& pw) {
    Sha256Digest digest = sha256(salt + ":" + pw);
    for (int i = 0; i < HASH_ROUNDS; ++i) {
        digest = sha256(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
    }
    return to_hex(digest.data(), digest.size());
}

std::string Net::create_account(const std::string& typed_acc, const std::string& pw, const std::string& email) {
    const std::string acc = NetServer::account_key(typed_acc);
    if (!NetServer::valid_account(acc)) {
        return "Conta: 3 a 20 letras minúsculas, números ou _.";
    }
    const std::size_t pw_len = utf8_length(pw);
    if (pw_len < 4 || pw_len > 64) {
        return "Senha: de 4 a 64 caracteres.";
    }
    if (_server->account_taken(acc)) {
        return "Essa conta já existe.";
    }
    const std::string salt = make_salt();
    Json record = {{"salt", salt}, {"hash", _hash(salt, pw)}, {"char", Json::object()}, {"skull", 0},
                   {"skull_until", 0.0}, {"unjust", Json::array()}, {"created", _now()}};
    if (const std::string_view mail = trim(email); !mail.empty()) {
        record["email"] = utf8_cut(mail, 120);
    }
    accounts.mut(acc) = std::move(record);
    persist_soon();
    return "";
}

bool Net::is_new_account(const std::string& acc) const {
    const Json* account = accounts.find(acc);
    return account == nullptr || json_real(json_object(*account, "char"), "time", 0.0) < NEW_ACCOUNT_TIME;
}

}  // namespace quelmar
