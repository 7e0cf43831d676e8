#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/houses.hpp"
#include "data/sprite_flags.hpp"
#include "net/economy/economy.hpp"
#include "net/economy/ledger.hpp"
#include "net/economy_run.hpp"
#include "net/in_process_link.hpp"
#include "support/temp_dir.hpp"

namespace quelmar {
inline void PrintTo(const LedgerSums& sums, std::ostream* out) { *out << "\n" << sums.text(); }
}  // namespace quelmar

namespace quelmar::test {

// Three players, Ana, Bia and Caio, in the world of an in-process server with two houses (h1
// with the map's own furnishing to put away), a tax of 2 % unless a test sets its own, and what
// each client was told.
class EconomyFixture : public ::testing::Test {
protected:
    static constexpr const char* ACCOUNTS[] = {"ana", "bia", "caio"};
    static constexpr const char* NAMES[] = {"Ana", "Bia", "Caio"};

    EconomyFixture() {
        // The flat map's ground (sprite 100) is ground to the furnishing rules.
        _flags.ground[100] = 1;
        server().item_flags = &_flags;
        for (int i = 0; i < 3; ++i) {
            _notices.push_back(link.client(i).notice.connect([this, i](const std::string& text) { told[i].push_back(text); }));
            _boxes.push_back(link.client(i).eco().mail_data.connect([this, i](const Json& data) { lists[i].push_back(data); }));
            _views.push_back(link.client(i).eco().market_data.connect([this, i](const Json& view) { views[i] = view; }));
            _chests.push_back(link.client(i).eco().houses_data.connect([this, i](const Json& data) {
                if (data.contains("chest")) {
                    chests[i] = data["chest"];
                }
            }));
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(link.login(i, ACCOUNTS[i]));
            link.game(i).gold = 1000;
            link.game(i).play_time = 2 * Net::NEW_ACCOUNT_TIME;
            link.enter(i, NAMES[i], TilePos{10 + i, 10, 7});
        }
    }

    Net& server() { return link.server(); }
    EconomyServer& eco() { return server().eco().server(); }
    int peer(int i) const { return link.peer(i); }
    Json box(int i) { return json_list(server().accounts.get(ACCOUNTS[i]), "mail"); }
    Json stored_hero(int i) { return json_object(server().accounts.get(ACCOUNTS[i]), "char"); }
    LedgerSums ledger() { return Ledger::of(server()); }
    // The ledger with what left the game by a named sink put back: it never changes.
    LedgerSums kept() {
        LedgerSums sums = ledger();
        sums.gold += eco().sinks().gold();
        sums.taxes = 0;
        return sums;
    }
    // Goods into a hero, saved as the game would.
    void give(int i, const std::string& key, std::int64_t n, const ItemExtra& extra = {}) {
        ASSERT_TRUE(link.game(i).add_item(key, n, false, extra)) << key;
        link.client(i).save_character(link.game(i).to_dict());
        link.pump();
    }
    // A paying call as a window makes it: the goods leave the hero first, then the call and
    // the save go up.
    template <typename Call>
    void pay(int i, const Call& call, std::int64_t gold = 0, const std::string& key = "", std::int64_t count = 0) {
        link.game(i).gold -= gold;
        if (!key.empty()) {
            ASSERT_TRUE(link.game(i).remove_item(key, count)) << key;
        }
        ASSERT_TRUE(link.client(i).request(call));
        link.pump();
    }
    template <typename Call>
    void ask(int i, const Call& call) {
        ASSERT_TRUE(link.client(i).request(call));
        link.pump();
    }
    std::string last_told(int i) { return told[i].empty() ? "" : told[i].back(); }
    // The server's sprite flags: only the flat ground is ground unless a test marks more.
    ItemFlagTables& flags() { return _flags; }

    TwoHouses houses;
    test::InProcessLink link{3, furnished_aurora_world()};
    std::map<int, std::vector<std::string>> told;
    std::map<int, std::vector<Json>> lists;
    std::map<int, Json> views;
    std::map<int, Json> chests;

private:
    ItemFlagTables _flags{2048};  // beyond every sprite of the furniture
    std::vector<Connection> _notices;
    std::vector<Connection> _boxes;
    std::vector<Connection> _views;
    std::vector<Connection> _chests;
};

}  // namespace quelmar::test
