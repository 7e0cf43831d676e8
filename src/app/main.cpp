// quelmar: the single-player game, the online client and, with --server, the online server.
#include <iostream>

#include "app/app.hpp"
#include "engine/version.hpp"

int main(int argc, char** argv) {
    try {
        const quelmar::UserArgs args = quelmar::UserArgs::from_main(argc, argv);
        // Answered before the App exists, so no services or window are created.
        if (args.has("--version")) {
            std::cout << quelmar::GAME_TITLE << ' ' << quelmar::VERSION << '\n';
            return 0;
        }
        quelmar::App app(args);
        // start reports failure as text, and an empty string means it succeeded.
        if (const std::string error = app.start(); !error.empty()) {
            std::cerr << "quelmar: " << error << '\n';
            return 1;
        }
        return app.run();
    } catch (const std::exception& e) {
        // Catches what construction, start or any frame throws, after the App is destroyed.
        std::cerr << "quelmar: " << e.what() << '\n';
        return 1;
    }
}
