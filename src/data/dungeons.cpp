/*
 * Lists the dungeons and decides whether a boss kill counts for the main story. The check goes
 * from the boss name to its dungeon and then compares the hero's stage with the one that dungeon
 * requires.
 */
#include "data/dungeons.hpp"

namespace quelmar {

namespace {

// Boss names are a second lookup key, so each must stay unique; a repeated one would resolve to
// the earlier row. The values are positional: after the monsters come near_city, requires_stage,
// key_chest and vault.
constexpr DungeonDef DUNGEON_ROWS[] = {
    {"toca_ratos", "Caverna dos Ratos", 0, "Capitão Ratazana", 6, 136,
     {"Rato Gigante", "Rato Gigante", "Gato Selvagem"}, true, 0, false, "torches"},
    {"esgotos", "Esgotos de Aurora", 1, "Mestre do Véu", 20, 174,
     {"Ocultista Novato", "Lobo", "Rato Gigante"}, true, 0, true, "plates"},
    {"toca", "Toca de Garra-Negra", 2, "Garra-Negra", 30, 136,
     {"Urso", "Vespa Gigante", "Goblin Xamã"}, false, 0, true, "torches"},
    {"gruta", "Gruta das Marés", 3, "Rainha Ysolde", 38, 160,
     {"Amazona", "Pirata", "Caranguejo"}, false, 0, true, "plates"},
    {"catacumbas", "Catacumbas de Sahrim", 4, "Skarr, o Rei Lagarto", 52, 151,
     {"Homem-Lagarto", "Múmia", "Escolopendra"}, false, 0, true, "torches"},
    {"cripta", "Cripta do Lamento", 5, "Lamento", 62, 165,
     {"Espectro", "Ocultista", "Espectro"}, false, 0, true, "plates"},
    {"santuario", "Santuário Sombrio", 6, "Morwen, a Feiticeira", 80, 161,
     {"Súcubo", "Anão Renegado", "Javali Mecânico"}, false, 16, true, "torches"},
    {"selo_gelo", "Selo do Gelo", 7, "Kryos, General do Gelo", 100, 200,
     {"Espectro Gelado", "Yeti", "Lobo de Gelo"}, false, 20, true, "plates"},
    {"selo_fogo", "Selo do Fogo", 8, "Pyrrha, General do Fogo", 120, 162,
     {"Elemental de Fogo", "Dragão Jovem", "Elemental de Fogo"}, false, 20, true, "torches"},
    {"abismo", "Coração do Abismo", 9, "Vorthak, o Devorador", 145, 143,
     {"Demônio", "Sombra", "Súcubo"}, false, 27, true, "plates"},
};

}  // namespace

constinit const ConstTable<DungeonDef, &DungeonDef::key> Dungeons::DUNGEONS{DUNGEON_ROWS};

const DungeonDef& Dungeons::dungeon_for_boss(std::string_view boss) {
    static const DungeonDef empty{};
    for (const DungeonDef& dungeon : DUNGEONS) {
        if (dungeon.boss == boss) {
            return dungeon;
        }
    }
    return empty;
}

bool Dungeons::is_story_kill(std::string_view boss, int main_stage) {
    // The empty record has requires_stage 0, which any stage from 0 up would pass, so without the
    // empty test the death of an ordinary monster would count as a story kill. "Morwen, a
    // Feiticeira" needs stage 16: at 15 the result is false, at 16 it is true.
    const DungeonDef& dungeon = dungeon_for_boss(boss);
    return !dungeon.empty() && main_stage >= dungeon.requires_stage;
}

}  // namespace quelmar
