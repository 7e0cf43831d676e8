/*
 * Supplies spell icons through the sprite cache, keyed by the spell's key. icon reads a picture
 * from the icon pack when the spell names one; without one, or when reading fails, draw composes
 * an icon from a gradient, the spell's effect and missile pictures, and a sheen along the top.
 * set_pack_folder affects only the files read after it.
 */
#include "ui/hud/skill_icons.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

#include "engine/files.hpp"
#include "map/pack_paths.hpp"
#include "map/sprite_cache.hpp"

namespace quelmar {

namespace {

// A static inside a function exists from its first use, whatever the order of initialisation
// across the program. It stays empty until a folder is set, and _pack_file then uses the default
// under data_dir().
std::optional<std::filesystem::path>& pack_slot() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Color mix(Color a, Color b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1.0f};
}

}  // namespace

void SkillIcons::set_pack_folder(std::filesystem::path folder) { pack_slot() = std::move(folder); }

std::filesystem::path SkillIcons::_pack_file(int picon) {
    const std::filesystem::path folder = pack_slot() ? *pack_slot() : data_dir() / pack_paths::SPELL_ICON_PACK;
    char name[32];
    // Numbers are padded to three digits: 7 gives "tile007.png". Longer numbers keep all their
    // digits, and the buffer holds any int.
    std::snprintf(name, sizeof name, "tile%03d.png", picon);
    return folder / "Icons" / name;
}

SkillIcons::Style SkillIcons::style_of(const SpellDef& spell) {
    // The first row with the spell's key wins. A spell without a row gets grey, its own missile,
    // and its own effect or DEFAULT_EFFECT when that is not positive.
    for (const Style& row : STYLE) {
        if (row.key == spell.key) {
            return row;
        }
    }
    return {spell.key, GREY, spell.effect > 0 ? spell.effect : DEFAULT_EFFECT, spell.missile};
}

std::shared_ptr<Texture> SkillIcons::icon(const SpellDef& spell, const Things& things) {
    return things.sprite_cache().spell_icons.get(std::string(spell.key), [&]() -> std::shared_ptr<Texture> {
        // Tests whether a number is present, not its value, so tile 0 counts as a picture too.
        if (spell.picon) {
            const std::filesystem::path file = _pack_file(*spell.picon);
            std::string error;
            if (auto picture = Image::load_png(file, &error)) {
                return Texture::from_image(std::move(*picture));
            }
            std::cerr << "spell icons: cannot read " << file.string() << " (" << error << "), drawing \""
                      << spell.key << "\" instead\n";
        }
        return Texture::from_image(draw(spell, &things));
    });
}

Image SkillIcons::_effect_picture(const Things& things, int id) {
    const auto it = things.effects().find(id);
    if (it == things.effects().end() || it->second.empty()) {
        return {};
    }
    const ThingEntry& e = it->second;
    // Takes the frame halfway through the animation: of 8 frames, index 4.
    const auto image = things.region_image(e.rect(Things::rect_index(e, e.frames / 2, 0, 0)));
    return image ? image->cropped_to_visible() : Image();
}

Image SkillIcons::_missile_picture(const Things& things, int id) {
    const auto it = things.missiles().find(id);
    if (it == things.missiles().end() || it->second.empty()) {
        return {};
    }
    const ThingEntry& e = it->second;
    // Column 2 where there are at least three, otherwise the last one: px = 2 gives 1. The max
    // below keeps px = 0 from giving a negative column.
    const int column = std::min(2, e.px - 1);
    const auto image = things.region_image(e.rect(Things::rect_index(e, 0, std::max(0, column), 0)));
    return image ? image->cropped_to_visible() : Image();
}

void SkillIcons::_place(Image& canvas, const Image& picture, int max_side, bool as_mark) {
    if (picture.empty()) {
        return;
    }
    const int w = picture.width();
    const int h = picture.height();
    // Fits the longer side to max_side but enlarges at most three times: 8 by 10 with a limit of
    // 36 would need 3.6, so it becomes 24 by 30. The floor of 1 below keeps a very thin picture
    // from scaling to nothing.
    const float s = std::min(static_cast<float>(max_side) / static_cast<float>(std::max(w, h)), 3.0f);
    const Image scaled = picture.scaled_nearest(std::max(1, static_cast<int>(static_cast<float>(w) * s)),
                                                std::max(1, static_cast<int>(static_cast<float>(h) * s)));
    // A mark sits 3 pixels from the left and bottom edges; other pictures are centred.
    const int x = as_mark ? 3 : (SIZE - scaled.width()) / 2;
    const int y = as_mark ? SIZE - scaled.height() - 3 : (SIZE - scaled.height()) / 2;
    canvas.blend(scaled, IntRect{0, 0, scaled.width(), scaled.height()}, x, y);
}

Image SkillIcons::draw(const SpellDef& spell, const Things* things) {
    const Style style = style_of(spell);
    const Color base = style.base;
    const Color light{base.r + (1 - base.r) * 0.25f, base.g + (1 - base.g) * 0.25f, base.b + (1 - base.b) * 0.25f};
    const Color dark{base.r * 0.3f, base.g * 0.3f, base.b * 0.3f};
    // The gradient's centre lies a little above the middle. The bottom corners are farther from it
    // than REACH, so the distance is clamped there and they stay fully dark.
    constexpr float CX = SIZE * 0.5f;
    constexpr float CY = SIZE * 0.42f;
    constexpr float REACH = SIZE * 0.72f;

    Image image(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const float d = std::hypot(static_cast<float>(x) - CX, static_cast<float>(y) - CY) / REACH;
            const Color c = mix(light, dark, std::clamp(d, 0.0f, 1.0f));
            image.set_pixel(x, y, Rgba8{channel(c.r), channel(c.g), channel(c.b), 255});
        }
    }
    // Without things the icon is just the gradient and the sheen. The effect goes first, so a
    // missile mark lies on top of it.
    if (things != nullptr) {
        if (style.effect > 0) {
            _place(image, _effect_picture(*things, style.effect), 36, false);
        }
        if (style.missile > 0) {
            // The choice of big or small rests on the style, not on whether the effect exists.
            const bool as_mark = style.effect > 0;
            _place(image, _missile_picture(*things, style.missile), as_mark ? 20 : 34, as_mark);
        }
    }
    // Lightens rows 2 to 7, fading from 10% toward white to under 2%: in the first row a channel
    // of 55 becomes 75. It runs after the pictures, so it tints them as well.
    for (int j = 0; j < 6; ++j) {
        const float f = 0.1f * (1.0f - static_cast<float>(j) / 6.0f);
        for (int x = 4; x < SIZE - 4; ++x) {
            Rgba8 p = image.get_pixel(x, 2 + j);
            const auto toward_white = [f](std::uint8_t v) {
                return static_cast<std::uint8_t>(std::lround(static_cast<float>(v) + (255.0f - v) * f));
            };
            p = Rgba8{toward_white(p.r), toward_white(p.g), toward_white(p.b), p.a};
            image.set_pixel(x, 2 + j, p);
        }
    }
    return image;
}

}  // namespace quelmar
