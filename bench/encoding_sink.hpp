#pragma once

#include <cstddef>
#include <vector>

#include "engine/rpc_codec.hpp"
#include "engine/rpc_host.hpp"

namespace quelmar::bench {

// Encodes what it is handed once, one call to many peers included, as the transport does, and
// drops the bytes.
class EncodingSink final : public RpcSink {
public:
    bool send(int, const RpcCall& call, bool) override {
        bytes += encode_call(call).size();
        return true;
    }
    void send_many(const std::vector<int>&, const RpcCall& call, bool) override { bytes += encode_call(call).size(); }
    std::size_t bytes = 0;
};

}  // namespace quelmar::bench
