#pragma once

#include <cstdint>

#include "engine/mixer.hpp"

namespace quelmar {

// The sound card behind our mixer: 16-bit mono at 22050 Hz through SDL's audio, which pulls
// the mixer's output on its own thread. When no device can be opened (or none is wanted, as
// on the server) the mixer still runs and simply nobody listens.
class AudioDevice {
public:
    static constexpr int RATE = 22050;

    explicit AudioDevice(bool open_device = true);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    Mixer& mixer() { return _mixer; }
    const Mixer& mixer() const { return _mixer; }
    bool has_device() const { return _device != 0; }

private:
    static void pull(void* user, std::uint8_t* stream, int length);

    Mixer _mixer{RATE};
    std::uint32_t _device = 0;
    bool _started_subsystem = false;
};

}  // namespace quelmar
