#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/clock.hpp"
#include "engine/node.hpp"
#include "engine/task.hpp"
#include "engine/thread_pool.hpp"

namespace quelmar {

// The main loop's state: the root node, the current scene, the clock, timers, deferred calls
// and the scripts that wait. Only the main loop touches it.
class Viewport;

class SceneTree {
public:
    explicit SceneTree(const Clock& clock);
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node& root() { return *_root; }
    const Clock& clock() const { return _clock; }
    // Seconds of tree time: the clock's, as of the start of the current frame.
    double time() const { return _time; }
    std::uint64_t frame_count() const { return _frames; }

    Node* current_scene() const { return _current_scene; }

    // Where the tree is drawn and its input arrives; null when it runs without one (server).
    Viewport* viewport() const { return _viewport; }
    void set_viewport(Viewport* viewport) { _viewport = viewport; }
    // The old scene is freed and the new one entered at the end of the frame.
    void change_scene(std::unique_ptr<Node> scene);

    // Runs at the end of the frame, in the order queued; calls queued meanwhile run too.
    void call_deferred(std::function<void()> call);

    using TimerId = std::uint64_t;
    // Calls once after `seconds` of tree time; not at all once `owner` (when given) is freed.
    TimerId create_timer(double seconds, std::function<void()> callback, const Node* owner = nullptr);
    void cancel_timer(TimerId id);

    // The tree owns the script; it starts at once and runs until its first wait.
    void start(Task task);
    std::size_t running_tasks() const { return _tasks.size(); }

    // Ends the loop at the end of the frame with this exit status; once a call has asked for a
    // failure (not 0), that status is kept.
    void quit(int status = 0);
    bool quit_requested() const { return _quit_requested; }
    int exit_status() const { return _exit_status; }

    // Results that worker threads hand to the main loop; run every frame.
    MainQueue& main_queue() { return _main_queue; }

    // One frame: read the clock, process every node, fire due timers and waits, then the end
    // of frame (deferred calls, frees, scene change).
    void frame();

    // Used by nodes and awaiters; not for game code.
    void queue_delete(Node* node);
    void forget(Node* node);
    void schedule_resume(std::coroutine_handle<> handle, double seconds);
    void schedule_next_frame(std::coroutine_handle<> handle);

private:
    struct Timer {
        TimerId id;
        double due;
        std::function<void()> callback;
        std::weak_ptr<const void> owner;
        bool has_owner;
    };
    struct Sleeper {
        double due;
        std::coroutine_handle<> handle;
    };

    void fire_timers();
    void resume_sleepers();
    void end_of_frame();

    const Clock& _clock;
    std::unique_ptr<Node> _root;
    Node* _current_scene = nullptr;
    Viewport* _viewport = nullptr;
    std::unique_ptr<Node> _pending_scene;
    bool _scene_change_pending = false;
    double _time = 0.0;
    double _last_time = 0.0;
    std::uint64_t _frames = 0;

    std::vector<std::function<void()>> _deferred;
    std::vector<Node*> _to_delete;
    std::vector<Timer> _timers;
    TimerId _next_timer = 0;
    std::vector<Task> _tasks;
    std::vector<Sleeper> _sleepers;
    std::vector<std::coroutine_handle<>> _next_frame;
    MainQueue _main_queue;

    bool _quit_requested = false;
    int _exit_status = 0;
};

}  // namespace quelmar
