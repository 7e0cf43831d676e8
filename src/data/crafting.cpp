/*
 * Defines what the three stations can make and sorts map sprites into plants and rocks. Recipes
 * live in a constant array that the public table views; a recipe found by id then yields its
 * materials through need_list. Lookups scan in order and answer unknown input with an empty value.
 */
#include "data/crafting.hpp"

#include <algorithm>

namespace quelmar {

namespace {

// Outputs can feed other recipes: 3 "minerio" give 1 "barra_ferro", and "elmo_ferro" takes 4 of
// those, so 12 "minerio" in total. A row holds at most three materials, and they must fill the
// cells from the front.
constexpr RecipeDef RECIPE_ROWS[] = {
    {"barra_ferro", {"barra_ferro", 1}, {{{"minerio", 3}}}, "forja", 1},
    {"flechas", {"flechas", 40}, {{{"pena_negra", 2}, {"osso", 1}}}, "forja", 1},
    {"flechas_aco", {"flechas_aco", 40}, {{{"barra_ferro", 1}, {"pena_negra", 2}}}, "forja", 15},
    {"elmo_ferro", {"elmo_ferro", 1}, {{{"barra_ferro", 4}}}, "forja", 10},
    {"botas_ferro", {"botas_ferro", 1}, {{{"barra_ferro", 3}, {"couro", 2}}}, "forja", 12},
    {"escudo_ferro", {"escudo_ferro", 1}, {{{"barra_ferro", 5}}}, "forja", 12},
    {"espada_longa", {"espada_longa", 1}, {{{"barra_ferro", 5}, {"couro", 1}}}, "forja", 15},
    {"cota_malha", {"cota_malha", 1}, {{{"barra_ferro", 7}, {"seda", 2}}}, "forja", 18},
    {"armadura_placas", {"armadura_placas", 1}, {{{"barra_ferro", 14}, {"escama", 4}}}, "forja", 35},
    {"mochila_aventureiro", {"mochila_aventureiro", 1}, {{{"couro", 6}, {"seda", 4}}}, "forja", 10},
    {"anel_forca", {"anel_forca", 1}, {{{"barra_ferro", 2}, {"rubi", 1}, {"engrenagem", 2}}}, "forja", 40},
    {"amuleto_guardiao", {"amuleto_guardiao", 1}, {{{"rubi", 2}, {"essencia", 3}, {"barra_ferro", 2}}}, "forja", 50},
    {"pocao_vida", {"pocao_vida", 2}, {{{"erva", 3}}}, "alquimia", 1},
    {"pocao_mana", {"pocao_mana", 2}, {{{"erva_azul", 2}, {"erva", 1}}}, "alquimia", 1},
    {"pocao_vida_g", {"pocao_vida_g", 2}, {{{"erva", 4}, {"ferrao", 1}}}, "alquimia", 25},
    {"torta_carne", {"torta_carne", 1}, {{{"carne", 3}, {"erva", 1}}}, "cozinha", 1},
    {"ensopado", {"ensopado", 1}, {{{"carne", 2}, {"erva_azul", 2}, {"osso", 1}}}, "cozinha", 10},
};

template <std::size_t N>
constexpr bool holds(const std::array<int, N>& ids, int id) {
    // A linear search, because the id lists are not sorted: HERBS goes from 1424 back to 1400.
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

constinit const ConstTable<RecipeDef, &RecipeDef::id> Crafting::RECIPES{RECIPE_ROWS};

std::span<const ItemCount> RecipeDef::need_list() const {
    // Counting stops at the first empty cell, so a material placed after a gap would be lost.
    // "flechas" sets two cells and gives 2; "anel_forca" fills all three, the search reaches the
    // end and gives 3.
    const auto used = std::find_if(need.begin(), need.end(), [](const ItemCount& n) { return n.empty(); });
    // The span points into this recipe's own array, so it must not outlive the recipe.
    return {need.data(), static_cast<std::size_t>(used - need.begin())};
}

std::string_view Crafting::station_name(std::string_view key) {
    for (const StationDef& station : STATIONS) {
        if (station.key == key) {
            return station.name;
        }
    }
    return {};
}

const RecipeDef& Crafting::recipe(std::string_view id) {
    static constexpr RecipeDef EMPTY{};
    for (const RecipeDef& row : RECIPES) {
        if (row.id == id) {
            return row;
        }
    }
    return EMPTY;
}

std::string_view Crafting::gather_kind(int sprite_id) {
    if (holds(HERBS, sprite_id)) {
        return "erva";
    }
    if (holds(ROCKS, sprite_id)) {
        return "rocha";
    }
    return {};
}

}  // namespace quelmar
