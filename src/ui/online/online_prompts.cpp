// The accept-or-refuse prompts of invitations, trade requests and duel challenges.
#include "audio/sfx.hpp"
#include "engine/scene_tree.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

constexpr float PROMPTS_WIDTH = 400;
constexpr float PROMPTS_TOP = 90;
constexpr float TEXT_WIDTH = 230;

}  // namespace

void OnlineUI::_build_prompts() {
    prompts = hud.root->add<VBoxContainer>("Prompts");
    prompts->set_separation(6);
    // The column lies over the game view, so it must not catch clicks meant for what is behind it.
    prompts->set_mouse_filter(MouseFilter::ignore);
    prompts->set_anchor(SIDE_LEFT, 0.5f);
    prompts->set_anchor(SIDE_RIGHT, 0.5f);
    prompts->set_anchor(SIDE_TOP, 0);
    prompts->set_anchor(SIDE_BOTTOM, 0);
    // Both sides are anchored to the middle of the parent, so offsets of -200 and 200 keep the 400
    // wide column centred at any screen width.
    prompts->set_offset(SIDE_LEFT, -PROMPTS_WIDTH / 2);
    prompts->set_offset(SIDE_RIGHT, PROMPTS_WIDTH / 2);
    prompts->set_offset(SIDE_TOP, PROMPTS_TOP);
    // Equal top and bottom offsets give the column no height of its own; the prompts in it supply
    // that.
    prompts->set_offset(SIDE_BOTTOM, PROMPTS_TOP);
}

// The report line comes first, so a request is reported even when it is accepted automatically or
// when no prompt can be shown. Automatic acceptance runs before the null checks and needs no
// prompt column.
void OnlineUI::_ask(const std::string& text, std::function<void()> yes) {
    _report("PEDIDO: " + text);
    if (_autoaccept()) {
        yes();
        return;
    }
    if (prompts == nullptr || hud.world == nullptr) {
        return;
    }
    hud.world->sfx().play("click");
    auto* prompt = prompts->add<PanelContainer>("Prompt");
    prompt->add_theme_stylebox_override("panel", UIStyle::panel(10, UIStyle::BG, UIStyle::GOLD, 1, true));
    auto* row = prompt->add<HBoxContainer>();
    row->set_separation(8);
    auto* label = static_cast<Label*>(row->add_child(UIStyle::label(text, 12)));
    label->set_autowrap(true);
    label->set_custom_minimum_size({TEXT_WIDTH, 0});
    label->set_h_size_flags(size_flags::EXPAND_FILL);
    auto* accept = static_cast<Button*>(row->add_child(UIStyle::button("Aceitar", true)));
    accept->set_v_size_flags(size_flags::SHRINK_CENTER);
    // The answer runs long after _ask has returned, so it is moved into the handler. A caller's
    // lambda must therefore hold copies of its short-lived values.
    accept->keep(accept->pressed.connect([prompt, yes = std::move(yes)] {
        yes();
        // Freeing is queued because the button whose signal is running sits inside this prompt.
        prompt->queue_free();
    }));
    auto* refuse = static_cast<Button*>(row->add_child(UIStyle::button("Recusar")));
    refuse->set_v_size_flags(size_flags::SHRINK_CENTER);
    // Refusing only removes the prompt and sends nothing, just as when the 30 seconds run out.
    refuse->keep(refuse->pressed.connect([prompt] { prompt->queue_free(); }));
    // The prompt owns its expiry: an answered prompt takes its timer with it.
    if (SceneTree* tree = prompt->tree()) {
        tree->create_timer(PROMPT_SECONDS, [prompt] { prompt->queue_free(); }, prompt);
    }
}

}  // namespace quelmar
