#pragma once

#include <string>

#include "engine/canvas_item.hpp"
#include "engine/json_util.hpp"
#include "engine/tile_pos.hpp"

namespace quelmar {

// A fortress's flag on the map, drawn from its record: while a siege is on, the red outline of
// the siege zone and the gold square of the flag zone; always the pole and a pennant (red
// without an owner, gold with one). Its label "name — owner" is a SiegeFlagLabel of its own,
// drawn over the creatures. Placed at its site tile's top-left.
class SiegeFlag : public CanvasItem {
public:
    static constexpr int T = 32;
    static constexpr int RADIUS = 12;
    static constexpr int FLAG_RADIUS = 3;
    // The zones a record may ask for, tiles; beyond this a record is held to it.
    static constexpr int MAX_RADIUS = 64;
    static constexpr float POLE_HEIGHT = 46.0f;
    static constexpr int LABEL_SIZE = 8;
    static constexpr float ZONE_LINE = 2.0f;
    static constexpr Color ZONE_RED{0.9f, 0.12f, 0.1f, 0.9f};
    static constexpr Color FLAG_GOLD{1.0f, 0.8f, 0.2f, 0.28f};
    static constexpr Color POLE_BROWN{0.45f, 0.28f, 0.12f};
    static constexpr Color PENNANT_RED{0.85f, 0.12f, 0.1f};
    static constexpr Color PENNANT_GOLD{1.0f, 0.8f, 0.15f};

    SiegeFlag() : CanvasItem("SiegeFlag") {}

    // Takes the fort record; the fields of another type read as their defaults.
    void set_fort(const Json& fort);
    const Json& fort() const { return _fort; }

    std::string key() const { return json_text(_fort, "key", "bastiao"); }
    std::string name() const { return json_text(_fort, "name", "Bastião Esquecido"); }
    std::string owner() const { return json_text(_fort, "owner"); }
    bool active() const { return json_bool(_fort, "active"); }
    int radius() const;
    int flag_radius() const;
    // The label over the pennant, drawn by its SiegeFlagLabel.
    std::string label() const;

    void draw(Renderer& renderer) override;

private:
    Json _fort = Json::object();
};

}  // namespace quelmar
