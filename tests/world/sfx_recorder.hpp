#pragma once

#include <string>
#include <vector>

#include "audio/sfx.hpp"
#include "engine/mixer.hpp"

namespace quelmar::test {

// The sounds the effects played since the last look, read off the mixer voices they own.
class SfxRecorder {
public:
    SfxRecorder(Sfx& sfx, Mixer& mixer) : _sfx(sfx), _mixer(mixer) { take(); }
    // The names of the sounds started since the last call, in voice order.
    std::vector<std::string> take() {
        std::vector<std::string> started;
        for (const int voice : _sfx.voices()) {
            if (_mixer.is_playing(voice)) {
                started.push_back(_name_of(_mixer.voice(voice).stream));
            }
            _mixer.stop(voice);
        }
        return started;
    }

private:
    std::string _name_of(const AudioStreamPtr& stream) const {
        for (const auto& [name, own] : _sfx.streams()) {
            if (own == stream) {
                return name;
            }
        }
        for (const auto& [name, list] : _sfx.samples()) {
            for (const AudioStreamPtr& sample : list) {
                if (sample == stream) {
                    return name;
                }
            }
        }
        return "?";
    }

    Sfx& _sfx;
    Mixer& _mixer;
};

}  // namespace quelmar::test
