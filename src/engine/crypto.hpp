#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quelmar {

using Sha256Digest = std::array<unsigned char, 32>;

// SHA-256 of the bytes; throws std::runtime_error when the library fails, never a wrong digest.
Sha256Digest sha256(std::string_view data);
// Lower-case hex SHA-256 of the bytes.
std::string sha256_hex(std::string_view data);
// Lower-case hex of any bytes.
std::string to_hex(const unsigned char* bytes, std::size_t size);
// Equal texts, in a time that depends only on the lengths (for stored secrets).
bool constant_time_equal(std::string_view a, std::string_view b);
// From the operating system's secure generator, for salts and tokens.
std::uint32_t secure_random_u32();
// `bytes` secure random bytes as lower-case hex.
std::string secure_random_hex(std::size_t bytes);

}  // namespace quelmar
