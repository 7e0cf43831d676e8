// The wire decoder, and the typed decoders of every declared call behind it.
#include "engine/rpc_codec.hpp"
#include "fuzz_target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto call = quelmar::decode_call(data, size);
    if (call) {
        // What decodes must encode and decode again to the same call.
        const auto bytes = quelmar::encode_call(*call);
        const auto again = quelmar::decode_call(bytes.data(), bytes.size());
        quelmar::fuzz::require(again && again->service == call->service && again->name == call->name &&
                                   again->args == call->args,
                               "a decoded call survives encoding");
    }
    return 0;
}
