#pragma once

#include <array>
#include <span>
#include <string_view>

namespace quelmar {

// A world boss and the region indices where it may appear.
struct WorldBossDef {
    std::string_view name{};
    std::span<const int> regions{};
};

// The world events' tables: the client's offline events and the server's event service draw
// from the same rows.
class WorldEvents {
public:
    static constexpr std::array<int, 2> TITAN_REGIONS{6, 7};
    static constexpr std::array<int, 3> DRAGON_REGIONS{8, 9, 7};
    static constexpr std::array<int, 2> HYDRA_REGIONS{5, 4};
    static constexpr std::array<WorldBossDef, 3> WORLD_BOSSES{WorldBossDef{"Titã de Pedra", TITAN_REGIONS},
                                                              WorldBossDef{"Dragão Ancião", DRAGON_REGIONS},
                                                              WorldBossDef{"Hidra de Morvath", HYDRA_REGIONS}};

    // Invader kinds by the invasion's level band.
    static constexpr std::array<std::string_view, 1> INVADERS_LOW{"Ocultista Novato"};
    static constexpr std::array<std::string_view, 2> INVADERS_MID{"Ocultista", "Espectro"};
    static constexpr std::array<std::string_view, 3> INVADERS_HIGH{"Ocultista", "Espectro Gelado", "Súcubo"};
    static constexpr int INVASION_ATTEMPTS = 14;
    static constexpr int INVASION_NUDGES = 10;
    static constexpr int SPOT_TRIES = 200;
    static constexpr int SPOT_SPREAD = 35;
    static constexpr int BOSS_LEVEL = 90;
    static constexpr int INVASION_LEVEL = 15;
    static constexpr std::string_view TOKEN = "insignia_veu";

    // The invader kinds for a level already clamped to the band.
    static constexpr std::span<const std::string_view> invaders(int level) {
        if (level < 30) {
            return INVADERS_LOW;
        }
        if (level < 80) {
            return INVADERS_MID;
        }
        return INVADERS_HIGH;
    }
};

}  // namespace quelmar
