#pragma once

#include <cstdint>

namespace quelmar {

// Bytes of this process's memory now resident in RAM; 0 where the system does not tell.
std::int64_t resident_bytes();

}  // namespace quelmar
