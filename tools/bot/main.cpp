// quelmar-bot: a headless client for a running server, driven by its options (see BOT_USAGE).
// Exit status 0, 1 when the login was refused or the connection lost, 2 for a bad option.
#include <iostream>

#include "bot.hpp"
#include "bot_options.hpp"
#include "net/economy/ledger.hpp"

int main(int argc, char** argv) {
    using namespace quelmar;
    const UserArgs args = UserArgs::from_main(argc, argv);
    // --ledger=DIR: the sums of a data folder's newest generation, nothing else.
    for (const std::string& arg : args.all()) {
        if (arg.starts_with("--ledger=")) {
            std::string why;
            const std::optional<LedgerSums> sums = Ledger::of_folder(arg.substr(9), &why);
            if (!sums) {
                std::cerr << "quelmar-bot: the ledger of " << arg.substr(9) << " cannot be read: " << why << '\n';
                return 1;
            }
            std::cout << sums->text();
            return 0;
        }
    }
    std::string error;
    std::optional<BotOptions> options = read_bot_options(args, error);
    if (!options) {
        std::cerr << "quelmar-bot: " << error << '\n' << BOT_USAGE;
        return 2;
    }
    Bot bot(std::move(*options));
    return bot.run();
}
