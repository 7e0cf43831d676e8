// The guild window: the player's guild from the last guild record, and what the rank allows.
// Every button sends a guild request; the window changes no guild state itself.
#include <algorithm>

#include "engine/format.hpp"
#include "engine/renderer.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/spin_box.hpp"
#include "game/game.hpp"
#include "map/creature.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "ui/online/online_ui.hpp"
#include "ui/ui_style.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// These are compared with the rank text of the guild record to decide which buttons are built, and
// are shown as well. A changed spelling or accent here makes the comparison fail and the leader's,
// vice-leader's or officer's controls disappear.
constexpr std::string_view LEADER = "Líder";
constexpr std::string_view VICE = "Vice-líder";
constexpr std::string_view OFFICER = "Oficial";
// A name's position is the colour number sent for the emblem, so "Dourado" is 3. Reordering the
// list changes what a choice means.
constexpr std::array<const char*, 8> EMBLEM_COLOUR_NAMES{"Vermelho", "Azul", "Verde", "Dourado",
                                                        "Roxo",     "Branco", "Negro", "Laranja"};
// The level is only named in the founding text; the gold is also checked before the request goes
// out.
constexpr std::int64_t FOUND_LEVEL = 30;
constexpr std::int64_t FOUND_GOLD = 10000;
// The refusal message and the wager's label spell this amount out by hand, so change all three
// together.
constexpr std::int64_t MIN_WAGER = 50000;
constexpr float EMBLEM_SIDE = 22;
constexpr float EMBLEM_RADIUS = 8;
constexpr Color FOUNDING{1, 0.75f, 0.45f};
constexpr Color LEVEL_LINE{0.7f, 0.9f, 1};
constexpr Color ONLINE_DOT{0.4f, 1, 0.4f};
constexpr Color OFFLINE_DOT{0.4f, 0.4f, 0.45f};
constexpr Color WAR_LINE{1, 0.6f, 0.5f};
constexpr Color OFFER_LINE{1, 0.75f, 0.5f};

// The guild's emblem, drawn as the creatures wear it.
class EmblemIcon : public Control {
public:
    explicit EmblemIcon(int emblem) : _emblem(emblem) {
        set_custom_minimum_size({EMBLEM_SIDE, EMBLEM_SIDE});
        set_mouse_filter(MouseFilter::ignore);
    }
    void draw(Renderer& renderer) override {
        // The centre is taken from the current size, so the emblem stays in the middle if the row
        // stretches the control.
        Creature::draw_emblem(renderer, size() * 0.5f, _emblem, EMBLEM_RADIUS);
    }

private:
    int _emblem;
};

// The rank a "Cargo" press gives: Membro, Oficial, Vice-líder in turn.
int next_rank(const std::string& rank) {
    // The numbers are what the "rank" request carries: 2 Oficial, 1 Vice-líder, 3 Membro. Presses
    // therefore go Membro, 2, Oficial, 1, Vice-líder, 3 and back to Membro. Any other text also
    // gives 3, the leader's too, which is why _fill_guild offers no such button on the leader's
    // row.
    if (rank == "Membro") {
        return 2;
    }
    if (rank == OFFICER) {
        return 1;
    }
    return 3;
}

// Limits and step are set before the start value, so that the value is set against the final
// range. The row owns the box; the pointer returned is for reading it later.
SpinBox* number_box(HBoxContainer& row, double low, double high, double step, double start) {
    auto* box = row.add<SpinBox>();
    box->set_min(low);
    box->set_max(high);
    box->set_step(step);
    box->set_value(start);
    box->set_custom_minimum_size({96, 0});
    return box;
}

// The parent takes ownership, and the label is returned so that callers can go on to set its size
// flags.
Label* add_label(Control& parent, const std::string& text, int size = 13, Color colour = UIStyle::TEXT,
                 bool wrap = false) {
    auto* label = static_cast<Label*>(parent.add_child(UIStyle::label(text, size, colour)));
    // In a row, beside its buttons, a line stands in the middle.
    if (dynamic_cast<HBoxContainer*>(&parent) != nullptr) {
        label->set_v_size_flags(size_flags::SHRINK_CENTER);
    }
    if (wrap) {
        label->set_autowrap(true);
        // A wrapping line needs a width to break at; 380 stays inside the 420 the window is made
        // with.
        label->set_custom_minimum_size({380, 0});
    }
    return label;
}

HBoxContainer* add_row(VBoxContainer& box) {
    auto* row = box.add<HBoxContainer>();
    row->set_separation(6);
    return row;
}

// The connection is handed to the button itself, so callers keep nothing. Handlers run long after
// the caller has returned and must not capture its locals by reference.
Button* add_button(Control& parent, const std::string& text, std::function<void()> press, bool primary = false) {
    auto* button = static_cast<Button*>(parent.add_child(UIStyle::button(text, primary)));
    button->keep(button->pressed.connect(std::move(press)));
    return button;
}

// Each row added to a shown box measures the box again over all its rows: the window is
// filled with its box hidden and measured once when it shows again.
class HiddenWhileFilled {
public:
    explicit HiddenWhileFilled(Control& box) : _box(box), _shown(box.is_visible()) { _box.set_visible(false); }
    ~HiddenWhileFilled() { done(); }
    HiddenWhileFilled(const HiddenWhileFilled&) = delete;
    HiddenWhileFilled& operator=(const HiddenWhileFilled&) = delete;
    // May be called more than once, as it only puts back the visibility found at the start.
    // _fill_guild calls it before refitting the window, so the rows count in the measure; the
    // destructor then repeats it without effect.
    void done() { _box.set_visible(_shown); }

private:
    Control& _box;
    bool _shown;
};

}  // namespace

void OnlineUI::_build_guild() {
    guild_window = hud._window("Guilda", 420);
    guild_box = guild_window.content->add<VBoxContainer>("GuildBox");
    guild_box->set_separation(6);
}

// Opening asks the server for a new record but does not wait: the window is filled at once from
// the last one, and _on_guild fills it again when the answer comes.
void OnlineUI::toggle_guild() {
    if (guild_window.panel == nullptr) {
        return;
    }
    if (guild_window.panel->is_visible()) {
        guild_window.panel->hide();
        return;
    }
    if (hud.world != nullptr) {
        hud.world->net().guild("info");
    }
    _fill_guild();
    guild_window.panel->show();
    hud._center(guild_window);
}

void OnlineUI::_on_guild(const Json& info) {
    // Anything but an object becomes an empty record, which _fill_guild reads as having no guild.
    guild_data = info.is_object() ? info : Json::object();
    if (const std::string name = json_text(guild_data, "name"); !name.empty()) {
        _report("GUILDA " + name + " guerras=" + to_compact_json(json_list(guild_data, "wars")) +
                " ofertas=" + to_compact_json(json_list(guild_data, "war_offers")));
    }
    // A closed window is not rebuilt; the new record waits in guild_data until toggle_guild fills
    // the window.
    if (guild_window.panel != nullptr && guild_window.panel->is_visible()) {
        _fill_guild();
    }
}

// Builds all rows anew from guild_data, so text typed in the fields and numbers set in the boxes
// are lost whenever a record arrives while the window is open.
void OnlineUI::_fill_guild() {
    if (guild_box == nullptr || hud.world == nullptr) {
        return;
    }
    // The old rows are queued for freeing rather than destroyed here, so a rebuild started from
    // one of their buttons does not pull that button from under its running handler.
    for (const auto& child : guild_box->children()) {
        child->queue_free();
    }
    // These pointers lead into the rows just discarded, and not every rank gets every field.
    // Without the reset, a field not built this time would keep pointing at a freed control.
    guild_inputs = {};
    HiddenWhileFilled filling(*guild_box);
    // The handlers below capture world, game and net by reference, which binds them to the world's
    // own objects and not to this call. Names, ids and sums from the record are captured by copy,
    // because _on_guild replaces guild_data.
    World& world = *hud.world;
    Net& net = world.net();
    Game& game = world.game();
    VBoxContainer& box = *guild_box;
    const Json& g = guild_data;
    const std::string name = json_text(g, "name");

    // An empty name means no guild: only the founding form is built, and the function returns
    // before the rows that need a record.
    if (name.empty()) {
        add_label(box, "Você não está numa guilda.", 13);
        add_label(box,
                  fmt("Fundar: nível %lld e %lld de ouro; a guilda vira oficial quando tiver 4 membros. Ou peça um "
                      "convite a um líder.",
                      static_cast<long long>(FOUND_LEVEL), static_cast<long long>(FOUND_GOLD)),
                  11, UIStyle::MUTED, true);
        HBoxContainer* row = add_row(box);
        guild_inputs.name = row->add<LineEdit>();
        guild_inputs.name->set_placeholder("Nome da guilda");
        guild_inputs.name->set_h_size_flags(size_flags::EXPAND_FILL);
        // The handler gets the pointer itself, so it reads the field of its own row and not
        // whatever guild_inputs holds by then.
        LineEdit* field = guild_inputs.name;
        add_button(*row, "Fundar", [this, field, &game, &net] {
            // The purse is only checked here; unlike a deposit, founding takes no gold in this
            // handler.
            if (game.gold < FOUND_GOLD) {
                hud.add_message(fmt("Ouro insuficiente (precisa de %lld).", static_cast<long long>(FOUND_GOLD)), REFUSAL);
                return;
            }
            net.guild("create", field->text());
        }, true);
        filling.done();
        hud._refit(*guild_window.panel);
        return;
    }

    const std::string rank = json_text(g, "rank");
    // A member or an unknown rank leaves all three false, and then only the rows open to everyone
    // are built.
    const bool leader = rank == LEADER;
    const bool vice = rank == VICE;
    const bool officer = rank == OFFICER;
    // 1. The head row.
    HBoxContainer* head = add_row(box);
    // 0 is a valid emblem, so a missing one is told apart by -1 and gets no icon. The cap keeps a
    // huge number from overflowing when it is narrowed to int.
    if (const std::int64_t emblem = json_int(g, "emblem", -1); emblem >= 0) {
        head->add<EmblemIcon>(static_cast<int>(std::min<std::int64_t>(emblem, 1 << 20)));
    }
    head->add_child(UIStyle::title(name + "  •  seu cargo: " + rank, 15, UIStyle::GOLD));
    // 2. Founding, or the level with its bar.
    const Json& members = json_list(g, "members");
    if (json_bool(g, "founding")) {
        add_label(box,
                  fmt("EM FUNDAÇÃO: %zu de %lld membros. Convide mais gente em até 7 dias para a guilda virar oficial "
                      "(guerras, banco de nível e sede só depois).",
                      members.size(), static_cast<long long>(json_int(g, "need", 4))),
                  12, FOUNDING, true);
    } else {
        const std::int64_t level = json_int(g, "level");
        // The level is passed twice because it is also the bonus in percent: level 7 shows +7%.
        std::string line = fmt("Nível %lld  •  XP da guilda %lld/%lld  •  bônus de XP +%lld%%",
                               static_cast<long long>(level), static_cast<long long>(json_int(g, "xp")),
                               static_cast<long long>(json_int(g, "xp_next")), static_cast<long long>(level));
        if (json_bool(g, "fortress")) {
            std::string forts;
            const Json& list = json_list(g, "forts");
            // Entries that are not text are skipped. If the fortress flag is set but no name
            // remains, the line falls back to the fixed name.
            for (const Json& fort : list) {
                if (fort.is_string()) {
                    forts += (forts.empty() ? "" : ", ") + fort.get<std::string>();
                }
            }
            line += "  •  dona de: " + (forts.empty() ? std::string("Bastião Esquecido") : forts) + " (+5% XP)";
        }
        add_label(box, line, 12, LEVEL_LINE, true);
        auto* bar = static_cast<ProgressBar*>(box.add_child(UIStyle::bar(UIStyle::XP_A, UIStyle::XP_B, 6)));
        // The bar runs from xp_cur to xp_next with the total XP as its value: for 1000, 3000 and
        // 1500 it is a quarter full. The upper end is at least one above the lower, so equal or
        // missing bounds never give an empty range.
        const double low = static_cast<double>(json_int(g, "xp_cur"));
        bar->set_min(low);
        bar->set_max(std::max(static_cast<double>(json_int(g, "xp_next")), low + 1));
        bar->set_value(static_cast<double>(json_int(g, "xp")));
        bar->set_show_percentage(false);
    }
    // 3. The bank.
    HBoxContainer* bank = add_row(box);
    add_label(*bank, fmt("Banco: %lld de ouro", static_cast<long long>(json_int(g, "bank"))), 13, UIStyle::GOLD)
        ->set_h_size_flags(size_flags::EXPAND_FILL);
    // In whole hundreds from 0, so that 1000 is a step; nothing goes out for 0.
    guild_inputs.amount = number_box(*bank, 0, 100'000'000, 100, 1000);
    SpinBox* amount = guild_inputs.amount;
    add_button(*bank, "Depositar", [this, amount, &world, &game, &net] {
        const auto sum = static_cast<std::int64_t>(amount->value());
        if (sum <= 0) {
            return;
        }
        if (game.gold < sum) {
            hud.add_message("Ouro insuficiente.", REFUSAL);
            return;
        }
        // The gold leaves the hero and the hero is saved before the request goes out, so that an
        // interruption in between cannot leave the same gold both in the save and in the bank.
        game.gold -= sum;
        game.stats_changed.emit();
        world.save();
        net.guild("deposit", "", sum);
    });
    if (leader || vice) {
        add_button(*bank, "Sacar", [amount, &net] {
            // Nothing is added to the hero's gold here; the handler only sends the request.
            if (const auto sum = static_cast<std::int64_t>(amount->value()); sum > 0) {
                net.guild("withdraw", "", sum);
            }
        });
    }
    // 4. The newest lines of the guild's log.
    if (const Json& log = json_list(g, "log"); !log.empty()) {
        std::string lines;
        for (std::size_t i = 0; i < log.size() && i < 3; ++i) {
            if (log[i].is_string()) {
                lines += (i > 0 ? "  |  " : "") + log[i].get<std::string>();
            }
        }
        add_label(box, "Últimas movimentações: " + lines, 10, UIStyle::MUTED, true);
    }
    // 5. The leader's emblem and headquarters; 6. the headquarters for the others.
    const std::string hq = json_text(g, "hq");
    if (leader) {
        HBoxContainer* row = add_row(box);
        add_label(*row, "Emblema:", 12);
        // An emblem is shape * 16 + colour. 37 selects shape 37 / 16 = 2 and colour 37 % 16 = 5,
        // and "Usar" sends 2 * 16 + 5 = 37 again. A missing or negative emblem counts as 0.
        const std::int64_t emblem = std::max<std::int64_t>(json_int(g, "emblem", 0), 0);
        auto* shape = row->add<OptionButton>();
        for (const char* shape_name : Creature::EMBLEM_SHAPES) {
            shape->add_item(shape_name);
        }
        // The remainders keep the selection within 0 to 5 for the shape and 0 to 7 for the colour:
        // 110 gives 6 and 14, which become 0 and 6.
        shape->select(static_cast<int>((emblem / 16) % 6));
        auto* colour = row->add<OptionButton>();
        for (const char* colour_name : EMBLEM_COLOUR_NAMES) {
            colour->add_item(colour_name);
        }
        colour->select(static_cast<int>((emblem % 16) % 8));
        add_button(*row, "Usar", [shape, colour, &net] {
            // A negative index, meaning nothing selected, is sent as 0.
            net.guild("emblem", "", std::max(shape->selected(), 0) * 16 + std::max(colour->selected(), 0));
        });
        HBoxContainer* seat = add_row(box);
        add_label(*seat,
                  hq.empty() ? fmt("Sede: nenhuma (guilda nível %d+: a casa que você alugou vira de todos)", Net::GUILD_HQ_LEVEL)
                             : "Sede: casa " + hq,
                  12, UIStyle::TEXT)
            ->set_h_size_flags(size_flags::EXPAND_FILL);
        // The house is found by comparing the owner's name with the hero's, and the first match
        // wins. No match leaves the id empty, and the button to make it the headquarters is not
        // built.
        std::string own_house;
        for (const auto& [id, entry] : net.eco().house_owners().items()) {
            if (entry.is_object() && json_text(entry, "owner_name") == game.char_name) {
                own_house = id;
                break;
            }
        }
        // A rented house other than the present headquarters comes first, so such a leader is
        // offered the change and not the undoing. "Desfazer sede" appears only when there is a
        // headquarters and no other house to put in its place.
        if (!own_house.empty() && own_house != hq) {
            add_button(*seat, "Tornar a minha casa sede", [own_house, &net] { net.guild("hq", own_house); });
        } else if (!hq.empty()) {
            // The empty id is what asks for the headquarters to be given up.
            add_button(*seat, "Desfazer sede", [&net] { net.guild("hq", ""); });
        }
    } else if (!hq.empty()) {
        add_label(box, "Sede da guilda: casa " + hq + " (todos os membros entram).", 12, UIStyle::MUTED);
    }
    // 7. The way home.
    if (!hq.empty()) {
        Button* recall = add_button(box, "Voltar à sede", [this, hq, &world] {
            // An empty answer means the recall went through; otherwise it is the text to show, and
            // the window stays open.
            if (const std::string refusal = world.recall_hq(hq); !refusal.empty()) {
                hud.add_message(refusal, REFUSAL);
                return;
            }
            guild_window.panel->hide();
        });
        recall->set_tooltip_text("Leva você para dentro da sede da guilda. Fora de combate, a cada 5 minutos.");
    }
    // 8. The members.
    add_label(box,
              fmt("Membros: %zu de %lld vagas (as vagas crescem com o nível da guilda, até 100)", members.size(),
                  static_cast<long long>(json_int(g, "slots", 20))),
              12, UIStyle::MUTED);
    for (const Json& member : members) {
        const std::string who = json_text(member, "name");
        const std::string their_rank = json_text(member, "rank");
        HBoxContainer* row = add_row(box);
        add_label(*row, "●", 13, json_bool(member, "online") ? ONLINE_DOT : OFFLINE_DOT);
        add_label(*row, who + " — " + their_rank, 12)->set_h_size_flags(size_flags::EXPAND_FILL);
        // The hero's own row and the leader's get no buttons. A vice-leader can thus ask to expel
        // anyone else, other vice-leaders included.
        if (who == game.char_name || their_rank == LEADER) {
            continue;
        }
        if (leader) {
            Button* change = add_button(*row, "Cargo", [who, their_rank, &net] { net.guild("rank", who, next_rank(their_rank)); });
            change->set_tooltip_text("Alterna entre Vice-líder, Oficial e Membro");
        }
        if (leader || vice) {
            add_button(*row, "Expulsar", [who, &net] { net.guild("kick", who); });
        }
    }
    // 9. Invitations.
    if (leader || vice || officer) {
        HBoxContainer* row = add_row(box);
        guild_inputs.invite = row->add<LineEdit>();
        guild_inputs.invite->set_placeholder("Nome do jogador");
        guild_inputs.invite->set_h_size_flags(size_flags::EXPAND_FILL);
        LineEdit* field = guild_inputs.invite;
        add_button(*row, "Convidar", [field, &net] { net.guild("invite", field->text()); });
    }
    // 10. Wars.
    box.add_child(UIStyle::title("Guerras", 14, UIStyle::GOLD));
    const Json& wars = json_list(g, "wars");
    if (wars.empty()) {
        add_label(box, "Nenhuma guerra. Em guerra, membros das duas guildas se atacam sem marca de PK.", 11,
                  UIStyle::MUTED, true);
    }
    for (const Json& war : wars) {
        std::string line = fmt("contra %s: %lld x %lld (vence quem chegar a %lld)", json_text(war, "guild").c_str(),
                               static_cast<long long>(json_int(war, "us")), static_cast<long long>(json_int(war, "them")),
                               static_cast<long long>(json_int(war, "goal")));
        if (const std::int64_t until = json_int(war, "until"); until > 0) {
            // The time left is reckoned from the record's own "now", so a wrong local clock does
            // not matter, but it stands still until the next record. 200000 seconds show as 2d 7h,
            // and a deadline already past shows as 0d 0h.
            const std::int64_t left = std::max<std::int64_t>(0, until - json_int(war, "now"));
            line += fmt(" • faltam %lldd %lldh", static_cast<long long>(left / 86400),
                        static_cast<long long>((left % 86400) / 3600));
        }
        if (const std::int64_t wager = json_int(war, "wager"); wager > 0) {
            line += fmt(" • aposta %lld", static_cast<long long>(wager));
        }
        add_label(box, line, 12, WAR_LINE, true);
    }
    // 11. Offers.
    for (const Json& offer : json_list(g, "war_offers")) {
        const std::string other = json_text(offer, "guild");
        const std::int64_t wager = json_int(offer, "wager");
        HBoxContainer* row = add_row(box);
        add_label(*row,
                  fmt("%s declarou guerra (%lld mortes em até %lld dias, aposta %lld)", other.c_str(),
                      static_cast<long long>(json_int(offer, "goal")), static_cast<long long>(json_int(offer, "days")),
                      static_cast<long long>(wager)),
                  12, OFFER_LINE)
            ->set_h_size_flags(size_flags::EXPAND_FILL);
        if (leader) {
            // The goal goes out as 0, while the offer's wager is sent back with the acceptance.
            // Other ranks see the offer without these buttons.
            add_button(*row, "Aceitar", [other, wager, &net] { net.guild_war("accept_war", other, 0, wager); }, true);
            add_button(*row, "Recusar", [other, &net] { net.guild("refuse_war", other); });
        }
    }
    // 12. The leader's declaration.
    if (leader) {
        HBoxContainer* row = add_row(box);
        guild_inputs.enemy = row->add<LineEdit>();
        guild_inputs.enemy->set_placeholder("Guilda inimiga");
        guild_inputs.enemy->set_h_size_flags(size_flags::EXPAND_FILL);
        // The upper limit must stay below 1000, because the declaration packs goal and days into
        // one number.
        guild_inputs.goal = number_box(*row, 5, 500, 5, 50);
        guild_inputs.goal->set_tooltip_text("Mortes para vencer");
        guild_inputs.days = number_box(*row, 1, 14, 1, 7);
        guild_inputs.days->set_suffix("dias");
        guild_inputs.days->set_tooltip_text("Prazo: quando acabar, vence quem tiver mais mortes");
        HBoxContainer* stake = add_row(box);
        add_label(*stake, "Aposta (0 = amistosa, mínimo 50.000):", 12);
        guild_inputs.wager = number_box(*stake, 0, 10'000'000, 10'000, 0);
        // A copy of the pointers, because the member is reset and pointed at new fields on each
        // fill.
        const GuildInputs in = guild_inputs;
        add_button(*stake, "Declarar guerra", [this, in, &net] {
            const auto wager = static_cast<std::int64_t>(in.wager->value());
            // The box steps by 10,000, so 10,000 to 40,000 can be picked and are turned down here;
            // 0 passes as a friendly war.
            if (wager > 0 && wager < MIN_WAGER) {
                hud.add_message("A aposta mínima é 50.000 (ou 0 para guerra amistosa).", REFUSAL);
                return;
            }
            const auto goal = static_cast<std::int64_t>(in.goal->value());
            const auto days = static_cast<std::int64_t>(in.days->value());
            // Goal and days share one number: 50 kills in 7 days go out as 50 + 7 * 1000 = 7050.
            net.guild_war("war", in.enemy->text(), goal + days * 1000, wager);
        });
    }
    // 13. Leaving.
    add_button(box, "Sair da guilda", [&net] { net.guild("leave"); });
    // The box must be visible again before the refit, or the window would be measured without its
    // new rows.
    filling.done();
    hud._refit(*guild_window.panel);
}

}  // namespace quelmar
