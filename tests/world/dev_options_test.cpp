/*
 * Checks how match_dev_option compares one argument with a table of options, giving back the
 * address of the matching row and the text left over, or null and an empty value.
 */
#include <gtest/gtest.h>

#include "world/dev_options.hpp"

namespace quelmar::test {
namespace {

TEST(DevOptions, ExactPrefixAndFamilyRowsMatchTheirOwnWay) {
    const DevOption table[] = {
        {"--validate", DevMatch::EXACT},
        {"--at=", DevMatch::PREFIX},
        {"--decotest", DevMatch::FAMILY},
    };
    struct Case {
        std::string arg;
        const DevOption* row;
        std::string value;
    };
    // A PREFIX row also matches with nothing behind it, as "--at=" shows, while a FAMILY row
    // leaves the "=" in its value.
    const std::vector<Case> cases{
        {"--validate", &table[0], ""},
        {"--validatex", nullptr, ""},
        {"--validat", nullptr, ""},
        {"--at=1,2", &table[1], "1,2"},
        {"--at=", &table[1], ""},
        {"--at", nullptr, ""},
        {"--decotest", &table[2], ""},
        {"--decotest=Aurora,3", &table[2], "=Aurora,3"},
        {"--atx=1", nullptr, ""},
        {"validate", nullptr, ""},
    };
    for (const Case& c : cases) {
        const DevOptionHit hit = match_dev_option(table, c.arg);
        EXPECT_EQ(hit.option, c.row) << c.arg;
        EXPECT_EQ(hit.value, c.value) << c.arg;
    }
}

}  // namespace
}  // namespace quelmar::test
