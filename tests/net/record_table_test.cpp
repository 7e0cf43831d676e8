#include "net/core/record_table.hpp"

#include <gtest/gtest.h>

#include "engine/rng.hpp"

namespace quelmar {
namespace {

// Random changes, erasures and records set aside: every snapshot joins to exactly the compact
// text of the same table held as one JSON object at the snapshot's moment, also when it is
// joined only after later changes.
TEST(RecordTable, SnapshotsJoinToTheCompactTextOfTheWholeObject) {
    Rng rng(11);
    RecordTable table;
    Json mirror = Json::object();
    const std::vector<std::string> keys = {"ana", "Ana", "bia", "ção", "z\"q", "a\\b", "\x01", "", "ana2", "\xff\xfe"};
    table.set_aside("velha", "1");
    table.set_aside("bia", "{\"x\":2}");  // a live "bia" wins over the one kept aside
    std::vector<std::pair<RecordTable::Snapshot, std::string>> older;
    for (int step = 0; step < 400; ++step) {
        const std::string& key = keys[static_cast<std::size_t>(rng.randi_range(0, static_cast<int>(keys.size()) - 1))];
        switch (rng.randi_range(0, 3)) {
        case 0:
            table.erase(key);
            mirror.erase(key);
            break;
        case 1:
            table.mut(key)["n"] = step;
            mirror[key]["n"] = step;
            break;
        default:
            table.mut(key)["lista"].push_back(Json{{"t", "é\n"}, {"v", step * 0.5}});
            mirror[key]["lista"].push_back(Json{{"t", "é\n"}, {"v", step * 0.5}});
            break;
        }
        if (rng.randi_range(0, 4) == 0) {
            Json expected = mirror;
            expected.emplace("velha", 1);
            expected.emplace("bia", Json{{"x", 2}});
            older.emplace_back(table.snapshot(), to_compact_json(expected));
            if (older.size() % 2 == 0) {  // the others are joined only after later changes
                ASSERT_EQ(older.back().first.join(), older.back().second) << "step " << step;
            }
        }
    }
    for (const auto& [snapshot, text] : older) {
        EXPECT_EQ(snapshot.join(), text);
    }
    EXPECT_EQ(table.size(), mirror.size());
    for (const auto& [key, value] : table) {
        EXPECT_EQ(value, mirror[key]) << key;
    }
    EXPECT_TRUE(table.is_aside("velha"));
    EXPECT_FALSE(table.contains("velha"));
    EXPECT_EQ(RecordTable().snapshot().join(), "{}");
}

TEST(RecordTable, OnlyChangedRecordsAreSerialisedAgain) {
    RecordTable table;
    Json records = Json::object();
    for (int i = 0; i < 1000; ++i) {
        records["conta" + std::to_string(i)] = Json{{"gold", i}};
    }
    table.assign(records);
    EXPECT_EQ(table.snapshot().join(), to_compact_json(records));
    const std::size_t loaded = table.serialised();
    EXPECT_EQ(loaded, 1000u);
    table.snapshot().join();
    EXPECT_EQ(table.serialised(), loaded);
    table.mut("conta7")["gold"] = 70;
    table.mut("conta7")["gold"] = 71;  // twice in one generation, serialised once
    table.mut("nova") = Json{{"gold", 1}};
    table.erase("conta8");
    const RecordTable::Snapshot snapshot = table.snapshot();
    records["conta7"]["gold"] = 71;
    records["nova"] = Json{{"gold", 1}};
    records.erase("conta8");
    EXPECT_EQ(snapshot.join(), to_compact_json(records));
    EXPECT_EQ(table.serialised(), loaded + 2);
    EXPECT_EQ(table.get("conta8"), Json::object());
    EXPECT_EQ(table.find("conta8"), nullptr);
    EXPECT_EQ(json_int(table.get("conta7"), "gold"), 71);
}

}  // namespace
}  // namespace quelmar
