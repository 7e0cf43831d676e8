/*
 * Pushes made-up input events into a viewport, with no window open, and checks who hears each one,
 * in what order, and who can stop it. Keys travel from the hook to the focused control and then to
 * the listeners, while mouse and touch events are aimed by position or by an earlier press. Events
 * take effect during push_input, so most tests need no frame at all. The tween tests at the end
 * build their own clock and tree and move only when a step advances the clock and then runs a
 * frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas_layer.hpp"
#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/viewport.hpp"

namespace quelmar {
namespace {

// Records what reached it; takes events whose key it was told to take.
struct Listener : CanvasItem, InputReceiver {
    // The log is kept by reference and shared between listeners, which is what makes their order
    // visible. The default of -1 matches none of the keys sent here, so such a listener lets
    // everything through.
    Listener(std::string name, std::vector<std::string>& log, int takes = -1)
        : CanvasItem(std::move(name)), _log(log), _takes(takes) {}
    // Writes its name before deciding, so a listener that takes the event still appears in the log
    // and the ones after it do not.
    void unhandled_input(InputEvent& e) override {
        _log.push_back(name());
        if (e.keycode == _takes) {
            e.handled = true;
        }
    }
    std::vector<std::string>& _log;
    int _takes;
};

// Gives each test an empty 400 by 300 viewport. Controls are placed by hand under the root, so
// event positions are plain viewport coordinates.
class InputChain : public ::testing::Test {
protected:
    InputChain() { viewport.set_size({400, 300}); }
    // The clock has to move first, because the tree reads its time from it during the frame.
    void frame(int ms = 16) {
        clock.advance_ms(ms);
        tree.frame();
    }
    // Moves the pointer there before pressing, as a real mouse would. A control under it therefore
    // gets two button events per click, a press and a release, which the counts of 2 below rely
    // on.
    void click(Vec2 at, MouseButton button = MouseButton::left) {
        viewport.push_input(InputEvent::mouse_motion(at));
        viewport.push_input(InputEvent::mouse_button(at, button, true));
        viewport.push_input(InputEvent::mouse_button(at, button, false));
    }
    // Sends each byte as its own key, so it suits ASCII only: "ã" would be split into two broken
    // halves. For 'z' the key code is 'Z' and the press carries the text "z"; the release carries
    // none.
    void type(std::string_view letters) {
        for (const char c : letters) {
            // The cast matters because toupper is undefined for a negative char.
            const int code = std::toupper(static_cast<unsigned char>(c));
            viewport.push_input(InputEvent::key(code, true, std::string(1, c)));
            frame();
            viewport.push_input(InputEvent::key(code, false));
            frame();
        }
    }
    ManualClock clock;
    SceneTree tree{clock};
    Viewport viewport{tree};
    std::vector<std::string> log;
};

TEST_F(InputChain, KeysGoFocusFirstThenInterfaceThenWorld) {
    tree.root().add<Listener>("world", log, 'W');
    auto* hud = tree.root().add<CanvasLayer>(1);
    hud->add<Listener>("hud", log, 'H');
    auto* edit = hud->add<LineEdit>();
    edit->set_size({100, 30});

    // The field has no focus yet, so it takes nothing, and both listeners hear the key, the one in
    // the canvas layer first although it was added later.
    viewport.push_input(InputEvent::key('X', true, "x"));
    EXPECT_EQ(log, (std::vector<std::string>{"hud", "world"}));
    log.clear();
    InputEvent taken = InputEvent::key('H', true, "h");
    viewport.push_input(taken);
    EXPECT_EQ(log, (std::vector<std::string>{"hud"}));

    log.clear();
    // With the focus, the field keeps the 'H' that the hud would otherwise have taken, so the log
    // below holds only the trip made by Escape.
    edit->grab_focus();
    viewport.push_input(InputEvent::key('H', true, "h"));
    viewport.push_input(InputEvent::key(keys::ESCAPE, true));
    EXPECT_EQ(edit->text(), "h");
    // Escape is no text: it goes on down the chain.
    EXPECT_EQ(log, (std::vector<std::string>{"hud", "world"}));
}

// A window waiting for a key to bind must see it before a field that holds the focus.
TEST_F(InputChain, KeyHookRunsBeforeTheFocusedField) {
    tree.root().add<Listener>("world", log);
    auto* edit = tree.root().add<LineEdit>();
    edit->grab_focus();
    std::vector<int> hooked;
    // Marking 'K' as handled keeps it from the field, while 'J' passes through and is typed. The
    // connection is kept so that it can be cut further down.
    auto hook = viewport.key_hook.connect([&](InputEvent& e) {
        hooked.push_back(e.keycode);
        e.handled = e.keycode == 'K';
    });
    viewport.push_input(InputEvent::key('K', true, "k"));
    viewport.push_input(InputEvent::key('J', true, "j"));
    EXPECT_EQ(hooked, (std::vector<int>{'K', 'J'}));
    EXPECT_EQ(edit->text(), "j");
    // Pointer events never reach it.
    viewport.push_input(InputEvent::mouse_motion({5, 5}));
    EXPECT_EQ(hooked.size(), 2u);
    hook.disconnect();
    // The same key that was swallowed before now reaches the field, turning "j" into "jk".
    viewport.push_input(InputEvent::key('K', true, "k"));
    EXPECT_EQ(edit->text(), "jk");
}

// A finger's moves and its lift go to the control it went down on, even once it slid off.
TEST_F(InputChain, AFingerStaysWithTheControlItPressed) {
    auto* pad = tree.root().add<Control>();
    pad->set_size({100, 100});
    std::vector<std::string> seen;
    // Each touch becomes one short line of action, finger and whole x, so "drag 0 250" is finger 0
    // dragged to x 250.
    pad->on_gui_input = [&](InputEvent& e) {
        if (e.is_touch()) {
            seen.push_back((e.type == InputEvent::Type::touch_drag ? "drag " : e.pressed ? "down " : "up ") +
                           std::to_string(e.finger) + " " + std::to_string(static_cast<int>(e.position.x)));
            e.handled = true;
        }
    };
    viewport.push_input(InputEvent::touch({50, 50}, 0, true));
    viewport.push_input(InputEvent::touch_drag({250, 50}, 0));
    // A second finger that went down elsewhere moves without the pad hearing it.
    viewport.push_input(InputEvent::touch({300, 200}, 1, true));
    // This point lies inside the pad, but the finger went down at 300, 200, and it is the press
    // that decides who hears the moves.
    viewport.push_input(InputEvent::touch_drag({60, 60}, 1));
    // The lift at x 260 is well outside the 100 wide pad and still arrives. It also ends the hold,
    // so the drag to 270 after it goes unheard.
    viewport.push_input(InputEvent::touch({260, 50}, 0, false));
    viewport.push_input(InputEvent::touch_drag({270, 50}, 0));
    EXPECT_EQ(seen, (std::vector<std::string>{"down 0 50", "drag 0 250", "up 0 260"}));
}

TEST_F(InputChain, SyntheticKeysTypeIntoTheFocusedField) {
    auto* edit = tree.root().add<LineEdit>();
    // "Zeca" uses four places, "ã" and "é" the last two, and the "i" is refused. In bytes the same
    // text is already 8 long, so a limit on bytes would have cut it earlier.
    edit->set_max_length(6);
    std::vector<std::string> changes;
    auto connection = edit->text_changed.connect([&](const std::string& t) { changes.push_back(t); });
    std::string submitted;
    auto on_submit = edit->text_submitted.connect([&](const std::string& t) { submitted = t; });
    edit->grab_focus();
    EXPECT_TRUE(viewport.wants_text_input());
    type("Zeca");
    EXPECT_EQ(edit->text(), "Zeca");
    EXPECT_EQ(changes, (std::vector<std::string>{"Z", "Ze", "Zec", "Zeca"}));
    // The limit counts characters, not bytes.
    viewport.push_input(InputEvent::key('A', true, "ã"));
    viewport.push_input(InputEvent::key('E', true, "é"));
    viewport.push_input(InputEvent::key('I', true, "i"));
    EXPECT_EQ(edit->text(), "Zecaãé");
    // Left puts the caret between "ã" and "é", so Backspace removes the "ã", both of its bytes at
    // once.
    viewport.push_input(InputEvent::key(keys::LEFT, true));
    viewport.push_input(InputEvent::key(keys::BACKSPACE, true));
    EXPECT_EQ(edit->text(), "Zecaé");
    viewport.push_input(InputEvent::key(keys::ENTER, true));
    EXPECT_EQ(submitted, "Zecaé");
    edit->release_focus();
    viewport.push_input(InputEvent::key('Q', true, "q"));
    EXPECT_EQ(edit->text(), "Zecaé");
}

TEST_F(InputChain, MouseGoesToTheTopControlAndPassesOnlyWhereAllowed) {
    auto* back = tree.root().add<Button>("fundo");
    back->set_size({200, 200});
    // Added after the button, so it lies on top of it where the two overlap, from 0, 0 to 100,
    // 100.
    auto* front = tree.root().add<Control>();
    front->set_size({100, 100});
    int back_presses = 0;
    auto c1 = back->pressed.connect([&] { ++back_presses; });
    int front_events = 0;
    front->on_gui_input = [&](InputEvent& e) {
        if (e.type == InputEvent::Type::mouse_button) {
            ++front_events;
        }
    };
    // With stop, the front control hears both button events and the button below is never pressed.
    // With ignore, the front hears nothing and the button is pressed once.
    const struct {
        MouseFilter filter;
        int back_presses;
    } cases[] = {{MouseFilter::stop, 0}, {MouseFilter::ignore, 1}};
    for (const auto& c : cases) {
        back_presses = 0;
        front_events = 0;
        front->set_mouse_filter(c.filter);
        click({50, 50});
        EXPECT_EQ(back_presses, c.back_presses);
        EXPECT_EQ(front_events, c.filter == MouseFilter::ignore ? 0 : 2);
    }
    // A passing child hands the click to its parent and still sees it first.
    auto* child = back->add<Control>();
    child->set_size({20, 20});
    // Placed away from the front control, so the click at 155, 155 concerns only the child and the
    // button that holds it.
    child->set_position({150, 150});
    child->set_mouse_filter(MouseFilter::pass);
    child->set_tooltip_text("dica");
    int child_events = 0;
    child->on_gui_input = [&](InputEvent& e) { child_events += e.type == InputEvent::Type::mouse_button; };
    back_presses = 0;
    click({155, 155});
    EXPECT_EQ(child_events, 2);
    EXPECT_EQ(back_presses, 1);
    EXPECT_EQ(viewport.hovered(), child);
    // 0.2 seconds of rest is too short and 0.6 in all is enough, so the delay lies between the
    // two. Moving off the child clears the text at once.
    viewport.advance_tooltip(0.2);
    EXPECT_EQ(viewport.tooltip_shown(), "");
    viewport.advance_tooltip(0.4);
    EXPECT_EQ(viewport.tooltip_shown(), "dica");
    viewport.push_input(InputEvent::mouse_motion({5, 5}));
    EXPECT_EQ(viewport.tooltip_shown(), "");
}

TEST_F(InputChain, WheelIsNotAClick) {
    auto* button = tree.root().add<Button>("b");
    button->set_size({50, 50});
    int presses = 0;
    auto c = button->pressed.connect([&] { ++presses; });
    // Both directions are tried, since neither may count as a press, and a plain click afterwards
    // proves that the button does respond.
    viewport.push_input(InputEvent::mouse_wheel({10, 10}, {0, 1}));
    viewport.push_input(InputEvent::mouse_wheel({10, 10}, {0, -1}));
    EXPECT_EQ(presses, 0);
    click({10, 10});
    EXPECT_EQ(presses, 1);
    button->set_disabled(true);
    click({10, 10});
    EXPECT_EQ(presses, 1);
}

TEST_F(InputChain, DragCarriesDataToATargetThatTakesIt) {
    auto* source = tree.root().add<Control>("source");
    source->set_size({40, 40});
    auto* taker = tree.root().add<Control>("taker");
    taker->set_rect({100, 0, 40, 40});
    auto* refuser = tree.root().add<Control>("refuser");
    refuser->set_rect({200, 0, 40, 40});
    int source_clicks = 0;
    // Counts releases only, so a drag that ends on the source itself would be noticed if its
    // release were also delivered as a click.
    source->on_gui_input = [&](InputEvent& e) {
        source_clicks += e.type == InputEvent::Type::mouse_button && !e.pressed;
    };
    source->drag_data_fn = [](Vec2) -> std::optional<Json> { return Json{{"item_drag", true}, {"key", "espada"}}; };
    std::vector<std::string> drops;
    // Data without the flag counts as false and is refused. The source uses the same rule, so an
    // item can be dropped back where it came from.
    const auto accept_items = [](Vec2, const Json& d) { return d.value("item_drag", false); };
    taker->can_drop_fn = accept_items;
    taker->drop_fn = [&](Vec2, const Json& d) { drops.push_back("taker:" + d.value("key", "")); };
    refuser->can_drop_fn = [](Vec2, const Json&) { return false; };
    refuser->drop_fn = [&](Vec2, const Json&) { drops.push_back("refuser"); };
    source->can_drop_fn = accept_items;
    source->drop_fn = [&](Vec2, const Json&) { drops.push_back("source"); };
    std::vector<bool> endings;
    auto ended = viewport.drag_ended.connect([&](bool ok) { endings.push_back(ok); });

    // Goes from the source by way of x 30, a move of 20 that is enough to start the drag, before
    // heading for the target. Dragging must be on before the release and off right after it.
    const auto drag = [&](Vec2 to) {
        viewport.push_input(InputEvent::mouse_motion({10, 10}));
        viewport.push_input(InputEvent::mouse_button({10, 10}, MouseButton::left, true));
        viewport.push_input(InputEvent::mouse_motion({30, 10}));
        viewport.push_input(InputEvent::mouse_motion(to));
        EXPECT_TRUE(viewport.is_dragging());
        viewport.push_input(InputEvent::mouse_button(to, MouseButton::left, false));
        EXPECT_FALSE(viewport.is_dragging());
    };
    // In turn: the taker accepts, the refuser declines, the source takes its own item back, and
    // the last point has no control under it. That gives two drops, and endings of true, false,
    // true, false.
    drag({110, 10});
    drag({210, 10});
    drag({10, 10});
    drag({390, 290});
    EXPECT_EQ(drops, (std::vector<std::string>{"taker:espada", "source"}));
    EXPECT_EQ(endings, (std::vector<bool>{true, false, true, false}));
    // A press that became a drag never clicks.
    EXPECT_EQ(source_clicks, 0);
    // A small wobble is still a click.
    viewport.push_input(InputEvent::mouse_button({10, 10}, MouseButton::left, true));
    // A move of 2 by 1 stays under the drag threshold, so the release still reaches the source as
    // a click.
    viewport.push_input(InputEvent::mouse_motion({12, 11}));
    viewport.push_input(InputEvent::mouse_button({12, 11}, MouseButton::left, false));
    EXPECT_EQ(source_clicks, 1);
}

TEST_F(InputChain, OptionListPopsUpAndPicks) {
    auto* option = tree.root().add<OptionButton>();
    option->add_item("Baixo", 10);
    option->add_item("Médio", 20);
    option->add_item("Alto", 30);
    // Disables by index, so this is "Alto", whose id is 30.
    option->set_item_disabled(2, true);
    option->set_size({120, 30});
    std::vector<int> picked;
    auto c = option->item_selected.connect([&](int i) { picked.push_back(i); });
    EXPECT_EQ(option->text(), "Baixo");
    click({20, 15});
    ASSERT_TRUE(option->popup().is_visible());
    // The list needs a layout before its size and place can be read.
    viewport.layout();
    const float row = option->popup().size().y / 3;
    const Vec2 at = option->popup().global_position();
    // One and a half rows down is the middle of the second entry. The signal reports its index, 1,
    // while selected_id gives its id, 20.
    click(at + Vec2{20, row * 1.5f});
    EXPECT_EQ(picked, (std::vector<int>{1}));
    EXPECT_EQ(option->selected_id(), 20);
    EXPECT_FALSE(option->popup().is_visible());
    // A disabled entry does nothing; a click outside closes the list without a pick.
    click({20, 15});
    // The middle of the third, disabled entry. It reuses the position read at the first opening,
    // so the list must open in the same place again.
    click(at + Vec2{20, row * 2.5f});
    EXPECT_TRUE(option->popup().is_visible());
    click({390, 290});
    EXPECT_FALSE(option->popup().is_visible());
    EXPECT_EQ(picked.size(), 1u);
}

TEST(Tween, ANewerTweenKillsTheOldOne) {
    ManualClock clock;
    SceneTree tree(clock);
    auto* owner = tree.root().add<Node>();
    double level = -80;
    // TweenRef is the handle through which the fade is stopped later and then found to be gone.
    TweenRef fade(Tween::create(*owner).tween_method([&](double v) { level = v; }, -80, 0, 1.0));
    const auto step = [&](int ms) {
        clock.advance_ms(ms);
        tree.frame();
    };
    // A frame with no time passed comes first. The two steps after it make 500 of 1000 ms, so the
    // level is halfway from -80 to 0, at -40.
    step(0);
    step(250);
    step(250);
    EXPECT_NEAR(level, -40, 1e-9);
    fade.kill();
    EXPECT_FALSE(fade.running());
    Tween& newer = Tween::create(*owner);
    // Starts from the level where the killed fade stopped, so there is no jump. The move and the
    // pause run one after the other, 0.25 seconds each.
    newer.tween_method([&](double v) { level = v; }, level, -10, 0.25).tween_interval(0.25);
    bool finished = false;
    auto c = newer.finished.connect([&] { finished = true; });
    step(100);
    // 300 ms in all is past the move but still within the pause, so the level has arrived and
    // finished has not fired. The next 250 ms go beyond the full 500.
    step(200);
    EXPECT_NEAR(level, -10, 1e-9);
    EXPECT_FALSE(finished);
    step(250);
    EXPECT_TRUE(finished);
    // One more frame, after which both tweens must be gone from the owner's children and the old
    // handle must give null.
    step(16);
    EXPECT_EQ(fade.get(), nullptr);
    EXPECT_TRUE(owner->children().empty());
}

// Checks each curve with each ease at 0 and 1 only. The back curve overshoots on its way, so
// values in between may leave that range, but a tween must still start and stop exactly on its
// ends.
TEST(Tween, EasingKeepsTheEnds) {
    for (const auto trans : {Tween::Trans::linear, Tween::Trans::sine, Tween::Trans::quad, Tween::Trans::cubic,
                             Tween::Trans::back}) {
        for (const auto ease : {Tween::Ease::in, Tween::Ease::out, Tween::Ease::in_out}) {
            EXPECT_NEAR(Tween::ease_value(0, trans, ease), 0, 1e-9);
            EXPECT_NEAR(Tween::ease_value(1, trans, ease), 1, 1e-9);
        }
    }
}

}  // namespace
}  // namespace quelmar
