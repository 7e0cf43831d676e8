// quelmar-bot: a headless client for a running server, driven by its options (see BOT_USAGE).
// Exit status 0, 1 when the login was refused or the connection lost, 2 for a bad option.
#include <iostream>

#include "bot.hpp"
#include "bot_options.hpp"

int main(int argc, char** argv) {
    using namespace quelmar;
    std::string error;
    std::optional<BotOptions> options = read_bot_options(UserArgs::from_main(argc, argv), error);
    if (!options) {
        std::cerr << "quelmar-bot: " << error << '\n' << BOT_USAGE;
        return 2;
    }
    Bot bot(std::move(*options));
    return bot.run();
}
