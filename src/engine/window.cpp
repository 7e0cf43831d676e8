/*
 * Opens the SDL window with its renderer and turns SDL's event queue into the engine's input
 * events. A window comes only from the opening function, which gives null if video, window or
 * renderer creation fails. The caller then drains events in batches; mouse positions are divided
 * by the content scale on the way, and the table of held fingers carries over from one batch to
 * the next. Closing and resizing arrive as ordinary events in the same list, so acting on them is
 * left to the caller.
 */
#include "engine/window.hpp"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <string_view>

namespace quelmar {

// Once the Window object exists, an early return runs its destructor, which shuts down whatever
// was made so far. The first return comes before that, so a failed video init is not matched by a
// quit.
std::unique_ptr<Window> Window::open(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::cerr << "window: SDL video init failed: " << SDL_GetError() << '\n';
        return nullptr;
    }
    // The driver's name is known only after video init, and the hints below must be set before the
    // window and renderer are created.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (options.software || (driver != nullptr && std::string_view(driver) == "offscreen")) {
        // Straight to the software renderer: probing the GL drivers first leaves their
        // allocations behind and buys nothing headless.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    auto window = std::make_unique<Window>(Token{});
    const Uint32 flags = SDL_WINDOW_SHOWN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags);
    if (window->_window == nullptr) {
        std::cerr << "window: SDL_CreateWindow failed: " << SDL_GetError() << '\n';
        return nullptr;
    }
    window->_renderer = Renderer::create(window->_window, options.software);
    if (!window->_renderer) {
        return nullptr;
    }
    // SDL 2 can start with text input on; it stays off until set_text_input asks for it.
    SDL_StopTextInput();
    return window;
}

Window::~Window() {
    // The renderer draws into the window, so it has to go first.
    _renderer.reset();
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Window::pixel_size() const {
    return _renderer ? _renderer->output_size() : Vec2{};
}

// The lower bound also keeps the divisor in poll_events above zero: a scale of 0 becomes 0.25.
void Window::set_content_scale(float scale) { _content_scale = std::clamp(scale, 0.25f, 4.0f); }

// Fullscreen is tested first because a window can carry the maximized flag as well. The desktop
// fullscreen flag includes the plain fullscreen bit, so one test covers both.
Window::Mode Window::mode() const {
    const Uint32 flags = SDL_GetWindowFlags(_window);
    if ((flags & SDL_WINDOW_FULLSCREEN) != 0) {
        return Mode::fullscreen;
    }
    if ((flags & SDL_WINDOW_MAXIMIZED) != 0) {
        return Mode::maximized;
    }
    return Mode::windowed;
}

void Window::set_mode(Mode mode) {
    switch (mode) {
        case Mode::fullscreen:
            if (SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
                std::cerr << "window: fullscreen failed: " << SDL_GetError() << '\n';
            }
            break;
        case Mode::maximized:
            // Fullscreen is left first, so that the maximizing applies to an ordinary window.
            SDL_SetWindowFullscreen(_window, 0);
            SDL_MaximizeWindow(_window);
            break;
        case Mode::windowed:
            SDL_SetWindowFullscreen(_window, 0);
            SDL_RestoreWindow(_window);
            break;
    }
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(_window, title.c_str()); }

void Window::set_text_input(bool enabled) {
    if (enabled == _text_input) {
        return;
    }
    _text_input = enabled;
    if (enabled) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// Gives a finger the lowest index no held finger uses, and keeps it until the lift. With fingers
// at 0 and 1, lifting the first frees 0 for the next one while the other stays 1. A lift of an
// unknown finger gets a free index but stores nothing.
int Window::finger_index(long long finger_id, bool pressed) {
    if (const auto found = _fingers.find(finger_id); found != _fingers.end()) {
        const int index = found->second;
        if (!pressed) {
            _fingers.erase(found);
        }
        return index;
    }
    int index = 0;
    while (std::any_of(_fingers.begin(), _fingers.end(), [&](const auto& f) { return f.second == index; })) {
        ++index;
    }
    if (pressed) {
        _fingers.emplace(finger_id, index);
    }
    return index;
}

std::vector<InputEvent> Window::poll_events() {
    std::vector<InputEvent> out;
    SDL_Event e;
    const float scale = _content_scale;
    // Reads the modifiers SDL holds at this moment, not those at the time the event was queued.
    const auto mods = [](InputEvent& ev) {
        const SDL_Keymod m = SDL_GetModState();
        ev.shift = (m & KMOD_SHIFT) != 0;
        ev.ctrl = (m & KMOD_CTRL) != 0;
        ev.alt = (m & KMOD_ALT) != 0;
    };
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT: {
                InputEvent ev;
                ev.type = InputEvent::Type::quit;
                out.push_back(ev);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The renderer is refitted before the caller gets the resize event.
                    _renderer->fit_window();
                    InputEvent ev;
                    ev.type = InputEvent::Type::resized;
                    out.push_back(ev);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                InputEvent ev = InputEvent::key(keycode_from_sdl(e.key.keysym.sym), e.type == SDL_KEYDOWN, {},
                                                e.key.repeat != 0);
                mods(ev);
                out.push_back(std::move(ev));
                break;
            }
            case SDL_TEXTINPUT: {
                // SDL sends the character after its key press; hand it over as part of that press.
                const auto last = std::find_if(out.rbegin(), out.rend(), [](const InputEvent& ev) {
                    return ev.type == InputEvent::Type::key;
                });
                // Only a press in this batch that has no text yet can take the characters. After a
                // release, or for a second piece of text, they go out as a press of their own with
                // keycode 0.
                if (last != out.rend() && last->pressed && last->text.empty()) {
                    last->text = e.text.text;
                } else {
                    InputEvent ev = InputEvent::key(0, true, e.text.text);
                    mods(ev);
                    out.push_back(std::move(ev));
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // SDL also reports touches as mouse events; without this check one finger would
                // act twice.
                if (e.button.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                const MouseButton button = e.button.button == SDL_BUTTON_LEFT    ? MouseButton::left
                                           : e.button.button == SDL_BUTTON_RIGHT ? MouseButton::right
                                           : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::middle
                                                                                  : MouseButton::none;
                // Window coordinates become interface ones: (300, 200) at scale 2 gives (150,
                // 100).
                InputEvent ev = InputEvent::mouse_button(
                    Vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)} / scale, button,
                    e.type == SDL_MOUSEBUTTONDOWN);
                // A third quick click counts as a double click too.
                ev.double_click = e.button.clicks >= 2;
                mods(ev);
                out.push_back(std::move(ev));
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    out.push_back(InputEvent::mouse_motion(
                        Vec2{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)} / scale,
                        Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)} / scale));
                }
                break;
            case SDL_MOUSEWHEEL: {
                int x = 0;
                int y = 0;
                // The position is asked of SDL separately, as the pointer stands now. The wheel's
                // own movement counts steps, so it is not scaled.
                SDL_GetMouseState(&x, &y);
                out.push_back(InputEvent::mouse_wheel(
                    Vec2{static_cast<float>(x), static_cast<float>(y)} / scale,
                    Vec2{static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)}));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                // SDL gives finger positions as fractions of the window, so they are multiplied by
                // the size: 0.5 across a width of 640 is 320.
                const Vec2 size = this->size();
                const bool down = e.type == SDL_FINGERDOWN;
                out.push_back(InputEvent::touch(Vec2{e.tfinger.x * size.x, e.tfinger.y * size.y},
                                                finger_index(static_cast<long long>(e.tfinger.fingerId), down),
                                                down));
                break;
            }
            case SDL_FINGERMOTION: {
                const Vec2 size = this->size();
                // Passing true keeps the finger's index; false would free it in the middle of a
                // drag.
                out.push_back(InputEvent::touch_drag(Vec2{e.tfinger.x * size.x, e.tfinger.y * size.y},
                                                     finger_index(static_cast<long long>(e.tfinger.fingerId), true)));
                break;
            }
            default:
                break;
        }
    }
    return out;
}

}  // namespace quelmar
