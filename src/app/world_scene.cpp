#include "app/world_scene.hpp"

namespace quelmar {

WorldScene::WorldScene(WorldServices services, std::unique_ptr<WorldBundle> bundle, std::unique_ptr<Node> hud)
    : Node("WorldScene") {
    // The HUD goes in first so that it exists when the world's start-up looks for it.
    if (hud) {
        hud->set_name("HUD");
        add_child(std::move(hud));
    }
    _world = add<World>(services, std::move(bundle));
}

}  // namespace quelmar
