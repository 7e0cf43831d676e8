#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/sprite_flags.hpp"
#include "engine/clock.hpp"
#include "engine/files.hpp"
#include "map/otbm_writer.hpp"
#include "net/core/net.hpp"
#include "net/pve/pve.hpp"
#include "net/pve/pve_calls.hpp"
#include "net/recording_sink.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {

// The server half's own steps, for the tests.
struct PveTestAccess {
    static int new_mob(PveServer& s, const std::string& name, const TilePos& tile, const MobExtras& extras = {}) {
        return s._new_mob(name, tile, -1, tile, 3, extras);
    }
    static bool free(const PveServer& s, const TilePos& tile) { return s._free(tile); }
    static void remove(PveServer& s, int id) { s._remove_mob(id, false); }
    static int region_at(const PveServer& s, const TilePos& tile) { return s._region_at(tile); }
    static void start_inv(PveServer& s) { s._start_inv(); }
    static void start_wb(PveServer& s) { s._start_wb(); }
    static bool spawn(PveServer& s, int si) { return s._spawn(si); }
    static int new_mob_at(PveServer& s, const std::string& name, const TilePos& tile, int radius) {
        return s._new_mob(name, tile, -1, tile, radius);
    }
};

namespace test::pve {

inline constexpr int GROUND = 100;
inline constexpr int WALL = 110;
inline constexpr int SIDE = 120;
inline constexpr TilePos TEMPLE{10, 10, 7};  // "Porto Alvorada", a protection zone 2 tiles round it
inline constexpr TilePos AURORA{100, 100, 7};
inline constexpr TilePos HOLE_TILE{30, 30, 7};
inline constexpr TilePos LADDER_TILE{31, 30, 7};
inline constexpr TilePos WALL_TILE{40, 40, 7};
// The final boss's room, on floor 8.
inline constexpr TilePos FINAL_BOSS{60, 60, 8};
inline constexpr TilePos DUNGEON_BOSS{20, 60, 8};

inline bool in_zone(int x, int y) { return std::abs(x - TEMPLE.x) <= 2 && std::abs(y - TEMPLE.y) <= 2; }

// Ground on floors 7 and 8, a wall, a hole, a ladder, a protection zone round one town's temple
// and a second town far off.
inline OtbmMap pve_map() {
    OtbmMap m;
    m.width = SIDE + 16;
    m.height = SIDE + 16;
    for (int z : {7, 8}) {
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                OtbmTile tile;
                tile.pos = TilePos{x, y, z};
                tile.ground = GROUND;
                if (z == 7 && in_zone(x, y)) {
                    tile.flags = MapData::FLAG_PROTECTION_ZONE;
                }
                if (tile.pos == HOLE_TILE) {
                    tile.items.push_back(PveServer::HOLE);
                } else if (tile.pos == LADDER_TILE) {
                    tile.items.push_back(PveServer::LADDER);
                } else if (tile.pos == WALL_TILE) {
                    tile.items.push_back(WALL);
                }
                m.tiles.push_back(tile);
            }
        }
    }
    m.towns.push_back(OtbmTown{1, "Porto Alvorada", TEMPLE});
    m.towns.push_back(OtbmTown{2, "Aurora", AURORA});
    return m;
}

// Two dungeons, one of them the final boss's, and a grid of 10-tile cells: regions 0 to 3 in
// the north, 4 to 7 below them, 8 and 9 below those, the rest sea.
inline Json pve_world(int grid_step = 10) {
    Json regions = Json::array();
    for (int r = 0; r < 10; ++r) {
        regions.push_back(Json{{"center", Json::array({15 + 30 * (r % 4), 15 + 30 * (r / 4)})}});
    }
    return Json{{"dungeons",
                 Json::array({Json{{"key", "toca"}, {"name", "Toca"}, {"boss_name", "Capitão Ratazana"},
                                   {"boss", Json::array({DUNGEON_BOSS.x, DUNGEON_BOSS.y, DUNGEON_BOSS.z})}},
                              Json{{"key", "abismo"}, {"name", "Abismo"}, {"boss_name", "Vorthak, o Devorador"},
                                   {"boss", Json::array({FINAL_BOSS.x, FINAL_BOSS.y, FINAL_BOSS.z})}}})},
                {"regions", regions},
                {"region_grid", Json::array({"000111222333", "000111222333", "000111222333", "444555666777",
                                             "444555666777", "444555666777", "888999......", "888999......",
                                             "888999......"})},
                {"grid_step", grid_step},
                {"origin", Json::array({0, 0})}};
}

inline std::string spawn_xml(const std::string& monsters) {
    return "<?xml version=\"1.0\"?>\n<spawns>\n" + monsters + "</spawns>\n";
}

// A server with no socket on the fixture world: a stepped clock, a recording transport, peers
// entered by hand.
class PveRig {
public:
    explicit PveRig(const std::string& spawns = spawn_xml(""), Json world = pve_world(),
                    std::vector<std::string> args = {"--testserver"}, const OtbmMap& map = pve_map())
        : flags(2000) {
        flags.ground[GROUND] = 1;
        flags.block[WALL] = 1;
        flags.missile_block[WALL] = 1;
        const auto map_path = dir.path() / "maps" / "quelmar.otbm";
        std::filesystem::create_directories(map_path.parent_path());
        EXPECT_EQ(OtbmWriter::save(map, map_path), "");
        EXPECT_EQ(write_file_atomic(SpawnFile::path_for_map(map_path), spawns), "");
        if (!world.is_null()) {
            EXPECT_EQ(write_file_atomic(WorldInfo::path_for_map(map_path), world.dump()), "");
        }
        clock.set_unix_time(1'700'000'000);
        net = std::make_unique<Net>(UserArgs(std::move(args)), clock);
        net->item_flags = &flags;
        net->set_sink(&sink);
        const StartResult started = net->start_server(ServerOptions::quiet(dir.path() / "server", map_path));
        EXPECT_TRUE(started.ok) << started.reason;
        pve().rng.seed(5);
    }
    ~PveRig() { net->set_sink(nullptr); }

    PveServer& pve() { return net->pve().server(); }
    const PveServer& pve() const { return net->pve().server(); }

    // A peer in the world at the tile, as an entered player would be.
    int add_player(const std::string& name, const TilePos& tile, std::int64_t level = 10, std::int64_t hp = 100) {
        const int peer = net->attach_peer();
        PeerRecord& record = net->players[peer];
        record.acc = "acc" + std::to_string(peer);
        record.name = name;
        record.in_world = true;
        record.level = level;
        record.pos = tile;
        record.hp = hp;
        record.max_hp = hp;
        return peer;
    }
    PeerRecord& player(int peer) { return net->players.at(peer); }
    void leave(int peer) { net->detach_peer(peer); }

    // Frames of 0.1 s by default: a monster tick every second frame.
    void step(double seconds, double frame = 0.1) {
        const auto ms = static_cast<std::int64_t>(frame * 1000.0 + 0.5);
        for (double t = 0.0; t < seconds - 1e-9; t += frame) {
            clock.advance_ms(ms);
            net->update(frame);
        }
    }
    void tick(int count = 1) { step(0.2 * count); }

    void hit(int peer, int sid, std::int64_t dmg) {
        net->dispatch(peer, RpcCall{"Pve", "c_hit", Json::array({sid, dmg})});
    }

    // The calls of that name sent to the peer, decoded.
    template <typename Call>
    std::vector<Call> calls_to(int peer) const {
        std::vector<Call> out;
        for (const Sent& s : sink.sent) {
            if (s.peer == peer && s.call.name == Call::INFO.name) {
                if (auto decoded = protocol::decode<Call>(s.call.args)) {
                    out.push_back(std::move(*decoded));
                }
            }
        }
        return out;
    }
    // The names of the monster calls sent to the peer, in order.
    std::vector<std::string> names_to(int peer) const {
        std::vector<std::string> out;
        for (const Sent& s : sink.sent) {
            if (s.peer == peer && s.call.service == "Pve") {
                out.push_back(s.call.name);
            }
        }
        return out;
    }
    // The world events sent to the peer, with their types.
    std::vector<Json> events_to(int peer) const {
        std::vector<Json> out;
        for (const auto& e : calls_to<protocol::WorldEvent>(peer)) {
            out.push_back(e.event.value);
        }
        return out;
    }

    // The living monster of a kind, 0 when none; the lowest id first.
    int mob_named(const std::string& name) const {
        int found = 0;
        for (const auto& [id, m] : net->pve().server().mobs) {
            if (m.name == name && (found == 0 || id < found)) {
                found = id;
            }
        }
        return found;
    }
    ServerMob& mob(int id) { return pve().mobs.at(id); }

    test::TempDir dir;
    ManualClock clock;
    RecordingSink sink;
    ItemFlagTables flags;
    std::unique_ptr<Net> net;
};

}  // namespace test::pve
}  // namespace quelmar
