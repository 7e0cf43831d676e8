#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/rpc_codec.hpp"

namespace quelmar::fuzz {

// A fuzz input of several calls: per call, one byte for the sender, two (little-endian) for
// the length, then the encoded call. A call that does not decode is still passed on, empty, so
// that the role gate sees strangers too.
struct SequencedCall {
    int sender = 0;
    std::optional<RpcCall> call;
};

inline std::vector<SequencedCall> split_calls(const std::uint8_t* data, std::size_t size, int first_sender,
                                              int senders) {
    std::vector<SequencedCall> calls;
    std::size_t at = 0;
    while (at + 3 <= size) {
        const int sender = first_sender + data[at] % senders;
        const std::size_t length = data[at + 1] | (static_cast<std::size_t>(data[at + 2]) << 8u);
        at += 3;
        const std::size_t take = std::min(length, size - at);
        calls.push_back({sender, decode_call(data + at, take)});
        at += take;
    }
    return calls;
}

// The seed form of one call, as the project's own encoder writes it.
inline void append_call(std::vector<std::uint8_t>& out, int sender_index, const RpcCall& call) {
    const std::vector<std::uint8_t> bytes = encode_call(call);
    out.push_back(static_cast<std::uint8_t>(sender_index));
    out.push_back(static_cast<std::uint8_t>(bytes.size() & 0xFFu));
    out.push_back(static_cast<std::uint8_t>(bytes.size() >> 8u));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace quelmar::fuzz
