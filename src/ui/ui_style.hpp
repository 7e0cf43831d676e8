#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "audio/sfx.hpp"
#include "engine/color.hpp"
#include "engine/font.hpp"
#include "engine/locked_cache.hpp"
#include "engine/sound_player.hpp"
#include "engine/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/ui/theme.hpp"
#include "map/things.hpp"

namespace quelmar {

class SpriteTextures;

// One of the frame kinds of UIStyle::frame ("window", "hud", "soft", "card", ...). Other
// names are allowed and draw nothing.
using FrameKind = std::string_view;

// The game's one look: the palette, the frames it draws itself (no image files), the shared
// theme and the factories every screen builds its widgets with. Never instantiated; its only
// state is the cache of generated textures and the title font, kept for the whole run.
class UIStyle {
public:
    UIStyle() = delete;

    static constexpr Color BG{0.065f, 0.07f, 0.095f, 0.93f};
    static constexpr Color BG2{0.11f, 0.115f, 0.155f, 0.96f};
    static constexpr Color BG3{0.16f, 0.17f, 0.22f, 1.0f};
    static constexpr Color GOLD{0.86f, 0.69f, 0.38f, 1.0f};
    static constexpr Color GOLD_DIM{0.86f, 0.69f, 0.38f, 0.35f};
    static constexpr Color TEXT{0.94f, 0.91f, 0.85f, 1.0f};
    static constexpr Color MUTED{0.62f, 0.64f, 0.72f, 1.0f};
    static constexpr Color HP_A{0.95f, 0.25f, 0.22f, 1.0f};
    static constexpr Color HP_B{0.55f, 0.06f, 0.08f, 1.0f};
    static constexpr Color MP_A{0.35f, 0.6f, 1.0f, 1.0f};
    static constexpr Color MP_B{0.1f, 0.2f, 0.6f, 1.0f};
    static constexpr Color XP_A{1.0f, 0.85f, 0.35f, 1.0f};
    static constexpr Color XP_B{0.75f, 0.5f, 0.1f, 1.0f};
    // The interface's names of the rarity tiers an item shows by its price; colours and the
    // price rule are Rarity's.
    static constexpr std::array<std::pair<std::string_view, int>, 4> RARITY_TIERS{{
        {"common", 0},
        {"rare", 2},
        {"epic", 3},
        {"legend", 4},
    }};
    static constexpr std::array<FrameKind, 13> FRAME_KINDS{
        "window", "hud",          "soft",          "card",          "card_on",       "slot",  "slot_hover",
        "button", "button_hover", "button_down",   "primary",       "primary_hover", "primary_down"};

    static std::shared_ptr<StyleBoxFlat> panel(float radius = 10, Color fill = BG, Color border = GOLD_DIM,
                                               float border_width = 1, bool shadow = true);
    static std::shared_ptr<StyleBoxTexture> slot_box(bool hovered = false);
    static std::shared_ptr<StyleBoxFlat> slot_flat(bool hovered = false);
    static std::shared_ptr<StyleBoxTexture> gradient_box(Color top, Color bottom);
    static std::unique_ptr<ProgressBar> bar(Color fill, Color edge, int height = 14);
    static std::unique_ptr<Label> label(std::string text = "", int size = 13, Color color = TEXT, bool outline = true);
    static std::unique_ptr<Button> button(std::string text, bool primary = false);
    static std::shared_ptr<Theme> theme();
    static std::unique_ptr<TextureRect> item_icon(int sprite_id, int size = 40);
    // Shows the outfit's first south-facing frame in `target`; false (target untouched) when
    // the outfit has no such frame.
    static bool south_picture(SpriteTextures& textures, const std::shared_ptr<const OutfitFrames>& outfit,
                              TextureRect& target);
    static Color rarity_of(std::string_view item_key);
    static std::shared_ptr<StyleBoxTexture> frame(FrameKind kind = "window");
    static std::shared_ptr<Font> title_font();
    static std::unique_ptr<Label> title(std::string text = "", int size = 18, Color color = GOLD);
    static std::unique_ptr<Control> ornament(float width = 0);
    static std::unique_ptr<ProgressBar> fancy_bar(Color light, Color dark, int height = 14);
    // Null for no picture; the picture itself when it has no readable pixels or nothing solid.
    static std::shared_ptr<Texture> face_texture(const std::shared_ptr<Texture>& picture, int size = 64);

    // The rarity name for an item's type and price.
    static std::string_view rarity_name(std::string_view type, int price);
    static Color rarity_color(std::string_view name);

    // ---- Wiring done once by the program.
    // The click sound of every factory button; none plays while it is unset.
    static void set_sfx(Sfx* sfx);
    // The same through any player of named sounds (tests record with it).
    static void set_sound_player(std::shared_ptr<SoundPlayer> player);
    struct ItemPicture {
        std::shared_ptr<Texture> texture;
        std::optional<FRect> region;
    };
    // How item_icon gets the picture of a sprite id.
    static void set_item_pictures(std::function<ItemPicture(int)> lookup);
    // The same from the sprite catalogue (item_texture of Things); it must outlive its use.
    static void set_things(const Things* things);

    // Colour arithmetic of the look: toward white, toward black, and between two colours.
    static Color lightened(Color c, float f);
    static Color darkened(Color c, float f);
    static Color mixed(Color a, Color b, float f);

private:
    friend struct UIStyleTestAccess;
    static constexpr Color DEFAULT_OUTLINE{0, 0, 0, 0.75f};

    static std::shared_ptr<Texture> _frame_tex(Color top, Color bottom, Color line, float radius, bool studs,
                                               Color outline = DEFAULT_OUTLINE);
    static std::shared_ptr<Texture> _knob(bool hot);
    static LockedCache<std::string, std::shared_ptr<Texture>>& _tex_cache();
    static Image _frame_image(Color top, Color bottom, Color line, float radius, bool studs, Color outline);
};

}  // namespace quelmar
