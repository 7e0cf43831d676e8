#pragma once

#include <optional>
#include <string>
#include <vector>

#include "actions.hpp"

namespace quelmar {

// The economy's steps: each pays from the bot's hero first, as the windows do, then sends its
// call (the paying ones with the hero's save).
std::optional<StepRun> market_step(const std::vector<std::string>& words, std::string& error);
std::optional<StepRun> mail_step(const std::vector<std::string>& words, std::string& error);
std::optional<StepRun> house_step(const std::vector<std::string>& words, std::string& error);
std::optional<StepRun> arena_step(const std::vector<std::string>& words, std::string& error);

}  // namespace quelmar
