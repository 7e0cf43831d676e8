/*
 * Keeps two allowances per peer, calls and bytes, that refill with elapsed time and are spent by
 * admitted calls. Refusals feed a streak that ends in a disconnect verdict.
 */
#include "net/core/peer_budget.hpp"

#include <algorithm>
#include <utility>

namespace quelmar {

PeerBudget::Verdict PeerBudget::admit(int peer, std::size_t bytes, std::int64_t now_ms) {
    State& s = _peers[peer];
    // A new peer has no earlier refill time and starts with full allowances. Later, 10 ms give
    // back one call.
    if (s.refilled_ms >= 0) {
        const double seconds = static_cast<double>(now_ms - s.refilled_ms) / 1000.0;
        s.calls = std::min(CALLS_PER_SECOND * BURST, s.calls + seconds * CALLS_PER_SECOND);
        s.bytes = std::min(BYTES_PER_SECOND * BURST, s.bytes + seconds * BYTES_PER_SECOND);
    }
    s.refilled_ms = now_ms;
    const auto size = static_cast<double>(bytes);
    // Both allowances must suffice; a refused call spends neither.
    if (s.calls >= 1.0 && s.bytes >= size) {
        s.calls -= 1.0;
        s.bytes -= size;
        // A whole second without a drop ends the streak.
        if (s.last_drop_ms >= 0 && now_ms - s.last_drop_ms > 1000) {
            s.over_since_ms = -1;
        }
        return Verdict::TAKEN;
    }
    ++_dropped;
    ++s.untold;
    // Drops at most 1000 ms apart extend one streak, even with admitted calls between them.
    if (s.over_since_ms < 0 || now_ms - s.last_drop_ms > 1000) {
        s.over_since_ms = now_ms;
    }
    s.last_drop_ms = now_ms;
    if (now_ms - s.over_since_ms >= OVER_LIMIT_MS) {
        return Verdict::DISCONNECT;
    }
    if (s.told_ms < 0 || now_ms - s.told_ms >= 1000) {
        s.told_ms = now_ms;
        return Verdict::DROPPED_AND_TOLD;
    }
    return Verdict::DROPPED;
}

std::uint64_t PeerBudget::take_untold(int peer) {
    const auto it = _peers.find(peer);
    return it == _peers.end() ? 0 : std::exchange(it->second.untold, 0);
}

}  // namespace quelmar
