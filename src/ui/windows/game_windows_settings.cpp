// The settings window: preferences that take effect at once, the doors to the key and friends
// windows, saving and the way back to the title. Built once; each opening shows the settings
// as they are then, changed elsewhere (a developer option, a key) or not.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sfx.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "game/game.hpp"
#include "game/settings.hpp"
#include "ui/windows/game_windows.hpp"
#include "ui/ui_style.hpp"
#include "ui/windows/window_list.hpp"
#include "world/world.hpp"

namespace quelmar {

namespace {

// The clamp comes before the scaling, so a component outside 0 to 1 ends at 0 or 255 and can't
// wrap in the cast to eight bits. Rounding is to the nearest step: 0.5 gives 127.5 and so 128.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The colour's own alpha is dropped: the pixels of the switch are written fully opaque.
Rgba8 opaque(Color c) { return Rgba8{channel(c.r), channel(c.g), channel(c.b), 255}; }

// One entry of a drop-down: label is what the player reads, value is the string compared with and
// written to the setting. A label can be reworded freely; a changed value no longer matches a
// setting that holds the old one.
struct Choice {
    const char* label;
    const char* value;
};

constexpr Choice TOUCH_CHOICES[] = {{"Automático", "auto"}, {"Ligados", "on"}, {"Desligados", "off"}};
constexpr Choice LOOT_CHOICES[] = {{"Tudo", "tudo"}, {"Ouro e itens marcados", "marcados"}, {"Nada (pegar no corpo)", "nada"}};

constexpr const char* LOOT_TIP =
    "O que vai direto para a mochila quando um monstro morre. O resto fica no corpo por 45 s: clique nele para "
    "pegar (e marque com ★ o que o auto-loot deve pegar sempre).";

}  // namespace

// Draws a pill by distance. Each pixel's centre is measured to the nearest point of a horizontal
// spine at half height, which stops r short of both ends, and is filled when that is at most r.
// For an image of 30 by 16, say, r is 8, the spine runs from x 8 to 22, and the knob's centre is
// at 22 when on and 8 when off. Pixels outside the pill are never written.
Image GameWindows::_switch_tex(bool on) {
    Image image(SWITCH_W, SWITCH_H);
    constexpr double r = SWITCH_H / 2.0;
    const double knob = on ? SWITCH_W - r : r;
    for (int y = 0; y < SWITCH_H; ++y) {
        for (int x = 0; x < SWITCH_W; ++x) {
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            const double ax = std::clamp(cx, r, SWITCH_W - r);
            if (std::hypot(cx - ax, cy - r) <= r) {
                image.set_pixel(x, y, opaque(on ? SWITCH_ON : SWITCH_OFF));
            }
            // Tested after the track, so the knob's colour replaces it; the radius is 2.5 pixels
            // smaller, which leaves a rim of track round the knob.
            if (std::hypot(cx - knob, cy - r) <= r - 2.5) {
                image.set_pixel(x, y, opaque(SWITCH_KNOB));
            }
        }
    }
    return image;
}

// Both pictures are made on the first call, whichever is asked for, and then shared by every
// switch. The returned reference is to a static, so it stays valid after the call.
const std::shared_ptr<Texture>& GameWindows::_switch_texture(bool on) {
    static const std::shared_ptr<Texture> on_tex = Texture::from_image(_switch_tex(true));
    static const std::shared_ptr<Texture> off_tex = Texture::from_image(_switch_tex(false));
    return on ? on_tex : off_tex;
}

// Adds a row of title, slider and percentage. The value travels two ways: read fills the controls
// now and at each later refresh through _settings_shown, while change runs when the slider reports
// a new value.
void GameWindows::_slider(VBoxContainer& box, const std::string& title, double low, double high, double step,
                          std::function<double()> read, std::function<void(double)> change) {
    auto* row = box.add<HBoxContainer>();
    row->set_separation(10);
    auto* name = static_cast<Label*>(row->add_child(UIStyle::label(title, 12)));
    name->set_h_size_flags(size_flags::EXPAND_FILL);
    auto* slider = row->add<HSlider>();
    slider->set_min(low);
    slider->set_max(high);
    slider->set_step(step);
    slider->set_custom_minimum_size({170, 20});
    // Rounded, not truncated: 0.29 * 100 comes out just under 29 in floating point, and a plain
    // cast would show 28%.
    const auto percent = [](double v) {
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(v * 100)));
        return std::string(text);
    };
    auto* shown = static_cast<Label*>(row->add_child(UIStyle::label("", 12, UIStyle::GOLD)));
    shown->set_custom_minimum_size({44, 0});
    shown->set_horizontal_alignment(HAlign::right);
    // Setting the value without a signal keeps a refresh from calling change and writing the
    // preference back. The closure holds bare pointers to the row's controls, so its entry in
    // _settings_shown must not be run once they are gone.
    const auto show = [slider, shown, percent, read = std::move(read)] {
        const double v = read();
        slider->set_value_no_signal(v);
        shown->set_text(percent(v));
    };
    show();
    _settings_shown.push_back(show);
    slider->keep(slider->value_changed.connect([shown, percent, change = std::move(change)](double v) {
        shown->set_text(percent(v));
        change(v);
    }));
}

// The on/off counterpart of _slider, with the same read and change pair. The button is flat and
// left-aligned, and the switch picture is its icon.
Button* GameWindows::_check(VBoxContainer& box, const std::string& title, std::function<bool()> read,
                            std::function<void(bool)> change) {
    auto* button = static_cast<Button*>(box.add_child(UIStyle::button(title)));
    button->add_theme_font_size_override("font_size", 12);
    button->set_flat(true);
    button->set_alignment(HAlign::left);
    button->set_toggle_mode(true);
    // The silent press does not run the toggled handler, so the icon has to be set here as well or
    // it would keep the old state.
    const auto show = [button, read = std::move(read)] {
        const bool on = read();
        button->set_pressed_no_signal(on);
        button->set_icon(_switch_texture(on));
    };
    show();
    _settings_shown.push_back(show);
    button->keep(button->toggled.connect([button, change = std::move(change)](bool on) {
        button->set_icon(_switch_texture(on));
        change(on);
    }));
    return button;
}

// Does nothing once the panel exists or while there is no world. The handlers hold references to
// the world and its preferences, so both must outlive the controls and the entries in
// _settings_shown.
void GameWindows::_build_settings() {
    if (settings.panel != nullptr || hud.world == nullptr) {
        return;
    }
    World& world = *hud.world;
    Settings& prefs = world.settings();
    settings = hud._window("Configurações", 460);
    // On a short screen the rows scroll under the title.
    auto* body = settings.content->add<ScrollContainer>();
    body->set_fit_content(true);
    settings.yielding = body;
    VBoxContainer& box = *body->add<VBoxContainer>();
    box.set_separation(8);
    // The click is played after the new volume is stored and applied, so each change gives the
    // player a sound to judge it by.
    _slider(box, "Volume dos efeitos", 0.0, 1.0, 0.05, [&prefs] { return prefs.sfx_volume; }, [&world, &prefs](double v) {
        prefs.sfx_volume = v;
        prefs.apply();
        world.sfx().play("click", 0);
    });
    _slider(box, "Volume da música", 0.0, 1.0, 0.05, [&prefs] { return prefs.music_volume; }, [&prefs](double v) {
        prefs.music_volume = v;
        prefs.apply();
    });
    _check(box, "Passos (som muda com o chão)", [&prefs] { return prefs.footsteps; }, [&prefs](bool on) {
        prefs.footsteps = on;
        prefs.apply();
    });
    _slider(box, "Escala da interface", Settings::HUD_SCALE_MIN, Settings::HUD_SCALE_MAX, 0.05,
            [&prefs] { return prefs.hud_scale; }, [&prefs](double v) {
                prefs.hud_scale = v;
                prefs.apply();
            });
    _check(box, "Números de dano", [&prefs] { return prefs.show_damage; }, [&prefs](bool on) {
        prefs.show_damage = on;
        prefs.apply();
    });
    _check(box, "Noite escura (dia e noite)", [&prefs] { return prefs.night_light; }, [&prefs](bool on) {
        prefs.night_light = on;
        prefs.apply();
    });
    // This state belongs to the game, not to the preferences, and the callback flips it instead of
    // setting it. The comparison turns the flip into a set: with the guide already on, a switch
    // going on must not call it, or the guide would go off.
    _check(box, "Guia de missão no minimapa (G)", [&world] { return world.game().guide_on; }, [this, &world](bool on) {
        // The guide may have been toggled by its key meanwhile: then only the switch catches up.
        if (on != world.game().guide_on && calls.toggle_guide) {
            calls.toggle_guide();
        }
    });
    // Decided once, when the window is built. Without an is_phone callback the setup counts as no
    // phone and the row is there.
    if (!(calls.is_phone && calls.is_phone())) {
        _check(box, "Tela cheia", [&prefs] { return prefs.fullscreen; }, [&prefs](bool on) {
            prefs.fullscreen = on;
            prefs.apply();
        });
    }
    // Adds a titled drop-down and returns the title's label, so that a caller can hang a tooltip
    // on it. This lambda uses box by reference only while the window is being built; the handlers
    // it leaves behind carry their own copy of the values.
    const auto choice = [this, &box](const std::string& title, const auto& choices, std::function<std::string()> read,
                                     std::function<void(const std::string&)> change) {
        auto* row = box.add<HBoxContainer>();
        row->set_separation(10);
        auto* name = static_cast<Label*>(row->add_child(UIStyle::label(title, 12)));
        name->set_h_size_flags(size_flags::EXPAND_FILL);
        auto* options = row->add<OptionButton>();
        options->set_custom_minimum_size({200, 0});
        std::vector<std::string> values;
        for (const Choice& c : choices) {
            options->add_item(c.label);
            values.emplace_back(c.value);
        }
        // The position in values equals the position in the drop-down, as both are filled in the
        // same loop. For auto-loot "tudo" selects 0 and "nada" selects 2; a stored string that
        // matches none selects -1 and is itself left unchanged.
        const auto show = [options, values, read = std::move(read)] {
            const auto at = std::find(values.begin(), values.end(), read());
            options->select(at == values.end() ? -1 : static_cast<int>(at - values.begin()));
        };
        show();
        _settings_shown.push_back(show);
        options->keep(options->item_selected.connect([values, change = std::move(change)](int index) {
            // An index outside the list, such as the -1 for no match, changes nothing.
            if (index >= 0 && static_cast<std::size_t>(index) < values.size()) {
                change(values[static_cast<std::size_t>(index)]);
            }
        }));
        return name;
    };
    choice("Controles de toque", TOUCH_CHOICES, [&prefs] { return prefs.touch_mode; }, [&prefs](const std::string& v) {
        prefs.touch_mode = v;
        prefs.apply();
    });
    _check(box, "Cores para daltonismo (dano, cura e barras)", [&prefs] { return prefs.colorblind; }, [&prefs](bool on) {
        prefs.colorblind = on;
        prefs.apply();
    });
    _check(box, "Filtro de palavrões no chat", [&prefs] { return prefs.chat_filter; }, [&prefs](bool on) {
        prefs.chat_filter = on;
        prefs.apply();
    });
    // Unlike its neighbours this one calls save and not apply, so the choice is written at once
    // instead of when the window hides. An empty string from save means success; otherwise it is
    // the reason shown to the player.
    Label* loot = choice("Auto-loot", LOOT_CHOICES, [&prefs] { return prefs.auto_loot; }, [this, &prefs](const std::string& v) {
        prefs.auto_loot = v;
        if (const std::string failed = prefs.save(); !failed.empty()) {
            hud.add_message("Não foi possível salvar as configurações: " + failed, WindowList::REFUSAL);
        }
    });
    loot->set_tooltip_text(LOOT_TIP);
    loot->set_mouse_filter(MouseFilter::stop);

    auto* doors = box.add<HBoxContainer>();
    doors->set_separation(8);
    auto* keys = static_cast<Button*>(doors->add_child(UIStyle::button("Trocar teclas…")));
    keys->keep(keys->pressed.connect([this] { toggle_keys(); }));
    auto* friends = static_cast<Button*>(doors->add_child(UIStyle::button("Amigos e bloqueados…")));
    friends->keep(friends->pressed.connect([this] {
        // Hiding the panel goes through the visibility handler connected below, so the preferences
        // are saved on this way out too.
        settings.panel->hide();
        toggle_friends();
    }));

    auto* leave = box.add<HBoxContainer>();
    leave->set_separation(8);
    // An empty control that takes the spare width and so pushes both buttons to the right.
    leave->add<Control>()->set_h_size_flags(size_flags::EXPAND_FILL);
    auto* save = static_cast<Button*>(leave->add_child(UIStyle::button("Salvar o jogo", true)));
    save->keep(save->pressed.connect([this] { _save_game(); }));
    auto* menu = static_cast<Button*>(leave->add_child(UIStyle::button("Menu principal")));
    menu->keep(menu->pressed.connect([this] { _main_menu(); }));

    _links.push_back(settings.panel->visibility_changed_signal.connect([this](bool shown) {
        if (!shown) {
            _on_settings_hidden();
        }
    }));
}

// Writes the preferences when the panel hides, since most handlers above only apply them. The
// panel can outlast the world, and then there is nothing to save.
void GameWindows::_on_settings_hidden() {
    if (hud.world == nullptr) {
        return;
    }
    if (const std::string failed = hud.world->settings().save(); !failed.empty()) {
        hud.add_message("Não foi possível salvar as configurações: " + failed, WindowList::REFUSAL);
    }
}

// Confirms only a save that worked; when _save_state returns false, no message is added here.
void GameWindows::_save_game() {
    if (_save_state()) {
        hud.add_message("Jogo salvo.", WindowList::CONFIRM);
    }
}

// Saves first and leaves only if that went well. A missing save callback yields a non-empty
// reason, so it counts as a failure and keeps the player in the world.
void GameWindows::_main_menu() {
    const std::string failed = calls.save ? calls.save() : std::string("nothing to save through");
    // A server's hero whose link is lost has nothing to write here: the server holds its last
    // save, and the player was told to go back to the menu.
    if (!failed.empty() && failed != Game::LINK_LOST) {
        // Leaving now would lose the progress since the last good save.
        hud.add_message("Não foi possível salvar o jogo: " + failed + " — continue no mundo.", WindowList::REFUSAL);
        return;
    }
    if (calls.to_title) {
        calls.to_title();
    }
}

}  // namespace quelmar
