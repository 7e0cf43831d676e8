// The wire decoder, and the typed decoders of every declared call behind it.
#include "call_samples.hpp"
#include "engine/rpc_codec.hpp"
#include "fuzz_target.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto call = quelmar::decode_call(data, size);
    if (!call) {
        return 0;
    }
    // What decodes must decode again from its own encoding, to the same bytes (compared as
    // bytes: a NaN real is a fair argument and never equals itself).
    const auto bytes = quelmar::encode_call(*call);
    const auto again = quelmar::decode_call(bytes.data(), bytes.size());
    quelmar::fuzz::require(again && quelmar::encode_call(*again) == bytes, "a decoded call survives encoding");
    // What the call's own decoder accepts holds every cap: its encoding is accepted again, and
    // encodes the same (names and chat lines are cleaned once, then stay as they are).
    quelmar::fuzz::with_declared(call->service, call->name, [&]<typename Call>() {
        const auto typed = quelmar::protocol::decode<Call>(call->args);
        if (!typed) {
            return;
        }
        const quelmar::Json encoded = quelmar::protocol::encode(*typed);
        const auto retyped = quelmar::protocol::decode<Call>(encoded);
        quelmar::fuzz::require(retyped.has_value(), "an accepted call's encoding is accepted again");
        quelmar::fuzz::require(quelmar::protocol::encode(*retyped) == encoded, "an accepted call encodes the same again");
    });
    return 0;
}
