#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace quelmar {

class SceneTree;

// A script that waits: a coroutine resumed on the main loop. Start one with SceneTree::start;
// inside, `co_await wait(seconds)`, `co_await next_frame()` or `co_await other_task()`.
class Task {
public:
    struct promise_type {
        SceneTree* tree = nullptr;
        std::coroutine_handle<> continuation;
        bool done = false;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                    h.promise().done = true;
                    if (auto next = h.promise().continuation) {
                        return next;
                    }
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : _handle(handle) {}
    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool done() const { return !_handle || _handle.promise().done; }
    Handle handle() const { return _handle; }

    // Awaiting a task runs it as a step of the caller, on the caller's tree.
    bool await_ready() const noexcept { return done(); }
    template <typename Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> caller) noexcept {
        _handle.promise().tree = caller.promise().tree;
        _handle.promise().continuation = caller;
        return _handle;
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    Handle _handle;
};

// Resumes the script on the first frame that begins `seconds` of tree time after the wait.
struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> handle) const;
    void await_resume() const noexcept {}
};

// Resumes the script on the next frame.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> handle) const;
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double seconds) { return WaitAwaiter{seconds}; }
inline NextFrameAwaiter next_frame() { return NextFrameAwaiter{}; }

}  // namespace quelmar
