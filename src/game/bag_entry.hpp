#pragma once

#include <cstdint>
#include <string>

#include "data/rarity.hpp"

namespace quelmar {

// One occupied bag cell. Only non-stackable items carry rarity data.
struct BagEntry {
    std::string key;
    std::int64_t count = 1;
    ItemExtra extra;

    bool rolled() const { return !extra.empty(); }
    bool operator==(const BagEntry&) const = default;
};

}  // namespace quelmar
