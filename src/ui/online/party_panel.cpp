// The party panel: the other members of the player's party with their health.
#include <algorithm>

#include "engine/format.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/progress_bar.hpp"
#include "net/core/net.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr Color PARTY_FILL{0.05f, 0.055f, 0.08f, 0.85f};
constexpr Vec2 PARTY_AT{10, 100};
constexpr float PARTY_WIDTH = 200;
constexpr Vec2 HEALTH_BAR{180, 6};

}  // namespace

void OnlineUI::_build_party() {
    party_panel = hud.root->add<PanelContainer>("PartyPanel");
    party_panel->add_theme_stylebox_override("panel", UIStyle::panel(10, PARTY_FILL, UIStyle::GOLD_DIM, 1, false));
    party_panel->set_position(PARTY_AT);
    party_panel->set_custom_minimum_size({PARTY_WIDTH, 0});
    // The panel stays hidden until a party message lists at least two members.
    party_panel->hide();
    party_box = party_panel->add<VBoxContainer>();
    party_box->set_separation(3);
}

// Each party message rebuilds the whole panel; no row is updated in place, so a message has to
// carry the full member list.
void OnlineUI::_on_party(const Json& info) {
    if (party_box == nullptr || hud.world == nullptr) {
        return;
    }
    // The rows are queued for freeing instead of being destroyed on the spot, which keeps the
    // child list intact while it is walked.
    for (const auto& child : party_box->children()) {
        child->queue_free();
    }
    const Json& members = json_list(info, "members");
    // The list includes the player, so one entry means being alone and none means no party; both
    // hide the panel. The old rows are already on their way out by then.
    party_panel->set_visible(members.size() > 1);
    if (members.size() <= 1) {
        return;
    }
    Net& net = hud.world->net();
    auto* head = party_box->add<HBoxContainer>();
    head->set_separation(6);
    // The count includes the player, who gets no row below: three members read "Grupo (3/5)" above
    // two health bars.
    auto* title = static_cast<Label*>(head->add_child(
        UIStyle::label(fmt("Grupo (%zu/%d)", members.size(), PARTY_SIZE), 13, UIStyle::GOLD)));
    title->set_h_size_flags(size_flags::EXPAND_FILL);
    auto* leave = static_cast<Button*>(head->add_child(UIStyle::button("Sair")));
    leave->add_theme_font_size_override("font_size", 10);
    // The handler outlives this call and refers to the network directly, so the network must
    // outlive the panel's buttons.
    leave->keep(leave->pressed.connect([&net] { net.party("leave"); }));
    // One and the same entry must carry both the player's peer and the leader mark; a leader
    // elsewhere in the list does not count.
    const bool leads = std::any_of(members.begin(), members.end(), [&net](const Json& m) {
        return json_int(m, "peer") == net.my_id && json_bool(m, "leader");
    });
    auto* loot = party_box->add<HBoxContainer>();
    loot->set_separation(6);
    loot->add_child(UIStyle::label("Loot: ", 11));
    // Only the exact value "rodizio" shows as the turn mode; any other text reads "por dano".
    auto* mode = static_cast<Label*>(loot->add_child(
        UIStyle::label(json_text(info, "loot") == "rodizio" ? "rodízio" : "por dano", 11, UIStyle::MUTED)));
    // With pass the label notices the pointer, which its tooltip needs, and still hands the event
    // on to its parent.
    mode->set_mouse_filter(MouseFilter::pass);
    mode->set_tooltip_text(
        "Por dano: o loot fica com quem causou mais dano. Rodízio: cada monstro vai para um membro do grupo, na vez.");
    mode->set_h_size_flags(size_flags::EXPAND_FILL);
    if (leads) {
        auto* change = static_cast<Button*>(loot->add_child(UIStyle::button("Trocar")));
        change->add_theme_font_size_override("font_size", 10);
        // No mode is named in the request and the label is left alone; it changes when a later
        // party message rebuilds the panel.
        change->keep(change->pressed.connect([&net] { net.party("loot"); }));
    }
    for (const Json& member : members) {
        if (json_int(member, "peer") == net.my_id) {
            continue;
        }
        // The level is cast to long long so that it matches %lld on every platform. A leader Ana
        // at level 12 reads "★ Ana  nv 12".
        party_box->add_child(UIStyle::label(fmt("%s%s  nv %lld", json_bool(member, "leader") ? "★ " : "",
                                                json_text(member, "name").c_str(),
                                                static_cast<long long>(json_int(member, "level"))),
                                            12));
        auto* bar = static_cast<ProgressBar*>(party_box->add_child(UIStyle::bar(UIStyle::HP_A, UIStyle::HP_B, 6)));
        bar->set_custom_minimum_size(HEALTH_BAR);
        bar->set_h_size_flags(size_flags::SHRINK_BEGIN);
        bar->set_show_percentage(false);
        bar->set_min(0);
        // The top of the range is at least 1, so a maximum health of 0 does not leave an empty
        // range. With 45 of 180 health the bar is a quarter full.
        bar->set_max(static_cast<double>(std::max<std::int64_t>(json_int(member, "max_hp"), 1)));
        bar->set_value(static_cast<double>(json_int(member, "hp")));
    }
    // The new party may need fewer rows than the last one, so the panel is asked to fit its
    // contents again.
    party_panel->reset_size();
}

}  // namespace quelmar
