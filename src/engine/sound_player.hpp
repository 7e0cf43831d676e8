#pragma once

#include <string_view>

namespace quelmar {

// Plays a named sound effect; the audio layer implements it, widgets only know this.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(std::string_view name, bool vary_pitch = true) = 0;
};

}  // namespace quelmar
