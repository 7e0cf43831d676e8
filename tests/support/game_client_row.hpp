#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quelmar::test {

// The one runner of game clients against a test server on loopback: a row starts the server,
// then one to four headless clients that log in by themselves and play one scenario, keeps each
// program's output in the row's folder, and says what went wrong in words.

// What a client prints once it stands in the world.
inline constexpr const char* CLIENT_GREETING = "Bem-vindo a Quelmar, ";
// Every client's password.
inline constexpr const char* CLIENT_PASSWORD = "segredo";

struct ClientRole {
    std::string role;                    // the scenario's letter ("a"), its log's name
    std::string hero;                    // the new account's hero (--name=)
    std::vector<std::string> options{};  // this client's own options
    std::string end_line{};              // the pattern of its last report line; "" = "<tag> <role> fim"
    // Started once the client before it printed a line matching this pattern, else at once.
    std::string after{};
    // "--create": a new account; false logs into one the server made beforehand (a game master's).
    bool create = true;
};

// The account a client of the row logs into ("pvetest", "a" -> "pvetesta").
std::string row_account(const std::string& row, const std::string& role);

struct ClientRow {
    std::string name;    // the test's name, and the accounts' prefix ("pvetest" -> "pvetesta")
    std::string option;  // "--pvetest=": each client gets "<option><role>"; an option without "=" is given as is
    std::string tag;     // the scenario's report tag ("PVE"), for the default end line
    std::vector<ClientRole> clients;
    double length = 60.0;                       // the row's expected seconds; it is ended 60 s later
    std::vector<std::string> server_options{};  // after the usual ones
    bool testserver = true;                     // "--testserver" on the server
    std::vector<std::string> client_options{};  // every client's
    // A client entering the world more than this after the first one fails the row (0: no check).
    double lead_time = 0.0;
    // Files put in the server's data folder before it starts.
    std::function<void(const std::filesystem::path& data)> prepare{};
};

struct ClientPrograms {
    std::string server;              // "--server ..." is added
    std::string client;
    std::filesystem::path data;      // QUELMAR_DATA of every process
    std::filesystem::path logs;      // the row's folder is <logs>/<row>
    double grace = 10.0;             // from SIGTERM to SIGKILL
    double margin = 60.0;            // past the row's length before it is ended
};

struct ClientRowRun {
    std::string failure;                       // "" when every program did as it should
    std::map<std::string, std::string> out;    // standard output by role, and "server"
    std::map<std::string, int> status;         // exit status by role, and "server" (-1: never started)
    std::filesystem::path folder;              // server.log, <role>.log and the pictures
    std::filesystem::path server_data;         // the server's data folder, kept until the next run of the row
};

// Runs the row; any option holding "{folder}" has it replaced by the row's folder.
ClientRowRun run_client_row(const ClientRow& row, const ClientPrograms& programs);

}  // namespace quelmar::test
