#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "data/const_table.hpp"

namespace quelmar {

struct CosmeticDef {
    std::string_view key{};
    std::string_view name{};
    std::string_view kind{};  // "look" or "title"
    int look = 0;           // outfit id, for a look
    std::string_view text{};  // the title, for a title
    std::int64_t gold = 0;  // price in gold, or
    std::int64_t tokens = 0;  // price in "insignia_veu"
    int lvl = 1;

    bool is_look() const { return kind == "look"; }
    bool is_title() const { return kind == "title"; }
};

// Outfits and titles for sale at the tailor; they change looks, never play.
class Cosmetics {
public:
    Cosmetics() = delete;

    static constexpr std::string_view TOKEN_ITEM = "insignia_veu";
    static const ConstTable<CosmeticDef, &CosmeticDef::key> ITEMS;

    // The entry with this key, or an empty record.
    static const CosmeticDef& get(std::string_view key);
};

}  // namespace quelmar
