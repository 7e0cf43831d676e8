#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/tile_json.hpp"
#include "engine/tile_pos.hpp"

// The wire records of the server's monsters, each with its one encoder and, for the fixed
// shapes, its reader. The readers hold health as the mirror does (0 to the maximum, a maximum
// of at least 1) instead of refusing the call.
namespace quelmar {

// A monster entering a view: [id, name, x, y, z, facing, health, maximum, label, kind]. The
// server always sends all ten; a reader takes eight to ten (label and kind may be absent).
struct MobAddEntry {
    static constexpr std::size_t LABEL_MAX = 64;
    static constexpr std::size_t KIND_MAX = 16;
    int id = 0;
    std::string name;
    TilePos pos;
    int dir = 2;
    std::int64_t hp = 1;
    std::int64_t max_hp = 1;
    std::string label;  // "" shows the monster's name
    std::string kind;   // "", "wb", "inv", "summon", "test"

    static std::string read_value(const Json& v, MobAddEntry& out);
    Json to_json() const;
    bool operator==(const MobAddEntry&) const = default;
};

// A visible monster that changed: [id, x, y, z, facing, health, maximum]; the maximum may be
// absent on the wire.
struct MobUpdEntry {
    int id = 0;
    TilePos pos;
    int dir = 2;
    std::int64_t hp = 0;
    std::optional<std::int64_t> max_hp;

    static std::string read_value(const Json& v, MobUpdEntry& out);
    Json to_json() const;
    bool operator==(const MobUpdEntry&) const = default;
};

// The kill's multipliers and kind for the rewards the client rolls: {"xp", "gold", "kind",
// "label"}; a missing multiplier is 1.
struct MobRewardExtra {
    static constexpr std::size_t TEXT_MAX = 64;
    double xp = 1.0;
    double gold = 1.0;
    std::string kind;
    std::string label;

    static std::string read_value(const Json& v, MobRewardExtra& out);
    Json to_json() const;
    bool operator==(const MobRewardExtra&) const = default;
};

// The effects a client shows: a record with "kind" and the fields of that kind.
struct MobFx {
    static constexpr std::string_view KEY = "kind";
    static constexpr std::array<std::string_view, 5> NAMES{"heal", "summon", "phase", "tele", "scale"};

    static Json heal(int id, std::int64_t amount, const TilePos& pos);
    static Json summon(const std::string& name, const std::vector<TilePos>& spots);
    static Json phase(int id, const std::string& name, int phase, const TilePos& pos);
    static Json tele(const TilePos& center, int r, double delay, const std::string& name);
    static Json scale(const std::string& name, int n);
};

// The world events: a record with "type" and the fields of that type; "quiet" marks a running
// event replayed to a player who has just come in.
struct ServerEvent {
    static constexpr std::string_view KEY = "type";
    static constexpr std::array<std::string_view, 6> NAMES{"wb_start",  "wb_end",  "inv_start",
                                                          "inv_progress", "inv_end", "final_room"};

    static Json wb_start(const std::string& name, const std::string& region, const TilePos& pos, bool quiet);
    static Json wb_end(const std::string& name, bool killed, const std::vector<std::string>& by);
    static Json inv_start(const std::string& city, int left, bool quiet);
    static Json inv_progress(const std::string& city, int left);
    static Json inv_end(const std::string& city, bool won, bool helped);
    static Json final_room(const std::vector<int>& peers, const std::vector<std::string>& names);
};

}  // namespace quelmar
