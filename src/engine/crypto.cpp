/*
 * Wraps OpenSSL's hashing, comparison and random bytes, turning a library failure in hashing or
 * random generation into an exception. The hex variants pass raw bytes from sha256 or secure_bytes
 * through to_hex. No state is kept between calls.
 */
#include "engine/crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace quelmar {

std::string to_hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: 0x3A gives '3' (0x3A >> 4 = 3), then 'a' (0x3A & 0xF = 10).
        out += DIGITS[bytes[i] >> 4u];
        out += DIGITS[bytes[i] & 0xFu];
    }
    return out;
}

namespace {
void secure_bytes(unsigned char* out, std::size_t size) {
    // A failing system generator must never fall back to a guessable value.
    if (RAND_bytes(out, static_cast<int>(size)) != 1) {
        throw std::runtime_error("the secure random generator failed");
    }
}
}  // namespace

Sha256Digest sha256(std::string_view data) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Sha256Digest digest{};
    unsigned int length = 0;
    // The chain stops at the first failure, so no step runs on a null or unprepared context.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 || length != digest.size()) {
        throw std::runtime_error("SHA-256 failed");
    }
    return digest;
}

std::string sha256_hex(std::string_view data) {
    const Sha256Digest digest = sha256(data);
    return to_hex(digest.data(), digest.size());
}

bool constant_time_equal(std::string_view a, std::string_view b) {
    // Sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both buffers.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::uint32_t secure_random_u32() {
    unsigned char bytes[4];
    secure_bytes(bytes, sizeof bytes);
    // Widened before shifting, as an int could not hold every bytes[3] << 24. Bytes 1, 2, 0, 0
    // give 513.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8u) |
           (static_cast<std::uint32_t>(bytes[2]) << 16u) | (static_cast<std::uint32_t>(bytes[3]) << 24u);
}

std::string secure_random_hex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    secure_bytes(buffer.data(), buffer.size());
    return to_hex(buffer.data(), buffer.size());
}

}  // namespace quelmar
