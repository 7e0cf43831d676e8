#pragma once

#include "game/platform_port.hpp"

namespace quelmar {

// The platform when nothing better is wired in: a desktop without touch, whose window mode is
// only remembered; key names are the input layer's.
class DesktopPlatform final : public PlatformPort {
public:
    bool is_phone() const override { return false; }
    bool has_touchscreen() const override { return false; }
    WindowMode window_mode() const override { return _mode; }
    void set_window_mode(WindowMode mode) override { _mode = mode; }
    std::string key_name(int key_code) const override;

private:
    WindowMode _mode = WindowMode::WINDOWED;
};

}  // namespace quelmar
