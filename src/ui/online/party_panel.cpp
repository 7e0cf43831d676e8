// The party panel: the other members of the player's party with their health.
#include "engine/ui/box_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

void OnlineUI::_build_party() {
    party_panel = hud.root->add<PanelContainer>("PartyPanel");
    party_panel->add_theme_stylebox_override(
        "panel", UIStyle::panel(10, Color{0.05f, 0.055f, 0.08f, 0.85f}, UIStyle::GOLD_DIM, 1, false));
    party_panel->set_position({10, 100});
    party_panel->set_custom_minimum_size({200, 0});
    party_panel->hide();
    party_box = party_panel->add<VBoxContainer>();
    party_box->set_separation(3);
}

void OnlineUI::_on_party(const Json& /*info*/) {}

}  // namespace quelmar
