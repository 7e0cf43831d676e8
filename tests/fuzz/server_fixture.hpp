#pragma once

#include <memory>

#include "engine/clock.hpp"
#include "fuzz_target.hpp"
#include "net/core/net.hpp"
#include "net/fixture_map.hpp"
#include "net/recording_sink.hpp"

namespace quelmar::fuzz {

// A server on a small flat world with its own user folder; calls reach it without sockets.
struct ServerFixture {
    ManualClock clock;
    RecordingSink sink;
    std::unique_ptr<Net> net;

    ServerFixture() {
        const auto dir = scratch_dir();
        clock.set_unix_time(1'700'000'000);
        net = std::make_unique<Net>(UserArgs({"--testserver"}), clock);
        net->map_path = dir / "maps" / "flat.otbm";
        if (!std::filesystem::exists(net->map_path)) {
            require(test::write_flat_map(net->map_path, 64).empty(), "the fixture map is written");
        }
        net->set_sink(&sink);
    }
    ~ServerFixture() { net->set_sink(nullptr); }

    // Starts the server in its folder, with no socket; false when the start refused.
    bool start() { return net->start_server(ServerOptions::quiet(net->save_dir(), net->map_path)).ok; }
};

}  // namespace quelmar::fuzz
