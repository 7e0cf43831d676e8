// The world's text feedback: log lines, floating texts and damage numbers.
#include <algorithm>
#include <iostream>

#include "engine/text.hpp"
#include "game/settings.hpp"
#include "map/map_view.hpp"
#include "world/floating_text.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr Color MISS_GREY{0.75f, 0.75f, 0.75f, 1.0f};

}  // namespace

void World::msg(const std::string& text, Color colour) {
    if (hud == nullptr && parent() != nullptr) {
        hud = dynamic_cast<HudPort*>(parent()->find_child("HUD"));
    }
    if (hud != nullptr) {
        hud->add_message(text, colour);
    }
    // One message is one line: a line break inside would read as a report line of its own.
    std::cout << blank_control_chars(text) << std::endl;
}

void World::show_text(const Creature& creature, const std::string& text, Color colour) {
    if (view == nullptr) {
        return;
    }
    const Vec2 at = creature.position() + Vec2{static_cast<float>(rng.randi_range(-4, 10)), -46.0f};
    view->add<FloatingText>(text, colour, at);
}

void World::show_damage(const Creature& creature, int amount) {
    const Settings& prefs = settings();
    if (!prefs.show_damage) {
        return;
    }
    if (amount <= 0) {
        show_text(creature, "errou", MISS_GREY);
        return;
    }
    show_text(creature, std::to_string(amount), prefs.col(&creature == player ? "hurt" : "hit"));
}

}  // namespace quelmar
