#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.hpp"
#include "engine/input_event.hpp"
#include "engine/renderer.hpp"

struct SDL_Window;

namespace quelmar {

// The game's window over SDL2 with its renderer. Under SDL_VIDEODRIVER=offscreen it runs
// headless with the software renderer, and read-back frames are real pixels.
class Window {
    struct Token {
        explicit Token() = default;
    };

public:
    explicit Window(Token) {}
    enum class Mode { windowed, maximized, fullscreen };
    struct Options {
        std::string title = "Quelmar";
        int width = 1280;
        int height = 720;
        bool software = false;
        bool resizable = true;
    };

    // Null when SDL's video or the renderer cannot start (the reason goes to standard error).
    static std::unique_ptr<Window> open(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Renderer& renderer() { return *_renderer; }
    SDL_Window* handle() const { return _window; }

    Vec2 pixel_size() const;
    // The interface size: pixels divided by the content scale.
    Vec2 size() const { return pixel_size() / _content_scale; }
    // Scales everything drawn; mouse and touch positions are divided by it to match.
    float content_scale() const { return _content_scale; }
    void set_content_scale(float scale);

    Mode mode() const;
    void set_mode(Mode mode);
    void set_title(const std::string& title);

    // Every pending event, converted; the typed character joins the key press it came with.
    std::vector<InputEvent> poll_events();
    // Text input on (a field has the focus) or off.
    void set_text_input(bool enabled);

private:
    int finger_index(long long finger_id, bool pressed);

    SDL_Window* _window = nullptr;
    std::unique_ptr<Renderer> _renderer;
    float _content_scale = 1.0f;
    bool _text_input = false;
    std::map<long long, int> _fingers;
};

}  // namespace quelmar
