/*
 * Tests the order of events inside a frame of the scene tree: processing first, then deferred
 * calls, frees and scene swaps at its end. Nodes and scripts append to a shared log, and the tests
 * compare that log with an exact sequence. Time comes from a manual clock that moves only when a
 * test advances it, so timers and coroutine waits come due at exact milliseconds without sleeping.
 */
#include "engine/scene_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/task.hpp"

namespace quelmar {
namespace {

// Logs its own lifecycle. The destructor body runs before the Node base is destroyed, so name()
// still works there, and a parent logs "free" ahead of the children its base owns.
struct Recorder : Node {
    Recorder(std::string name, std::vector<std::string>& log) : Node(std::move(name)), _log(log) {}
    ~Recorder() override { _log.push_back("free " + name()); }
    void enter_tree() override { _log.push_back("enter " + name()); }
    void exit_tree() override { _log.push_back("exit " + name()); }
    void process(double) override { _log.push_back("process " + name()); }
    std::vector<std::string>& _log;
};

class SceneTreeTest : public ::testing::Test {
protected:
    // Advances the injected clock, then runs one frame.
    void step(int ms) {
        clock.advance_ms(ms);
        tree.frame();
    }
    // The log outlives the tree: nodes write to it as they are freed.
    std::vector<std::string> log;
    ManualClock clock;
    // Declared after the clock it is built on, so it is also destroyed first.
    SceneTree tree{clock};
};

TEST_F(SceneTreeTest, DeferredCallsRunAtEndOfFrameInOrderIncludingNestedOnes) {
    tree.root().add<Recorder>("n", log);
    log.clear();
    tree.call_deferred([&] {
        log.push_back("d1");
        // Queued while the deferred calls are already running, so it lands behind d2 yet still
        // runs in this same frame.
        tree.call_deferred([&] { log.push_back("d3"); });
    });
    tree.call_deferred([&] { log.push_back("d2"); });
    EXPECT_TRUE(log.empty());
    step(16);
    EXPECT_EQ(log, (std::vector<std::string>{"process n", "d1", "d2", "d3"}));
}

TEST_F(SceneTreeTest, QueueFreeWaitsForEndOfFrameAndStopsProcessing) {
    Node* parent = tree.root().add<Recorder>("parent", log);
    Node* child = parent->add<Recorder>("child", log);
    log.clear();
    child->queue_free();
    parent->queue_free();  // both queued: the child must not be freed twice
    EXPECT_TRUE(log.empty());
    step(16);
    // The child was queued first but goes down with its parent: exits run from the child up, frees
    // from the parent down. No "process" entry appears, since a queued node is skipped even in the
    // frame that frees it.
    EXPECT_EQ(log, (std::vector<std::string>{"exit child", "exit parent", "free parent", "free child"}));
    EXPECT_TRUE(tree.root().children().empty());
}

TEST_F(SceneTreeTest, ChangeSceneSwapsAtEndOfFrame) {
    tree.change_scene(std::make_unique<Recorder>("title", log));
    step(16);
    EXPECT_EQ(tree.current_scene()->name(), "title");
    log.clear();
    tree.change_scene(std::make_unique<Recorder>("world", log));
    step(16);
    // The old scene still processes in the frame that replaces it, and is gone before the new one
    // enters. The new scene is not processed until the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"process title", "exit title", "free title", "enter world"}));
    EXPECT_EQ(tree.current_scene()->name(), "world");
}

TEST_F(SceneTreeTest, ASceneWhoseEntryThrowsIsFreedBeforeTheExceptionLeavesTheFrame) {
    struct Failing : Recorder {
        using Recorder::Recorder;
        // Throws without logging, so the log has no "enter" entry. exit_tree still runs for a
        // scene whose entry failed, and must therefore cope with a half-finished entry.
        void enter_tree() override { throw std::runtime_error("sem mapa"); }
    };
    tree.change_scene(std::make_unique<Failing>("servidor", log));
    EXPECT_THROW(step(16), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"exit servidor", "free servidor"}));
    EXPECT_EQ(tree.current_scene(), nullptr);
    EXPECT_TRUE(tree.root().children().empty());
}

TEST_F(SceneTreeTest, FindChildByNameAndRecursively) {
    Node* a = tree.root().add<Node>("a");
    Node* b = a->add<Node>("b");
    EXPECT_EQ(tree.root().find_child("a"), a);
    // By default only direct children are searched, and b is a grandchild of the root.
    EXPECT_EQ(tree.root().find_child("b"), nullptr);
    EXPECT_EQ(tree.root().find_child("b", true), b);
}

TEST_F(SceneTreeTest, TimersFireOnceWhenDueAndNotForAFreedOwner) {
    std::vector<std::string> fired;
    Node* owner = tree.root().add<Node>("owner");
    tree.create_timer(0.5, [&] { fired.push_back("half"); });
    tree.create_timer(1.0, [&] { fired.push_back("owned"); }, owner);
    const auto cancelled = tree.create_timer(0.2, [&] { fired.push_back("cancelled"); });
    tree.cancel_timer(cancelled);
    // At 400 ms the cancelled timer would have been due since 200 ms. The next step reaches
    // exactly 500 ms, which already counts as due for the 0.5 s timer.
    step(400);
    EXPECT_TRUE(fired.empty());
    step(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"half"}));
    owner->queue_free();
    step(16);  // the owner is freed at the end of this frame, before its timer is due
    // The clock ends at 1516 ms, past the 1.0 s of the owned timer, so its silence comes from the
    // freed owner and not from the time.
    step(1000);
    EXPECT_EQ(fired, (std::vector<std::string>{"half"}));
}

TEST_F(SceneTreeTest, QuitIsRecordedWithItsStatus) {
    tree.quit(3);
    EXPECT_TRUE(tree.quit_requested());
    EXPECT_EQ(tree.exit_status(), 3);
}

TEST_F(SceneTreeTest, AFailureAskedForInAFrameIsNotUndoneByALaterSuccess) {
    tree.quit(0);
    tree.quit(1);
    tree.quit(0);
    // The last call asked for 0, but a nonzero status once recorded is kept.
    EXPECT_EQ(tree.exit_status(), 1);
}

TEST_F(SceneTreeTest, NodesAreCountedAliveAndInsideTheTree) {
    // The counts are shared by all nodes, including the fixture's own root, so the test compares
    // against a starting value instead of zero.
    const std::int64_t live = Node::live_count();
    const std::int64_t inside = Node::in_tree_count();
    auto orphan = std::make_unique<Node>("orphan");
    orphan->add<Node>("child");
    EXPECT_EQ(Node::live_count(), live + 2);
    EXPECT_EQ(Node::in_tree_count(), inside);
    Node* entered = tree.root().add_child(std::move(orphan));
    EXPECT_EQ(Node::in_tree_count(), inside + 2);
    std::unique_ptr<Node> taken = tree.root().remove_child(entered);
    EXPECT_EQ(Node::in_tree_count(), inside) << "taken out of the tree, both are orphans again";
    EXPECT_EQ(Node::live_count(), live + 2);
    taken.reset();
    EXPECT_EQ(Node::live_count(), live);
    tree.root().add<Node>("freed")->queue_free();
    // queue_free() alone does not take the node out; it counts as inside until the frame ends.
    EXPECT_EQ(Node::in_tree_count(), inside + 1);
    step(16);
    EXPECT_EQ(Node::in_tree_count(), inside);
    EXPECT_EQ(Node::live_count(), live);
}

// The coroutine keeps a reference to log across its waits, so the log must outlive the tree that
// holds the script.
Task inner_script(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await wait(0.25);
    log.push_back("inner end");
}

Task driver_script(std::vector<std::string>& log) {
    log.push_back("start");
    co_await next_frame();
    log.push_back("next frame");
    co_await wait(1.0);
    log.push_back("after 1 s");
    co_await inner_script(log);
    log.push_back("done");
}

TEST_F(SceneTreeTest, ScriptsWaitOnTheInjectedClock) {
    // start() runs the script up to its first wait before returning, so "start" is logged without
    // any frame.
    tree.start(driver_script(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    EXPECT_EQ(tree.running_tasks(), 1u);
    step(16);
    EXPECT_EQ(log.back(), "next frame");
    step(900);
    EXPECT_EQ(log.back(), "next frame");
    // The one-second wait began at 16 ms and ends at 1016 ms, exactly where 16 + 900 + 100
    // arrives. The inner wait then runs from 1016 to 1266 ms, and its end resumes the outer script
    // in the same frame.
    step(100);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next frame", "after 1 s", "inner start"}));
    step(250);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next frame", "after 1 s", "inner start", "inner end", "done"}));
    EXPECT_EQ(tree.running_tasks(), 0u);
}

TEST(SceneTreeLifetime, DestroyingTheTreeDestroysWaitingScripts) {
    ManualClock clock;
    std::vector<std::string> log;
    {
        SceneTree tree(clock);
        // The script is suspended at next_frame() when the scope closes; it is destroyed there,
        // not resumed, so nothing after "start" is logged.
        tree.start(driver_script(log));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
}

}  // namespace
}  // namespace quelmar
