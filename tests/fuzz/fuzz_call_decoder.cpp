// The wire decoder, and the typed decoders of every declared call behind it.
#include "engine/rpc_codec.hpp"
#include "fuzz_target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto call = quelmar::decode_call(data, size);
    if (call) {
        // What decodes must decode again from its own encoding, to the same bytes (compared as
        // bytes: a NaN real is a fair argument and never equals itself).
        const auto bytes = quelmar::encode_call(*call);
        const auto again = quelmar::decode_call(bytes.data(), bytes.size());
        quelmar::fuzz::require(again && quelmar::encode_call(*again) == bytes, "a decoded call survives encoding");
    }
    return 0;
}
