#pragma once

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/node_ref.hpp"
#include "engine/task.hpp"
#include "engine/text.hpp"
#include "engine/tile_pos.hpp"

namespace quelmar {

// The report lines (scenarios, chat, notices, requests, trades, guilds): one line each, flushed
// at once, so that a run cut short (or read while it runs) still shows everything printed so far.
// Control characters print as blanks: outside text with a line break never splits a line.
inline void report_line(const std::string& text) {
    std::printf("%s\n", blank_control_chars(text).c_str());
    std::fflush(stdout);
}

inline std::string yes(bool value) { return value ? "true" : "false"; }

// "(x, y, z)".
inline std::string xyz_text(const TilePos& t) {
    return "(" + std::to_string(t.x) + ", " + std::to_string(t.y) + ", " + std::to_string(t.z) + ")";
}

// "[a, b]".
template <typename T>
std::string list_text(const std::vector<T>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        if constexpr (std::is_arithmetic_v<T>) {
            out += std::to_string(items[i]);
        } else {
            out += items[i];
        }
    }
    return out + "]";
}

// A wait that says, on resuming, whether the scene is still there:
// `if (!co_await still(self, 2.0)) co_return;`.
template <class T>
struct Pause {
    NodeRef<T> self;
    WaitAwaiter inner;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> handle) const { inner.await_suspend(handle); }
    bool await_resume() const noexcept { return self.get() != nullptr; }
};

template <class T>
Pause<T> still(const NodeRef<T>& self, double seconds) {
    return Pause<T>{self, wait(seconds)};
}

}  // namespace quelmar
