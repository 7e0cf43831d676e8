/*
 * Holds the sale entries for outfits and titles in one constant array and looks them up by key.
 * The public table is a view of that array, and lookup walks it row by row, handing out references
 * to the rows themselves, never copies.
 */
#include "data/cosmetics.hpp"

namespace quelmar {

namespace {

// Each row sets either gold or tokens and leaves the other at 0, so a price of 0 means the other
// currency applies. Initialisers must follow the member order of the struct.
constexpr CosmeticDef COSMETIC_ROWS[] = {
    {.key = "look_viajante", .name = "Roupa de Viajante", .kind = "look", .look = 18, .gold = 2000, .lvl = 1},
    {.key = "look_nobre", .name = "Traje de Nobre", .kind = "look", .look = 22, .gold = 15000, .lvl = 20},
    {.key = "look_cavaleiro", .name = "Armadura Cerimonial", .kind = "look", .look = 23, .gold = 40000, .lvl = 40},
    {.key = "look_arcano", .name = "Manto Arcano", .kind = "look", .look = 15, .tokens = 12, .lvl = 30},
    {.key = "look_sombras", .name = "Manto das Sombras", .kind = "look", .look = 34, .tokens = 25, .lvl = 60},
    {.key = "look_druida", .name = "Veste da Floresta", .kind = "look", .look = 21, .tokens = 18, .lvl = 40},
    {.key = "title_heroi", .name = "Título: o Destemido", .kind = "title", .text = "o Destemido", .gold = 5000, .lvl = 15},
    {.key = "title_cacador", .name = "Título: Caçador do Véu", .kind = "title", .text = "Caçador do Véu", .tokens = 8, .lvl = 15},
    {.key = "title_mestre", .name = "Título: Mestre Artesão", .kind = "title", .text = "Mestre Artesão", .gold = 20000, .lvl = 30},
    {.key = "title_abismo", .name = "Título: Andarilho do Abismo", .kind = "title", .text = "Andarilho do Abismo", .tokens = 30, .lvl = 100},
    {.key = "title_lenda", .name = "Título: Lenda de Quelmar", .kind = "title", .text = "Lenda de Quelmar", .gold = 250000, .lvl = 150},
};

}  // namespace

constinit const ConstTable<CosmeticDef, &CosmeticDef::key> Cosmetics::ITEMS{COSMETIC_ROWS};

const CosmeticDef& Cosmetics::get(std::string_view key) {
    // Static, because the reference returned for an unknown key must outlive the call.
    static constexpr CosmeticDef EMPTY{};
    for (const CosmeticDef& row : ITEMS) {
        if (row.key == key) {
            return row;
        }
    }
    return EMPTY;
}

}  // namespace quelmar
