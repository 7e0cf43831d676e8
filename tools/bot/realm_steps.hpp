#pragma once

#include <optional>
#include <string>
#include <vector>

#include "actions.hpp"

namespace quelmar {

// "realm ACTION ...": the realm's requests, each paying from the bot's hero first as the window
// does (a bounty's gold, a stall's goods, a purchase's price).
std::optional<StepRun> realm_step(const std::vector<std::string>& words, std::string& error);

}  // namespace quelmar
