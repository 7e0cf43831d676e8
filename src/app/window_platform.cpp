/*
 * Translates between the game's WindowMode and the engine window's own mode enum, and asks SDL for
 * touch devices.
 */
#include "app/window_platform.hpp"

#include <SDL.h>

#include "engine/input_event.hpp"

namespace quelmar {

bool WindowPlatform::has_touchscreen() const { return SDL_GetNumTouchDevices() > 0; }

WindowMode WindowPlatform::window_mode() const {
    switch (_window.mode()) {
        case Window::Mode::maximized:
            return WindowMode::MAXIMIZED;
        case Window::Mode::fullscreen:
            return WindowMode::FULLSCREEN;
        case Window::Mode::windowed:
            break;
    }
    // Windowed mode and a value outside the enum both end here, so the function returns on each
    // path.
    return WindowMode::WINDOWED;
}

void WindowPlatform::set_window_mode(WindowMode mode) {
    switch (mode) {
        case WindowMode::MAXIMIZED:
            _window.set_mode(Window::Mode::maximized);
            return;
        case WindowMode::FULLSCREEN:
            _window.set_mode(Window::Mode::fullscreen);
            return;
        case WindowMode::WINDOWED:
            _window.set_mode(Window::Mode::windowed);
            return;
    }
}

// The qualified name picks the free function; unqualified, the call would find this member and
// recurse.
std::string WindowPlatform::key_name(int key_code) const { return quelmar::key_name(key_code); }

}  // namespace quelmar
