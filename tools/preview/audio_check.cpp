/*
 * Renders the listed moods and effects to mono 16-bit WAV files in one folder, moods first. The
 * first failure ends the run and is returned as text; files written before it stay.
 */
#include "audio_check.hpp"

#include "audio/music.hpp"
#include "audio/sfx.hpp"
#include "engine/clock.hpp"
#include "engine/files.hpp"
#include "engine/image.hpp"
#include "engine/mixer.hpp"

namespace quelmar::preview {

std::string write_audio_check(const std::filesystem::path& folder) {
    if (std::string error = make_dirs(folder); !error.empty()) {
        return error;
    }
    for (const std::string_view mood : CHECKED_MOODS) {
        // The composed music arrives as bytes and has to become 16-bit samples before it can be
        // written.
        const auto samples = pcm16_from_bytes(Music::compose(mood));
        if (std::string error = write_wav_mono16(folder / (std::string(mood) + ".wav"), samples, Music::RATE);
            !error.empty()) {
            return error;
        }
    }
    // A folder without sound files: the effects are the ones the game makes itself.
    const std::filesystem::path no_sounds = folder / "no_sound_files";
    Mixer mixer;
    ManualClock clock;
    // The fixed seed gives the effects the same random sequence on each run.
    const Sfx sfx(mixer, clock, Rng(1), no_sounds);
    for (const std::string_view name : CHECKED_EFFECTS) {
        // A listed name that Sfx lacks is an error, not skipped.
        const auto found = sfx.streams().find(std::string(name));
        if (found == sfx.streams().end()) {
            return "the sound effect \"" + std::string(name) + "\" does not exist";
        }
        if (std::string error = write_wav_mono16(folder / (std::string(name) + ".wav"), found->second->samples, Sfx::RATE);
            !error.empty()) {
            return error;
        }
    }
    return "";
}

}  // namespace quelmar::preview
