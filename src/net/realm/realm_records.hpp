#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json_util.hpp"
#include "engine/tile_json.hpp"
#include "engine/tile_pos.hpp"
#include "net/core/store.hpp"

namespace quelmar {

// The realm's constants and the records its files and calls hold. Each record reads itself
// from a file's JSON, checked, or gives nothing; each public record has one encoder.
struct RealmRules {
    static constexpr std::array<std::string_view, 3> ARENA_CITIES{"Aurora", "Porto Brisa", "Khazmor"};
    static constexpr std::int64_t ARENA_PRIZE = 800;
    static constexpr std::int64_t BOUNTY_MIN = 1000;
    static constexpr double SHOP_TAX = 0.02;
    static constexpr std::size_t SHOP_MAX_ITEMS = 12;
    static constexpr int SIEGE_RADIUS = 12;
    static constexpr int FLAG_RADIUS = 3;
    static constexpr double SIEGE_LEN = 1800.0;
    static constexpr double SIEGE_LEN_TEST = 60.0;
    static constexpr double SIEGE_TICK = 10.0;
    static constexpr double FORT_TAX = 0.05;
    static constexpr double FFA_COUNTDOWN = 15.0;
    static constexpr std::size_t FFA_MAX = 8;
    static constexpr std::int64_t SHOP_PRICE_MAX = 100'000'000;
    static constexpr std::size_t TITLE_MAX = 30;
    static constexpr std::size_t BOARD_MAX = 30;
    static constexpr double BOUNTY_WINDOW = 7 * 86400.0;
    // Lines one stall call may carry: the bag's cells.
    static constexpr std::size_t LINES_MAX = 40;
    // Guilds a siege's points list, and stalls one list holds.
    static constexpr std::size_t POINTS_MAX = 64;
    static constexpr std::size_t STALLS_MAX = 400;
    // The largest half side of the squares the flag site search walks.
    static constexpr int SITE_SEARCH = 39;
};

// The market's tax in a town: the rate, and the guild that takes it ("" when none does).
struct MarketTax {
    double rate = 0.02;
    std::string guild;
};

struct FortDef {
    std::string_view key;
    std::string_view name;
    std::string_view do_;  // "do" / "da": of the
    std::string_view ao;   // "ao" / "à": to the
    std::string_view a;
    std::string_view b;
    int wd = 0;  // 0 = Sunday
    int hour = 0;
    std::array<std::string_view, 2> cities;
};

inline constexpr std::array<FortDef, 3> FORTS{{
    {"bastiao", "Bastião Esquecido", "do", "ao", "Aurora", "Khazmor", 6, 20, {"Aurora", "Khazmor"}},
    {"atalaia", "Atalaia das Brumas", "da", "à", "Porto Brisa", "Lunaria", 3, 20, {"Porto Brisa", "Lunaria"}},
    {"cidadela", "Cidadela de Cinzas", "da", "à", "Oásis de Sahrim", "Pedranegra", 0, 18,
     {"Oásis de Sahrim", "Pedranegra"}},
}};

// The row of that key, or nothing.
const FortDef* fort_def(std::string_view key);

// One fort's state in forts.json. `points` keep the order in which guilds first scored: of
// equal points the first scorer wins, also after a restart.
struct FortState {
    std::string owner;
    double next = 0.0;
    std::vector<std::pair<std::string, std::int64_t>> points;
    bool active = false;
    double until = 0.0;

    std::int64_t points_of(const std::string& guild) const;
    void add_points(const std::string& guild, std::int64_t n);
    // Reads a record with the keys in the file's order; nothing when a key has the wrong type.
    static std::optional<FortState> read(const Store::OrderedJson& record);
    Store::OrderedJson to_json() const;
};

struct ArenaMatch {
    std::string kind;  // "3x3" or "ffa"
    std::string city;
    std::vector<std::pair<int, int>> team;  // peer -> 0, 1, or -1 for last man standing
    std::vector<int> alive;
    std::map<int, TilePos> back;

    int team_of(int peer) const;
    bool is_alive(int peer) const;
};

struct BountyRecord {
    std::string name;
    std::int64_t gold = 0;
    std::vector<std::string> from;

    static std::optional<BountyRecord> read(const Json& record);
    Json to_json() const;
    // {"name", "gold", "from": posters}: one line of the board.
    Json entry() const;
};

// One stall line: [key, count, price, extra] with extra {} or a rolled item's record.
struct StallItem {
    std::string key;
    std::int64_t count = 1;
    std::int64_t price = 1;
    Json extra = Json::object();

    // "" when the JSON is such a line: a key, a count of at least 1, a price of gold and a
    // well-formed extra.
    static std::string rule(const Json& line);
    static StallItem from_line(const Json& line);
    Json to_json() const;
    // The goods as mail carries them: [key, count] and the extra when not empty.
    Json goods() const;
};

struct StallRecord {
    std::string owner_name;
    std::string title;
    TilePos pos;
    std::vector<StallItem> items;

    static std::optional<StallRecord> read(const Json& record);
    Json to_json() const;
    // {"owner", "title", "pos", "items"} as clients get it.
    Json to_public() const;
    // "" when a public stall as a client receives it is well formed.
    static std::string public_rule(const Json& entry);
};

// The siege state of every fort as clients get it, in table order.
struct FortPublic {
    const FortDef* def = nullptr;
    const FortState* state = nullptr;
    double now = 0.0;
    TilePos site;
    TilePos room;
    Json to_json() const;
};

// The answer to "info".
struct RealmInfo {
    Json queues = Json::object();
    bool queued = false;
    bool in_match = false;
    int team_size = 3;
    int ffa_min = 4;
    Json bounties = Json::array();
    Json siege = Json::object();
    Json to_json() const;
};

std::optional<TilePos> tile_of(const Json& list);

}  // namespace quelmar
