#pragma once

namespace quelmar {

// Key codes of the bindings: printable keys use their upper-case character (W = 87); the few
// others the settings name by default sit here until the input layer owns the table.
inline constexpr int KEY_TAB = 9;
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_ESCAPE = 27;
inline constexpr int KEY_SPACE = 32;

}  // namespace quelmar
