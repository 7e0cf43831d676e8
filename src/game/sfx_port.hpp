#pragma once

namespace quelmar {

// What the settings push into the sound effects; the audio layer implements it.
class SfxPort {
public:
    virtual ~SfxPort() = default;
    virtual void set_muted(bool muted) = 0;
    virtual void set_volume_db(double volume_db) = 0;
};

}  // namespace quelmar
