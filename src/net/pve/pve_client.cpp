/*
 * Hands each monster message from the server on to the game world. The handlers keep no state and
 * decide nothing: they unwrap the values and call the world's matching method, once per entry for
 * the lists and in the order received.
 */
#include "net/pve/pve_client.hpp"

#include "net/core/net.hpp"
#include "net/pve/pve.hpp"
#include "net/pve/pve_calls.hpp"

namespace quelmar {

// The world is looked up anew for each message instead of being kept from registration, so it may
// come and go in between. While there is none, the messages are dropped.
NetWorldPort* PveClient::_world() const { return _owner.net()->world; }

void PveClient::register_calls() {
    using namespace protocol;
    // The owner must already have its Net here, since the pointer is dereferenced without a test.
    Net& net = *_owner.net();
    net.on<MobAdd>([this](const MobAdd& c) {
        if (NetWorldPort* world = _world()) {
            for (const MobAddEntry& entry : c.entries.value) {
                world->mob_add(entry);
            }
        }
    });
    net.on<MobUpd>([this](const MobUpd& c) {
        if (NetWorldPort* world = _world()) {
            for (const MobUpdEntry& entry : c.entries.value) {
                world->mob_upd(entry);
            }
        }
    });
    net.on<MobDel>([this](const MobDel& c) {
        if (NetWorldPort* world = _world()) {
            for (const int id : c.ids.value) {
                // False means the monster is gone without a death; MobDie below makes the same
                // call with true.
                world->mob_del(id, false);
            }
        }
    });
    net.on<MobDie>([this](const MobDie& c) {
        if (NetWorldPort* world = _world()) {
            world->mob_del(c.sid.value, true);
        }
    });
    net.on<MobAttack>([this](const MobAttack& c) {
        if (NetWorldPort* world = _world()) {
            world->mob_attack(c.sid.value, c.target.value, c.dmg.value, c.missile.value);
        }
    });
    net.on<MobReward>([this](const MobReward& c) {
        if (NetWorldPort* world = _world()) {
            world->mob_reward(c.sid.value, c.name.value, c.tile.pos, c.share.value, c.owner.value, c.extra.value);
        }
    });
    net.on<MobEffect>([this](const MobEffect& c) {
        if (NetWorldPort* world = _world()) {
            world->mob_fx(c.fx.value);
        }
    });
    net.on<MobArea>([this](const MobArea& c) {
        if (NetWorldPort* world = _world()) {
            world->area_blow(c.dmg.value, c.boss.value);
        }
    });
    net.on<WorldEvent>([this](const WorldEvent& c) {
        if (NetWorldPort* world = _world()) {
            world->server_event(c.event.value);
        }
    });
}

}  // namespace quelmar
