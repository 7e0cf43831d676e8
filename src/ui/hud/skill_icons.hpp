#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "data/classes.hpp"
#include "engine/color.hpp"
#include "engine/image.hpp"
#include "engine/texture.hpp"
#include "map/effect_ids.hpp"
#include "map/things.hpp"

namespace quelmar {

// The picture of a spell wherever spells are listed: the pack picture it names, else a drawn
// 48 x 48 icon (a gradient in the spell's colour, its effect or missile, a highlight on top).
// Made once per spell key and kept in the sprite catalogue's cache until it loads again; main
// loop only.
class SkillIcons {
public:
    SkillIcons() = delete;

    static constexpr int SIZE = 48;

    struct Style {
        std::string_view key;
        Color base;
        int effect;   // 0: no picture
        int missile;  // 0: no picture
    };
    static constexpr std::array<Style, 12> STYLE{{
        {"giratorio", {0.78f, 0.5f, 0.18f}, 4, 9},
        {"furia", {0.82f, 0.18f, 0.12f}, 4, 0},
        {"execucao", {0.55f, 0.08f, 0.14f}, 12, 9},
        {"perfurante", {0.45f, 0.62f, 0.18f}, 0, 2},
        {"chuva", {0.18f, 0.52f, 0.45f}, 5, 1},
        {"foco", {0.78f, 0.6f, 0.12f}, 4, 3},
        {"bola_fogo", {0.88f, 0.36f, 0.08f}, 11, 4},
        {"explosao", {0.52f, 0.2f, 0.75f}, 3, 10},
        {"inferno", {0.62f, 0.08f, 0.04f}, 11, 11},
        {"cura", {0.18f, 0.62f, 0.3f}, 8, 0},
        {"gelo", {0.22f, 0.52f, 0.88f}, 7, 13},
        {"espinhos", {0.32f, 0.5f, 0.14f}, 9, 5},
    }};
    static constexpr Color GREY{0.5f, 0.5f, 0.55f};
    // A spell without an effect of its own shows this one.
    static constexpr int DEFAULT_EFFECT = EffectIds::HIT;

    // The icon of the spell, its effect and missile from this catalogue; the same texture for
    // every later call with its key.
    static std::shared_ptr<Texture> icon(const SpellDef& spell, const Things& things);

    // The spell-icon pack's folder; by default the packaged data's.
    static void set_pack_folder(std::filesystem::path folder);

    // The drawing alone, without the pack or the cache.
    static Image draw(const SpellDef& spell, const Things* things);
    // The style row of a key, or the grey default with the spell's own effect and missile.
    static Style style_of(const SpellDef& spell);

private:
    friend struct SkillIconsTestAccess;

    static std::filesystem::path _pack_file(int picon);
    // The picture cropped to its visible pixels, or an empty image.
    static Image _effect_picture(const Things& things, int id);
    static Image _missile_picture(const Things& things, int id);
    static void _place(Image& canvas, const Image& picture, int max_side, bool as_mark);
};

}  // namespace quelmar
