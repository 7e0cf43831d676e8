/*
 * Holds the fixed tables of regions, their monsters, cities and travel routes, and answers
 * questions about them. Cities refer to regions by index, while routes refer to places by name.
 * The travel functions look up a city's routes, drop or withhold those the hero has not unlocked,
 * and pass the rest to make_offer, which builds the label and action string. invasion_city joins
 * cities to the level ranges of their regions to find the one nearest the hero's level.
 */
#include "data/regions.hpp"

#include <cstdlib>
#include <limits>

namespace quelmar {

namespace {

// A row's position is its region index, which CITY_ROWS stores and REGION_MOB_ROWS follows. Add
// new regions at the end: a row inserted in the middle shifts every index after it.
constexpr RegionDef REGION_ROWS[] = {
    {"Ilha do Amanhecer", {0.15, 0.8}, "meadow", {1, 8}, 0.085, 0, 45, false, false},
    {"Vale de Aurora", {0.47, 0.55}, "plains", {8, 25}, std::nullopt, 150, 80, true, true},
    {"Floresta de Verdemar", {0.43, 0.3}, "forest", {15, 40}, std::nullopt, 150, 80, true, true},
    {"Costa das Brumas", {0.27, 0.5}, "coast", {20, 45}, std::nullopt, 120, 70, true, true},
    {"Deserto de Sahrim", {0.68, 0.62}, "desert", {30, 60}, std::nullopt, 140, 80, true, false},
    {"Pântano de Morvath", {0.48, 0.79}, "swamp", {40, 70}, std::nullopt, 130, 70, true, true},
    {"Montanhas de Ferro Rubro", {0.66, 0.33}, "mountain", {50, 90}, std::nullopt, 140, 80, true, false},
    {"Terras de Nivalis", {0.52, 0.1}, "snow", {70, 110}, std::nullopt, 130, 70, true, false},
    {"Ilha de Ignar", {0.88, 0.78}, "volcano", {90, 130}, 0.09, 0, 45, true, false},
    {"Abismo de Vorthak", {0.86, 0.17}, "abyss", {120, 150}, 0.075, 0, 40, false, false},
};

// A monster name does not identify one region: Porco, Corvo and Goblin each stand in two of these
// lists.
constexpr std::string_view MOBS_0[] = {"Gato Selvagem", "Porco", "Corvo", "Rato Gigante"};
constexpr std::string_view MOBS_1[] = {"Goblin", "Lobo", "Ocultista Novato", "Porco"};
constexpr std::string_view MOBS_2[] = {"Urso", "Vespa Gigante", "Goblin Xamã", "Goblin"};
constexpr std::string_view MOBS_3[] = {"Caranguejo", "Pirata", "Amazona", "Corvo"};
constexpr std::string_view MOBS_4[] = {"Escolopendra", "Homem-Lagarto", "Múmia"};
constexpr std::string_view MOBS_5[] = {"Besouro do Pântano", "Ocultista", "Espectro"};
constexpr std::string_view MOBS_6[] = {"Golem de Pedra", "Javali Mecânico", "Anão Renegado"};
constexpr std::string_view MOBS_7[] = {"Lobo de Gelo", "Yeti", "Espectro Gelado"};
constexpr std::string_view MOBS_8[] = {"Elemental de Fogo", "Dragão Jovem"};
constexpr std::string_view MOBS_9[] = {"Demônio", "Sombra", "Súcubo"};

// Entry i belongs to row i of REGION_ROWS, so both tables must grow together and keep the same
// order.
constexpr std::span<const std::string_view> REGION_MOB_ROWS[] = {
    MOBS_0, MOBS_1, MOBS_2, MOBS_3, MOBS_4, MOBS_5, MOBS_6, MOBS_7, MOBS_8, MOBS_9,
};

// The second field is the index into REGION_ROWS. Names must match the keys of the route tables
// letter for letter, accents included. Row order matters too, since invasion_city settles ties by
// it.
constexpr CityDef CITY_ROWS[] = {
    {"Porto Alvorada", 0, "wood", "small", true, std::array{0.03, -0.02}},
    {"Aurora", 1, "stone", "big", false, std::nullopt},
    {"Lunaria", 2, "wood", "small", false, std::nullopt},
    {"Porto Brisa", 3, "wood", "medium", true, std::array{-0.06, 0.02}},
    {"Oásis de Sahrim", 4, "sand", "medium", false, std::nullopt},
    {"Pedranegra", 5, "stone_round", "small", false, std::nullopt},
    {"Khazmor", 6, "stone_round", "medium", false, std::nullopt},
    {"Fortaleza Invernal", 7, "stone", "small", true, std::nullopt},
    {"Acampamento Brasa", 8, "dark", "small", true, std::nullopt},
};

// Each direction is its own row and nothing derives the way back, so a new price for Porto
// Alvorada to Porto Brisa has to be entered in both lists.
constexpr TravelRoute BOATS_ALVORADA[] = {{"Porto Brisa", 20}};
constexpr TravelRoute BOATS_BRISA[] = {
    {"Porto Alvorada", 20}, {"Acampamento Brasa", 400}, {"Fortaleza Invernal", 250}};
// The Abyss opens with the stage of its final boss; no boat leaves from it.
constexpr TravelRoute BOATS_INVERNAL[] = {
    {"Porto Brisa", 250}, {"Acampamento Brasa", 400}, {"Abismo de Vorthak", 1000, 27}};
constexpr TravelRoute BOATS_BRASA[] = {{"Porto Brisa", 400}, {"Fortaleza Invernal", 400}};

constexpr RouteList BOAT_ROWS[] = {
    {"Porto Alvorada", BOATS_ALVORADA},
    {"Porto Brisa", BOATS_BRISA},
    {"Fortaleza Invernal", BOATS_INVERNAL},
    {"Acampamento Brasa", BOATS_BRASA},
};

constexpr TravelRoute CARRIAGES_AURORA[] = {
    {"Lunaria", 40}, {"Porto Brisa", 50}, {"Pedranegra", 90}, {"Khazmor", 120}};
constexpr TravelRoute CARRIAGES_LUNARIA[] = {{"Aurora", 40}, {"Porto Brisa", 60}};
constexpr TravelRoute CARRIAGES_BRISA[] = {{"Aurora", 50}, {"Lunaria", 60}};
constexpr TravelRoute CARRIAGES_PEDRANEGRA[] = {{"Aurora", 90}, {"Khazmor", 70}};
constexpr TravelRoute CARRIAGES_KHAZMOR[] = {{"Aurora", 120}, {"Pedranegra", 70}};

constexpr RouteList CARRIAGE_ROWS[] = {
    {"Aurora", CARRIAGES_AURORA},         {"Lunaria", CARRIAGES_LUNARIA},
    {"Porto Brisa", CARRIAGES_BRISA},     {"Pedranegra", CARRIAGES_PEDRANEGRA},
    {"Khazmor", CARRIAGES_KHAZMOR},
};

// Carpets are not symmetric: from the oasis one can fly to Aurora and Porto Brisa, but only
// Khazmor has a flight back.
constexpr TravelRoute CARPETS_OASIS[] = {{"Aurora", 150}, {"Khazmor", 180}, {"Porto Brisa", 160}};
constexpr TravelRoute CARPETS_KHAZMOR[] = {{"Oásis de Sahrim", 180}};

constexpr RouteList CARPET_ROWS[] = {
    {"Oásis de Sahrim", CARPETS_OASIS},
    {"Khazmor", CARPETS_KHAZMOR},
};

// The first boat of Porto Alvorada gives the label "Porto Brisa (20 ouro)" and the action
// "travel:Porto Brisa:20"; a carriage to Lunaria gives "travel:Lunaria:40:carriage". Colons
// separate the fields, so a destination name containing one would make the action ambiguous.
TravelOffer make_offer(const TravelRoute& route, std::string_view kind) {
    const std::string destination(route.destination);
    const std::string price = std::to_string(route.price);
    TravelOffer offer{route, destination + " (" + price + " ouro)", "travel:" + destination + ":" + price};
    if (!kind.empty()) {
        offer.action += ":";
        offer.action += kind;
    }
    return offer;
}

std::optional<std::vector<TravelOffer>> gated_offers(const Regions::Routes& table,
                                                     std::string_view city,
                                                     std::string_view unlock_quest,
                                                     std::string_view kind,
                                                     const Regions::QuestDone& quest_done) {
    // An absent result means the service is still locked, which callers can tell apart from an
    // empty list, where it is unlocked but has no routes. A missing quest_done counts as locked
    // and must be tested before it is called.
    if (!quest_done || !quest_done(unlock_quest)) {
        return std::nullopt;
    }
    std::vector<TravelOffer> offers;
    for (const TravelRoute& route : Regions::routes(table, city)) {
        offers.push_back(make_offer(route, kind));
    }
    return offers;
}

}  // namespace

// These tables are views of the constant arrays above, which live as long as the program.
// constinit demands initialisation at compile time, so start-up code elsewhere cannot find them
// unset.
constinit const std::span<const RegionDef> Regions::REGIONS{REGION_ROWS};
constinit const std::span<const std::span<const std::string_view>> Regions::REGION_MOBS{REGION_MOB_ROWS};
constinit const ConstTable<CityDef, &CityDef::name> Regions::CITIES{CITY_ROWS};
constinit const Regions::Routes Regions::BOATS{BOAT_ROWS};
constinit const Regions::Routes Regions::CARRIAGES{CARRIAGE_ROWS};
constinit const Regions::Routes Regions::CARPETS{CARPET_ROWS};

const RegionDef& Regions::region(int index) {
    // Static because the function returns a reference, which must outlive the call. level_hint
    // recognises this record by its empty name.
    static const RegionDef empty{};
    if (index < 0 || static_cast<std::size_t>(index) >= REGIONS.size()) {
        return empty;
    }
    return REGIONS[static_cast<std::size_t>(index)];
}

std::span<const TravelRoute> Regions::routes(const Routes& table, std::string_view city) {
    return table.get(city).routes;
}

std::vector<TravelOffer> Regions::boat_offers(std::string_view city, int main_stage) {
    std::vector<TravelOffer> offers;
    for (const TravelRoute& route : routes(BOATS, city)) {
        // A stage equal to the minimum is enough: Fortaleza Invernal lists two boats at stage 26
        // and adds the Abyss at 27. Routes without a minimum are always listed.
        if (route.min_stage && *route.min_stage > main_stage) {
            continue;
        }
        offers.push_back(make_offer(route, ""));
    }
    return offers;
}

std::optional<std::vector<TravelOffer>> Regions::carriage_offers(std::string_view city,
                                                                 const QuestDone& quest_done) {
    return gated_offers(CARRIAGES, city, CARRIAGE_QUEST, "carriage", quest_done);
}

std::optional<std::vector<TravelOffer>> Regions::carpet_offers(std::string_view city,
                                                               const QuestDone& quest_done) {
    return gated_offers(CARPETS, city, CARPET_QUEST, "carpet", quest_done);
}

std::string Regions::level_hint(int region_index) {
    const RegionDef& def = region(region_index);
    if (def.name.empty()) {
        return "";
    }
    return "Níveis " + std::to_string(def.lv[0]) + "–" + std::to_string(def.lv[1]);
}

int Regions::mean_level(int region_index) {
    const RegionDef& def = region(region_index);
    // Integer division rounds down: levels 8 to 25 give 16.
    return (def.lv[0] + def.lv[1]) / 2;
}

// Picks the city whose region's mean level is closest to the hero's. At level 30, Lunaria (27) is
// 3 away and Porto Brisa (32) is 2 away, so Porto Brisa wins; at level 10, Porto Alvorada (4) and
// Aurora (16) are both 6 away and the first keeps it. The result is empty when map_has_town turns
// down every city.
std::string_view Regions::invasion_city(int hero_level, const HasTown& map_has_town) {
    std::string_view best;
    int best_distance = std::numeric_limits<int>::max();
    for (const CityDef& city : CITIES) {
        if (map_has_town && !map_has_town(city.name)) {
            continue;
        }
        const int distance = std::abs(mean_level(city.region) - hero_level);
        if (distance < best_distance) {  // strict: the earlier city keeps a tie
            best_distance = distance;
            best = city.name;
        }
    }
    return best;
}

// The null predicate switches the map filter off, so all cities compete.
std::string_view Regions::invasion_city(int hero_level) { return invasion_city(hero_level, nullptr); }

}  // namespace quelmar
