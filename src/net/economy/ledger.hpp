#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/json_util.hpp"

namespace quelmar {

class Net;

// Every piece of gold and every item the server's state holds, summed: the heroes stored (bags,
// gear, gold), mail parcels (handed out and unacknowledged ones too), the market's escrow (the
// open count of a sell, open count x price of a buy), house chests and placed furniture, and
// guild banks, war stakes and offers, and wagers pending, the stalls' goods and the bounties'
// gold. Damaged records set aside are left out. Read only.
struct LedgerSums {
    __int128 gold = 0;
    // The market tax of the stored price history at 2 %: the sum of ceil(price x count x 2 / 100).
    __int128 taxes = 0;
    std::map<std::string, __int128> items;

    bool operator==(const LedgerSums&) const = default;
    // "LEDGER ouro=%d impostos=%d", then one "ITEM %s=%d" per key.
    std::string text() const;
};

class Ledger {
public:
    // A live server's state.
    static LedgerSums of(Net& net);
    // A data folder's newest complete generation; nothing, with *why, when a file cannot be read.
    static std::optional<LedgerSums> of_folder(const std::filesystem::path& dir, std::string* why = nullptr);

    static std::string whole_text(__int128 n);

private:
    void add_account(const Json& record);
    void add_hero(const Json& hero);
    void add_goods(const Json& items);
    void add_order(bool sell, const std::string& item, std::int64_t count, std::int64_t price);
    void add_trade(std::int64_t price, std::int64_t count);
    void add_house(const Json& record);
    void add_guild(const Json& record);
    void add_stall(const Json& record);
    void add_bounty(const Json& record);

    LedgerSums _sums;
};

}  // namespace quelmar
