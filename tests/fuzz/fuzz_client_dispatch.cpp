// "s_" calls from the server (and from others) into a client with a world attached.
#include "call_sequence.hpp"
#include "engine/clock.hpp"
#include "engine/rpc_host.hpp"
#include "fuzz_target.hpp"
#include "game/game.hpp"
#include "net/core/net.hpp"
#include "net/recording_sink.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quelmar::fuzz::scratch_dir();
    static quelmar::ManualClock clock;
    static quelmar::Game game;
    static quelmar::RecordingSink sink;
    static quelmar::RecordingWorld world;
    // Declared after the clock, game, sink and world it points to, so at exit it is destroyed
    // before them.
    static quelmar::Net net(quelmar::UserArgs(), clock, &game);
    net.set_sink(&sink);
    net.world = &world;
    // The sender byte is taken modulo 2, so calls come from SERVER_ID or the id after it.
    for (const auto& [sender, call] : quelmar::fuzz::split_calls(data, size, quelmar::RpcHost::SERVER_ID, 2)) {
        if (call) {
            net.dispatch(sender, *call);
        }
    }
    // Empties the recordings so that they do not pile up from input to input.
    sink.sent.clear();
    world = quelmar::RecordingWorld();
    return 0;
}
