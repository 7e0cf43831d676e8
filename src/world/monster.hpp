#pragma once

#include <memory>

#include "map/creature.hpp"
#include "world/world.hpp"

namespace quelmar {

// A monster's creature with the state the world keeps for it. A summon owns the spawn point it
// was called from, so its death can write that point's timer like any other.
class Monster final : public Creature {
public:
    using Creature::Creature;

    MonsterMeta meta;
    std::unique_ptr<LiveSpawn> own_spawn;
};

}  // namespace quelmar
