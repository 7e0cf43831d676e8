#pragma once

#include <string>

#include "engine/canvas_item.hpp"
#include "engine/color.hpp"

namespace quelmar {

// A short text that rises over the spot where it appeared and fades, then frees itself. It
// belongs to the world, not to the creature, so it stays behind when the creature walks on.
class FloatingText : public CanvasItem {
public:
    static constexpr int SIZE = 9;
    static constexpr int OUTLINE = 3;
    static constexpr int ORDER = 10;
    static constexpr float RISE = 20.0f;
    static constexpr double RISE_TIME = 0.9;
    static constexpr double FADE_DELAY = 0.45;
    static constexpr double FADE_TIME = 0.9;

    FloatingText(std::string text, Color color, Vec2 start);

    // Text over the world at the screen's resolution (the world is drawn small and scaled up),
    // with a black outline, at the item's origin; also for the texts that stay put.
    static void draw_over_world(Renderer& renderer, const std::string& text, int size, Color color);

    const std::string& text() const { return _text; }
    Color color() const { return _color; }
    double age() const { return _age; }
    void draw(Renderer& renderer) override;

protected:
    void process(double dt) override;

private:
    std::string _text;
    Color _color;
    Vec2 _start;
    double _age = 0.0;
};

}  // namespace quelmar
