/*
 * Holds the player's preferences and key bindings, reads and writes them as a config file, and
 * pushes them to sound, music and the window. Construction fills in the default keys first and
 * then lets the file override them, with bad values pulled back into range. The ports are attached
 * afterwards, and apply() sends them the current values. Changing a key saves at once and emits
 * changed, while other fields wait for the caller to use save() and apply(). The queries for
 * touch, colours and chat filtering read the live fields, so they follow a change immediately.
 */
#include "game/settings.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/config_file.hpp"
#include "engine/files.hpp"
#include "engine/text.hpp"
#include "game/desktop_platform.hpp"
#include "engine/input_event.hpp"
#include "game/music_port.hpp"
#include "game/sfx_port.hpp"

namespace quelmar {

// Each key is both the name in the bindings map and the entry in the file's "keys" section, so
// renaming one drops the player's saved binding. The order decides which action action_of()
// reports when two share a key.
const std::array<Settings::Action, Settings::ACTION_COUNT> Settings::ACTIONS = {{
    {"up", "Andar para cima", 'W'},
    {"down", "Andar para baixo", 'S'},
    {"left", "Andar para a esquerda", 'A'},
    {"right", "Andar para a direita", 'D'},
    {"inventory", "Mochila", 'I'},
    {"quests", "Missões", 'J'},
    {"map", "Mapa", 'M'},
    {"crafting", "Criação", 'K'},
    {"bestiary", "Bestiário", 'B'},
    {"book", "Livro de Magias", 'L'},
    {"factions", "Facções", 'F'},
    {"friends", "Amigos", 'Y'},
    {"settings", "Configurações", 'O'},
    {"guide", "Guia de missão", 'G'},
    {"target", "Próximo alvo", keys::TAB},
    {"mount", "Montar / descer", 'V'},
}};

// Derived from ACTIONS so that the two cannot drift apart. It must stay below ACTIONS, because
// objects in one source file are initialised from top to bottom.
const std::array<int, Settings::ACTION_COUNT> Settings::DEFAULT_KEYS = [] {
    std::array<int, ACTION_COUNT> codes{};
    for (std::size_t i = 0; i < ACTION_COUNT; ++i) {
        codes[i] = ACTIONS[i].default_key;
    }
    return codes;
}();

// Pairs of colours by meaning: the normal one, then the one for colour-blind mode. col() looks
// rows up by name, so their order is free.
const std::array<Settings::PaletteEntry, 7> Settings::PALETTE = {{
    {"hurt", Color(1.0f, 0.25f, 0.2f), Color(1.0f, 0.55f, 0.1f)},
    {"hit", Color(1.0f, 0.85f, 0.3f), Color(0.45f, 0.8f, 1.0f)},
    {"heal", Color(0.5f, 1.0f, 0.6f), Color(0.95f, 0.95f, 1.0f)},
    {"mana", Color(0.5f, 0.7f, 1.0f), Color(0.75f, 0.6f, 1.0f)},
    {"hp_full", Color(0.0f, 0.8f, 0.0f), Color(0.2f, 0.6f, 1.0f)},
    {"hp_mid", Color(0.9f, 0.8f, 0.0f), Color(0.95f, 0.95f, 0.95f)},
    {"hp_low", Color(0.85f, 0.1f, 0.1f), Color(1.0f, 0.5f, 0.0f)},
}};

// Nineteen Portuguese words (three also without their accent), then seven English ones.
const std::array<std::string_view, 29> Settings::BAD_WORDS = {
    "porra",  "caralho", "merda",   "foda",      "arrombado", "buceta",   "cacete",   "bosta",
    "corno",  "vagabundo", "canalha", "fdp",     "vadia",     "idiota",   "imbecil",  "babaca",
    "otário", "otario",  "desgraça", "desgraca", "cuzão",     "cuzao",    "fuck",     "shit",
    "bitch",  "asshole", "bastard", "cunt",      "wanker",
};

namespace {

// The accepted spellings of touch_mode; _keep_in_range() turns anything else into "auto".
constexpr std::string_view TOUCH_MODES[] = {"auto", "on", "off"};
constexpr std::string_view LOOT_MODES[] = {"tudo", "marcados", "nada"};

// The array size is deduced, so a new choice needs no change here.
template <std::size_t N>
bool one_of(std::string_view value, const std::string_view (&choices)[N]) {
    return std::find(std::begin(choices), std::end(choices), value) != std::end(choices);
}

}  // namespace

// _platform is set from _own_platform, so the owner must be declared first in the class. Every
// action gets its default before _load(), which may return early; set_key() relies on the entries
// being there.
Settings::Settings(std::filesystem::path file)
    : _file(std::move(file)), _own_platform(std::make_unique<DesktopPlatform>()), _platform(_own_platform.get()) {
    for (const Action& action : ACTIONS) {
        keys[std::string(action.key)] = action.default_key;
    }
    _load();
}

Settings::Settings() : Settings(user_dir() / "settings.cfg") {}

Settings::~Settings() = default;

// The pointers are borrowed and must stay valid while attached. A null sound or music port is
// skipped by apply(), and a null platform brings back the built-in one. Nothing is pushed until
// apply() runs.
void Settings::attach(SfxPort* sfx, MusicPort* music, PlatformPort* platform) {
    _sfx = sfx;
    _music = music;
    _platform = platform != nullptr ? platform : _own_platform.get();
}

void Settings::_load() {
    // With an error code the check does not throw; a path that cannot be examined counts as a
    // missing file, and the defaults stay without a message.
    std::error_code error;
    if (!std::filesystem::exists(_file, error)) {
        return;
    }
    ConfigFile config;
    if (const std::string failure = config.load(_file); !failure.empty()) {
        std::cerr << "Settings: could not read " << _file.string() << ", keeping the defaults: " << failure << '\n';
        return;
    }
    sfx_volume = config.get_real("audio", "sfx", sfx_volume);
    music_volume = config.get_real("audio", "music", music_volume);
    footsteps = config.get_bool("audio", "steps", footsteps);
    hud_scale = config.get_real("video", "hud_scale", hud_scale);
    show_damage = config.get_bool("video", "damage", show_damage);
    fullscreen = config.get_bool("video", "fullscreen", fullscreen);
    night_light = config.get_bool("video", "night", night_light);
    colorblind = config.get_bool("video", "colorblind", colorblind);
    touch_mode = config.get_text("controls", "touch", touch_mode);
    chat_filter = config.get_bool("chat", "filter", chat_filter);
    auto_loot = config.get_text("loot", "auto", auto_loot);
    for (const Action& action : ACTIONS) {
        // Whole numbers are taken as they are and finite reals lose their fraction, so 87.9
        // becomes 87. Any other kind keeps the default key.
        std::int64_t stored = action.default_key;
        if (const ConfigValue* value = config.get("keys", action.key)) {
            if (value->kind == ConfigValue::Kind::INT) {
                stored = value->integer;
            } else if (value->kind == ConfigValue::Kind::REAL && std::isfinite(value->real)) {
                // Clamped before the cast, because converting a real that does not fit the integer
                // type is undefined.
                stored = static_cast<std::int64_t>(std::clamp(value->real, 0.0, 2147483647.0));
            }
        }
        keys[std::string(action.key)] = static_cast<int>(std::clamp<std::int64_t>(stored, 0, INT32_MAX));
    }
    _keep_in_range();
}

// A hand-edited or damaged file must not reach the audio and the HUD out of range.
void Settings::_keep_in_range() {
    // Must come before the clamps: std::clamp lets NaN through. Infinity also goes to the default
    // here, not to the nearest limit.
    if (!std::isfinite(sfx_volume)) {
        sfx_volume = 0.8;
    }
    if (!std::isfinite(music_volume)) {
        music_volume = 0.5;
    }
    if (!std::isfinite(hud_scale)) {
        hud_scale = 1.0;
    }
    sfx_volume = std::clamp(sfx_volume, 0.0, 1.0);
    music_volume = std::clamp(music_volume, 0.0, 1.0);
    hud_scale = std::clamp(hud_scale, HUD_SCALE_MIN, HUD_SCALE_MAX);
    if (!one_of(touch_mode, TOUCH_MODES)) {
        touch_mode = "auto";
    }
    if (!one_of(auto_loot, LOOT_MODES)) {
        auto_loot = "tudo";
    }
}

// Writes all settings into a fresh config and returns the error text, empty on success.
std::string Settings::save() const {
    ConfigFile config;
    config.set("audio", "sfx", sfx_volume);
    config.set("audio", "music", music_volume);
    config.set("audio", "steps", footsteps);
    config.set("video", "hud_scale", hud_scale);
    config.set("video", "damage", show_damage);
    config.set("video", "fullscreen", fullscreen);
    config.set("video", "night", night_light);
    config.set("video", "colorblind", colorblind);
    config.set("controls", "touch", touch_mode);
    config.set("chat", "filter", chat_filter);
    config.set("loot", "auto", auto_loot);
    for (const Action& action : ACTIONS) {
        config.set("keys", action.key, key_of(action.key));
    }
    const std::string error = config.save(_file);
    if (!error.empty()) {
        std::cerr << "Settings: could not save " << _file.string() << ": " << error << '\n';
    }
    return error;
}

void Settings::apply() {
    if (_sfx != nullptr) {
        // At 1% or less the sound is muted outright, since the decibel formula never reaches
        // silence.
        _sfx->set_muted(sfx_volume <= 0.01);
        // Turns the linear volume into decibels with 6 dB of headroom: 1.0 gives -6, 0.1 gives
        // -26. The floor of 0.01 keeps log10 away from zero, where it would be minus infinity.
        _sfx->set_volume_db(20.0 * std::log10(std::max(sfx_volume, 0.01)) - 6.0);
    }
    if (_music != nullptr) {
        _music->set_volume(music_volume);
    }
    if (!_platform->is_phone()) {
        const WindowMode wanted = fullscreen ? WindowMode::FULLSCREEN : WindowMode::WINDOWED;
        WindowMode current = _platform->window_mode();
        // A maximised window counts as windowed, so applying an unrelated setting does not shrink
        // it.
        if (current == WindowMode::MAXIMIZED) {
            current = WindowMode::WINDOWED;
        }
        if (current != wanted) {
            _platform->set_window_mode(wanted);
        }
    }
    // Emitted last, so listeners find the ports already updated.
    changed.emit();
}

// An explicit "on" or "off" wins; "auto" asks the platform.
bool Settings::touch_enabled() const {
    if (touch_mode == "on") {
        return true;
    }
    if (touch_mode == "off") {
        return false;
    }
    return _platform->has_touchscreen() || _platform->is_phone();
}

// An unknown action gives -1, which key_name() turns into an empty name. Codes loaded from the
// file are never negative.
int Settings::key_of(std::string_view action) const {
    const auto it = keys.find(action);
    return it != keys.end() ? it->second : -1;
}

std::string Settings::action_of(int key_code) const {
    for (const Action& action : ACTIONS) {
        if (key_of(action.key) == key_code) {
            return std::string(action.key);
        }
    }
    return "";
}

std::string Settings::key_name(std::string_view action) const {
    const int code = key_of(action);
    return code < 0 ? "" : _platform->key_name(code);
}

// Swaps instead of leaving two actions on one key: with up on W and down on S, setting up to S
// moves down to W. An unknown action changes nothing and saves nothing.
void Settings::set_key(std::string_view action, int key_code) {
    const auto it = keys.find(action);
    if (it == keys.end()) {
        return;
    }
    // Read before the loop, since the other action receives this old key.
    const int previous = it->second;
    for (auto& [other, code] : keys) {
        if (other != action && code == key_code) {
            code = previous;
        }
    }
    it->second = key_code;
    static_cast<void>(save());  // a failure is told on standard error; the change holds for this run
    changed.emit();
}

void Settings::reset_keys() {
    for (const Action& action : ACTIONS) {
        keys[std::string(action.key)] = action.default_key;
    }
    static_cast<void>(save());  // a failure is told on standard error; the change holds for this run
    changed.emit();
}

Color Settings::col(std::string_view kind) const {
    for (const PaletteEntry& entry : PALETTE) {
        if (entry.kind == kind) {
            return colorblind ? entry.colorblind : entry.normal;
        }
    }
    return Color();
}

// Masks one word at a time, each pass working on the result of the last. Matches inside longer
// words count too, so "idiotas" becomes "******s".
std::string Settings::filter_text(std::string_view text) const {
    std::string result(text);
    if (!chat_filter) {
        return result;
    }
    for (const std::string_view word : BAD_WORDS) {
        // Lower-casing keeps every character's byte length, so positions in both texts agree.
        const std::string lowered = to_lower(result);
        std::string masked;
        std::size_t from = 0;
        for (std::size_t at = lowered.find(word); at != std::string::npos; at = lowered.find(word, from)) {
            masked.append(result, from, at - from);
            // One star per character, while the position moves on by bytes: "otário" is 7 bytes
            // but gives 6 stars.
            masked.append(utf8_length(word), '*');
            from = at + word.size();
        }
        // No listed word is empty, so a position above zero means something was masked; otherwise
        // the text is left as it was.
        if (from > 0) {
            masked.append(result, from, std::string::npos);
            result = std::move(masked);
        }
    }
    return result;
}

}  // namespace quelmar
