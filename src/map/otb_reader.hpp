#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

// One node of an OTB tree: its raw type byte, its own data (escapes removed) and its children.
struct OtbNode {
    std::uint8_t type = 0;
    std::string data;
    std::vector<OtbNode> children;

    OtbNode() = default;
    OtbNode(std::uint8_t node_type, std::string node_data = {}, std::vector<OtbNode> node_children = {});
    // Hostile files nest deeply: the tree is released without recursion.
    ~OtbNode();
    // Copies and comparisons recurse: they are meant for small trees (tests, fixtures).
    OtbNode(const OtbNode&) = default;
    OtbNode(OtbNode&&) noexcept = default;
    OtbNode& operator=(const OtbNode&) = default;
    OtbNode& operator=(OtbNode&&) noexcept = default;
    bool operator==(const OtbNode&) const = default;
};

// Turns the bytes of an OTB file into its node tree in one forward pass.
class OTBReader {
public:
    static constexpr std::uint8_t NODE_START = 0xFE;
    static constexpr std::uint8_t NODE_END = 0xFF;
    static constexpr std::uint8_t ESCAPE = 0xFD;

    // The first node opened at or after `start`, with its subtree; nothing when none opens.
    // A truncated file gives the tree read so far.
    static std::optional<OtbNode> parse(std::string_view bytes, std::size_t start);
};

}  // namespace quelmar
