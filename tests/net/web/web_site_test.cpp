// The site over raw sockets against the real server in this process: what a hostile or
// broken client can send, and the limits that hold it.
#include <gtest/gtest.h>

#include <thread>

#include "net/web/site_fixture.hpp"
#include "net/web/web_http.hpp"
#include "net/web/web_reply.hpp"

namespace quelmar {
namespace {

using test::HttpReply;
using test::RawClient;
using test::SiteServer;

// The site's own page as a std::string: the tables compare bodies with it and take the expected
// Content-Length from its size.
const std::string NOT_FOUND_PAGE(WebReply::NOT_FOUND_PAGE);

// Asks for each target on a fresh connection and compares status and body. The body matters as
// much as the status, since it tells apart the different kinds of 404.
TEST(WebSite, StaticPathsServeTheFolderAndNothingOutsideIt) {
    SiteServer server;
    ASSERT_TRUE(server.started);
    struct Case {
        const char* target;
        int status;
        std::string body;
    };
    // A target that tries to leave the folder, or that matches no route, gets the full page. A
    // well-formed path under /static/ with no file behind it gets the short "não encontrado", and
    // a broken escape such as %zz gets 400. The escaped rows decode to the same dots, slashes and
    // backslashes as the plain ones. static2 is there because its name begins with "static", so
    // comparing bare path prefixes would let it through.
    const Case cases[] = {
        {"/static/site.css", 200, "body { color: gold; }\n"},
        {"/static/site.css?v=2", 200, "body { color: gold; }\n"},
        {"/static/a%20b.txt", 200, "espaço"},
        {"/static/../x", 404, NOT_FOUND_PAGE},
        {"/static/../static2/segredo.txt", 404, NOT_FOUND_PAGE},
        {"/static/%2e%2e/%2E%2E/server/accounts.json", 404, NOT_FOUND_PAGE},
        {"/static/..%2fstatic2%2fsegredo.txt", 404, NOT_FOUND_PAGE},
        {"/static/site.css%00.png", 404, NOT_FOUND_PAGE},
        {"/static/%0a", 404, NOT_FOUND_PAGE},
        {"/static/..\\static2\\segredo.txt", 404, NOT_FOUND_PAGE},
        {"/static/%5c..%5cstatic2", 404, NOT_FOUND_PAGE},
        {"//etc/passwd", 404, NOT_FOUND_PAGE},
        {"/static//etc/passwd", 404, NOT_FOUND_PAGE},
        {"/static/", 404, NOT_FOUND_PAGE},
        {"/static/img/", 404, NOT_FOUND_PAGE},
        {"/static/fora.txt", 404, NOT_FOUND_PAGE},  // a link out of the folder
        {"/static2/segredo.txt", 404, NOT_FOUND_PAGE},
        {"/static/falta.css", 404, "não encontrado"},
        {"/static/img", 404, "não encontrado"},  // a folder is no file
        {"/static/%zz", 400, "pedido inválido"},
        {"/", 200, "<!DOCTYPE html><title>Quelmar</title>"},
        {"/index.html", 200, "<!DOCTYPE html><title>Quelmar</title>"},
        {"/nada", 404, NOT_FOUND_PAGE},
        {"/api/register", 404, NOT_FOUND_PAGE},  // a GET
    };
    // Other tests take a counter that stands still as proof that nothing was read, so this one
    // checks that it does move when requests are served.
    const std::uint64_t read_before = server.net->web()->request_bytes();
    for (const Case& c : cases) {
        const HttpReply reply = server.get(c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        EXPECT_EQ(reply.body, c.body) << c.target;
    }
    EXPECT_GT(server.net->web()->request_bytes(), read_before);
}

// Checks the exact order and number of the header lines for one target of each kind.
TEST(WebSite, RepliesCarryTheirHeadersInOrderAndClose) {
    SiteServer server;
    ASSERT_TRUE(server.started);
    struct Case {
        const char* target;
        std::vector<std::string> headers;
    };
    // The lengths are those of the fixture's files: the style sheet has 22 bytes with its newline,
    // the page 37. The status row leaves its length open, because that body varies.
    const Case cases[] = {
        {"/static/site.css",
         {"Content-Type: text/css; charset=utf-8", "Content-Length: 22", "Connection: close",
          "Cache-Control: public, max-age=3600"}},
        {"/",
         {"Content-Type: text/html; charset=utf-8", "Content-Length: 37", "Connection: close", "Cache-Control: no-store"}},
        {"/favicon.ico", {"Content-Type: text/plain", "Content-Length: 0", "Connection: close",
                          "Cache-Control: public, max-age=3600"}},
        {"/nada",
         {"Content-Type: text/html; charset=utf-8", "Content-Length: " + std::to_string(NOT_FOUND_PAGE.size()),
          "Connection: close", "Cache-Control: public, max-age=3600"}},
        {"/api/status", {"Content-Type: application/json", "Content-Length: ", "Connection: close", "Cache-Control: no-store"}},
    };
    for (const Case& c : cases) {
        const HttpReply reply = server.get(c.target);
        // Has to stop the test on a mismatch, since the loop below indexes reply.headers by the
        // expected count. It also catches a header too many.
        ASSERT_EQ(reply.headers.size(), c.headers.size()) << c.target;
        for (std::size_t i = 0; i < c.headers.size(); ++i) {
            // Compares only as far as the expected text goes, so "Content-Length: " matches any
            // number.
            EXPECT_EQ(reply.headers[i].substr(0, c.headers[i].size()), c.headers[i]) << c.target;
        }
    }
    EXPECT_EQ(server.get("/favicon.ico").status, 204);
}

TEST(WebSite, DownloadsArriveWholeThroughASmallWindowOrSayWhyNot) {
    SiteServer server;
    ASSERT_TRUE(server.started);
    const HttpReply windows = HttpReply::parse(server.pumped([&] {
        // With a small receive buffer and reads of at most 1000 bytes, the 300,000 bytes need more
        // than 300 reads, so the site has to wait for the client and carry on from where it
        // stopped.
        RawClient client(server.port, "127.0.0.1", 4096);
        client.send("GET /download/windows HTTP/1.1\r\nHost: x\r\n\r\n");
        return client.receive_all(20.0, 1000).bytes;
    }));
    EXPECT_EQ(windows.status, 200);
    EXPECT_EQ(windows.headers, (std::vector<std::string>{"Content-Type: application/zip", "Content-Length: 300000",
                                                         "Content-Disposition: attachment; filename=\"QuelmarOnline-Windows.zip\"",
                                                         "Connection: close"}));
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both binary strings when they
    // differ.
    EXPECT_TRUE(windows.body == server.windows_file) << "the download differs from the file";

    // The fixture publishes the Windows file only. A known download without its file gets an HTML
    // note, while the unknown names below get a plain "não existe".
    const HttpReply android = server.get("/download/android");
    EXPECT_EQ(android.status, 404);
    EXPECT_EQ(android.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(android.body, "<p>Arquivo ainda não publicado no servidor.</p>");
    for (const char* target : {"/download/mac", "/download/", "/download/windows/x", "/download/../downloads"}) {
        const HttpReply other = server.get(target);
        EXPECT_EQ(other.status, 404) << target;
        EXPECT_EQ(other.body, "não existe") << target;
    }
}

// Each request breaks the size limit in its own way. Besides the 413, the test checks through
// request_bytes() how much the site took in before it answered.
TEST(WebSite, OversizedHeadsAndBodiesAreRefusedBeforeMoreIsRead) {
    SiteServer server;
    ASSERT_TRUE(server.started);
    Web& web = *server.net->web();
    // 3e8 is 1000 in hexadecimal, the size line that a chunk starts with. Forty of them make
    // 40,000 bytes of data plus their framing.
    const std::string chunk_of_1000 = "3e8\r\n" + std::string(1000, 'x') + "\r\n";
    std::string chunked_body;
    for (int i = 0; i < 40; ++i) {
        chunked_body += chunk_of_1000;
    }
    struct Case {
        const char* what;
        std::string request;
        // What the site may read of it: up to the limit, and not a piece more than it needs to
        // see the limit broken.
        std::uint64_t most_read;
    };
    // A chunked body announces no total, so the site learns its size only as the chunks add up;
    // that row is allowed 1024 bytes more. The body with a Content-Length states its 20,000 bytes
    // in the head.
    const Case cases[] = {
        {"a head of 20,000 bytes", "GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(20'000, 'a') + "\r\n\r\n",
         WebHttp::MAX_REQ},
        {"a head of many short lines",
         [] {
             std::string head = "GET / HTTP/1.1\r\n";
             // Six bytes a line, so 30,000 in all: many short lines count against the limit just
             // as one long line does.
             for (int i = 0; i < 5000; ++i) {
                 head += "X: y\r\n";
             }
             return head + "\r\n";
         }(),
         WebHttp::MAX_REQ},
        {"a body said to be 20,000 bytes",
         "POST /api/register HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 20000\r\n\r\n" +
             std::string(20'000, ' '),
         WebHttp::MAX_REQ},
        {"a chunked body of 40,000 bytes",
         "POST /api/register HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
             chunked_body + "0\r\n\r\n",
         WebHttp::MAX_REQ + 1024},
    };
    for (const Case& c : cases) {
        // The counter runs on from case to case, so only the difference belongs to this request.
        const std::uint64_t before = web.request_bytes();
        // The site may close while the client is still sending. exchange() ignores the result of
        // send() and reads the reply all the same.
        const HttpReply reply = server.exchange(c.request);
        EXPECT_EQ(reply.status, 413) << c.what;
        EXPECT_EQ(reply.body, "grande demais") << c.what;
        EXPECT_LE(web.request_bytes() - before, c.most_read) << c.what;
    }
    // The limit is the limit: a head just under it is served.
    std::string head = "GET /favicon.ico HTTP/1.1\r\nHost: x\r\nX-Long: ";
    // The 4 leaves room for the closing "\r\n\r\n", so the whole head comes to exactly MAX_REQ
    // bytes, as the next line makes sure.
    head += std::string(WebHttp::MAX_REQ - head.size() - 4, 'a') + "\r\n\r\n";
    ASSERT_EQ(head.size(), WebHttp::MAX_REQ);
    EXPECT_EQ(server.exchange(head).status, 204);
}

TEST(WebSite, MalformedRequestsAreAnsweredAsSuch) {
    SiteServer server;
    ASSERT_TRUE(server.started);
    // In turn: no target, no version, control bytes instead of a method, a version that is no
    // number, and a Content-Length that is no number.
    for (const char* request : {"GET\r\n\r\n", "GET /\r\n\r\n", "\x01\x02\x03\r\n\r\n", "GET / HTTP/9.x\r\n\r\n",
                                "POST /api/register HTTP/1.1\r\nContent-Length: abc\r\n\r\n"}) {
        const HttpReply reply = server.exchange(request);
        EXPECT_EQ(reply.status, 400) << request;
        EXPECT_EQ(reply.body, "pedido inválido") << request;
    }
}

// Counted from the accept: a client that trickles a header line every half second gains
// nothing by it, and is closed with the one that sends nothing, while a plain request on
// another socket is answered in the meantime.
TEST(WebSite, SilentAndTricklingClientsAreClosedAtTheDeadlineFromTheAccept) {
    // Given to the server and used for the waits and bounds below, so that they move together.
    constexpr double DEADLINE = 2.0;
    SiteServer server(DEADLINE);
    ASSERT_TRUE(server.started);
    // Gathered on the client's thread and checked on the test's thread once pumped() has returned.
    struct Outcome {
        RawClient::Received silent;
        RawClient::Received trickler;
        double trickler_closed_at = 0.0;
        double plain_answered_at = 0.0;
        int plain_status = 0;
    };
    const Outcome outcome = server.pumped([&] {
        Outcome o;
        const auto start = std::chrono::steady_clock::now();
        const auto since_start = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        // Both slow clients connect one right after the other, so their deadlines fall almost
        // together.
        RawClient silent(server.port);
        RawClient trickler(server.port);
        trickler.send("GET / HTTP/1.1\r\n");
        // Twelve lines half a second apart would last six seconds, three times the deadline. The
        // loop ends sooner once a send fails because the site has closed.
        std::thread trickling([&] {
            for (int i = 0; i < 12 && trickler.send("X-Slow: " + std::to_string(i) + "\r\n"); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        });
        // Lets the trickle get going, so that the plain request is served while both slow
        // connections are open.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        {
            RawClient plain(server.port);
            plain.send("GET /favicon.ico HTTP/1.1\r\n\r\n");
            o.plain_status = HttpReply::parse(plain.receive_all().bytes).status;
            o.plain_answered_at = since_start();
        }
        // Waits up to eight seconds, longer than the whole trickle. If the lines did keep the
        // connection alive, the late close would still be seen and would fail the time bound
        // below.
        o.trickler = trickler.receive_all(DEADLINE * 4);
        o.trickler_closed_at = since_start();
        o.silent = silent.receive_all(DEADLINE * 4);
        // The thread uses trickler, a local of this lambda, so it has to end before the lambda
        // returns; destroying a thread that is still joinable would also end the program.
        trickling.join();
        return o;
    });
    EXPECT_EQ(outcome.plain_status, 204);
    EXPECT_LT(outcome.plain_answered_at, outcome.trickler_closed_at);
    for (const RawClient::Received* closed : {&outcome.silent, &outcome.trickler}) {
        EXPECT_TRUE(closed->closed);
        EXPECT_EQ(closed->bytes, "") << "closed without a reply";
    }
    // Closed near the deadline, not after the trickle (six seconds) ran out.
    EXPECT_GE(outcome.trickler_closed_at, DEADLINE - 0.2);
    EXPECT_LT(outcome.trickler_closed_at, DEADLINE + 2.5);
}

TEST(WebSite, TheConnectionPastTheLimitIsClosedBeforeAnyOfItIsRead) {
    // A long deadline, so that the idle connections held below are not closed by it while the test
    // still counts them.
    SiteServer server(30.0);
    ASSERT_TRUE(server.started);
    Web& web = *server.net->web();
    // RawClient can't be copied or moved, so the vector holds pointers; dropping one closes its
    // socket.
    std::vector<std::unique_ptr<RawClient>> held;
    for (std::size_t i = 0; i < WebHttp::MAX_CLIENTS; ++i) {
        held.push_back(std::make_unique<RawClient>(server.port));
        ASSERT_TRUE(held.back()->connected());
    }
    // connect() succeeds once the system has the connection, which can be before the site accepts
    // it, so this waits up to five seconds for the count. This thread sleeps and calls no
    // net->update(), so accepting must not depend on the main loop.
    for (int i = 0; i < 500 && web.open_connections() < WebHttp::MAX_CLIENTS; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(web.open_connections(), WebHttp::MAX_CLIENTS);
    const std::uint64_t read_before = web.request_bytes();
    RawClient extra(server.port);
    extra.send("GET /favicon.ico HTTP/1.1\r\n\r\n");
    // Five seconds is far below the deadline of 30, so a close seen here comes from the limit on
    // connections.
    EXPECT_TRUE(extra.closed_silently(5.0));
    // The request had been sent, yet not a byte of it was counted as read.
    EXPECT_EQ(web.request_bytes(), read_before);
    EXPECT_EQ(web.open_connections(), WebHttp::MAX_CLIENTS);
    // A slot given back serves again.
    held.pop_back();
    // The site notices the closed socket in its own time; asking at once could still meet a full
    // house.
    for (int i = 0; i < 500 && web.open_connections() >= WebHttp::MAX_CLIENTS; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(server.get("/favicon.ico").status, 204);
}

// Follows one player through the status page: logged in but not yet in the world, then entered.
TEST(WebSite, StatusTellsTheGameSide) {
    SiteServer server;
    ASSERT_TRUE(server.started);
    const int peer = server.net->attach_peer();
    server.net->dispatch(peer, RpcCall{"Net", "c_login", Json::array({"bia", "senha123", true, Net::PROTOCOL_VERSION})});
    // The login has to be finished before the page is asked for and before c_enter is sent for
    // this peer.
    server.net->settle_logins();
    server.net->attach_peer();  // connected, never logged in: not online
    // Taken between login and entry, where "online" must still be 0: an account alone does not
    // count as a player online.
    const HttpReply before_entry = server.get("/api/status");
    server.net->dispatch(peer, RpcCall{"Net", "c_enter", Json::array({Json{{"name", "Bia"}, {"pos", Json::array({2, 2, 7})}}})});
    const HttpReply reply = server.get("/api/status");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(parse_json(before_entry.body).value_or(Json())["online"], 0);
    // Compares the whole object, so a key too many or too few fails as well. "server" is the
    // fixture's --public argument, 300000 the size of its Windows file, and android is 0 because
    // that file is absent.
    EXPECT_EQ(parse_json(reply.body).value_or(Json()),
              (Json{{"online", 1}, {"accounts", 1}, {"server", "jogo.exemplo:7171"},
                    {"downloads", {{"windows", 300000}, {"android", 0}}}, {"version", "1.0"}, {"world", "Aberto"}}));
    // A second server beside the first, with its own folder and port, to see the other world name.
    SiteServer pacific(2.0, {"--pacific"});
    EXPECT_EQ(parse_json(pacific.get("/api/status").body).value_or(Json())["world"], "Pacífico");
}

TEST(WebSite, OffWithNoWebAndQuietOnATakenPort) {
    // --no-web wins over a port given beside it: 9000 becomes 0, which stands for no site.
    EXPECT_EQ(Net::options_from(UserArgs({"--server", "--web-port=9000", "--no-web"})).web_port, 0);
    EXPECT_EQ(Net::options_from(UserArgs({"--web-port=9001"})).web_port, 9001);
    // Starts before the server is built, because the message is printed while it starts.
    testing::internal::CaptureStdout();
    {
        SiteServer off(2.0, {"--no-web"});
        EXPECT_TRUE(off.started);
        // A site that is switched off does not exist at all, unlike the one below, which exists
        // but does not listen.
        EXPECT_EQ(off.net->web(), nullptr);
    }
    EXPECT_NE(testing::internal::GetCapturedStdout().find("SERVIDOR site desligado"), std::string::npos);

    const int taker = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // The port in the address is still 0, so the system picks a free one; getsockname() below
    // reads back which.
    bind(taker, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(taker, 4);
    socklen_t length = sizeof address;
    getsockname(taker, reinterpret_cast<sockaddr*>(&address), &length);
    const int taken = ntohs(address.sin_port);
    testing::internal::CaptureStderr();
    {
        // Given a port, the fixture uses it and does not look for a free one, so the site runs
        // into the socket above.
        SiteServer crowded(2.0, {}, taken);
        EXPECT_TRUE(crowded.started) << "the game goes on without its site";
        // Has to stop the test when null, as the next line uses the pointer.
        ASSERT_NE(crowded.net->web(), nullptr);
        EXPECT_FALSE(crowded.net->web()->listening());
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Site: não consegui abrir a porta " + std::to_string(taken) + "\n"),
              std::string::npos);
    // Kept open until here, so that the port stays taken for as long as the crowded server runs.
    close(taker);
}

// Stops the server while a client that has sent nothing is still connected.
TEST(WebSite, StoppingTheServerClosesTheSiteFirst) {
    SiteServer server;
    ASSERT_TRUE(server.started);
    RawClient waiting(server.port);
    // The fixture's destructor calls stop_server() again at the end of the test, so a second call
    // has to do no harm.
    server.net->stop_server();
    EXPECT_TRUE(waiting.closed_silently(5.0));
    // The listening socket is gone too: a new client is refused at connect().
    EXPECT_FALSE(RawClient(server.port).connected());
}

}  // namespace
}  // namespace quelmar
