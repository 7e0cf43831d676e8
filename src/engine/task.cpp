/*
 * Hands a waiting script's handle to the tree stored in its promise, which resumes it in a later
 * frame, and turns an exception that leaves a script into a line on stderr.
 */
#include "engine/task.hpp"

#include <iostream>

#include "engine/scene_tree.hpp"

namespace quelmar {

void Task::promise_type::unhandled_exception() {
    // A failing script ends itself; it never throws across a frame.
    try {
        // Once this returns, the coroutine reaches its final suspend, so a script awaiting this
        // one resumes as if it had ended normally.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        std::cerr << "Task: a script failed: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "Task: a script failed\n";
    }
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Task::promise_type> handle) const {
    handle.promise().tree->schedule_resume(handle, seconds);
}

void NextFrameAwaiter::await_suspend(std::coroutine_handle<Task::promise_type> handle) const {
    handle.promise().tree->schedule_next_frame(handle);
}

}  // namespace quelmar
