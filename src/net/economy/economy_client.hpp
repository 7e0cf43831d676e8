#pragma once

#include <cstdint>
#include <string>

#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"

namespace quelmar {

class Economy;

// The economy's client half: the player's requests, the server's answers and notices, the
// goods it hands over, the last house table and the parcel count.
class EconomyClient {
public:
    explicit EconomyClient(Economy& owner) : _owner(owner) {}
    EconomyClient(const EconomyClient&) = delete;
    EconomyClient& operator=(const EconomyClient&) = delete;

    void register_calls();

    // Each request goes out only while online and says whether it went; the paying ones ride
    // on the frame's paying path, which saves the hero right after.
    bool mail(const std::string& action, const std::string& to, const Json& items, std::int64_t gold);
    bool market_order(const std::string& action, const std::string& item, std::int64_t count, std::int64_t price,
                      std::int64_t id);
    bool house(const std::string& action, const std::string& id, const std::string& arg, const Json& items);
    bool arena(const std::string& action);

    bool house_allows(const TilePos& tile) const;

    const Json& house_owners() const { return _house_owners; }
    void houses_received(const Json& table);
    std::int64_t my_mail() const { return _my_mail; }
    void set_my_mail(std::int64_t n) { _my_mail = n; }

private:
    void _take_parcels(const Json& box);
    void _take_items(const Json& items);
    void _arena_start(int opponent, const TilePos& tile, const std::string& name);
    void _arena_end(const TilePos& tile, const std::string& text);

    Economy& _owner;
    Json _house_owners = Json::object();
    std::int64_t _my_mail = 0;
};

}  // namespace quelmar
