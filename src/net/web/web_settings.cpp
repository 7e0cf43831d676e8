/*
 * Fills the settings in two steps: default folders first, then any non-empty command-line value
 * over them.
 */
#include "net/web/web_settings.hpp"

#include "engine/files.hpp"

namespace quelmar {

WebSettings WebSettings::from(const UserArgs& args, int port, double deadline) {
    WebSettings settings;
    settings.port = port;
    settings.deadline = deadline;
    const std::filesystem::path beside = executable_dir();
    std::error_code ec;
    // With `ec` a failed check counts as false instead of throwing, so the site falls back to
    // data_dir(); a folder beside the program wins.
    settings.site = std::filesystem::is_directory(beside / "site", ec) ? beside / "site" : data_dir() / "site";
    settings.downloads = beside / "downloads";
    if (const std::string site = args.value("--site="); !site.empty()) {
        settings.site = site;
    }
    if (const std::string downloads = args.value("--downloads="); !downloads.empty()) {
        settings.downloads = downloads;
    }
    settings.public_address = args.value("--public=");
    return settings;
}

}  // namespace quelmar
