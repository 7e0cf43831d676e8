#include "engine/scene_tree.hpp"

#include <algorithm>

namespace quelmar {

namespace {
// A stall (a debugger, a slow load) must not teleport everything that moves by dt.
constexpr double MAX_FRAME_DT = 0.25;
}  // namespace

SceneTree::SceneTree(const Clock& clock) : _clock(clock), _root(std::make_unique<Node>("root")) {
    _time = _last_time = static_cast<double>(_clock.ticks_ms()) / 1000.0;
    _root->propagate_enter(this);
}

SceneTree::~SceneTree() {
    // Scripts first: their frames may point at nodes.
    _sleepers.clear();
    _next_frame.clear();
    _tasks.clear();
    _timers.clear();
    _root->propagate_exit();
    _to_delete.clear();
    _root.reset();
}

void SceneTree::change_scene(std::unique_ptr<Node> scene) {
    _pending_scene = std::move(scene);
    _scene_change_pending = true;
}

void SceneTree::call_deferred(std::function<void()> call) { _deferred.push_back(std::move(call)); }

SceneTree::TimerId SceneTree::create_timer(double seconds, std::function<void()> callback, const Node* owner) {
    const TimerId id = ++_next_timer;
    Timer timer{id, _time + seconds, std::move(callback), {}, owner != nullptr};
    if (owner != nullptr) {
        timer.owner = owner->lifetime();
    }
    _timers.push_back(std::move(timer));
    return id;
}

void SceneTree::cancel_timer(TimerId id) {
    std::erase_if(_timers, [id](const Timer& t) { return t.id == id; });
}

void SceneTree::start(Task task) {
    if (!task.handle()) {
        return;
    }
    task.handle().promise().tree = this;
    const auto handle = task.handle();
    _tasks.push_back(std::move(task));
    handle.resume();
}

void SceneTree::quit(int status) {
    _quit_requested = true;
    // A failure asked for earlier stands: a later quit that succeeds must not hide it.
    if (_exit_status == 0) {
        _exit_status = status;
    }
}

void SceneTree::schedule_resume(std::coroutine_handle<> handle, double seconds) {
    _sleepers.push_back(Sleeper{_time + seconds, handle});
}

void SceneTree::schedule_next_frame(std::coroutine_handle<> handle) { _next_frame.push_back(handle); }

void SceneTree::queue_delete(Node* node) {
    if (std::find(_to_delete.begin(), _to_delete.end(), node) == _to_delete.end()) {
        _to_delete.push_back(node);
    }
}

void SceneTree::forget(Node* node) {
    std::erase(_to_delete, node);
    if (_current_scene == node) {
        _current_scene = nullptr;
    }
}

void SceneTree::frame() {
    _time = static_cast<double>(_clock.ticks_ms()) / 1000.0;
    const double dt = std::clamp(_time - _last_time, 0.0, MAX_FRAME_DT);
    _last_time = _time;
    ++_frames;

    _main_queue.run_pending();
    _root->propagate_process(dt);
    fire_timers();
    resume_sleepers();
    end_of_frame();
}

void SceneTree::fire_timers() {
    // Collect first: a callback may create or cancel timers.
    std::vector<Timer> due;
    for (auto it = _timers.begin(); it != _timers.end();) {
        if (it->due <= _time) {
            due.push_back(std::move(*it));
            it = _timers.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
    for (auto& timer : due) {
        if (timer.has_owner && timer.owner.expired()) {
            continue;
        }
        timer.callback();
    }
}

void SceneTree::resume_sleepers() {
    std::vector<std::coroutine_handle<>> ready;
    ready.swap(_next_frame);
    for (auto it = _sleepers.begin(); it != _sleepers.end();) {
        if (it->due <= _time) {
            ready.push_back(it->handle);
            it = _sleepers.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto handle : ready) {
        handle.resume();
    }
    std::erase_if(_tasks, [](const Task& t) { return t.done(); });
}

void SceneTree::end_of_frame() {
    // Deferred calls may queue more deferred calls; those run in this same pass.
    for (std::size_t i = 0; i < _deferred.size(); ++i) {
        auto call = std::move(_deferred[i]);
        call();
    }
    _deferred.clear();

    while (!_to_delete.empty()) {
        Node* node = _to_delete.back();
        _to_delete.pop_back();
        if (Node* parent = node->parent()) {
            parent->remove_child(node);  // destroyed here; exit notices forget its descendants
        }
    }

    if (_scene_change_pending) {
        _scene_change_pending = false;
        if (_current_scene != nullptr) {
            _root->remove_child(_current_scene);
            _current_scene = nullptr;
        }
        if (_pending_scene) {
            // A scene whose entry throws goes at once, while the services it leans on still
            // exist; the exception then ends the loop as it would have.
            Node* entering = _pending_scene.get();
            try {
                _current_scene = _root->add_child(std::move(_pending_scene));
            } catch (...) {
                _root->remove_child(entering);
                throw;
            }
        }
    }
}

}  // namespace quelmar
