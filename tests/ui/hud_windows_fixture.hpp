#pragma once

// Reach into the HUD's windows (bag, dialogue, shop, story, journal) for their tests.
#include <string>
#include <vector>

#include "ui/hud.hpp"
#include "ui/hud_fixture.hpp"

namespace quelmar {

struct HUDWindowsTestAccess {
    static const std::vector<std::string>& lines(HUD& h) { return h.lines_; }
    static Control& inventory(HUD& h) { return *h.inv_window_.panel; }
    static ItemSlot& equip_cell(HUD& h, const std::string& slot) { return *h.inv_equip_.at(slot); }
    static RichTextLabel& stats(HUD& h) { return *h.inv_stats_; }
    static Label& bag_line(HUD& h) { return *h.inv_bag_line_; }
};

}  // namespace quelmar
