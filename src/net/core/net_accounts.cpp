/*
 * Makes salts and password hashes for accounts, and creates an account in the order normalise,
 * check, hash, store. The checks and the record belong to the server half, so a refused name or
 * password costs no hashing.
 */
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>

#include "engine/crypto.hpp"
#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/core/net_server.hpp"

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
    // Each round hashes the raw bytes of the digest before it, not their hex text. Stored hashes
    // depend on that, on the ":" and on the number of rounds: change one and existing passwords
    // stop matching.
    for (int i = 0; i < HASH_ROUNDS; ++i) {
        digest = sha256(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
    }
    return to_hex(digest.data(), digest.size());
}

std::string Net::_new_salt() { return make_salt(); }

std::string Net::create_account(const std::string& typed_acc, const std::string& pw, const std::string& email) {
    const std::string acc = NetServer::account_key(typed_acc);
    if (const std::string refusal = _server->creation_refusal(acc, pw); !refusal.empty()) {
        return refusal;
    }
    const std::string salt = make_salt();
    return _server->store_account(acc, salt, _hash(salt, pw), email);
}

bool Net::is_new_account(const std::string& acc) const {
    const Json* account = accounts.find(acc);
    // An account that does not exist counts as new.
    return account == nullptr || json_real(json_object(*account, "char"), "time", 0.0) < NEW_ACCOUNT_TIME;
}

}  // namespace quelmar
