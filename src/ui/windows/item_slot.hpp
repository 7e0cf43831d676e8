#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/rarity.hpp"
#include "engine/json_util.hpp"
#include "engine/signal.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/texture_rect.hpp"

namespace quelmar {

class Settings;
class Texture;
struct SpriteCache;

// The square cell every window shows an item in: icon, count, a border in the rarity's colour
// and a tooltip with the description and sale value. A cell its owner gives a drag source
// can be dragged onto another such cell; on a touch setup a long press asks to examine.
class ItemSlot : public PanelContainer {
public:
    static constexpr int DEFAULT_SIZE = 46;
    static constexpr std::int64_t LONG_PRESS_MS = 500;
    static constexpr float PREVIEW_ALPHA = 0.85f;
    static constexpr float PRICE_BORDER_ALPHA = 0.75f;
    static constexpr Color PLACEHOLDER_COLOR{1, 1, 1, 0.22f};

    // The icons come from the sprite catalogue's cache, kept there until the catalogue loads again.
    explicit ItemSlot(SpriteCache& icons, int size_px = DEFAULT_SIZE);

    void set_item(const std::string& k, int n = 1, const ItemExtra& ex = {});
    void set_placeholder(const std::string& text);

    std::string key;
    int count = 0;
    ItemExtra extra;
    int size_px = DEFAULT_SIZE;
    // {"kind": "bag", "i": index} or {"kind": "equip", "s": slot}; null: no drag, no drops.
    Json drag_src;
    // Where "touch controls" is read for the long press; none: never a long press.
    const Settings* settings = nullptr;
    // Off where the owner shows the count beside the cell itself.
    bool show_count = true;

    Signal<ItemSlot*, MouseButton> clicked;
    Signal<ItemSlot*> examined;
    Signal<Json, ItemSlot*> dropped;

    const std::string& placeholder() const;
    Label& count_label() { return *_count; }
    TextureRect& icon() { return *_icon; }
    bool draggable() const { return drag_src.is_object() && !drag_src.empty(); }
    // The border the cell wears now.
    const StyleBoxFlat& frame() const { return *_frame; }

    // The item's icon as a texture, made once per key and kept in the cache; null when it has none.
    static std::shared_ptr<Texture> icon_of(const std::string& item_key, SpriteCache& icons);
    // {"item_drag": true, "src": src, "key": key}.
    static Json drag_data(const Json& src, const std::string& item_key);
    static bool is_item_drag(const Json& data);

    void gui_input(InputEvent& event) override;
    std::optional<Json> get_drag_data(Vec2 local) override;
    bool can_drop_data(Vec2 local, const Json& data) const override;
    void drop_data(Vec2 local, const Json& data) override;
    void press_cancelled() override { _pressed_button = MouseButton::none; }
    void notify_mouse_entered() override;
    void notify_mouse_exited() override;

private:
    void _restyle();
    std::int64_t _now() const;

    SpriteCache& _icons;
    // Made by the first placeholder: most cells never show one.
    Label* _placeholder = nullptr;
    TextureRect* _icon = nullptr;
    Label* _count = nullptr;
    std::shared_ptr<StyleBoxFlat> _frame;
    bool _hovered = false;
    MouseButton _pressed_button = MouseButton::none;
    std::int64_t _pressed_at = 0;
};

}  // namespace quelmar
