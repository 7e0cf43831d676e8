#pragma once

namespace quelmar {

// What the settings push into the music player; the audio layer implements it.
class MusicPort {
public:
    virtual ~MusicPort() = default;
    // Linear volume 0 to 1.
    virtual void set_volume(double volume) = 0;
};

}  // namespace quelmar
