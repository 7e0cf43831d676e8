#pragma once

#include <memory>
#include <optional>

#include "engine/ui/control.hpp"

namespace quelmar {

// A picture in a box: as it is, stretched, or scaled to fit keeping its aspect and centred;
// always sampled nearest. Lets the pointer through by default.
class TextureRect : public Control {
public:
    enum class Stretch { scale, keep, keep_centered, keep_aspect, keep_aspect_centered, keep_aspect_covered };

    explicit TextureRect(std::shared_ptr<Texture> texture = nullptr, std::string name = "");

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    // The same texture set again with new pixels (its version moved on) shows them.
    void set_texture(std::shared_ptr<Texture> texture);
    // Part of the texture to show (a sprite on a sheet); the whole texture when unset.
    void set_region(std::optional<FRect> region);
    Stretch stretch() const { return _stretch; }
    void set_stretch(Stretch stretch);
    // With expand the minimum size ignores the picture's size.
    bool expand() const { return _expand; }
    void set_expand(bool expand);
    void set_flip_h(bool flip);

    // Where the picture lands inside the box.
    FRect draw_rect() const;
    Vec2 minimum_size() const override;
    void draw(Renderer& renderer) override;

private:
    FRect source() const;
    std::shared_ptr<Texture> _texture;
    std::optional<FRect> _region;
    Stretch _stretch = Stretch::scale;
    bool _expand = false;
    bool _flip_h = false;
    std::uint64_t _shown_version = 0;
};

}  // namespace quelmar
