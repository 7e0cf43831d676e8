#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/color.hpp"
#include "engine/signal.hpp"

namespace quelmar {

class SfxPort;
class MusicPort;
class PlatformPort;

// The user's preferences, key bindings, palette and chat filter, kept in "settings.cfg".
class Settings {
public:
    struct Action {
        std::string_view key;
        std::string_view label;
        int default_key;
    };
    struct PaletteEntry {
        std::string_view kind;
        Color normal;
        Color colorblind;
    };

    static constexpr std::size_t ACTION_COUNT = 16;
    static const std::array<Action, ACTION_COUNT> ACTIONS;
    static const std::array<int, ACTION_COUNT> DEFAULT_KEYS;
    static const std::array<PaletteEntry, 7> PALETTE;
    static const std::array<std::string_view, 29> BAD_WORDS;
    static constexpr double HUD_SCALE_MIN = 0.75;
    static constexpr double HUD_SCALE_MAX = 1.5;

    // Reads the file (a missing or unreadable one leaves the defaults); `apply` is the caller's
    // to run once the other services exist.
    explicit Settings(std::filesystem::path file);
    // The user's "settings.cfg".
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Any of them may be null; the platform defaults to a plain desktop.
    void attach(SfxPort* sfx, MusicPort* music, PlatformPort* platform);

    // "" on success, else what failed (also reported on standard error).
    [[nodiscard]] std::string save() const;
    void apply();
    bool touch_enabled() const;
    std::string action_of(int key_code) const;
    std::string key_name(std::string_view action) const;
    void set_key(std::string_view action, int key_code);
    void reset_keys();
    Color col(std::string_view kind) const;
    std::string filter_text(std::string_view text) const;

    int key_of(std::string_view action) const;
    const std::filesystem::path& file() const { return _file; }

    Signal<> changed;

    double sfx_volume = 0.8;
    double music_volume = 0.5;
    bool footsteps = true;
    double hud_scale = 1.0;
    std::string touch_mode = "auto";
    bool show_damage = true;
    bool fullscreen = false;
    bool night_light = true;
    bool colorblind = false;
    bool chat_filter = true;
    std::string auto_loot = "tudo";
    std::map<std::string, int, std::less<>> keys;

private:
    void _load();
    void _keep_in_range();

    std::filesystem::path _file;
    SfxPort* _sfx = nullptr;
    MusicPort* _music = nullptr;
    std::unique_ptr<PlatformPort> _own_platform;
    PlatformPort* _platform = nullptr;
};

}  // namespace quelmar
