/*
 * Maps a request's method and target to a finished reply, an open download or the name of an API
 * route for the caller to answer. The path is decoded once, up front, and the later comparisons
 * and checks work on the decoded text. Static files pass a check on the name and then one on the
 * resolved path, while downloads come from a fixed table, so no client text enters their paths.
 * The settings are held by reference and must outlive the object.
 */
#include "net/web/site_routes.hpp"

#include <algorithm>

#include "engine/files.hpp"
#include "engine/text.hpp"

namespace quelmar {

namespace {

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A name no file of the folder may be reached through: climbing, control bytes, backslashes
// and empty components ("a//b", a trailing "/") are refused before the file system is asked.
bool plain_relative_path(std::string_view rest) {
    // Two dots are refused anywhere, even inside a name such as "a..b".
    if (rest.empty() || rest.find("..") != std::string_view::npos || rest.find('\\') != std::string_view::npos) {
        return false;
    }
    if (std::any_of(rest.begin(), rest.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return false;
    }
    std::size_t start = 0;
    // The bound is <= so that a trailing slash gets one more pass: for "a/" start becomes 2, the
    // search ends at 2 as well, and the empty component is refused. For "a" start becomes 2, past
    // the size of 1, and the loop ends. A leading slash fails on the first pass, which matters
    // because joining an absolute path to a folder would discard the folder.
    while (start <= rest.size()) {
        const std::size_t slash = std::min(rest.find('/', start), rest.size());
        if (slash == start) {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

// Whether `inner` lies in `folder`, component by component ("static2" is not in "static").
bool inside(const std::filesystem::path& inner, const std::filesystem::path& folder) {
    // The comparison is purely textual, so both paths must already be canonical.
    auto i = inner.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++i) {
        if (i == inner.end() || *i != *f) {
            return false;
        }
    }
    // Something must remain after the folder's own components: the folder itself does not count as
    // inside.
    return i != inner.end();
}

}  // namespace

std::optional<std::string> SiteRoutes::decoded_path(std::string_view target) {
    // The cut comes before decoding, so an encoded "%3F" stays part of the path.
    const std::string_view path = target.substr(0, target.find('?'));
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            out += path[i];
            continue;
        }
        // Two characters must follow the "%": in "/a%4" it sits at index 2 of 4 characters, and 2
        // + 2 >= 4 refuses it.
        if (i + 2 >= path.size()) {
            return std::nullopt;
        }
        const int high = hex_value(path[i + 1]);
        const int low = hex_value(path[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "%41" gives 4 * 16 + 1 = 65, the letter "A". The output is not decoded again, so "%2541"
        // ends as "%41".
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string SiteRoutes::mime(const std::filesystem::path& file) {
    // Lower case and without its dot, "LOGO.PNG" is looked up as "png". A missing or unlisted
    // extension falls through to the generic binary type.
    std::string extension = to_lower(file.extension().string());
    if (!extension.empty()) {
        extension.erase(0, 1);
    }
    static constexpr std::pair<std::string_view, std::string_view> TYPES[] = {
        {"html", "text/html; charset=utf-8"}, {"css", "text/css; charset=utf-8"}, {"js", "application/javascript"},
        {"png", "image/png"},                  {"jpg", "image/jpeg"},               {"svg", "image/svg+xml"},
        {"ico", "image/x-icon"},               {"json", "application/json"},
    };
    for (const auto& [ext, type] : TYPES) {
        if (extension == ext) {
            return std::string(type);
        }
    }
    return "application/octet-stream";
}

SiteRoutes::Routed SiteRoutes::route(std::string_view method, std::string_view target) const {
    const std::optional<std::string> path = decoded_path(target);
    if (!path) {
        return Routed{Api::NONE, WebReply::text(400, "pedido inválido"), std::nullopt};
    }
    if (method == "POST") {
        // Registration is reachable by POST alone; a GET of the same path ends at the 404 page.
        return *path == "/api/register" ? Routed{Api::REGISTER, {}, std::nullopt}
                                        : Routed{Api::NONE, WebReply::not_found_page(), std::nullopt};
    }
    if (method != "GET") {
        return Routed{Api::NONE, WebReply::not_found_page(), std::nullopt};
    }
    if (*path == "/" || *path == "/index.html") {
        return Routed{Api::NONE, file_reply(_settings.site / "index.html"), std::nullopt};
    }
    if (path->starts_with("/static/")) {
        // The 8 is the length of "/static/", leaving the path relative to the folder.
        return Routed{Api::NONE, static_file(std::string_view(*path).substr(8)), std::nullopt};
    }
    if (*path == "/api/status") {
        return Routed{Api::STATUS, {}, std::nullopt};
    }
    if (path->starts_with("/download/")) {
        return download(std::string_view(*path).substr(10));
    }
    if (*path == "/favicon.ico") {
        return Routed{Api::NONE, WebReply::text(204, ""), std::nullopt};
    }
    return Routed{Api::NONE, WebReply::not_found_page(), std::nullopt};
}

WebReply SiteRoutes::file_reply(const std::filesystem::path& file) const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return WebReply::text(404, "não encontrado");
    }
    std::optional<std::string> content = read_file(file);
    if (!content) {
        return WebReply::text(404, "não encontrado");
    }
    const std::string name = file.filename().string();
    return WebReply{200, mime(file), std::move(*content), name.ends_with(".html")};
}

WebReply SiteRoutes::static_file(std::string_view rest) const {
    if (!plain_relative_path(rest)) {
        return WebReply::not_found_page();
    }
    std::error_code ec;
    // Resolving links on both the folder and the file lets the containment check compare real
    // locations. canonical reports an error for a path that does not exist, which becomes a 404.
    const std::filesystem::path folder = std::filesystem::canonical(_settings.site / "static", ec);
    if (ec) {
        return WebReply::text(404, "não encontrado");
    }
    const std::filesystem::path asked = folder / std::filesystem::path(std::string(rest));
    const std::filesystem::path real = std::filesystem::canonical(asked, ec);
    if (ec) {
        return WebReply::text(404, "não encontrado");
    }
    // A link that leads out of the folder is no file of the site.
    if (!inside(real, folder)) {
        return WebReply::not_found_page();
    }
    WebReply reply = file_reply(real);
    if (reply.status == 200) {
        // file_reply judged the type and caching by the resolved name. When a link points to a
        // file named differently, the name that was asked for decides, so both are set again.
        reply.type = mime(asked);
        reply.no_store = asked.filename().string().ends_with(".html");
    }
    return reply;
}

SiteRoutes::Routed SiteRoutes::download(std::string_view key) const {
    for (const DownloadEntry& entry : DOWNLOADS) {
        if (entry.key != key) {
            continue;
        }
        const std::filesystem::path path = _settings.downloads / entry.file;
        std::error_code ec;
        // The stream opened here is the one handed to the caller, who reads from it without
        // opening the path again.
        auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        // The order matters: ec must be tested for the size lookup before is_regular_file
        // overwrites it.
        if (!*file || ec || !std::filesystem::is_regular_file(path, ec)) {
            return Routed{Api::NONE, WebReply::html(404, std::string(WebReply::UNPUBLISHED_PAGE)), std::nullopt};
        }
        return Routed{Api::NONE, {}, Download{std::move(file), size, std::string(entry.type), std::string(entry.file)}};
    }
    return Routed{Api::NONE, WebReply::text(404, "não existe"), std::nullopt};
}

Json SiteRoutes::download_sizes() const {
    Json sizes = Json::object();
    for (const DownloadEntry& entry : DOWNLOADS) {
        const std::filesystem::path path = _settings.downloads / entry.file;
        std::error_code ec;
        const bool readable = std::filesystem::is_regular_file(path, ec) && std::ifstream(path, std::ios::binary).good();
        const std::uintmax_t size = readable ? std::filesystem::file_size(path, ec) : 0;
        // On failure file_size returns the largest value of its type, so the error code decides
        // and the entry is reported as 0.
        sizes[std::string(entry.key)] = ec ? 0 : size;
    }
    return sizes;
}

}  // namespace quelmar
