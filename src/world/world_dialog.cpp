// NPC dialogue: the screens built from the hero's state and the actions behind their options.
// An action acts only when the NPC's screens offer it now, so a forged string cannot pay twice,
// travel free or open a shop away from its keeper.
#include <cmath>
#include <cstdio>
#include <set>

#include "audio/sfx.hpp"
#include "data/classes.hpp"
#include "data/factions.hpp"
#include "data/items.hpp"
#include "data/main_story.hpp"
#include "data/npcs.hpp"
#include "data/quests.hpp"
#include "data/regions.hpp"
#include "engine/scene_tree.hpp"
#include "game/game.hpp"
#include "map/effect_ids.hpp"
#include "map/fx.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "world/dialog_action.hpp"
#include "world/endgame.hpp"
#include "world/world.hpp"
#include "world/world_text.hpp"

namespace quelmar {

namespace {

// Builds what an NPC says and carries out what the player picks. build_dialog turns the hero's
// state into a screen whose options each hold an action string; dialog_action parses the chosen
// string, checks the listed keywords against freshly built screens through _offered, acts, and
// returns the next screen or an empty view. The screens are thus both the menu and the rule for
// what is allowed, so changing an option's string changes what passes the check. Methods that take
// payment make their refusals before the hero loses anything, or put the bag back.
constexpr Color STORY_COLOR{1.0f, 0.85f, 0.4f};
constexpr Color FESTIVAL_COLOR{0.7f, 0.95f, 1.0f};
constexpr Color TRAVEL_COLOR{0.7f, 0.9f, 1.0f};
constexpr Color FRAGMENT_COLOR{0.85f, 0.55f, 1.0f};
constexpr int ROYAL_GUARD_LOOK = 23;
// The level at which selene's menu offers the rift. The rift_info reply spells out the same number
// in its text, so the two must change together.
constexpr int RIFT_LEVEL = 120;
// The level at which brann offers the vocation; the vocation_info reply also names it in words.
constexpr int VOCATION_LEVEL = 8;
constexpr int TRAVEL_RADIUS = 10;
// The size is written out, so it must follow the list: a std::array with too few names fills up
// with empty ones.
constexpr std::array<std::string_view, 9> TEMPLE_KEEPERS{"brann", "thalos", "lyria",  "joaquim", "amira",
                                                         "orlek", "durgan", "helga", "ignis"};

// Shared by the travel refusals that are not about gold: no such route, no landing place, or a
// landing tile the hero cannot enter.
const std::string NO_PORT = "Esse porto não existe mais nos meus mapas.";

std::string str(std::string_view text) { return std::string(text); }

bool is_temple_keeper(std::string_view npc_id) {
    return std::find(TEMPLE_KEEPERS.begin(), TEMPLE_KEEPERS.end(), npc_id) != TEMPLE_KEEPERS.end();
}

// Modes other than carriage and carpet read as the boat, including the empty mode of a secret
// route. The words are static because a reference to them is returned.
const std::string_view& mode_word(const std::string& mode) {
    static const std::string_view carriage = "de carruagem";
    static const std::string_view carpet = "de tapete voador";
    static const std::string_view boat = "de barco";
    return mode == "carriage" ? carriage : mode == "carpet" ? carpet : boat;
}

}  // namespace

void World::open_dialog(const std::string& npc_id) {
    const auto it = npcs.find(npc_id);
    // rfind with position 0 tests only the start of the text. Ids of this form lead to a stall
    // instead of an NPC's dialogue, and the stall opens only online.
    if (npc_id.rfind("shop:", 0) == 0) {
        if (it != npcs.end() && player != nullptr) {
            it->second->turn_to(player->tile);
        }
        if (hud != nullptr && net().online()) {
            // Drops the five characters of "shop:", so "shop:42" opens stall "42".
            hud->open_stall(npc_id.substr(5));
        }
        return;
    }
    if (hud == nullptr) {
        return;
    }
    // Turning needs the NPC's creature on the map; the dialogue opens without it.
    if (it != npcs.end() && player != nullptr) {
        it->second->turn_to(player->tile);
    }
    hud->open_dialog(npc_id, build_dialog(npc_id, "greet"));
}

// step is either a screen's name or a line for the NPC to speak. Named screens mostly return early
// with options of their own, while the greeting and spoken lines go on to the general menu. A
// reply whose text equalled a screen name would open that screen instead. An unknown NPC gives an
// empty view.
DialogView World::build_dialog(const std::string& npc_id, const std::string& step) {
    const NpcDef* npc = Npcs::NPCS.find(npc_id);
    if (npc == nullptr) {
        return {};
    }
    Game& hero = game();
    // Inside this method view is the dialogue being built and hides the world's map view of the
    // same name.
    DialogView view{str(npc->name), npc->look, "", {}};
    const auto quest_done = [&hero](std::string_view id) { return hero.quest_state(id) == "done"; };

    if (step == "greet") {
        // Below the needed rank with the crown, the guard answers the greeting in the king's
        // place, under his own name and look, and the only option is to leave.
        if (npc->royal && hero.rep_of("coroa") < Factions::ROYAL_RANK) {
            const std::int64_t standing = hero.rep_of("coroa");
            view.name = "Guarda Real";
            view.look = ROYAL_GUARD_LOOK;
            view.text = fmt("Alto! Só quem é Amigável com a Coroa de Aurora pode falar com o rei. Volte quando "
                            "tiver provado seu valor. (%s, %lld)",
                            str(Factions::rank_name(standing)).c_str(), static_cast<long long>(standing));
            view.options = {{"Entendi.", "bye"}};
            return view;
        }
        view.text = str(npc->greet);
    } else if (step == "faction") {
        const FactionDef& f = Factions::faction(_npc_faction_owner(npc_id));
        // An NPC without a faction gets the greeting and falls through to the general menu.
        if (f.key.empty()) {
            view.text = str(npc->greet);
        } else {
            const std::int64_t standing = hero.rep_of(f.key);
            const int rank = Factions::rank_index(standing);
            std::string text = "[color=#" + f.color.to_hex() + "]" + str(f.name) + "[/color] — " + str(f.desc) +
                               "\n" + fmt("Reputação: %lld (%s)", static_cast<long long>(standing),
                                          str(Factions::rank_name(standing)).c_str());
            // Left out at the lowest and the highest rank: with seven ranks, only indexes 1 to 5
            // would show progress.
            if (rank > 0 && rank + 1 < static_cast<int>(Factions::RANKS.size())) {
                const auto [gained, width] = Factions::rank_progress(standing);
                text += fmt("  •  próximo rank: %lld/%lld", static_cast<long long>(gained), static_cast<long long>(width));
            }
            text += "\n\n" + fmt("Honrado: loja da facção  •  Reverenciado: montaria %s  •  Exaltado: título \"%s\"",
                                 str(Factions::mount(f.mount).name).c_str(), str(f.title).c_str());
            text += "\nGanhe reputação com as missões e tarefas de quem é da facção.";
            view.text = text;
            if (standing >= Factions::SHOP_RANK) {
                view.options.emplace_back("Ver a loja da facção.", "fshop:" + str(f.key));
            }
            view.options.emplace_back("Voltar.", "greet");
            return view;
        }
    } else if (step == "festival") {
        // Out of season the screen has no purchase options, and so _offered refuses a purchase as
        // well.
        if (!Factions::festival_active(_services.args, tree()->clock())) {
            view.text = "O Festival de Inverno vai de 1º de dezembro a 15 de janeiro. Nessa época, troco cristais "
                        "de gelo por presentes. Volte lá!";
            view.options = {{"Até lá!", "bye"}};
            return view;
        }
        view.text = fmt("O festival chegou! Os monstros das terras de neve soltam cristais de gelo e dão +15%% de "
                        "experiência. Você tem %lld cristais.",
                        static_cast<long long>(hero.count_item(Factions::FESTIVAL_TOKEN)));
        // The option carries the row's position, so the third gift is "fbuy:2". _festival_buy
        // reads the same table with that number, which ties both to one order.
        int index = 0;
        for (const FestivalOffer& offer : Factions::FESTIVAL_SHOP) {
            view.options.emplace_back(fmt("%s (%d cristais)", str(offer.label).c_str(), offer.price),
                                      "fbuy:" + std::to_string(index++));
        }
        view.options.emplace_back("Até logo.", "bye");
        return view;
    } else if (step == "boat") {
        view.text = fmt("Para onde vamos? Você tem %lld de ouro.", static_cast<long long>(hero.gold));
        for (const TravelOffer& offer : Regions::boat_offers(npc->city, hero.main_stage)) {
            view.options.emplace_back(offer.label, offer.action);
        }
        // Secret routes appear beside the public ones only from the faction's shop rank, and their
        // strings carry no mode.
        if (hero.rep_of("mare") >= Factions::SHOP_RANK) {
            for (const SecretBoat& route : Factions::secret_boats(npc->city)) {
                // _travel takes the price from this string when it rebuilds the screen, so
                // destination and price must stay in this order.
                view.options.emplace_back(
                    fmt("[Irmandade] %s, rota secreta (%d ouro)", str(route.to).c_str(), route.price),
                    fmt("travel:%s:%d", str(route.to).c_str(), route.price));
            }
        }
        view.options.emplace_back("Fico por aqui.", "bye");
        return view;
    } else if (step == "carriage" || step == "carpet") {
        const bool carriage = step == "carriage";
        const auto offers = carriage ? Regions::carriage_offers(npc->city, quest_done)
                                     : Regions::carpet_offers(npc->city, quest_done);
        // No offers at all means the route is still locked. The text then sends the hero to the
        // giver of the quest that opens it.
        if (!offers) {
            const QuestDef& unlock = Quests::get(carriage ? Regions::CARRIAGE_QUEST : Regions::CARPET_QUEST);
            const NpcDef* giver = Npcs::NPCS.find(unlock.giver);
            // Falls back to the giver's id if the NPC table has no such entry.
            const std::string giver_name = giver != nullptr ? str(giver->name) : str(unlock.giver);
            view.text = carriage ? fmt("A estrada não está segura. %s, em Aurora, precisa de ajuda antes de as "
                                       "carruagens rodarem.",
                                       giver_name.c_str())
                                 : fmt("Os tapetes ainda não voam para você. Fale com %s em Oásis de Sahrim.",
                                       giver_name.c_str());
            view.options = {{"Entendi.", "bye"}};
            return view;
        }
        view.text = fmt("%s Você tem %lld de ouro.", carriage ? "Suba na carruagem." : "Segure firme no tapete.",
                        static_cast<long long>(hero.gold));
        for (const TravelOffer& offer : *offers) {
            view.options.emplace_back(offer.label, offer.action);
        }
        view.options.emplace_back("Fico por aqui.", "bye");
        return view;
    } else {
        // Anything that is not a screen name is spoken as it stands. An empty step gives a menu
        // without speech, which _offered uses.
        view.text = step;
    }

    // The general menu.
    auto& options = view.options;
    const StoryStage& stage = MainStory::stage(hero.main_stage);
    // The main story shows up only at the NPC the current stage names; a stage with an empty npc
    // shows up at nobody.
    if (!stage.npc.empty() && stage.npc == npc_id) {
        if (stage.type == "talk") {
            options.emplace_back(str("[História] ") + (hero.main_stage > 0 ? "Estou pronto." : "O que aconteceu aqui?"),
                                 "main_talk");
        } else if (stage.type == "fragments") {
            const int have = hero.fragments_count();
            // All four are needed for the hand-in. With three, the option reads "(3/4)" and leads
            // to the hint instead.
            if (have >= 4) {
                options.emplace_back("[História] Trouxe os quatro fragmentos.", "main_fragments");
            } else {
                options.emplace_back(fmt("[História] Onde estão os fragmentos? (%d/4)", have), "main_hint");
            }
        }
    }
    if (npc->boat) {
        options.emplace_back("Quero viajar de barco.", "boat");
    }
    if (const FactionDef& f = Factions::faction(_npc_faction_owner(npc_id)); !f.key.empty()) {
        options.emplace_back(fmt("[Facção] %s: %s", str(f.name).c_str(), str(Factions::rank_name(hero.rep_of(f.key))).c_str()),
                             "faction");
    }
    if (npc->bounty) {
        options.emplace_back("[Recompensas] Ver o quadro de procurados", "realm:bounty");
    }
    if (npc->arena) {
        options.emplace_back("[Arena] Entrar na fila (3x3 ou Último de Pé)", "realm:arena");
        options.emplace_back("[Cerco] Como estão as fortalezas?", "realm:siege");
    }
    if (npc->festival) {
        options.emplace_back(str("[Festival] Festival de Inverno") +
                                 (Factions::festival_active(_services.args, tree()->clock()) ? " — trocar cristais" : ""),
                             "festival");
    }
    if (npc_id == "aldric" && hero.quest_state("q_aldric1") == "done") {
        options.emplace_back("O que a sua família escondeu?", "aldric_lore");
    }
    if (npc->carriage) {
        options.emplace_back("Quero ir de carruagem.", "carriage");
    }
    if (npc->carpet) {
        options.emplace_back("Quero voar de tapete.", "carpet");
    }
    // The option stays in the menu while the hero is blessed, with a note added; the bless action
    // then answers without charging again.
    if (is_temple_keeper(npc_id)) {
        options.emplace_back(fmt("[Templo] Bênção: a próxima morte custa metade (%lld ouro)%s",
                                 static_cast<long long>(bless_price()), hero.blessed ? " — você já está abençoado" : ""),
                             "bless");
    }
    if (npc_id == "selene") {
        if (hero.level >= RIFT_LEVEL) {
            // The modifier is worked out from the clock each time the menu is built, so the label
            // follows the current week.
            const std::string week(Endgame::modifier(tree()->clock().unix_time()).name);
            options.emplace_back(fmt("[Endgame] Entrar na Fenda do Abismo (recorde: andar %d, semana: %s)",
                                     hero.rift_best, week.c_str()),
                                 "rift");
        } else {
            options.emplace_back("O que são as Fendas do Abismo?", "rift_info");
        }
    }
    // The facts about the hero that Quests::option_for needs to choose an option. The functions
    // refer to hero directly, so they read the state at the moment they are asked.
    const QuestHeroView quest_view{
        hero.cls, hero.level, [&hero](std::string_view f) { return hero.rep_of(f); },
        [&hero](std::string_view id) { return hero.quest_state(id); },
        [&hero](std::string_view id) { return static_cast<int>(hero.quest_progress(id)); }};
    for (const QuestDef& quest : Quests::QUESTS) {
        if (quest.giver != npc_id) {
            continue;
        }
        const std::string id = str(quest.id);
        // The quest's state decides which of three strings its giver offers. A hidden quest adds
        // none, and that absence is what makes _offered refuse it.
        switch (Quests::option_for(quest, quest_view)) {
            case QuestOption::offer:
                options.emplace_back("Missão: " + str(quest.name), "quest_offer:" + id);
                break;
            case QuestOption::turn_in:
                options.emplace_back("Concluí: " + str(quest.name), "quest_turnin:" + id);
                break;
            case QuestOption::status:
                options.emplace_back(fmt("Sobre %s (%lld/%d)", str(quest.name).c_str(),
                                         static_cast<long long>(hero.quest_progress(id)), quest.count),
                                     "quest_status:" + id);
                break;
            case QuestOption::hidden:
                break;
        }
    }
    if (!npc->shop.empty()) {
        options.emplace_back("Quero negociar.", "shop");
    }
    if (npc_id == "brann" && hero.cls == "aprendiz") {
        if (hero.level >= VOCATION_LEVEL) {
            options.emplace_back("[Vocação] Quero escolher meu caminho.", "vocation");
        } else {
            options.emplace_back("Quando escolho minha vocação?", "vocation_info");
        }
    }
    if (npc->trainer) {
        options.emplace_back("Quero aprender magias.", "trainer");
    }
    if (npc_id == "brom" || npc_id == "durgan") {
        options.emplace_back("Quero encantar um equipamento.", "enchant");
    }
    if (npc->cosmetics) {
        options.emplace_back("Quero ver roupas e títulos.", "cosmetics");
    }
    // Added without a condition, so the general menu always has a way out.
    options.emplace_back("Até logo.", "bye");
    return view;
}

// Rebuilds the NPC's screens from the hero's present state and looks for the exact string. The
// answer therefore follows any change since the menu was shown, such as spent crystals or a
// finished quest. "quest_offer:a" does not open the way for "quest_offer:b".
bool World::_offered(const std::string& npc_id, const std::string& action) {
    // The general menu, as every reply screen carries it.
    std::set<std::string> actions;
    for (const auto& [label, act] : build_dialog(npc_id, "").options) {
        actions.insert(act);
    }
    for (const std::string screen : {"faction", "festival", "boat", "carriage", "carpet", "vocation"}) {
        // A deeper screen counts only if the general menu leads to it: without "boat" in the menu,
        // none of the boat routes are collected.
        if (!actions.contains(screen)) {
            continue;
        }
        // The vocation screen has its own builder; passed to build_dialog, its name would be
        // spoken as a line.
        const DialogView shown = screen == "vocation" ? _vocation_screen(npc_id) : build_dialog(npc_id, screen);
        for (const auto& [label, act] : shown.options) {
            actions.insert(act);
        }
    }
    return actions.contains(action);
}

// Makes one "choose_class:" option for each key in Classes::ORDER. _offered collects these too, so
// only a class from this list can be chosen. An unknown NPC shows its id as the name, with look 0.
DialogView World::_vocation_screen(const std::string& npc_id) {
    const NpcDef* npc = Npcs::NPCS.find(npc_id);
    DialogView view{npc != nullptr ? str(npc->name) : npc_id, npc != nullptr ? npc->look : 0, "", {}};
    view.text = "Chegou a hora de escolher seu caminho. Pense com calma, a escolha é para sempre:\n"
                "[color=#ffd77a]Guerreiro[/color]: linha de frente, com espada e escudo.\n"
                "[color=#ffd77a]Arqueiro[/color]: ataque à distância, com o arco.\n"
                "[color=#ffd77a]Mago[/color]: magia de fogo e arcana em área.\n"
                "[color=#ffd77a]Druida[/color]: cura e magia da natureza.";
    for (const std::string_view key : Classes::ORDER) {
        view.options.emplace_back("Quero ser " + str(Classes::CLASSES.get(key).name) + ".", "choose_class:" + str(key));
    }
    view.options.emplace_back("Ainda não.", "bye");
    return view;
}

// Checks first, then goes down the keywords; each branch returns, so at most one action runs. An
// empty view comes back when the talk ends or another window takes over, and a keyword that
// matches no branch also ends in one.
DialogView World::dialog_action(const std::string& npc_id, const std::string& action_text) {
    const DialogAction action = DialogAction::parse(action_text);
    const std::string& key = action.keyword;
    Game& hero = game();
    // Passes the text as the step, so the answer is followed by a new general menu that already
    // reflects what the action changed.
    const auto reply = [this, &npc_id](const std::string& text) { return build_dialog(npc_id, text); };
    // What a forged or stale string gets: the NPC's greeting, nothing done.
    const auto gated = {"fshop",     "fbuy",      "quest_offer", "quest_accept", "quest_status", "quest_turnin",
                        "main_talk", "main_fragments", "main_hint", "rift", "bless", "travel", "vocation", "shop",
                        "trainer",   "enchant",   "cosmetics",   "choose_class"};
    // Only keywords in the list above are checked against the NPC's screens. A new action that
    // gives, takes or opens something needs its keyword added there.
    if (std::find(gated.begin(), gated.end(), key) != gated.end()) {
        std::string needed = action_text;
        if (key == "quest_accept") {
            // Accepting is an option of the offer screen, which _offered does not collect. The
            // matching offer is looked for instead: "quest_accept:a" passes only while
            // "quest_offer:a" is in the menu.
            needed = "quest_offer:" + action.arg(0);
        } else if (key == "travel") {
            needed.clear();  // checked against the routes themselves
        }
        if (!needed.empty() && !_offered(npc_id, needed)) {
            return build_dialog(npc_id, "greet");
        }
    }

    if (key == "bye") {
        return {};
    }
    if (key == "shop") {
        if (hud != nullptr) {
            hud->open_shop(npc_id);
        }
        return {};
    }
    // These words only draw a screen. What its options do is checked when one of them is picked.
    if (key == "boat" || key == "carriage" || key == "carpet" || key == "faction" || key == "festival" ||
        key == "greet") {
        return build_dialog(npc_id, key);
    }
    if (key == "realm") {
        // Bounties, arena and siege need other players, so offline the NPC explains this and no
        // window opens.
        if (!net().online() || hud == nullptr) {
            return reply("Isso só funciona no modo online, com outros jogadores. Entre num servidor pelo menu "
                         "(Jogar Online).");
        }
        hud->toggle_realm(action.arg(0));
        return {};
    }
    if (key == "fshop") {
        if (hud != nullptr) {
            // The second argument names the faction's own stock, where the plain "shop" action
            // gives the NPC alone.
            hud->open_shop(npc_id, str(Factions::faction(action.arg(0)).shop));
        }
        return {};
    }
    if (key == "fbuy") {
        return _festival_buy(npc_id, action.arg(0));
    }
    if (key == "aldric_lore") {
        return reply("Minha família guarda um segredo há gerações. O selo que prende o Eterno caído foi feito "
                     "com o sangue dos meus antepassados, e só a minha linhagem pode renová-lo. Se o selo "
                     "enfraquecer, é o meu sangue que ele vai chamar.");
    }
    // These windows belong to the hud. Without one the talk simply ends.
    if (key == "cosmetics" || key == "trainer" || key == "enchant") {
        if (hud != nullptr) {
            GameWindowsPort& windows = hud->windows();
            if (key == "cosmetics") {
                windows.toggle_cosmetics();
            } else if (key == "trainer") {
                windows.toggle_trainer();
            } else {
                windows.toggle_enchant();
            }
        }
        return {};
    }
    if (key == "vocation_info") {
        return reply("A vocação se escolhe no nível 8. Volte a mim então e escolha entre Guerreiro, Arqueiro, "
                     "Mago e Druida.");
    }
    if (key == "vocation") {
        return _vocation_screen(npc_id);
    }
    if (key == "choose_class") {
        // choose_class answers with the reason for a refusal, or with nothing when the class was
        // taken. On a refusal, look, bar and save are left alone.
        if (const std::string refusal = hero.choose_class(action.arg(0)); !refusal.empty()) {
            return reply(refusal);
        }
        _refresh_player_look();
        const std::string name = str(hero.class_data().name);
        if (hud != nullptr) {
            hud->banner(name);
            // The interface still shows the old class until it is rebuilt, and the save comes
            // after the change so that it includes the new vocation.
            hud->rebuild_class_ui();
        }
        save();
        return reply("Que assim seja, " + name +
                     "! Sua primeira magia já está na barra. Procure os treinadores das cidades para aprender as "
                     "outras.");
    }
    if (key == "bless") {
        // Asked before the price, so a hero who is already blessed does not pay twice. The
        // blessing lasts until the next death, which clears it.
        if (hero.blessed) {
            return reply("A luz de Aethra já está com você. Ela vai protegê-lo na próxima queda.");
        }
        // Worked out anew from the level: 200 plus 60 per level, so 800 at level 10.
        const std::int64_t price = bless_price();
        if (hero.gold < price) {
            return reply(fmt("A bênção custa %lld moedas, para a manutenção do templo.", static_cast<long long>(price)));
        }
        hero.gold -= price;
        hero.blessed = true;
        hero.stats_changed.emit();
        if (view != nullptr && player != nullptr) {
            FX::effect(*view, things(), player->tile, EffectIds::HOLY);
        }
        sfx().play("heal");
        return reply("Que a luz de Aethra o proteja. Na próxima morte você perderá só metade.");
    }
    if (key == "rift") {
        // The level needs no second look here: selene's menu holds "rift" only from RIFT_LEVEL on,
        // and the check above asked that menu.
        if (endgame != nullptr) {
            endgame->enter_rift();
        }
        return {};
    }
    if (key == "rift_info") {
        return reply("As Fendas do Abismo são rasgos no mundo: cada andar é mais perigoso que o anterior, e a "
                     "energia delas muda toda semana. Volte a mim no nível 120.");
    }
    if (key == "travel") {
        return _travel(npc_id, action.args);
    }
    if (key == "main_talk") {
        return _main_talk(npc_id);
    }
    if (key == "main_fragments") {
        return _main_fragments(npc_id);
    }
    if (key == "main_hint") {
        return reply(fmt("Os quatro fragmentos estão com os senhores de quatro masmorras: a Toca de Garra-Negra, na "
                         "Floresta; a Gruta das Marés, na Costa; as Catacumbas de Sahrim, no Deserto; e a Cripta do "
                         "Lamento, no Pântano. Você tem %d de 4.",
                         hero.fragments_count()));
    }
    // The remaining keywords are about quests, with the quest's id as their first argument.
    const QuestDef& quest = Quests::get(action.arg(0));
    if (key == "quest_offer") {
        const NpcDef* npc = Npcs::NPCS.find(npc_id);
        // Built by hand instead of through build_dialog, so the player sees only the two answers
        // and not the general menu.
        DialogView view_offer{npc != nullptr ? str(npc->name) : npc_id, npc != nullptr ? npc->look : 0,
                              str(quest.offer), {}};
        view_offer.options = {{"Aceito!", "quest_accept:" + str(quest.id)}, {"Agora não.", "bye"}};
        return view_offer;
    }
    if (key == "quest_accept") {
        // Replaces any earlier entry for the quest and starts the count at 0.
        hero.quests[str(quest.id)] = QuestProgress{"active", 0};
        hero.quests_changed.emit();
        msg("Nova missão: " + str(quest.name), STORY_COLOR);
        return reply("Conto com você.");
    }
    if (key == "quest_status") {
        return reply(fmt("Ainda falta: %lld/%d. %s", static_cast<long long>(hero.quest_progress(quest.id)), quest.count,
                         str(quest.offer).c_str()));
    }
    if (key == "quest_turnin") {
        // _complete_quest does the hand-in and returns the line the NPC speaks; the menu under it
        // is built afterwards.
        return reply(_complete_quest(str(quest.id)));
    }
    return {};
}

// Trades crystals for one row of the festival table. Ownership, crystal count and bag space are
// each checked, and a refusal leaves the hero as he was. After a purchase the screen is built
// again with the new crystal count.
DialogView World::_festival_buy(const std::string& npc_id, const std::string& index_text) {
    Game& hero = game();
    const auto reply = [this, &npc_id](const std::string& text) { return build_dialog(npc_id, text); };
    // Wraps the text in an action only to use its number reading. Text that is no number, a
    // negative one or one past the last row brings back the festival screen.
    const auto index = DialogAction{"fbuy", {index_text}}.number(0);
    const auto rows = Factions::FESTIVAL_SHOP;
    if (!index || *index < 0 || *index >= static_cast<std::int64_t>(rows.size())) {
        return build_dialog(npc_id, "festival");
    }
    const FestivalOffer& offer = rows[static_cast<std::size_t>(*index)];
    // A gift's code has the same form as an action: a keyword, then its arguments.
    const DialogAction grant = DialogAction::parse(offer.code);
    const auto owns = [](const std::vector<std::string>& list, const std::string& what) {
        return std::find(list.begin(), list.end(), what) != list.end();
    };
    // Mounts and titles are owned once, so a second purchase is turned away before any crystals
    // are taken.
    if (grant.keyword == "mount" && owns(hero.mounts, grant.arg(0))) {
        return reply("Você já tem essa montaria, querido.");
    }
    if (grant.keyword == "title" && owns(hero.titles, grant.arg(0))) {
        return reply("Esse título já é seu.");
    }
    if (hero.count_item(Factions::FESTIVAL_TOKEN) < offer.price) {
        return reply("Faltam cristais. Os monstros de Nivalis soltam durante o festival.");
    }
    // The grant is tried on a copy of the bag first, so the crystals stay when it cannot fit.
    if (grant.keyword == "item") {
        // The trade is made on hero.bag itself while saved keeps the earlier state. The crystals
        // go out first, so any room they free counts for the gift; if either step fails, the whole
        // bag is put back.
        const auto saved = hero.bag;
        const bool fits = hero.remove_item(Factions::FESTIVAL_TOKEN, offer.price) &&
                          hero.add_item(grant.arg(0), grant.number(1).value_or(1), false);
        if (!fits) {
            hero.bag = saved;
            return reply("Sua mochila está cheia, querido. Abra espaço e volte.");
        }
    } else {
        if (!hero.remove_item(Factions::FESTIVAL_TOKEN, offer.price)) {
            return reply("Faltam cristais. Os monstros de Nivalis soltam durante o festival.");
        }
        if (grant.keyword == "mount") {
            hero.mounts.push_back(grant.arg(0));
        } else if (grant.keyword == "title") {
            hero.titles.push_back(grant.arg(0));
        }
    }
    // Announced only once the trade is final, so listeners do not see a bag that is then put back.
    hero.inventory_changed.emit();
    sfx().play("coin");
    msg("Festival: " + str(offer.label) + "!", FESTIVAL_COLOR);
    save();
    return build_dialog(npc_id, "festival");
}

// Finds the price, then the landing tile, and takes the gold only when both hold. Each refusal
// comes before the payment.
DialogView World::_travel(const std::string& npc_id, const std::vector<std::string>& args) {
    Game& hero = game();
    const auto reply = [this, &npc_id](const std::string& text) { return build_dialog(npc_id, text); };
    const DialogAction action{"travel", args};
    const std::string destination = action.arg(0);
    const std::string mode = action.arg(2);
    // Picks the screen whose options should hold the route; modes other than carriage and carpet
    // are looked for on the boat screen.
    const std::string screen = mode == "carriage" || mode == "carpet" ? mode : "boat";
    // The price is the one this NPC's own table asks, never the one the string carries.
    std::optional<std::int64_t> price;
    // The screen must be open to the hero at this NPC before its rows count.
    if (_offered(npc_id, screen)) {
        for (const auto& [label, act] : build_dialog(npc_id, screen).options) {
            const DialogAction offered = DialogAction::parse(act);
            // Destination and mode must both agree, because the same place may be reached by
            // different means at different prices. The number is read from the NPC's row.
            if (offered.keyword == "travel" && offered.arg(0) == destination && offered.arg(2) == action.arg(2)) {
                price = offered.number(1);
                break;
            }
        }
    }
    if (!price) {
        return reply(NO_PORT);
    }
    if (hero.gold < *price) {
        return reply(fmt("Sem ouro, sem viagem. Volte quando tiver %lld moedas.", static_cast<long long>(*price)));
    }
    std::optional<TilePos> landing;
    for (const MapData::Town& town : map->towns()) {
        if (town.name == destination) {
            // Aims five tiles further along y than the temple: a temple at (100, 200) gives (100,
            // 205) on the same floor.
            landing = TilePos{town.temple.x, town.temple.y + 5, town.temple.z};
            break;
        }
    }
    // A destination that is no town may be a dungeon's region. The hero then lands on the surface
    // four tiles past the entrance, so (40, 60) gives (40, 64). The loop does not stop at a match,
    // so the last dungeon of a region decides.
    if (!landing) {
        for (const DungeonRecord& d : dungeons) {
            if (Regions::region(d.region).name == destination) {
                landing = TilePos{d.entrance_x, d.entrance_y + 4, SURFACE_FLOOR};
            }
        }
    }
    if (!landing) {
        return reply(NO_PORT);
    }
    const TilePos arrival = _walkable_near(*landing, {}, TRAVEL_RADIUS);
    // The search result is tested before payment, so the hero is not charged for a trip to a tile
    // he cannot stand on.
    if (!can_enter(arrival, player)) {
        return reply(NO_PORT);
    }
    hero.gold -= *price;
    hero.stats_changed.emit();
    // Used for every trip, also when the floor number stays the same: it is what moves the hero.
    change_floor(arrival);
    msg(fmt("Você viajou %s até %s.", str(mode_word(mode)).c_str(), destination.c_str()), TRAVEL_COLOR);
    if (hud != nullptr) {
        hud->banner(destination);
    }
    return {};
}

// Moves the main story on by one stage and pays for it. The stage reference still points at the
// row the hero came with after main_stage goes up.
DialogView World::_main_talk(const std::string& npc_id) {
    Game& hero = game();
    const StoryStage& stage = MainStory::stage(hero.main_stage);
    // The last talk pays a fixed reward and marks the story as finished. It returns an empty view,
    // and the epilogue takes the dialogue's place.
    if (stage.say == "end") {
        hero.main_stage += 1;
        hero.finished = true;
        hero.gold += 5000;
        gain_xp(500000, true);
        hero.quests_changed.emit();
        save();
        if (hud != nullptr) {
            // The epilogue is put off until after this call, so the world and its hud are asked
            // for again before it is shown.
            const NodeRef<World> self(this);
            tree()->call_deferred([self] {
                if (World* w = self.get(); w != nullptr && w->hud != nullptr) {
                    w->hud->show_story("Epílogo", str(MainStory::ENDING));
                }
            });
        }
        return {};
    }
    // Taken before main_stage moves, because this line belongs to the stage being left.
    const std::string said = str(stage.say);
    hero.main_stage += 1;
    // Grows with the level: 50 times level to the power 1.6, cut to a whole number, gives 1990 at
    // level 10.
    gain_xp(static_cast<std::int64_t>(50.0 * std::pow(static_cast<double>(hero.level), 1.6)), true);
    hero.quests_changed.emit();
    // Called before the message, so the text below names the stage that stands after kills already
    // made have been counted.
    _advance_main_from_kills();
    msg("Missão principal: " + str(MainStory::stage(hero.main_stage).text), STORY_COLOR);
    save();
    // The line is spoken over a menu built for the new stage, so the option just used does not
    // come back unless that stage asks for it.
    return build_dialog(npc_id, said);
}

DialogView World::_main_fragments(const std::string& npc_id) {
    Game& hero = game();
    const std::string said = str(MainStory::stage(hero.main_stage).say);
    // Fragments are removed one kind at a time. If any kind is missing, the whole bag is put back
    // and the NPC only greets, so no fragment is lost to an incomplete set.
    const auto saved = hero.bag;
    for (const std::string_view frag : MainStory::FRAGMENTS) {
        if (!hero.remove_item(frag, 1)) {
            hero.bag = saved;
            return build_dialog(npc_id, "greet");
        }
    }
    hero.main_stage += 1;
    // Four times the factor of a story talk: 7962 at level 10.
    gain_xp(static_cast<std::int64_t>(200.0 * std::pow(static_cast<double>(hero.level), 1.6)), true);
    hero.quests_changed.emit();
    msg("Thalos agora guarda os quatro fragmentos do Coração de Aethra. Em Khazmor, Durgan forja a chave do "
        "Santuário Sombrio.",
        FRAGMENT_COLOR);
    if (hud != nullptr) {
        hud->banner("O Coração de Aethra foi restaurado");
    }
    save();
    return build_dialog(npc_id, said);
}

}  // namespace quelmar
