// The hero's save file as the game reads it back.
#include "engine/json_util.hpp"
#include "fuzz_target.hpp"
#include "game/game.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quelmar::fuzz::scratch_dir();
    const auto record = quelmar::parse_json(quelmar::fuzz::text_of(data, size));
    if (record) {
        quelmar::Game game;
        if (game.from_dict(*record)) {
            game.to_dict();
        }
    }
    return 0;
}
