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

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void set_texture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    // Part of the texture to show (a sprite on a sheet); the whole texture when unset.
    void set_region(std::optional<FRect> region) { region_ = region; }
    Stretch stretch() const { return stretch_; }
    void set_stretch(Stretch stretch) { stretch_ = stretch; }
    // With expand the minimum size ignores the picture's size.
    bool expand() const { return expand_; }
    void set_expand(bool expand) { expand_ = expand; }
    void set_flip_h(bool flip) { flip_h_ = flip; }

    // Where the picture lands inside the box.
    FRect draw_rect() const;
    Vec2 minimum_size() const override;
    void draw(Renderer& renderer) override;

private:
    FRect source() const;
    std::shared_ptr<Texture> texture_;
    std::optional<FRect> region_;
    Stretch stretch_ = Stretch::scale;
    bool expand_ = false;
    bool flip_h_ = false;
};

}  // namespace quelmar
