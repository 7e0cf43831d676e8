/*
 * Turns remote calls into MessagePack bytes and back. A call is written as an array of service,
 * name and arguments, one value after another into a single buffer. Reading goes in stages: the
 * size limit first, then a walk by Validator that builds no values, then the JSON parser, and last
 * a check of the shape. Tiles travel as binary values with a subtype, packed and unpacked by a
 * matching pair of integer helpers.
 */
#include "engine/rpc_codec.hpp"

#include <cstring>

namespace quelmar {

namespace {

constexpr std::uint8_t TILE_SUBTYPE = 1;

// Appends the low byte first whatever the machine's byte order: 258 becomes 02 01 00 00. Going
// through unsigned keeps the shifts well defined for negative values, so -2 becomes fe ff ff ff.
void put_i32(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFFu));
    }
}

// The caller must make sure that four bytes are present from the offset, as nothing is checked
// here; read_tile does so by insisting on 12.
std::int32_t get_i32(const std::vector<std::uint8_t>& in, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        u |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(u);
}

// Walks the MessagePack bytes without recursion before the real parser sees them, so that
// truncation, lengths that run past the end and deep nesting are refused cheaply.
class Validator {
public:
    Validator(const std::uint8_t* data, std::size_t size, const RpcLimits& limits)
        : _data(data), _size(size), _limits(limits) {}

    // Returns an empty string when the bytes hold exactly one item within the limits, else the
    // reason. For 92 01 02 the first count drops from 1 to 0, a 2 is pushed for the array, and two
    // passes use it up.
    std::string check() {
        std::vector<std::uint64_t> pending;  // items still owed by each open container
        std::size_t elements = 0;
        pending.push_back(1);
        while (!pending.empty()) {
            if (pending.back() == 0) {
                pending.pop_back();
                continue;
            }
            --pending.back();
            if (++elements > _limits.max_elements) {
                return "too many elements";
            }
            std::uint64_t children = 0;
            if (const std::string e = skip_item(children); !e.empty()) {
                return e;
            }
            if (children > 0) {
                // The entry for the message itself takes one level, so a max_depth of 32 lets 31
                // non-empty containers nest. Empty ones push nothing and are not counted.
                if (static_cast<int>(pending.size()) >= _limits.max_depth) {
                    return "nested too deep";
                }
                // Each child needs at least one byte: a count past the end is a lie.
                if (children > _size - _pos) {
                    return "container count runs past the end";
                }
                pending.push_back(children);
            }
        }
        if (_pos != _size) {
            return "trailing bytes";
        }
        return "";
    }

private:
    // _pos never goes past _size, so the subtraction cannot wrap, whereas adding n to _pos could.
    bool need(std::size_t n) const { return n <= _size - _pos; }

    std::uint64_t read_be(std::size_t n) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            v = (v << 8u) | _data[_pos + i];
        }
        _pos += n;
        return v;
    }

    std::string skip_bytes(std::uint64_t n) {
        if (n > _size - _pos) {
            return "length runs past the end";
        }
        _pos += static_cast<std::size_t>(n);
        return "";
    }

    // Length-prefixed payload: `len_bytes` big-endian length, then the payload (+ extra, e.g. an ext type byte).
    std::string skip_sized(std::size_t len_bytes, std::size_t extra) {
        if (!need(len_bytes)) {
            return "truncated length";
        }
        const std::uint64_t n = read_be(len_bytes);
        return skip_bytes(n + extra);
    }

    std::string count_of(std::size_t len_bytes, std::uint64_t& count) {
        if (!need(len_bytes)) {
            return "truncated count";
        }
        count = read_be(len_bytes);
        return "";
    }

    // Moves past one item. For a container only the header is passed and its count left in
    // children, for check to walk the contents; other items are skipped with their payload.
    std::string skip_item(std::uint64_t& children) {
        if (!need(1)) {
            return "truncated";
        }
        const std::uint8_t b = _data[_pos++];
        if (b <= 0x7f || b >= 0xe0) {
            return "";  // fixint
        }
        if ((b & 0xf0u) == 0x80u) {
            children = 2u * (b & 0x0fu);  // fixmap: keys and values
            return "";
        }
        if ((b & 0xf0u) == 0x90u) {
            children = b & 0x0fu;
            return "";
        }
        if ((b & 0xe0u) == 0xa0u) {
            return skip_bytes(b & 0x1fu);
        }
        switch (b) {
            case 0xc0: case 0xc2: case 0xc3: return "";
            case 0xcc: case 0xd0: return skip_bytes(1);
            case 0xcd: case 0xd1: return skip_bytes(2);
            case 0xca: case 0xce: case 0xd2: return skip_bytes(4);
            case 0xcb: case 0xcf: case 0xd3: return skip_bytes(8);
            case 0xd9: case 0xc4: return skip_sized(1, 0);
            case 0xda: case 0xc5: return skip_sized(2, 0);
            case 0xdb: case 0xc6: return skip_sized(4, 0);
            // Fixed-size ext items hold a type byte and then 1, 2, 4, 8 or 16 bytes of data, so
            // each skip is one more than the data.
            case 0xd4: return skip_bytes(2);
            case 0xd5: return skip_bytes(3);
            case 0xd6: return skip_bytes(5);
            case 0xd7: return skip_bytes(9);
            case 0xd8: return skip_bytes(17);
            case 0xc7: return skip_sized(1, 1);
            case 0xc8: return skip_sized(2, 1);
            case 0xc9: return skip_sized(4, 1);
            case 0xdc: return count_of(2, children);
            case 0xdd: return count_of(4, children);
            case 0xde: {
                const std::string e = count_of(2, children);
                // A map of n pairs owes 2n items, since keys are walked like values.
                children *= 2;
                return e;
            }
            case 0xdf: {
                const std::string e = count_of(4, children);
                children *= 2;
                return e;
            }
            default: return "unknown type byte";
        }
    }

    const std::uint8_t* _data;
    std::size_t _size;
    const RpcLimits& _limits;
    std::size_t _pos = 0;
};

}  // namespace

Json tile_arg(const TilePos& tile) {
    std::vector<std::uint8_t> bytes;
    put_i32(bytes, tile.x);
    put_i32(bytes, tile.y);
    put_i32(bytes, tile.z);
    return Json::binary(std::move(bytes), TILE_SUBTYPE);
}

std::optional<TilePos> read_tile(const Json& arg) {
    if (!arg.is_binary()) {
        return std::nullopt;
    }
    const auto& bin = arg.get_binary();
    // Other binary values may stand among the arguments, so the subtype and the exact length of
    // three 4-byte integers both have to match.
    if (!bin.has_subtype() || bin.subtype() != TILE_SUBTYPE || bin.size() != 12) {
        return std::nullopt;
    }
    return TilePos{get_i32(bin, 0), get_i32(bin, 4), get_i32(bin, 8)};
}

// The array of three written piece by piece: gathered into one value first, the arguments would
// be copied whole for every call sent.
std::vector<std::uint8_t> encode_call(const RpcCall& call) {
    constexpr std::uint8_t FIXARRAY_OF_THREE = 0x93;
    std::vector<std::uint8_t> out{FIXARRAY_OF_THREE};
    Json::to_msgpack(Json(call.service), out);
    Json::to_msgpack(Json(call.name), out);
    // decode_call refuses a call whose third item is not an array, so anything else is sent as an
    // empty one.
    if (call.args.is_array()) {
        Json::to_msgpack(call.args, out);
    } else {
        Json::to_msgpack(Json::array(), out);
    }
    return out;
}

std::optional<RpcCall> decode_call(const std::uint8_t* data, std::size_t size, const RpcLimits& limits,
                                   std::string* error) {
    // The error text is written on failure only; on success *error keeps what it held.
    auto fail = [error](std::string why) -> std::optional<RpcCall> {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    if (data == nullptr || size == 0) {
        return fail("empty message");
    }
    if (size > limits.max_bytes) {
        return fail("message too large");
    }
    if (const std::string why = Validator(data, size, limits).check(); !why.empty()) {
        return fail(why);
    }
    Json message;
    // The walk checks lengths and counts, not key types: a map with a number for a key passes it
    // and is refused here, by exception.
    try {
        message = Json::from_msgpack(data, data + size);
    } catch (const Json::exception& e) {
        return fail(e.what());
    }
    // The array and size tests come first, so the indexing after them stays within the three
    // items.
    if (!message.is_array() || message.size() != 3 || !message[0].is_string() || !message[1].is_string() ||
        !message[2].is_array()) {
        return fail("not a call");
    }
    RpcCall call;
    call.service = message[0].get<std::string>();
    call.name = message[1].get<std::string>();
    call.args = std::move(message[2]);
    return call;
}

}  // namespace quelmar
