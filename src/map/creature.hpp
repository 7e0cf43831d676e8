#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas_item.hpp"
#include "engine/color.hpp"
#include "engine/json_util.hpp"
#include "engine/signal.hpp"
#include "map/map_data.hpp"
#include "map/things.hpp"
#include "map/tile_geometry.hpp"
#include "map/tile_pos.hpp"

namespace quelmar {

class Creature;
class Texture;

// A figure's shadow drawn once: the size it was made for, the picture, its centre in it.
struct ShadowPicture {
    float key = -1.0f;
    std::shared_ptr<Texture> texture;
    Vec2 centre;
};

enum class Dir { NORTH = 0, EAST = 1, SOUTH = 2, WEST = 3 };

// The health bar's palette, from the user settings.
struct HealthColors {
    Color full{0.0f, 0.8f, 0.0f};
    Color mid{0.9f, 0.8f, 0.0f};
    Color low{0.85f, 0.1f, 0.1f};
};

// What a creature needs of the world that owns it: the entry rule and occupancy, the damage
// numbers, the player's walk continuation, the map and the settings' health colours.
class CreatureWorld {
public:
    virtual ~CreatureWorld() = default;
    virtual bool can_enter(TilePos target, const Creature& creature) = 0;
    virtual void move_creature(Creature& creature, TilePos target) = 0;
    virtual void show_damage(Creature& creature, int amount) = 0;
    // Starts the player's next step of a held direction or a path; optional.
    virtual void continue_walking(Creature& /*creature*/) {}
    virtual const MapData* map() const = 0;
    virtual HealthColors health_colors() const { return {}; }
};

// Every figure on the map: the player, NPCs, monsters and the mirrors of remote figures. It
// steps one tile at a time with a slide timed by the ground and its speed, and draws its
// outfit with mount, aura, shadow, target frame, health bar, name, emblem, skull and guild.
class Creature : public CanvasItem {
public:
    static constexpr int T = TILE_SIDE;
    static constexpr int RIDE_LIFT = 11;
    static constexpr std::array<Color, 8> EMBLEM_COLORS{
        Color{0.85f, 0.2f, 0.2f},   Color{0.2f, 0.5f, 0.95f}, Color{0.25f, 0.75f, 0.3f}, Color{0.95f, 0.8f, 0.25f},
        Color{0.6f, 0.35f, 0.85f},  Color{0.95f, 0.95f, 0.95f}, Color{0.15f, 0.15f, 0.18f}, Color{0.95f, 0.5f, 0.15f}};
    static constexpr std::array<const char*, 6> EMBLEM_SHAPES{"Escudo", "Sol", "Losango", "Estrela", "Coroa", "Lua"};
    static constexpr std::array<Color, 4> SKULL_COLORS{Color{0, 0, 0, 0}, Color{0.95f, 0.95f, 0.95f},
                                                       Color{0.9f, 0.15f, 0.15f}, Color{0.12f, 0.1f, 0.12f}};
    static constexpr Color BLACK_SKULL_DRAWN{0.3f, 0.3f, 0.32f};

    explicit Creature(Things& things, CreatureWorld* world = nullptr, int look = 7);

    CreatureWorld* world = nullptr;
    TilePos tile{};
    Dir dir = Dir::SOUTH;
    int look = 7;
    std::vector<Color> colors{Color{}, Color{}, Color{}, Color{}};
    int addons = 0;
    std::shared_ptr<const OutfitFrames> outfit;
    int speed = 220;
    std::string display_name;
    Color name_color{0.0f, 0.85f, 0.0f};
    int hp = 100;
    int max_hp = 100;
    bool is_player = false;
    bool is_npc = false;
    bool is_boss = false;
    bool is_remote = false;
    bool dead = false;
    bool targeted = false;
    Color tint{};
    std::string npc_id;
    int pose_frame = -1;
    Color aura{0, 0, 0, 0};
    int mount_look = 0;
    Color mount_tint{};
    std::string guild_name;
    int guild_emblem = -1;
    int skull = 0;
    int player_level = 0;
    bool moving = false;

    Signal<Creature*> stepped;
    Signal<Creature*> died;

    void set_tile(TilePos target);
    bool try_step(int dx, int dy);
    void remote_step(TilePos target, Dir facing);
    void turn_to(TilePos target);
    static Dir dir_from_vec(int x, int y);
    // Takes "look", "colors", "addons", "aura", "mount" and "mount_tint" of an appearance record.
    void apply_appearance(const Json& appearance);
    void set_mount(int value, Color mount_tint_colour);
    void take_damage(int amount, Creature* attacker);
    static void draw_emblem(Renderer& renderer, Vec2 center, int emblem, float radius);
    // The same emblem as one copy of a picture painted once (for marks drawn every frame).
    static void draw_emblem_mark(Renderer& renderer, Vec2 center, int emblem, float radius);
    // An emblem value is shape x 16 + colour.
    static Color emblem_color(int emblem) { return EMBLEM_COLORS[static_cast<std::size_t>((std::max(emblem, 0) % 16) % 8)]; }
    static int emblem_shape(int emblem) { return (std::max(emblem, 0) / 16) % 6; }

    // The step time onto a tile of that ground speed at that speed, diagonal or not.
    static double step_duration(int ground_speed, int speed, bool diagonal);
    // The health colour at a health ratio.
    static Color health_color(double ratio, const HealthColors& palette);
    // The figure's animation frame now, given its facing's frame count.
    int walk_frame(int frames) const;
    // The resting pixel position of a tile: its bottom-left corner.
    static Vec2 rest_position(TilePos t);
    double step_elapsed() const { return _elapsed; }
    double step_time() const { return _duration; }
    const OutfitFrames* mount_frames() const { return _mount.get(); }
    // The whitened frames of a look, made once.
    static std::shared_ptr<const OutfitFrames> whitened_outfit(Things& things, int look);

    void draw(Renderer& renderer) override;
    void process(double dt) override;

private:
    void _start_slide(TilePos target, int ground_speed, int step_speed, bool diagonal);
    void _end_step();
    void _redraw() { queue_redraw(); }
    void _draw_figure(Renderer& renderer, const OutfitFrames& frames, Vec2 lift);
    void _draw_mount(Renderer& renderer, const OutfitFrames& frames);
    void _draw_aura(Renderer& renderer, Vec2 feet);
    void _draw_status(Renderer& renderer, Vec2 offset, float lift);
    static Vec2 _feet_point(const OutfitFrames& frames, int size_w, int size_h);

    Things& _things;
    std::shared_ptr<const OutfitFrames> _mount;
    ShadowPicture _shadow;
    ShadowPicture _mount_shadow;
    Vec2 _start_offset{};
    double _elapsed = 0.0;
    double _duration = 0.5;
    double _walk_time = 0.0;
    double _aura_time = 0.0;
};

}  // namespace quelmar
