#include "town_recipes.hpp"

namespace quelmar::forge {

using namespace forge_ids;

namespace {

void streets_and_houses(TownBuilder& t) {
    t.lay_ground();
    t.houses();
    t.yards();
}

// Lamps where the plaza meets the streets leaving it, on its corners, or both.
enum Lights { EXITS = 1, CORNERS = 2, BOTH = 3 };
void light_the_plaza(TownBuilder& t, int lamp, Lights where) {
    const int p = t.look().plaza;
    if ((where & EXITS) != 0) {
        t.put_all({{3, p}, {p, 3}}, lamp, true);
    }
    if ((where & CORNERS) != 0) {
        t.put_all({{p - 1, p - 1}}, lamp, true);
    }
}

// A bench on each side of the square, facing the centrepiece, where the posts leave room.
void benches(TownBuilder& t) {
    t.put_first({{2, -4}, {-2, -4}, {3, -5}, {-3, -5}, {0, -4}}, BENCH);
    t.put_first({{-2, 4}, {2, 4}, {-3, 5}, {3, 5}}, BENCH);
    t.put_first({{4, 2}, {4, -2}, {5, 0}, {5, 2}}, BENCH);
    t.put_first({{-4, -2}, {-4, 2}, {-5, 0}, {-5, -2}}, BENCH);
}

// Flowers at the four corners of the temple square.
void square_beds(TownBuilder& t) {
    for (const Spot corner : {Spot{3, 3}, Spot{-4, 3}, Spot{3, -4}, Spot{-4, -4}}) {
        t.flower_bed(corner, 2, 2);
    }
}

// Porto Alvorada: the fishing village where every hero starts. A well on its square, crates and
// barrels on a market corner, flowers everywhere, lamps on the plaza's corners.
TownLook alvorada_look() {
    return {.trees = {FRUIT_TREE, OAK, BIRCH},
            .flower_share = 0.2,
            .houses = {5, 7, 5, 6, 1}};
}
void alvorada(TownBuilder& t) {
    streets_and_houses(t);
    t.centrepiece(WELL);
    benches(t);
    t.market(1, 1, {CRATE, BARREL, CRATE});
    square_beds(t);
    t.flower_bed({-8, -9}, 3, 1);
    t.flower_bed({-8, 9}, 3, 1);
    t.flower_bed({6, -9}, 3, 1);
    light_the_plaza(t, LAMP, CORNERS);
}

// Aurora: the king's capital. A wide plaza, a fountain on its marble square ringed by benches,
// knight statues at the plaza's gates, banners, two market corners and lamps along every street.
TownLook aurora_look() {
    return {.trees = {OAK, FRUIT_TREE, BIRCH},
            .tree_share = 0.06,
            .houses = {6, 8, 5, 7, 1},
            .plaza = 12};
}
void aurora(TownBuilder& t) {
    streets_and_houses(t);
    const int gate = t.look().plaza - 1;
    t.centrepiece(FOUNTAIN);
    benches(t);
    t.put_all({{gate, 3}}, KNIGHT_STATUE, true);
    t.put_all({{2, gate}}, BANNER, true);
    t.market(1, -1, {CRATE, BARREL, HAY});
    t.market(-1, 1, {BARREL, CRATE, ROSES});
    t.put_all({{gate, gate}, {-gate, -gate}}, LAMP);
    light_the_plaza(t, LAMP, EXITS);
    t.avenue(LAMP, 6);
    square_beds(t);
}

// Lunaria: a village of the forest. Its square is grass with a stone statue among flower beds;
// trees crowd the yards, firewood and hay stand by the houses.
TownLook lunaria_look() {
    return {.street = DIRT_PATH,
            .square = GRASS_FOREST,
            .yard = GRASS_FOREST,
            .trees = {OAK, BIRCH, PINE, OAK},
            .tree_share = 0.2,
            .flower_share = 0.12,
            .houses = {5, 6, 5, 6, 1}};
}
void lunaria(TownBuilder& t) {
    streets_and_houses(t);
    t.centrepiece(STONE_STATUE);
    square_beds(t);
    t.flower_bed({-3, -1}, 1, 3);
    t.flower_bed({3, -1}, 1, 3);
    t.put_all({{6, 8}, {-6, -8}}, FIREWOOD);
    t.put_all({{8, 6}, {-8, -6}}, HAY);
    t.centrepiece(WELL);
    t.avenue(OAK, 8);
    light_the_plaza(t, TORCH_STAND, BOTH);
}

// Porto Brisa: the busy harbour of the misty coast. One ring of deep houses with wide yards
// behind, a fountain, a fish and wine market on two corners, wells, palms among the yards.
TownLook brisa_look() {
    return {.trees = {PALM, OAK, FRUIT_TREE},
            .tree_share = 0.1,
            .houses = {5, 8, 5, 7, 2},
            .outer_ring = false};
}
void brisa(TownBuilder& t) {
    streets_and_houses(t);
    t.centrepiece(FOUNTAIN);
    t.market(-1, -1, {BARREL, BARREL, CRATE});
    t.market(-1, 1, {CRATE, CRATE, BARREL});
    benches(t);
    t.put_all({{8, -8}, {8, 8}}, WELL);
    light_the_plaza(t, LAMP, BOTH);
    square_beds(t);
}

// Oásis de Sahrim: a desert town of sand streets and a sandstone statue, a bazaar on three
// corners, palms in the yards and along the streets, and wells where the caravans water.
TownLook oasis_look() {
    return {.street = SAND,
            .yard = GRASS_COAST,
            .trees = {PALM, PALM, FRUIT_TREE},
            .flowers = {FLOWERS_YELLOW, TALL_GRASS},
            .tree_share = 0.14,
            .flower_share = 0.05,
            .houses = {5, 7, 5, 6, 2}};
}
void oasis(TownBuilder& t) {
    streets_and_houses(t);
    t.centrepiece(SANDSTONE_STATUE);
    t.market(1, -1, {CRATE, HAY, BARREL});
    t.market(-1, -1, {BARREL, CRATE, CRATE});
    t.market(1, 1, {HAY, BARREL, CRATE});
    t.put_all({{-8, 8}, {0, -9}}, WELL);
    t.put_all({{4, 9}, {-4, -9}, {9, -4}, {-9, 4}}, PALM);
    t.avenue(PALM, 6);
    light_the_plaza(t, TORCH_STAND, EXITS);
}

// Pedranegra: a grim stone village in the swamp. Muddy lanes, a stone statue on a dark square,
// torches instead of lamps, willows in the yards and a single well.
TownLook pedranegra_look() {
    return {.street = EARTH,
            .square = CITY_PAVING,
            .yard = SWAMP_GRASS,
            .trees = {WILLOW, DEAD_TREE, WILLOW},
            .flowers = {TALL_GRASS, TALL_GRASS, FLOWERS_BLUE},
            .tree_share = 0.1,
            .flower_share = 0.1,
            .houses = {5, 6, 5, 6, 1}};
}
void pedranegra(TownBuilder& t) {
    streets_and_houses(t);
    t.centrepiece(STONE_STATUE);
    t.put_all({{8, -8}}, WELL);
    t.put_all({{-8, 8}, {-7, 8}}, FIREWOOD);
    t.put_all({{3, 3}, {-3, -3}}, BENCH);
    light_the_plaza(t, TORCH_STAND, BOTH);
}

// Khazmor: the dwarves' hall town of the red mountains. Flagstone streets about a wider plaza,
// one ring of deep stone halls, an obsidian statue, a smiths' market of crates and barrels,
// torch stands along the streets and banners at every gate.
TownLook khazmor_look() {
    return {.street = ROCK_FLOOR,
            .square = CITY_PAVING,
            .yard = EARTH,
            .trees = {PINE, DEAD_TREE},
            .flowers = {PEBBLES},
            .tree_share = 0.04,
            .flower_share = 0.03,
            .houses = {6, 8, 5, 7, 1},
            .plaza = 11};
}
void khazmor(TownBuilder& t) {
    streets_and_houses(t);
    t.centrepiece(OBSIDIAN_STATUE);
    t.market(1, -1, {BARREL, CRATE, BARREL});
    t.market(-1, -1, {CRATE, FIREWOOD, CRATE});
    t.put_all({{2, 9}, {-2, 9}, {2, -9}, {-2, -9}, {9, 2}, {-9, -2}}, BANNER);
    light_the_plaza(t, TORCH_STAND, BOTH);
    t.put_all({{8, 8}}, WELL);
    t.avenue(TORCH_STAND, 6);
}

// Fortaleza Invernal: the snowbound fortress port. Snow in the yards and a knight statue on the
// square, a snowman, firewood against the cold, torches and banners.
TownLook invernal_look() {
    return {.yard = SNOW,
            .trees = {SNOWY_FIR, PINE},
            .flowers = {PEBBLES},
            .tree_share = 0.12,
            .flower_share = 0.02,
            .houses = {5, 7, 5, 6, 1}};
}
void invernal(TownBuilder& t) {
    streets_and_houses(t);
    t.centrepiece(KNIGHT_STATUE);
    t.put_all({{8, -8}}, SNOWMAN);
    t.put_all({{-8, -8}, {-7, -8}, {8, 8}}, FIREWOOD);
    t.put_all({{2, -9}, {-2, -9}}, BANNER);
    t.put_all({{-8, 8}}, WELL);
    light_the_plaza(t, TORCH_STAND, EXITS);
}

// Acampamento Brasa: the camp on the fire island. Ash lanes, an obsidian statue on cobbles,
// firewood and crates of the expedition, dead trees and torches.
TownLook brasa_look() {
    return {.street = ASH,
            .square = CITY_PAVING,
            .yard = ASH,
            .trees = {DEAD_TREE},
            .flowers = {PEBBLES},
            .tree_share = 0.05,
            .flower_share = 0.05,
            .houses = {5, 6, 5, 6, 1}};
}
void brasa(TownBuilder& t) {
    streets_and_houses(t);
    t.centrepiece(OBSIDIAN_STATUE);
    t.put_all({{8, -8}, {-8, 8}, {7, -8}}, FIREWOOD);
    t.put_all({{-8, -8}, {8, 8}, {-7, -8}}, CRATE);
    light_the_plaza(t, TORCH_STAND, BOTH);
}

constexpr TownRecipe RECIPES[] = {
    {"Porto Alvorada", alvorada_look, alvorada},
    {"Aurora", aurora_look, aurora},
    {"Lunaria", lunaria_look, lunaria},
    {"Porto Brisa", brisa_look, brisa},
    {"Oásis de Sahrim", oasis_look, oasis},
    {"Pedranegra", pedranegra_look, pedranegra},
    {"Khazmor", khazmor_look, khazmor},
    {"Fortaleza Invernal", invernal_look, invernal},
    {"Acampamento Brasa", brasa_look, brasa},
};

}  // namespace

const TownRecipe* TownRecipes::of(std::string_view city) {
    for (const TownRecipe& recipe : RECIPES) {
        if (recipe.city == city) {
            return &recipe;
        }
    }
    return nullptr;
}

}  // namespace quelmar::forge
