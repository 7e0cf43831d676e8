#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "map/otb_reader.hpp"

namespace quelmar {

// Writes an OTB node stream: nodes are opened and closed in order and every data byte that
// could be read as a marker is escaped. The type byte is written as it stands.
class OtbWriter {
public:
    // The file begins with a 4-byte identifier that readers skip.
    explicit OtbWriter(std::string_view identifier = std::string_view("\0\0\0\0", 4));

    void begin_node(std::uint8_t type);
    // Closing more nodes than were opened is ignored.
    void end_node();
    int open_nodes() const { return _open; }

    void add_u8(std::uint8_t value);
    void add_u16(std::uint16_t value);
    void add_u32(std::uint32_t value);
    void add_bytes(std::string_view bytes);

    const std::string& bytes() const { return _out; }
    std::string take() { return std::move(_out); }

    // The whole tree of `root`, written without recursion.
    static std::string serialize(const OtbNode& root, std::string_view identifier = std::string_view("\0\0\0\0", 4));

private:
    std::string _out;
    int _open = 0;
};

}  // namespace quelmar
