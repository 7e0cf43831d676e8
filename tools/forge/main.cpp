#include <cstdio>
#include <string>

#include "engine/user_args.hpp"
#include "forge.hpp"
#include "site_art.hpp"
#include "world/world_forge.hpp"

// quelmar-forge [--out DIR] [--preview DIR]: forges the packaged data into DIR ("data" by
// default), the world map with its spawn list and description into DIR/maps, and, with
// --preview, writes contact sheets of everything it drew and the world's minimaps; the web
// site's banner and map go to DIR/site/static/img.
int main(int argc, char** argv) {
    std::string out = "data";
    std::string preview;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--preview") && i + 1 < argc) {
            (arg == "--out" ? out : preview) = argv[++i];
        } else if (arg.rfind("--out=", 0) == 0) {
            out = arg.substr(6);
        } else if (arg.rfind("--preview=", 0) == 0) {
            preview = arg.substr(10);
        } else {
            std::fprintf(stderr, "quelmar-forge: unknown argument %s\n", arg.c_str());
            std::fprintf(stderr, "usage: quelmar-forge [--out DIR] [--preview DIR]\n");
            return 2;
        }
    }
    quelmar::forge::Forge forge;
    if (const std::string error = forge.write_data(out); !error.empty()) {
        std::fprintf(stderr, "quelmar-forge: %s\n", error.c_str());
        return 1;
    }
    // The world reads the flags of the pack just written.
    const auto site_pictures = [&out](const quelmar::MapData& map) { return quelmar::forge::SiteArt::write(out, map); };
    if (const std::string error = quelmar::forge::WorldForge::run(out, preview, site_pictures); !error.empty()) {
        std::fprintf(stderr, "quelmar-forge: %s\n", error.c_str());
        return 1;
    }
    if (!preview.empty()) {
        if (const std::string error = forge.write_preview(preview); !error.empty()) {
            std::fprintf(stderr, "quelmar-forge: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
