#include "engine/scene_tree.hpp"

#include <algorithm>

namespace quelmar {

namespace {
// A stall (a debugger, a slow load) must not teleport everything that moves by dt.
constexpr double MAX_FRAME_DT = 0.25;
}  // namespace

SceneTree::SceneTree(const Clock& clock) : clock_(clock), root_(std::make_unique<Node>("root")) {
    time_ = last_time_ = static_cast<double>(clock_.ticks_ms()) / 1000.0;
    root_->propagate_enter(this);
}

SceneTree::~SceneTree() {
    // Scripts first: their frames may point at nodes.
    sleepers_.clear();
    next_frame_.clear();
    tasks_.clear();
    timers_.clear();
    root_->propagate_exit();
    to_delete_.clear();
    root_.reset();
}

void SceneTree::change_scene(std::unique_ptr<Node> scene) {
    pending_scene_ = std::move(scene);
    scene_change_pending_ = true;
}

void SceneTree::call_deferred(std::function<void()> call) { deferred_.push_back(std::move(call)); }

SceneTree::TimerId SceneTree::create_timer(double seconds, std::function<void()> callback, const Node* owner) {
    const TimerId id = ++next_timer_;
    Timer timer{id, time_ + seconds, std::move(callback), {}, owner != nullptr};
    if (owner != nullptr) {
        timer.owner = owner->lifetime();
    }
    timers_.push_back(std::move(timer));
    return id;
}

void SceneTree::cancel_timer(TimerId id) {
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

void SceneTree::start(Task task) {
    if (!task.handle()) {
        return;
    }
    task.handle().promise().tree = this;
    const auto handle = task.handle();
    tasks_.push_back(std::move(task));
    handle.resume();
}

void SceneTree::quit(int status) {
    quit_requested_ = true;
    exit_status_ = status;
}

void SceneTree::schedule_resume(std::coroutine_handle<> handle, double seconds) {
    sleepers_.push_back(Sleeper{time_ + seconds, handle});
}

void SceneTree::schedule_next_frame(std::coroutine_handle<> handle) { next_frame_.push_back(handle); }

void SceneTree::queue_delete(Node* node) {
    if (std::find(to_delete_.begin(), to_delete_.end(), node) == to_delete_.end()) {
        to_delete_.push_back(node);
    }
}

void SceneTree::forget(Node* node) {
    std::erase(to_delete_, node);
    if (current_scene_ == node) {
        current_scene_ = nullptr;
    }
}

void SceneTree::frame() {
    time_ = static_cast<double>(clock_.ticks_ms()) / 1000.0;
    const double dt = std::clamp(time_ - last_time_, 0.0, MAX_FRAME_DT);
    last_time_ = time_;
    ++frames_;

    main_queue_.run_pending();
    root_->propagate_process(dt);
    fire_timers();
    resume_sleepers();
    end_of_frame();
}

void SceneTree::fire_timers() {
    // Collect first: a callback may create or cancel timers.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->due <= time_) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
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
    ready.swap(next_frame_);
    for (auto it = sleepers_.begin(); it != sleepers_.end();) {
        if (it->due <= time_) {
            ready.push_back(it->handle);
            it = sleepers_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto handle : ready) {
        handle.resume();
    }
    std::erase_if(tasks_, [](const Task& t) { return t.done(); });
}

void SceneTree::end_of_frame() {
    // Deferred calls may queue more deferred calls; those run in this same pass.
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        auto call = std::move(deferred_[i]);
        call();
    }
    deferred_.clear();

    while (!to_delete_.empty()) {
        Node* node = to_delete_.back();
        to_delete_.pop_back();
        if (Node* parent = node->parent()) {
            parent->remove_child(node);  // destroyed here; exit notices forget its descendants
        }
    }

    if (scene_change_pending_) {
        scene_change_pending_ = false;
        if (current_scene_ != nullptr) {
            root_->remove_child(current_scene_);
            current_scene_ = nullptr;
        }
        if (pending_scene_) {
            // A scene whose entry throws goes at once, while the services it leans on still
            // exist; the exception then ends the loop as it would have.
            Node* entering = pending_scene_.get();
            try {
                current_scene_ = root_->add_child(std::move(pending_scene_));
            } catch (...) {
                root_->remove_child(entering);
                throw;
            }
        }
    }
}

}  // namespace quelmar
