/*
 * Connects the mixer to an SDL output device, or leaves it unconnected when none is wanted or
 * opening fails. Once unpaused, SDL calls pull() for each block, and pull() has the mixer fill
 * SDL's buffer.
 */
#include "engine/audio_device.hpp"

#include <SDL.h>

#include <iostream>
#include <span>

namespace quelmar {

AudioDevice::AudioDevice(bool open_device) {
    if (!open_device) {
        return;
    }
    // Remembers whether this object started the subsystem, so the destructor leaves alone one
    // started elsewhere.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::cerr << "AudioDevice: cannot start SDL audio: " << SDL_GetError() << "; playing silently\n";
            return;
        }
        _started_subsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &AudioDevice::pull;
    want.userdata = &_mixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the card wants.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        std::cerr << "AudioDevice: cannot open an audio device: " << SDL_GetError() << "; playing silently\n";
        return;
    }
    // The device opens paused, so the mixer learns the block size before the first pull.
    _mixer.set_block_frames(have.samples);
    SDL_PauseAudioDevice(_device, 0);
}

AudioDevice::~AudioDevice() {
    // Closing stops the callback before _mixer, which it points to, is destroyed.
    if (_device != 0) {
        SDL_CloseAudioDevice(_device);
    }
    if (_started_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioDevice::pull(void* user, std::uint8_t* stream, int length) {
    auto* mixer = static_cast<Mixer*>(user);
    // The device asked for 16-bit samples, so the buffer is aligned and an even length.
    mixer->mix(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2));
}

}  // namespace quelmar
