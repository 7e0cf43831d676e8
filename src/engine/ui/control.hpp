#pragma once

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas_item.hpp"
#include "engine/json_util.hpp"
#include "engine/signal.hpp"
#include "engine/ui/theme.hpp"

namespace quelmar {

enum class MouseFilter { stop, pass, ignore };
enum class FocusMode { none, click, all };
enum class LayoutPreset {
    top_left,
    top_right,
    bottom_left,
    bottom_right,
    center_left,
    center_top,
    center_right,
    center_bottom,
    center,
    left_wide,
    top_wide,
    right_wide,
    bottom_wide,
    vcenter_wide,
    hcenter_wide,
    full_rect
};
enum class HAlign { left, center, right };
enum class VAlign { top, center, bottom };

// How a container places a child along an axis.
namespace size_flags {
inline constexpr int SHRINK_BEGIN = 0;
inline constexpr int FILL = 1;
inline constexpr int EXPAND = 2;
inline constexpr int EXPAND_FILL = 3;
inline constexpr int SHRINK_CENTER = 4;
inline constexpr int SHRINK_END = 8;
}  // namespace size_flags

// A retained interface widget: a rectangle laid out from anchors and offsets (or by its
// container), a minimum size, a mouse filter, focus, a tooltip, clipping, a theme with
// per-control overrides, drag and drop, and its own drawing. Coordinates are those of its
// canvas layer; `position` is relative to the parent control.
// Every property that changes what a control shows or how big it is goes through a setter
// that reports it: a change of looks repaints the layers above it that keep a picture
// (queue_redraw), a change of what it needs (update_minimum_size) or of its rectangle
// (queue_layout) has the viewport lay out again the nearest control it can move. A setter
// given the value it holds reports nothing. The minimum size is kept until reported changed.
class Control : public CanvasItem {
public:
    explicit Control(std::string name = "");
    ~Control() override;

    Control* as_control() override { return this; }
    const Control* as_control() const override { return this; }

    // The widget kind its theme items are looked up under ("Button", "Label", ...).
    virtual std::string_view theme_kind() const { return "Control"; }
    void set_theme_kind_variation(std::string kind);

    // ---- Rectangle
    Vec2 size() const { return _size; }
    void set_size(Vec2 size);
    void set_position(Vec2 position) override;
    FRect rect() const { return {position(), _size}; }
    Vec2 global_position() const { return local_to_layer().apply(Vec2{}); }
    FRect global_rect() const { return {global_position(), _size}; }
    // Shrinks to the minimum size (content).
    void reset_size() { set_size(combined_minimum_size()); }

    Vec2 custom_minimum_size() const { return _custom_minimum_size; }
    void set_custom_minimum_size(Vec2 size);
    // What the content needs; containers add their children's. Widgets whose need changes say
    // so with update_minimum_size().
    virtual Vec2 minimum_size() const { return {}; }
    // The larger of the two, its height never above the height cap.
    Vec2 combined_minimum_size() const;
    // What the control needs may have changed (text, picture, style, children): worked out
    // again, and where it differs the nearest control it moves is laid out again.
    void update_minimum_size();
    // The rectangle or the children's places changed (anchors, offsets, a scroll): laid out
    // again before the next input or drawing.
    void queue_layout();
    // A control that copes with less height than its content asks (a list that scrolls, a
    // picture that scales) can be held to this much; infinity, the default, holds nothing.
    float height_cap() const { return _height_cap; }
    void set_height_cap(float cap);

    float anchor(Side side) const { return _anchors[side]; }
    void set_anchor(Side side, float value);
    float offset(Side side) const { return _offsets[side]; }
    void set_offset(Side side, float value);
    void set_anchors_preset(LayoutPreset preset);
    // Anchors and offsets together; corners and edges keep the minimum size, `margin` away.
    void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0);

    int h_size_flags() const { return _h_flags; }
    int v_size_flags() const { return _v_flags; }
    void set_h_size_flags(int flags);
    void set_v_size_flags(int flags);
    float stretch_ratio() const { return _stretch_ratio; }
    void set_stretch_ratio(float ratio);

    // ---- Input
    MouseFilter mouse_filter() const { return _mouse_filter; }
    void set_mouse_filter(MouseFilter filter) { _mouse_filter = filter; }
    FocusMode focus_mode() const { return _focus_mode; }
    void set_focus_mode(FocusMode mode) { _focus_mode = mode; }
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    bool is_hovered() const;
    const std::string& tooltip_text() const { return _tooltip; }
    void set_tooltip_text(std::string text) { _tooltip = std::move(text); }
    bool clip_contents() const { return _clip_contents; }
    void set_clip_contents(bool clip);
    // Drawn by the viewport above everything and laid out in the layer's space (pop-ups).
    bool is_top_level() const { return _top_level; }
    bool is_top_level_item() const override { return _top_level; }
    // A field that takes typed text while focused (the window turns text input on).
    virtual bool wants_text_input() const { return false; }
    // A press that a drag has taken over: forget it without acting.
    virtual void press_cancelled() {}
    void set_top_level(bool top_level);

    // Local point inside the widget.
    virtual bool has_point(Vec2 local) const { return local.x >= 0 && local.y >= 0 && local.x < _size.x && local.y < _size.y; }
    // Events reach the widget in local coordinates; set `handled` to stop them.
    virtual void gui_input(InputEvent& event);
    // Lets a caller see the widget's input first, without subclassing.
    std::function<void(InputEvent&)> on_gui_input;

    // ---- Drag and drop: the data a drag from here carries (none: no drag), whether a drop
    // here would be taken, and the drop. Callbacks stand in for subclassing.
    virtual std::optional<Json> get_drag_data(Vec2 local);
    virtual bool can_drop_data(Vec2 local, const Json& data) const;
    virtual void drop_data(Vec2 local, const Json& data);
    std::function<std::optional<Json>(Vec2)> drag_data_fn;
    std::function<bool(Vec2, const Json&)> can_drop_fn;
    std::function<void(Vec2, const Json&)> drop_fn;
    // Shown under the pointer while the drag that get_drag_data started runs.
    void set_drag_preview(std::unique_ptr<Control> preview);

    // ---- Theme
    void set_theme(std::shared_ptr<Theme> theme);
    const std::shared_ptr<Theme>& theme() const { return _theme; }
    void add_theme_stylebox_override(std::string_view name, std::shared_ptr<StyleBox> style);
    void add_theme_color_override(std::string_view name, Color color);
    void add_theme_font_size_override(std::string_view name, int size);
    void add_theme_font_override(std::string_view name, std::shared_ptr<Font> font);
    void add_theme_constant_override(std::string_view name, int value);
    void add_theme_icon_override(std::string_view name, std::shared_ptr<Texture> icon);
    void remove_theme_color_override(std::string_view name);

    std::shared_ptr<StyleBox> get_theme_stylebox(std::string_view name, std::string_view kind = {}) const;
    Color get_theme_color(std::string_view name, std::string_view kind = {}) const;
    int get_theme_font_size(std::string_view name = "font_size", std::string_view kind = {}) const;
    std::shared_ptr<Font> get_theme_font(std::string_view name = "font", std::string_view kind = {}) const;
    int get_theme_constant(std::string_view name, std::string_view kind = {}) const;
    std::shared_ptr<Texture> get_theme_icon(std::string_view name, std::string_view kind = {}) const;
    bool has_theme_color(std::string_view name, std::string_view kind = {}) const;

    // ---- Signals
    Signal<> resized;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<bool> visibility_changed_signal;

    // Keeps a connection for as long as the widget lives (handlers the widget itself set up).
    void keep(Connection connection) { _connections.push_back(std::move(connection)); }

    // ---- Layout, run by the viewport before input and drawing.
    void layout_in(Vec2 parent_size);
    // Moves and sizes it (kept by the anchors' offsets, like set_position and set_size).
    void set_rect(const FRect& rect);
    // Sets the laid-out rectangle alone; containers place their children with it.
    void assign_rect(const FRect& rect);
    virtual bool is_container() const { return false; }
    std::vector<Control*> child_controls() const;
    Control* parent_control() const;

    // Called by the viewport.
    virtual void notify_mouse_entered();
    virtual void notify_mouse_exited();
    virtual void notify_focus(bool focused);
    virtual std::string tooltip_at(Vec2 /*local*/) const { return _tooltip; }

protected:
    void visibility_changed() override;
    void begin_children(Renderer& renderer) override;
    void end_children(Renderer& renderer) override;
    // Containers place their children here.
    virtual void sort_children() {}
    void enter_tree() override;
    void exit_tree() override;
    void child_added(Node& child) override;
    void child_removed(Node& child) override;
    std::string_view kind_or(std::string_view kind) const;
    // A wrapping text needs more height when narrower: its minimum follows its width.
    virtual bool minimum_follows_width() const { return false; }
    // The themes it looks through changed (an override, a theme set above it, a new place):
    // looks kept from them are stale. Widgets that keep any forget them here.
    virtual void theme_changed() {}

private:
    friend class Viewport;
    template <typename T, typename Get>
    T lookup(std::string_view name, std::string_view kind, Get get, T fallback) const;
    // An override or theme here changed: the whole branch looks again and is laid out again.
    void _themes_changed();
    // The minimum size kept is stale, here and in the containers that place this.
    void _forget_minimum();

    Vec2 _size{};
    Vec2 _custom_minimum_size{};
    float _height_cap = std::numeric_limits<float>::infinity();
    std::array<float, 4> _anchors{0, 0, 0, 0};
    std::array<float, 4> _offsets{0, 0, 0, 0};
    int _h_flags = size_flags::FILL;
    int _v_flags = size_flags::FILL;
    float _stretch_ratio = 1.0f;
    MouseFilter _mouse_filter = MouseFilter::stop;
    FocusMode _focus_mode = FocusMode::none;
    std::string _tooltip;
    bool _clip_contents = false;
    bool _top_level = false;
    std::string _kind_variation;
    std::shared_ptr<Theme> _theme;
    Theme _overrides;
    std::vector<Connection> _connections;
    mutable Vec2 _minimum{};
    mutable bool _minimum_known = false;
    mutable std::uint64_t _minimum_generation = 0;
    bool _layout_queued = false;
};

}  // namespace quelmar
