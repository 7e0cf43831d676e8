#pragma once

#include <string>

namespace quelmar {

enum class WindowMode { WINDOWED, MAXIMIZED, FULLSCREEN };

// Window mode, touch and key-name queries, so the settings need no window of their own.
class PlatformPort {
public:
    virtual ~PlatformPort() = default;
    virtual bool is_phone() const = 0;
    virtual bool has_touchscreen() const = 0;
    virtual WindowMode window_mode() const = 0;
    virtual void set_window_mode(WindowMode mode) = 0;
    // The printable name of a key code ("W", "Tab").
    virtual std::string key_name(int key_code) const = 0;
};

}  // namespace quelmar
