/*
 * Tests how a signal calls its handlers while links come and go, even in the middle of an emit.
 * The Connection returned by connect owns the link: destroying it or calling disconnect ends it.
 * Tests therefore keep connections in named variables or containers for as long as a handler
 * should be called.
 */
#include "engine/signal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace quelmar {
namespace {

TEST(Signal, HandlersRunInConnectionOrder) {
    Signal<int> signal;
    std::vector<int> seen;
    const Connection a = signal.connect([&](int v) { seen.push_back(v * 10 + 1); });
    const Connection b = signal.connect([&](int v) { seen.push_back(v * 10 + 2); });
    signal.emit(4);
    EXPECT_EQ(seen, (std::vector<int>{41, 42}));
}

TEST(Signal, DisconnectDuringEmitSkipsTheLaterHandler) {
    Signal<> signal;
    std::vector<char> seen;
    // Empty until the second handler is connected, so the first can capture it by reference and
    // destroy the link later. Resetting it again on the second emit does nothing.
    std::optional<Connection> second;
    const Connection first = signal.connect([&] {
        seen.push_back('a');
        second.reset();  // ends the second link mid-emit
    });
    second = signal.connect([&] { seen.push_back('b'); });
    signal.emit();
    signal.emit();
    EXPECT_EQ(seen, (std::vector<char>{'a', 'a'}));
}

TEST(Signal, HandlerMayDisconnectItselfAndConnectAnother) {
    Signal<> signal;
    int self_calls = 0;
    int added_calls = 0;
    Connection self;
    std::vector<Connection> added;
    self = signal.connect([&] {
        ++self_calls;
        self.disconnect();
        // The handler still uses its captures after disconnecting itself, so the signal must keep
        // the closure alive until it returns.
        added.push_back(signal.connect([&] { ++added_calls; }));
    });
    signal.emit();  // the handler connected mid-emit waits for the next emit
    signal.emit();
    EXPECT_EQ(self_calls, 1);
    EXPECT_EQ(added_calls, 1);
}

// A long-lived service must never call into a scene object that is gone.
TEST(Signal, OwnerDeathEndsTheLink) {
    struct Listener {
        explicit Listener(const Signal<int>& s, int& total) : link(s.connect([&total](int v) { total += v; })) {}
        Connection link;
    };
    Signal<int> service_signal;
    int total = 0;
    auto listener = std::make_unique<Listener>(service_signal, total);
    service_signal.emit(5);
    // Destroying the listener destroys its link, so the 7 is not added and total stays 5 instead
    // of reaching 12.
    listener.reset();
    service_signal.emit(7);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(service_signal.handler_count(), 0u);
}

TEST(Signal, ConnectionMayOutliveTheSignal) {
    Connection link;
    {
        Signal<> signal;
        link = signal.connect([] {});
        EXPECT_TRUE(link.connected());
    }
    EXPECT_FALSE(link.connected());
    link.disconnect();  // must be harmless
}

}  // namespace
}  // namespace quelmar
