// The bot refuses what it cannot run before it connects: a row with a mistyped step must fail
// at once, naming the mistake, rather than run a different script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {
namespace {

// Runs the bot binary once per table row and judges it by three things: exit status 2, the
// expected words on stderr, and nothing on stdout. The checks are EXPECTs, so a row that fails
// doesn't keep the later ones from running.
TEST(BotOptions, ABadOptionEndsWithStatusTwoNamingIt) {
    struct Case {
        std::vector<std::string> args;
        // Searched for as a substring of stderr, so a row gives only the telling part of the
        // message.
        std::string named;
        bool account = true;  // the account and password go first
    };
    // Neighbouring rows part close mistakes: "move 101" lacks its y, while "move 101 cem" has one
    // that is not a number. The row with two options needs both, since a step at 6 s is wrong only
    // against a run of 5 s.
    const std::vector<Case> cases{
        {{"--create"}, "--acc= and --pw= are needed", false},
        {{"--pasword=segredo"}, "unknown option \"--pasword=segredo\""},
        {{"--at=100,100"}, "--at= needs x,y,z inside the map"},
        {{"--port=0"}, "--port= needs a number from 1 to 65535"},
        {{"--do=2s look"}, "a step starts with its time in seconds"},
        {{"--do=2 voar"}, "no action \"voar\""},
        {{"--do=2 move 101"}, "the action reads move x y [z]"},
        {{"--do=2 move 101 cem"}, "y must be a whole number, not \"cem\""},
        {{"--do=2 trade offer espada_curta:um"}, "an item's count must be a whole number"},
        {{"--do=2 hit 40"}, "the action reads hit N COUNT"},
        {{"--do=2 hit 40 muitas"}, "the count must be a whole number, not \"muitas\""},
        {{"--do=2 hit 40 0"}, "the count must be at least 1"},
        {{"--seconds=5", "--do=6 look"}, "comes after the run ends (--seconds=5)"},
        {{"--do=2 realm shop_open pocao_vida um 100"}, "the action reads realm info | bounty NAME GOLD"},
        {{"--do=2 realm bounty Bob"}, "the action reads realm info | bounty NAME GOLD"},
        {{"--do=2 realm arena_3x3"}, "the action reads realm info | bounty NAME GOLD"},
        {{"--call=Net.c_move"}, "a call reads SERVICE.NAME:JSON"},
        {{"--call=Net.c_move:{\"x\":1}"}, "the arguments of Net.c_move must be a JSON list"},
    };
    for (const Case& c : cases) {
        const TempDir dir;
        std::vector<std::string> args = c.args;
        // Without these two options a row would stop at the missing-account message instead of its
        // own mistake; only the first row wants that.
        if (c.account) {
            args.insert(args.begin(), {"--acc=ana", "--pw=segredo"});
        }
        ChildProcess bot(QUELMAR_BOT_BINARY, args, {{"QUELMAR_USER_DIR", dir.path().string()}}, dir.path());
        const ChildProcess::Result run = bot.wait(30.0);
        EXPECT_EQ(run.status, 2) << c.named << "\n" << run.out << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.named;
    }
}

}  // namespace
}  // namespace quelmar::test
