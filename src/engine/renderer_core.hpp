#pragma once

// The renderer's private parts shared by its files: the SDL renderer with the textures it
// keeps, and the count of their bytes.
#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace quelmar {

namespace detail {

// Bytes of every texture now living on a renderer, for the memory watch.
extern std::atomic<std::int64_t> live_texture_bytes;

struct GpuTexture {
    SDL_Texture* handle = nullptr;
    std::int64_t bytes = 0;

    void release() {
        if (handle != nullptr) {
            SDL_DestroyTexture(handle);
            handle = nullptr;
            live_texture_bytes -= bytes;
        }
    }
};

// The SDL renderer and every texture uploaded to it, so that the textures die first when the
// renderer goes while pictures (shared caches) still hold on to them.
struct RendererCore {
    SDL_Renderer* handle = nullptr;
    // The software rasteriser cuts vertex positions down to whole pixels; shifting by half a
    // pixel first makes that a rounding, so shapes stay centred where they were asked.
    float vertex_bias = 0.0f;
    std::vector<std::weak_ptr<GpuTexture>> textures;
    // Which source pixel SDL shows at each window pixel of a scaled opaque copy, found once per
    // layout of the copy (see _stretch_onto_window).
    struct StretchMap {
        std::array<int, 12> key{};
        bool usable = false;
        SDL_Rect area{};
        std::vector<int> xs;
        std::vector<int> ys;
    };
    std::vector<StretchMap> stretch_maps;

    ~RendererCore() {
        for (const auto& weak : textures) {
            if (const auto gpu = weak.lock()) {
                gpu->release();
            }
        }
        if (handle != nullptr) {
            SDL_DestroyRenderer(handle);
        }
    }
    // Takes a texture made on this renderer into its keeping, 4 bytes a pixel.
    std::shared_ptr<GpuTexture> adopt(SDL_Texture* sdl, int width, int height) {
        const auto gpu = std::make_shared<GpuTexture>(GpuTexture{sdl, std::int64_t{4} * width * height});
        live_texture_bytes += gpu->bytes;
        if (textures.size() > 64 && textures.size() % 64 == 0) {
            std::erase_if(textures, [](const auto& w) { return w.expired(); });
        }
        textures.push_back(gpu);
        return gpu;
    }
};

}  // namespace detail
}  // namespace quelmar
