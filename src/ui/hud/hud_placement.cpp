// Where windows stand: their own place when it leaves the HUD's fixed panels clear, else the
// nearest place that does; and the hotbar beside the log when the screen is narrow.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/viewport.hpp"
#include "engine/window.hpp"
#include "ui/hud/hud.hpp"
#include "ui/hud/window_placement.hpp"

namespace quelmar {

namespace {
// What a yielding part keeps at the least, so a squeezed list still shows a row or two.
constexpr float LEAST_YIELD = 60;
// Between the log and a hotbar moved aside, and from the screen's right edge.
constexpr float HOTBAR_GAP = 8;
constexpr float HOTBAR_EDGE = 10;
constexpr float UNCAPPED = std::numeric_limits<float>::infinity();

Vec2 screen_of(const Control& control) {
    const Viewport* vp = control.viewport();
    return vp != nullptr ? vp->size() : Vec2{1280, 720};
}
}  // namespace

std::vector<FRect> HUD::_fixed_panels() {
    std::vector<FRect> out;
    if (root == nullptr) {
        return out;
    }
    if (Viewport* vp = root->viewport()) {
        vp->layout();
    }
    const auto shown = [](const Control* c) { return c != nullptr && c->is_visible(); };
    if (shown(_player_frame)) {
        out.push_back(_player_frame->global_rect());
    }
    if (shown(_minimap_panel)) {
        FRect column = _minimap_panel->global_rect();
        if (shown(_tracker_panel)) {
            const FRect t = _tracker_panel->global_rect();
            const float left = std::min(column.x, t.x);
            const float top = std::min(column.y, t.y);
            const Vec2 end = Vec2::max(column.end(), t.end());
            column = FRect{left, top, end.x - left, end.y - top};
        }
        out.push_back(column);
    }
    for (const Control* c : {static_cast<const Control*>(_hotbar_panel), static_cast<const Control*>(log_panel)}) {
        if (shown(c)) {
            out.push_back(c->global_rect());
        }
    }
    return out;
}

void HUD::_place(Control& panel, Control* yielding, Placing wanted) {
    _placed[&panel] = Placed{yielding, wanted};
    // The window opened last is drawn over the others, and Escape closes it first.
    if (root != nullptr && panel.parent() == root) {
        root->move_to_end(&panel);
    }
    _stand(panel, yielding, wanted);
}

Control* HUD::_topmost_window() const {
    if (root == nullptr) {
        return nullptr;
    }
    const auto& children = root->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* control = dynamic_cast<Control*>(it->get());
        if (control != nullptr && control->is_visible() && _placed.contains(control)) {
            return control;
        }
    }
    return nullptr;
}

void HUD::_center(const Window& window) {
    if (window.panel == nullptr) {
        return;
    }
    _place(*window.panel, window.yielding, [](Vec2 screen, Vec2 size) { return ((screen - size) / 2).floor(); });
}

void HUD::_toggle_window(const Window& window, const std::function<void()>& opened, bool centre) {
    if (window.panel == nullptr) {
        return;
    }
    if (window.panel->is_visible()) {
        window.panel->hide();
        return;
    }
    window.panel->show();
    if (opened) {
        opened();
    }
    if (centre) {
        _center(window);
    }
}

void HUD::_refit(Control& panel) {
    const auto it = _placed.find(&panel);
    if (it == _placed.end() || !panel.is_visible()) {
        return;
    }
    const Vec2 at = panel.position();
    _stand(panel, it->second.yielding, [at](Vec2, Vec2) { return at; });
}

void HUD::_stand(Control& panel, Control* yielding, const Placing& wanted) {
    const Vec2 screen = screen_of(panel);
    const std::vector<FRect> panels = _fixed_panels();
    panel.set_height_cap(UNCAPPED);
    if (yielding != nullptr) {
        yielding->set_height_cap(UNCAPPED);
    }
    panel.reset_size();
    Vec2 size = panel.size();
    std::optional<Vec2> at = WindowPlacement::nearest(size, wanted(screen, size), screen, panels);
    if (!at && yielding != nullptr) {
        // Too tall for any free place: the yielding part gives up what the room lacks.
        const float room = WindowPlacement::room(size.x, screen, panels);
        const float natural = yielding->combined_minimum_size().y;
        const float kept = std::max(LEAST_YIELD, natural - (size.y - room));
        yielding->set_height_cap(kept);
        panel.set_height_cap(size.y - (natural - kept));
        panel.reset_size();
        size = panel.size();
        at = WindowPlacement::nearest(size, wanted(screen, size), screen, panels);
    }
    if (!at) {
        // No free place at all: at least the whole window stays on the screen.
        const Vec2 w = wanted(screen, size);
        at = Vec2{std::clamp(w.x, 0.0f, std::max(0.0f, screen.x - size.x)),
                  std::clamp(w.y, 0.0f, std::max(0.0f, screen.y - size.y))}
                 .floor();
    }
    panel.set_position(*at);
}

void HUD::_place_hotbar() {
    if (_hotbar_panel == nullptr || root == nullptr) {
        return;
    }
    const Vec2 screen = screen_of(*root);
    const Vec2 size = _hotbar_panel->combined_minimum_size();
    const float centred = std::floor((screen.x - size.x) / 2);
    float shift = 0;
    if (log_panel != nullptr && log_panel->is_visible()) {
        // The log hangs from the bottom edge by its offsets; the hotbar stands 14 px above it.
        const float log_top = screen.y + log_panel->offset(SIDE_TOP);
        const float log_bottom = screen.y + log_panel->offset(SIDE_BOTTOM);
        const float bar_top = screen.y - 14 - size.y;
        const float bar_bottom = screen.y - 14;
        const float log_right = log_panel->offset(SIDE_RIGHT);
        if (log_top < bar_bottom && log_bottom > bar_top) {
            shift = std::max(0.0f, log_right + HOTBAR_GAP - centred);
            shift = std::min(shift, std::max(0.0f, screen.x - HOTBAR_EDGE - size.x - centred));
        }
    }
    _hotbar_panel->set_anchors_and_offsets_preset(LayoutPreset::center_bottom, 14);
    _hotbar_panel->set_offset(SIDE_LEFT, _hotbar_panel->offset(SIDE_LEFT) + shift);
    _hotbar_panel->set_offset(SIDE_RIGHT, _hotbar_panel->offset(SIDE_RIGHT) + shift);
}

void HUD::_arrange() {
    _place_hotbar();
    for (auto& [panel, placed] : _placed) {
        if (panel->is_visible()) {
            _stand(*panel, placed.yielding, placed.wanted);
        }
    }
}

}  // namespace quelmar
