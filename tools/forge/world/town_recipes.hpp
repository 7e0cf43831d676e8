#pragma once

#include <string_view>

#include "town_builder.hpp"

namespace quelmar::forge {

// One town's recipe: its look and the steps that build it.
struct TownRecipe {
    std::string_view city;
    TownLook (*look)();
    void (*build)(TownBuilder& town);
};

// A recipe for every city of the catalogue, each with its own character.
class TownRecipes {
public:
    // The recipe of a city, or nullptr when none is written for that name.
    static const TownRecipe* of(std::string_view city);
};

}  // namespace quelmar::forge
