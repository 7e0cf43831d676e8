/*
 * Keeps an item cell's look in step with its key, count, extra and hover state, and turns mouse
 * input into signals for the owner. set_item replaces the whole content, while a change of hover
 * only redoes the frame through _restyle. A cell without a drag source clicks on the press; a
 * draggable one waits for the release, because the press may still become a drag, and
 * get_drag_data then forgets the press so that the release does not click. A drop only hands the
 * source's description to the owner through dropped: no item is moved here.
 */
#include "ui/windows/item_slot.hpp"

#include "data/items.hpp"
#include "engine/scene_tree.hpp"
#include "engine/texture.hpp"
#include "game/settings.hpp"
#include "map/sprite_cache.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

std::shared_ptr<Texture> ItemSlot::icon_of(const std::string& item_key, SpriteCache& icons) {
    // A key without a picture is kept too, so refills never ask again.
    return icons.item_icons.get(item_key, [&]() -> std::shared_ptr<Texture> {
        const auto picture = Items::icon_texture(item_key);
        return picture ? Texture::from_image(*picture) : nullptr;
    });
}

Json ItemSlot::drag_data(const Json& src, const std::string& item_key) {
    return Json{{"item_drag", true}, {"src", src}, {"key", item_key}};
}

// Strict about the type: the mark must be a boolean true, so {"item_drag": 1} is refused, as is
// anything that is not an object.
bool ItemSlot::is_item_drag(const Json& data) {
    if (!data.is_object()) {
        return false;
    }
    const auto drag = data.find("item_drag");
    return drag != data.end() && drag->is_boolean() && drag->get<bool>();
}

ItemSlot::ItemSlot(SpriteCache& icons, int size) : PanelContainer("ItemSlot"), size_px(size), _icons(icons) {
    const auto edge = static_cast<float>(size);
    set_custom_minimum_size({edge, edge});
    set_mouse_filter(MouseFilter::stop);

    _icon = add<TextureRect>();
    _icon->set_expand(true);
    _icon->set_stretch(TextureRect::Stretch::keep_aspect_centered);
    // The icon and the labels ignore the mouse, so that presses and drags reach the cell under
    // them.
    _icon->set_mouse_filter(MouseFilter::ignore);

    _count = static_cast<Label*>(add_child(UIStyle::label("", 11)));
    _count->set_horizontal_alignment(HAlign::right);
    _count->set_vertical_alignment(VAlign::bottom);
    _count->set_mouse_filter(MouseFilter::ignore);
    // Sets _frame before anyone can call frame(), which dereferences it.
    _restyle();
}

// An empty text makes no label where there is none yet, but blanks one that exists.
void ItemSlot::set_placeholder(const std::string& text) {
    if (_placeholder == nullptr) {
        if (text.empty()) {
            return;
        }
        // Shown only while the cell is empty, so it may lie above the icon and the count.
        _placeholder = static_cast<Label*>(add_child(UIStyle::label("", 9, PLACEHOLDER_COLOR, false)));
        _placeholder->set_horizontal_alignment(HAlign::center);
        _placeholder->set_vertical_alignment(VAlign::center);
        _placeholder->set_autowrap(true);
        _placeholder->set_mouse_filter(MouseFilter::ignore);
    }
    _placeholder->set_text(text);
    _placeholder->set_visible(key.empty());
}

const std::string& ItemSlot::placeholder() const {
    // A static, because the method returns a reference and it must outlive the call.
    static const std::string NONE;
    return _placeholder != nullptr ? _placeholder->text() : NONE;
}

void ItemSlot::set_item(const std::string& k, int n, const ItemExtra& ex) {
    key = k;
    count = n;
    extra = ex;
    if (_placeholder != nullptr) {
        _placeholder->set_visible(key.empty());
    }
    if (key.empty()) {
        _icon->set_texture(nullptr);
        _count->set_text("");
        set_tooltip_text("");
    } else {
        const ItemDef& item = Items::get_item(key);
        _icon->set_texture(icon_of(key, _icons));
        // A stackable item shows its count even at 1; any other shows it from 2 up.
        _count->set_text(show_count && (n > 1 || item.stack) ? std::to_string(n) : "");
        std::string tip = Items::describe(key);
        if (const int price = Items::sell_price(key); price > 0 && !item.empty()) {
            tip += "\nValor de venda: " + std::to_string(price) + " ouro";
        }
        if (!extra.empty()) {
            tip += "\n" + Rarity::describe(extra);
        }
        // A key whose definition is empty gets its icon and count but no tooltip.
        set_tooltip_text(item.empty() ? "" : tip);
    }
    _restyle();
}

// The hover look wins over any item border. Otherwise a non-empty extra sets colour and width, and
// without one the key's own rarity tints the border, except for common items, which keep the plain
// slot.
void ItemSlot::_restyle() {
    _frame = UIStyle::slot_flat(_hovered);
    if (!_hovered && !key.empty()) {
        if (!extra.empty()) {
            _frame->border_color = Rarity::color(extra);
            _frame->set_border_width_all(2);
        } else if (const Color price = UIStyle::rarity_of(key); !(price == UIStyle::rarity_color("common"))) {
            _frame->border_color = Color{price.r, price.g, price.b, PRICE_BORDER_ALPHA};
        }
    }
    add_theme_stylebox_override("panel", _frame);
}

void ItemSlot::notify_mouse_entered() {
    _hovered = true;
    _restyle();
    PanelContainer::notify_mouse_entered();
}

void ItemSlot::notify_mouse_exited() {
    _hovered = false;
    _restyle();
    PanelContainer::notify_mouse_exited();
}

std::int64_t ItemSlot::_now() const { return tree() != nullptr ? tree()->clock().ticks_ms() : 0; }

void ItemSlot::gui_input(InputEvent& event) {
    // The wheel is no click: it goes on to the list the cell sits in.
    if (event.type != InputEvent::Type::mouse_button) {
        return;
    }
    event.handled = true;
    if (event.pressed) {
        _pressed_at = _now();
        _pressed_button = event.button;
        if (!draggable()) {
            // Clears the pending press, so the release that follows does not click a second time.
            _pressed_button = MouseButton::none;
            clicked.emit(this, event.button);
        }
        return;
    }
    // Ignores a release whose press was cancelled, became a drag or belongs to another button.
    if (_pressed_button == MouseButton::none || event.button != _pressed_button) {
        return;
    }
    const std::int64_t held = _now() - _pressed_at;
    _pressed_button = MouseButton::none;
    // The limit itself is still a click: 500 ms clicks and 501 ms examines. An empty cell, or one
    // without touch controls, clicks however long it was held.
    if (held > LONG_PRESS_MS && settings != nullptr && settings->touch_enabled() && !key.empty()) {
        examined.emit(this);
    } else {
        clicked.emit(this, event.button);
    }
}

std::optional<Json> ItemSlot::get_drag_data(Vec2 /*local*/) {
    if (!draggable() || key.empty()) {
        return std::nullopt;
    }
    _pressed_button = MouseButton::none;
    const auto edge = static_cast<float>(size_px);
    auto preview = std::make_unique<Control>();
    preview->set_mouse_filter(MouseFilter::ignore);
    auto* picture = preview->add<TextureRect>(_icon->texture());
    picture->set_expand(true);
    picture->set_stretch(TextureRect::Stretch::keep_aspect_centered);
    // Centres the picture on the preview's origin: for a 46 pixel cell it spans -23 to 23 both
    // ways.
    picture->set_position({-edge / 2, -edge / 2});
    picture->set_size({edge, edge});
    picture->set_modulate(Color{1, 1, 1, PREVIEW_ALPHA});
    set_drag_preview(std::move(preview));
    return drag_data(drag_src, key);
}

bool ItemSlot::can_drop_data(Vec2 /*local*/, const Json& data) const { return draggable() && is_item_drag(data); }

void ItemSlot::drop_data(Vec2 local, const Json& data) {
    if (!can_drop_data(local, data)) {
        return;
    }
    // Drag data without a source is passed on as an empty object.
    dropped.emit(data.value("src", Json::object()), this);
}

}  // namespace quelmar
