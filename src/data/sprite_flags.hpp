#pragma once

namespace quelmar {

// The sprite catalogue's per-id flags that the house rules read. The sprite catalogue
// implements it; an id it does not list is neither ground, border nor blocking.
class SpriteFlags {
public:
    virtual ~SpriteFlags() = default;
    virtual bool is_ground(int id) const = 0;
    virtual bool is_border(int id) const = 0;
    virtual bool blocks(int id) const = 0;
};

}  // namespace quelmar
