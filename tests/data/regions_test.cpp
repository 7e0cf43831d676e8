/*
 * Checks the travel offers built from the route tables, the choice of an invasion city and the
 * region lookups. An offer pairs a label with an action string, travel:city:price, to which
 * carriages and carpets append their kind. Boats are gated by a number, carriages and carpets by a
 * quest predicate that done_quests() builds. For those two an absent result means the quest is not
 * done, while an empty list means there are no routes. Expectations spell out names, prices and
 * table order, so changing the tables means changing them here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/regions.hpp"

namespace quelmar {
namespace {

std::vector<std::string> labels(const std::vector<TravelOffer>& offers) {
    std::vector<std::string> out;
    for (const TravelOffer& offer : offers) {
        out.push_back(offer.label);
    }
    return out;
}

Regions::QuestDone done_quests(std::set<std::string, std::less<>> done) {
    // The lambda owns the set, so the predicate stays valid after this function returns. The
    // transparent std::less<> lets contains() take a string_view without building a string.
    return [done = std::move(done)](std::string_view quest) { return done.contains(quest); };
}

TEST(Regions, AbyssBoatSailsFromItsStage) {
    const std::vector<std::string> before{"Porto Brisa (250 ouro)", "Acampamento Brasa (400 ouro)"};
    // 26 is the last value without the third boat; 27 opens it, and 40 shows that it stays open.
    EXPECT_EQ(labels(Regions::boat_offers("Fortaleza Invernal", 26)), before);

    const std::vector<TravelOffer> after = Regions::boat_offers("Fortaleza Invernal", 27);
    const std::vector<std::string> expected{"Porto Brisa (250 ouro)", "Acampamento Brasa (400 ouro)",
                                            "Abismo de Vorthak (1000 ouro)"};
    EXPECT_EQ(labels(after), expected);
    EXPECT_EQ(after[0].action, "travel:Porto Brisa:250");
    EXPECT_EQ(after[2].action, "travel:Abismo de Vorthak:1000");
    EXPECT_EQ(Regions::boat_offers("Fortaleza Invernal", 40).size(), 3u);
}

TEST(Regions, CarriagesAndCarpetsWaitForTheirQuest) {
    EXPECT_FALSE(Regions::carriage_offers("Aurora", done_quests({})).has_value());
    // A null predicate counts as no quest done; it must not be called.
    EXPECT_FALSE(Regions::carriage_offers("Aurora", nullptr).has_value());
    EXPECT_FALSE(Regions::carriage_offers("Aurora", done_quests({"q_tapete"})).has_value());

    const auto aurora = Regions::carriage_offers("Aurora", done_quests({"q_estrada"}));
    ASSERT_TRUE(aurora.has_value());
    const std::vector<std::string> expected{"Lunaria (40 ouro)", "Porto Brisa (50 ouro)",
                                            "Pedranegra (90 ouro)", "Khazmor (120 ouro)"};
    EXPECT_EQ(labels(*aurora), expected);
    EXPECT_EQ(aurora->front().action, "travel:Lunaria:40:carriage");

    // Khazmor's coachman flies carpets too, each kind behind its own quest.
    const auto roads_only = done_quests({"q_estrada"});
    // The coachman's two kinds are gated apart: this quest opens two carriages and leaves the
    // carpets absent.
    EXPECT_EQ(Regions::carriage_offers("Khazmor", roads_only)->size(), 2u);
    EXPECT_FALSE(Regions::carpet_offers("Khazmor", roads_only).has_value());
    const auto carpets = Regions::carpet_offers("Khazmor", done_quests({"q_tapete"}));
    ASSERT_TRUE(carpets.has_value());
    ASSERT_EQ(carpets->size(), 1u);
    EXPECT_EQ(carpets->front().action, "travel:Oásis de Sahrim:180:carpet");
}

TEST(Regions, CityWithoutRoutesOffersNothing) {
    // A value as high as 99 rules out the gate as the reason for the empty list.
    EXPECT_TRUE(Regions::boat_offers("Aurora", 99).empty());
    EXPECT_TRUE(Regions::routes(Regions::CARPETS, "Aurora").empty());  // no Aurora carpet row
    // The quest is done, so the optional holds a value, and that value is an empty list.
    EXPECT_TRUE(Regions::carpet_offers("Aurora", done_quests({"q_tapete"}))->empty());
    EXPECT_TRUE(Regions::routes(Regions::BOATS, "Abismo de Vorthak").empty());  // no way back
}

struct InvasionCase {
    int level;
    std::string city;
};

TEST(Regions, InvasionCityNearestMeanLevel) {
    // The smallest distance to a city's mean level wins: 99 is 9 from 90 and 11 from 110, and 101
    // is the reverse. Levels beyond the last mean still get the nearest city.
    const std::vector<InvasionCase> cases{
        {1, "Porto Alvorada"},
        {16, "Aurora"},
        {100, "Fortaleza Invernal"},  // 90 and 110 tie: table order wins
        {99, "Fortaleza Invernal"},
        {101, "Acampamento Brasa"},
        {500, "Acampamento Brasa"},
    };
    for (const InvasionCase& c : cases) {
        EXPECT_EQ(Regions::invasion_city(c.level), c.city) << "level " << c.level;
    }
    // The filter returns true for cities that may be chosen. Without the winner of the tie, the
    // other city takes level 100; with none allowed, the name is empty.
    const auto without_invernal = [](std::string_view city) { return city != "Fortaleza Invernal"; };
    EXPECT_EQ(Regions::invasion_city(100, without_invernal), "Acampamento Brasa");
    EXPECT_EQ(Regions::invasion_city(100, [](std::string_view) { return false; }), "");
}

TEST(Regions, RegionLookupByIndex) {
    // The size makes 9 the last valid index and 10 the first invalid one. Bad indexes on either
    // side give a region with an empty name.
    ASSERT_EQ(Regions::REGIONS.size(), 10u);
    ASSERT_EQ(Regions::REGION_MOBS.size(), 10u);
    EXPECT_EQ(Regions::region(9).name, "Abismo de Vorthak");
    EXPECT_EQ(Regions::region(9).biome, "abyss");
    EXPECT_TRUE(Regions::region(10).name.empty());
    EXPECT_TRUE(Regions::region(-1).name.empty());
    EXPECT_EQ(Regions::level_hint(1), "Níveis 8–25");
    EXPECT_EQ(Regions::level_hint(12), "");
    EXPECT_EQ(Regions::mean_level(7), 90);
    EXPECT_EQ(Regions::CITIES.size(), 9u);
    EXPECT_EQ(Regions::CITIES[0].name, "Porto Alvorada");
    EXPECT_EQ(Regions::CITIES.get("Khazmor").region, 6);
}

TEST(Regions, PortsAreExactlyTheBoatDepartures) {
    std::set<std::string_view> ports;
    for (const CityDef& city : Regions::CITIES) {
        if (city.port) {
            ports.insert(city.name);
        }
    }
    std::set<std::string_view> departures;
    for (const RouteList& list : Regions::BOATS) {
        departures.insert(list.from);
    }
    // The port flag and the boat table are separate data. Comparing sets catches both a port
    // without boats and a boat leaving from a city not marked as a port.
    EXPECT_EQ(ports, departures);
}

}  // namespace
}  // namespace quelmar
