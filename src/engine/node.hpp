#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

class CanvasItem;
class CanvasLayer;
class SceneTree;

// A scene object: a named child list, per-frame processing and enter/exit notices. Nodes are
// owned by their parent; freeing is deferred to the end of the frame with queue_free().
class Node {
public:
    explicit Node(std::string name = "");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }

    Node* parent() const { return _parent; }
    SceneTree* tree() const { return _tree; }
    bool is_inside_tree() const { return _tree != nullptr; }

    Node* add_child(std::unique_ptr<Node> child);
    template <typename T, typename... Args>
    T* add(Args&&... args) {
        return static_cast<T*>(add_child(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Detaches the child (exit notices run) and hands it back; null if it is not a child.
    std::unique_ptr<Node> remove_child(Node* child);
    const std::vector<std::unique_ptr<Node>>& children() const { return _children; }
    // Puts the child last among its siblings (drawn over them), staying in the tree.
    void move_to_end(Node* child);

    // The first child of that name; with `recursive`, the first such descendant, depth first.
    Node* find_child(std::string_view name, bool recursive = false) const;
    template <typename T>
    T* find(std::string_view name, bool recursive = false) const {
        return dynamic_cast<T*>(find_child(name, recursive));
    }

    // Freed with its children at the end of this frame; it is no longer processed meanwhile.
    void queue_free();
    bool is_queued_for_deletion() const { return _queued_for_deletion; }

    // A token that expires when this node is destroyed; timers and handlers bound to a node use it.
    std::weak_ptr<const void> lifetime() const { return _lifetime; }

    // What the node is, without a dynamic_cast in the walks that run every frame.
    virtual CanvasItem* as_canvas_item() { return nullptr; }
    virtual const CanvasItem* as_canvas_item() const { return nullptr; }
    virtual CanvasLayer* as_canvas_layer() { return nullptr; }
    virtual const CanvasLayer* as_canvas_layer() const { return nullptr; }

    // Nodes alive in the whole program, and how many of them are inside a scene tree; the
    // rest are orphans, which is where leaks show.
    static std::int64_t live_count();
    static std::int64_t in_tree_count();

protected:
    virtual void process(double /*dt*/) {}
    virtual void enter_tree() {}
    virtual void exit_tree() {}
    // A child joined (inside the tree or not), or left or was queued for freeing, from which
    // moment it no longer counts.
    virtual void child_added(Node& /*child*/) {}
    virtual void child_removed(Node& /*child*/) {}

private:
    friend class SceneTree;
    void propagate_enter(SceneTree* tree);
    void propagate_exit();
    void propagate_process(double dt);

    std::string _name;
    Node* _parent = nullptr;
    SceneTree* _tree = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    bool _queued_for_deletion = false;
    std::shared_ptr<const void> _lifetime;
};

}  // namespace quelmar
