/*
 * Holds five character classes as compile-time tables and answers two questions about their
 * spells: what one costs and which record belongs to a key. The spell and starting-item arrays
 * come first because the class rows name them, and the rows in turn feed the CLASSES table; FIST
 * is filled from a small array of its own. spell() goes from class key to row, from row to spell
 * array and from there to the record, while price() needs just the record's level. Neither
 * function changes any state, so they can be called in any order.
 */
#include "data/classes.hpp"

namespace quelmar {
namespace {

// Designated initialisers must follow the order in which SpellDef declares its members, and a
// member left out takes its default. Here power is written as 0.0 and the amounts stand in flat
// and per_lvl. At level 1 the spell costs nothing by price(). Like the arrays below, this one has
// to stay above CLASS_ROWS.
constexpr SpellDef APRENDIZ_SPELLS[] = {
    {.key = "primeiros_socorros", .name = "Primeiros Socorros", .kind = "heal", .lvl = 1, .mana = 20,
     .cd = 6.0, .element = "sagrado", .power = 0.0, .flat = 25, .per_lvl = 4, .effect = 8,
     .pfx_self = "geyser", .picon = 8},
};

// Rows rise by lvl, an order spell() does not depend on. Every "target" row sets melee, and no row
// sets missile. The heals set power and leave flat and per_lvl at their defaults. giratorio takes
// SpellDef's default radius, while the other aoe_self rows state 2 or 3. Buff rows carry buff and
// time in place of element and power. promo marks the rows from level 90 up.
constexpr SpellDef GUERREIRO_SPELLS[] = {
    {.key = "giratorio", .name = "Golpe Giratório", .kind = "aoe_self", .lvl = 1, .mana = 20, .cd = 4.0,
     .element = "fisico", .power = 1.4, .effect = 4, .pfx_self = "tornado", .picon = 9},
    {.key = "furia", .name = "Grito de Fúria", .kind = "heal", .lvl = 5, .mana = 30, .cd = 20.0,
     .element = "sagrado", .power = 0.3, .effect = 8},
    {.key = "pancada_escudo", .name = "Pancada de Escudo", .kind = "target", .lvl = 8, .mana = 25, .cd = 5.0,
     .element = "fisico", .power = 1.8, .melee = true, .effect = 12, .pfx_hit = "explosion", .picon = 5},
    {.key = "execucao", .name = "Execução", .kind = "target", .lvl = 12, .mana = 45, .cd = 8.0,
     .element = "fisico", .power = 2.6, .melee = true, .effect = 12, .pfx_hit = "explosion", .picon = 5},
    {.key = "corrida_g", .name = "Marcha de Guerra", .kind = "buff", .lvl = 14, .mana = 40, .cd = 30.0,
     .buff = "haste", .time = 20.0},
    {.key = "provocacao", .name = "Provocação", .kind = "buff", .lvl = 20, .mana = 35, .cd = 12.0,
     .buff = "taunt", .time = 0.0},
    {.key = "sismico", .name = "Golpe Sísmico", .kind = "aoe_self", .lvl = 28, .mana = 60, .cd = 10.0,
     .element = "terra", .power = 1.9, .radius = 2, .effect = 9, .pfx_area = "earth_spike", .picon = 7},
    {.key = "bravura", .name = "Bravura", .kind = "heal", .lvl = 34, .mana = 70, .cd = 25.0,
     .element = "sagrado", .power = 0.45, .effect = 8, .pfx_self = "geyser", .picon = 8},
    {.key = "muralha", .name = "Muralha de Aço", .kind = "buff", .lvl = 40, .mana = 70, .cd = 40.0,
     .buff = "steel", .time = 8.0},
    {.key = "corte", .name = "Corte Brutal", .kind = "target", .lvl = 50, .mana = 80, .cd = 9.0,
     .element = "fisico", .power = 3.4, .melee = true, .effect = 12, .pfx_hit = "explosion", .picon = 5},
    {.key = "redemoinho", .name = "Redemoinho de Lâminas", .kind = "aoe_self", .lvl = 65, .mana = 110,
     .cd = 12.0, .element = "fisico", .power = 2.4, .radius = 2, .effect = 4, .pfx_self = "tornado",
     .picon = 9},
    {.key = "terremoto", .name = "Terremoto", .kind = "aoe_self", .lvl = 75, .mana = 150, .cd = 14.0,
     .element = "terra", .power = 2.8, .radius = 3, .effect = 9, .pfx_area = "earth_spike", .picon = 7},
    {.key = "lamina_justa", .name = "Lâmina Justa", .kind = "target", .lvl = 80, .mana = 130, .cd = 10.0,
     .element = "sagrado", .power = 4.0, .melee = true, .effect = 13, .pfx_hit = "explosion", .picon = 5},
    {.key = "ira_campeao", .name = "Ira do Campeão", .kind = "target", .lvl = 90, .mana = 140, .cd = 15.0,
     .element = "sagrado", .power = 4.5, .melee = true, .promo = true, .effect = 12, .pfx_hit = "explosion",
     .picon = 5},
    {.key = "furia_titanica", .name = "Fúria Titânica", .kind = "aoe_self", .lvl = 100, .mana = 190,
     .cd = 14.0, .element = "fisico", .power = 3.2, .radius = 2, .promo = true, .effect = 4,
     .pfx_self = "tornado", .picon = 9},
    {.key = "vigor", .name = "Vigor do Campeão", .kind = "heal", .lvl = 110, .mana = 160, .cd = 30.0,
     .element = "sagrado", .power = 0.6, .promo = true, .effect = 8, .pfx_self = "geyser", .picon = 8},
    {.key = "golpe_final", .name = "Golpe Final", .kind = "target", .lvl = 125, .mana = 220, .cd = 16.0,
     .element = "fisico", .power = 5.5, .melee = true, .promo = true, .effect = 12, .pfx_hit = "explosion",
     .picon = 5},
    {.key = "tempestade_aco", .name = "Tempestade de Aço", .kind = "aoe_self", .lvl = 140, .mana = 280,
     .cd = 18.0, .element = "fisico", .power = 3.8, .radius = 3, .promo = true, .effect = 4,
     .pfx_self = "tornado", .picon = 9},
};

// Every attack row, target or aoe_target, names a missile, and none sets melee. No aoe_target row
// sets a radius, so they all take SpellDef's default. pmissile is optional beside missile:
// perfurante has the number alone, foco has 3 with "wind". Buff strings recur in other classes
// with a time per row: invis has 8.0 here and 10.0 for mago. promo begins at level 85, where
// chuva_fogo costs 85 * 85 * 12 + 150 = 86850.
constexpr SpellDef ARQUEIRO_SPELLS[] = {
    {.key = "perfurante", .name = "Flecha Perfurante", .kind = "target", .lvl = 1, .mana = 18, .cd = 3.0,
     .element = "fisico", .power = 2.0, .effect = 4, .missile = 2},
    {.key = "tiro_duplo", .name = "Tiro Duplo", .kind = "target", .lvl = 3, .mana = 15, .cd = 2.5,
     .element = "fisico", .power = 1.6, .effect = 4, .missile = 2},
    {.key = "chuva", .name = "Chuva de Flechas", .kind = "aoe_target", .lvl = 5, .mana = 40, .cd = 7.0,
     .element = "fisico", .power = 1.3, .effect = 5, .missile = 1},
    {.key = "cura_leve", .name = "Bandagem", .kind = "heal", .lvl = 8, .mana = 25, .cd = 8.0,
     .element = "sagrado", .power = 0.0, .flat = 30, .per_lvl = 4, .effect = 8, .pfx_self = "geyser",
     .picon = 8},
    {.key = "corrida_a", .name = "Passo Ligeiro", .kind = "buff", .lvl = 10, .mana = 35, .cd = 30.0,
     .buff = "haste", .time = 20.0},
    {.key = "foco", .name = "Tiro Mortal", .kind = "target", .lvl = 12, .mana = 55, .cd = 10.0,
     .element = "energia", .power = 3.4, .effect = 12, .missile = 3, .pmissile = "wind", .picon = 3},
    {.key = "flecha_gelo", .name = "Flecha Gélida", .kind = "target", .lvl = 18, .mana = 45, .cd = 4.0,
     .element = "gelo", .power = 2.4, .effect = 7, .missile = 13, .pmissile = "water", .picon = 2},
    {.key = "flecha_veneno", .name = "Flecha Venenosa", .kind = "target", .lvl = 22, .mana = 45, .cd = 5.0,
     .element = "terra", .power = 2.6, .effect = 9, .missile = 5, .pmissile = "rocks", .picon = 7},
    {.key = "armadilha", .name = "Armadilha", .kind = "buff", .lvl = 25, .mana = 50, .cd = 15.0,
     .buff = "trap", .time = 4.0},
    {.key = "flecha_fogo", .name = "Flecha Flamejante", .kind = "target", .lvl = 32, .mana = 70, .cd = 5.0,
     .element = "fogo", .power = 2.9, .effect = 11, .missile = 4, .pmissile = "fireball", .picon = 0},
    {.key = "olho_aguia", .name = "Olho de Águia", .kind = "buff", .lvl = 40, .mana = 80, .cd = 45.0,
     .buff = "eagle", .time = 15.0},
    {.key = "salva", .name = "Salva de Flechas", .kind = "aoe_target", .lvl = 45, .mana = 90, .cd = 9.0,
     .element = "fisico", .power = 2.0, .effect = 5, .missile = 1},
    {.key = "camuflagem", .name = "Camuflagem", .kind = "buff", .lvl = 52, .mana = 90, .cd = 45.0,
     .buff = "invis", .time = 8.0},
    {.key = "tempestade", .name = "Tempestade de Flechas", .kind = "aoe_target", .lvl = 60, .mana = 130,
     .cd = 12.0, .element = "energia", .power = 2.4, .effect = 5, .missile = 1, .pmissile = "wind",
     .pfx_area = "explosion", .picon = 3},
    {.key = "flecha_sagrada", .name = "Flecha Sagrada", .kind = "target", .lvl = 70, .mana = 110, .cd = 7.0,
     .element = "sagrado", .power = 3.8, .effect = 13, .missile = 2, .pfx_hit = "explosion", .picon = 5},
    {.key = "chuva_fogo", .name = "Chuva de Fogo", .kind = "aoe_target", .lvl = 85, .mana = 170, .cd = 12.0,
     .element = "fogo", .power = 2.9, .promo = true, .effect = 11, .missile = 4, .pmissile = "fireball",
     .pfx_area = "explosion", .picon = 0},
    {.key = "tiro_perfeito", .name = "Tiro Perfeito", .kind = "target", .lvl = 110, .mana = 200, .cd = 14.0,
     .element = "energia", .power = 5.2, .promo = true, .effect = 12, .missile = 3, .pmissile = "wind",
     .picon = 3},
    {.key = "furacao", .name = "Furacão de Flechas", .kind = "aoe_target", .lvl = 135, .mana = 260,
     .cd = 16.0, .element = "energia", .power = 3.6, .promo = true, .effect = 5, .missile = 1,
     .pmissile = "wind", .pfx_area = "explosion", .picon = 3},
};

// The target and aoe_target rows carry a missile; the aoe_self rows inferno, nova and
// inferno_maior carry a radius instead. runa_m is a "rune" row, which names "runa_fogo" and sets
// no element, power or effect. The compiler does not check such strings, so a misspelt one still
// builds. chama_negra and desintegrar pair their missile with pfx_hit instead of pmissile. promo
// begins at level 90.
constexpr SpellDef MAGO_SPELLS[] = {
    {.key = "bola_fogo", .name = "Bola de Fogo", .kind = "target", .lvl = 1, .mana = 20, .cd = 2.0,
     .element = "fogo", .power = 2.1, .effect = 11, .missile = 4, .pmissile = "fireball", .picon = 0},
    {.key = "faisca", .name = "Faísca", .kind = "target", .lvl = 3, .mana = 15, .cd = 2.0,
     .element = "energia", .power = 1.8, .effect = 12, .missile = 3, .pmissile = "wind", .picon = 3},
    {.key = "explosao", .name = "Explosão Arcana", .kind = "aoe_target", .lvl = 5, .mana = 55, .cd = 6.0,
     .element = "fogo", .power = 1.7, .effect = 3, .missile = 10, .pmissile = "fireball",
     .pfx_area = "explosion", .picon = 5},
    {.key = "raio", .name = "Raio", .kind = "target", .lvl = 8, .mana = 35, .cd = 3.0, .element = "energia",
     .power = 2.4, .effect = 12, .missile = 3, .pmissile = "wind", .picon = 3},
    {.key = "runa_m", .name = "Criar Runa de Fogo", .kind = "rune", .lvl = 10, .mana = 80, .cd = 5.0,
     .rune = "runa_fogo"},
    {.key = "inferno", .name = "Inferno", .kind = "aoe_self", .lvl = 12, .mana = 90, .cd = 12.0,
     .element = "fogo", .power = 2.4, .radius = 2, .effect = 11, .pfx_area = "molten_spear", .picon = 6},
    {.key = "corrida_m", .name = "Pés Velozes", .kind = "buff", .lvl = 15, .mana = 40, .cd = 30.0,
     .buff = "haste", .time = 20.0},
    {.key = "cura_mago", .name = "Cura Arcana", .kind = "heal", .lvl = 18, .mana = 45, .cd = 6.0,
     .element = "sagrado", .power = 0.0, .flat = 30, .per_lvl = 5, .effect = 8, .pfx_self = "geyser",
     .picon = 8},
    {.key = "escudo_mana", .name = "Escudo de Mana", .kind = "buff", .lvl = 20, .mana = 60, .cd = 30.0,
     .buff = "mana_shield", .time = 30.0},
    {.key = "cone_gelo", .name = "Cone de Gelo", .kind = "aoe_target", .lvl = 25, .mana = 75, .cd = 7.0,
     .element = "gelo", .power = 1.9, .effect = 7, .missile = 13, .pmissile = "water",
     .pfx_area = "molten_spear", .picon = 2},
    {.key = "invisivel", .name = "Invisibilidade", .kind = "buff", .lvl = 30, .mana = 70, .cd = 40.0,
     .buff = "invis", .time = 10.0},
    {.key = "relampago", .name = "Tempestade de Raios", .kind = "aoe_target", .lvl = 35, .mana = 110,
     .cd = 9.0, .element = "energia", .power = 2.1, .effect = 12, .missile = 3, .pmissile = "wind",
     .pfx_area = "explosion", .picon = 3},
    {.key = "meteoro", .name = "Meteoro", .kind = "aoe_target", .lvl = 45, .mana = 160, .cd = 15.0,
     .element = "fogo", .power = 3.3, .effect = 11, .missile = 4, .pmissile = "fireball",
     .pfx_area = "explosion", .picon = 6},
    {.key = "chama_negra", .name = "Chama Negra", .kind = "target", .lvl = 55, .mana = 120, .cd = 6.0,
     .element = "morte", .power = 3.6, .effect = 11, .missile = 4, .pfx_hit = "explosion", .picon = 6},
    {.key = "nova", .name = "Nova Arcana", .kind = "aoe_self", .lvl = 70, .mana = 170, .cd = 12.0,
     .element = "energia", .power = 2.8, .radius = 3, .effect = 12, .pfx_area = "explosion", .picon = 3},
    {.key = "inferno_maior", .name = "Grande Inferno", .kind = "aoe_self", .lvl = 90, .mana = 230, .cd = 15.0,
     .element = "fogo", .power = 3.4, .radius = 3, .promo = true, .effect = 11, .pfx_area = "molten_spear",
     .picon = 6},
    {.key = "desintegrar", .name = "Desintegrar", .kind = "target", .lvl = 115, .mana = 240, .cd = 12.0,
     .element = "morte", .power = 5.6, .promo = true, .effect = 11, .missile = 4, .pfx_hit = "explosion",
     .picon = 6},
    {.key = "cataclismo", .name = "Cataclismo", .kind = "aoe_target", .lvl = 140, .mana = 320, .cd = 20.0,
     .element = "fogo", .power = 4.4, .promo = true, .effect = 11, .missile = 4, .pmissile = "fireball",
     .pfx_area = "explosion", .picon = 6},
};

// luz and luz_divina are target rows with neither missile nor melee, so code handling that kind
// must accept both being left out. Heals come in two forms: cura and cura_maior have power 0.0 and
// rely on flat and per_lvl, while cura_grupo and renascer set all three, such as 0.25, 60 and 8.
// casca reuses the buff string steel with time 6.0, against 8.0 for guerreiro. promo begins at
// level 95.
constexpr SpellDef DRUIDA_SPELLS[] = {
    {.key = "cura", .name = "Cura Natural", .kind = "heal", .lvl = 1, .mana = 25, .cd = 2.0,
     .element = "sagrado", .power = 0.0, .flat = 40, .per_lvl = 7, .effect = 8, .pfx_self = "geyser",
     .picon = 8},
    {.key = "gelo", .name = "Lança de Gelo", .kind = "target", .lvl = 3, .mana = 22, .cd = 2.5,
     .element = "gelo", .power = 1.9, .effect = 7, .missile = 13, .pmissile = "water", .picon = 2},
    {.key = "espinhos", .name = "Ira da Natureza", .kind = "aoe_target", .lvl = 8, .mana = 50, .cd = 7.0,
     .element = "terra", .power = 1.6, .effect = 9, .missile = 5, .pmissile = "rocks",
     .pfx_area = "earth_spike", .picon = 7},
    {.key = "runa_d", .name = "Criar Runa de Cura", .kind = "rune", .lvl = 10, .mana = 80, .cd = 5.0,
     .rune = "runa_cura"},
    {.key = "corrida_d", .name = "Vento da Floresta", .kind = "buff", .lvl = 12, .mana = 40, .cd = 30.0,
     .buff = "haste", .time = 20.0},
    {.key = "picada", .name = "Espinho Venenoso", .kind = "target", .lvl = 15, .mana = 30, .cd = 3.0,
     .element = "terra", .power = 2.2, .effect = 9, .missile = 5, .pmissile = "rocks", .picon = 7},
    {.key = "raizes", .name = "Raízes", .kind = "buff", .lvl = 18, .mana = 45, .cd = 14.0, .buff = "trap",
     .time = 4.0},
    {.key = "cura_grupo", .name = "Cura em Grupo", .kind = "heal", .lvl = 25, .mana = 90, .cd = 8.0,
     .element = "sagrado", .power = 0.25, .flat = 60, .per_lvl = 8, .effect = 8, .pfx_self = "geyser",
     .picon = 8},
    {.key = "casca", .name = "Pele de Casca", .kind = "buff", .lvl = 28, .mana = 80, .cd = 40.0,
     .buff = "steel", .time = 6.0},
    {.key = "luz", .name = "Luz Sagrada", .kind = "target", .lvl = 35, .mana = 70, .cd = 5.0,
     .element = "sagrado", .power = 2.8, .effect = 13, .pfx_hit = "explosion", .picon = 5},
    {.key = "nevasca", .name = "Nevasca", .kind = "aoe_self", .lvl = 45, .mana = 150, .cd = 14.0,
     .element = "gelo", .power = 2.3, .radius = 3, .effect = 7, .pfx_area = "molten_spear", .picon = 2},
    {.key = "cura_maior", .name = "Cura Maior", .kind = "heal", .lvl = 50, .mana = 110, .cd = 4.0,
     .element = "sagrado", .power = 0.0, .flat = 120, .per_lvl = 12, .effect = 8, .pfx_self = "geyser",
     .picon = 8},
    {.key = "furia_floresta", .name = "Fúria da Floresta", .kind = "aoe_target", .lvl = 60, .mana = 170,
     .cd = 14.0, .element = "terra", .power = 3.0, .effect = 9, .missile = 5, .pmissile = "rocks",
     .pfx_area = "earth_spike", .picon = 7},
    {.key = "chuva_gelo", .name = "Chuva de Granizo", .kind = "aoe_target", .lvl = 70, .mana = 150,
     .cd = 11.0, .element = "gelo", .power = 2.8, .effect = 7, .missile = 13, .pmissile = "water",
     .pfx_area = "molten_spear", .picon = 2},
    {.key = "luz_divina", .name = "Luz Divina", .kind = "target", .lvl = 80, .mana = 140, .cd = 7.0,
     .element = "sagrado", .power = 4.2, .effect = 13, .pfx_hit = "explosion", .picon = 5},
    {.key = "renascer", .name = "Renascer da Floresta", .kind = "heal", .lvl = 95, .mana = 220, .cd = 14.0,
     .element = "sagrado", .power = 0.4, .flat = 150, .per_lvl = 10, .promo = true, .effect = 8,
     .pfx_self = "geyser", .picon = 8},
    {.key = "ira_ancestral", .name = "Ira Ancestral", .kind = "aoe_self", .lvl = 115, .mana = 250, .cd = 16.0,
     .element = "terra", .power = 3.5, .radius = 3, .promo = true, .effect = 9, .pfx_area = "earth_spike",
     .picon = 7},
    {.key = "inverno_eterno", .name = "Inverno Eterno", .kind = "aoe_target", .lvl = 140, .mana = 320,
     .cd = 20.0, .element = "gelo", .power = 4.3, .promo = true, .effect = 7, .missile = 13,
     .pfx_area = "molten_spear", .picon = 2},
};

// An entry is an item key and a count; one without a count takes StartItem's default. The keys are
// plain strings that the compiler cannot check.
constexpr StartItem APRENDIZ_START[] = {{"espada_curta"}, {"gibao_couro"}, {"pocao_vida", 5}};
// This is the aprendiz kit plus escudo_madeira. Each kit is written out in full, so a change to a
// shared item has to be repeated in every array that lists it.
constexpr StartItem GUERREIRO_START[] = {
    {"espada_curta"}, {"escudo_madeira"}, {"gibao_couro"}, {"pocao_vida", 5}};
// The 150 is the count of a single flechas entry, not a number of entries.
constexpr StartItem ARQUEIRO_START[] = {
    {"arco_curto"}, {"gibao_couro"}, {"calca_couro"}, {"flechas", 150}, {"pocao_vida", 5}};
// The potions lean towards mana, 6 to 2, in line with a class row that has more mana than hp.
constexpr StartItem MAGO_START[] = {
    {"varinha_aprendiz"}, {"grimorio"}, {"tunica_mago"}, {"pocao_mana", 6}, {"pocao_vida", 2}};
// Differs from the mago kit in weapon, robe and potion split, 5 and 3 here, with eight potions in
// both.
constexpr StartItem DRUIDA_START[] = {
    {"bastao_carvalho"}, {"grimorio"}, {"manto_druida"}, {"pocao_mana", 5}, {"pocao_vida", 3}};

// key is what CLASSES is searched by and must be unique, whereas look may repeat, as 18 does for
// aprendiz and arqueiro. Each row must name its own class's start and spells arrays; a mix-up
// would still compile. The numbers trade life for mana: guerreiro has hp_lvl 16 and mana_lvl 5,
// mago 7 and 24. Adjacent literals in desc are joined by the compiler, hence the trailing space
// inside the first, and the level 8 mentioned there is prose tied to no constant.
constexpr ClassDef CLASS_ROWS[] = {
    {.key = "aprendiz",
     .name = "Aprendiz",
     .look = 18,
     .colors = {Color(0.55f, 0.45f, 0.35f), Color(0.6f, 0.55f, 0.45f), Color(0.45f, 0.4f, 0.35f),
                Color(0.35f, 0.28f, 0.2f)},
     .desc = "Ainda sem vocação, aprende um pouco de tudo. No nível 8, o Capitão Brann ajuda você a "
             "escolher seu caminho.",
     .hp = 150,
     .mana = 50,
     .hp_lvl = 10,
     .mana_lvl = 8,
     .speed = 250,
     .promo = "",
     .start = APRENDIZ_START,
     .spells = APRENDIZ_SPELLS},
    {.key = "guerreiro",
     .name = "Guerreiro",
     .look = 44,
     .colors = {Color(0.55f, 0.45f, 0.35f), Color(0.55f, 0.55f, 0.6f), Color(0.4f, 0.4f, 0.45f),
                Color(0.35f, 0.28f, 0.2f)},
     .desc = "Segura a linha de frente com muita vida e armadura. Luta corpo a corpo, de espada e escudo.",
     .hp = 180,
     .mana = 40,
     .hp_lvl = 16,
     .mana_lvl = 5,
     .speed = 250,
     .promo = "Campeão",
     .start = GUERREIRO_START,
     .spells = GUERREIRO_SPELLS},
    {.key = "arqueiro",
     .name = "Arqueiro",
     .look = 18,
     .colors = {Color(0.4f, 0.6f, 0.3f), Color(0.35f, 0.55f, 0.3f), Color(0.45f, 0.35f, 0.25f),
                Color(0.35f, 0.25f, 0.15f)},
     .desc = "Ataca de longe com o arco, rápido e preciso. Ideal para quem gosta de caçar sozinho.",
     .hp = 140,
     .mana = 60,
     .hp_lvl = 11,
     .mana_lvl = 9,
     .speed = 275,
     .promo = "Patrulheiro",
     .start = ARQUEIRO_START,
     .spells = ARQUEIRO_SPELLS},
    {.key = "mago",
     .name = "Mago",
     .look = 35,
     .colors = {Color(0.3f, 0.35f, 0.8f), Color(0.3f, 0.35f, 0.8f), Color(0.25f, 0.28f, 0.6f),
                Color(0.22f, 0.2f, 0.3f)},
     .desc = "Domina o fogo e as artes arcanas. Tem pouca vida, mas causa o maior dano em área do jogo.",
     .hp = 110,
     .mana = 120,
     .hp_lvl = 7,
     .mana_lvl = 24,
     .speed = 240,
     .promo = "Arquimago",
     .start = MAGO_START,
     .spells = MAGO_SPELLS},
    {.key = "druida",
     .name = "Druida",
     .look = 32,
     .colors = {Color(0.6f, 0.25f, 0.15f), Color(0.3f, 0.55f, 0.3f), Color(0.35f, 0.5f, 0.3f),
                Color(0.3f, 0.25f, 0.15f)},
     .desc = "Guardião da natureza: cura a si mesmo e castiga os inimigos com gelo e espinhos.",
     .hp = 120,
     .mana = 110,
     .hp_lvl = 8,
     .mana_lvl = 21,
     .speed = 245,
     .promo = "Guardião Ancestral",
     .start = DRUIDA_START,
     .spells = DRUIDA_SPELLS},
};

// Repeats the five keys of CLASS_ROWS, so a new class needs a row in both arrays. The values are
// positional, with cls first.
constexpr ClassFist FIST_ROWS[] = {
    {"aprendiz", 3}, {"guerreiro", 4}, {"arqueiro", 3}, {"mago", 3}, {"druida", 3}};

}  // namespace

// The second template argument names the member that serves as key. constinit makes the build fail
// if the table cannot be initialised at compile time, so code that runs before main may read it.
constinit const ConstTable<ClassDef, &ClassDef::key> Classes::CLASSES{CLASS_ROWS};
// Keyed by cls, this table is tied to CLASSES by nothing but equal strings.
constinit const ConstTable<ClassFist, &ClassFist::cls> Classes::FIST{FIST_ROWS};

// Grows with the square of the level on top of a fixed 150: level 3 gives 3 * 3 * 12 + 150 = 258,
// level 8 gives 918 and level 140, the highest in the tables, 235350. Mana, power and promo play
// no part, so spells of equal level cost the same.
int Classes::price(const SpellDef& sp) {
    // Covers 0 and negative levels as well as 1. Without it a level 1 spell would cost 12 + 150 =
    // 162.
    if (sp.lvl <= 1) {
        return 0;
    }
    // With a 32-bit int this holds up to level 13377, far above the levels in the tables.
    return sp.lvl * sp.lvl * 12 + 150;
}

// Searches one class only: "mago" with "raio" passes three rows and returns the fourth, while
// "druida" with "raio" ends at the fallback. The result is a reference and so never null; a caller
// that must tell a miss from a hit has to look at the record, for instance by comparing its key
// with the one asked for.
const SpellDef& Classes::spell(std::string_view cls, std::string_view key) {
    // It is static because a reference to it is returned, and a plain local would be gone by then.
    // All misses share this one record, and const keeps callers from altering it.
    static const SpellDef none{};
    for (const SpellDef& sp : CLASSES.get(cls).spells) {
        // The first match wins, so a repeated key further down the same array would never be
        // reached. The comparison is exact, case included.
        if (sp.key == key) {
            return sp;
        }
    }
    // A class with an empty spell list ends here too, since the loop body then never runs.
    return none;
}

}  // namespace quelmar
