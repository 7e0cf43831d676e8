#include "game/desktop_platform.hpp"

#include "game/key_codes.hpp"

namespace quelmar {

std::string DesktopPlatform::key_name(int key_code) const {
    switch (key_code) {
    case KEY_TAB: return "Tab";
    case KEY_SPACE: return "Space";
    case KEY_ENTER: return "Enter";
    case KEY_ESCAPE: return "Escape";
    default: break;
    }
    if (key_code > 32 && key_code < 127) {
        return std::string(1, static_cast<char>(key_code));
    }
    return "Tecla " + std::to_string(key_code);
}

}  // namespace quelmar
