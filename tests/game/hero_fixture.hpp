#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/user_args.hpp"
#include "game/game.hpp"
#include "support/temp_dir.hpp"

namespace quelmar::test {

// A hero whose save lives in a fresh folder, with a seeded generator.
class HeroTest : public ::testing::Test {
protected:
    TempDir dir;
    Rng rng{12345};
    std::unique_ptr<Game> owned = make({});
    Game& game = *owned;

    std::unique_ptr<Game> make(std::vector<std::string> args) {
        auto hero = std::make_unique<Game>(UserArgs(std::move(args)), dir.path());
        hero->set_rng(&rng);
        return hero;
    }

    // Fills every empty usable cell with a non-stackable filler.
    void fill_bag(std::string_view filler = "capuz_couro") {
        for (int i = 0; i < game.bag_capacity(); ++i) {
            if (!game.bag[i]) {
                game.bag[i] = BagEntry{std::string(filler), 1, {}};
            }
        }
    }
};

}  // namespace quelmar::test
