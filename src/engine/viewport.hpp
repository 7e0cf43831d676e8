#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/canvas_item.hpp"
#include "engine/json_util.hpp"
#include "engine/signal.hpp"

namespace quelmar {

class Camera;
class CanvasLayer;
class Control;
class SceneTree;
class Window;

// Where a scene tree is drawn and where its input goes. Drawing: layers below 0, the world
// (items outside any canvas layer, through the camera, then the world tint and the lights),
// layers 0 and up, pop-ups, the tooltip and the drag preview. Input, real or injected, takes
// one road: the focused control, then the control under the pointer and the controls it
// passes to, then every input receiver from the highest layer down, until one handles it.
class Viewport {
public:
    explicit Viewport(SceneTree& tree);
    ~Viewport();
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    SceneTree& tree() { return tree_; }
    // Interface size (pixels over the content scale).
    Vec2 size() const { return size_; }
    void set_size(Vec2 size) { size_ = size; }
    float content_scale() const { return content_scale_; }
    // Scales the whole interface; the window (when there is one) scales the pointer to match.
    void set_content_scale(float scale);
    // The window it is shown in (window mode, title); null headless and in tests.
    Window* window() const { return window_; }
    void set_window(Window* window);

    Camera* camera() const { return camera_; }
    void set_camera(Camera* camera) { camera_ = camera; }
    // Multiplies the world layer only (day and night); white leaves it alone.
    Color world_tint() const { return world_tint_; }
    void set_world_tint(Color tint) { world_tint_ = tint; }
    Color clear_color() const { return clear_color_; }
    void set_clear_color(Color color) { clear_color_ = color; }

    // ---- Input
    void push_input(InputEvent event);
    Vec2 mouse_position() const { return mouse_; }
    // The top control under the point (interface coordinates), ignoring IGNORE controls.
    Control* control_at(Vec2 point) const;
    // Interface point to the space of the item's canvas layer (camera included in the world).
    Vec2 to_layer_space(const CanvasItem& item, Vec2 point) const;
    Transform2D layer_transform(const CanvasItem& item) const;

    Control* focus_owner() const { return focus_; }
    void set_focus(Control* control);
    bool wants_text_input() const;
    Control* hovered() const { return hovered_; }

    // ---- Drag and drop
    bool is_dragging() const { return drag_data_.has_value(); }
    const std::optional<Json>& drag_data() const { return drag_data_; }
    // Starts a drag by hand (drags normally start from get_drag_data).
    void start_drag(Json data, std::unique_ptr<Control> preview = nullptr);
    void set_drag_preview(std::unique_ptr<Control> preview);
    // The control that would take the current drag at the point, or null.
    Control* drop_target_at(Vec2 point) const;
    Signal<bool> drag_ended;

    // ---- Pop-ups: top-level controls closed by a click outside them or by Escape.
    void open_popup(Control* popup);
    void close_popups();
    const std::vector<Control*>& popups() const { return popups_; }

    // ---- Tooltips
    double tooltip_delay() const { return tooltip_delay_; }
    void set_tooltip_delay(double seconds) { tooltip_delay_ = seconds; }
    // The text shown now ("" while none is shown).
    const std::string& tooltip_shown() const { return tooltip_text_; }
    // Moves the hover clock on; draw() does it with the tree's time.
    void advance_tooltip(double seconds);

    // ---- Frame
    void layout();
    // Lays out, then draws everything; advances the tooltip clock by the tree's time.
    void draw(Renderer& renderer);
    // Hands the next drawn frame, as drawn and before it is presented, to the callback once.
    void capture_next_frame(std::function<void(const Image&)> callback);

    // Called by controls leaving the tree or hiding.
    void forget_control(const Control* control);
    void control_hidden(const Control* control);

private:
    struct LayerRef {
        int layer;
        CanvasLayer* node;
    };
    std::vector<LayerRef> layers() const;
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
    std::vector<Control*> top_level_controls() const;
    void deliver_captures(Renderer& renderer);

    SceneTree& tree_;
    Vec2 size_{1280, 720};
    float content_scale_ = 1.0f;
    Window* window_ = nullptr;
    Camera* camera_ = nullptr;
    Color world_tint_{1, 1, 1, 1};
    Color clear_color_{0, 0, 0, 1};
    std::shared_ptr<Texture> world_picture_;
    Vec2 mouse_{};

    Control* focus_ = nullptr;
    Control* hovered_ = nullptr;
    Control* press_owner_ = nullptr;
    MouseButton press_button_ = MouseButton::none;
    Vec2 press_point_{};
    bool drag_checked_ = false;

    std::optional<Json> drag_data_;
    std::unique_ptr<Control> drag_preview_;
    std::vector<Control*> popups_;

    double tooltip_delay_ = 0.5;
    double hover_time_ = 0.0;
    double last_time_ = -1.0;
    std::string tooltip_text_;
    Vec2 tooltip_at_{};
    std::vector<std::function<void(const Image&)>> captures_;
};

}  // namespace quelmar
