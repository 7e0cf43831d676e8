#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/canvas_item.hpp"
#include "engine/input_map.hpp"
#include "engine/json_util.hpp"
#include "engine/signal.hpp"

namespace quelmar {

class Camera;
class CanvasLayer;
class Control;
class PointLight;
class SceneTree;
class Window;

// Where a scene tree is drawn and where its input goes. Drawing: layers below 0, the world
// (items outside any canvas layer, through the camera, then the world tint and the lights),
// layers 0 and up, pop-ups, the tooltip and the drag preview. Input, real or injected, takes
// one road: the focused control, then the control under the pointer and the controls it
// passes to, then every input receiver from the highest layer down, until one handles it.
// The layers, pop-ups and lights are listed as they join and leave the tree; controls are laid
// out only where a change asked for it (or everywhere when the size or scale changes).
class Viewport {
public:
    explicit Viewport(SceneTree& tree);
    ~Viewport();
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    SceneTree& tree() { return _tree; }
    // Interface size (pixels over the content scale).
    Vec2 size() const { return _size; }
    void set_size(Vec2 size);
    float content_scale() const { return _content_scale; }
    // Scales the whole interface; the window (when there is one) scales the pointer to match.
    void set_content_scale(float scale);
    // The window it is shown in (window mode, title); null headless and in tests.
    Window* window() const { return _window; }
    void set_window(Window* window);

    Camera* camera() const { return _camera; }
    void set_camera(Camera* camera) { _camera = camera; }
    // Multiplies the world layer only (day and night); white leaves it alone.
    Color world_tint() const { return _world_tint; }
    void set_world_tint(Color tint) { _world_tint = tint; }
    Color clear_color() const { return _clear_color; }
    void set_clear_color(Color color) { _clear_color = color; }

    // ---- Input
    void push_input(InputEvent event);
    // Every key event meets these handlers first, before the focused control; one that marks
    // the event handled ends its road there (a window waiting for a key to bind).
    Signal<InputEvent&> key_hook;
    Vec2 mouse_position() const { return _mouse; }
    // Keys and buttons held now, fed with every event before anything can take it, so a release
    // that a focused field takes still counts.
    bool is_key_held(int keycode) const { return _held.is_key_held(keycode); }
    bool is_button_held(MouseButton button) const;
    void release_all();
    // The top control under the point (interface coordinates), ignoring IGNORE controls.
    Control* control_at(Vec2 point);
    // Interface point to the space of the item's canvas layer (camera included in the world).
    Vec2 to_layer_space(const CanvasItem& item, Vec2 point) const;
    Transform2D layer_transform(const CanvasItem& item) const;

    Control* focus_owner() const { return _focus; }
    void set_focus(Control* control);
    bool wants_text_input() const;
    Control* hovered() const { return _hovered; }

    // ---- Drag and drop
    bool is_dragging() const { return _drag_data.has_value(); }
    const std::optional<Json>& drag_data() const { return _drag_data; }
    // Starts a drag by hand (drags normally start from get_drag_data).
    void start_drag(Json data, std::unique_ptr<Control> preview = nullptr);
    void set_drag_preview(std::unique_ptr<Control> preview);
    // The control that would take the current drag at the point, or null.
    Control* drop_target_at(Vec2 point);
    Signal<bool> drag_ended;

    // ---- Pop-ups: top-level controls closed by a click outside them or by Escape.
    void open_popup(Control* popup);
    void close_popups();
    const std::vector<Control*>& popups() const { return _popups; }

    // ---- Tooltips
    double tooltip_delay() const { return _tooltip_delay; }
    void set_tooltip_delay(double seconds) { _tooltip_delay = seconds; }
    // The text shown now ("" while none is shown).
    const std::string& tooltip_shown() const { return _tooltip_text; }
    // Moves the hover clock on; draw() does it with the tree's time.
    void advance_tooltip(double seconds);

    // ---- Frame
    // Lays out what changes asked for; does nothing when nothing did.
    void layout();
    // The control's rectangle or its children's places changed: it is laid out again before
    // the next input or drawing. Queued by the controls themselves.
    void queue_layout(Control& control);
    // Layouts run so far (one a frame at most when anything changed), for tests.
    std::uint64_t layout_runs() const { return _layout_runs; }
    // Lays out, then draws everything; advances the tooltip clock by the tree's time.
    void draw(Renderer& renderer);
    // Hands the next drawn frame, as drawn and before it is presented, to the callback once.
    void capture_next_frame(std::function<void(const Image&)> callback);

    // Called by controls leaving the tree or hiding.
    void forget_control(const Control* control);
    void control_hidden(const Control* control);
    // A control leaves the tree: nothing of the viewport's may point at it any more.
    void control_left(Control& control);
    // Called by the nodes the frame walks as they join and leave the tree.
    void layer_joined(CanvasLayer& layer);
    void layer_left(CanvasLayer& layer);
    void layers_reordered() { _layers_sorted = false; }
    void top_level_joined(Control& control);
    void top_level_left(Control& control);
    void light_joined(PointLight& light);
    void light_left(PointLight& light);

private:
    struct LayerRef {
        int layer;
        CanvasLayer* node;
    };
    const std::vector<LayerRef>& layers();
    std::vector<CanvasItem*> world_items() const;
    std::vector<CanvasItem*> items_of(const Node& owner) const;
    Control* hit(CanvasItem& item, Vec2 layer_point) const;
    void deliver(Control* target, InputEvent& event);
    void deliver_unhandled(InputEvent& event);
    void update_hover(Control* now);
    void finish_drag(Vec2 point);
    void draw_overlay(Renderer& renderer, const Transform2D& base);
    // Items outside the layers, the tint and the lights, through `world`, onto `pixels`.
    void draw_world(Renderer& renderer, const Transform2D& world, Vec2 pixels);
    // The world drawn unscaled into one picture and copied scaled to the screen; false when
    // there is no camera or no render target, and the world is to be drawn straight.
    bool draw_world_picture(Renderer& renderer, bool below_world);
    const std::vector<Control*>& top_level_controls();
    // Everything the tree holds now, listed once when the viewport starts.
    void _list_tree(Node& node);
    void deliver_captures(Renderer& renderer);

    SceneTree& _tree;
    Vec2 _size{1280, 720};
    float _content_scale = 1.0f;
    Window* _window = nullptr;
    Camera* _camera = nullptr;
    Color _world_tint{1, 1, 1, 1};
    Color _clear_color{0, 0, 0, 1};
    std::shared_ptr<Texture> _world_picture;
    Vec2 _mouse{};
    InputMap _held;
    unsigned _held_buttons = 0;

    Control* _focus = nullptr;
    Control* _hovered = nullptr;
    Control* _press_owner = nullptr;
    // The control each held finger went down on: its moves and its lift go there.
    std::map<int, Control*> _touch_owners;
    MouseButton _press_button = MouseButton::none;
    Vec2 _press_point{};
    bool _drag_checked = false;

    std::optional<Json> _drag_data;
    std::unique_ptr<Control> _drag_preview;
    std::vector<Control*> _popups;

    double _tooltip_delay = 0.5;
    double _hover_time = 0.0;
    double _last_time = -1.0;
    std::string _tooltip_text;
    Vec2 _tooltip_at{};
    std::vector<std::function<void(const Image&)>> _captures;

    std::vector<LayerRef> _layers;
    bool _layers_sorted = true;
    std::vector<Control*> _top_levels;
    bool _top_levels_sorted = true;
    struct LightRef {
        PointLight* light;
        bool in_layer;
    };
    std::vector<LightRef> _lights;
    bool _lights_sorted = true;
    std::vector<Control*> _layout_queue;
    bool _layout_everything = true;
    std::uint64_t _layout_runs = 0;
};

}  // namespace quelmar
