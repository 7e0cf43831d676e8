/*
 * Keeps a tree of owned nodes and carries enter, exit and process calls down through it. add_child
 * and remove_child link a node and run its notices, while queue_free only marks it and hands it to
 * the tree. A node's _tree pointer is set exactly while it is inside a tree, and the in-tree
 * counter follows that pointer.
 */
#include "engine/node.hpp"

#include <algorithm>

#include <atomic>

#include "engine/scene_tree.hpp"

namespace quelmar {

namespace {
std::atomic<std::int64_t> live_nodes{0};
std::atomic<std::int64_t> nodes_in_tree{0};
}  // namespace

// The token's value is unused; only its ownership matters, since weak pointers from lifetime()
// expire with it.
Node::Node(std::string name) : _name(std::move(name)), _lifetime(std::make_shared<char>(0)) { ++live_nodes; }

// Children go in reverse order of addition, so whatever was added later (a scene) never
// outlives what it may lean on (the services added before it).
Node::~Node() {
    while (!_children.empty()) {
        _children.pop_back();
    }
    if (_tree != nullptr) {
        --nodes_in_tree;
    }
    --live_nodes;
}

std::int64_t Node::live_count() { return live_nodes; }

std::int64_t Node::in_tree_count() { return nodes_in_tree; }

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) {
        return nullptr;
    }
    // The parent is linked before the enter notices, so enter_tree can already look upwards.
    Node* raw = child.get();
    raw->_parent = this;
    _children.push_back(std::move(child));
    if (_tree != nullptr) {
        raw->propagate_enter(_tree);
    }
    child_added(*raw);
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    for (auto it = _children.begin(); it != _children.end(); ++it) {
        if (it->get() == child) {
            // Ownership is taken before the erase, which would otherwise destroy the child. The
            // parent link stays until the exit notices have run.
            std::unique_ptr<Node> owned = std::move(*it);
            _children.erase(it);
            if (owned->_tree != nullptr) {
                owned->propagate_exit();
            }
            owned->_parent = nullptr;
            child_removed(*owned);
            return owned;
        }
    }
    return nullptr;
}

void Node::move_to_end(Node* child) {
    const auto it = std::find_if(_children.begin(), _children.end(), [child](const auto& c) { return c.get() == child; });
    if (it != _children.end()) {
        // Moving b in a, b, c, d gives a, c, d, b; the others keep their order.
        std::rotate(it, it + 1, _children.end());
    }
}

Node* Node::find_child(std::string_view name, bool recursive) const {
    for (const auto& child : _children) {
        if (child->_name == name) {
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
    if (_queued_for_deletion) {
        return;
    }
    _queued_for_deletion = true;
    if (_tree != nullptr) {
        _tree->queue_delete(this);
    }
    if (_parent != nullptr) {
        _parent->child_removed(*this);
    }
}

void Node::propagate_enter(SceneTree* tree) {
    if (_tree == nullptr && tree != nullptr) {
        ++nodes_in_tree;
    }
    _tree = tree;
    enter_tree();
    // A node queued while outside a tree had nowhere to register, so it does so on entering.
    if (_queued_for_deletion) {
        _tree->queue_delete(this);
    }
    // Index loop: enter_tree may add children.
    for (std::size_t i = 0; i < _children.size(); ++i) {
        _children[i]->propagate_enter(tree);
    }
}

void Node::propagate_exit() {
    // Children leave before their parent, and _tree is cleared last, so exit_tree can still reach
    // the tree.
    for (auto& child : _children) {
        child->propagate_exit();
    }
    exit_tree();
    if (_tree != nullptr) {
        _tree->forget(this);
        --nodes_in_tree;
    }
    _tree = nullptr;
}

void Node::propagate_process(double dt) {
    // Returning here skips the whole subtree, not just this node.
    if (_queued_for_deletion) {
        return;
    }
    process(dt);
    // Index loop: process may add children; removal is deferred through queue_free.
    for (std::size_t i = 0; i < _children.size(); ++i) {
        _children[i]->propagate_process(dt);
    }
}

}  // namespace quelmar
