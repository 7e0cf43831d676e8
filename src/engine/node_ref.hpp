#pragma once

#include <memory>

#include "engine/node.hpp"

namespace quelmar {

// A handle on a node held across frames: it reads as null once the node has been freed, so
// a target or a spawn point's monster never dangles.
template <typename T>
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(T* node) : _node(node), _alive(node ? node->lifetime() : std::weak_ptr<const void>{}) {}

    T* get() const { return _alive.expired() ? nullptr : _node; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is(const T* node) const { return node != nullptr && get() == node; }
    void reset() { *this = NodeRef(); }

private:
    T* _node = nullptr;
    std::weak_ptr<const void> _alive;
};

}  // namespace quelmar
