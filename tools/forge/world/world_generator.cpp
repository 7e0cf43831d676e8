/*
 * Builds a world by running a fixed table of phases over one shared context, then turns the result
 * into the map, spawn and description files. The phases have no other channel here than that
 * context, so the table's order is what makes their data available in time. A phase reports
 * trouble through the context, and generate checks it after each one, so a later phase does not
 * start on a failed world.
 */
#include "world_generator.hpp"

#include <cstdio>

#include "description_phase.hpp"
#include "dungeon_phase.hpp"
#include "engine/files.hpp"
#include "land_phase.hpp"
#include "map/otbm_writer.hpp"
#include "route_phase.hpp"
#include "secret_phase.hpp"
#include "site_phase.hpp"
#include "town_phase.hpp"
#include "world_context.hpp"

namespace quelmar::forge {

namespace {

// The phases in the order they build on each other; each reads what those before it left in
// the context.
struct Phase {
    // Serves both as the progress line and as the prefix of the error when the phase fails.
    const char* what;
    void (*run)(WorldContext& ctx);
};
constexpr Phase PHASES[] = {
    {"shaping the land", LandPhase::shape},
    {"placing the towns", TownPhase::plan},
    {"painting the biomes", LandPhase::paint},
    {"carving the rivers", RoutePhase::rivers},
    {"growing the wild", LandPhase::decorate},
    {"choosing the sites", SitePhase::plan},
    {"laying the roads", RoutePhase::roads},
    {"building the towns", TownPhase::build},
    {"digging the dungeons", DungeonPhase::build},
    {"digging the caves", DungeonPhase::caves},
    {"raising the towers", SitePhase::towers},
    {"softening the coasts", LandPhase::edges},
    {"hiding the secrets", SecretPhase::hide},
    {"placing the wild monsters", LandPhase::populate},
    {"describing the world", DescriptionPhase::write},
};

// Works on one input character at a time, so the ampersand of an entity it has just added is not
// escaped again: a<b becomes a&lt;b.
std::string escape_xml(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

}  // namespace

// Only a reference to the flags is kept, so their owner must outlive the generator.
WorldGenerator::WorldGenerator(const ItemFlagSource& flags, WorldChoices choices, std::uint64_t seed)
    : _flags(flags), _choices(choices), _seed(seed) {}

// Each call starts from a fresh context, so nothing carries over between calls.
ForgedWorld WorldGenerator::generate() const {
    WorldContext ctx(_flags, _choices, _seed);
    for (const Phase& phase : PHASES) {
        if (_progress) {
            std::printf("quelmar-forge: %s\n", phase.what);
            // Flushed so that the line shows before a long phase begins, even when the output is
            // buffered.
            std::fflush(stdout);
        }
        phase.run(ctx);
        if (ctx.failed()) {
            // Returns a new object rather than the half-built world, so a caller that sees an
            // error finds no model beside it.
            ForgedWorld failed;
            failed.error = std::string(phase.what) + ": " + ctx.error();
            return failed;
        }
    }
    // The move is required: world is a member of ctx, not a local, so a plain return would try to
    // copy it, and its unique_ptr cannot be copied.
    return std::move(ctx.world);
}

std::string WorldGenerator::spawn_xml(const std::vector<SpawnGroup>& spawns) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<spawns>\n";
    char line[256];
    for (const SpawnGroup& g : spawns) {
        std::snprintf(line, sizeof line, "  <spawn centerx=\"%d\" centery=\"%d\" centerz=\"%d\" radius=\"%d\">\n",
                      g.centre.x, g.centre.y, g.centre.z, g.radius);
        out += line;
        for (const SpawnMonster& mon : g.monsters) {
            // The name is appended to the string directly and bypasses the fixed buffer, so its
            // length cannot cut the line short; the buffer holds only fixed text and integers.
            out += "    <monster name=\"" + escape_xml(mon.name) + "\"";
            std::snprintf(line, sizeof line, " x=\"%d\" y=\"%d\" z=\"%d\" spawntime=\"%d\"/>\n", mon.dx, mon.dy, mon.z,
                          mon.spawntime);
            out += line;
        }
        out += "  </spawn>\n";
    }
    out += "</spawns>\n";
    return out;
}

// Needs a world with a model. The files go out one after another, so a failure in a later one
// leaves the earlier ones already written.
std::string WorldGenerator::write(const ForgedWorld& world, const std::filesystem::path& data_folder) {
    const std::filesystem::path folder = data_folder / "maps";
    if (std::string error = make_dirs(folder); !error.empty()) {
        return error;
    }
    // The spawn file's name is stored inside the map, so it has to match the name that file is
    // saved under below.
    const OtbmMap map = world.model->to_otbm(std::string(SPAWN_FILE), "Quelmar");
    if (std::string error = OtbmWriter::save(map, folder / MAP_FILE); !error.empty()) {
        return error;
    }
    if (std::string error = write_file_atomic(folder / SPAWN_FILE, spawn_xml(world.spawns)); !error.empty()) {
        return error;
    }
    return write_file_atomic(folder / WORLD_FILE, to_compact_json(world.info));
}

}  // namespace quelmar::forge
