#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/color.hpp"
#include "engine/geometry.hpp"
#include "engine/input_event.hpp"
#include "engine/node.hpp"
#include "engine/renderer.hpp"

namespace quelmar {

class CanvasItem;
class Control;
class Viewport;

// An item drawn every frame over the picture its layer keeps, as that picture's painting met it:
// the transform and modulate it was to be drawn with and the clip around it, in the picture's
// pixels.
struct LiveDraw {
    CanvasItem* item = nullptr;
    Transform2D parent;
    Color modulate;
    std::optional<FRect> clip;
};

// Anything that wants the input nobody before it took (the world, the HUD's hot keys). Nodes
// on higher canvas layers hear first; within a layer, later nodes first.
class InputReceiver {
public:
    virtual ~InputReceiver() = default;
    virtual void unhandled_input(InputEvent& event) = 0;
};

// A node that draws: a position and scale relative to its parent, visibility, a modulate that
// its children inherit, a z order among its siblings, children sorted by y when asked, and
// its own drawing (override draw() or set a callback). Drawing is in local coordinates.
// Whatever changes how an item looks reports it (queue_redraw), so a layer that keeps a picture
// of what it holds paints again only then; a change under a hidden item reports nothing, and
// the item paints afresh when it shows.
class CanvasItem : public Node {
public:
    using DrawCallback = std::function<void(Renderer&)>;

    explicit CanvasItem(std::string name = "");

    CanvasItem* as_canvas_item() override { return this; }
    const CanvasItem* as_canvas_item() const override { return this; }
    virtual Control* as_control() { return nullptr; }
    virtual const Control* as_control() const { return nullptr; }

    Vec2 position() const { return _position; }
    virtual void set_position(Vec2 position);
    Vec2 scale() const { return _scale; }
    void set_scale(Vec2 scale);

    bool is_visible() const { return _visible; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and every canvas item above it.
    bool is_visible_in_tree() const;

    // Applies to this item and its children; self_modulate to this item alone.
    Color modulate() const { return _modulate; }
    void set_modulate(Color modulate);
    Color self_modulate() const { return _self_modulate; }
    void set_self_modulate(Color modulate);

    int z_index() const { return _z_index; }
    void set_z_index(int z);
    bool y_sort() const { return _y_sort; }
    void set_y_sort(bool enabled);

    void set_draw_callback(DrawCallback callback);
    // What the item shows changed: every layer above it that keeps a picture paints again.
    // Nothing happens while the item or one above it is hidden.
    void queue_redraw();

    // Every layer keeping a picture in this item's branch paints again (it shows after a hide,
    // or its looks changed all through).
    void contents_changed_below();

    // Drawn every frame over the picture its layer keeps, never into it (a marker that moves),
    // so its changes need no report.
    bool drawn_every_frame() const { return _drawn_every_frame; }
    void set_drawn_every_frame(bool live);
    // While a layer paints its picture, the items drawn every frame that it meets go here.
    static void collect_live_draws(std::vector<LiveDraw>* into) { _live_draws = into; }

    // Local-to-screen transform, without the content scale and camera (the layer's space).
    Transform2D local_to_layer() const;
    Vec2 to_local(Vec2 layer_point) const { return local_to_layer().inverse(layer_point); }

    // The viewport this item is drawn in, or null outside a tree with one.
    Viewport* viewport() const;

    // Draws this item and its children with the parent's transform and modulate.
    void draw_tree(Renderer& renderer, const Transform2D& parent, Color parent_modulate);
    // Canvas children (looking through plain nodes) in draw order.
    std::vector<CanvasItem*> canvas_children() const;
    // Draws the children (not the top-level ones) as draw_tree does, under that transform.
    void draw_children(Renderer& renderer, const Transform2D& transform, Color modulate);

    // Own drawing, before the children; the default runs the draw callback.
    virtual void draw(Renderer& renderer);
    // Lights are drawn in a later pass, not with the items.
    virtual bool is_light() const { return false; }
    // Placed in its layer's space and drawn by the viewport above the rest (pop-ups).
    virtual bool is_top_level_item() const { return false; }

protected:
    virtual void visibility_changed() {}
    // Something this item or one below it shows changed (queue_redraw); a layer keeping a
    // picture paints it again.
    virtual void contents_changed() {}
    // The item's place or look in its parent changed: what holds it paints again.
    void parent_redraw();
    void child_added(Node& child) override;
    void child_removed(Node& child) override;
    // Around the children (clip rectangles).
    virtual void begin_children(Renderer& /*renderer*/) {}
    // An item that shows its children some other way (a picture it keeps) draws them here and
    // returns true; by default they are drawn in place.
    virtual bool draw_children_instead(Renderer& /*renderer*/, const Transform2D& /*transform*/, Color /*modulate*/) {
        return false;
    }
    virtual void end_children(Renderer& /*renderer*/) {}
    virtual Transform2D own_transform() const { return Transform2D{_scale, _position}; }

private:
    Vec2 _position{};
    Vec2 _scale{1.0f, 1.0f};
    bool _visible = true;
    bool _drawn_every_frame = false;
    Color _modulate{1, 1, 1, 1};
    Color _self_modulate{1, 1, 1, 1};
    int _z_index = 0;
    bool _y_sort = false;
    DrawCallback _draw_callback;
    static inline std::vector<LiveDraw>* _live_draws = nullptr;
};

Color operator*(const Color& a, const Color& b);

}  // namespace quelmar
