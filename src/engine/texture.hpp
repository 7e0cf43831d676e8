#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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

    int width() const { return _width; }
    int height() const { return _height; }
    // Unique for the whole run (cache keys; an address could be reused).
    std::uint64_t id() const { return _id; }
    // The pixels it was made from; empty for a render target.
    const Image& image() const { return _image; }
    bool is_render_target() const { return _target; }
    // Textures alive in the whole program, for the memory watch.
    static std::int64_t live_count();

    // New pixels for a picture made from an Image (the fog): kept now and uploaded on the next
    // draw. Ignored for a render target.
    void set_image(Image image);
    // Counts set_image calls (for a render target, the times it was drawn into), so callers
    // can tell whether a picture changed.
    std::uint64_t version() const { return _version; }

    // The renderer's copy, uploaded on first use; null when that fails.
    SDL_Texture* handle(Renderer& renderer) const;

private:
    friend class Renderer;
    void _upload(SDL_Texture* sdl) const;

    std::uint64_t _id;
    Image _image;
    int _width = 0;
    int _height = 0;
    bool _target = false;
    std::uint64_t _version = 0;
    mutable std::uint64_t _uploaded_version = 0;
    mutable std::shared_ptr<detail::GpuTexture> _gpu;
    mutable std::weak_ptr<detail::RendererCore> _owner;
    // A render target's pixels read back by the software renderer, and at which version.
    mutable std::vector<std::uint32_t> _read_back;
    mutable std::uint64_t _read_version = 0;
};

}  // namespace quelmar
