/*
 * Turns a level and a few flags into everything that defines a monster. Health, damage, armour,
 * experience and gold are computed, while drops, looks and special traits are copied or looked up.
 * The tables are joined by display name, accents included: get_def finds the raw row, build_def
 * works out the numbers and pulls group, multipliers, condition, healing and minion from the side
 * tables, and the finished record goes into one locked cache. Apart from that cache, filled on
 * demand, the data is constant. A name missing from a side table raises no error; the monster just
 * gets the default for that trait.
 */
#include "data/monster_db.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/locked_cache.hpp"

namespace quelmar {

namespace {

// Drops of each monster, in the order of the monster table.
constexpr LootRow LOOT_0[] = {{"osso", 0.3, 1, 1}};  // Gato Selvagem
// The number in the array's name ties it to the monster only through the .loot entry in DEF_ROWS.
// The comment beside or above each array is the quickest check that the right one is wired up.
constexpr LootRow LOOT_1[] = {{"carne", 0.75, 1, 2}};  // Porco
constexpr LootRow LOOT_2[] = {{"pena_negra", 0.5, 1, 2}};  // Corvo
constexpr LootRow LOOT_3[] = {{"osso", 0.4, 1, 1}, {"maca", 0.2, 1, 1}};  // Rato Gigante
// Capitão Ratazana
constexpr LootRow LOOT_4[] = {
    {"capuz_couro", 1.0, 1, 1}, {"pocao_vida", 1.0, 3, 3}, {"espada_curta", 0.4, 1, 1},
};
// Goblin
constexpr LootRow LOOT_5[] = {
    {"maca", 0.3, 1, 2}, {"espada_curta", 0.05, 1, 1}, {"capuz_couro", 0.06, 1, 1},
    {"calca_couro", 0.05, 1, 1},
};
constexpr LootRow LOOT_6[] = {{"couro", 0.25, 1, 1}, {"carne", 0.5, 1, 1}};  // Lobo
// Ocultista Novato
constexpr LootRow LOOT_7[] = {
    {"pocao_mana", 0.2, 1, 1}, {"chapeu_mago", 0.03, 1, 1},
};
// Mestre do Véu
constexpr LootRow LOOT_8[] = {
    {"grimorio", 0.5, 1, 1}, {"cota_malha", 0.5, 1, 1}, {"pocao_mana", 1.0, 4, 4},
};
// Chances in a list are not shares of one draw: these two add up to 1.4, and several bosses have
// more than one entry at 1.0. Adding a drop therefore needs no rebalancing of the others.
constexpr LootRow LOOT_9[] = {{"carne", 0.9, 1, 3}, {"couro", 0.5, 1, 1}};  // Urso
constexpr LootRow LOOT_10[] = {{"ferrao", 0.45, 1, 1}};  // Vespa Gigante
// Goblin Xamã
constexpr LootRow LOOT_11[] = {
    {"bastao_jade", 0.03, 1, 1}, {"pocao_mana", 0.2, 1, 1},
};
// Garra-Negra
constexpr LootRow LOOT_12[] = {
    {"frag_floresta", 1.0, 1, 1}, {"maca_guerra", 0.35, 1, 1}, {"arco_elfico", 0.35, 1, 1},
    {"botas_ferro", 0.5, 1, 1},
};
constexpr LootRow LOOT_13[] = {{"carne", 0.4, 1, 1}};  // Caranguejo
// Pirata
constexpr LootRow LOOT_14[] = {
    {"machado", 0.04, 1, 1}, {"pocao_vida", 0.2, 1, 1}, {"rubi", 0.02, 1, 1},
};
// Amazona
constexpr LootRow LOOT_15[] = {
    {"arco_longo", 0.04, 1, 1}, {"botas_viajante", 0.03, 1, 1}, {"calca_malha", 0.05, 1, 1},
    {"botas_couro", 0.08, 1, 1}, {"pocao_vida", 0.2, 1, 1},
};
// Rainha Ysolde
constexpr LootRow LOOT_16[] = {
    {"frag_costa", 1.0, 1, 1}, {"botas_vento", 0.35, 1, 1}, {"colete_rastreador", 0.35, 1, 1},
    {"tomo_antigo", 0.35, 1, 1}, {"escudo_real", 0.3, 1, 1},
};
constexpr LootRow LOOT_17[] = {{"seda", 0.4, 1, 2}, {"pocao_vida", 0.08, 1, 1}};  // Escolopendra
// Homem-Lagarto
constexpr LootRow LOOT_18[] = {
    {"escama", 0.5, 1, 2}, {"machado", 0.05, 1, 1}, {"cota_malha", 0.04, 1, 1},
    {"arco_longo", 0.03, 1, 1},
};
constexpr LootRow LOOT_19[] = {{"seda", 0.5, 1, 3}, {"rubi", 0.04, 1, 1}};  // Múmia
// Skarr, o Rei Lagarto
constexpr LootRow LOOT_20[] = {
    {"frag_deserto", 1.0, 1, 1}, {"armadura_placas", 0.4, 1, 1}, {"besta_runica", 0.35, 1, 1},
    {"cajado_rubi", 0.35, 1, 1}, {"cajado_ancestral", 0.35, 1, 1},
};
constexpr LootRow LOOT_21[] = {{"ferrao", 0.3, 1, 1}};  // Besouro do Pântano
// Ocultista
constexpr LootRow LOOT_22[] = {
    {"varinha_safira", 0.04, 1, 1}, {"bastao_jade", 0.04, 1, 1}, {"chapeu_mago", 0.06, 1, 1},
    {"pocao_mana", 0.25, 1, 2},
};
// Espectro
constexpr LootRow LOOT_23[] = {
    {"essencia", 0.4, 1, 1}, {"tunica_mago", 0.04, 1, 1}, {"manto_druida", 0.04, 1, 1},
    {"pocao_vida_g", 0.1, 1, 1},
};
// Lamento
constexpr LootRow LOOT_24[] = {
    {"frag_pantano", 1.0, 1, 1}, {"manto_sombras", 0.4, 1, 1}, {"elmo_cavaleiro", 0.4, 1, 1},
    {"calca_placas", 0.4, 1, 1}, {"botas_velozes", 0.25, 1, 1},
};
constexpr LootRow LOOT_25[] = {{"engrenagem", 0.3, 1, 1}, {"rubi", 0.05, 1, 1}};  // Golem de Pedra
// Javali Mecânico
constexpr LootRow LOOT_26[] = {
    {"engrenagem", 0.5, 1, 2}, {"escudo_ferro", 0.06, 1, 1}, {"elmo_ferro", 0.06, 1, 1},
    {"espada_longa", 0.04, 1, 1},
};
// Anão Renegado
constexpr LootRow LOOT_27[] = {
    {"armadura_placas", 0.02, 1, 1}, {"pocao_vida_g", 0.2, 1, 1}, {"rubi", 0.06, 1, 1},
};
// Súcubo
constexpr LootRow LOOT_28[] = {
    {"manto_sombras", 0.03, 1, 1}, {"tomo_antigo", 0.03, 1, 1}, {"pocao_vida_g", 0.3, 1, 1},
    {"lamina_cristal", 0.03, 1, 1}, {"arco_elfico", 0.03, 1, 1}, {"rubi", 0.1, 1, 1},
};
// Morwen, a Feiticeira
constexpr LootRow LOOT_29[] = {
    {"armadura_dourada", 0.5, 1, 1}, {"lamina_cristal", 0.4, 1, 1}, {"besta_runica", 0.4, 1, 1},
    {"escudo_ferro_negro", 0.25, 1, 1}, {"botas_ferro_negro", 0.2, 1, 1},
    {"tomo_ferro_negro", 0.2, 1, 1}, {"rubi", 1.0, 2, 4},
};
constexpr LootRow LOOT_30[] = {{"couro", 0.4, 1, 2}};  // Lobo de Gelo
// Yeti
constexpr LootRow LOOT_31[] = {
    {"carne", 0.8, 2, 4}, {"couro", 0.6, 1, 2}, {"pocao_vida_g", 0.15, 1, 1},
};
// Espectro Gelado
constexpr LootRow LOOT_32[] = {
    {"essencia", 0.5, 1, 2}, {"manto_sombras", 0.03, 1, 1},
};
// Kryos, General do Gelo
constexpr LootRow LOOT_33[] = {
    {"espada_aurora", 0.15, 1, 1}, {"arco_aurora", 0.15, 1, 1}, {"botas_aurora", 0.12, 1, 1},
    {"elmo_ferro_negro", 0.3, 1, 1}, {"calca_ferro_negro", 0.3, 1, 1},
    {"besta_ferro_negro", 0.15, 1, 1}, {"calca_placas", 0.5, 1, 1}, {"rubi", 1.0, 3, 5},
};
constexpr LootRow LOOT_34[] = {{"rubi", 0.12, 1, 1}};  // Elemental de Fogo
// Dragão Jovem
constexpr LootRow LOOT_35[] = {
    {"escama", 0.8, 2, 4}, {"armadura_dourada", 0.02, 1, 1}, {"pocao_vida_g", 0.3, 1, 2},
};
// Pyrrha, General do Fogo
constexpr LootRow LOOT_36[] = {
    {"cajado_aurora", 0.2, 1, 1}, {"bastao_aurora", 0.2, 1, 1}, {"botas_aurora", 0.12, 1, 1},
    {"armadura_ferro_negro", 0.3, 1, 1}, {"machado_ferro_negro", 0.2, 1, 1},
    {"cajado_ferro_negro", 0.2, 1, 1}, {"armadura_dourada", 0.5, 1, 1}, {"rubi", 1.0, 4, 6},
};
// With the counts 1 and 2, a successful drop gives one or two pieces. The chance decides whether
// the item drops, the last two numbers how many.
constexpr LootRow LOOT_37[] = {{"rubi", 0.2, 1, 2}, {"pocao_vida_g", 0.4, 1, 2}};  // Demônio
constexpr LootRow LOOT_38[] = {{"essencia", 0.8, 2, 3}};  // Sombra
// Titã de Pedra
constexpr LootRow LOOT_39[] = {
    {"armadura_ferro_negro", 0.3, 1, 1}, {"escudo_ferro_negro", 0.3, 1, 1},
    {"botas_aurora", 0.25, 1, 1}, {"rubi", 1.0, 5, 8}, {"essencia", 1.0, 3, 5},
};
// Dragão Ancião
constexpr LootRow LOOT_40[] = {
    {"espada_aurora", 0.3, 1, 1}, {"arco_aurora", 0.3, 1, 1}, {"cajado_aurora", 0.3, 1, 1},
    {"bastao_aurora", 0.3, 1, 1}, {"machado_ferro_negro", 0.3, 1, 1}, {"rubi", 1.0, 8, 12},
};
// Hidra de Morvath
constexpr LootRow LOOT_41[] = {
    {"manto_sombras", 0.5, 1, 1}, {"tomo_ferro_negro", 0.3, 1, 1}, {"besta_ferro_negro", 0.3, 1, 1},
    {"pocao_vida_g", 1.0, 5, 10}, {"rubi", 1.0, 4, 6},
};
// Vorthak, o Devorador
constexpr LootRow LOOT_42[] = {
    {"espada_aurora", 0.3, 1, 1}, {"arco_aurora", 0.3, 1, 1}, {"cajado_aurora", 0.3, 1, 1},
    {"bastao_aurora", 0.3, 1, 1}, {"botas_aurora", 0.4, 1, 1}, {"espada_ferro_negro", 0.35, 1, 1},
    {"armadura_ferro_negro", 0.25, 1, 1}, {"besta_ferro_negro", 0.25, 1, 1},
    {"cajado_ferro_negro", 0.25, 1, 1}, {"tomo_ferro_negro", 0.25, 1, 1},
    {"botas_ferro_negro", 0.25, 1, 1}, {"rubi", 1.0, 6, 10},
};

// Columns are name, level, look, tint and options. The options must keep the order of the fields
// in MonsterOptions (loot, corpse, speed, boss, world, final, range, missile), since designated
// initialisers out of order do not compile. Monsters may share a look and differ by tint: Lobo and
// Lobo de Gelo both use 1. Each key in MainStory::FRAGMENTS drops at chance 1 from one boss here:
// Garra-Negra, Rainha Ysolde, Skarr and Lamento. Renaming a monster means renaming it in the
// group, condition, summon, alias and healer lists too.
constexpr MonsterEntry DEF_ROWS[] = {
    {"Gato Selvagem", {1, 1, std::nullopt, {.loot = LOOT_0, .corpse = 2230}}},
    {"Porco", {2, 6, std::nullopt, {.loot = LOOT_1, .corpse = 2228, .speed = 130}}},
    {"Corvo", {2, 9, std::nullopt, {.loot = LOOT_2, .corpse = 2229, .speed = 230}}},
    {"Rato Gigante", {4, 1, Color{0.75f, 0.6f, 0.45f}, {.loot = LOOT_3, .corpse = 2230}}},
    {"Capitão Ratazana", {8, 1, Color{0.6f, 0.45f, 0.3f}, {.loot = LOOT_4, .boss = true}}},
    {"Goblin", {9, 7, std::nullopt, {.loot = LOOT_5, .corpse = 2237}}},
    {"Lobo", {12, 1, Color{0.55f, 0.55f, 0.6f}, {.loot = LOOT_6, .speed = 220}}},
    {"Ocultista Novato", {16, 10, Color{1.15f, 1.1f, 1.0f},
     {.loot = LOOT_7, .corpse = 2232, .range = 4, .missile = 4}}},
    {"Mestre do Véu", {24, 10, Color{0.75f, 0.5f, 1.1f},
     {.loot = LOOT_8, .boss = true, .range = 4, .missile = 4}}},
    {"Urso", {18, 12, std::nullopt, {.loot = LOOT_9, .corpse = 2227}}},
    {"Vespa Gigante", {20, 14, std::nullopt, {.loot = LOOT_10, .corpse = 2241, .speed = 250}}},
    {"Goblin Xamã", {24, 7, Color{0.6f, 0.8f, 1.2f},
     {.loot = LOOT_11, .corpse = 2237, .range = 4, .missile = 5}}},
    {"Garra-Negra", {32, 12, Color{0.55f, 0.45f, 0.4f},
     {.loot = LOOT_12, .corpse = 2227, .boss = true}}},
    {"Caranguejo", {22, 13, Color{1.3f, 0.55f, 0.45f}, {.loot = LOOT_13, .speed = 140}}},
    {"Pirata", {28, 17, Color{0.9f, 0.75f, 0.6f}, {.loot = LOOT_14}}},
    {"Amazona", {32, 19, std::nullopt,
     {.loot = LOOT_15, .corpse = 2240, .range = 4, .missile = 2}}},
    {"Rainha Ysolde", {40, 19, Color{1.0f, 0.85f, 0.5f},
     {.loot = LOOT_16, .corpse = 2240, .boss = true, .range = 5, .missile = 3}}},
    {"Escolopendra", {34, 13, std::nullopt, {.loot = LOOT_17, .corpse = 2236}}},
    {"Homem-Lagarto", {42, 46, std::nullopt, {.loot = LOOT_18, .corpse = 2243}}},
    {"Múmia", {48, 5, Color{1.2f, 1.05f, 0.75f}, {.loot = LOOT_19}}},
    {"Skarr, o Rei Lagarto", {55, 46, Color{1.0f, 0.55f, 0.45f},
     {.loot = LOOT_20, .corpse = 2243, .boss = true}}},
    {"Besouro do Pântano", {44, 8, Color{0.7f, 1.0f, 0.6f}, {.loot = LOOT_21}}},
    {"Ocultista", {52, 10, std::nullopt,
     {.loot = LOOT_22, .corpse = 2232, .range = 4, .missile = 4}}},
    {"Espectro", {58, 5, std::nullopt, {.loot = LOOT_23, .speed = 200}}},
    {"Lamento", {66, 5, Color{0.6f, 0.5f, 1.0f},
     {.loot = LOOT_24, .boss = true, .range = 4, .missile = 13}}},
    {"Golem de Pedra", {60, 11, Color{0.75f, 0.75f, 0.8f}, {.loot = LOOT_25, .speed = 150}}},
    {"Javali Mecânico", {66, 11, std::nullopt, {.loot = LOOT_26, .corpse = 2233}}},
    {"Anão Renegado", {72, 45, Color{0.9f, 0.7f, 0.55f}, {.loot = LOOT_27}}},
    {"Súcubo", {80, 2, std::nullopt, {.loot = LOOT_28, .corpse = 2246, .range = 4, .missile = 11}}},
    {"Morwen, a Feiticeira", {85, 2, Color{0.75f, 0.35f, 1.0f},
     {.loot = LOOT_29, .corpse = 2246, .boss = true, .range = 5, .missile = 11}}},
    {"Lobo de Gelo", {76, 1, Color{0.75f, 0.9f, 1.3f}, {.loot = LOOT_30, .speed = 230}}},
    {"Yeti", {88, 12, Color{1.3f, 1.3f, 1.45f}, {.loot = LOOT_31}}},
    {"Espectro Gelado", {96, 5, Color{0.6f, 0.9f, 1.3f},
     {.loot = LOOT_32, .range = 4, .missile = 13}}},
    {"Kryos, General do Gelo", {108, 5, Color{0.45f, 0.8f, 1.4f},
     {.loot = LOOT_33, .boss = true, .range = 5, .missile = 13}}},
    {"Elemental de Fogo", {96, 5, Color{1.5f, 0.6f, 0.25f},
     {.loot = LOOT_34, .speed = 210, .range = 3, .missile = 4}}},
    {"Dragão Jovem", {110, 25, Color{1.3f, 0.55f, 0.4f},
     {.loot = LOOT_35, .range = 3, .missile = 11}}},
    {"Pyrrha, General do Fogo", {125, 2, Color{1.5f, 0.6f, 0.3f},
     {.loot = LOOT_36, .boss = true, .range = 5, .missile = 11}}},
    {"Demônio", {128, 2, Color{0.8f, 0.3f, 0.3f}, {.loot = LOOT_37, .range = 4, .missile = 11}}},
    {"Sombra", {136, 5, Color{0.35f, 0.3f, 0.45f}, {.loot = LOOT_38, .speed = 240}}},
    {"Titã de Pedra", {140, 11, Color{0.55f, 0.5f, 0.45f},
     {.loot = LOOT_39, .speed = 160, .boss = true, .world = true}}},
    {"Dragão Ancião", {160, 25, Color{1.0f, 0.8f, 0.35f},
     {.loot = LOOT_40, .boss = true, .world = true, .range = 4, .missile = 11}}},
    {"Hidra de Morvath", {130, 25, Color{0.45f, 0.9f, 0.5f},
     {.loot = LOOT_41, .boss = true, .world = true, .range = 3, .missile = 13}}},
    {"Vorthak, o Devorador", {150, 25, Color{0.55f, 0.3f, 0.8f},
     {.loot = LOOT_42, .boss = true, .final = true, .range = 5, .missile = 11}}},
};

// Every monster of DEF_ROWS has a row here, in the same order. A new monster left out would count
// as "humano" and take plain damage from all elements. The group follows neither the look nor the
// name: Espectro Gelado is "morto_vivo", so ice has no special effect on it.
constexpr NamePair GROUP_ROWS[] = {
    {"Gato Selvagem", "fera"},
    {"Porco", "fera"},
    {"Corvo", "fera"},
    {"Rato Gigante", "fera"},
    {"Capitão Ratazana", "fera"},
    {"Goblin", "humano"},
    {"Lobo", "fera"},
    {"Ocultista Novato", "humano"},
    {"Mestre do Véu", "humano"},
    {"Urso", "fera"},
    {"Vespa Gigante", "inseto"},
    {"Goblin Xamã", "humano"},
    {"Garra-Negra", "fera"},
    {"Caranguejo", "inseto"},
    {"Pirata", "humano"},
    {"Amazona", "humano"},
    {"Rainha Ysolde", "humano"},
    {"Escolopendra", "inseto"},
    {"Homem-Lagarto", "reptil"},
    {"Múmia", "morto_vivo"},
    {"Skarr, o Rei Lagarto", "reptil"},
    {"Besouro do Pântano", "inseto"},
    {"Ocultista", "humano"},
    {"Espectro", "morto_vivo"},
    {"Lamento", "morto_vivo"},
    {"Golem de Pedra", "construto"},
    {"Javali Mecânico", "construto"},
    {"Anão Renegado", "humano"},
    {"Súcubo", "demonio"},
    {"Morwen, a Feiticeira", "humano"},
    {"Lobo de Gelo", "gelo"},
    {"Yeti", "gelo"},
    {"Espectro Gelado", "morto_vivo"},
    {"Kryos, General do Gelo", "gelo"},
    {"Elemental de Fogo", "fogo"},
    {"Dragão Jovem", "fogo"},
    {"Pyrrha, General do Fogo", "fogo"},
    {"Demônio", "demonio"},
    {"Sombra", "morto_vivo"},
    {"Titã de Pedra", "construto"},
    {"Dragão Ancião", "fogo"},
    {"Hidra de Morvath", "reptil"},
    {"Vorthak, o Devorador", "demonio"},
};

// Being listed here is what gives a monster a condition; the group plays no part. Golem de Pedra
// stuns while Javali Mecânico, also "construto", inflicts nothing.
constexpr NamePair COND_ROWS[] = {
    {"Lobo", "sangramento"},
    {"Urso", "sangramento"},
    {"Vespa Gigante", "veneno"},
    {"Garra-Negra", "sangramento"},
    {"Escolopendra", "veneno"},
    {"Homem-Lagarto", "sangramento"},
    {"Besouro do Pântano", "veneno"},
    {"Golem de Pedra", "atordoamento"},
    {"Lobo de Gelo", "congelamento"},
    {"Yeti", "congelamento"},
    {"Espectro Gelado", "congelamento"},
    {"Kryos, General do Gelo", "congelamento"},
    {"Elemental de Fogo", "queimadura"},
    {"Dragão Jovem", "queimadura"},
    {"Pyrrha, General do Fogo", "queimadura"},
    {"Demônio", "queimadura"},
    {"Titã de Pedra", "atordoamento"},
    {"Dragão Ancião", "queimadura"},
    {"Hidra de Morvath", "veneno"},
};

// The unaccented key is what the multiplier lists compare with, and the value is for display only.
// Writing "físico" in a multiplier list would match nothing and leave the factor at 1.
constexpr NamePair ELEM_NAME_ROWS[] = {
    {"fisico", "físico"}, {"fogo", "fogo"},       {"gelo", "gelo"},   {"terra", "terra"},
    {"energia", "energia"}, {"sagrado", "sagrado"}, {"morte", "morte"},
};

// Group order is the order in which windows list weaknesses and resistances.
constexpr ElementMultiplier RES_MORTO_VIVO[] = {{"sagrado", 1.25}, {"morte", 0.5}, {"fisico", 0.85}, {"fogo", 1.1}};
// Factors below 1 are resistances, above 1 weaknesses. A hit of 100 on this group becomes 20 with
// "fogo", 135 with "gelo", and stays 100 with "energia", which the list leaves out.
constexpr ElementMultiplier RES_FOGO[] = {{"fogo", 0.2}, {"gelo", 1.35}, {"terra", 1.1}};
// Mirrors the fire group for the fire and ice pair; only the third entry differs, "energia" here
// against "terra" there.
constexpr ElementMultiplier RES_GELO[] = {{"gelo", 0.2}, {"fogo", 1.35}, {"energia", 1.1}};
constexpr ElementMultiplier RES_DEMONIO[] = {{"sagrado", 1.3}, {"fogo", 0.6}, {"morte", 0.7}};
constexpr ElementMultiplier RES_FERA[] = {{"fogo", 1.15}, {"terra", 0.9}};
constexpr ElementMultiplier RES_INSETO[] = {{"terra", 0.7}, {"fogo", 1.25}, {"gelo", 1.1}};
// The strongest physical resistance of all the groups; "morto_vivo" is the only other one with a
// "fisico" entry, at 0.85.
constexpr ElementMultiplier RES_CONSTRUTO[] = {{"fisico", 0.7}, {"energia", 1.35}, {"terra", 1.1}};
constexpr ElementMultiplier RES_REPTIL[] = {{"gelo", 1.25}, {"terra", 0.85}};

// Every group named in GROUP_ROWS needs an entry here, because resist looks the group up without
// checking first. "humano" has no multipliers but must stay: it is also what group_of falls back
// to.
constexpr CreatureGroup GROUP_TABLE[] = {
    {"morto_vivo", RES_MORTO_VIVO}, {"fogo", RES_FOGO}, {"gelo", RES_GELO},
    {"demonio", RES_DEMONIO},       {"fera", RES_FERA}, {"inseto", RES_INSETO},
    {"construto", RES_CONSTRUTO},   {"humano", {}},     {"reptil", RES_REPTIL},
};

// Boss on the left, minion on the right, both spelled as in DEF_ROWS. Each minion is of a lower
// level than its boss, and none is a key itself, so a summoned monster calls nobody in turn.
constexpr NamePair SUMMON_ROWS[] = {
    {"Mestre do Véu", "Ocultista Novato"},
    {"Lamento", "Espectro"},
    {"Morwen, a Feiticeira", "Súcubo"},
    {"Rainha Ysolde", "Amazona"},
    {"Skarr, o Rei Lagarto", "Homem-Lagarto"},
    {"Vorthak, o Devorador", "Demônio"},
    {"Garra-Negra", "Urso"},
    {"Capitão Ratazana", "Rato Gigante"},
    {"Kryos, General do Gelo", "Lobo de Gelo"},
    {"Pyrrha, General do Fogo", "Elemental de Fogo"},
};

// English creature names that spawn files may use.
constexpr NamePair ALIAS_ROWS[] = {
    {"Cat", "Gato Selvagem"},
    {"Pig", "Porco"},
    {"Crow", "Corvo"},
    {"Domestic Bear", "Urso"},
    {"Scolopendra", "Escolopendra"},
    {"Vespidae", "Vespa Gigante"},
    {"Lizardman", "Homem-Lagarto"},
    {"Amazon", "Amazona"},
    {"Wraith", "Espectro"},
    {"Goblin", "Goblin"},
    {"Mechanical Boar", "Javali Mecânico"},
    {"Mechanical Tactician", "Golem de Pedra"},
    {"Mechanical Magus", "Ocultista Novato"},
    {"Succubus", "Súcubo"},
    {"Coleoptera", "Besouro do Pântano"},
    {"Occultist", "Ocultista"},
};

// Derived definitions live for the life of the process; the world loads on a background thread
// while the main loop may already ask, hence the lock.
LockedCache<std::string, std::shared_ptr<const MonsterDef>>& def_cache() {
    // Created on the first call, which the language makes safe across threads. This also lets
    // static initialisers in other source files call get_def without depending on initialisation
    // order.
    static LockedCache<std::string, std::shared_ptr<const MonsterDef>> cache;
    return cache;
}

// Whole part, as the formulas ask: truncation toward zero.
int whole(double value) { return static_cast<int>(value); }

}  // namespace

// constinit makes the compiler reject the table unless it is ready before any code runs, so no
// start-up order between source files can expose it half built. The same holds for the tables
// below.
constinit const MonsterDB::Table MonsterDB::DEFS{DEF_ROWS};
constinit const MonsterDB::Pairs MonsterDB::ELEM_NAMES{ELEM_NAME_ROWS};
constinit const ConstTable<CreatureGroup, &CreatureGroup::name> MonsterDB::GROUPS{GROUP_TABLE};
constinit const MonsterDB::Pairs MonsterDB::GROUP_OF{GROUP_ROWS};
constinit const MonsterDB::Pairs MonsterDB::COND_OF{COND_ROWS};
constinit const MonsterDB::Pairs MonsterDB::SUMMONS{SUMMON_ROWS};
// get_def does not look here, so a caller holding an English name translates it first: "Pig" gives
// "Porco", whereas get_def("Pig") returns the empty record. "Goblin" maps to itself because the
// name is the same in both languages.
constinit const MonsterDB::Pairs MonsterDB::ALIASES{ALIAS_ROWS};

// Linear search with an exact match; the first entry wins if an element is listed twice. An empty
// list gives 1 for every element, which is how "humano" comes to have neither weakness nor
// resistance.
double multiplier_for(std::span<const ElementMultiplier> multipliers, std::string_view element) {
    for (const ElementMultiplier& entry : multipliers) {
        if (entry.element == element) {
            return entry.factor;
        }
    }
    return 1.0;
}

// Checks the same table as get_def, and every row there has a level of at least 1. A true answer
// thus means get_def returns a record whose empty() is false.
bool MonsterDB::has(std::string_view name) { return DEFS.contains(name); }

std::string_view MonsterDB::group_of(std::string_view name) {
    const NamePair* entry = GROUP_OF.find(name);
    // An unknown monster and a real "humano" give the same answer; call has first when the
    // difference matters.
    return entry != nullptr ? entry->value : std::string_view{"humano"};
}

// Goes from name to group to multipliers. The span points into the constant group tables, so it
// stays valid and nothing has to be freed.
std::span<const ElementMultiplier> MonsterDB::resist(std::string_view name) {
    return GROUPS.get(group_of(name)).multipliers;
}

// Computes the full record from one row. The arithmetic runs in double and each result is cut to a
// whole number once, at the end, so the boss factors apply to the unrounded value. Take Capitão
// Ratazana, level 8 and boss: health is about 98.73 times 9, giving 888, where cutting first would
// give 882. The name is needed beside the row because the side tables are keyed by it.
MonsterDef MonsterDB::build_def(std::string_view name, const MonsterRow& row) {
    const MonsterOptions& opt = row.options;
    const double lvl = row.lvl;
    // Health factors multiply: a world boss, which also has the boss flag, gets 9 times 3, so 27
    // times the health of an ordinary monster of its level.
    const double b = opt.boss ? 9.0 : 1.0;
    const double w = opt.world ? 3.0 : 1.0;

    MonsterDef def;
    def.lvl = row.lvl;
    def.look = row.look;
    // Ocultista Novato at level 16: 16 to the power 1.25 is 32, times 6 is 192, plus 18 gives 210.
    def.hp = whole((18.0 + std::pow(lvl, 1.25) * 6.0) * b * w);
    // Level 16 gives 5 + 35.2 = 40.2, cut to 40. The world flag does not raise damage, only
    // health.
    def.dmg = whole((5.0 + lvl * 2.2) * (opt.boss ? 1.5 : 1.0));
    def.arm = whole(lvl / 6.0);
    // Up to level 30 the divisor is 1; above it grows by 1 every 40 levels and slows the steep
    // rise of experience. At level 110 it is 1 + 80 / 40 = 3. The max keeps lower levels from
    // getting a divisor under 1, which would inflate their reward.
    def.xp = whole((6.0 + 2.5 * std::pow(lvl, 1.8)) * (opt.boss ? 12.0 : 1.0) /
                   (1.0 + std::max(0.0, lvl - 30.0) / 40.0));
    // A speed in the row replaces the formula. Otherwise it is 150 plus the level, stopping at 230
    // from level 80 on: Goblin at level 9 gets 159, Yeti at level 88 gets 230.
    def.speed = opt.speed.value_or(150 + std::min(row.lvl, 80));
    if (opt.boss) {
        def.gold = {4 * row.lvl, 8 * row.lvl};
    } else {
        // The lower bound can be zero: at level 1 the range is 0 to 4, while level 12 gives 3 to
        // 21. Bosses use whole multiples instead, so level 32 gives 128 to 256.
        def.gold = {whole(lvl * 0.3), whole(lvl * 1.5 + 3.0)};
    }
    def.loot.assign(opt.loot.begin(), opt.loot.end());
    def.corpse = opt.corpse;
    def.boss = opt.boss;
    def.tint = row.tint;
    // Range and missile stay absent when the row sets none; reach() then answers 1 tile.
    def.range = opt.range;
    def.missile = opt.missile;
    def.final = opt.final;
    def.world = opt.world;
    // Copied into the record in table order, because that order is the one windows show.
    const std::span<const ElementMultiplier> res = resist(name);
    def.res.assign(res.begin(), res.end());
    def.group = std::string(group_of(name));
    if (const NamePair* cond = COND_OF.find(name)) {
        def.cond = std::string(cond->value);
    }
    // Healing depends on the name being in HEALERS, not on an option in the row, so a renamed
    // healer quietly stops being one.
    def.healer = std::find(HEALERS.begin(), HEALERS.end(), name) != HEALERS.end();
    if (const NamePair* summon = SUMMONS.find(name)) {
        def.summon = std::string(summon->value);
    }
    // Half an hour, for every boss including world bosses and the final one. Other monsters keep
    // respawn unset, so callers must check it before reading the value.
    if (opt.boss) {
        def.respawn = 1800.0;
    }
    return def;
}

// Looks up the row before touching the cache, so unknown names never add entries to it. The record
// is built on demand and later calls for the same name share it; changing it for one monster on
// the map is not possible without a copy.
const MonsterDef& MonsterDB::get_def(std::string_view name) {
    // One shared object for all misses. Its level is 0, which is what empty() tests, so callers
    // need no null check.
    static const MonsterDef empty;
    const MonsterEntry* entry = DEFS.find(name);
    if (entry == nullptr) {
        return empty;
    }
    // The cache keeps every definition, so the reference outlives the copied pointer.
    return *def_cache().get(name, [&] { return std::make_shared<const MonsterDef>(build_def(name, entry->row)); });
}

}  // namespace quelmar
