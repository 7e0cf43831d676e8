/*
 * Hands tests the HUD's own controls, so that they can read texts and press buttons without going
 * through input. The accessors that return references follow the HUD's pointers without a check,
 * so the HUD has to be started before they are called. The story accessors return pointers, which
 * lets a test ask whether a chapter is on screen. Dialogue options and shop rows are gathered from
 * the child nodes at the moment of the call, so a list must be fetched again after the window is
 * refilled.
 */
#pragma once

// Reach into the HUD's windows (bag, dialogue, shop, story, journal) for their tests.
#include <string>
#include <vector>

#include "ui/hud/hud.hpp"
#include "ui/hud/hud_fixture.hpp"

namespace quelmar {

struct HUDWindowsTestAccess {
    static const std::vector<std::string>& lines(HUD& h) { return h._lines; }
    static Control& inventory(HUD& h) { return *h._inv_window.panel; }
    static ItemSlot& equip_cell(HUD& h, const std::string& slot) { return *h._inv_equip.at(slot); }
    static RichTextLabel& stats(HUD& h) { return *h._inv_stats; }
    static Label& bag_line(HUD& h) { return *h._inv_bag_line; }

    static Control& dialog(HUD& h) { return *h._dialog_box; }
    static PortraitRing& dialog_face(HUD& h) { return *h._dialog_face; }
    static Label& dialog_name(HUD& h) { return *h._dialog_name; }
    static std::vector<Button*> dialog_options(HUD& h) {
        std::vector<Button*> out;
        for (const auto& child : h._dialog_options->children()) {
            // The cast is unchecked, so the options box may hold nothing but buttons.
            out.push_back(static_cast<Button*>(child.get()));
        }
        return out;
    }

    static Control& journal(HUD& h) { return *h._quests_window.panel; }
    static RichTextLabel& journal_text(HUD& h) { return *h._quests_text; }

    static Control* story(HUD& h) { return h.story_panel; }
    static RichTextLabel* story_text(HUD& h) { return h._story_text; }
    static Button* story_button(HUD& h) {
        // Finds the button by its place: the last child of the box's first child. Anything added
        // after it in the story box would be returned in its stead.
        return h._story_box != nullptr ? static_cast<Button*>(h._story_box->children().front()->children().back().get())
                                       : nullptr;
    }

    static Control& shop(HUD& h) { return *h._shop_window.panel; }
    static Label& shop_title(HUD& h) { return *h._shop_window.title; }
    static Label& shop_gold(HUD& h) { return *h._shop_gold; }
    static Button& shop_mode_button(HUD& h, bool sell) { return sell ? *h._shop_sell : *h._shop_buy; }
    struct ShopRow {
        ItemSlot* cell = nullptr;
        Label* name = nullptr;
        Label* line = nullptr;
        Label* price = nullptr;
        Button* action = nullptr;
    };
    // The rows as shown; a lone label (nothing to sell) comes back in `line`.
    static std::vector<ShopRow> shop_rows(HUD& h) {
        std::vector<ShopRow> out;
        for (const auto& child : h._shop_list->rows().children()) {
            ShopRow row;
            // A bare label in place of a row is told apart by its type; the other fields stay
            // null, so check `cell` or `action` before using them.
            if (auto* label = dynamic_cast<Label*>(child.get())) {
                row.line = label;
                out.push_back(row);
                continue;
            }
            // A row wraps one container with four parts in fixed order: the item cell, a column
            // with name and line, the price and the button. The casts don't check this, so a
            // change to the shop's row layout must be repeated here.
            const auto& parts = child->children().front()->children();
            row.cell = static_cast<ItemSlot*>(parts[0].get());
            row.name = static_cast<Label*>(parts[1]->children()[0].get());
            row.line = static_cast<Label*>(parts[1]->children()[1].get());
            row.price = static_cast<Label*>(parts[2].get());
            row.action = static_cast<Button*>(parts[3].get());
            out.push_back(row);
        }
        return out;
    }
};

}  // namespace quelmar
