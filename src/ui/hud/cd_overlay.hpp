#pragma once

#include "engine/ui/control.hpp"

namespace quelmar {

// The shade over a hotbar cell: all dark while the slot cannot be used, else a clockwise
// sweep from straight up for the share of the cooldown still to run.
class CdOverlay : public Control {
public:
    static constexpr int STEPS = 24;

    CdOverlay();

    float frac = 0.0f;
    bool locked = false;

    void draw(Renderer& renderer) override;
};

}  // namespace quelmar
