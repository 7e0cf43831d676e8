#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quelmar {

// Lower-case hex SHA-256 of the bytes.
std::string sha256_hex(std::string_view data);
// From the operating system's secure generator, for salts and tokens.
std::uint32_t secure_random_u32();
// `bytes` secure random bytes as lower-case hex.
std::string secure_random_hex(std::size_t bytes);

}  // namespace quelmar
