// The economy's conservation run driven by the input: each byte chooses what the six players
// do next (orders, mail, rent, chests, furniture, the arena, drops mid hand-over, clock jumps).
// After every step the ledger with the sinks must equal the start; at the end a persistence
// point is written and a server started on the folder, as after a kill, must hold it too.
#include <string>

#include "fuzz_target.hpp"
#include "net/economy_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quelmar::fuzz::scratch_dir();
    static const quelmar::test::TwoHouses houses;
    quelmar::test::EconomyRun run;
    std::size_t at = 0;
    const auto choose = [&](int n) {
        const int byte = at < size ? data[at++] : 0;
        return n <= 1 ? 0 : byte % n;
    };
    for (int step = 0; step < 400 && at < size; ++step) {
        const std::string broke = run.step(choose);
        quelmar::fuzz::require(broke.empty(), broke.c_str());
    }
    const std::string killed = run.persist_and_read();
    quelmar::fuzz::require(killed.empty(), killed.c_str());
    return 0;
}
