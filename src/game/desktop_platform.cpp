/*
 * Passes key naming on to the input layer's free function.
 */
#include "game/desktop_platform.hpp"

#include "engine/input_event.hpp"

namespace quelmar {

// The namespace qualifier matters: without it the call would find this method itself.
std::string DesktopPlatform::key_name(int key_code) const { return quelmar::key_name(key_code); }

}  // namespace quelmar
