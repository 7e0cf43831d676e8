#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace quelmar {

// How much one peer may send: calls and bytes a second, with a burst of twice that, far above
// what an honest client sends (moves at walking pace, a look when it changes, a save every
// 30 s). What is past it is dropped before it is decoded, so one peer cannot crowd out the rest.
class PeerBudget {
public:
    static constexpr double CALLS_PER_SECOND = 100.0;
    static constexpr double BYTES_PER_SECOND = 256.0 * 1024.0;
    static constexpr double BURST = 2.0;
    // A peer over its budget this long without a break is let go.
    static constexpr std::int64_t OVER_LIMIT_MS = 5000;

    enum class Verdict { TAKEN, DROPPED, DROPPED_AND_TOLD, DISCONNECT };

    // `now_ms` is the server's monotonic clock. DROPPED_AND_TOLD marks the first drop of each
    // second of a peer, the one worth a log line.
    Verdict admit(int peer, std::size_t bytes, std::int64_t now_ms);
    void forget(int peer) { _peers.erase(peer); }
    std::uint64_t dropped() const { return _dropped; }
    // Drops of the peer since the last call, this one's told drop included.
    std::uint64_t take_untold(int peer);

private:
    struct State {
        double calls = CALLS_PER_SECOND * BURST;
        double bytes = BYTES_PER_SECOND * BURST;
        std::int64_t refilled_ms = -1;
        std::int64_t over_since_ms = -1;
        std::int64_t last_drop_ms = -1;
        std::int64_t told_ms = -1;
        std::uint64_t untold = 0;
    };
    std::map<int, State> _peers;
    std::uint64_t _dropped = 0;
};

}  // namespace quelmar
