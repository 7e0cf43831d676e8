/*
 * Holds the item table with its prices, stats and furniture looks as compile-time data, and
 * answers questions about it: what an item sells for, how its tooltip reads, which picture it has.
 * Lookups by item key go through Items::get_item(), and an empty() record stands for an unknown
 * key, so callers get 0, empty text or a null picture instead of an error. Pictures are the part
 * that changes at run time: IconCache holds the current source and the icons read so far behind
 * one lock, and replacing the source clears those icons.
 */
#include "data/items.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/locked_cache.hpp"

namespace quelmar {
namespace {

// Furniture variants that each cover one tile, one sprite per variant.
template <int... Sprites>
struct OneTile {
    // One part per sprite, each at offset (0, 0) from the piece's origin: OneTile<1116> holds the
    // single part {0, 0, 1116}. The array is static because VARIANTS points into it for the whole
    // run.
    static constexpr std::array<FurnPart, sizeof...(Sprites)> PARTS{FurnPart{0, 0, Sprites}...};
    // Entry i covers just PARTS[i], so the variant number is the position in the template's list:
    // variant 2 of OneTile<1091, 1090, 1092, 1093> shows 1092. Houses save that number, so
    // reordering a list changes how pieces already placed look; a new sprite belongs at the end.
    static constexpr std::array<FurnVariant, sizeof...(Sprites)> VARIANTS = [] {
        // A constexpr member needs its value in one expression, so the loop sits in a lambda that
        // is called on the spot.
        std::array<FurnVariant, sizeof...(Sprites)> variants{};
        for (std::size_t i = 0; i < variants.size(); ++i) {
            variants[i] = FurnVariant(&PARTS[i], 1);
        }
        return variants;
    }();
};

// The second half lies one tile south of the origin. Sprites and offset agree with
// Furniture::BED_PAIRS, which pairs the halves of the map's own beds: 1199 has 1200 at (0, 1).
constexpr FurnPart BED_LENGTHWISE[] = {{0, 0, 1199}, {0, 1, 1200}};
// The second half lies one tile east: at (10, 5) the bed covers (10, 5) and (11, 5), and
// can_place() checks both tiles.
constexpr FurnPart BED_CROSSWISE[] = {{0, 0, 1201}, {1, 0, 1202}};
// Lengthwise comes first, which makes it variant 0 and makes 1199 the sprite of the item's icon.
constexpr FurnVariant BED[] = {BED_LENGTHWISE, BED_CROSSWISE};

// A piece's icon is the first sprite of its first variant.
constexpr ItemDef furniture(std::string_view key, std::string_view name, int price,
                            std::span<const FurnVariant> variants, std::string_view desc = {},
                            bool wall = false) {
    // front() is taken twice without a test, so the list needs at least one variant and that
    // variant at least one part. The type word must stay exactly the one Furniture::is_furniture()
    // compares with. A true `wall` makes can_place() ask for a stretch of back wall where other
    // pieces need free floor.
    return ItemDef{.key = key,
                   .name = name,
                   .type = "furniture",
                   .sprite = variants.front().front().sprite,
                   .price = price,
                   .desc = desc,
                   .furn = variants,
                   .wall = wall};
}

// Class words are kept in lower case; describe() raises the first letter for the player, so
// guerreiro is shown as Guerreiro.
constexpr std::string_view GUERREIRO[] = {"guerreiro"};
constexpr std::string_view ARQUEIRO[] = {"arqueiro"};
constexpr std::string_view MAGO[] = {"mago"};
constexpr std::string_view DRUIDA[] = {"druida"};
// The tooltip keeps this order and reads "Classes: Mago, Druida".
constexpr std::string_view MAGO_DRUIDA[] = {"mago", "druida"};
constexpr std::string_view GUERREIRO_ARQUEIRO[] = {"guerreiro", "arqueiro"};

// Designated initialisers must follow the order in which ItemDef declares its fields, so a new row
// has to keep the order of the others. HouseDecor saves a piece by its key, so renaming a
// furniture row leaves the pieces already placed without parts. A row with `icon` takes its
// picture from a PNG file and needs no `sprite`. Some numbers are repeated in `desc` and must
// change together with it: runa_cura has power 0.35 and says 35%, torta_carne has buff_min 30 and
// says 30 minutes.
constexpr ItemDef ITEM_ROWS[] = {
    {.key = "espada_curta", .name = "Espada Curta", .type = "weapon", .sprite = 1684, .wtype = "melee",
     .atk = 9, .classes = GUERREIRO, .price = 60},
    {.key = "machado", .name = "Machado de Batalha", .type = "weapon", .sprite = 1822, .wtype = "melee",
     .atk = 13, .classes = GUERREIRO, .price = 180},
    {.key = "espada_longa", .name = "Espada Longa", .type = "weapon", .sprite = 1711, .wtype = "melee",
     .atk = 17, .classes = GUERREIRO, .price = 450},
    {.key = "maca_guerra", .name = "Maça de Guerra", .type = "weapon", .sprite = 1813, .wtype = "melee",
     .atk = 23, .classes = GUERREIRO, .price = 1100},
    {.key = "lamina_cristal", .name = "Lâmina de Cristal", .type = "weapon", .sprite = 1729, .wtype = "melee",
     .atk = 29, .classes = GUERREIRO, .price = 2400},
    {.key = "espada_aurora", .name = "Espada da Aurora", .type = "weapon", .sprite = 1797, .wtype = "melee",
     .atk = 38, .classes = GUERREIRO, .price = 6000},
    {.key = "arco_curto", .name = "Arco Curto", .type = "weapon", .sprite = 1870, .wtype = "bow", .range = 6,
     .atk = 9, .classes = ARQUEIRO, .price = 60},
    {.key = "arco_longo", .name = "Arco Longo", .type = "weapon", .sprite = 1872, .wtype = "bow", .range = 6,
     .atk = 15, .classes = ARQUEIRO, .price = 420},
    {.key = "arco_elfico", .name = "Arco Élfico", .type = "weapon", .sprite = 1883, .wtype = "bow",
     .range = 6, .atk = 23, .classes = ARQUEIRO, .price = 1500},
    {.key = "besta_runica", .name = "Besta Rúnica", .type = "weapon", .sprite = 1885, .wtype = "bow",
     .range = 6, .atk = 30, .classes = ARQUEIRO, .price = 2600},
    {.key = "arco_aurora", .name = "Arco da Aurora", .type = "weapon", .sprite = 1888, .wtype = "bow",
     .range = 6, .atk = 37, .classes = ARQUEIRO, .price = 6000},
    {.key = "varinha_aprendiz", .name = "Varinha de Aprendiz", .type = "weapon", .sprite = 1903,
     .wtype = "wand", .range = 4, .atk = 10, .classes = MAGO, .price = 60},
    {.key = "varinha_safira", .name = "Varinha de Safira", .type = "weapon", .sprite = 1900, .wtype = "wand",
     .range = 4, .atk = 16, .classes = MAGO, .price = 420},
    {.key = "cajado_rubi", .name = "Cajado de Rubi", .type = "weapon", .sprite = 1906, .wtype = "wand",
     .range = 4, .atk = 25, .classes = MAGO, .price = 1800},
    {.key = "cajado_aurora", .name = "Cajado da Aurora", .type = "weapon", .sprite = 1907, .wtype = "wand",
     .range = 4, .atk = 36, .classes = MAGO, .price = 6000},
    {.key = "bastao_carvalho", .name = "Bastão de Carvalho", .type = "weapon", .sprite = 1901, .wtype = "rod",
     .range = 4, .atk = 9, .classes = DRUIDA, .price = 60},
    {.key = "bastao_jade", .name = "Bastão de Jade", .type = "weapon", .sprite = 1809, .wtype = "rod",
     .range = 4, .atk = 15, .classes = DRUIDA, .price = 420},
    {.key = "cajado_ancestral", .name = "Cajado Ancestral", .type = "weapon", .sprite = 1908, .wtype = "rod",
     .range = 4, .atk = 24, .classes = DRUIDA, .price = 1800},
    {.key = "bastao_aurora", .name = "Bastão da Aurora", .type = "weapon", .sprite = 1909, .wtype = "rod",
     .range = 4, .atk = 34, .classes = DRUIDA, .price = 6000},
    {.key = "escudo_madeira", .name = "Escudo de Madeira", .type = "shield", .sprite = 1910, .arm = 3,
     .classes = GUERREIRO, .price = 40},
    {.key = "escudo_ferro", .name = "Escudo de Ferro", .type = "shield", .sprite = 1913, .arm = 6,
     .classes = GUERREIRO, .price = 240},
    {.key = "escudo_real", .name = "Escudo Real", .type = "shield", .sprite = 1924, .arm = 10,
     .classes = GUERREIRO, .price = 1600},
    {.key = "grimorio", .name = "Grimório", .type = "shield", .sprite = 1904, .arm = 2, .mana = 20,
     .classes = MAGO_DRUIDA, .price = 120},
    {.key = "tomo_antigo", .name = "Tomo Antigo", .type = "shield", .sprite = 1905, .arm = 4, .mana = 60,
     .classes = MAGO_DRUIDA, .price = 1600},
    {.key = "aljava", .name = "Aljava de Couro", .type = "shield", .sprite = 2157, .atk = 2, .arm = 2,
     .classes = ARQUEIRO, .price = 120},
    {.key = "capuz_couro", .name = "Capuz de Couro", .type = "head", .sprite = 1941, .arm = 1, .price = 30},
    {.key = "elmo_ferro", .name = "Elmo de Ferro", .type = "head", .sprite = 1970, .arm = 3,
     .classes = GUERREIRO_ARQUEIRO, .price = 180},
    {.key = "elmo_cavaleiro", .name = "Elmo de Cavaleiro", .type = "head", .sprite = 1980, .arm = 5,
     .classes = GUERREIRO, .price = 1200},
    {.key = "chapeu_mago", .name = "Chapéu de Mago", .type = "head", .sprite = 1990, .arm = 2, .mana = 15,
     .classes = MAGO_DRUIDA, .price = 150},
    {.key = "gibao_couro", .name = "Gibão de Couro", .type = "body", .sprite = 1995, .arm = 3, .price = 50},
    {.key = "cota_malha", .name = "Cota de Malha", .type = "body", .sprite = 2001, .arm = 6,
     .classes = GUERREIRO_ARQUEIRO, .price = 300},
    {.key = "armadura_placas", .name = "Armadura de Placas", .type = "body", .sprite = 2025, .arm = 10,
     .classes = GUERREIRO, .price = 1000},
    {.key = "armadura_dourada", .name = "Armadura Dourada", .type = "body", .sprite = 2063, .arm = 14,
     .classes = GUERREIRO, .price = 4000},
    {.key = "tunica_mago", .name = "Túnica Azul", .type = "body", .sprite = 2050, .arm = 4, .mana = 30,
     .classes = MAGO_DRUIDA, .price = 260},
    {.key = "manto_druida", .name = "Manto Verde", .type = "body", .sprite = 2023, .arm = 5, .mana = 20,
     .hp = 20, .classes = MAGO_DRUIDA, .price = 300},
    {.key = "manto_sombras", .name = "Manto das Sombras", .type = "body", .sprite = 2049, .arm = 8,
     .mana = 80, .classes = MAGO_DRUIDA, .price = 3000},
    {.key = "colete_rastreador", .name = "Colete de Rastreador", .type = "body", .sprite = 2040, .atk = 3,
     .arm = 8, .speed = 10, .classes = ARQUEIRO, .price = 1400},
    {.key = "calca_couro", .name = "Calça de Couro", .type = "legs", .sprite = 2077, .arm = 1, .price = 30},
    {.key = "calca_malha", .name = "Calça de Malha", .type = "legs", .sprite = 2081, .arm = 3,
     .classes = GUERREIRO_ARQUEIRO, .price = 200},
    {.key = "calca_placas", .name = "Calça de Placas", .type = "legs", .sprite = 2082, .arm = 5,
     .classes = GUERREIRO, .price = 1200},
    {.key = "botas_couro", .name = "Botas de Couro", .type = "feet", .sprite = 2091, .arm = 1, .speed = 10,
     .price = 25},
    {.key = "botas_ferro", .name = "Botas de Ferro", .type = "feet", .sprite = 2096, .arm = 2, .speed = 10,
     .classes = GUERREIRO_ARQUEIRO, .price = 150},
    {.key = "botas_viajante", .name = "Botas de Viajante", .type = "feet", .sprite = 2093, .arm = 1,
     .speed = 25, .price = 600},
    {.key = "botas_vento", .name = "Botas do Vento", .type = "feet", .sprite = 2094, .arm = 2, .speed = 40,
     .price = 1800},
    {.key = "botas_velozes", .name = "Botas Velozes", .type = "feet", .sprite = 2098, .arm = 2, .speed = 60,
     .price = 2500},
    {.key = "botas_aurora", .name = "Botas da Aurora", .type = "feet", .sprite = 2097, .arm = 3, .speed = 90,
     .price = 6000},
    {.key = "espada_ferro_negro", .name = "Espada de Ferro Negro", .type = "weapon",
     .icon = "assets/packs/item_icons/sword.png", .wtype = "melee", .atk = 42, .classes = GUERREIRO,
     .price = 8000, .set = "ferro_negro"},
    {.key = "machado_ferro_negro", .name = "Machado de Ferro Negro", .type = "weapon",
     .icon = "assets/packs/item_icons/axe.png", .wtype = "melee", .atk = 45, .classes = GUERREIRO,
     .price = 8000, .set = "ferro_negro"},
    {.key = "besta_ferro_negro", .name = "Besta de Ferro Negro", .type = "weapon",
     .icon = "assets/packs/item_icons/9.png", .wtype = "bow", .range = 6, .atk = 41, .classes = ARQUEIRO,
     .price = 8000, .set = "ferro_negro"},
    {.key = "cajado_ferro_negro", .name = "Cajado de Ferro Negro", .type = "weapon",
     .icon = "assets/packs/item_icons/staff.png", .wtype = "rod", .range = 4, .atk = 39, .classes = DRUIDA,
     .price = 8000, .set = "ferro_negro"},
    {.key = "tomo_ferro_negro", .name = "Tomo de Ferro Negro", .type = "shield",
     .icon = "assets/packs/item_icons/book.png", .atk = 4, .arm = 6, .mana = 120, .classes = MAGO_DRUIDA,
     .price = 8000, .set = "ferro_negro"},
    {.key = "escudo_ferro_negro", .name = "Escudo de Ferro Negro", .type = "shield",
     .icon = "assets/packs/item_icons/shield.png", .arm = 14, .classes = GUERREIRO, .price = 8000,
     .set = "ferro_negro"},
    {.key = "elmo_ferro_negro", .name = "Elmo de Ferro Negro", .type = "head",
     .icon = "assets/packs/item_icons/helmet.png", .arm = 8, .classes = GUERREIRO_ARQUEIRO, .price = 8000,
     .set = "ferro_negro"},
    {.key = "armadura_ferro_negro", .name = "Armadura de Ferro Negro", .type = "body",
     .icon = "assets/packs/item_icons/armor.png", .arm = 17, .hp = 60, .classes = GUERREIRO_ARQUEIRO,
     .price = 8000, .set = "ferro_negro"},
    {.key = "calca_ferro_negro", .name = "Calça de Ferro Negro", .type = "legs",
     .icon = "assets/packs/item_icons/pants.png", .arm = 8, .classes = GUERREIRO_ARQUEIRO, .price = 8000,
     .set = "ferro_negro"},
    {.key = "botas_ferro_negro", .name = "Botas de Ferro Negro", .type = "feet",
     .icon = "assets/packs/item_icons/boots.png", .arm = 4, .speed = 75, .price = 8000, .set = "ferro_negro"},
    {.key = "amuleto_bronze", .name = "Amuleto de Bronze", .type = "neck", .sprite = 2142, .arm = 1, .hp = 20,
     .price = 150},
    {.key = "amuleto_arcano", .name = "Amuleto Arcano", .type = "neck", .sprite = 2140, .mana = 80,
     .price = 900},
    {.key = "amuleto_vida", .name = "Amuleto da Vida", .type = "neck", .sprite = 2139, .hp = 80,
     .price = 900},
    {.key = "amuleto_guardiao", .name = "Amuleto do Guardião", .type = "neck", .sprite = 2141, .arm = 4,
     .hp = 50, .price = 2200},
    {.key = "anel_cobre", .name = "Anel de Cobre", .type = "ring", .sprite = 2150, .atk = 1, .price = 120},
    {.key = "anel_prata", .name = "Anel de Prata", .type = "ring", .sprite = 2151, .arm = 2, .price = 600},
    {.key = "anel_forca", .name = "Anel da Força", .type = "ring", .sprite = 2148, .atk = 3, .price = 1000},
    {.key = "anel_energia", .name = "Anel de Energia", .type = "ring", .sprite = 2149, .mana = 60,
     .price = 1200},
    {.key = "anel_velocidade", .name = "Anel da Velocidade", .type = "ring", .sprite = 2145, .speed = 20,
     .price = 1500},
    {.key = "mochila", .name = "Mochila", .type = "backpack", .sprite = 2099, .price = 40, .slots = 10},
    {.key = "mochila_aventureiro", .name = "Mochila de Aventureiro", .type = "backpack", .sprite = 2101,
     .price = 350, .slots = 15},
    {.key = "mochila_grande", .name = "Mochila Grande", .type = "backpack", .sprite = 2102, .price = 1400,
     .slots = 20},
    {.key = "flechas", .name = "Flechas", .type = "ammo", .sprite = 1897, .atk = 3, .classes = ARQUEIRO,
     .price = 2, .stack = true},
    {.key = "flechas_aco", .name = "Flechas de Aço", .type = "ammo", .sprite = 1893, .atk = 7,
     .classes = ARQUEIRO, .price = 6, .stack = true},
    {.key = "pocao_vida", .name = "Poção de Vida", .type = "potion", .sprite = 2130, .price = 20,
     .stack = true, .heal = 70},
    {.key = "pocao_vida_g", .name = "Poção de Vida Grande", .type = "potion", .sprite = 2134, .price = 70,
     .stack = true, .heal = 180},
    {.key = "pocao_mana", .name = "Poção de Mana", .type = "potion", .sprite = 2128, .price = 20,
     .stack = true, .mana_heal = 60},
    {.key = "maca", .name = "Maçã", .type = "food", .sprite = 2177, .price = 3, .stack = true, .heal = 10},
    {.key = "carne", .name = "Carne", .type = "food", .sprite = 2181, .price = 9, .stack = true, .heal = 20},
    {.key = "picareta", .name = "Picareta", .type = "tool", .sprite = 2113, .price = 60,
     .desc = "Clique numa rocha ao lado para extrair minério."},
    {.key = "foice", .name = "Foice de Ervas", .type = "tool", .sprite = 2111, .price = 40,
     .desc = "Clique em flores e cogumelos ao lado para colher ervas."},
    {.key = "minerio", .name = "Minério de Ferro", .type = "loot", .sprite = 2199, .price = 14,
     .stack = true},
    {.key = "barra_ferro", .name = "Barra de Ferro", .type = "loot", .sprite = 2200, .price = 45,
     .stack = true},
    {.key = "erva", .name = "Erva Medicinal", .type = "loot", .sprite = 2169, .price = 8, .stack = true},
    {.key = "erva_azul", .name = "Flor Lunar", .type = "loot", .sprite = 2166, .price = 14, .stack = true},
    {.key = "torta_carne", .name = "Torta de Carne", .type = "food", .sprite = 2184, .price = 40,
     .stack = true, .heal = 60, .buff = "xp", .buff_min = 30, .desc = "+10% de XP por 30 minutos."},
    {.key = "ensopado", .name = "Ensopado do Caçador", .type = "food", .sprite = 2183, .price = 60,
     .stack = true, .heal = 90, .buff = "dmg", .buff_min = 20, .desc = "+8% de dano por 20 minutos."},
    {.key = "osso", .name = "Osso", .type = "loot", .sprite = 2163, .price = 12, .stack = true},
    {.key = "couro", .name = "Couro de Urso", .type = "loot", .sprite = 2203, .price = 30, .stack = true},
    {.key = "seda", .name = "Fio de Seda", .type = "loot", .sprite = 2170, .price = 36, .stack = true},
    {.key = "ferrao", .name = "Ferrão", .type = "loot", .sprite = 2173, .price = 45, .stack = true},
    {.key = "escama", .name = "Escama de Lagarto", .type = "loot", .sprite = 2214, .price = 75,
     .stack = true},
    {.key = "pena_negra", .name = "Pena Negra", .type = "loot", .sprite = 2175, .price = 15, .stack = true},
    {.key = "essencia", .name = "Essência Espectral", .type = "loot", .sprite = 2162, .price = 120,
     .stack = true},
    {.key = "engrenagem", .name = "Engrenagem", .type = "loot", .sprite = 2119, .price = 90, .stack = true},
    {.key = "rubi", .name = "Rubi", .type = "loot", .sprite = 2212, .price = 300, .stack = true},
    {.key = "runa_branca", .name = "Runa Virgem", .type = "loot", .sprite = 2190, .price = 25, .stack = true,
     .desc = "Magos e druidas gravam magias nela."},
    {.key = "runa_fogo", .name = "Runa de Bola de Fogo", .type = "rune", .sprite = 2193, .price = 60,
     .stack = true, .desc = "Use num alvo: bola de fogo.",
     .rune = SpellDef{.key = "runa_fogo", .name = "Runa de Fogo", .kind = "target", .element = "fogo",
                      .power = 2.6, .effect = 11, .pmissile = "fireball"}},
    {.key = "runa_cura", .name = "Runa de Cura", .type = "rune", .sprite = 2187, .price = 60, .stack = true,
     .desc = "Cura 35% da vida.",
     .rune = SpellDef{.key = "runa_cura", .name = "Runa de Cura", .kind = "heal", .power = 0.35}},
    {.key = "insignia_veu", .name = "Insígnia do Véu", .type = "token", .sprite = 2161, .price = 0,
     .stack = true,
     .desc = "Ganha nas invasões da Ordem do Véu. Troque por roupas e títulos com o Alfaiate."},
    {.key = "cristal_gelo", .name = "Cristal de Gelo", .type = "token", .sprite = 2219, .price = 0,
     .stack = true,
     .desc = "Cai dos monstros de Nivalis durante o Festival de Inverno. Troque com a Vovó Nevasca na "
             "Fortaleza Invernal."},
    furniture("cadeira_madeira", "Cadeira de Madeira", 120, OneTile<1091, 1090, 1092, 1093>::VARIANTS),
    furniture("cadeira_escura", "Cadeira de Nogueira", 160, OneTile<1095, 1094, 1096, 1097>::VARIANTS),
    furniture("banco_ripas", "Banco de Ripas", 110, OneTile<1099, 1098, 1100, 1101>::VARIANTS),
    furniture("poltrona_real", "Poltrona de Veludo", 650, OneTile<1102, 1103>::VARIANTS),
    furniture("mesa_nogueira", "Mesa de Nogueira", 260, OneTile<1116>::VARIANTS),
    furniture("mesinha", "Mesinha", 180, OneTile<1104, 1105, 1106, 1107, 1108>::VARIANTS),
    furniture("escrivaninha", "Escrivaninha do Escriba", 520, OneTile<1181, 1182>::VARIANTS),
    furniture("balcao", "Balcão", 300, OneTile<1189, 1190, 1191, 1192>::VARIANTS),
    furniture("cama", "Cama", 800, BED, "Ocupa 2 quadrados. Gire para deitar de lado."),
    furniture("armario", "Armário", 700, OneTile<1125, 1126>::VARIANTS),
    furniture("estante", "Estante de Livros", 900, OneTile<1209, 1210>::VARIANTS),
    furniture("bau_rubro", "Baú Rubro", 450, OneTile<1111, 1112>::VARIANTS),
    furniture("bau_ferro", "Baú de Ferro", 350, OneTile<1113, 1114>::VARIANTS),
    furniture("caixote", "Caixote", 80, OneTile<1109>::VARIANTS),
    furniture("barril", "Barril", 90, OneTile<1110>::VARIANTS),
    furniture("barril_vinho", "Barril de Vinho", 160, OneTile<1185, 1186>::VARIANTS),
    furniture("fogao", "Fogão a Lenha", 600, OneTile<1207, 1208>::VARIANTS),
    furniture("banheira", "Banheira", 1200, OneTile<1211, 1212>::VARIANTS),
    furniture("vaso_planta", "Vaso de Planta", 120, OneTile<1088>::VARIANTS),
    furniture("muda", "Muda em Vaso", 60, OneTile<1089>::VARIANTS),
    furniture("vaso_rosas", "Vaso de Rosas", 150, OneTile<1120>::VARIANTS),
    furniture("fardo_feno", "Fardo de Feno", 60, OneTile<1118, 1119>::VARIANTS),
    furniture("lenha", "Pilha de Lenha", 80, OneTile<1140, 1141>::VARIANTS),
    furniture("lampiao", "Lampião Dourado", 500, OneTile<1167, 1168>::VARIANTS),
    furniture("castical", "Castiçal de Pé", 250, OneTile<1169, 1170>::VARIANTS),
    furniture("estandarte", "Estandarte Verde", 300, OneTile<1179, 1180>::VARIANTS),
    furniture("estatua_cavaleiro", "Estátua do Cavaleiro", 2000, OneTile<1155, 1156>::VARIANTS),
    furniture("estatua_goblin", "Estátua do Goblin", 1500, OneTile<1157, 1158>::VARIANTS),
    furniture("estatua_pedra", "Estátua de Pedra", 1800, OneTile<1159, 1160>::VARIANTS),
    furniture("estatua_arenito", "Estátua de Arenito", 1800, OneTile<1161, 1162>::VARIANTS),
    furniture("estatua_obsidiana", "Estátua de Obsidiana", 2500, OneTile<1163, 1164>::VARIANTS),
    furniture("boneco_neve", "Boneco de Neve", 300, OneTile<1217, 1218>::VARIANTS),
    furniture("tapecaria_rubra", "Tapeçaria Rubra", 350, OneTile<1233, 1234>::VARIANTS, {}, true),
    furniture("tapecaria_ambar", "Tapeçaria Âmbar", 350, OneTile<1235, 1236>::VARIANTS, {}, true),
    furniture("tapecaria_azul", "Tapeçaria Azul", 350, OneTile<1237, 1238>::VARIANTS, {}, true),
    furniture("espelho", "Espelho de Moldura Dourada", 600, OneTile<1221, 1223>::VARIANTS, {}, true),
    furniture("quadro_paisagem", "Quadro de Paisagem", 450, OneTile<1225, 1227>::VARIANTS, {}, true),
    furniture("quadro_verde", "Quadro do Bosque", 400, OneTile<1229, 1231>::VARIANTS, {}, true),
    furniture("lanterna_parede", "Lanterna de Parede", 220, OneTile<1240, 1239>::VARIANTS, {}, true),
    furniture("lamparina", "Lamparina", 140, OneTile<1244, 1243>::VARIANTS, {}, true),
    {.key = "frag_floresta", .name = "Fragmento Verde", .type = "quest", .sprite = 2213,
     .desc = "Fragmento do Coração de Aethra (Floresta)."},
    {.key = "frag_costa", .name = "Fragmento Azul", .type = "quest", .sprite = 2209,
     .desc = "Fragmento do Coração de Aethra (Costa)."},
    {.key = "frag_deserto", .name = "Fragmento Rubro", .type = "quest", .sprite = 2211,
     .desc = "Fragmento do Coração de Aethra (Deserto)."},
    {.key = "frag_pantano", .name = "Fragmento Violeta", .type = "quest", .sprite = 2215,
     .desc = "Fragmento do Coração de Aethra (Pântano)."},
};

// Names of the equipment slots, which can differ from the label of the item type with the same
// word. The slot "shield" reads "Mão secundária", since the quiver and the books have that type
// too, while TYPE_ROWS calls the type "Escudo".
constexpr SlotName SLOT_NAME_ROWS[] = {
    {"head", "Cabeça"}, {"neck", "Amuleto"},        {"backpack", "Mochila"}, {"weapon", "Arma"},
    {"body", "Corpo"},  {"shield", "Mão secundária"}, {"ring", "Anel"},        {"legs", "Pernas"},
    {"ammo", "Munição"}, {"feet", "Pés"},
};

// Read by Items::type_name(), which shows the type word itself when it finds no row here.
constexpr TypeLabel TYPE_ROWS[] = {
    {"weapon", "Arma"},
    {"shield", "Escudo"},
    {"head", "Cabeça"},
    {"body", "Corpo"},
    {"legs", "Pernas"},
    {"feet", "Pés"},
    {"neck", "Amuleto"},
    {"ring", "Anel"},
    {"backpack", "Mochila"},
    {"ammo", "Munição"},
    {"potion", "Poção"},
    {"food", "Comida"},
    {"loot", "Espólio"},
    {"rune", "Runa"},
    {"token", "Ficha de troca"},
    {"furniture", "Móvel da casa"},
    {"quest", "Item de missão"},
};

// A weapon finds its row through its `wtype`. The ranges for bow, wand and rod, 6, 4 and 4, also
// stand on each such weapon in ITEM_ROWS; these are separate copies, so changing one leaves the
// other as it was. A field left out, such as `sound` for melee, keeps the default of WeaponType.
constexpr WeaponType WEAPON_TYPE_ROWS[] = {
    {.wtype = "melee", .skill = "espada", .missile = 0, .element = "fisico", .range = 1},
    {.wtype = "bow", .skill = "distancia", .missile = 2, .element = "fisico", .range = 6, .sound = "bow"},
    {.wtype = "wand", .skill = "magia", .missile = 4, .element = "energia", .range = 4, .sound = "spell", .pitch = 0.15,
     .train = 4.0},
    {.wtype = "rod", .skill = "magia", .missile = 13, .element = "terra", .range = 4, .sound = "spell", .pitch = 0.15,
     .train = 4.0},
};

// Until the sprite catalogue is wired in, only the icon pack has pictures.
class IconPackOnly final : public ItemImageSource {
public:
    // Null means no picture. pack_icon() is inherited from the base class, so items with an `icon`
    // path still get theirs.
    std::shared_ptr<const Image> item_sprite(int) const override { return nullptr; }
};

// The process-wide picture state, reached from the world load on a worker as well. The source
// is read and changed only under the icons' lock.
struct IconCache {
    // Keyed by the item's key and not by its file path. A null entry is a valid one and records a
    // file that could not be read; sprite pictures are never entered.
    LockedCache<std::string, std::shared_ptr<const Image>> icons;
    // Must never be null, because icon_texture() calls through it without a test.
    // set_image_source() keeps this rule by putting an IconPackOnly in place of a null source.
    std::shared_ptr<const ItemImageSource> source = std::make_shared<IconPackOnly>();
};

// A local static is built on the first call, and if two threads arrive together the language makes
// one wait for the other. It also means that code running before main() finds the cache ready.
IconCache& icon_cache() {
    static IconCache cache;
    return cache;
}

std::string capitalised(std::string_view word) {
    std::string text(word);
    if (!text.empty()) {
        // toupper() accepts the values of an unsigned char, while a plain char may be negative for
        // the bytes of an accented letter, hence the cast. One byte is changed, which is enough
        // for the class words, as they begin with unaccented letters.
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// The separator goes between parts and never at the ends: "a" and "b" with ", " give "a, b", a
// single part comes back alone and no parts give empty text. describe() joins values and class
// names with commas, and its lines with a newline.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += parts[i];
    }
    return text;
}

}  // namespace

// constinit makes the compiler reject a table that it cannot build at compile time, so these four
// are ready before any run-time initialiser in another source file asks for them. The second
// template argument names the field that rows are looked up by.
constinit const ConstTable<ItemDef, &ItemDef::key> Items::ITEMS{ITEM_ROWS};
constinit const ConstTable<SlotName, &SlotName::slot> Items::SLOT_NAMES{SLOT_NAME_ROWS};
constinit const ConstTable<TypeLabel, &TypeLabel::type> Items::TYPE_PT{TYPE_ROWS};
constinit const ConstTable<WeaponType, &WeaponType::wtype> Items::WEAPON_TYPES{WEAPON_TYPE_ROWS};

std::shared_ptr<const Image> ItemImageSource::pack_icon(std::string_view path) const {
    // Icon paths in ITEM_ROWS, such as "assets/packs/item_icons/sword.png", are relative to the
    // data folder.
    const auto file = data_dir() / std::string(path);
    std::string error;
    auto image = Image::load_png(file, &error);
    // Reports the failure and returns null. icon_texture() stores that null, so the message is not
    // repeated for the same item until the source is replaced.
    if (!image) {
        std::cerr << "Items: cannot read the icon " << file.string() << ": " << error << '\n';
        return nullptr;
    }
    // The pixels are moved out of the load result, not copied. Being shared and const, one picture
    // can serve the cache and several callers at once.
    return std::make_shared<const Image>(std::move(*image));
}

// Gives a reference for an unknown key as well. Callers either test empty() on it or rely on its
// blank fields, as Furniture::is_furniture() does when it compares the type.
const ItemDef& Items::get_item(std::string_view key) { return ITEMS.get(key); }

std::shared_ptr<const Image> Items::icon_texture(std::string_view key) {
    const ItemDef& item = get_item(key);
    // Needs no lock, since the item table is constant; an unknown key returns before the cache is
    // touched.
    if (item.empty()) {
        return nullptr;
    }
    IconCache& cache = icon_cache();
    // The whole lookup runs under the lock, file reading included. Two threads asking for the same
    // new icon therefore read it once, but a slow read holds up the others. The source is called
    // in here too, so an item_sprite() that itself called icon_texture() would ask for the lock it
    // already holds.
    return cache.icons.with([&](auto& icons) -> std::shared_ptr<const Image> {
        // The `icon` path decides: a row that has one never reaches item_sprite(), even if it also
        // names a sprite.
        if (item.icon.empty()) {
            // Sprite pictures are cheap cuts of sheets already loaded: made on every call.
            return cache.source->item_sprite(item.sprite);
        }
        auto found = icons.find(key);
        if (found == icons.end()) {
            // A failed read is stored too, so a missing file is reported once, not every frame.
            found = icons.emplace(std::string(key), cache.source->pack_icon(item.icon)).first;
        }
        // The caller receives its own share of the picture, which therefore outlives a later
        // icons.clear().
        return found->second;
    });
}

int Items::sell_price(std::string_view key) {
    const ItemDef& item = get_item(key);
    // Has to come before the max() below, which would otherwise give a quest item or an unknown
    // key a price of at least 1.
    if (item.empty() || item.type == "quest") {
        return 0;
    }
    // Loot sells for its full table price, with no cut: minerio returns 14.
    if (item.type == "loot") {
        return item.price;
    }
    // Other items bring a third of their price, rounded down: espada_curta at 60 sells for 20.
    // flechas at 2 would come to 0, and max() lifts that to 1.
    return std::max(1, item.price / 3);
}

// Uses find(), which gives a null pointer for a missing row, so an unknown type can be told apart
// and handed back unchanged. The result owns its text, because t belongs to the caller.
std::string Items::type_name(std::string_view t) {
    const TypeLabel* label = TYPE_PT.find(t);
    return std::string(label != nullptr ? label->label : t);
}

// Builds up to four lines: name, values, classes and description, leaving out those with nothing
// to say. arco_curto gives "Arco Curto", then "Ataque 9, Alcance 6", then "Classes: Arqueiro".
std::string Items::describe(std::string_view key) {
    const ItemDef& item = get_item(key);
    if (item.empty()) {
        return "";
    }
    std::vector<std::string> lines{std::string(item.name)};
    std::vector<std::string> values;
    // The blank or plus sign before the number belongs to the label, and the suffix brings its own
    // blank: "Cura ", 70 and " de vida" give "Cura 70 de vida". Without them the words and the
    // number would run together.
    const auto add = [&values](const char* label, int value, const char* suffix = "") {
        values.push_back(label + std::to_string(value) + suffix);
    };
    // The order of these tests is the order of the values in the tooltip. A zero counts as absent
    // and is not shown.
    if (item.atk != 0) {
        add("Ataque ", item.atk);
    }
    // Compared with 1 and not with 0, because 1 is the ordinary melee reach and goes unsaid; a bow
    // shows "Alcance 6".
    if (item.range != 1) {
        add("Alcance ", item.range);
    }
    if (item.arm != 0) {
        add("Armadura ", item.arm);
    }
    // `mana` is the bonus an item gives and is shown with a plus sign. What a potion restores
    // stands in `mana_heal` and gets its own wording below: pocao_mana reads "Recupera 60 de
    // mana".
    if (item.mana != 0 && item.type != "potion") {
        add("Mana +", item.mana);
    }
    if (item.hp != 0) {
        add("Vida +", item.hp);
    }
    if (item.speed != 0) {
        add("Velocidade +", item.speed);
    }
    if (item.heal != 0) {
        add("Cura ", item.heal, " de vida");
    }
    if (item.mana_heal != 0) {
        add("Recupera ", item.mana_heal, " de mana");
    }
    // Tells the player where the piece goes. The choice rests on the same `wall` flag that
    // can_place() follows, so the text and the rule agree.
    if (item.type == "furniture") {
        values.emplace_back(item.wall ? "Enfeite de parede da casa" : "Móvel da casa");
    }
    // Without this test an item with nothing to list would show a blank line under its name.
    if (!values.empty()) {
        lines.push_back(joined(values, ", "));
    }
    // An empty class list adds no line: botas_couro names no class, so its tooltip is silent about
    // them.
    if (!item.classes.empty()) {
        std::vector<std::string> names;
        for (const std::string_view cls : item.classes) {
            names.push_back(capitalised(cls));
        }
        lines.push_back("Classes: " + joined(names, ", "));
    }
    // The free text comes last and is shown as written in the table, without any line breaks
    // added.
    if (!item.desc.empty()) {
        lines.emplace_back(item.desc);
    }
    // No newline follows the last line, so the caller can put the text straight into a box.
    return joined(lines, "\n");
}

void Items::set_image_source(std::shared_ptr<const ItemImageSource> source) {
    IconCache& cache = icon_cache();
    cache.icons.with([&](auto& icons) {
        // Null brings back the icon-pack source, so the pointer in the cache stays valid. The
        // change happens under the icons' lock, so no icon_texture() call can see the new source
        // together with the old icons.
        cache.source = source != nullptr ? std::move(source) : std::make_shared<IconPackOnly>();
        // Stored icons, and stored failures, came from the source before this one; left in place,
        // they would go on being returned for their keys. Pictures already handed out live on
        // through their own shares.
        icons.clear();
    });
}

// The comparison is exact and case-sensitive, and a type found nowhere in the list gives false.
bool Items::is_slot(std::string_view type) {
    return std::find(SLOTS.begin(), SLOTS.end(), type) != SLOTS.end();
}

}  // namespace quelmar
