/*
 * Pins down the byte format shared by OTBReader and OtbWriter: 0xFE opens a node and is followed
 * by a raw type byte, 0xFF closes it, and 0xFD marks the next byte as plain data. Hand-written
 * strings fix what the reader makes of well-formed, truncated and empty input. A very deep chain
 * and random trees then go through both classes, so a change to the escaping on one side alone
 * shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rng.hpp"
#include "map/otb_reader.hpp"
#include "map/otb_writer.hpp"

namespace quelmar {
namespace {

// Pushes the values one by one, so a 0x00 stays in the string, where text built from a plain
// literal would end at it.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) {
        out.push_back(static_cast<char>(value));
    }
    return out;
}

struct ParseCase {
    const char* name;
    std::string input;
    std::size_t start;
    // Empty when parse must find no tree at all; otherwise the whole tree is compared, children
    // and their order included.
    std::optional<OtbNode> expected;
};

TEST(OtbReader, ParsesByteStringsIntoTrees) {
    const std::vector<ParseCase> cases = {
        {"data before a child, bytes after it dropped",
         bytes({0xFE, 0x05, 0x01, 0x02, 0xFE, 0x06, 0xAA, 0xFF, 0x03, 0xFF}), 0,
         OtbNode(5, bytes({0x01, 0x02}), {OtbNode(6, bytes({0xAA}))})},
        {"escapes give the marker bytes as data", bytes({0xFE, 0x01, 0xFD, 0xFE, 0xFD, 0xFD, 0xFD, 0xFF, 0xFF}), 0,
         OtbNode(1, bytes({0xFE, 0xFD, 0xFF}))},
        {"type 253 is never unescaped", bytes({0xFE, 0xFD, 0x01, 0xFF}), 0, OtbNode(253, bytes({0x01}))},
        {"type 255 and 254 are raw too", bytes({0xFE, 0xFF, 0xFE, 0xFE, 0xFF, 0xFF}), 0,
         OtbNode(255, "", {OtbNode(254)})},
        {"empty node", bytes({0xFE, 0x07, 0xFF}), 0, OtbNode(7)},
        {"data between children dropped",
         bytes({0xFE, 0x01, 0xAA, 0xFE, 0x02, 0xFF, 0xBB, 0xFE, 0x03, 0xFF, 0xCC, 0xFF}), 0,
         OtbNode(1, bytes({0xAA}), {OtbNode(2), OtbNode(3)})},
        {"first non-empty run after the first child",
         bytes({0xFE, 0x01, 0xFE, 0x02, 0xFF, 0x09, 0xFE, 0x03, 0xFF, 0xFF}), 0,
         OtbNode(1, bytes({0x09}), {OtbNode(2), OtbNode(3)})},
        {"bytes before the root and after its end ignored", bytes({0x00, 0x11, 0xFE, 0x01, 0xFF, 0xFE, 0x02, 0xFF}), 0,
         OtbNode(1)},
        {"start offset skips the identifier unread", bytes({0xFE, 0x09, 0xFF, 0x00, 0xFE, 0x01, 0xAA, 0xFF}), 4,
         OtbNode(1, bytes({0xAA}))},
        {"truncated: open nodes kept, unfinished run dropped", bytes({0xFE, 0x01, 0xAA, 0xFE, 0x02, 0xBB}), 0,
         OtbNode(1, bytes({0xAA}), {OtbNode(2)})},
        {"start byte in the last position", bytes({0xFE, 0x01, 0xAA, 0xFE}), 0, OtbNode(1)},
        {"escape byte in the last position", bytes({0xFE, 0x01, 0xAA, 0xFD}), 0, OtbNode(1)},
        {"end byte with nothing open is skipped", bytes({0xFF, 0xFE, 0x01, 0x05, 0xFF}), 0, OtbNode(1, bytes({0x05}))},
        {"no start byte", bytes({0x01, 0x02, 0xFF}), 0, std::nullopt},
        {"a lone start byte", bytes({0xFE}), 0, std::nullopt},
        {"empty input", "", 0, std::nullopt},
        {"start past the end", bytes({0xFE, 0x01, 0xFF}), 9, std::nullopt},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(OTBReader::parse(c.input, c.start), c.expected) << c.name;
    }
}

TEST(OtbReader, DeepNestingNeitherRecursesNorOverflows) {
    constexpr int DEPTH = 300000;
    std::string input;
    for (int i = 0; i < DEPTH; ++i) {
        // The type stays within 0..199, below the marker values, so the chain reads as 0xFE, type,
        // 0xFE, type and so on down to the innermost node.
        input += bytes({0xFE, i % 200});
    }
    input += bytes({0x42});
    for (int i = 0; i < DEPTH; ++i) {
        input += bytes({0xFF});
    }
    const auto root = OTBReader::parse(input, 0);
    ASSERT_TRUE(root.has_value());
    int depth = 1;
    // Walks down with a pointer, since a recursive count would itself need 300000 call frames. The
    // root counts as 1, so the last node brings the count to DEPTH.
    const OtbNode* node = &*root;
    while (!node->children.empty()) {
        node = &node->children.front();
        ++depth;
    }
    EXPECT_EQ(depth, DEPTH);
    EXPECT_EQ(node->data, bytes({0x42}));
    EXPECT_EQ(OtbWriter::serialize(*root, ""), input);
}

OtbNode random_tree(Rng& rng, int depth) {
    // Marker values are drawn far more often than chance, so every escape path is exercised.
    const auto random_byte = [&rng]() {
        return rng.chance(0.5) ? static_cast<char>(0xFD + rng.randi_range(0, 2))
                               : static_cast<char>(rng.randi_range(0, 255));
    };
    // Three types in ten are forced to a marker value, because the type byte is written without an
    // escape and the reader must still take it as a type.
    OtbNode node(static_cast<std::uint8_t>(rng.chance(0.3) ? 0xFD + rng.randi_range(0, 2) : rng.randi_range(0, 255)));
    const auto length = rng.randi_range(0, 12);
    for (int i = 0; i < length; ++i) {
        node.data.push_back(random_byte());
    }
    // Each level passes on depth - 1 and a node at 0 gets no children, so a tree started at 5 has
    // at most six levels.
    if (depth > 0) {
        const auto children = rng.randi_range(0, 4);
        for (int i = 0; i < children; ++i) {
            node.children.push_back(random_tree(rng, depth - 1));
        }
    }
    return node;
}

TEST(OtbReader, WriterRoundTripsRandomTreesFullOfMarkers) {
    Rng rng(2026);
    for (int round = 0; round < 200; ++round) {
        const OtbNode tree = random_tree(rng, 5);
        const std::string written = OtbWriter::serialize(tree);
        // Reading starts at 4 to step over the identifier that serialize puts before the root. The
        // fixed seed makes a failing round repeat.
        ASSERT_EQ(OTBReader::parse(written, 4), tree) << "round " << round;
    }
}

TEST(OtbWriter, EscapesEveryMarkerInDataAndIgnoresExtraEnds) {
    OtbWriter writer("");
    writer.begin_node(0xFE);
    // Goes out low byte first as 0xFD 0xFF, each with an escape before it: 0xFD 0xFD 0xFD 0xFF.
    writer.add_u16(0xFFFD);
    // The bytes are 0x02, 0xFF, 0xFE, 0x01, and just the middle two gain an escape.
    writer.add_u32(0x01FEFF02);
    writer.end_node();
    writer.end_node();
    // The second end_node found nothing open: the count stays at 0 rather than going negative, and
    // one 0xFF is written.
    EXPECT_EQ(writer.open_nodes(), 0);
    EXPECT_EQ(writer.bytes(), bytes({0xFE, 0xFE, 0xFD, 0xFD, 0xFD, 0xFF, 0x02, 0xFD, 0xFF, 0xFD, 0xFE, 0x01, 0xFF}));
}

}  // namespace
}  // namespace quelmar
