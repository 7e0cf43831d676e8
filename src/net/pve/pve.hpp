#pragma once

#include <cstdint>
#include <string>

#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"
#include "net/core/service.hpp"
#include "net/pve/pve_client.hpp"
#include "net/pve/pve_server.hpp"

namespace quelmar {

// The monsters and world events the server simulates.
class Pve : public NetService {
public:
    Pve();
    void register_calls() override;
    [[nodiscard]] std::string server_start() override;
    void peer_left(int peer) override;

    // The player whose group holds the final boss's room, "" when it is free (and offline): the
    // first one inside who is neither the hero nor in the hero's party, "outro grupo" when the
    // room's list lacks that one's name.
    std::string final_busy_for_me() const;
    // Client: the hero hit a server monster for that real damage; the server decides its death.
    void hit(int sid, std::int64_t dmg);
    // Client: asks a test server for a monster near the tile.
    void test_spawn(const std::string& name, const TilePos& tile);
    // Server: the game master's monsters round a tile; how many were made.
    int gm_spawn(const std::string& name, const TilePos& tile, int count);
    // Client: the server's last "final_room" event, as the world handed it over.
    Json final_room = Json::object();

    PveServer& server() { return _server; }
    const PveServer& server() const { return _server; }

private:
    PveServer _server{*this};
    PveClient _client{*this};
};

}  // namespace quelmar
