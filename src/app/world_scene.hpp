#pragma once

#include <memory>

#include "engine/node.hpp"
#include "world/world.hpp"
#include "world/world_loader.hpp"

namespace quelmar {

// The world scene: the World and, beside it, the interface layer named "HUD" when there is one.
class WorldScene : public Node {
public:
    WorldScene(WorldServices services, std::unique_ptr<WorldBundle> bundle, std::unique_ptr<Node> hud = nullptr);
    World* world() const { return _world; }

private:
    World* _world = nullptr;
};

}  // namespace quelmar
