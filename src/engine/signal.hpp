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
    Connection(std::weak_ptr<detail::SignalCore> core, std::uint64_t id) : core_(std::move(core)), id_(id) {}
    ~Connection() { disconnect(); }
    Connection(Connection&& other) noexcept : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            core_ = std::move(other.core_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void disconnect() {
        if (auto core = core_.lock()) {
            core->disconnect(id_);
        }
        core_.reset();
        id_ = 0;
    }
    bool connected() const { return id_ != 0 && !core_.expired(); }

private:
    std::weak_ptr<detail::SignalCore> core_;
    std::uint64_t id_ = 0;
};

// Handlers run in the order they were connected. A handler may connect or disconnect any
// handler (itself included) while the signal emits; one disconnected mid-emit is not called.
template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() : core_(std::make_shared<Core>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(Handler handler) const {
        const std::uint64_t id = ++core_->next_id;
        core_->slots.push_back(std::make_shared<Slot>(Slot{id, std::move(handler), true}));
        return Connection(core_, id);
    }

    void emit(const Args&... args) const {
        // Keep the core and the slots alive even if a handler destroys the signal's owner.
        const auto core = core_;
        const auto snapshot = core->slots;
        for (const auto& slot : snapshot) {
            if (slot->alive) {
                slot->handler(args...);
            }
        }
    }

    std::size_t handler_count() const { return core_->slots.size(); }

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
    std::shared_ptr<Core> core_;
};

}  // namespace quelmar
