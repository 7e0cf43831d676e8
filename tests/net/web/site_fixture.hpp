#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/fixture_map.hpp"
#include "net/recording_sink.hpp"
#include "net/web/web.hpp"
#include "support/free_port.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// One socket to the site, as raw as a client can be.
class RawClient {
public:
    // From `source` (another loopback address stands for another machine).
    explicit RawClient(int port, const char* source = "127.0.0.1", int receive_buffer = 0) {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        if (receive_buffer > 0) {
            setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        }
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        bind(_fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = connect(_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawClient() { close(_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return _connected; }
    // False once the site has closed its side for good (the send is reset).
    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Everything until the site closes, or `seconds` pass.
    struct Received {
        std::string bytes;
        bool closed = false;
        double seconds = 0.0;
    };
    Received receive_all(double seconds = 10.0, std::size_t piece = 65536) {
        Received got;
        const auto start = std::chrono::steady_clock::now();
        std::vector<char> buffer(piece);
        while (true) {
            const double left = seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            pollfd p{_fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) {
                break;
            }
            const ssize_t n = recv(_fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                got.closed = true;
                break;
            }
            got.bytes.append(buffer.data(), static_cast<std::size_t>(n));
        }
        got.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return got;
    }
    // Whether the site closed the connection within `seconds`, having sent nothing.
    bool closed_silently(double seconds) {
        const Received got = receive_all(seconds);
        return got.closed && got.bytes.empty();
    }

private:
    int _fd = -1;
    bool _connected = false;
};

// A reply taken apart: its status, its header lines in order, its body.
struct HttpReply {
    int status = 0;
    std::vector<std::string> headers;
    std::string body;

    static HttpReply parse(const std::string& raw) {
        HttpReply reply;
        const std::size_t end = raw.find("\r\n\r\n");
        if (raw.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) {
            return reply;
        }
        reply.status = std::atoi(raw.c_str() + 9);
        std::size_t at = raw.find("\r\n") + 2;
        while (at < end) {
            const std::size_t next = raw.find("\r\n", at);
            reply.headers.push_back(raw.substr(at, next - at));
            at = next + 2;
        }
        reply.body = raw.substr(end + 4);
        return reply;
    }
    std::string header(const std::string& name) const {
        for (const std::string& line : headers) {
            if (to_lower(line.substr(0, line.find(':'))) == to_lower(name)) {
                return std::string(trim(line.substr(line.find(':') + 1)));
            }
        }
        return "";
    }
};

// A real server in this process with its site on a free port: a site folder with a page, a
// style sheet, a file outside the static folder and a link that leads to it, and a downloads
// folder holding the Windows file only. The main loop runs on the test's thread.
class SiteServer {
public:
    // `web_port` 0: a free one; "--no-web" among the arguments: no site.
    explicit SiteServer(double deadline = 2.0, std::vector<std::string> args = {}, int web_port = 0) {
        site = folder / "site";
        downloads = folder / "downloads";
        write_text(site / "index.html", "<!DOCTYPE html><title>Quelmar</title>");
        write_text(site / "static" / "site.css", "body { color: gold; }\n");
        write_text(site / "static" / "a b.txt", "espaço");
        write_text(site / "static2" / "segredo.txt", "fora do site");
        std::filesystem::create_directories(site / "static" / "img");
        std::filesystem::create_symlink("../static2/segredo.txt", site / "static" / "fora.txt");
        for (std::size_t i = 0; i < 300'000; ++i) {
            windows_file += static_cast<char>((i * 7919 + i / 251) & 0xff);
        }
        write_text(downloads / "QuelmarOnline-Windows.zip", windows_file);
        write_text(folder / "server" / "accounts.json", "{}");
        EXPECT_EQ(write_flat_map(folder / "maps" / "quelmar.otbm", 8), "");

        args.insert(args.end(), {"--testserver", "--site=" + site.string(), "--downloads=" + downloads.string(),
                                 "--public=jogo.exemplo:7171"});
        net = std::make_unique<Net>(UserArgs(args), clock);
        net->set_sink(&sink);
        ServerOptions options = ServerOptions::quiet(folder / "server", folder / "maps" / "quelmar.otbm");
        port = web_port != 0 ? web_port : free_tcp_port();
        options.web_port = net->args().has("--no-web") ? 0 : port;
        options.web_deadline = deadline;
        started = net->start_server(options).ok;
    }
    ~SiteServer() {
        net->stop_server();
        net->set_sink(nullptr);
    }

    // Runs `client` on a thread of its own while this thread is the server's main loop.
    template <typename F>
    auto pumped(F client) {
        auto result = std::async(std::launch::async, std::move(client));
        while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            net->update(1.0 / 60.0);
        }
        return result.get();
    }
    // One whole exchange on a fresh socket.
    HttpReply exchange(const std::string& request, const char* source = "127.0.0.1") {
        return HttpReply::parse(pumped([&] {
            RawClient client(port, source);
            client.send(request);
            return client.receive_all().bytes;
        }));
    }
    HttpReply get(const std::string& target) { return exchange("GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n"); }

    TempDir folder;
    std::filesystem::path site;
    std::filesystem::path downloads;
    std::string windows_file;
    ManualClock clock;
    RecordingSink sink;
    std::unique_ptr<Net> net;
    int port = 0;
    bool started = false;
};

}  // namespace quelmar::test
