/*
 * Runs one row of game clients against a fresh server and turns whatever goes wrong into a single
 * failure text. run_client_row empties the row's folder, starts the server, then polls about every
 * 50 ms: it starts clients whose turn has come, reads the new lines of their output through
 * LineTail, and judges those that ended. Every step in the loop looks at run.failure first, so the
 * earliest problem found is the one told. On every way out of the loop the clients are stopped
 * before the server, and the server's own closing is judged only when nothing failed before.
 */
#include "support/game_client_row.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "support/child_process.hpp"
#include "support/report_lines.hpp"
#include "support/test_server.hpp"

namespace quelmar::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t SHOWN_LINES = 40;
constexpr std::size_t ACCOUNT_LONGEST = 20;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A file that can't be opened gives an empty string, so callers see it as no output yet.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string with_folder(std::string option, const std::filesystem::path& folder) {
    // Searching goes on after the inserted path, so a folder whose own name holds "{folder}" isn't
    // replaced again without end. The 8 is the length of "{folder}".
    for (std::size_t at = option.find("{folder}"); at != std::string::npos; at = option.find("{folder}", at)) {
        option.replace(at, 8, folder.string());
        at += folder.string().size();
    }
    return option;
}

// The whole lines a growing file gained since the last look.
class LineTail {
public:
    explicit LineTail(std::filesystem::path path) : _path(std::move(path)) {}
    // Reads from byte _read to the present end and hands out only lines closed by a newline. If
    // the file gains "ab\ncd", this returns "ab" and keeps "cd"; once "e\n" follows, the next call
    // returns "cde". Each line is returned once, so whoever calls this must look at all of them.
    std::vector<std::string> fresh() {
        std::ifstream in(_path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(_read));
        std::stringstream text;
        text << in.rdbuf();
        _read += text.str().size();
        _partial += text.str();
        std::vector<std::string> lines;
        std::size_t begin = 0;
        for (std::size_t end = _partial.find('\n'); end != std::string::npos; end = _partial.find('\n', begin)) {
            lines.push_back(_partial.substr(begin, end - begin));
            begin = end + 1;
        }
        // What remains is the unfinished last line, which the next call continues.
        _partial.erase(0, begin);
        return lines;
    }

private:
    std::filesystem::path _path;
    std::uintmax_t _read = 0;
    std::string _partial;
};

bool sanitizer_line(const std::string& line) {
    // The words are looked for anywhere in the line, since a report may put a file name or process
    // number before them.
    return std::any_of(std::begin(SANITIZER_WORDS), std::end(SANITIZER_WORDS),
                       [&](std::string_view word) { return line.find(word) != std::string::npos; });
}

std::string seconds_text(double seconds) {
    std::ostringstream out;
    // Rounded to the nearest whole second, so 5.6 is shown as "6".
    out << std::lround(seconds);
    return out.str();
}

struct Client {
    // Points into the row's own client list, so the row must outlive every Client.
    const ClientRole* role;
    std::unique_ptr<ChildProcess> process;
    std::unique_ptr<LineTail> out_tail{};
    std::unique_ptr<LineTail> err_tail{};
    std::optional<double> greeted{};  // seconds after the row's start
    bool ended_well = false;          // its last report line came
    // Set once the process has ended and its output was judged; later passes then skip it.
    bool done = false;
};

}  // namespace

std::string row_account(const std::string& row, const std::string& role) {
    // The row's name is cut, never the role, so clients of one row keep different accounts: a
    // 25-character name with role "a" keeps 19 characters and then gets the "a". The role itself
    // may have at most 20 characters, as the subtraction is unsigned.
    return row.substr(0, std::min(row.size(), ACCOUNT_LONGEST - role.size())) + role;
}

ClientRowRun run_client_row(const ClientRow& row, const ClientPrograms& programs) {
    ClientRowRun run;
    run.folder = programs.logs / row.name;
    std::error_code ignored;
    // Output of an earlier run must go before anything starts, or an old line could be taken for a
    // new one. An error here is ignored, while the create_directories calls below throw on theirs.
    std::filesystem::remove_all(run.folder, ignored);
    std::filesystem::create_directories(run.folder / "users");
    const std::filesystem::path server_home = run.folder / "users" / "server";
    run.server_data = server_home / (row.testserver ? "server_test" : "server");
    std::filesystem::create_directories(run.server_data);
    // Called after the folder was emptied and made anew, so the files it writes are still there
    // when the server starts.
    if (row.prepare) {
        row.prepare(run.server_data);
    }
    // The clock starts before the server does, so a slow server start uses up part of the row's
    // time. With a length of 60 and a margin of 60, everything up to the last client's end has 120
    // s.
    const Clock::time_point start = Clock::now();
    const double limit = row.length + programs.margin;
    const auto left = [&] { return std::max(0.0, limit - seconds_since(start)); };

    TestServerSetup setup{programs.server, server_home, programs.data, run.folder, "server"};
    setup.testserver = row.testserver;
    setup.grace = programs.grace;
    for (const std::string& option : row.server_options) {
        setup.options.push_back(with_folder(option, run.folder));
    }
    TestServer started = start_test_server(setup, left());
    // No client was started yet, so only "server" gets an entry in status and out.
    if (!started.process) {
        run.status["server"] = started.ended.status;
        run.out["server"] = started.ended.out;
        run.failure = started.failure;
        return run;
    }
    const std::unique_ptr<ChildProcess> server = std::move(started.process);
    const int port = started.port;
    LineTail server_err(server->err_path());

    std::vector<Client> clients;
    // Starts one client and adds it to `clients`. The role must be an element of row.clients,
    // because its address is kept.
    const auto launch = [&](const ClientRole& role) {
        std::vector<std::string> args{"--online=127.0.0.1:" + std::to_string(port), "--acc=" + row_account(row.name, role.role),
                                      "--pw=" + std::string(CLIENT_PASSWORD)};
        if (role.create) {
            args.emplace_back("--create");
        }
        args.insert(args.end(), {"--name=" + role.hero, "--nointro"});
        // The row's options come before the client's own, and the scenario option goes last.
        for (const std::vector<std::string>* list : {&row.client_options, &role.options}) {
            for (const std::string& option : *list) {
                args.push_back(with_folder(option, run.folder));
            }
        }
        // "--pvetest=" with role "a" becomes "--pvetest=a"; an option without the "=" at its end
        // is passed unchanged.
        args.push_back(row.option.ends_with('=') ? row.option + role.role : row.option);
        Client client{&role, std::make_unique<ChildProcess>(programs.client, args,
                                                            headless_env(run.folder / "users" / role.role, programs.data),
                                                            run.folder, role.role)};
        client.out_tail = std::make_unique<LineTail>(client.process->out_path());
        client.err_tail = std::make_unique<LineTail>(client.process->err_path());
        clients.push_back(std::move(client));
    };
    // Standard output comes first and standard error after it, so when both are long the lines
    // shown are mostly from standard error.
    const auto tail_of = [&](const Client& c) {
        return last_lines(read_all(c.process->out_path()) + read_all(c.process->err_path()), SHOWN_LINES);
    };
    const auto end_line = [&](const ClientRole& role) {
        return role.end_line.empty() ? row.tag + " " + role.role + " fim" : role.end_line;
    };

    std::size_t next = 0;  // the first client not started yet
    while (run.failure.empty()) {
        // Start every client whose turn has come.
        while (next < row.clients.size()) {
            const ClientRole& role = row.clients[next];
            // The first client has none before it, so its `after` has no effect.
            if (!role.after.empty() && !clients.empty()) {
                // The whole output is read again instead of asking out_tail, whose lines are
                // handed out once and are needed below for the greeting and the end line. Clients
                // start in list order, so the last one in `clients` is the one just before this
                // role.
                const std::string& log = read_all(clients.back().process->out_path());
                const std::vector<std::string> lines = lines_of(log);
                if (std::none_of(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return line_matches(line, role.after); })) {
                    // Later clients wait too, even those without a pattern, which keeps the
                    // starting order.
                    break;
                }
            }
            launch(role);
            ++next;
        }
        for (Client& c : clients) {
            if (c.done) {
                continue;
            }
            // Asked before the output is read: a client seen as ended here has written everything,
            // so the reads below get its last lines. Asked afterwards, a client that printed its
            // end line and left in between would be judged without it.
            const bool ended = c.process->ended().has_value();
            for (const std::string& line : c.out_tail->fresh()) {
                if (!c.greeted && line.starts_with(CLIENT_GREETING)) {
                    // This is when the line was seen, which can be a polling pause later than when
                    // it was printed.
                    c.greeted = seconds_since(start);
                }
                c.ended_well = c.ended_well || line_matches(line, end_line(*c.role));
                if (sanitizer_line(line)) {
                    run.failure = c.role->role + " escreveu um relatório do sanitizador: " + line + "\n" + tail_of(c);
                }
            }
            for (const std::string& line : c.err_tail->fresh()) {
                if (run.failure.empty() && sanitizer_line(line)) {
                    run.failure = c.role->role + " escreveu um relatório do sanitizador: " + line + "\n" + tail_of(c);
                }
            }
            // A sanitizer report is told before the exit status is looked at, since a faulty
            // program often also ends with a status other than 0 and the report says more.
            if (!run.failure.empty()) {
                break;
            }
            if (!ended) {
                continue;
            }
            c.done = true;
            const int status = c.process->ended().value_or(-1);
            if (status != 0) {
                run.failure = c.role->role + " saiu com status " + std::to_string(status) + "\n" + tail_of(c);
            } else if (!c.ended_well) {
                run.failure = c.role->role + " terminou sem \"" + end_line(*c.role) + "\"; suas últimas linhas:\n" + tail_of(c);
            }
            if (!run.failure.empty()) {
                break;
            }
        }
        // A client that came into the world later than the scenario's lead time allows, told as
        // such once it comes rather than as a puzzling mismatch later.
        if (run.failure.empty() && row.lead_time > 0.0) {
            // The earliest greeting counts, not the first client started. With a lead time of 5,
            // greetings at 2 s and 8 s are 6 s apart and fail the row. A client that hasn't
            // greeted yet is passed over.
            const Client* first = nullptr;
            for (const Client& c : clients) {
                if (c.greeted && (first == nullptr || *c.greeted < *first->greeted)) {
                    first = &c;
                }
            }
            for (const Client& c : clients) {
                if (first != nullptr && c.greeted && *c.greeted - *first->greeted > row.lead_time) {
                    run.failure = c.role->role + " entrou " + seconds_text(*c.greeted - *first->greeted) +
                                  " s depois de " + first->role->role + "; a espera é " + seconds_text(row.lead_time) +
                                  " s";
                    break;
                }
            }
        }
        if (run.failure.empty()) {
            for (const std::string& line : server_err.fresh()) {
                if (sanitizer_line(line)) {
                    run.failure = "o servidor escreveu um relatório do sanitizador: " + line;
                    break;
                }
            }
        }
        // The server must outlast the clients, so its ending here is a failure even with status 0.
        // This is checked before all_done, so it also counts in the pass where the last client
        // finishes.
        if (run.failure.empty() && server->ended()) {
            run.failure = "o servidor saiu com status " + std::to_string(*server->ended()) + " antes dos clientes\n" +
                          last_lines(server->output() + read_all(server->err_path()), SHOWN_LINES);
        }
        const bool all_done = next == row.clients.size() &&
                              std::all_of(clients.begin(), clients.end(), [](const Client& c) { return c.done; });
        // Checked before the time limit, so a row that finishes in its last pass isn't called
        // late.
        if (!run.failure.empty() || all_done) {
            break;
        }
        if (left() <= 0.0) {
            for (const Client& c : clients) {
                if (!c.done) {
                    run.failure = c.role->role + " ainda rodava depois de " + seconds_text(limit) + " s\n" + tail_of(c);
                    break;
                }
            }
            // Every started client is done, yet all_done was false, so a client is still waiting
            // and row.clients[next] exists.
            if (run.failure.empty()) {
                run.failure = "o cliente " + row.clients[next].role + " nunca começou: a linha \"" +
                              row.clients[next].after + "\" não veio";
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    // Whatever still runs is ended: after a failure, the others; then the server.
    for (Client& c : clients) {
        // Clients that already ended go through stop too, as this is where status and out are
        // filled. Both maps are keyed by role, so roles must differ within a row and none may be
        // "server".
        const ChildProcess::Result ended = c.process->stop(programs.grace);
        run.status[c.role->role] = ended.status;
        run.out[c.role->role] = ended.out;
    }
    // try_emplace leaves the real statuses alone and gives -1 to clients that never started. Those
    // get no entry in out.
    for (const ClientRole& role : row.clients) {
        run.status.try_emplace(role.role, -1);
    }
    const ChildProcess::Result stopped = server->stop(programs.grace);
    run.status["server"] = stopped.status;
    run.out["server"] = stopped.out;
    // The first failure stands; how the server closed after it isn't judged.
    if (!run.failure.empty()) {
        return run;
    }
    if (stopped.timed_out || stopped.status != 0) {
        run.failure = "o servidor não fechou com status 0 após SIGTERM (status " + std::to_string(stopped.status) + ")\n" +
                      last_lines(stopped.out + stopped.err, SHOWN_LINES);
    } else if (const std::vector<std::string> out = lines_of(stopped.out);
               std::none_of(out.begin(), out.end(),
                            [](const std::string& line) { return line.starts_with("SERVIDOR fechando"); })) {
        run.failure = "o servidor fechou sem \"SERVIDOR fechando\"\n" + last_lines(stopped.out, SHOWN_LINES);
    } else if (const std::vector<std::string> err = lines_of(stopped.err);
               std::any_of(err.begin(), err.end(), sanitizer_line)) {
        run.failure = "o servidor escreveu um relatório do sanitizador\n" + last_lines(stopped.err, SHOWN_LINES);
    }
    return run;
}

}  // namespace quelmar::test
