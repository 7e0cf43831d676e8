#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/monster_db.hpp"
#include "map/spawn_file.hpp"

namespace quelmar {

// A spawn point as the server runs it: the point, its living monster (0 when none) and the time
// left until it tries to spawn again.
struct LivePoint {
    SpawnPoint point;
    int mob = 0;
    double timer = 0.0;
};

// What a monster may be made with beyond its name and place.
struct MobExtras {
    std::array<double, 4> mult{1.0, 1.0, 1.0, 1.0};  // health, damage, experience, gold
    std::string kind;                                 // "", "wb", "inv", "summon", "test"
    std::string label;                                // "" shows the name
};

// One living monster of the server.
struct ServerMob {
    int id = 0;
    std::string name;
    int si = -1;  // its spawn point, -1 for event, summoned, test and game-master monsters
    TilePos pos;
    TilePos home;
    int radius = 2;
    std::int64_t hp = 1;
    std::int64_t max_hp = 1;
    int dir = 2;
    double atk = 1.0;
    double think = 0.0;
    double move_cd = 0.0;
    // Damage by peer, in the order of each peer's first hit.
    std::vector<std::pair<int, std::int64_t>> dmg_by;
    int aggro = 0;
    int rev = 1;
    bool boss = false;
    std::array<double, 4> mult{1.0, 1.0, 1.0, 1.0};
    std::string label;
    std::string kind;
    double heal_cd = 0.0;
    bool summoned = false;
    int phase = 1;
    double spd = 1.0;
    double tele_cd = 3.0;
    std::optional<double> until;  // the end of a temporary monster, on the service clock
    // The catalogue's shared definition, looked up once.
    const MonsterDef* def = nullptr;

    double ratio() const {
        return static_cast<double>(hp) / static_cast<double>(max_hp > 0 ? max_hp : 1);
    }
    // The name shown on effects: the label when it has one.
    const std::string& shown_name() const { return label.empty() ? name : label; }
};

// A telegraphed blow waiting to land.
struct AreaBlow {
    double at = 0.0;
    TilePos center;
    int r = 1;
    std::int64_t dmg = 0;
    std::string boss;
};

// The running world boss; empty (id 0) when none.
struct WorldBossState {
    int id = 0;
    std::string name;
    double until = 0.0;
    std::string region;
    bool empty() const { return id == 0; }
};

// The running invasion; empty (no city) when none.
struct InvasionState {
    std::string city;
    std::vector<int> ids;
    double until = 0.0;
    std::set<int> helpers;
    int total = 0;
    bool empty() const { return city.empty(); }
};

}  // namespace quelmar
