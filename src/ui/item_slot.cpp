/*
 * Draws one item cell and turns mouse input on it into clicks, examinations and drags. set_item
 * stores what the cell holds and refreshes icon, count, tooltip and frame from it; an empty key
 * means an empty cell. gui_input and the drag methods share pressed_button_, which decides whether
 * a release still counts as a click. The cell moves no items itself: it emits signals, and a drop
 * reports the source and this cell to whoever listens. Icons come from one cache shared by all
 * cells.
 */
#include "ui/item_slot.hpp"

#include <map>

#include "data/items.hpp"
#include "engine/scene_tree.hpp"
#include "engine/texture.hpp"
#include "game/settings.hpp"
#include "ui/ui_style.hpp"

namespace quelmar {

namespace {
std::map<std::string, std::shared_ptr<Texture>, std::less<>>& icon_cache() {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
    return cache;
}
}  // namespace

// Returns null for a key without a picture. A null entry counts as a hit, which is why the lookup
// tests the iterator and not the texture.
std::shared_ptr<Texture> ItemSlot::icon_of(const std::string& item_key) {
    auto& cache = icon_cache();
    if (const auto it = cache.find(item_key); it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<Texture> texture;
    if (const auto picture = Items::icon_texture(item_key)) {
        texture = Texture::from_image(*picture);
    }
    // A key without a picture is remembered too, so refills never ask again.
    cache.emplace(item_key, texture);
    return texture;
}

// Cells already filled are not refreshed here; they ask for their icon again at their next
// set_item. Remembered misses are dropped too.
void ItemSlot::forget_icons() { icon_cache().clear(); }

// The "item_drag" mark is what is_item_drag looks for; src passes through unread and comes out
// again in drop_data.
Json ItemSlot::drag_data(const Json& src, const std::string& item_key) {
    return Json{{"item_drag", true}, {"src", src}, {"key", item_key}};
}

// Accepts any JSON. The type is checked before the value is read, so {"item_drag": 1} gives false.
bool ItemSlot::is_item_drag(const Json& data) {
    if (!data.is_object()) {
        return false;
    }
    const auto drag = data.find("item_drag");
    return drag != data.end() && drag->is_boolean() && drag->get<bool>();
}

ItemSlot::ItemSlot(int size) : PanelContainer("ItemSlot"), size_px(size) {
    const auto edge = static_cast<float>(size);
    set_custom_minimum_size({edge, edge});
    // The cell takes the mouse itself, while its three children ignore it, so that a press on the
    // icon or the count reaches gui_input.
    set_mouse_filter(MouseFilter::stop);

    placeholder_ = static_cast<Label*>(add_child(UIStyle::label("", 9, PLACEHOLDER_COLOR, false)));
    placeholder_->set_horizontal_alignment(HAlign::center);
    placeholder_->set_vertical_alignment(VAlign::center);
    placeholder_->set_autowrap(true);
    placeholder_->set_mouse_filter(MouseFilter::ignore);

    icon_ = add<TextureRect>();
    icon_->set_expand(true);
    icon_->set_stretch(TextureRect::Stretch::keep_aspect_centered);
    icon_->set_mouse_filter(MouseFilter::ignore);

    count_ = static_cast<Label*>(add_child(UIStyle::label("", 11)));
    count_->set_horizontal_alignment(HAlign::right);
    count_->set_vertical_alignment(VAlign::bottom);
    count_->set_mouse_filter(MouseFilter::ignore);
    _restyle();
}

// The text is kept while an item covers it; set_item shows it again once the key is empty.
void ItemSlot::set_placeholder(const std::string& text) {
    placeholder_->set_text(text);
    placeholder_->set_visible(key.empty());
}

void ItemSlot::set_item(const std::string& k, int n, const ItemExtra& ex) {
    key = k;
    count = n;
    extra = ex;
    placeholder_->set_visible(key.empty());
    if (key.empty()) {
        icon_->set_texture(nullptr);
        count_->set_text("");
        set_tooltip_text("");
    } else {
        const ItemDef& item = Items::get_item(key);
        icon_->set_texture(icon_of(key));
        // A single item that does not stack shows no number, a stackable one shows "1", and three
        // of anything show "3".
        count_->set_text(n > 1 || item.stack ? std::to_string(n) : "");
        std::string tip = Items::describe(key);
        if (const int price = Items::sell_price(key); price > 0 && !item.empty()) {
            tip += "\nValor de venda: " + std::to_string(price) + " ouro";
        }
        if (!extra.empty()) {
            tip += "\n" + Rarity::describe(extra);
        }
        // A key whose definition is empty gets no tooltip, whatever was put together above.
        set_tooltip_text(item.empty() ? "" : tip);
    }
    _restyle();
}

// Starts over from the plain frame so that no border of the previous state remains. Hovering wins
// over the item's colours; then the extras' rarity, with a 2-wide border; then the rarity of the
// key, unless it is common.
void ItemSlot::_restyle() {
    frame_ = UIStyle::slot_flat(hovered_);
    if (!hovered_ && !key.empty()) {
        if (!extra.empty()) {
            frame_->border_color = Rarity::color(extra);
            frame_->set_border_width_all(2);
        } else if (const Color price = UIStyle::rarity_of(key); !(price == UIStyle::rarity_color("common"))) {
            frame_->border_color = Color{price.r, price.g, price.b, PRICE_BORDER_ALPHA};
        }
    }
    add_theme_stylebox_override("panel", frame_);
}

void ItemSlot::notify_mouse_entered() {
    hovered_ = true;
    _restyle();
    PanelContainer::notify_mouse_entered();
}

void ItemSlot::notify_mouse_exited() {
    hovered_ = false;
    _restyle();
    PanelContainer::notify_mouse_exited();
}

// Outside a tree both press and release read 0, so the held time is 0 and the press counts as
// short.
std::int64_t ItemSlot::_now() const { return tree() != nullptr ? tree()->clock().ticks_ms() : 0; }

void ItemSlot::gui_input(InputEvent& event) {
    // The wheel is no click: it goes on to the list the cell sits in.
    if (event.type != InputEvent::Type::mouse_button) {
        return;
    }
    event.handled = true;
    if (event.pressed) {
        pressed_at_ = _now();
        pressed_button_ = event.button;
        // A cell that cannot be dragged clicks on the press. Clearing the button keeps the release
        // from clicking a second time; a draggable cell waits for the release, as the press may
        // become a drag.
        if (!draggable()) {
            pressed_button_ = MouseButton::none;
            clicked.emit(this, event.button);
        }
        return;
    }
    // Drops a release whose press began elsewhere, was already answered, became a drag or used
    // another button.
    if (pressed_button_ == MouseButton::none || event.button != pressed_button_) {
        return;
    }
    const std::int64_t held = _now() - pressed_at_;
    pressed_button_ = MouseButton::none;
    // Holding examines just with touch enabled and an item in the cell; otherwise even a long
    // press is a click.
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
    // The release that ends the drag must not count as a click.
    pressed_button_ = MouseButton::none;
    const auto edge = static_cast<float>(size_px);
    auto preview = std::make_unique<Control>();
    preview->set_mouse_filter(MouseFilter::ignore);
    auto* picture = preview->add<TextureRect>(icon_->texture());
    picture->set_expand(true);
    picture->set_stretch(TextureRect::Stretch::keep_aspect_centered);
    // Centres the picture on the preview's origin: a 48-pixel cell gives an offset of (-24, -24).
    picture->set_position({-edge / 2, -edge / 2});
    picture->set_size({edge, edge});
    picture->set_modulate(Color{1, 1, 1, PREVIEW_ALPHA});
    set_drag_preview(std::move(preview));
    return drag_data(drag_src, key);
}

bool ItemSlot::can_drop_data(Vec2 /*local*/, const Json& data) const { return draggable() && is_item_drag(data); }

// Checks again before emitting. A drag without "src" reports an empty object, so listeners must
// cope with that.
void ItemSlot::drop_data(Vec2 local, const Json& data) {
    if (!can_drop_data(local, data)) {
        return;
    }
    dropped.emit(data.value("src", Json::object()), this);
}

}  // namespace quelmar
