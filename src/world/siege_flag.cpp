/*
 * Draws a fortress flag and its zones from the fort record. The record is the only state: the
 * getters decode it on each call, so a new record needs no more than a redraw.
 */
#include "world/siege_flag.hpp"

#include <algorithm>
#include <array>

#include "engine/renderer.hpp"

namespace quelmar {

void SiegeFlag::set_fort(const Json& fort) {
    _fort = fort.is_object() ? fort : Json::object();
    queue_redraw();
}

int SiegeFlag::radius() const {
    // Clamped while still 64 bits wide, so a huge number becomes 64 instead of wrapping when
    // narrowed. A negative one becomes 0, the flag's own tile.
    return static_cast<int>(std::clamp<std::int64_t>(json_int(_fort, "radius", RADIUS), 0, MAX_RADIUS));
}

int SiegeFlag::flag_radius() const {
    return static_cast<int>(std::clamp<std::int64_t>(json_int(_fort, "flag", FLAG_RADIUS), 0, MAX_RADIUS));
}

std::string SiegeFlag::label() const {
    const std::string who = owner();
    return who.empty() ? name() : name() + " — " + who;
}

void SiegeFlag::draw(Renderer& renderer) {
    const auto square = [](int r) {
        // Radius 3 gives a side of 7 * 32 = 224 that begins at -96, which centres the square on
        // the flag's tile.
        const float side = static_cast<float>((2 * r + 1) * T);
        const float from = static_cast<float>(-r * T);
        return FRect{from, from, side, side};
    };
    if (active()) {
        renderer.fill_rect(square(flag_radius()), FLAG_GOLD);
        renderer.draw_rect(square(radius()), ZONE_RED, ZONE_LINE);
    }
    const float foot_x = static_cast<float>(T) / 2.0f;
    const float foot_y = static_cast<float>(T);
    // The foot is at 32, so the top is at -14 and the pole rises into the tile above.
    const float top_y = foot_y - POLE_HEIGHT;
    renderer.fill_rect(FRect{foot_x - 1.5f, top_y, 3.0f, POLE_HEIGHT}, POLE_BROWN);
    renderer.fill_rect(FRect{foot_x - 4.0f, foot_y - 2.0f, 8.0f, 2.0f}, POLE_BROWN);
    const std::array<Vec2, 3> pennant{Vec2{foot_x + 1.5f, top_y}, Vec2{foot_x + 15.0f, top_y + 5.0f},
                                      Vec2{foot_x + 1.5f, top_y + 10.0f}};
    renderer.fill_polygon(pennant, owner().empty() ? PENNANT_RED : PENNANT_GOLD);
}

}  // namespace quelmar
