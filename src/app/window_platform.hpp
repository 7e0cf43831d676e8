#pragma once

#include "engine/window.hpp"
#include "game/platform_port.hpp"

namespace quelmar {

// The platform as the game's window sees it: its mode, touch devices and key names.
class WindowPlatform final : public PlatformPort {
public:
    explicit WindowPlatform(Window& window) : _window(window) {}
    bool is_phone() const override { return false; }
    bool has_touchscreen() const override;
    WindowMode window_mode() const override;
    void set_window_mode(WindowMode mode) override;
    std::string key_name(int key_code) const override;

private:
    Window& _window;
};

}  // namespace quelmar
