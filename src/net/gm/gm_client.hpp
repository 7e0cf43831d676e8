#pragma once

namespace quelmar {

class Gm;
class Game;
class NetWorldPort;
namespace protocol {
struct GmOrder;
}

// The game masters' client half: what a command does to this player's own hero. Nothing
// happens without a world scene.
class GmClient {
public:
    explicit GmClient(Gm& owner) : _owner(owner) {}
    GmClient(const GmClient&) = delete;
    GmClient& operator=(const GmClient&) = delete;

    void register_calls();
    static void apply(const protocol::GmOrder& order, Game& hero, NetWorldPort& world);

private:
    Gm& _owner;
};

}  // namespace quelmar
