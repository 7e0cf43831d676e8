/*
 * Draws the sprite pack in memory, then writes it out either as game data or as pictures to look
 * at. The constructor fills the one shared pack by passing it through each art class in turn, and
 * both writers only read it afterwards, so neither depends on the other having run. Errors travel
 * as strings: an empty one means success, and the first non-empty one ends the writer and goes
 * back to the caller.
 */
#include "forge.hpp"

#include <chrono>
#include <cstdio>

#include "building_art.hpp"
#include "contact_sheet.hpp"
#include "effect_art.hpp"
#include "engine/files.hpp"
#include "ground_art.hpp"
#include "item_art.hpp"
#include "map/pack_paths.hpp"
#include "map/things.hpp"
#include "object_art.hpp"
#include "outfit_art.hpp"
#include "scene_preview.hpp"

namespace quelmar::forge {

namespace {
void progress(const char* what) { std::printf("quelmar-forge: %s\n", what); }
}  // namespace

Forge::Forge() {
    progress("drawing items");
    ItemArt::add_all(_pack);
    progress("drawing grounds and borders");
    GroundArt::add_all(_pack);
    progress("drawing walls, doors and roofs");
    BuildingArt::add_all(_pack);
    progress("drawing furniture and map objects");
    ObjectArt::add_all(_pack);
    progress("drawing outfits");
    OutfitArt::add_all(_pack);
    progress("drawing effects and missiles");
    EffectArt::add_all(_pack);
}

// A failure part way leaves the packs and icons already written in the folder, since nothing here
// removes them.
std::string Forge::write_data(const std::filesystem::path& data_folder) const {
    progress("writing the sprite pack");
    if (std::string e = _pack.write(data_folder); !e.empty()) {
        return e;
    }
    progress("writing the effect, spell-icon and item-icon packs");
    if (std::string e = EffectArt::write_effect_pack(data_folder); !e.empty()) {
        return e;
    }
    if (std::string e = EffectArt::write_spell_icons(data_folder); !e.empty()) {
        return e;
    }
    const std::filesystem::path icons = data_folder / pack_paths::ITEM_ICON_PACK;
    if (std::string e = make_dirs(icons); !e.empty()) {
        return e;
    }
    // Each name serves twice, as the piece to draw and as the file's stem, so changing one also
    // renames its icon: "sword" becomes sword.png.
    for (const char* piece : {"sword", "axe", "9", "staff", "book", "shield", "helmet", "armor", "pants", "boots"}) {
        if (std::string e = ItemArt::draw_black_iron(piece).save_png(icons / (std::string(piece) + ".png"));
            !e.empty()) {
            return e;
        }
    }
    progress("done");
    return "";
}

std::string Forge::write_preview(const std::filesystem::path& folder) const {
    if (std::string e = make_dirs(folder); !e.empty()) {
        return e;
    }
    // The catalogue and pages come straight from the pack in memory, so a preview needs no earlier
    // write_data.
    Things things;
    if (std::string e = things.load_json(_pack.catalogue_json(), _pack.pages()); !e.empty()) {
        return e;
    }
    auto save = [&folder](const ContactSheet& sheet, const char* name) {
        std::string e = sheet.image(1).save_png(folder / (std::string(name) + ".png"));
        if (e.empty()) {
            e = sheet.image(2).save_png(folder / (std::string(name) + "@2x.png"));
        }
        return e;
    };
    // One sheet per family of items, each picture drawn through the catalogue as the map does.
    struct Family {
        const char* name;
        int cell;
        bool (*wanted)(const ThingEntry&, int);
    };
    // The three tests split the catalogue without overlap: ground or border entries go to grounds,
    // and objects takes exactly what items refuses of the rest. A walkable 1 x 1 entry with id
    // 4655 and neither flag lands in objects, because 4655 >= 4600. Change one test and its
    // counterpart must follow, or entries vanish or show twice.
    const Family families[] = {
        {"items", 32, [](const ThingEntry& e, int id) { return !e.ground && !e.border && !e.block && id >= 1500 && e.w == 1 && e.h == 1 && !(id >= 4600); }},
        {"grounds", 32, [](const ThingEntry& e, int) { return e.ground || e.border; }},
        {"objects", 64, [](const ThingEntry& e, int id) { return !e.ground && !e.border && (e.block || id < 1500 || e.w > 1 || e.h > 1 || id >= 4600); }},
    };
    for (const Family& family : families) {
        ContactSheet sheet(family.cell, family.cell, family.cell == 32 ? 24 : 14);
        for (const auto& [id, e] : things.items()) {
            if (!family.wanted(e, id)) {
                continue;
            }
            Image cell(family.cell, family.cell);
            // The offset is 0 in a 32-pixel cell and 32 in a 64-pixel one, which puts the item's
            // own tile at the lower right and leaves room for art reaching up and left.
            things.draw_item(cell, id, family.cell - 32, family.cell - 32, 0, 0);
            sheet.add(cell, std::to_string(id));
        }
        if (std::string e = save(sheet, family.name); !e.empty()) {
            return e;
        }
    }
    const Image scene = ScenePreview::draw(things);
    if (std::string e = scene.save_png(folder / "scene.png"); !e.empty()) {
        return e;
    }
    if (std::string e = scene.scaled_nearest(scene.width() * 2, scene.height() * 2).save_png(folder / "scene@2x.png");
        !e.empty()) {
        return e;
    }
    // The same scene again, once per roof id, with the id in the file name, as in
    // scene_roof_471.png.
    for (const int roof : {471, 473, 474, 475}) {
        const Image roofed = ScenePreview::draw(things, roof);
        if (std::string e = roofed.save_png(folder / ("scene_roof_" + std::to_string(roof) + ".png")); !e.empty()) {
            return e;
        }
    }
    if (std::string e = OutfitArt::write_preview(things, folder); !e.empty()) {
        return e;
    }
    return EffectArt::write_preview(things, folder);
}

}  // namespace quelmar::forge
