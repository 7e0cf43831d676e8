// quelmar-preview: writes pictures and sounds for a person to look at or listen to.
//   quelmar-preview sample-window [file.png]   the shared look in a sample market window
//   quelmar-preview audio-check [folder]       WAV files of two music moods and some effects
#include <iostream>
#include <string>
#include <string_view>

#include "audio_check.hpp"
#include "sample_window.hpp"

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    const std::string target = argc > 2 ? argv[2] : "";
    if (command == "sample-window") {
        const std::string file = target.empty() ? "sample_window.png" : target;
        const auto window = quelmar::preview::draw_sample_window();
        if (!window) {
            return 1;
        }
        if (const std::string error = window->shot.save_png(file); !error.empty()) {
            std::cerr << "quelmar-preview: " << error << '\n';
            return 1;
        }
        std::cout << "Janela de exemplo salva em " << file << '\n';
        return 0;
    }
    if (command == "audio-check") {
        const std::string folder = target.empty() ? "audio_check" : target;
        if (const std::string error = quelmar::preview::write_audio_check(folder); !error.empty()) {
            std::cerr << "quelmar-preview: " << error << '\n';
            return 1;
        }
        std::cout << "Sons salvos em " << folder << '\n';
        return 0;
    }
    std::cerr << "usage: quelmar-preview sample-window [file.png] | audio-check [folder]\n";
    return 2;
}
