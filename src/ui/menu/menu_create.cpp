// Character creation (class cards, look picker, game start) and the credits panel.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "data/classes.hpp"
#include "engine/files.hpp"
#include "engine/text.hpp"
#include "map/pack_paths.hpp"
#include "map/sprite_cache.hpp"
#include "ui/menu/menu.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

namespace {

// Entries are matched to classes by position alone: _build_create passes the index of a class in
// Classes::ORDER and _card looks up the line with it. Reordering ORDER means reordering these
// lines, and a fifth class needs a fifth entry.
constexpr std::array<std::string_view, 4> WEAPON_LINES{"Espada e escudo", "Arco e flecha", "Varinha arcana",
                                                       "Bastão natural"};
constexpr std::string_view SPELL_GOLD = "#dcb062";

// Compares with a tolerance because the channels are floats. One step of an 8-bit channel is about
// 0.0039 and still matches, while two steps, about 0.0078, do not. Alpha is not compared.
bool colours_match(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.005f && std::abs(a.g - b.g) < 0.005f && std::abs(a.b - b.b) < 0.005f;
}

// This split decides three things that must agree: which picker _build_pick lays out, what
// _refresh_preview draws, and which field of the game _start fills in. Classes outside it choose a
// robe instead of colours.
bool picks_colours(std::string_view cls_key) { return cls_key == "guerreiro" || cls_key == "arqueiro"; }

// Gives the look a class wears when the player has picked no robe. An unknown key gives 0, the
// same value cur_robe uses for "nothing picked".
int own_robe(std::string_view cls_key) {
    const ClassDef* cls = Classes::CLASSES.find(cls_key);
    return cls != nullptr ? cls->look : 0;
}

std::unique_ptr<PanelContainer> window_frame(std::string name) {
    auto panel = std::make_unique<CachedPanel>(std::move(name));
    panel->add_theme_stylebox_override("panel", UIStyle::frame("window"));
    return panel;
}

// Each call of put replaces the first "%d" still left, so the numbers land in argument order:
// "Vida %d  •  Mana %d" with 150 and 35 becomes "Vida 150  •  Mana 35". A number with no
// placeholder left is dropped, and a third placeholder would stay in the text.
std::string format_int(std::string_view pattern, int a, int b) {
    std::string out(pattern);
    const auto put = [&out](int v) {
        if (const auto at = out.find("%d"); at != std::string::npos) {
            out.replace(at, 2, std::to_string(v));
        }
    };
    put(a);
    put(b);
    return out;
}

}  // namespace

// Finds the entry with the smallest squared RGB distance; the square root is not needed to rank
// distances, and alpha is ignored. For red 0.5, an entry with red 0.4 (distance 0.01) beats one
// with red 0.7 (0.04) when the other channels are equal.
int Menu::nearest_palette(Color c) {
    int best = 0;
    // A negative distance cannot occur, so -1 marks that nothing has been measured yet and the
    // first entry is taken. After that the strict comparison keeps the earlier entry on a tie.
    float best_d = -1;
    for (std::size_t i = 0; i < PALETTE.size(); ++i) {
        const Color& p = PALETTE[i];
        const float d = (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The key must exist in Classes::CLASSES, because the lookup result is dereferenced at once, and
// index must be a valid position in WEAPON_LINES. The card is returned to the caller, which has to
// put it in the tree.
std::unique_ptr<Control> Menu::_card(std::string_view cls_key, int index) {
    const ClassDef& cls = *Classes::CLASSES.find(cls_key);
    auto card = std::make_unique<PanelContainer>("Card_" + std::string(cls_key));
    card->add_theme_stylebox_override("panel", UIStyle::frame("card"));
    card->set_custom_minimum_size({172, 210});
    auto* column = card->add<VBoxContainer>();
    column->set_separation(4);
    // The column, the picture and the labels all ignore the mouse, so a press anywhere on the card
    // reaches the handler on the card itself.
    column->set_mouse_filter(MouseFilter::ignore);
    auto* picture = column->add<TextureRect>();
    picture->set_expand(true);
    picture->set_stretch(TextureRect::Stretch::keep_aspect_centered);
    picture->set_custom_minimum_size({124, 124});
    picture->set_h_size_flags(size_flags::SHRINK_CENTER);
    picture->set_mouse_filter(MouseFilter::ignore);
    UIStyle::south_picture(_services.things.sprite_cache().textures, _services.things.build_outfit(cls.look, std::vector<Color>(cls.colors.begin(), cls.colors.end())),
                  *picture);
    const auto line = [&](std::unique_ptr<Label> label) {
        label->set_horizontal_alignment(HAlign::center);
        label->set_mouse_filter(MouseFilter::ignore);
        column->add_child(std::move(label));
    };
    line(UIStyle::title(std::string(cls.name), 19, {1, 0.9f, 0.7f}));
    line(UIStyle::label(format_int("Vida %d  •  Mana %d", cls.hp, cls.mana), 11, UIStyle::MUTED));
    line(UIStyle::label(std::string(WEAPON_LINES[static_cast<std::size_t>(index)]), 11, UIStyle::GOLD));
    // The key is copied into a string of its own, since cls_key is a view and the handler runs
    // long after this call has returned. Turning the wheel over a card selects it just as a press
    // does.
    card->on_gui_input = [this, key = std::string(cls_key)](InputEvent& event) {
        if ((event.type == InputEvent::Type::mouse_button && event.pressed) ||
            event.type == InputEvent::Type::mouse_wheel) {
            _select(key);
            event.handled = true;
        }
    };
    // These maps hold plain pointers without ownership. _select uses cards to move the highlight
    // and _refresh_preview uses card_tex to redraw the figure, so both must be filled before the
    // first _select.
    cards[std::string(cls_key)] = card.get();
    card_tex[std::string(cls_key)] = picture;
    return card;
}

// Builds the whole panel hidden and ends by selecting a class. The order matters: _select writes
// to the cards, desc_lbl and pick_box without checking that they exist, so they are all created
// before that last call.
void Menu::_build_create() {
    auto panel = window_frame("Create");
    auto* column = panel->add<VBoxContainer>();
    column->set_separation(12);
    column->set_alignment(BoxContainer::Alignment::center);
    auto heading = UIStyle::title("Criar Personagem", 26, UIStyle::GOLD);
    heading->set_horizontal_alignment(HAlign::center);
    column->add_child(std::move(heading));

    auto* name_row = column->add<HBoxContainer>();
    name_row->set_alignment(BoxContainer::Alignment::center);
    auto name_label = UIStyle::label("Nome:", 15);
    name_label->set_vertical_alignment(VAlign::center);
    name_row->add_child(std::move(name_label));
    name_edit = name_row->add<LineEdit>("Name");
    name_edit->set_placeholder("Nome do herói");
    name_edit->set_max_length(NAME_LIMIT);
    name_edit->set_custom_minimum_size({260, 0});
    // The handler reads name_warn when the text changes, not when it is connected, which is why
    // the label may be created a few lines further down.
    name_edit->keep(name_edit->text_changed.connect([this](const std::string&) { name_warn->hide(); }));
    name_edit->keep(name_edit->text_submitted.connect([this](const std::string&) { _start(); }));

    auto warn = UIStyle::label("", 12, {1, 0.55f, 0.45f});
    warn->set_horizontal_alignment(HAlign::center);
    warn->hide();
    // add_child takes the ownership and hands back a plain pointer to the base type; the cast
    // restores the type that _start needs to set the warning text.
    name_warn = static_cast<Label*>(column->add_child(std::move(warn)));

    auto* card_row = column->add<HBoxContainer>();
    card_row->set_separation(10);
    card_row->set_alignment(BoxContainer::Alignment::center);
    for (std::size_t i = 0; i < Classes::ORDER.size(); ++i) {
        card_row->add_child(_card(Classes::ORDER[i], static_cast<int>(i)));
    }
    desc_lbl = column->add<RichTextLabel>();
    desc_lbl->set_fit_content(true);
    desc_lbl->set_custom_minimum_size({700, 70});
    desc_lbl->add_theme_font_size_override("normal_font_size", 14);
    desc_lbl->add_theme_font_size_override("font_size", 14);
    pick_box = column->add<VBoxContainer>("Picker");
    pick_box->set_separation(5);

    auto* buttons = column->add<HBoxContainer>();
    buttons->set_separation(12);
    buttons->set_alignment(BoxContainer::Alignment::center);
    auto back = UIStyle::button("Voltar");
    back->set_custom_minimum_size({140, 40});
    back->keep(back->pressed.connect([this] { _show(main_box); }));
    buttons->add_child(std::move(back));
    auto go = UIStyle::button("Começar Aventura", true);
    go->set_custom_minimum_size({220, 40});
    go->add_theme_font_size_override("font_size", 16);
    go->keep(go->pressed.connect([this] { _start(); }));
    buttons->add_child(std::move(go));

    panel->hide();
    create_box = static_cast<Control*>(add_child(std::move(panel)));
    // The panel is already hidden here, so the visibility test at the end of _select fails and no
    // _show is scheduled while the menu is being put together.
    _select("guerreiro");
}

// Makes a class current and brings everything that depends on it into line: card frames,
// description, colours, robe, picker and preview. It starts again from the class's defaults, so
// selecting the current class a second time discards the colours or robe picked for it.
void Menu::_select(std::string_view cls_key) {
    const ClassDef* cls = Classes::CLASSES.find(cls_key);
    // Being defined is not enough: a class that is missing from ORDER has no card and is refused
    // too. Returning before selected is touched keeps the previous choice intact.
    if (cls == nullptr || std::find(Classes::ORDER.begin(), Classes::ORDER.end(), cls_key) == Classes::ORDER.end()) {
        std::cerr << "Menu: --class= names no playable class: \"" << cls_key << "\"\n";
        return;
    }
    selected = std::string(cls_key);
    // All the frames are set again, not just the new one, so the card that was lit before loses
    // its highlight without anyone having to remember it.
    for (auto& [key, card] : cards) {
        card->add_theme_stylebox_override("panel", UIStyle::frame(key == selected ? "card_on" : "card"));
    }
    std::string spells;
    // Lists at most four spells. A class with two shows two, and one with none leaves the heading
    // with nothing after it.
    const std::size_t shown = std::min<std::size_t>(4, cls->spells.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const SpellDef& sp = cls->spells[i];
        if (i > 0) {
            spells += ", ";
        }
        // The name is escaped because it is placed inside markup, where a bracket in it could be
        // read as a tag. A spell X learned at level 8 gives a gold X followed by "(nv 8)".
        spells += "[color=" + std::string(SPELL_GOLD) + "]" + RichTextLabel::escape(sp.name) + "[/color] (nv " +
                  std::to_string(sp.lvl) + ")";
    }
    desc_lbl->set_text("[center]" + RichTextLabel::escape(cls->desc) + "\n[color=#a8a8b8]Magias:[/color] " + spells +
                       "\n[color=" + std::string(SPELL_GOLD) +
                       "]Você começa como Aprendiz e confirma a vocação no nível 8 com o Capitão Brann.[/color]"
                       "[/center]");
    for (std::size_t i = 0; i < cur_colors.size(); ++i) {
        // The class colours are snapped to palette entries so that _build_pick can find a swatch
        // to mark as current. The figure is then drawn with the snapped colours, which may differ
        // slightly from those _card used. cls->colors must have at least as many entries as
        // cur_colors.
        cur_colors[i] = PALETTE[static_cast<std::size_t>(nearest_palette(cls->colors[i]))];
    }
    // Zero stands for "no robe picked"; _build_pick and _refresh_preview then fall back to the
    // class's own look.
    cur_robe = 0;
    _build_pick();
    _refresh_preview();
    if (create_box != nullptr && create_box->is_visible() && !_building) {
        _schedule([this] { _show(create_box); });
    }
}

// Throws away the old rows and builds new ones from selected, cur_colors and cur_robe. The marks
// on the buttons are not updated in place, so whoever changes one of those values has to call this
// again.
void Menu::_build_pick() {
    for (Control* row : pick_box->child_controls()) {
        pick_box->remove_child(row);
    }
    if (picks_colours(selected)) {
        // The position in PARTS is also the index into cur_colors, here and in the click handler,
        // so the two must keep the same order and PARTS must not be the longer one.
        for (std::size_t part = 0; part < PARTS.size(); ++part) {
            auto* row = pick_box->add<HBoxContainer>();
            row->set_separation(4);
            row->set_alignment(BoxContainer::Alignment::center);
            auto name = UIStyle::label(std::string(PARTS[part]), 12, UIStyle::MUTED);
            name->set_custom_minimum_size({56, 0});
            name->set_vertical_alignment(VAlign::center);
            row->add_child(std::move(name));
            for (const Color colour : PALETTE) {
                auto* swatch = row->add<Button>();
                swatch->set_focus_mode(FocusMode::none);
                swatch->set_custom_minimum_size({22, 18});
                const bool current = colours_match(colour, cur_colors[part]);
                // Makes a fresh style on every call, so the border of one state or swatch can
                // differ from the others while the fill stays the swatch's own colour.
                const auto box = [&](Color border, float width) {
                    auto s = std::make_shared<StyleBoxFlat>();
                    s->bg_color = colour;
                    s->set_corner_radius_all(4);
                    s->border_color = border;
                    s->set_border_width_all(width);
                    return s;
                };
                swatch->add_theme_stylebox_override("normal", current ? box(UIStyle::GOLD, 2) : box({0, 0, 0, 0.6f}, 1));
                // Hover and press turn the border white but keep its width, 2 for the current
                // swatch and 1 for the rest.
                swatch->add_theme_stylebox_override("hover", box({1, 1, 1, 1}, current ? 2 : 1));
                swatch->add_theme_stylebox_override("pressed", box({1, 1, 1, 1}, current ? 2 : 1));
                // part and colour are captured by value because the loop variables are gone by the
                // time the button is pressed.
                swatch->keep(swatch->pressed.connect([this, part, colour] {
                    _pick_color(static_cast<int>(part), colour);
                }));
            }
        }
        return;
    }
    auto* row = pick_box->add<HBoxContainer>();
    row->set_separation(8);
    row->set_alignment(BoxContainer::Alignment::center);
    auto robe_label = UIStyle::label("Manto", 12, UIStyle::MUTED);
    robe_label->set_vertical_alignment(VAlign::center);
    row->add_child(std::move(robe_label));
    // With no robe picked, the button of the class's own look is lit. If that look is not among
    // ROBE_LOOKS, no button is lit until the player picks one.
    const int lit = cur_robe > 0 ? cur_robe : own_robe(selected);
    for (const int look : Game::ROBE_LOOKS) {
        auto* robe = row->add<Button>("", "Robe_" + std::to_string(look));
        robe->set_focus_mode(FocusMode::none);
        robe->set_custom_minimum_size({56, 56});
        auto style = look == lit ? UIStyle::panel(8, {0.16f, 0.14f, 0.1f, 0.98f}, UIStyle::GOLD, 2, false)
                                 : UIStyle::panel(8, UIStyle::BG2, {1, 1, 1, 0.08f}, 1, false);
        style->set_content_margin_all(2);
        // One style object serves all four states, so the robe buttons look the same under the
        // pointer and only the gold frame tells the chosen one apart.
        for (const std::string_view state : {"normal", "hover", "pressed", "disabled"}) {
            robe->add_theme_stylebox_override(state, style);
        }
        auto* picture = robe->add<TextureRect>();
        picture->set_anchors_and_offsets_preset(LayoutPreset::full_rect);
        picture->set_expand(true);
        picture->set_stretch(TextureRect::Stretch::scale);
        picture->set_mouse_filter(MouseFilter::ignore);
        UIStyle::south_picture(_services.things.sprite_cache().textures, _services.things.build_outfit(look), *picture);
        robe->keep(robe->pressed.connect([this, look] { _pick_robe(look); }));
    }
}

// part must be a valid index into cur_colors; it is not checked. The value is stored first because
// both calls after it read cur_colors.
void Menu::_pick_color(int part, Color color) {
    cur_colors[static_cast<std::size_t>(part)] = color;
    _build_pick();
    _refresh_preview();
}

// Picking the class's own robe stores its look rather than 0. The same button is lit either way,
// but _start then passes on that number.
void Menu::_pick_robe(int look) {
    cur_robe = look;
    _build_pick();
    _refresh_preview();
}

// Redraws the figure on the selected card and leaves the other cards with the picture they last
// had.
void Menu::_refresh_preview() {
    const ClassDef* cls = Classes::CLASSES.find(selected);
    if (cls == nullptr) {
        return;
    }
    const bool robe = !picks_colours(selected);
    // Robe classes change their look and keep the class colours; colour classes keep their look
    // and use the picked colours. A leftover cur_robe therefore has no effect on a colour class.
    const int look = robe && cur_robe > 0 ? cur_robe : cls->look;
    const std::vector<Color> colours = robe ? std::vector<Color>(cls->colors.begin(), cls->colors.end())
                                            : std::vector<Color>(cur_colors.begin(), cur_colors.end());
    if (auto it = card_tex.find(selected); it != card_tex.end()) {
        UIStyle::south_picture(_services.things.sprite_cache().textures, _services.things.build_outfit(look, colours), *it->second);
    }
}

// Turns the choices on the panel into a new hero and enters the world. The button and Enter in the
// name field lead here, and so does _on_login when it starts a hero by itself.
void Menu::_start() {
    const std::string name(trim(name_edit->text()));
    // The length is counted in characters after trimming, not in bytes: " Zé " is two characters,
    // though three bytes in UTF-8, and is refused, while "Zoé" passes.
    if (utf8_length(name) < 3) {
        name_warn->set_text(std::string(NAME_WARNING));
        name_warn->show();
        if (name_edit->is_inside_tree()) {
            name_edit->grab_focus();
        }
        _click();
        return;
    }
    Game& game = _services.game;
    // This comes first because the lines below write over the state it sets up. The hero begins as
    // "aprendiz"; the class chosen on the cards is kept in planned_class.
    game.new_game(name, "aprendiz");
    game.planned_class = selected;
    if (picks_colours(selected)) {
        game.custom_colors.assign(cur_colors.begin(), cur_colors.end());
    } else {
        game.robe_look = cur_robe;
    }
    if (_args.has("--nointro")) {
        game.seen_intro = true;
    }
    if (const std::string lvl = _args.value("--lvl="); !lvl.empty()) {
        int n = 0;
        const auto [end, ec] = std::from_chars(lvl.data(), lvl.data() + lvl.size(), n);
        // The whole value must be a number of at least 1. "12" is accepted, while "12x", "0", "-3"
        // and a number too large for an int are skipped without a message.
        if (ec == std::errc() && end == lvl.data() + lvl.size() && n >= 1) {
            game.level = n;
            game.xp = Game::xp_for(n);
            game.gold = 50000;
            // Health and mana are filled after the level has been set, so the maximums are asked
            // of a hero who already has it.
            game.hp = game.max_hp();
            game.mana = game.max_mana();
        }
    }
    if (online_mode) {
        _services.net.set_online(true);
    } else {
        // An offline hero is saved before the world loads. A failed save is logged and the game
        // starts all the same. Online, no local save is written here.
        if (const std::string error = game.save_game(); !error.empty()) {
            std::cerr << "Menu: the new hero was not saved: " << error << '\n';
        }
    }
    _go_world();
}

// Collects the bullet items of a text: "- Pixel" and "* Pixel", indented or not, both give
// "Pixel", while headings, plain lines and "-Pixel" without the space are passed over.
std::vector<std::string> Menu::author_names(std::string_view text) {
    std::vector<std::string> names;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        const std::string_view t = trim(line);
        if (t.starts_with("- ") || t.starts_with("* ")) {
            if (const std::string_view name = trim(t.substr(2)); !name.empty()) {
                // The view points into line, which the next getline overwrites, so the name has to
                // be copied into the list here.
                names.emplace_back(name);
            }
        }
    }
    return names;
}

// Names are joined with commas, so A and B become "A, B". With an empty list the text points the
// reader to the authors file instead. Names and path are both escaped because they end up inside
// markup.
std::string Menu::credits_markup(const std::vector<std::string>& names, std::string_view authors_path) {
    std::string who;
    for (const std::string& name : names) {
        who += (who.empty() ? "" : ", ") + RichTextLabel::escape(name);
    }
    if (who.empty()) {
        who = "veja " + RichTextLabel::escape(authors_path);
    }
    // This only opens the colour tag. The text that follows each use has to close it with
    // "[/color]", or the gold runs on into the next section.
    const std::string gold = "[color=" + std::string(SPELL_GOLD) + "]";
    return "[center][b]Quelmar Online[/b]\n"
           "Feito com o motor do próprio jogo (C++20 e SDL2)\n\n" +
           gold +
           "Gráficos[/color]\n"
           "quelmar-forge: todos os sprites, efeitos e ícones desenhados em código pelo próprio jogo\n\n" +
           gold +
           "Sons[/color]\n"
           "Efeitos sonoros: sintetizados pelo próprio jogo\n"
           "Música: composta e sintetizada pelo próprio jogo\n\n"
           "[color=#a8a8b8]Artistas do quelmar-forge:[/color]\n"
           "[font_size=11]" +
           who + "[/font_size][/center]";
}

void Menu::_build_credits() {
    auto panel = window_frame("Credits");
    auto* column = panel->add<VBoxContainer>();
    column->set_separation(10);
    auto heading = UIStyle::title("Créditos", 26, UIStyle::GOLD);
    heading->set_horizontal_alignment(HAlign::center);
    column->add_child(std::move(heading));
    const std::filesystem::path authors = data_dir() / pack_paths::AUTHORS_FILE;
    const auto text = read_file(authors);
    credits_text = column->add<RichTextLabel>();
    credits_text->set_fit_content(true);
    credits_text->set_custom_minimum_size({560, 0});
    // An authors file that cannot be read is treated like one without names, so the panel is still
    // built and shows the path.
    credits_text->set_text(credits_markup(text ? author_names(*text) : std::vector<std::string>{}, authors.string()));
    auto back = UIStyle::button("Voltar");
    back->set_custom_minimum_size({140, 38});
    back->set_h_size_flags(size_flags::SHRINK_CENTER);
    back->keep(back->pressed.connect([this] { _show(main_box); }));
    column->add_child(std::move(back));
    credits_box = static_cast<Control*>(add_child(std::move(panel)));
}

}  // namespace quelmar
