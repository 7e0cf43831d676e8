#pragma once

#include <cstdint>
#include <memory>

#include "engine/image.hpp"

struct SDL_Texture;

namespace quelmar {

class Renderer;
namespace detail {
struct RendererCore;
struct GpuTexture;
}  // namespace detail

// A picture for drawing. One made from an Image keeps the pixels and is uploaded to the
// renderer on first draw (so pictures can be made before a window exists, and tests can read
// them); a render target lives on the renderer only. Sampling is always nearest.
class Texture {
    // Only the renderer makes textures that live on it alone.
    struct Token {
        explicit Token() = default;
    };

public:
    explicit Texture(Token);
    static std::shared_ptr<Texture> from_image(Image image);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Unique for the whole run (cache keys; an address could be reused).
    std::uint64_t id() const { return id_; }
    // The pixels it was made from; empty for a render target.
    const Image& image() const { return image_; }
    bool is_render_target() const { return target_; }

    // New pixels for a picture made from an Image (the fog): kept now and uploaded on the next
    // draw. Ignored for a render target.
    void set_image(Image image);
    // Counts set_image calls, so callers can tell whether a picture changed.
    std::uint64_t version() const { return version_; }

    // The renderer's copy, uploaded on first use; null when that fails.
    SDL_Texture* handle(Renderer& renderer) const;

private:
    friend class Renderer;
    void _upload(SDL_Texture* sdl) const;

    std::uint64_t id_;
    Image image_;
    int width_ = 0;
    int height_ = 0;
    bool target_ = false;
    std::uint64_t version_ = 0;
    mutable std::uint64_t uploaded_version_ = 0;
    mutable std::shared_ptr<detail::GpuTexture> gpu_;
    mutable std::weak_ptr<detail::RendererCore> owner_;
};

}  // namespace quelmar
