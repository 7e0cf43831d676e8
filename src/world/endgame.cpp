/*
 * Runs the world boss and the city invasion on timers while the hero plays offline, shows the same
 * events when a server announces them, and drives the rift, a chain of generated floors. process()
 * stops at once when online; there on_server_event() fills the same boss and invasion fields
 * instead. Monsters for all three are created by _make(), which stores a spawn point for each. In
 * the rift, on_step() leads from one floor to the next or back out. on_monster_died() has to hear
 * of a rift monster's death before the creature is freed, because the rift list holds bare
 * pointers.
 */
#include "world/endgame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "audio/sfx.hpp"
#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "data/regions.hpp"
#include "data/world_events.hpp"
#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/text.hpp"
#include "game/game.hpp"
#include "map/map_view.hpp"
#include "net/core/net.hpp"
#include "net/pve/pve.hpp"
#include "net/realm/realm.hpp"
#include "world/rift_layout.hpp"
#include "world/world_text.hpp"

namespace quelmar {

namespace {

// 604800 seconds; modifier() divides the Unix time by this to number the weeks.
constexpr std::int64_t WEEK_SECONDS = 7 * 86400;
constexpr int EVENT_RADIUS = 3;
constexpr int EVENT_RESPAWN = 999999;

// Timers and lifetimes count down in seconds: the boss's 1200 is 20 minutes and the invasion's 900
// is 15.
constexpr double MINUTE = 60.0;
constexpr double BOSS_LIFE = 1200.0;
constexpr double INVASION_LIFE = 900.0;
constexpr std::size_t MAX_OUTSIDE_TEXT = 64;

// Outside text: control characters dropped and the length bounded (never inside a character);
// the interface escapes it before it meets rich text.
std::string clean_text(const std::string& text) {
    // The end moves on by whole UTF-8 characters: one lead byte, then the bytes of the form
    // 10xxxxxx that belong to it. The limit is in bytes and tested before each character, so a
    // three-byte character starting at byte 63 is kept whole and the text ends up 66 bytes long.
    const std::string clean = strip_controls(text);
    std::size_t end = 0;
    while (end < clean.size() && end < MAX_OUTSIDE_TEXT) {
        ++end;
        while (end < clean.size() && (static_cast<unsigned char>(clean[end]) & 0xc0) == 0x80) {
            ++end;
        }
    }
    return clean.substr(0, end);
}

// A missing field and one of another type both read as "", so a caller needs no test of its own.
std::string text_field(const Json& event, const char* key) {
    const auto it = event.find(key);
    return it != event.end() && it->is_string() ? clean_text(it->get_ref<const std::string&>()) : "";
}

// A record is well formed when every field it carries has its type; a missing field reads as its default.
bool well_formed(const Json& event) {
    // Tested first, because the field lookups below make sense only on an object.
    if (!event.is_object()) {
        return false;
    }
    const auto is_tile = [](const Json& v) {
        return v.is_array() && v.size() == 3 && std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_number_integer(); });
    };
    // Each name has to be a string: the wb_end branch takes the entries with get_ref, which throws
    // on another type.
    const auto is_names = [](const Json& v) {
        return v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_string(); });
    };
    // A field read by on_server_event() belongs in the list of its type, so that one wrong type
    // rejects the whole record before any state changes.
    for (const char* key : {"type", "name", "region", "city"}) {
        if (const auto it = event.find(key); it != event.end() && !it->is_string()) {
            return false;
        }
    }
    for (const char* key : {"quiet", "killed", "won", "helped"}) {
        if (const auto it = event.find(key); it != event.end() && !it->is_boolean()) {
            return false;
        }
    }
    const auto left = event.find("left");
    const auto pos = event.find("pos");
    const auto by = event.find("by");
    return (left == event.end() || left->is_number_integer()) && (pos == event.end() || is_tile(*pos)) &&
           (by == event.end() || is_names(*by));
}

bool bool_field(const Json& event, const char* key) {
    const auto it = event.find(key);
    return it != event.end() && it->is_boolean() && it->get<bool>();
}

// Missing or of another type reads as 0. The value is clamped while still 64 bits wide, so a huge
// number becomes 1000000 instead of wrapping in the cast, and -5 becomes 0.
int int_field(const Json& event, const char* key) {
    const auto it = event.find(key);
    if (it == event.end() || !it->is_number_integer()) {
        return 0;
    }
    return static_cast<int>(std::clamp<std::int64_t>(it->get<std::int64_t>(), 0, 1'000'000));
}

// Anything but three integers gives NO_TILE. The lower bound is -1 and not 0, so a negative
// coordinate stays negative and is not turned into a real tile at the map's edge.
TilePos tile_field(const Json& event, const char* key) {
    const auto it = event.find(key);
    if (it == event.end() || !it->is_array() || it->size() != 3) {
        return Endgame::NO_TILE;
    }
    std::array<int, 3> v{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number_integer()) {
            return Endgame::NO_TILE;
        }
        v[i] = static_cast<int>(std::clamp<std::int64_t>((*it)[i].get<std::int64_t>(), -1, 1'000'000));
    }
    return TilePos{v[0], v[1], v[2]};
}

// Rounds down where the language rounds towards zero: -1 / 604800 is 0 with remainder -1, the
// signs differ, and the result becomes -1. Times before 1970 so fall into their own weeks.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

// The first waits, 25 to 45 minutes for a boss and 15 to 30 for an invasion, are shorter than
// those drawn after each attempt.
Endgame::Endgame(World& world) : Node("Endgame"), rng(std::random_device{}()), _world(world) {
    boss_timer = rng.randf_range(25.0, 45.0) * MINUTE;
    invasion_timer = rng.randf_range(15.0, 30.0) * MINUTE;
}

// A monster counts as alive only if its node still exists, it is not marked dead and the world
// still lists it. The last test covers one that was taken out of the world but whose node has not
// yet been freed.
bool Endgame::_alive(const NodeRef<Creature>& monster) const {
    const Creature* c = monster.get();
    return c != nullptr && !c->dead &&
           std::find(_world.monsters.begin(), _world.monsters.end(), c) != _world.monsters.end();
}

// A monster that is dead or already gone is left alone, so it is not removed from the world a
// second time.
void Endgame::_remove(const NodeRef<Creature>& monster) {
    if (_alive(monster)) {
        _world.remove_monster(*monster.get());
    }
}

// Advances the boss and the invasion independently in each tick. Online, or without a hero,
// nothing counts down.
void Endgame::process(double dt) {
    if (_world.net().online() || _world.player == nullptr) {
        return;
    }
    const int level = _world.game().level;
    // 1.
    if (!_alive(boss_mob)) {
        // Reached in each tick without a living boss, which is also how a killed boss is noticed:
        // its marker is cleared here. The timer runs only in this branch and only from BOSS_LEVEL
        // on; below that level it keeps its value.
        boss_mob.reset();
        boss_pos = NO_TILE;
        if (level >= WorldEvents::BOSS_LEVEL) {
            boss_timer -= dt;
            if (boss_timer <= 0.0) {
                spawn_world_boss();
            }
        }
    } else {
        // 2.
        boss_life -= dt;
        if (boss_life <= 0.0) {
            _world.msg(fmt("%s voltou para as sombras.", boss_name.c_str()), GONE_COLOR);
            // The reference is dropped after the removal, which still needs it to find the
            // creature.
            _remove(boss_mob);
            boss_mob.reset();
            boss_pos = NO_TILE;
        }
    }
    // 3.
    if (invasion_city.empty()) {
        if (level >= WorldEvents::INVASION_LEVEL) {
            invasion_timer -= dt;
            if (invasion_timer <= 0.0) {
                start_invasion();
            }
        }
        // Without an invasion the rest is skipped; the code below relies on a city being set.
        return;
    }
    // 4.
    invasion_life -= dt;
    // The fallen are dropped before the test, so an empty list means they were all defeated. If
    // the last one falls in the tick in which the time runs out, the invasion still counts as won.
    std::erase_if(invasion_mobs, [this](const NodeRef<Creature>& m) { return !_alive(m); });
    if (invasion_mobs.empty() || invasion_life <= 0.0) {
        _end_invasion(invasion_mobs.empty());
    }
}

// Tries random tiles around the region's centre and returns the first that fits. An unknown
// region, or no luck within SPOT_TRIES, gives NO_TILE, which callers recognise by its negative x.
TilePos Endgame::_region_spot(int region, int z) {
    const auto& centres = _world.world_info().region_centers();
    if (region < 0 || static_cast<std::size_t>(region) >= centres.size()) {
        return NO_TILE;
    }
    const auto [cx, cy] = centres[static_cast<std::size_t>(region)];
    const MapData& map = *_world.map;
    for (int i = 0; i < WorldEvents::SPOT_TRIES; ++i) {
        const TilePos t{cx + static_cast<int>(rng.randi_range(-WorldEvents::SPOT_SPREAD, WorldEvents::SPOT_SPREAD)),
                        cy + static_cast<int>(rng.randi_range(-WorldEvents::SPOT_SPREAD, WorldEvents::SPOT_SPREAD)), z};
        // The square around the centre can reach into a neighbouring region, so the region of each
        // tile is checked as well as whether it can be entered and lies outside a protection zone.
        if (_world.region_at(t) == region && _world.can_enter(t, nullptr) && !map.is_protection_zone(t)) {
            return t;
        }
    }
    return NO_TILE;
}

// Picks a boss and one of its regions, finds a spot and announces it. With no spot or no monster
// it returns without a message, and the next try waits for the new timer.
void Endgame::spawn_world_boss(std::string_view name) {
    // 1.
    const auto& rows = WorldEvents::WORLD_BOSSES;
    // A random row is drawn first and replaced if the name matches one, so an unknown name still
    // brings a boss. The table and each row's regions need at least one entry, since the draws go
    // up to size() - 1.
    const WorldBossDef* row = &rows[static_cast<std::size_t>(rng.randi_range(0, rows.size() - 1))];
    for (const WorldBossDef& r : rows) {
        if (!name.empty() && r.name == name) {
            row = &r;
        }
    }
    // 2.
    const int region = row->regions[static_cast<std::size_t>(rng.randi_range(0, row->regions.size() - 1))];
    // 3. Reset first: a failed attempt waits a whole new period.
    boss_timer = rng.randf_range(40.0, 70.0) * MINUTE;
    const TilePos spot = _region_spot(region);
    // 4.
    if (spot.x < 0) {
        return;
    }
    Creature* boss = _make(row->name, spot);
    if (boss == nullptr) {
        return;
    }
    // 5.
    if (MonsterMeta* meta = _world.meta_of(*boss)) {
        // _make() has just turned aggro on, so this has to come after it.
        meta->aggro = false;
    }
    boss_mob = NodeRef<Creature>(boss);
    boss_name = std::string(row->name);
    // Read from the creature and not from the spot asked for. It stays the starting tile: nothing
    // here follows the boss as it moves.
    boss_pos = boss->tile;
    boss_life = BOSS_LIFE;
    // 6.
    const std::string region_name =
        static_cast<std::size_t>(region) < Regions::REGIONS.size() ? std::string(Regions::REGIONS[region].name) : "";
    _world.msg(fmt("Chefe mundial! %s surgiu em %s (marcado no minimapa). Chame amigos: ele é muito forte.",
                   boss_name.c_str(), region_name.c_str()),
               BOSS_COLOR);
    _banner(fmt("%s surgiu!", boss_name.c_str()));
    _world.sfx().play("portal");
    std::printf("CHEFE MUNDIAL %s em %d,%d,%d\n", boss_name.c_str(), boss_pos.x, boss_pos.y, boss_pos.z);
}

// Chooses a town that suits the hero's level and exists on this map. The lambda tells the region
// table which names the map has.
std::string Endgame::_invasion_town() {
    std::vector<MapData::Town> towns = _world.map->towns();
    // Shuffles a copy, so the map's own list keeps its order. It makes the fallback below, the
    // first town, a random one. A map without towns gives "".
    rng.shuffle(towns);
    const std::string_view city = Regions::invasion_city(_world.game().level, [&towns](std::string_view name) {
        return std::any_of(towns.begin(), towns.end(), [name](const MapData::Town& t) { return t.name == name; });
    });
    if (!city.empty()) {
        return std::string(city);
    }
    return towns.empty() ? "" : towns.front().name;
}

// Scatters invaders in a ring around the town's temple and announces the attack. Its timer is
// drawn before the town is looked up, so an attempt that fails waits 45 to 90 minutes and is not
// repeated in the next tick.
void Endgame::start_invasion(std::string_view town) {
    // 1.
    const std::string city = town.empty() ? _invasion_town() : std::string(town);
    // 2. Reset before any check.
    invasion_timer = rng.randf_range(45.0, 90.0) * MINUTE;
    const auto& towns = _world.map->towns();
    const auto found = std::find_if(towns.begin(), towns.end(), [&city](const MapData::Town& t) { return t.name == city; });
    if (found == towns.end()) {
        std::fprintf(stderr, "Endgame: no town named %s for an invasion\n", city.c_str());
        return;
    }
    // 3.
    const TilePos centre = found->temple;
    const int lvl = std::clamp(_world.game().level, 10, 140);
    const auto kinds = WorldEvents::invaders(lvl);
    // One factor for health, damage and experience: level 60 gives 1.5. Level 10 would give 0.25
    // and is raised to 0.6; from level 140 on it is 3.5.
    const double mult = std::clamp(lvl / 40.0, 0.6, 3.5);
    // 4.
    const MapData& map = *_world.map;
    const auto unfit = [&](TilePos t) { return !_world.can_enter(t, nullptr) || map.is_protection_zone(t); };
    std::vector<NodeRef<Creature>> placed;
    for (int attempt = 0; attempt < WorldEvents::INVASION_ATTEMPTS; ++attempt) {
        // A point 20 to 30 tiles from the temple in a random direction: angle 0 and radius 25 put
        // it 25 tiles to the east.
        const double angle = rng.randf_range(0.0, 2.0 * std::numbers::pi);
        const double radius = rng.randf_range(20.0, 30.0);
        TilePos t{centre.x + static_cast<int>(std::lround(std::cos(angle) * radius)),
                  centre.y + static_cast<int>(std::lround(std::sin(angle) * radius)), centre.z};
        // The nudges add up, each starting from where the last one ended, so a blocked point
        // drifts until it fits or the tries run out. The test after the loop tells those two ends
        // apart.
        for (int nudge = 0; nudge < WorldEvents::INVASION_NUDGES && unfit(t); ++nudge) {
            t.x += static_cast<int>(rng.randi_range(-2, 2));
            t.y += static_cast<int>(rng.randi_range(-2, 2));
        }
        if (unfit(t)) {
            continue;
        }
        const std::string_view kind = kinds[static_cast<std::size_t>(rng.randi_range(0, kinds.size() - 1))];
        Creature* mob = _make(kind, t, mult, mult, mult, 1.5);
        if (mob == nullptr) {
            continue;
        }
        mob->display_name = "Invasor do Véu";
        if (MonsterMeta* meta = _world.meta_of(*mob)) {
            // This mark, and not the name, is what on_monster_died() goes by.
            meta->invader = true;
        }
        placed.emplace_back(mob);
    }
    // 5.
    if (placed.empty()) {
        // With nobody placed no invasion state has been touched, so process() goes on as if none
        // had begun.
        return;
    }
    // 6.
    invasion_mobs = std::move(placed);
    // A city that is not empty is what marks an invasion as running, for process() and
    // on_monster_died() alike.
    invasion_city = city;
    // This count serves the messages; offline, whether the invasion is won depends on the list of
    // monsters.
    invasion_left = static_cast<int>(invasion_mobs.size());
    invasion_life = INVASION_LIFE;
    // 7.
    _world.msg(fmt("EVENTO: a Ordem do Véu invade %s! Derrote os %d invasores em volta da cidade (prêmio: Insígnias "
                   "do Véu para a loja de cosméticos).",
                   city.c_str(), invasion_left),
               INVASION_COLOR);
    _banner(fmt("Invasão em %s!", city.c_str()));
    std::printf("INVASAO em %s invasores=%d\n", city.c_str(), invasion_left);
}

// Adds the tokens one at a time, so a bag that fills up keeps those that fitted. Returns how many
// entered, and gives one message however many were lost.
int Endgame::_give_tokens(int count) {
    Game& hero = _world.game();
    int entered = 0;
    for (int i = 0; i < count; ++i) {
        if (!hero.add_item(WorldEvents::TOKEN)) {
            break;
        }
        ++entered;
    }
    if (entered < count) {
        _world.msg(fmt("Mochila cheia! %s foi perdido.", Items::get_item(WorldEvents::TOKEN).name.data()));
    }
    return entered;
}

int Endgame::_invasion_reward() {
    Game& hero = _world.game();
    // Whole-number division: level 50 earns 3 + 2 = 5 tokens. The xp is 4% of what xp_for() gives
    // for the next level. The result is the number that really entered the bag, for the message.
    const int tokens = _give_tokens(3 + hero.level / 20);
    _world.gain_xp(static_cast<std::int64_t>(static_cast<double>(Game::xp_for(hero.level + 1)) * 0.04), false);
    return tokens;
}

void Endgame::_end_invasion(bool won) {
    // After a win the list is already empty; this clears the survivors when the time has run out.
    for (const NodeRef<Creature>& mob : invasion_mobs) {
        _remove(mob);
    }
    invasion_mobs.clear();
    if (won) {
        const int tokens = _invasion_reward();
        _world.msg(fmt("A invasão em %s foi repelida! Você ganhou %d Insígnias do Véu.", invasion_city.c_str(), tokens),
                   WIN_COLOR);
        _banner("Invasão repelida!");
    } else {
        _world.msg(fmt("Os invasores do Véu recuaram de %s.", invasion_city.c_str()), GONE_COLOR);
    }
    // Cleared last, because the messages above still print the name. From then on process() counts
    // towards the next invasion.
    invasion_city.clear();
}

// Turns a server record into the shared event fields, messages and sounds. The whole record is
// checked first, so a bad one changes nothing; a type not listed here passes without effect.
void Endgame::on_server_event(const Json& event) {
    if (!well_formed(event)) {
        std::fprintf(stderr, "Endgame: a malformed server event was ignored\n");
        return;
    }
    const std::string type = text_field(event, "type");
    // On the two start events a quiet record gives a shorter message and no banner. On the two end
    // events it only leaves out the banner.
    const bool quiet = bool_field(event, "quiet");
    const bool loud = !quiet;
    if (type == "wb_start") {
        boss_name = text_field(event, "name");
        boss_pos = tile_field(event, "pos");
        const std::string region = text_field(event, "region");
        if (quiet) {
            _world.msg(fmt("%s está solto em %s (marcado no minimapa).", boss_name.c_str(), region.c_str()),
                       BOSS_QUIET_COLOR);
            return;
        }
        _world.msg(fmt("Chefe mundial! %s surgiu em %s (marcado no minimapa). Junte gente: ele é muito forte.",
                       boss_name.c_str(), region.c_str()),
                   BOSS_COLOR);
        _banner(fmt("%s surgiu!", boss_name.c_str()));
        _world.sfx().play("portal");
    } else if (type == "wb_end") {
        // Cleared before the outcome is looked at, so the marker goes whether the boss was killed
        // or left.
        boss_pos = NO_TILE;
        const std::string name = text_field(event, "name");
        if (!bool_field(event, "killed")) {
            _world.msg(fmt("%s voltou para as sombras.", name.c_str()), GONE_COLOR);
            return;
        }
        // Stays empty without names; two names A and B give " por A, B", which fits directly
        // behind "derrotado".
        std::string by;
        const auto list = event.find("by");
        if (list != event.end() && list->is_array()) {
            for (const Json& who : *list) {
                by += (by.empty() ? " por " : ", ") + clean_text(who.get_ref<const std::string&>());
            }
        }
        _world.msg(fmt("%s foi derrotado%s!", name.c_str(), by.c_str()), WIN_COLOR);
        if (loud) {
            _banner(fmt("%s caiu!", name.c_str()));
        }
    } else if (type == "inv_start") {
        invasion_city = text_field(event, "city");
        invasion_left = int_field(event, "left");
        if (quiet) {
            _world.msg(fmt("A Ordem do Véu está invadindo %s: faltam %d invasores.", invasion_city.c_str(), invasion_left),
                       INVASION_COLOR);
            return;
        }
        _world.msg(fmt("EVENTO: a Ordem do Véu invade %s! Derrote os %d invasores em volta da cidade (prêmio para "
                       "quem ajudar: Insígnias do Véu para a loja de cosméticos).",
                       invasion_city.c_str(), invasion_left),
                   INVASION_COLOR);
        _banner(fmt("Invasão em %s!", invasion_city.c_str()));
    } else if (type == "inv_progress") {
        const std::string city = text_field(event, "city");
        invasion_left = int_field(event, "left");
        // Keeps the messages few: 23 prints nothing, 20 and 15 do, and from 5 downwards each
        // report is shown.
        if (invasion_left <= 5 || invasion_left % 5 == 0) {
            _world.msg(invasion_left == 1 ? fmt("Invasão em %s: falta 1 invasor.", city.c_str())
                                          : fmt("Invasão em %s: faltam %d invasores.", city.c_str(), invasion_left),
                       PROGRESS_COLOR);
        }
    } else if (type == "inv_end") {
        // The city can be cleared at once, since the messages below take the name from the event.
        invasion_city.clear();
        const std::string city = text_field(event, "city");
        if (!bool_field(event, "won")) {
            _world.msg(fmt("Os invasores do Véu recuaram de %s.", city.c_str()), GONE_COLOR);
            return;
        }
        // Tokens and xp are given only when the server says this hero helped.
        if (bool_field(event, "helped")) {
            const int tokens = _invasion_reward();
            _world.msg(fmt("A invasão em %s foi repelida! Pela sua ajuda: %d Insígnias do Véu.", city.c_str(), tokens),
                       WIN_COLOR);
        } else {
            _world.msg(fmt("A invasão em %s foi repelida por outros aventureiros.", city.c_str()), WON_BY_OTHERS_COLOR);
        }
        if (loud) {
            _banner("Invasão repelida!");
        }
    } else if (type == "final_room") {
        _world.net().pve().final_room = event;
    }
}

const Endgame::Modifier& Endgame::modifier(std::int64_t unix_seconds) {
    // Weeks are counted from the Unix epoch, a Thursday, so the modifier changes on Thursdays at
    // 00:00 UTC.
    const std::int64_t week = floor_div(unix_seconds, WEEK_SECONDS);
    // Adding 4 keeps the index from going negative: week -1 has remainder -1 and gives 3. The four
    // modifiers follow each other and repeat.
    return MODIFIERS[static_cast<std::size_t>(((week % 4) + 4) % 4)];
}

// Floor 1 asks for 12 and floor 5 for 20 before the modifier; a count of 1.5 turns 12 into 18. The
// fraction is cut off.
int Endgame::wanted(int floor, const Modifier& m) { return static_cast<int>((10 + 2 * floor) * m.count); }

// Grows in a straight line and does not compound: 1.0 on floor 1, 1.18 on floor 2 and 1.9 on floor
// 6.
double Endgame::scale(int floor) { return 1.0 + 0.18 * (floor - 1); }

// Outside the tree there is no clock to ask, so the time reads as 0.
std::int64_t Endgame::_unix_time() const { return tree() != nullptr ? tree()->clock().unix_time() : 0; }

// Creates one event monster, with its strength multiplied by the given factors. It returns null
// for an unknown name or when the world does not spawn it.
Creature* Endgame::_make(std::string_view name, TilePos tile, double health, double damage, double experience,
                         double gold) {
    if (!MonsterDB::has(name)) {
        std::fprintf(stderr, "Endgame: no monster named %.*s\n", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    // The spawn point is stored in _points before the monster is made from it, so it lasts beyond
    // this call. It is the last entry, so pop_back() takes out just this one when the spawn fails.
    LiveSpawn& point = _points.emplace_back();
    point.point.pos = tile;
    point.point.name = std::string(name);
    point.point.radius = EVENT_RADIUS;
    point.point.respawn = EVENT_RESPAWN;
    Creature* monster = _world.spawn(point);
    if (monster == nullptr) {
        _points.pop_back();
        return nullptr;
    }
    MonsterMeta* meta = _world.meta_of(*monster);
    if (meta != nullptr && (health != 1.0 || damage != 1.0 || experience != 1.0 || gold != 1.0)) {
        MonsterDef& def = meta->db;
        // Fractions are cut: 35 hp at 1.18 becomes 41. The creature already exists at this point,
        // so its present and maximum health have to be set again from the changed figures.
        def.hp = static_cast<int>(def.hp * health);
        def.dmg = static_cast<int>(def.dmg * damage);
        def.xp = static_cast<int>(def.xp * experience);
        def.gold = {static_cast<int>(def.gold[0] * gold), static_cast<int>(def.gold[1] * gold)};
        monster->hp = def.hp;
        monster->max_hp = def.hp;
    }
    if (meta != nullptr) {
        // Set for each monster made here; callers that want it off change it afterwards.
        meta->aggro = true;
    }
    return monster;
}

void Endgame::_banner(const std::string& text) {
    if (_world.hud != nullptr) {
        _world.hud->banner(text);
    }
}

void Endgame::enter_rift() {
    // Noted before the hero is moved, as the place to come back to. The floor then starts at 0
    // because next_rift_floor() raises it before use.
    rift_return = _world.player != nullptr ? _world.player->tile : TilePos{-1, -1, -1};
    rift_floor = 0;
    next_rift_floor();
}

// Builds the next floor in place of the last one. The tiles must be written before the hero is
// moved and before monsters are placed, because the placing asks can_enter() about the new ground.
void Endgame::next_rift_floor() {
    // 1.
    ++rift_floor;
    // The old monsters and tiles have to go first: the floors share the same part of the map, and
    // the lists are filled anew below.
    _clear_rift();
    const Modifier& mod = modifier(_unix_time());
    // 2-9.
    const RiftLayout layout = RiftLayout::make(rng);
    MapData& map = *_world.map;
    for (const RiftLayout::Written& w : layout.tiles) {
        const TilePos t = rift_tile(w.cell.x, w.cell.y);
        map.set_tile(t, std::vector<MapData::Id>(w.ids.begin(), w.ids.end()));
        // Each written tile is noted, so _clear_rift() can erase these and nothing else.
        rift_cells.insert(t);
    }
    // 10.
    if (_world.hud != nullptr) {
        // What the minimap remembers of this level belongs to the previous floor, which lay in the
        // same place.
        _world.hud->forget_minimap(RIFT_Z);
    }
    if (_world.view != nullptr) {
        _world.view->refresh_area(RIFT_Z, RIFT_ORIGIN_X, RIFT_ORIGIN_Y, RIFT_ORIGIN_X + RiftLayout::SIZE - 1,
                                  RIFT_ORIGIN_Y + RiftLayout::SIZE - 1);
    }
    // 11.
    _world.change_floor(rift_tile(layout.start.x + 1, layout.start.y + 1));
    // 12.
    const double s = scale(rift_floor);
    // A target, not a promise: the floor gets fewer monsters if the cells run out first.
    const int want = wanted(rift_floor, mod);
    const TilePos start = rift_tile(layout.start.x, layout.start.y);
    const TilePos hole = rift_tile(layout.far.x, layout.far.y);
    for (const RiftLayout::Cell c : layout.order) {
        if (static_cast<int>(rift_mobs.size()) >= want) {
            break;
        }
        const TilePos t = rift_tile(c.x, c.y);
        // Keeps the surroundings of the start clear for the arriving hero and leaves the hole, the
        // way down, unblocked.
        if (std::hypot(t.x - start.x, t.y - start.y) < MONSTER_CLEARANCE || t == hole || !_world.can_enter(t, nullptr)) {
            continue;
        }
        const std::string_view kind = RIFT_POOL[static_cast<std::size_t>(rng.randi_range(0, RIFT_POOL.size() - 1))];
        // Health, damage and experience grow with the depth and the week's modifier; gold follows
        // the modifier alone.
        Creature* mob = _make(kind, t, s * mod.health, s * mod.damage, s * mod.experience, mod.gold);
        if (mob == nullptr) {
            continue;
        }
        if (MonsterMeta* meta = _world.meta_of(*mob)) {
            meta->aggro = false;  // invisibility hides the hero from rift monsters
        }
        // The announced doubled loot: every row's chance doubled in the monster's own copy.
        if (mod.key == "riqueza") {
            if (MonsterMeta* meta = _world.meta_of(*mob)) {
                for (LootRow& row : meta->db.loot) {
                    // Capped at certainty: 0.3 becomes 0.6 and 0.7 becomes 1.0.
                    row.chance = std::min(1.0, row.chance * 2.0);
                }
            }
        }
        rift_mobs.push_back(mob);
    }
    // 13.
    Game& hero = _world.game();
    // The record counts floors reached, not floors cleared, since it is raised on arrival.
    if (rift_floor > hero.rift_best) {
        hero.rift_best = rift_floor;
        if (_world.net().online()) {
            _world.net().rift_record(rift_floor);
        }
    }
    // 14.
    _world.msg("Fenda do Abismo — andar " + std::to_string(rift_floor) + " (semana: " + std::string(mod.name) + ", " +
                   std::string(mod.description) + "). Ache o buraco para descer; a escada volta à fortaleza.",
               RIFT_COLOR);
    _banner("Fenda — andar " + std::to_string(rift_floor));
}

void Endgame::leave_rift() {
    _clear_rift();
    // A negative x means there was no hero when the rift was entered; the temple then serves as
    // the way out.
    const TilePos back = rift_return.x >= 0 ? rift_return : _world.temple;
    rift_floor = 0;
    // The old tile may have been taken in the meantime, so a walkable one near it is used.
    _world.change_floor(_world.walkable_near(back));
    _world.msg("Você saiu da Fenda. Recorde: andar " + std::to_string(_world.game().rift_best) + ".", RIFT_COLOR);
}

// Moves the hero on or out when the tile holds the hole or the ladder, and returns true if it did.
// With rift_floor at 0 no rift is running and the step is ignored.
bool Endgame::on_step(TilePos tile) {
    if (tile.z != RIFT_Z || rift_floor == 0) {
        return false;
    }
    const auto ids = _world.map->get_tile(tile);
    const auto holds = [&ids](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (holds(RiftLayout::HOLE)) {
        next_rift_floor();
        // Returns at once: the tile that was looked at has been erased by the change of floor.
        return true;
    }
    if (holds(RiftLayout::LADDER)) {
        leave_rift();
        return true;
    }
    return false;
}

void Endgame::on_monster_died(Creature& monster) {
    // Done for any monster and before the early return, so no pointer to a dead one stays for
    // _clear_rift() to use. A monster from elsewhere is not in the list and changes nothing.
    rift_mobs.erase(std::remove(rift_mobs.begin(), rift_mobs.end(), &monster), rift_mobs.end());
    const MonsterMeta* meta = _world.meta_of(monster);
    if (meta == nullptr || !meta->invader || invasion_city.empty()) {
        return;
    }
    // Counts down for the messages. Each fallen invader also has a 35% chance of a token, apart
    // from the reward at the end.
    --invasion_left;
    if (rng.chance(0.35)) {
        _give_tokens(1);
    }
}

void Endgame::_clear_rift() {
    // remove_monster() must not lead back into on_monster_died() during this loop, because that
    // erases from the list being walked.
    for (Creature* mob : rift_mobs) {
        _world.remove_monster(*mob);
    }
    rift_mobs.clear();
    for (const TilePos& t : rift_cells) {
        _world.map->erase_tile(t);
    }
    rift_cells.clear();
}

}  // namespace quelmar
