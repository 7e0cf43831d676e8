// The attack target: the one way it changes, and the nearest monster.
#include <limits>

#include "world/world.hpp"

namespace quelmar {

void World::set_target(Creature* creature) {
    // The old mark is removed before the new one is set, so choosing the same creature again
    // leaves it marked.
    if (Creature* old = target.get()) {
        old->targeted = false;
        old->queue_redraw();
    }
    target = NodeRef<Creature>(creature);
    path.clear();
    if (creature != nullptr) {
        creature->targeted = true;
        creature->queue_redraw();
    }
    target_changed.emit(creature);
}

void World::target_nearest() {
    Creature* best = nullptr;
    int best_d = std::numeric_limits<int>::max();
    for (Creature* monster : monsters) {
        if (monster->dead || monster->tile.z != player->tile.z) {
            continue;
        }
        // The strict `<` lets the monster met first win a tie at equal distance.
        if (const int d = _dist(monster->tile, player->tile); d <= NEAREST_TARGET_RANGE && d < best_d) {
            best_d = d;
            best = monster;
        }
    }
    // With no monster in range the present target stays; nothing is cleared.
    if (best != nullptr) {
        set_target(best);
    }
}

}  // namespace quelmar
