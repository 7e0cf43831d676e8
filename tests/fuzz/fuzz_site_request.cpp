// A request as the site's socket gives it: read with the site's limits, routed, and its body
// read as a registration. No reply may carry a file from outside the static folder, which
// holds a link that leads out of it.
#include <filesystem>
#include <fstream>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "fuzz_target.hpp"
#include "net/web/site_registration.hpp"
#include "net/web/site_routes.hpp"
#include "net/web/web_http.hpp"

namespace {

namespace http = boost::beast::http;
// Marker written only to the two files outside the static folder, static2/segredo.txt and
// segredo.txt, so finding it in a reply body means that one of them was served.
constexpr const char* SECRET = "fora do site";

const quelmar::WebSettings& site_settings() {
    // The tree is built once, on the first input; later inputs reuse the same folders.
    static const quelmar::WebSettings settings = [] {
        quelmar::WebSettings s;
        s.site = quelmar::fuzz::scratch_dir() / "site";
        s.downloads = quelmar::fuzz::scratch_dir() / "downloads";
        std::filesystem::create_directories(s.site / "static");
        // The name static2 begins with static, so a bare comparison of path prefixes would take it
        // for the static folder.
        std::filesystem::create_directories(s.site / "static2");
        std::filesystem::create_directories(s.downloads);
        std::ofstream(s.site / "index.html") << "<p>Quelmar</p>";
        std::ofstream(s.site / "static" / "site.css") << "body {}";
        std::ofstream(s.site / "static2" / "segredo.txt") << SECRET;
        std::ofstream(s.site / "segredo.txt") << SECRET;
        std::error_code ec;
        // The link's target is resolved from the link's own folder, static. Passing ec keeps a
        // refused link from throwing, and the run then goes on without it.
        std::filesystem::create_symlink("../static2/segredo.txt", s.site / "static" / "fora.txt", ec);
        std::ofstream(s.downloads / "QuelmarOnline.apk") << "apk";
        return s;
    }();
    return settings;
}

// Nothing is copied, so the result must not outlive the request that owns the text.
std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quelmar::SiteRoutes routes(site_settings());
    http::request_parser<http::string_body> parser;
    parser.header_limit(quelmar::WebHttp::MAX_REQ);
    parser.body_limit(quelmar::WebHttp::MAX_REQ);
    // Without eager the parser would stop at the end of the header and leave the body unread.
    parser.eager(true);
    boost::beast::error_code ec;
    parser.put(boost::asio::buffer(data, size), ec);
    // A body shorter than its Content-Length leaves no error, only an unfinished parser; put_eof
    // turns that into one.
    if (!ec && !parser.is_done()) {
        parser.put_eof(ec);
    }
    if (ec || !parser.is_done()) {
        return 0;
    }
    const auto& request = parser.get();
    const quelmar::SiteRoutes::Routed routed = routes.route(view(request.method_string()), view(request.target()));
    quelmar::fuzz::require(routed.reply.body.find(SECRET) == std::string::npos, "a file from outside the static folder");
    const quelmar::SiteRegistration registration =
        quelmar::SiteRegistration::parse(view(request[http::field::content_type]), request.body());
    // An empty e-mail is passed over, and only an address that valid_email accepts has to hold an
    // @.
    if (registration.well_formed && !registration.email.empty() && quelmar::SiteRegistration::valid_email(registration.email)) {
        quelmar::fuzz::require(registration.email.find('@') != std::string::npos, "an e-mail without @ taken");
    }
    return 0;
}
