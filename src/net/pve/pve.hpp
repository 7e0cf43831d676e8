#pragma once

#include <cstdint>
#include <string>

#include "engine/json_util.hpp"
#include "net/core/service.hpp"
#include "net/pve/pve_client.hpp"
#include "net/pve/pve_server.hpp"

namespace quelmar {

// The monsters and world events the server simulates.
class Pve : public NetService {
public:
    Pve();
    void register_calls() override;

    // The player whose group holds the final boss's room, "" when it is free (offline).
    virtual std::string final_busy_for_me() const { return ""; }
    // Client: the hero hit a server monster for that real damage; the server decides its death.
    void hit(int sid, std::int64_t dmg);
    // Client: the server's last "final_room" event, as the world handed it over.
    Json final_room = Json::object();

private:
    PveServer _server{*this};
    PveClient _client{*this};
};

}  // namespace quelmar
