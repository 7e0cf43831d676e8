#pragma once

#include <cstdint>
#include <string>

namespace quelmar {

// A side quest the hero has taken.
struct QuestProgress {
    std::string state = "active";  // "active" or "done"
    std::int64_t progress = 0;

    bool operator==(const QuestProgress&) const = default;
};

}  // namespace quelmar
