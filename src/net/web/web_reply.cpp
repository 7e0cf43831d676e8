/*
 * Builds HTTP/1.1 replies as strings. The factories fill a WebReply, which bytes() turns into
 * head, blank line and body, while download_head() gives a head alone for a body that follows
 * separately.
 */
#include "net/web/web_reply.hpp"

namespace quelmar {

// The braces fill the fields in declaration order (status, type, body, no_store), so reordering
// them in the struct breaks these factories.
WebReply WebReply::text(int status, std::string body) { return WebReply{status, "text/plain", std::move(body), false}; }

WebReply WebReply::html(int status, std::string body, bool no_store) {
    return WebReply{status, std::string(HTML), std::move(body), no_store};
}

WebReply WebReply::json(const Json& value) { return WebReply{200, std::string(JSON), to_compact_json(value), true}; }

WebReply WebReply::not_found_page() { return html(404, std::string(NOT_FOUND_PAGE)); }

std::string_view WebReply::reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 413:
            return "Payload Too Large";
        default:
            return "Internal Server Error";
    }
}

std::string WebReply::bytes() const {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason(status)) + "\r\n";
    out += "Content-Type: " + type + "\r\n";
    // Counts bytes, not characters: "não" in UTF-8 is 4. The client reads this many after the
    // blank line.
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "Connection: close\r\n";
    out += no_store ? "Cache-Control: no-store\r\n" : "Cache-Control: public, max-age=3600\r\n";
    out += "\r\n";
    out += body;
    return out;
}

std::string WebReply::download_head(std::string_view type, std::uint64_t length, std::string_view file_name) {
    std::string out = "HTTP/1.1 200 OK\r\n";
    out += "Content-Type: " + std::string(type) + "\r\n";
    out += "Content-Length: " + std::to_string(length) + "\r\n";
    out += "Content-Disposition: attachment; filename=\"" + std::string(file_name) + "\"\r\n";
    // The second CRLF ends the head; the next bytes sent must be the file's, exactly `length` of
    // them.
    out += "Connection: close\r\n\r\n";
    return out;
}

}  // namespace quelmar
