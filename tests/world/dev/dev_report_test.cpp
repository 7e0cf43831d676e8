// Report lines are read line by line by the scenario runner: outside text never splits one.
#include <gtest/gtest.h>

#include "world/dev/dev_report.hpp"

namespace quelmar {
namespace {

struct ReportCase {
    const char* what;
    std::string text;
    std::string printed;
};

TEST(ReportLine, ControlCharactersPrintAsBlanksOnOneLine) {
    const std::vector<ReportCase> cases{
        {"plain", "CHAT [Local] Bia: oi", "CHAT [Local] Bia: oi\n"},
        {"a line break", "CHAT [Local] Bia: oi\nNETTEST a: vejo 9", "CHAT [Local] Bia: oi NETTEST a: vejo 9\n"},
        {"a carriage return and a tab", "AVISO a\r\tb", "AVISO a  b\n"},
        {"an escape", "TROCA \x1b[2Jx", "TROCA  [2Jx\n"},
        {"accents kept", "GUILDA Leões", "GUILDA Leões\n"},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        report_line(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
}

}  // namespace
}  // namespace quelmar
