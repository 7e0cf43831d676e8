#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace quelmar {

// Values made once on first ask and kept, reachable from any thread: the background world load
// and the main loop share them. A value is made under the lock, so it is made once, and it is
// handed out as a copy (keep values cheap to copy: shared pointers, views, colours).
template <class Key, class Value, class Compare = std::less<>>
class LockedCache {
public:
    using Map = std::map<Key, Value, Compare>;

    // The value at a key; `make()` gives it when the key is new.
    template <class K, class Make>
    Value get(const K& key, Make&& make) {
        const std::lock_guard lock(_mutex);
        auto found = _values.find(key);
        if (found == _values.end()) {
            found = _values.emplace(Key(key), std::forward<Make>(make)()).first;
        }
        return found->second;
    }

    // Runs `visit(map)` under the lock, for caches that check or sweep their entries.
    template <class Visit>
    decltype(auto) with(Visit&& visit) {
        const std::lock_guard lock(_mutex);
        return std::forward<Visit>(visit)(_values);
    }

    void clear() {
        const std::lock_guard lock(_mutex);
        _values.clear();
    }

    std::size_t size() const {
        const std::lock_guard lock(_mutex);
        return _values.size();
    }

private:
    mutable std::mutex _mutex;
    Map _values;
};

}  // namespace quelmar
