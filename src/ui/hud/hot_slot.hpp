#pragma once

#include <memory>
#include <string>

#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "ui/hud/cd_overlay.hpp"

namespace quelmar {

// One cell of the hotbar: the icon, the key top-left, the info (mana cost or count)
// bottom-right and the cooldown shade over it all.
class HotSlot : public PanelContainer {
public:
    static constexpr Color KEY_COLOR{0.86f, 0.69f, 0.38f, 0.75f};

    HotSlot(int index, Vec2 cell_size);

    int index() const { return _index; }
    TextureRect& icon() { return *_icon; }
    Label& key_label() { return *_key; }
    Label& info() { return *_info; }
    CdOverlay& overlay() { return *_overlay; }

    // "1" … "9", "0" for slots 0 to 9; the same after "⇧" for 10 to 19.
    static std::string key_text(int index);
    // The key as the drop message names it: "Shift+4", "0".
    static std::string key_message(int index);

private:
    int _index;
    TextureRect* _icon = nullptr;
    Label* _key = nullptr;
    Label* _info = nullptr;
    CdOverlay* _overlay = nullptr;
};

}  // namespace quelmar
