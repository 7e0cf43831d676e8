#pragma once

// The renderer's private parts shared by its files: the SDL renderer with the textures it
// keeps, the software frame, and the count of the textures' bytes.
#include <SDL.h>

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
    // A render target keeps its pixels when the software frame is made anew.
    bool target = false;

    void release() {
        if (handle != nullptr) {
            SDL_DestroyTexture(handle);
            handle = nullptr;
            live_texture_bytes -= bytes;
        }
    }
};

// The SDL renderer and every texture uploaded to it, so that the textures die first when the
// renderer goes while pictures (shared caches) still hold on to them. On the software road the
// frame is a surface this core draws into itself: the window's own surface when it has the
// renderer's pixel layout, else one of ours copied into it at present; SDL's rasteriser draws
// into the same surface through a renderer made for it, never one made for the window.
struct RendererCore {
    SDL_Renderer* handle = nullptr;
    bool software = false;
    SDL_Window* window = nullptr;
    SDL_Surface* frame = nullptr;
    bool own_frame = false;
    std::vector<std::weak_ptr<GpuTexture>> textures;

    // An accelerated renderer made for the window.
    explicit RendererCore(SDL_Renderer* accelerated) : handle(accelerated) {}
    // The software road for the window (the frame is made by open_frame).
    explicit RendererCore(SDL_Window* shown_in) : software(true), window(shown_in) {}
    RendererCore(const RendererCore&) = delete;
    RendererCore& operator=(const RendererCore&) = delete;

    // The software rasteriser cuts vertex positions down to whole pixels; shifting by half a
    // pixel first makes that a rounding, so shapes stay centred where they were asked.
    float vertex_bias() const { return software ? 0.5f : 0.0f; }

    ~RendererCore();
    // Takes a texture made on this renderer into its keeping, 4 bytes a pixel.
    std::shared_ptr<GpuTexture> adopt(SDL_Texture* sdl, int width, int height, bool target = false);

    // The software frame at the window's size with a renderer drawing into it; false (with the
    // reason on standard error) when either cannot be made.
    bool open_frame();
    // After the window changed size: a frame of the new size. Render targets move to the new
    // renderer with their pixels; pictures made from images upload again when next drawn.
    bool fit_window();
    // The frame shown in the window: copied into the window's surface when it is ours.
    void show_frame();

private:
    void _close_frame();
};

}  // namespace detail
}  // namespace quelmar
