// Registration on the site through a small HTTP client: the shapes of a request, the form's
// rules, the limit per address and whose address it counts.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "engine/files.hpp"
#include "net/web/site_fixture.hpp"

namespace quelmar {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

using test::SiteServer;

// Follows "Conta " and the account name, so the leading space belongs to the text: "Conta bia" +
// CREATED gives "Conta bia criada! ...".
const std::string CREATED = " criada! Baixe o jogo, clique em Jogar Online e entre com ela.";
const std::string INVALID = "Pedido inválido.";
const std::string TOO_MANY = "Muitas contas criadas daqui. Tente de novo mais tarde.";

// One request to /api/register as a test row describes it. post() turns it into real HTTP.
struct Post {
    // Leaving the type out gives JSON, while an empty string is a case of its own: post() then
    // sends no Content-Type at all.
    explicit Post(std::string text, std::string type = "application/json")
        : body(std::move(text)), content_type(std::move(type)) {}
    std::string body;
    std::string content_type = "application/json";
    // A list of pairs and not a map, because one row sends X-Forwarded-For twice and the order of
    // the two lines matters.
    std::vector<std::pair<std::string, std::string>> headers;
    // The local address the client binds to. It has to be a loopback address, since the connection
    // goes to 127.0.0.1.
    const char* source = "127.0.0.1";
};

// An empty e-mail leaves the key out, so the site sees a form without the field and not one with
// an empty value.
Json form(const std::string& acc, const std::string& pw, const std::string& email = "") {
    Json body{{"conta", acc}, {"senha", pw}};
    if (!email.empty()) {
        body["email"] = email;
    }
    return body;
}

Post json_post(const Json& body) { return Post{body.dump()}; }

// Sends one request on a fresh connection and returns the JSON answer, or a default Json when the
// body does not parse. The blocking calls run on pumped()'s thread while the test's thread keeps
// calling net->update(). An exception from the network calls comes back through the future and is
// thrown again on the test's thread.
Json post(SiteServer& server, const Post& p) {
    return server.pumped([&] {
        asio::io_context io;
        beast::tcp_stream stream(io);
        stream.socket().open(asio::ip::tcp::v4());
        // Binding comes after open() and before connect(), so that the site sees p.source as the
        // peer. Port 0 lets the system pick a free one.
        stream.socket().bind({asio::ip::make_address(p.source), 0});
        stream.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port)});
        http::request<http::string_body> request{http::verb::post, "/api/register", 11};
        request.set(http::field::host, "127.0.0.1");
        if (!p.content_type.empty()) {
            request.set(http::field::content_type, p.content_type);
        }
        for (const auto& [name, value] : p.headers) {
            // insert() adds a line even when the name is already there; set() would replace the
            // first X-Forwarded-For with the second.
            request.insert(name, value);
        }
        request.body() = p.body;
        // Works out Content-Length from the body, so it has to come after the body is set.
        request.prepare_payload();
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return parse_json(response.body()).value_or(Json());
    });
}

// Folds both fields into one string, so that a single comparison checks the flag and the message.
// An answer without "ok" counts as "no", and one without "msg" shows as "<sem msg>".
std::string outcome(const Json& answer) {
    return std::string(answer.value("ok", false) ? "ok: " : "no: ") + answer.value("msg", std::string("<sem msg>"));
}

// The rows share one server and run from top to bottom: "the same again" fails only because the
// row before it created ana_web. Three rows succeed, which stays under the five an hour that one
// address may have.
TEST(WebRegister, TheFormsRulesInOrder) {
    SiteServer server;
    ASSERT_TRUE(server.started);
    // One over the longest password allowed; the last row shows that 64 still passes.
    const std::string long_pw(65, 'p');
    struct Row {
        const char* what;
        Post post;
        std::string expected;
    };
    const Row rows[] = {
        {"not JSON", Post{"conta=ana&senha=segredo1"}, "no: " + INVALID},
        {"a JSON list", Post{"[\"ana\", \"segredo1\"]"}, "no: " + INVALID},
        {"an account of another kind", Post{R"({"conta":5,"senha":"segredo1"})"}, "no: " + INVALID},
        {"a password of another kind", Post{R"({"conta":"ana","senha":["segredo1"]})"}, "no: " + INVALID},
        {"an e-mail of another kind", Post{R"({"conta":"ana","senha":"segredo1","email":null})"}, "no: " + INVALID},
        {"JSON sent as text/plain", Post{form("ana", "segredo1").dump(), "text/plain"}, "no: " + INVALID},
        {"JSON sent as a form", Post{form("ana", "segredo1").dump(), "application/x-www-form-urlencoded"}, "no: " + INVALID},
        {"JSON with no type", Post{form("ana", "segredo1").dump(), ""}, "no: " + INVALID},
        {"an e-mail without @", json_post(form("ana", "segredo1", "ana.exemplo.com")), "no: E-mail inválido."},
        {"an e-mail with two @", json_post(form("ana", "segredo1", "ana@@exemplo.com")), "no: E-mail inválido."},
        {"an e-mail with nothing before @", json_post(form("ana", "segredo1", "@exemplo.com")), "no: E-mail inválido."},
        {"an e-mail without a dot after @", json_post(form("ana", "segredo1", "ana@exemplo")), "no: E-mail inválido."},
        {"an e-mail whose dot opens the domain", json_post(form("ana", "segredo1", "ana@.com")), "no: E-mail inválido."},
        {"an e-mail whose dot ends it", json_post(form("ana", "segredo1", "ana@com.")), "no: E-mail inválido."},
        {"an e-mail with a blank inside", json_post(form("ana", "segredo1", "ana maria@exemplo.com")), "no: E-mail inválido."},
        {"a 3-character password", json_post(form("ana", "abc")), "no: Senha: de 4 a 64 caracteres."},
        {"a 65-character password", json_post(form("ana", long_pw)), "no: Senha: de 4 a 64 caracteres."},
        {"no password at all", json_post(Json{{"conta", "ana"}}), "no: Senha: de 4 a 64 caracteres."},
        {"a 2-letter account", json_post(form("an", "segredo1")), "no: Conta: 3 a 20 letras minúsculas, números ou _."},
        {"an account with a blank inside", json_post(form("ana maria", "segredo1")),
         "no: Conta: 3 a 20 letras minúsculas, números ou _."},
        {"a good one, trimmed and lowered", json_post(form("  Ana_Web ", "segredo1", "  Ana@Exemplo.com ")),
         "ok: Conta ana_web" + CREATED},
        {"the same again", json_post(form("ana_web", "segredo1")), "no: Essa conta já existe."},
        {"a type with its charset", Post{form("bia", "1234").dump(), "application/json; charset=utf-8"},
         "ok: Conta bia" + CREATED},
        {"a 64-character password", json_post(form("caio", std::string(64, 'q'))), "ok: Conta caio" + CREATED},
    };
    // Capturing starts once the server is up, so the text holds what the requests caused and not
    // the start-up lines.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const Row& row : rows) {
        EXPECT_EQ(outcome(post(server, row.post)), row.expected) << row.what;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("SITE conta criada: ana_web\n"), std::string::npos);
    // The accounts are read back from disk next, so pending writes have to be out first.
    server.net->flush_files();
    const std::string stored = read_file(server.folder / "server" / "accounts.json").value_or("");
    // In the file the password is looked for between quotes, as a whole JSON string: a short one
    // such as 1234 could turn up by chance inside a salt or a hash.
    for (const std::string& pw : {std::string("segredo1"), std::string(64, 'q'), std::string("1234")}) {
        EXPECT_EQ(out.find(pw), std::string::npos) << "a password in the output";
        EXPECT_EQ(err.find(pw), std::string::npos) << "a password in the errors";
        EXPECT_EQ(stored.find("\"" + pw + "\""), std::string::npos) << "a password stored";
    }
    // The key is the trimmed, lowercase name. The e-mail loses its outer blanks but keeps its
    // capitals, and the hash must be the one made from the salt stored beside it.
    const Json ana = parse_json(stored).value_or(Json())["ana_web"];
    EXPECT_EQ(ana.value("email", ""), "Ana@Exemplo.com");
    EXPECT_EQ(ana.value("hash", ""), Net::_hash(ana.value("salt", ""), "segredo1"));
    // ana_web, bia and caio: no refused row left an account behind.
    EXPECT_EQ(server.net->accounts.size(), 3u);
}

TEST(WebRegister, FiveSuccessesAnHourFromOneAddressAndFailuresAreFree) {
    SiteServer server;
    ASSERT_TRUE(server.started);
    // One success and four refusals for a name already taken. If refusals counted, the five would
    // be used up here and conta_1 below would be turned away.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(outcome(post(server, json_post(form("ja_existe", "segredo1")))),
                  i == 0 ? "ok: Conta ja_existe" + CREATED : "no: Essa conta já existe.");
    }
    // Four more successes bring the address to five, so the next new name is the sixth.
    for (int i = 1; i < 5; ++i) {
        const std::string acc = "conta_" + std::to_string(i);
        EXPECT_EQ(outcome(post(server, json_post(form(acc, "segredo1")))), "ok: Conta " + acc + CREATED);
    }
    EXPECT_EQ(outcome(post(server, json_post(form("sexta", "segredo1")))), "no: " + TOO_MANY);
    EXPECT_FALSE(server.net->accounts.contains("sexta"));
    // The test moves the clock itself. At 3599 seconds after the successes the address is still
    // full; one second later, at exactly 3600, it is free again. The refused tries in between do
    // not prolong the wait.
    server.clock.set_unix_time(server.clock.unix_time() + 3599);
    EXPECT_EQ(outcome(post(server, json_post(form("sexta", "segredo1")))), "no: " + TOO_MANY);
    server.clock.set_unix_time(server.clock.unix_time() + 1);
    EXPECT_EQ(outcome(post(server, json_post(form("sexta", "segredo1")))), "ok: Conta sexta" + CREATED);
}

// Behind a local proxy the limit counts the address the proxy names, never one the client
// wrote; a client elsewhere cannot name its own.
TEST(WebRegister, TheAddressCountedIsTheProxysNotTheClients) {
    SiteServer server;
    ASSERT_TRUE(server.started);
    struct Row {
        const char* what;
        const char* source;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    const Row rows[] = {
        {"x-real-ip from the local proxy", "127.0.0.1", {{"X-Real-IP", "1.2.3.4"}}},
        {"x-forwarded-for from the local proxy, its last entry", "127.0.0.1", {{"X-Forwarded-For", "1.2.3.4, 9.9.9.9"}}},
        {"x-forwarded-for on two lines", "127.0.0.1", {{"X-Forwarded-For", "1.2.3.4"}, {"X-Forwarded-For", "5.5.5.5, 9.9.9.9"}}},
        {"both: x-real-ip wins", "127.0.0.1", {{"X-Forwarded-For", "1.2.3.4"}, {"X-Real-IP", "9.9.9.9"}}},
        {"the same headers from another machine", "127.0.0.2", {{"X-Real-IP", "1.2.3.4"}, {"X-Forwarded-For", "9.9.9.9"}}},
    };
    // 9.9.9.9 fills up through every header form, each time with another first entry.
    int n = 0;
    // Each call uses a new account name, so a refusal can't come from a name already taken.
    // Callers that expect success compare just the first three characters, as the rest holds that
    // changing name.
    const auto register_from = [&](const Row& row) {
        Post p = json_post(form("conta_" + std::to_string(++n), "segredo1"));
        p.source = row.source;
        p.headers = row.headers;
        return outcome(post(server, p));
    };
    // 1 + i % 3 gives rows 1, 2, 3 and 1 again: four successes for 9.9.9.9.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(register_from(rows[1 + i % 3]).substr(0, 3), "ok:") << rows[1 + i % 3].what;
    }
    // The fifth success, which fills the address.
    EXPECT_EQ(register_from(rows[2]).substr(0, 3), "ok:");
    for (const int full : {1, 2, 3}) {
        EXPECT_EQ(register_from(rows[full]), "no: " + TOO_MANY) << rows[full].what;
    }
    // 1.2.3.4, the plain local address and 127.0.0.2 each still have their own five.
    EXPECT_EQ(register_from(rows[0]).substr(0, 3), "ok:") << rows[0].what;
    EXPECT_EQ(register_from(Row{"no header", "127.0.0.1", {}}).substr(0, 3), "ok:");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(register_from(rows[4]).substr(0, 3), "ok:") << rows[4].what;
    }
    // Refused without any header, which shows that the five before it were counted against the
    // socket's own address.
    EXPECT_EQ(register_from(Row{"another machine, no header", "127.0.0.2", {}}), "no: " + TOO_MANY);
}

}  // namespace
}  // namespace quelmar
