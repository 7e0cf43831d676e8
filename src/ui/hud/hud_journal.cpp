// The quest journal: the whole main story under its act headings, later stages hidden, then
// the side quests the hero has taken.
#include "data/main_story.hpp"
#include "data/npcs.hpp"
#include "data/quests.hpp"
#include "engine/ui/scroll_container.hpp"
#include "game/game.hpp"
#include "ui/hud/hud.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {
// An act other than 1 to 3 gives an empty title, so its heading in the journal would read "Ato "
// alone.
std::string_view act_title(int act) {
    switch (act) {
        case 1:
            return "I — O Despertar";
        case 2:
            return "II — Os Quatro Guardiões";
        case 3:
            return "III — A Coroa Sombria";
        default:
            return "";
    }
}

// The text goes in as it is, without the escaping that add_message does, so square brackets in it
// count as markup.
std::string coloured(std::string_view colour, const std::string& text) {
    return "[color=" + std::string(colour) + "]" + text + "[/color]";
}
}  // namespace

void HUD::_build_journal() {
    _quests_window = _window("Diário de Missões", 460, 380);
    auto* scroll = _quests_window.content->add<ScrollContainer>();
    scroll->set_custom_minimum_size({0, 320});
    scroll->set_v_size_flags(size_flags::EXPAND_FILL);
    // On a short screen _stand caps the height of this part; the label keeps its full height and
    // scrolls inside.
    _quests_window.yielding = scroll;
    _quests_text = scroll->add<RichTextLabel>();
    _quests_text->set_fit_content(true);
    _quests_text->set_h_size_flags(size_flags::EXPAND_FILL);
}

void HUD::toggle_quests() {
    // The text is filled after the panel is shown and before it is centred, so the window is
    // measured with the new text in it.
    _toggle_window(_quests_window, [this] { _fill_quests(); }, true);
}

void HUD::_fill_quests() {
    if (_quests_text == nullptr || world == nullptr) {
        return;
    }
    const Game& game = world->game();
    std::string text = "[b]" + coloured("#ffd77a", "★ " + std::string(MainStory::MAIN.name)) + "[/b]\n";
    // No act is 0 in act_title, so the first stage shown opens with a heading. Later headings come
    // only where the act changes, so the stages have to stand grouped by act.
    int act = 0;
    const auto& stages = MainStory::MAIN.stages;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const StoryStage& stage = stages[i];
        // The end mark gets no row but still counts in i, which keeps the indices in step with
        // main_stage.
        if (stage.type == "done") {
            continue;
        }
        if (stage.act != act) {
            act = stage.act;
            text += coloured("#dcb062", "Ato " + std::string(act_title(act))) + "\n";
        }
        const auto index = static_cast<int>(i);
        if (index < game.main_stage) {
            text += coloured("#8fe08f", "✔ " + std::string(stage.text)) + "\n";
        } else if (index == game.main_stage) {
            text += coloured("#ffffff", "➤ " + std::string(stage.text)) + "\n";
        } else {
            text += coloured("#5a5a66", "• ???") + "\n";
        }
    }
    text += "\n[b]" + coloured("#dcb062", "Missões secundárias") + "[/b]\n";
    bool any = false;
    for (const QuestDef& quest : Quests::QUESTS) {
        const std::string state = game.quest_state(quest.id);
        // An empty state means the quest was not taken. "done" gets a single ticked row; whatever
        // else is shown as running, with its progress.
        if (state.empty()) {
            continue;
        }
        any = true;
        if (state == "done") {
            text += coloured("#5f8f5f", "✔ " + std::string(quest.name)) + "\n";
            continue;
        }
        text += coloured("#ffffff", "➤ " + std::string(quest.name)) +
                coloured("#a8a8b8", " (" + std::to_string(game.quest_progress(quest.id)) + "/" +
                                        std::to_string(quest.count) + ")") +
                "\n";
        // When the giver is not in the NPC table, its id stands in for the name.
        const NpcDef* giver = Npcs::NPCS.find(quest.giver);
        text += coloured("#8a8a99", std::string(giver != nullptr ? giver->name : quest.giver) + " — " +
                                        std::string(quest.offer)) +
                "\n";
    }
    if (!any) {
        text += coloured("#8a8a99", "Converse com os moradores das cidades para conseguir missões.") + "\n";
    }
    // Each row above ends in a newline, so the last character is one; dropping it avoids a blank
    // row at the end.
    text.pop_back();
    _quests_text->set_text(std::move(text));
}

}  // namespace quelmar
