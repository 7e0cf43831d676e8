// The client-row runner itself, against a stand-in for the game: each way a client goes wrong
// fails the row with words that say so and ends the other programs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_client_row.hpp"
#include "support/report_lines.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {
namespace {

ClientPrograms stand_in_programs(const std::filesystem::path& logs) {
    return ClientPrograms{QUELMAR_STAND_IN, QUELMAR_STAND_IN, QUELMAR_DATA_DIR, logs, 5.0, 20.0};
}

ClientRow stand_in_row(std::vector<std::string> b_options, double lead_time = 0.0) {
    return ClientRow{"clientrow",
                     "--clienttest=",
                     "ST",
                     {{"a", "Ana", {"--standin=slow"}}, {"b", "Bia", std::move(b_options)}},
                     5.0,
                     {},
                     true,
                     {},
                     lead_time};
}

TEST(ClientRowRunner, EachFaultFailsInWordsAndEndsTheOthers) {
    struct Case {
        std::vector<std::string> b_options;
        double lead_time;
        std::vector<std::string> failure_holds;
    };
    const std::vector<Case> cases{
        {{"--standin=abort"}, 0.0, {"b saiu com status 134\n", "ST b linha 3\n"}},
        {{"--standin=nofim"}, 0.0, {"b terminou sem \"ST b fim\"; suas últimas linhas:\n", "ST b linha 3\n"}},
        {{"--standin=sanitizer"}, 0.0,
         {"b escreveu um relatório do sanitizador: ==1==ERROR: AddressSanitizer: heap-use-after-free"}},
        {{"--standin=late", "--late=3"}, 1.0, {"b entrou 3 s depois de a; a espera é 1 s"}},
    };
    const TempDir logs;
    for (const Case& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const ClientRowRun run = run_client_row(stand_in_row(c.b_options, c.lead_time), stand_in_programs(logs.path()));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        for (const std::string& text : c.failure_holds) {
            EXPECT_NE(run.failure.find(text), std::string::npos) << c.b_options[0] << ": " << run.failure;
        }
        // a would take a minute: it was ended, and so was the server, long before.
        EXPECT_EQ(run.status.at("a"), 128 + 15) << c.b_options[0];
        EXPECT_EQ(run.status.at("server"), 0) << c.b_options[0];
        EXPECT_LT(took, 30.0) << c.b_options[0];
    }
}

// A row that passes keeps every program's output in its folder, each client's report lines in
// the order they were printed; a client may wait for another's line before it starts.
TEST(ClientRowRunner, LogsHoldEveryClientsLinesInOrder) {
    const TempDir logs;
    ClientRow row = stand_in_row({"--standin=ok"});
    row.clients[0].options = {"--standin=ok"};
    row.clients[1].after = "ST a linha 2$";
    row.clients.push_back({"c", "Caio", {"--standin=ok"}});
    const ClientRowRun run = run_client_row(row, stand_in_programs(logs.path()));
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.folder, logs / "clientrow");
    for (const char* role : {"a", "b", "c"}) {
        EXPECT_EQ(run.status.at(role), 0) << role;
        const std::vector<std::string> lines = lines_of(run.out.at(role));
        std::vector<std::string> report;
        for (const std::string& line : lines) {
            if (line.starts_with("ST ")) {
                report.push_back(line);
            }
        }
        const std::string r(role);
        EXPECT_EQ(report, (std::vector<std::string>{"ST " + r + " linha 1", "ST " + r + " linha 2", "ST " + r + " linha 3",
                                                   "ST " + r + " fim"}))
            << role;
        std::ifstream log(run.folder / (r + ".log"));
        std::stringstream text;
        text << log.rdbuf();
        EXPECT_EQ(text.str(), run.out.at(role)) << role;
    }
    EXPECT_TRUE(std::filesystem::exists(run.folder / "server.log"));
    EXPECT_NE(run.out.at("server").find("SERVIDOR fechando"), std::string::npos);
}

}  // namespace
}  // namespace quelmar::test
