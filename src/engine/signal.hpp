#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quelmar {

namespace detail {
struct SignalCore {
    virtual ~SignalCore() = default;
    virtual void disconnect(std::uint64_t id) = 0;
};
}  // namespace detail

// Owns one link from a signal to a handler and ends it when destroyed, so a handler never
// outlives the object that connected it. Safe to outlive the signal itself.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalCore> core, std::uint64_t id) : _core(std::move(core)), _id(id) {}
    ~Connection() { disconnect(); }
    Connection(Connection&& other) noexcept : _core(std::move(other._core)), _id(std::exchange(other._id, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            _core = std::move(other._core);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void disconnect() {
        if (auto core = _core.lock()) {
            core->disconnect(_id);
        }
        _core.reset();
        _id = 0;
    }
    bool connected() const { return _id != 0 && !_core.expired(); }

private:
    std::weak_ptr<detail::SignalCore> _core;
    std::uint64_t _id = 0;
};

// Handlers run in the order they were connected. A handler may connect or disconnect any
// handler (itself included) while the signal emits; one disconnected mid-emit is not called.
template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() : _core(std::make_shared<Core>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(Handler handler) const {
        const std::uint64_t id = ++_core->next_id;
        _core->slots.push_back(std::make_shared<Slot>(Slot{id, std::move(handler), true}));
        return Connection(_core, id);
    }

    void emit(const Args&... args) const {
        // Keep the core and the slots alive even if a handler destroys the signal's owner.
        const auto core = _core;
        const auto snapshot = core->slots;
        for (const auto& slot : snapshot) {
            if (slot->alive) {
                slot->handler(args...);
            }
        }
    }

    std::size_t handler_count() const { return _core->slots.size(); }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
        bool alive;
    };
    struct Core : detail::SignalCore {
        std::vector<std::shared_ptr<Slot>> slots;
        std::uint64_t next_id = 0;
        void disconnect(std::uint64_t id) override {
            for (auto it = slots.begin(); it != slots.end(); ++it) {
                if ((*it)->id == id) {
                    (*it)->alive = false;
                    slots.erase(it);
                    return;
                }
            }
        }
    };
    std::shared_ptr<Core> _core;
};

}  // namespace quelmar
