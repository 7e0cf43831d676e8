#include "engine/node.hpp"

#include "engine/scene_tree.hpp"

namespace quelmar {

Node::Node(std::string name) : name_(std::move(name)), lifetime_(std::make_shared<char>(0)) {}

// Children go in reverse order of addition, so whatever was added later (a scene) never
// outlives what it may lean on (the services added before it).
Node::~Node() {
    while (!children_.empty()) {
        children_.pop_back();
    }
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) {
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    if (tree_ != nullptr) {
        raw->propagate_enter(tree_);
    }
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<Node> owned = std::move(*it);
            children_.erase(it);
            if (owned->tree_ != nullptr) {
                owned->propagate_exit();
            }
            owned->parent_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
        if (recursive) {
            if (Node* found = child->find_child(name, true)) {
                return found;
            }
        }
    }
    return nullptr;
}

void Node::queue_free() {
    if (queued_for_deletion_) {
        return;
    }
    queued_for_deletion_ = true;
    if (tree_ != nullptr) {
        tree_->queue_delete(this);
    }
}

void Node::propagate_enter(SceneTree* tree) {
    tree_ = tree;
    enter_tree();
    if (queued_for_deletion_) {
        tree_->queue_delete(this);
    }
    // Index loop: enter_tree may add children.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->propagate_enter(tree);
    }
}

void Node::propagate_exit() {
    for (auto& child : children_) {
        child->propagate_exit();
    }
    exit_tree();
    if (tree_ != nullptr) {
        tree_->forget(this);
    }
    tree_ = nullptr;
}

void Node::propagate_process(double dt) {
    if (queued_for_deletion_) {
        return;
    }
    process(dt);
    // Index loop: process may add children; removal is deferred through queue_free.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->propagate_process(dt);
    }
}

}  // namespace quelmar
