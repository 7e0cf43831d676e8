/*
 * Hands tests the HUD's own widgets so that they can read and press what a player would see. Most
 * functions dereference a pointer held by the HUD, so the HUD must have built its windows before
 * they are called. The story functions return pointers instead, which may be null. Dialogue
 * options and shop rows are collected by walking the widget tree, so those functions depend on the
 * order in which the HUD adds its children.
 */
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

    static Control& dialog(HUD& h) { return *h.dialog_box_; }
    static PortraitRing& dialog_face(HUD& h) { return *h.dialog_face_; }
    static Label& dialog_name(HUD& h) { return *h.dialog_name_; }
    // The buttons still belong to the HUD, so fetch the list again once a choice has replaced the
    // screen. The cast is unchecked: each child has to be a Button.
    static std::vector<Button*> dialog_options(HUD& h) {
        std::vector<Button*> out;
        for (const auto& child : h.dialog_options_->children()) {
            out.push_back(static_cast<Button*>(child.get()));
        }
        return out;
    }

    static Control& journal(HUD& h) { return *h.quests_window_.panel; }
    static RichTextLabel& journal_text(HUD& h) { return *h.quests_text_; }

    static Control* story(HUD& h) { return h.story_panel; }
    static RichTextLabel* story_text(HUD& h) { return h.story_text_; }
    static Button* story_button(HUD& h) {
        // The button is found by position, as the last child of the box's first child; adding a
        // widget after it would make this cast wrong.
        return h.story_box_ != nullptr ? static_cast<Button*>(h.story_box_->children().front()->children().back().get())
                                       : nullptr;
    }

    static Control& shop(HUD& h) { return *h.shop_window_.panel; }
    static Label& shop_title(HUD& h) { return *h.shop_window_.title; }
    static Label& shop_gold(HUD& h) { return *h.shop_gold_; }
    static Button& shop_mode_button(HUD& h, bool sell) { return sell ? *h.shop_sell_ : *h.shop_buy_; }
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
        for (const auto& child : h.shop_list_->rows().children()) {
            ShopRow row;
            // A lone label has none of a row's parts, so its other four pointers stay null.
            if (auto* label = dynamic_cast<Label*>(child.get())) {
                row.line = label;
                out.push_back(row);
                continue;
            }
            // A row wraps a single container with four parts in fixed order: the item cell, a
            // column with the name above the line, the price and the button. The casts are
            // unchecked, so a change to the shop's row layout has to be repeated here.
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
