#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/classes.hpp"
#include "data/const_table.hpp"
#include "engine/image.hpp"

namespace quelmar {

// One tile of a furniture variant: offset from the piece's own tile and the sprite drawn there.
// A piece of one tile is a variant of one part at (0, 0).
struct FurnPart {
    int dx = 0;
    int dy = 0;
    int sprite = 0;
};

using FurnVariant = std::span<const FurnPart>;

// One item. Only name and type are always set; an absent field keeps its default. For the
// fields whose presence shows in a description (range, atk, arm, ...) the default means absent.
struct ItemDef {
    std::string_view key{};
    std::string_view name{};
    std::string_view type{};  // a slot name for equipment
    int sprite = 0;           // item id of the sprite catalogue; 0 for the pieces with an icon
    std::string_view icon{};  // path of a picture of the item-icon pack in the packaged data
    std::string_view wtype = "melee";
    int range = 1;
    int atk = 0;
    int arm = 0;
    int mana = 0;
    int hp = 0;
    int speed = 0;
    std::span<const std::string_view> classes{};  // empty: every class
    int price = 0;
    std::string_view set{};
    bool stack = false;
    int slots = 0;
    int heal = 0;
    int mana_heal = 0;
    std::string_view buff{};  // "xp" or "dmg"
    int buff_min = 10;
    std::string_view desc{};
    std::optional<SpellDef> rune{};  // kind, element, power, pmissile, effect and name
    std::span<const FurnVariant> furn{};
    bool wall = false;

    bool empty() const { return key.empty(); }
};

struct SlotName {
    std::string_view slot{};
    std::string_view label{};
};

struct TypeLabel {
    std::string_view type{};
    std::string_view label{};
};

// How a weapon type attacks: the skill it trains, the auto-attack's missile (0: none) and
// element, and the reach of its items.
struct WeaponType {
    std::string_view wtype{};
    std::string_view skill{};
    int missile = 0;
    std::string_view element{};
    int range = 1;
    std::string_view sound{};  // attack sound, none for melee
    double pitch = 0.08;       // the sound's pitch variation
    double train = 1.0;        // skill training per attack
};

// Where item pictures come from. The packaged icon pack is read from the data folder by
// default; the sprite catalogue overrides item_sprite once it is loaded.
class ItemImageSource {
public:
    virtual ~ItemImageSource() = default;
    // The sprite catalogue's picture of an item id, or nothing.
    virtual std::shared_ptr<const Image> item_sprite(int sprite) const = 0;
    // A picture of the item-icon pack by its path under the packaged data folder, or nothing.
    virtual std::shared_ptr<const Image> pack_icon(std::string_view path) const;
};

// The item catalogue. Constant-initialised tables, safe to read from any thread; the only
// changing part is the cache of icon-pack pictures.
class Items {
public:
    Items() = delete;

    static const ConstTable<ItemDef, &ItemDef::key> ITEMS;
    static constexpr std::array<std::string_view, 10> SLOTS{"head",   "neck", "backpack", "weapon", "body",
                                                            "shield", "ring", "legs",     "ammo",   "feet"};
    static const ConstTable<SlotName, &SlotName::slot> SLOT_NAMES;
    static const ConstTable<TypeLabel, &TypeLabel::type> TYPE_PT;
    static const ConstTable<WeaponType, &WeaponType::wtype> WEAPON_TYPES;
    // Folder of the item-icon pack inside the packaged data; every icon path starts with it.
    static constexpr std::string_view ICON_PACK_DIR = "assets/packs/item_icons/";

    // The item, or the empty record.
    static const ItemDef& get_item(std::string_view key);
    // The item's picture, or nullptr. Icon-pack pictures are read once per item and shared
    // (a failed read is remembered too); sprite pictures come fresh from the image source.
    static std::shared_ptr<const Image> icon_texture(std::string_view key);
    // Gold a shop pays for one piece.
    static int sell_price(std::string_view key);
    // The type's label, or the type itself when it has none.
    static std::string type_name(std::string_view t);
    // Tooltip text: name, values, classes and the extra line, joined by line breaks.
    static std::string describe(std::string_view key);

    // Installs where pictures come from (nullptr restores the icon pack alone) and forgets the
    // cached icons.
    static void set_image_source(std::shared_ptr<const ItemImageSource> source);
    static bool is_slot(std::string_view type);
};

}  // namespace quelmar
