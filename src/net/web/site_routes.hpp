#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json_util.hpp"
#include "net/web/web_reply.hpp"
#include "net/web/web_settings.hpp"

namespace quelmar {

// What the site answers without the game: pages and static files of the site folder, the
// downloads, the favicon and the 404 page; the two API routes are only named, for the main
// loop to answer. Runs on the site's thread and touches no game state.
class SiteRoutes {
public:
    enum class Api { NONE, STATUS, REGISTER };
    struct Download {
        std::unique_ptr<std::ifstream> file;
        std::uint64_t size = 0;
        std::string type;
        std::string name;
    };
    struct Routed {
        Api api = Api::NONE;
        WebReply reply;
        std::optional<Download> download;
    };
    struct DownloadEntry {
        std::string_view key;
        std::string_view file;
        std::string_view type;
    };
    static constexpr DownloadEntry DOWNLOADS[] = {
        {"windows", "QuelmarOnline-Windows.zip", "application/zip"},
        {"android", "QuelmarOnline.apk", "application/vnd.android.package-archive"},
    };

    explicit SiteRoutes(const WebSettings& settings) : _settings(settings) {}

    // `target` is the request's target as it came (before "?", percent-encoded).
    Routed route(std::string_view method, std::string_view target) const;
    // {"windows": bytes, "android": bytes}, 0 for a file that is missing or cannot be opened.
    Json download_sizes() const;

    static std::string mime(const std::filesystem::path& file);
    // The path of a target: cut at "?", then percent-decoded; nothing for a broken escape.
    static std::optional<std::string> decoded_path(std::string_view target);

private:
    WebReply file_reply(const std::filesystem::path& file) const;
    WebReply static_file(std::string_view rest) const;
    Routed download(std::string_view key) const;

    const WebSettings& _settings;
};

}  // namespace quelmar
