#pragma once

#include "engine/ui/control.hpp"

namespace quelmar {

// The shade over a hotbar cell: all dark while the slot cannot be used, else a clockwise
// sweep from straight up for the share of the cooldown still to run.
class CdOverlay : public Control {
public:
    static constexpr int STEPS = 24;

    CdOverlay();

    // The share of the cooldown still to run, 0 to 1.
    float frac() const { return _frac; }
    bool locked() const { return _locked; }
    void set_shade(float frac, bool locked);

    void draw(Renderer& renderer) override;

private:
    float _frac = 0.0f;
    bool _locked = false;
};

}  // namespace quelmar
