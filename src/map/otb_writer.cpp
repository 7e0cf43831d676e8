/*
 * Builds a node stream in one growing string, where each begin_node must be matched by an end_node
 * and a node's own data must go in before its first child. The multi-byte writers all end in
 * add_u8, so escaping happens in a single place. serialize drives the same calls over a finished
 * tree with an explicit stack.
 */
#include "map/otb_writer.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace quelmar {

OtbWriter::OtbWriter(std::string_view identifier) : _out(identifier) {}

void OtbWriter::begin_node(std::uint8_t type) {
    _out.push_back(static_cast<char>(OTBReader::NODE_START));
    _out.push_back(static_cast<char>(type));
    ++_open;
}

void OtbWriter::end_node() {
    if (_open == 0) {
        return;
    }
    _out.push_back(static_cast<char>(OTBReader::NODE_END));
    --_open;
}

void OtbWriter::add_u8(std::uint8_t value) {
    if (value == OTBReader::NODE_START || value == OTBReader::NODE_END || value == OTBReader::ESCAPE) {
        _out.push_back(static_cast<char>(OTBReader::ESCAPE));
    }
    _out.push_back(static_cast<char>(value));
}

// Low byte first: 0x1234 goes out as 0x34, then 0x12, each escaped on its own if it equals a
// marker.
void OtbWriter::add_u16(std::uint16_t value) {
    add_u8(static_cast<std::uint8_t>(value & 0xFF));
    add_u8(static_cast<std::uint8_t>(value >> 8));
}

void OtbWriter::add_u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        add_u8(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

void OtbWriter::add_bytes(std::string_view bytes) {
    for (const char byte : bytes) {
        add_u8(static_cast<std::uint8_t>(byte));
    }
}

std::string OtbWriter::serialize(const OtbNode& root, std::string_view identifier) {
    OtbWriter writer(identifier);
    // Each frame is a node whose data is written and the index of its next child.
    std::vector<std::pair<const OtbNode*, std::size_t>> stack;
    writer.begin_node(root.type);
    writer.add_bytes(root.data);
    stack.emplace_back(&root, 0);
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next == node->children.size()) {
            writer.end_node();
            stack.pop_back();
            continue;
        }
        // The index is advanced through the reference before emplace_back, which may move the
        // frames and leave node and next dangling; child stays valid because it refers to the
        // tree.
        const OtbNode& child = node->children[next++];
        writer.begin_node(child.type);
        writer.add_bytes(child.data);
        stack.emplace_back(&child, 0);
    }
    return writer.take();
}

}  // namespace quelmar
