#pragma once

#include <string>

#include "engine/canvas_item.hpp"
#include "engine/node_ref.hpp"
#include "world/siege_flag.hpp"

namespace quelmar {

// A fortress flag's label, "name — owner", drawn in the map over the creatures and their
// names, so a figure standing by the pole never covers it. It follows its flag: place, floor
// and text; it goes when the flag goes.
class SiegeFlagLabel : public CanvasItem {
public:
    // Over creatures, under the floating texts of the fight.
    static constexpr int ORDER = 9;

    explicit SiegeFlagLabel(SiegeFlag& flag);

    const SiegeFlag* flag() const { return _flag.get(); }
    // Takes the flag's place, visibility and text now.
    void follow();
    void draw(Renderer& renderer) override;

protected:
    void process(double dt) override;

private:
    NodeRef<SiegeFlag> _flag;
    std::string _text;
};

}  // namespace quelmar
