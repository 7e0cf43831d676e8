#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar::preview {

// The music moods and sound effects the audio check writes.
inline const std::vector<std::string_view> CHECKED_MOODS{"campo", "chefe"};
inline const std::vector<std::string_view> CHECKED_EFFECTS{"hit",       "levelup",  "portal",   "step_grass",
                                                           "step_sand", "step_mud", "step_wood"};

// Writes "<name>.wav" into the folder for every checked mood and effect, for listening and for
// measuring with outside tools. "" on success, else what failed.
[[nodiscard]] std::string write_audio_check(const std::filesystem::path& folder);

}  // namespace quelmar::preview
