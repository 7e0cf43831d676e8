/*
 * Checks how command line arguments are matched against a table of option rows and turned into a
 * list of calls. The first test matches single arguments with match_dev_option; the second passes
 * whole argument lists to dev_calls, which also reports on a stream it is given. No option is
 * carried out.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "world/dev/dev_options.hpp"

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
    // A prefix row drops its own name from the value, so "--at=1,2" gives "1,2". A family row
    // keeps all that follows the name, so its value "=Aurora,3" still has the equals sign.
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
        // The address is compared, so the hit must point into the table itself.
        EXPECT_EQ(hit.option, c.row) << c.arg;
        EXPECT_EQ(hit.value, c.value) << c.arg;
    }
}

TEST(DevOptions, CallsFollowTheArgumentsAndASheetTakesTheNextOneAsItsPath) {
    const DevOption table[] = {
        {"--validate", DevMatch::EXACT},
        {"--sheet=", DevMatch::PREFIX, DevTiming::AT_ONCE, 0.0, false, nullptr,
         [](World&, const std::string&, const std::string&) {}},
    };
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> calls;  // "name value next" of each call
        bool reported;                   // a missing path went to standard error
    };
    // An argument that is empty or is an option cannot be a path. In the last row the first sheet
    // is followed by another option and is reported, while the second takes "b.png". A path that
    // was taken is not read again as an argument.
    const std::vector<Case> cases{
        {{"--validate", "--validat", "--validate"}, {"--validate  ", "--validate  "}, false},
        {{"--sheet=1-2", "out.png", "--validate"}, {"--sheet= 1-2 out.png", "--validate  "}, false},
        {{"--sheet=1-2", "--validate"}, {"--validate  "}, true},
        {{"--validate", "--sheet=3-4"}, {"--validate  "}, true},
        {{"--sheet=3-4", ""}, {}, true},
        {{"--sheet=1-2", "--sheet=5-6", "b.png"}, {"--sheet= 5-6 b.png"}, true},
    };
    for (const Case& c : cases) {
        std::ostringstream errors;
        std::vector<std::string> calls;
        for (const DevCall& call : dev_calls(table, c.args, errors)) {
            // Empty parts keep their blanks, so a bare "--validate" is written with two at its
            // end.
            calls.push_back(std::string(call.option->name) + " " + call.value + " " + call.next);
        }
        EXPECT_EQ(calls, c.calls) << c.args.front();
        EXPECT_EQ(errors.str().find("--sheet=") != std::string::npos, c.reported) << errors.str();
    }
}

}  // namespace
}  // namespace quelmar::test
