#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/json_util.hpp"

namespace quelmar {

// One whole reply of the site: the status line, then Content-Type, Content-Length,
// "Connection: close" and the cache line in that order, then the body. A download's head is
// its own (no cache line, a file name instead).
struct WebReply {
    static constexpr std::string_view NOT_FOUND_PAGE =
        "<h1>404</h1><p>Página não encontrada. <a href=\"/\">Voltar</a></p>";
    static constexpr std::string_view UNPUBLISHED_PAGE = "<p>Arquivo ainda não publicado no servidor.</p>";
    static constexpr std::string_view HTML = "text/html; charset=utf-8";
    static constexpr std::string_view JSON = "application/json";

    int status = 200;
    std::string type = "text/plain";
    std::string body;
    // JSON answers and pages named ".html" are never kept by a cache; the rest for an hour.
    bool no_store = false;

    static WebReply text(int status, std::string body);
    static WebReply html(int status, std::string body, bool no_store = false);
    static WebReply json(const Json& value);
    static WebReply not_found_page();
    static std::string_view reason(int status);

    std::string bytes() const;
    static std::string download_head(std::string_view type, std::uint64_t length, std::string_view file_name);
};

}  // namespace quelmar
